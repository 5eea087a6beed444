/*
 * Loads a theme and hands its settings, images, cursors and dialog templates to the controls. Mode
 * 0 reads everything from one package file; any other mode reads an ini file plus a resource
 * library. ODInit remembers path and mode, creates a hidden window and loads the theme, after
 * which the control classes pull their settings through the free functions here. A theme change
 * message makes the hidden window load again from the remembered path. Windows are found for
 * broadcasts by the properties set on them, so a control has to be marked to hear of a change.
 */
#include "od_theme.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "afx_dlg.h"
#include "afx_res.h"
#include "bounded_reader.h"
#include "icon_helpers.h"
#include "od_button.h"
#include "od_combo_box.h"
#include "od_combo_list.h"
#include "od_dialog.h"
#include "od_edit.h"
#include "od_header_ctrl.h"
#include "od_image.h"
#include "od_list_box.h"
#include "od_list_ctrl.h"
#include "od_menu_wnd.h"
#include "od_msg_dlg.h"
#include "od_ncmgr_wnd.h"
#include "od_progress.h"
#include "od_sb_container.h"
#include "od_scroll_bar.h"
#include "od_static.h"
#include "od_tab_ctrl.h"
#include "od_tooltip.h"
#include "od_wait_dlg.h"
#include "picture_loader.h"

namespace {

constexpr char kDefaultResFile[] = "ODCtrlRes.dll";
constexpr char kPackageIni[] = "ZEZavur.ini";

// The library-wide objects. The theme and its window live until the process ends: tearing them
// down among other static objects could run after the window system has gone.
CODTheme& Theme() {
  static auto* theme = new CODTheme;
  return *theme;
}
CODThemeWnd& ThemeWnd() {
  static auto* window = new CODThemeWnd;
  return *window;
}
// Path and mode outlive ODInit because the theme window reloads from them when a change message
// arrives.
std::string g_configPath;
int g_mode = 1;
// Becomes TRUE at the end of a load that succeeded, so a failed ODInit can simply be called again.
BOOL g_initialised = FALSE;

// A cursor of the first image of a .cur file held in memory. The file's directory entry carries the
// hot spot where an icon file has planes and bit count; the cursor image resource is the hot spot
// followed by the image.
HCURSOR CursorFromFileBytes(const BYTE* data, DWORD size) {
  // Takes the 6-byte header and the first 16-byte directory entry; later entries are ignored.
  tarvo::kernel::BoundedReader in(data, size);
  const uint16_t reserved = in.U16(), type = in.U16(), count = in.U16();
  if (in.Failed() || reserved != 0 || type != 2 || count == 0) return nullptr;
  in.Skip(4);  // width, height, colour count, reserved
  const uint16_t hotX = in.U16(), hotY = in.U16();
  const uint32_t bytes = in.U32(), offset = in.U32();
  // Compared by subtraction because offset + bytes could wrap around: with size 1000 and offset
  // 900, 100 bytes pass and 101 do not.
  if (in.Failed() || offset > size || bytes > size - offset || bytes == 0) return nullptr;
  std::vector<BYTE> image(4 + bytes);
  // The hot spot is written low byte first, x then y, as the system expects at the start of a
  // cursor resource.
  image[0] = static_cast<BYTE>(hotX);
  image[1] = static_cast<BYTE>(hotX >> 8);
  image[2] = static_cast<BYTE>(hotY);
  image[3] = static_cast<BYTE>(hotY >> 8);
  std::memcpy(image.data() + 4, data + offset, bytes);
  return static_cast<HCURSOR>(
      CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), FALSE, 0x30000, 0, 0, 0));
}

void StopBox(LPCSTR text) { MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONSTOP); }

// The value of a key into a zeroed 256-byte buffer, as the readers take it.
std::string ReadValue(CIniFile& ini, LPCSTR section, LPCSTR key) {
  char buffer[256] = {};
  ini.GetString(section, key, "", buffer, sizeof buffer);
  return buffer;
}

// A sent record waits until the window has handled it; a posted one returns at once and is handled
// when the receiver next reads its queue.
void Deliver(HWND window, const OD_BROADCAST& record) {
  if (record.send)
    SendMessageA(window, record.message, record.wParam, record.lParam);
  else
    PostMessageA(window, record.message, record.wParam, record.lParam);
}

