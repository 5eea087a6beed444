// The application base: start-up steps, the main frame's creation, the run log and the player lookups.
#include "tw_game_app.h"

#include <cstdlib>
#include <ctime>

#include "afx_sock.h"
#include "callback_socket.h"
#include "music_launcher.h"
#include "od_theme.h"
#include "resource_check.h"
#include "tw_game_grid.h"
#include "tw_game_wnd.h"
#include "win_ole.h"

CVERaraDo* g_pChatPane = nullptr;
const TW_PLAYER_ENTRY* g_pPlayerEntries = nullptr;
// The music launcher comes with every game's application; the player starts on its first command.
CZIDezovLauncher g_ZIDezovLauncher;

namespace {

// "year-month-day:hour-minute-second" of now, local time, nothing zero-padded.
CString LogTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  CString text;
  text.Format("%d-%d-%d:%d-%d-%d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return text;
}

// Writes bytes at the end of a file opened with the disposition; nothing when it cannot be opened.
void WriteToFile(LPCSTR path, const CString& bytes, DWORD disposition) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, static_cast<LPCSTR>(bytes), static_cast<DWORD>(bytes.GetLength()), &written,
            nullptr);
  CloseHandle(file);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTWGameApp, CWinApp)
END_MESSAGE_MAP()

CTWGameApp::CTWGameApp() = default;

CTWGameApp::~CTWGameApp() = default;

BOOL CTWGameApp::InitInstance() {
  CoInitialize(nullptr);
  // Every profile value lives under HKEY_CURRENT_USER\Software\Tessarwind\Game\<game>.
  SetRegistryKey("Tessarwind\\Game");
  std::free(const_cast<char*>(m_pszProfileName));
  m_pszProfileName = strdup(m_strGameName);
  if (!FindInstallFolder()) return FALSE;
  OpenLog();
  // The check has shown its own message box; the program still starts.
  if (!CheckResourceDll(m_strGameName)) WriteLog("Resource dll not find!");
  if (m_bUseODCtrl && !LoadControlSkin()) {
    WriteLog("odres dll not find!");
    return FALSE;
  }
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (!AfxSocketInit(nullptr)) {
    WriteLog("SOCKETS_INIT_FAILED!");
    return FALSE;
  }
  // The control container and the 3-D controls need no switching on with this platform.
  m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (!ReadPlayerList()) {
    WriteLog("[InitInstance] read player list fail!");
    return FALSE;
  }
  return TRUE;
}

BOOL CTWGameApp::FindInstallFolder() {
  m_strPath = GetProfileString("", "Path");
  if (m_strPath.IsEmpty()) {
    char module[512];
    DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    CString path(module, static_cast<int>(length < sizeof module ? length : 0));
    int slash = path.ReverseFind('\\');
    if (slash < 0) return FALSE;
    m_strPath = path.Left(slash + 1);
  }
  if (m_strPath.Right(1) != "\\") m_strPath += "\\";
  return TRUE;
}

int CTWGameApp::LoadControlSkin() {
  // The skins are shared by every game: their folder is kept under the profile "Share".
  const char* own = m_pszProfileName;
  m_pszProfileName = "Share";
  const CString folder = GetProfileString("", "Path");
  m_pszProfileName = own;
  CString path;
  if (!m_strCtrlSkin.IsEmpty())
    path.Format("%s\\odctrls\\%s", static_cast<LPCSTR>(folder), static_cast<LPCSTR>(m_strCtrlSkin));
  else
    path.Format("%s\\odctrls\\%s_skn.ini", static_cast<LPCSTR>(folder),
                static_cast<LPCSTR>(m_strGameName));
  return ODInit(path, 1);
}

int CTWGameApp::ShowGameWindow() {
  auto* frame = dynamic_cast<CTWGameWnd*>(m_pMainWnd);
  constexpr DWORD kStyle =
      WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
  // No record of the server is handled while the frame is made.
  GetGameSocket().SuspendNotify();
  if (!frame || !frame->Create(nullptr, nullptr, kStyle, CRect(0, 0, 10, 10), nullptr, nullptr)) {
    WriteLog("[ShowGameWindow] create mainfram fail!");
    return 0;
  }
  GetGameSocket().ResumeNotify();
  frame->PlaceFrame();
  return 1;
}

