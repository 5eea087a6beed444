// The game's application services: fault reports, file types, the chat skin and the screenshot.
#include "game_app.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dib_helpers.h"
#include "helpers_path.h"
#include "jump_doc.h"
#include "picture_loader.h"
#include "resource_ids.h"

// Supplies the services that the frame and views call on the application object: fault reports,
// file type registration, the chat skin copy and the window screenshot. Faults go through a
// ten-entry table that counts reports by code and lets a code be posted only the first time.
// SaveWindowShot uses the same path when its picture cannot be converted.
const char kFaultRoom[] = "Tarvo怀旧版:Zorbin房间";

namespace {

// The codes every reporting site passes, so that each of them can be posted once.
constexpr DWORD kFirstFaultCode = kFaultBoardA;
// Counted in bytes, as GetLength does for char text: a message of double-byte characters passes
// with up to 20 of them, and a longer one is replaced as a whole, not cut.
constexpr size_t kErrorTextLimit = 40;

typedef void(WINAPI* PostFaultFn)(DWORD, DWORD, LPCSTR, DWORD, DWORD, LPCSTR, DWORD);

// The install folder as the game's own registry key names it.
CString GameInstallFolder(LPCSTR gameName) {
  CString key;
  key.Format("Software\\Tessarwind\\Game\\%s", gameName);
  char folder[MAX_PATH] = {};
  HKEY hkey;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hkey) == ERROR_SUCCESS) {
    // One byte is held back so that the zeroed buffer still ends with a NUL when the stored value
    // has none.
    DWORD size = sizeof folder - 1;
    RegQueryValueExA(hkey, "Path", nullptr, nullptr, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(hkey);
  }
  return CString(folder);
}

// RegSetValueA writes the key's default value and creates the key when it is missing, so no
// separate create step is needed.
BOOL SetClassValue(const CString& key, const CString& value) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value,
                      static_cast<DWORD>(value.GetLength())) == ERROR_SUCCESS;
}

}  // namespace

CGameApp::CGameApp() {
  m_strGameName = "tarvo";
  m_nChairCount = 4;
  m_nNoEmptyChair = 0;
  m_nChatResId1 = IDS_CHAT_ROOM;
  m_nChatResId2 = IDS_CHAT_TABLE;
  m_nResId3 = 10004;
  // The codes are consecutive, 358 to 367, which takes in the named ones up to 363. ReportFault
  // ignores a code outside this range.
  for (DWORD i = 0; i < 10; ++i) m_faults[i] = {kFirstFaultCode + i, 0};
}

CGameApp* GetGameApp() { return static_cast<CGameApp*>(AfxGetApp()); }

void CGameApp::OnEnterGameDataEx(int, const void* blob1, const void* blob2, int length1,
                                 int length2) {
  // Only the addresses are kept: the blocks are not copied and must live as long as these members
  // are read.
  m_pEnterBlock1 = blob1;
  m_pEnterBlock2 = blob2;
  m_dwEnterLength1 = static_cast<DWORD>(length1);
  m_dwEnterLength2 = static_cast<DWORD>(length2);
}

int CGameApp::FaultCount(DWORD code) const {
  for (const FaultEntry& e : m_faults)
    if (e.code == code) return static_cast<int>(e.posted);
  return -1;
}

void CGameApp::ReportFault(DWORD a, DWORD b, LPCSTR text1, DWORD c, DWORD code, LPCSTR text2,
                           BYTE d) {
  // Loaded once and kept: the library may still be sending when the next fault comes.
  static HMODULE library = LoadLibraryA("QOSHandler.dll");
  if (!library) return;
  auto post = tarvo::modules::EntryAs<PostFaultFn>(GetProcAddress(library, "PostFault"));
  if (!post) return;
  for (FaultEntry& e : m_faults) {
    if (e.code != code) continue;
    // Code 363 reported twice is posted once and counted 2. When the library or its entry is
    // missing, the method has returned before this, so the count stays 0.
    if (e.posted == 0) post(a, b, text1, c, code, text2, d);
    ++e.posted;
    return;
  }
}

void CGameApp::ReportFault(DWORD code, LPCSTR error) {
  ReportFault(95, 726, kFaultRoom, 0, code, FormatFaultText(error), 0);
}

CString CGameApp::FormatFaultText(LPCSTR error) {
  CString text = error ? error : "";
  if (static_cast<size_t>(text.GetLength()) > kErrorTextLimit) text = "客户端信息异常";
  char os[128] = {};
  if (!GetOsProductName(os)) os[0] = 0;
  CString result;
  result.Format("客户端系统:%s,玩家用户名：%s,错误类型信息：%s", os, m_pszUserName ? m_pszUserName : "",
                (LPCSTR)text);
  return result;
}