// Enumeration steps: the record to one window when it carries the mark, or to a whole tree.
BOOL DeliverIfMarked(HWND window, LPARAM record, LPCSTR property) {
  if (GetPropA(window, property) == kODCtrlMark)
    Deliver(window, *reinterpret_cast<const OD_BROADCAST*>(record));
  // TRUE keeps the enumeration going, whether or not this window took the record.
  return TRUE;
}

BOOL DeliverToTree(HWND window, LPARAM record, WNDENUMPROC child) {
  // The window gets its own call because EnumChildWindows covers its descendants at every depth
  // but not the window itself.
  child(window, record);
  EnumChildWindows(window, child, record);
  return TRUE;
}

}  // namespace

CODTheme::~CODTheme() { Free(); }

void CODTheme::Free() {
  // In mode 0 no library is loaded, so there is no module to release.
  if (m_mode != 0 && m_module) FreeLibrary(m_module);
  m_module = nullptr;
  m_ini.Clear();
  m_package.Close();
}

BOOL CODTheme::Load(LPCSTR path, int mode) {
  if (!path) return FALSE;
  // Has to run before the new mode is stored: Free decides by the old mode whether a module must
  // be released.
  Free();
  m_mode = mode;
  if (mode != 0) {
    // A missing ini file is reported but does not end the load; the result then depends on whether
    // the library, by its default name, can be loaded.
    if (!m_ini.LoadFile(path)) StopBox("无法找到配置文件，初始化自绘控件类库失败！");
    char resFile[256] = {};
    m_ini.GetString("Resource", "ResFile", kDefaultResFile, resFile, sizeof resFile);
    std::string library = resFile;
    const char* folderEnd = std::strrchr(path, '\\');
    // A bare file name is taken from the ini file's folder: "C:\App\look.ini" with "Look.dll"
    // gives "C:\App\Look.dll". A name with a backslash, or an ini path without a folder, leaves
    // the name as it is.
    if (!std::strchr(resFile, '\\') && folderEnd)
      library = std::string(path, folderEnd + 1) + resFile;
    m_module = LoadLibraryA(library.c_str());
    if (m_module) return TRUE;
    StopBox("无法找到资源文件，初始化自绘控件类库失败！");
    return FALSE;
  }
  if (!m_package.Open(path, FALSE)) {
    char text[MAX_PATH + 64];
    std::snprintf(text, sizeof text, "无法找到资源包%s，初始化自绘控件类库失败", path);
    StopBox(text);
    return FALSE;
  }
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!m_package.ReadEntry(kPackageIni, &data, &size)) {
    StopBox("无法在资源包中找到配置文件，初始化自绘控件类库失败！");
    return FALSE;
  }
  const BOOL parsed = m_ini.LoadBuffer(data, size);
  // The entry's buffer belongs to the caller of ReadEntry, and is released whether or not parsing
  // worked.
  delete[] data;
  return parsed;
}

DWORD CODTheme::GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size) {
  return m_ini.GetString(section, key, def, buffer, size);
}

// Goes through GetColor, so a number may also be written in the "#r#g#b" form.
int CODTheme::GetInt(LPCSTR section, LPCSTR key, int def) { return GetColor(section, key, def); }

// Red goes in the low byte, as in a COLORREF: "#255#128#0" gives 255 + 128 * 256 = 33023. Text
// without a leading # is read as a decimal number, and text that is no number gives 0, not the
// default.
int CODTheme::GetColor(LPCSTR section, LPCSTR key, int def) {
  const std::string value = ReadValue(m_ini, section, key);
  if (value.empty()) return def;
  if (value[0] != '#') return std::atoi(value.c_str());
  int r = 0, g = 0, b = 0;
  std::sscanf(value.c_str(), "#%d#%d#%d", &r, &g, &b);
  // Each part is used as read: an out-of-range part spills into its neighbour, as themes expect.
  return static_cast<int>(static_cast<unsigned>(r) | static_cast<unsigned>(g) << 8 |
                          static_cast<unsigned>(b) << 16);
}

// Expects the form "(12,8)". A missing value leaves the point untouched and returns FALSE, so
// callers can preset a default; text of another form, such as "12,8", sets (0, 0) and returns
// TRUE.
BOOL CODTheme::GetPoint(LPCSTR section, LPCSTR key, POINT* point) {
  const std::string value = ReadValue(m_ini, section, key);
  if (value.empty()) return FALSE;
  int x = 0, y = 0;
  std::sscanf(value.c_str(), "(%d,%d)", &x, &y);
  point->x = x;
  point->y = y;
  return TRUE;
}