// The game socket is a global that would otherwise close at the process's end, after this
// thread's message queue, whose socket watch it drops, is gone (a watcher leaves without a
// message and leaves it open).
int CTWGameApp::ExitInstance() {
  GetGameSocket().Close();
  DeletePlayers();
  CloseLog();
  return CWinApp::ExitInstance();
}

void CTWGameApp::DeletePlayers() {
  for (int i = 0; i < m_arrPlayers.GetCount(); ++i) delete m_arrPlayers.GetAt(i);
  m_arrPlayers.RemoveAll();
}

void CTWGameApp::OpenLog() {
  m_strLogFile = m_strPath + m_strGameName + ".log";
  DeleteFileA(m_strLogFile);
  WriteToFile(m_strLogFile, "\n" + LogTime() + ",启动程序\n", CREATE_NEW);
}

void CTWGameApp::WriteLog(LPCSTR text) {
  if (m_strLogFile.IsEmpty()) return;
  WriteToFile(m_strLogFile, CString(text ? text : "") + "\n", OPEN_EXISTING);
}

void CTWGameApp::WriteLogId(UINT id) {
  char text[1024] = "";
  LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  WriteLog(text);
}

void CTWGameApp::CloseLog() {
  if (m_strLogFile.IsEmpty()) return;
  WriteToFile(m_strLogFile, LogTime() + ",结束程序\n", OPEN_EXISTING);
}

CTWPlayer* CTWGameApp::GetPlayer(int index) { return m_arrPlayers.GetAt(index); }

int CTWGameApp::FindPlayerIndex(LPCSTR name) {
  if (!name) return -1;
  for (int i = 0; i < m_arrPlayers.GetCount(); ++i) {
    LPCSTR own = m_arrPlayers.GetAt(i)->m_pszName;
    if (own && _stricmp(own, name) == 0) return i;
  }
  return -1;
}

CTWPlayer* CTWGameApp::FindPlayer(LPCSTR name) { return GetPlayer(FindPlayerIndex(name)); }

CTWPlayer* CTWGameApp::GetPlayerBySeat(int offset) {
  CTWPlayer* own = GetPlayer(0);
  // A chair count of 0 has no seats to count round (the remainder would divide by zero).
  if (!own || m_nChairCount <= 0) return nullptr;
  const int target = (own->m_nSeat + offset) % m_nChairCount;
  for (int i = 0; i < m_arrPlayers.GetCount(); ++i)
    if (m_arrPlayers.GetAt(i)->m_nSeat == target) return m_arrPlayers.GetAt(i);
  return nullptr;
}

POINT CTWGameApp::AnchorPoint(int index, int width, int height, const POINT* avatarPoints,
                              int avatarCount, const POINT* namePoints, int nameCount) {
  constexpr POINT kNowhere{-10000, -10000};
  const LONG w = width, h = height;
  if (index <= 0) return POINT{w / 2, h / 2};
  switch (index) {
    case 1: return POINT{0, 0};
    case 2: return POINT{w / 2, 0};
    case 3: return POINT{w, 0};
    case 4: return POINT{w, h / 2};
    case 5: return POINT{w, h};
    case 6: return POINT{w / 2, h};
    case 7: return POINT{0, h};
    case 8: return POINT{0, h / 2};
    default: break;
  }
  if (index < 16) return kNowhere;
  if (index < 48) return index - 16 < avatarCount ? avatarPoints[index - 16] : kNowhere;
  return index - 48 < nameCount ? namePoints[index - 48] : kNowhere;
}

POINT CTWGameApp::GetAnchorPoint(int index) {
  const CTWGameGrid* grid = g_pGridHost ? g_pGridHost->m_pGameGrid : nullptr;
  return grid ? grid->GetAnchorPoint(index) : POINT{-10000, -10000};
}