int CGameApp::GetOsProductName(char* out) {
  char product[256] = {};
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                    KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD size = sizeof product - 1;
    LONG rc = RegQueryValueExA(key, "ProductName", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(product), &size);
    RegCloseKey(key);
    // A key that cannot be opened leaves the name empty and the method goes on; a failed read of
    // the value ends it with 0.
    if (rc != ERROR_SUCCESS) return 0;
  }
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExA(&version)) return 0;
  // The caller's buffer holds 128 bytes: a longer name is cut there.
  const std::string name = std::string(product) + "(" + version.szCSDVersion + ")";
  // The parentheses are there even without a service pack: "Windows 7" then comes out as "Windows
  // 7()".
  lstrcpynA(out, name.c_str(), 128);
  return 1;
}

// The values are written in turn and the first failure returns 0, leaving the earlier ones in
// place. The extension comes last, so it points to the type only once icon and command are there.
int CGameApp::RegisterFileTypes(LPCSTR typeName, LPCSTR gameName, LPCSTR description,
                                LPCSTR extension, int iconIndex) {
  const CString install = GameInstallFolder(gameName);
  CString key, value;
  key.Format("Tessarwind.%s", typeName);
  if (!SetClassValue(key, description)) return 0;
  value.Format("%s\\%s_Res.Dll,%d", (LPCSTR)install, gameName, iconIndex);
  if (!SetClassValue(key + "\\DefaultIcon", value)) return 0;
  // %%1 comes out of Format as %1, which the shell replaces with the opened file's path; the
  // quotes keep a path with spaces in one argument.
  value.Format("%s\\%s.exe \"%%1\"", (LPCSTR)install, "Tarvo_Local");
  if (!SetClassValue(key + "\\Shell\\Open\\Command", value)) return 0;
  if (!SetClassValue(extension, key)) return 0;
  return 1;
}

void CGameApp::InstallChatSkin() {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof program);
  // Keeps the last backslash, so that the file name can be appended directly.
  if (char* slash = std::strrchr(program, '\\')) slash[1] = 0;
  m_strChatSkinTarget = CString(program) + "ZERuroDoza.ini";
  m_strChatSkinBackup = GetProfileString("", "Path") + "\\" + "ZERuroDoza.bak";
  CString skin;
  skin.Format("%s\\ZERuroDoza.ini", (LPCSTR)m_strSkinFolder);
  const CString& source =
      !m_strSkinFolder.IsEmpty() && FileExists(skin) ? skin : m_strChatSkinBackup;
  CopyFileA(source, m_strChatSkinTarget, FALSE);
}

// Without a folder of the player's the shots go to the install folder, not the drive's root.
CString CGameApp::ScreenshotFolder() {
  CString folder = g_pJumpDoc ? g_pJumpDoc->m_strScrnShotPath : CString();
  if (folder.IsEmpty()) folder = m_strPath;
  while (folder.GetLength() > 1 && folder.Right(1) == "\\") folder = folder.Left(folder.GetLength() - 1);
  if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
    CreatePathFolders(folder + "\\");
  return folder;
}

int CGameApp::SaveWindowShot(char* fileName, int quality) {
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return 0;
  HWND window = m_pMainWnd->GetSafeHwnd();
  RECT rect;
  ::GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC windowDc = ::GetWindowDC(window);
  HBITMAP bitmap = ::CreateCompatibleBitmap(windowDc, width, height);
  HDC memory = ::CreateCompatibleDC(windowDc);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(window, windowDc);

  // The clipboard owns the bitmap it took; only one it did not take is deleted here.
  bool onClipboard = false;
  if (::OpenClipboard(window)) {
    ::EmptyClipboard();
    onClipboard = ::SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    ::CloseClipboard();
  }
  HGLOBAL dib = BitmapToDIBHandle(bitmap, BI_RGB, nullptr);
  // The deletion waits until here because the conversion above reads the bitmap.
  if (!onClipboard) ::DeleteObject(bitmap);
  if (!dib) {
    ReportFault(kFaultScreenshot, "加载资源文件失败");
    return 0;
  }
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  // snprintf returns the length the full name would have had, so a result of MAX_PATH or more
  // means it was cut, and the test below then writes no file.
  const int length = std::snprintf(fileName, MAX_PATH, "%s\\%04d年%02d月%02d日%02d时%02d分%02d秒%03d.jpg",
                                   (LPCSTR)ScreenshotFolder(), t.wYear, t.wMonth, t.wDay, t.wHour,
                                   t.wMinute, t.wSecond, t.wMilliseconds);
  // A name cut to the path's size would be another file; a picture not written is no shot.
  const bool saved = length > 0 && length < MAX_PATH && WriteDibToJpeg(dib, fileName, quality);
  FreeGlobal(dib);
  if (!saved) fileName[0] = 0;
  return saved ? 1 : 0;
}