DWORD CODTheme::GetSectionNames(LPSTR buffer, DWORD size) { return m_ini.EnumSections(buffer, size); }

DWORD CODTheme::GetKeyNames(LPCSTR section, LPSTR buffer, DWORD size) {
  return m_ini.EnumKeys(section, buffer, size);
}

// Turns a numeric id into a package entry name: format "Cursor%d" with id 5 looks up the key
// Cursor5 in the Resource section.
std::string CODTheme::ResourceValue(LPCSTR format, int id) {
  char key[32];
  std::snprintf(key, sizeof key, format, id);
  char value[260] = {};
  m_ini.GetString("Resource", key, "", value, sizeof value);
  return value;
}

// Outside mode 0 the resource is tried first as a picture of the given type and then as a plain
// bitmap. The caller deletes the bitmap it gets.
HBITMAP CODTheme::LoadImage(int id, LPCSTR type) {
  if (m_mode == 0) return LoadPackageImage(ResourceValue("TWImage%d", id).c_str());
  if (!m_module) return nullptr;
  if (HBITMAP bitmap = LoadImageFile(m_module, MAKEINTRESOURCEA(id), type, 0)) return bitmap;
  return LoadBitmapA(m_module, MAKEINTRESOURCEA(id));
}

HBITMAP CODTheme::LoadPackageImage(LPCSTR entry) {
  if (m_mode != 0 || !entry || !*entry) return nullptr;
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!m_package.ReadEntry(entry, &data, &size)) return nullptr;
  HBITMAP bitmap = LoadImageFromMem(data, size);
  delete[] data;
  return bitmap;
}

// The same key holds an entry name in mode 0 and a resource id in the other modes; an id of -1
// counts as not given.
HBITMAP CODTheme::LoadImageByKey(LPCSTR section, LPCSTR key, LPCSTR type) {
  if (m_mode == 0) return LoadPackageImage(ReadValue(m_ini, section, key).c_str());
  const int id = GetInt(section, key, -1);
  return id == -1 ? nullptr : LoadImage(id, type);
}

// Ownership differs by mode: a cursor from the module is shared and must not be destroyed, while
// one built from package bytes is a separate object that lasts until it is destroyed.
HCURSOR CODTheme::LoadCursor(int id) {
  if (m_mode != 0) return m_module ? ::LoadCursorA(m_module, MAKEINTRESOURCEA(id)) : nullptr;
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!m_package.ReadEntry(ResourceValue("Cursor%d", id).c_str(), &data, &size)) return nullptr;
  // Made from the entry's bytes in memory: no scratch file in the current folder, where a user's
  // own file of that name would be destroyed.
  HCURSOR cursor = CursorFromFileBytes(data, size);
  delete[] data;
  return cursor;
}

BYTE* CODTheme::LoadDialogTemplate(int id) {
  if (m_mode != 0) {
    void* copy = nullptr;
    if (!m_module || !CopyDialogResource(&copy, m_module, MAKEINTRESOURCEA(id))) return nullptr;
    return static_cast<BYTE*>(copy);
  }
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!m_package.ReadEntry(ResourceValue("Dialog%d", id).c_str(), &data, &size)) return nullptr;
  // The buffer is passed on without a copy, so the caller takes it over.
  return data;
}

// Without a parent the window is top-level, so an enumeration of top-level windows reaches it;
// without the visible style it never shows on creation.
BOOL CODThemeWnd::CreateHidden() {
  return CreateEx(0, AfxRegisterWndClass(0), nullptr, 0, 0, 0, 0, 0, nullptr, nullptr);
}

LRESULT CODThemeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
    if (result == -1) return result;
    // Two marks, one for each kind of broadcast: the general one reaches the window along with the
    // controls, the second one lets it be addressed apart from them.
    SetPropA(m_hWnd, kODCtrlProp, kODCtrlMark);
    SetPropA(m_hWnd, kODThemeWndProp, kODCtrlMark);
    return 0;
  }
  if (message == ODThemeChangeMessage()) {
    ODLoadTheme();
    return 0;
  }
  if (message == WM_NCDESTROY) {
    RemovePropA(m_hWnd, kODCtrlProp);
    RemovePropA(m_hWnd, kODThemeWndProp);
    // Through the message map, whose handler lets go of the handle: the next ODInit then makes a
    // new theme window instead of keeping the dead one.
    return CWnd::WindowProc(message, wParam, lParam);
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// While the library is initialised the arguments are ignored, so another path or mode needs ODExit
// first.
int ODInit(LPCSTR configPath, int mode) {
  if (g_initialised) return 1;
  g_configPath = configPath ? configPath : "";
  g_mode = mode;
  // The window may be left from an earlier attempt whose load failed, and is then kept.
  if (!ThemeWnd().GetSafeHwnd()) ThemeWnd().CreateHidden();
  return ODLoadTheme();
}

int ODExit() {
  if (!g_initialised) return 0;
  g_initialised = FALSE;
  // The window goes before the theme is freed, so no change message can start a reload in between.
  // The two objects themselves stay and serve a later ODInit.
  if (ThemeWnd().GetSafeHwnd()) ThemeWnd().DestroyWindow();
  Theme().Free();
  return 1;
}

int ODLoadTheme() {
  // On failure the loaders below are skipped, so the control classes keep the settings they had.
  if (!Theme().Load(g_configPath.c_str(), g_mode)) return 0;
  // Each control class reads its look, in the library's fixed order (edit, progress, static,
  // dialog, message and wait dialogs, menu window, non-client manager, button, list box, tooltip,
  // list, combo box, scroll container, header, tab, scroll bar, combo list); a class that is not
  // part of the library yet has no loader to run.
  CODEdit::LoadThemeSettings();
  CODProgressCtrl::LoadThemeSettings();
  CODStatic::LoadThemeSettings();
  CODDialog::LoadThemeSettings();
  CODMsgDlg::LoadThemeSettings();
  CODWaitDlg::LoadThemeSettings();
  CODMenuWnd::LoadThemeSettings();
  CODNcMgrWnd::LoadThemeSettings();
  CODButton::LoadThemeSettings();
  CODListBox::LoadThemeSettings();
  CODTooltip::LoadThemeSettings();
  CODListCtrl::LoadThemeSettings();
  CODComboBox::LoadThemeSettings();
  CSBContainerWnd::LoadThemeSettings();
  CODHeaderCtrl::LoadThemeSettings();
  CODTabCtrl::LoadThemeSettings();
  CODScrollBarCtrl::LoadThemeSettings();
  CODComboList::LoadThemeSettings();
  g_initialised = TRUE;
  return 1;
}

int ODGetColor(LPCSTR section, LPCSTR key, int def) { return Theme().GetColor(section, key, def); }
int ODGetInt(LPCSTR section, LPCSTR key, int def) { return Theme().GetInt(section, key, def); }

int ODGetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size) {
  if (!buffer || size <= 0 || !key) return 0;
  return static_cast<int>(Theme().GetString(section, key, def, buffer, static_cast<DWORD>(size)));
}

int ODGetPoint(LPCSTR section, LPCSTR key, POINT* point) { return Theme().GetPoint(section, key, point); }

// The height goes in unchanged: by GDI's rule a negative value is the character height and a
// positive one the cell height.
LOGFONTA ODDefaultFont(LONG height) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_STROKE_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = DRAFT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH;
  lstrcpynA(font.lfFaceName, "宋体", LF_FACESIZE);
  return font;
}
HMODULE ODGetThemeModule() { return Theme().GetResourceModule(); }
HBITMAP ODLoadImage(int id, LPCSTR type) { return Theme().LoadImage(id, type); }
HBITMAP ODLoadPackageImage(LPCSTR entry) { return Theme().LoadPackageImage(entry); }
HCURSOR ODLoadCursor(int id) { return Theme().LoadCursor(id); }
BYTE* ODLoadDialogTemplate(int id) { return Theme().LoadDialogTemplate(id); }
UINT ODThemeChangeMessage() {
  // The system gives the same number for the same text to every program in the session, so
  // separate modules agree on it; the static registers it once per process image.
  static const UINT message = RegisterWindowMessageA("ChangeThemeMsg");
  return message;
}

// Hands out one shared record, set to post. It is static because the enumeration steps receive its
// address; a change made through the pointer stays for the next caller.
OD_BROADCAST* ODThemeBroadcast() {
  static OD_BROADCAST record{ODThemeChangeMessage(), 0, 0, FALSE};
  return &record;
}

BOOL CALLBACK ODBroadcastChildProc(HWND window, LPARAM record) {
  return DeliverIfMarked(window, record, kODCtrlProp);
}

BOOL CALLBACK ODBroadcastTopLevelProc(HWND window, LPARAM record) {
  return DeliverToTree(window, record, ODBroadcastChildProc);
}

BOOL CALLBACK ODThemeWndChildProc(HWND window, LPARAM record) {
  return DeliverIfMarked(window, record, kODThemeWndProp);
}

BOOL CALLBACK ODThemeWndTopLevelProc(HWND window, LPARAM record) {
  return DeliverToTree(window, record, ODThemeWndChildProc);
}

// Counts every field, even those past maxFields that are not stored: "a,,b" with room for 2 stores
// "a" and an empty text and returns 3. An empty text counts as one field.
int SplitString(char separator, LPCSTR text, int maxFields, int fieldSize, char* const* fields) {
  if (!text) return 0;
  int count = 0;
  const char* start = text;
  for (;;) {
    const char* end = std::strchr(start, separator);
    const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    if (count < maxFields && fieldSize > 0) {
      // Leaves room for the closing zero: with a field size of 4, "abcdef" is kept as "abc".
      const size_t kept = std::min(length, static_cast<size_t>(fieldSize - 1));
      std::memcpy(fields[count], start, kept);
      fields[count][kept] = '\0';
    }
    ++count;
    if (!end) return count;
    start = end + 1;
  }
}

// The fields are kind, id or file name, transparency, frames across, states, frames per state and
// delay. "0,120,-1,4" loads image 120 without a key as a strip four frames wide, with one state,
// one frame per state and delay 0. Fewer than two fields, or a kind other than 0 and 1, leaves the
// image as it was.
void ODLoadImageFromSpec(LPCSTR value, CODImage* image) {
  if (!value || !*value || !image) return;
  constexpr int kFields = 7, kFieldSize = 260;
  char storage[kFields][kFieldSize] = {};
  char* fields[kFields];
  for (int i = 0; i < kFields; ++i) fields[i] = storage[i];
  const int found = std::min(SplitString(',', value, kFields, kFieldSize, fields), kFields);
  if (found < 2) return;
  // Fields beyond those given take their defaults: id 0, no key, a single frame.
  const int defaults[kFields] = {0, 0, -1, 1, 1, 1, 0};
  int number[kFields];
  for (int i = 0; i < kFields; ++i) number[i] = i < found ? std::atoi(fields[i]) : defaults[i];
  if (number[0] == 0) {
    HBITMAP bitmap = Theme().LoadImage(number[1], "TWImage");
    if (!bitmap) return;
    image->SetBitmapStrip(bitmap, number[2], number[3], number[4], number[5], number[6], FALSE);
    // The image has taken its own copy, so the loaded bitmap is released here.
    DeleteObject(bitmap);
  } else if (number[0] == 1) {
    image->LoadGif(fields[1]);
  }
}

void DDX_ODControl(CDataExchange* dx, int controlId, CWnd* control) {
  // A control that already has a window is passed over, so repeated data exchanges do not take the
  // item over twice.
  if (!dx || !control || control->GetSafeHwnd()) return;
  HWND item = dx->PrepareCtrl(controlId);
  const char* name = control->GetRuntimeClass()->m_lpszClassName;
  for (const char* composite : {"CODEdit", "CODComboBox", "CODComboList"}) {
    // Names are compared exactly; a control of another class is left without a window here, and no
    // error is raised.
    if (std::strcmp(name, composite) != 0) continue;
    auto* taker = dynamic_cast<CODTakeOver*>(control);
    if (!taker || !taker->TakeOverItem(item)) AfxThrowNotSupportedException();
  }
}

// Sets two properties: the general one that broadcasts look for, and the class's own, whose number
// is widened to handle size because a property stores a handle.
void ODMarkWindow(HWND window, const ODClassMark& mark) {
  SetPropA(window, kODCtrlProp, kODCtrlMark);
  SetPropA(window, mark.property, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(mark.value)));
}

// Has to run while the window still exists, since properties are removed through its handle.
void ODUnmarkWindow(HWND window, const ODClassMark& mark) {
  RemovePropA(window, kODCtrlProp);
  RemovePropA(window, mark.property);
}

void ODRegisterControlClass(LPCSTR className, UINT style, HBRUSH background) {
  HINSTANCE instance = AfxGetInstanceHandle();
  WNDCLASSA wc{};
  // A class already registered is kept as it is, so the style and background of the first call
  // stay in force.
  if (GetClassInfoA(instance, className, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}
