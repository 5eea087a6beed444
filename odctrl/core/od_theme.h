// The owner-drawn control library's foundation: its one theme (an INI with a resource library, or a
// package holding the INI and the pictures), the readers every control class loads its look
// through, the hidden theme window, and the broadcast of the theme-change message.
#pragma once

#include <string>

#include "afx_wnd.h"
#include "ini_file.h"
#include "pack_file.h"
#include "windows.h"

class CDataExchange;
class CODImage;

// Window properties by which the library recognises its own windows: "ODCtrl" = 0x1000 on every
// window that follows the theme, and one property naming its class.
inline const HANDLE kODCtrlMark = reinterpret_cast<HANDLE>(0x1000);
inline constexpr char kODCtrlProp[] = "ODCtrl";
inline constexpr char kODThemeWndProp[] = "ODThemeWnd";
struct ODClassMark {
  const char* property;
  UINT value;
};
inline constexpr ODClassMark kODEditMark{"ODEdit", 0x1001};
inline constexpr ODClassMark kODProgressCtrlMark{"ODProgressCtrl", 0x1002};
inline constexpr ODClassMark kODStaticMark{"ODStatic", 0x1003};
inline constexpr ODClassMark kODDialogMark{"ODDialog", 0x1004};
inline constexpr ODClassMark kODButtonMark{"ODButton", 0x1005};
inline constexpr ODClassMark kODListBoxMark{"ODListBox", 0x1006};
inline constexpr ODClassMark kODNcMgrWndMark{"ODNcMgrWnd", 0x1007};
inline constexpr ODClassMark kODToolTipMark{"ODToolTip", 0x1008};
inline constexpr ODClassMark kODListCtrlMark{"ODListCtrl", 0x1009};
inline constexpr ODClassMark kODComboBoxMark{"ODComboBox", 0x100A};
inline constexpr ODClassMark kODTabCtrlMark{"ODTabCtrl", 0x100B};
inline constexpr ODClassMark kODHeaderCtrlMark{"ODHeaderCtrl", 0x100C};
inline constexpr ODClassMark kSBContainerMark{"SBContainer", 0x100D};
inline constexpr ODClassMark kScrollBarExMark{"ScrollBarEx", 0x100E};

/// Marks a window as the library's: "ODCtrl" and its class property.
void ODMarkWindow(HWND window, const ODClassMark& mark);
void ODUnmarkWindow(HWND window, const ODClassMark& mark);
/// Registers a control's window class once per module (DefWindowProc, arrow cursor, no extra
/// bytes); throws the framework's resource exception when it cannot.
void ODRegisterControlClass(LPCSTR className, UINT style, HBRUSH background);

/// What a composite control offers DDX_ODControl: taking over an existing dialog item.
class CODTakeOver {
 public:
  virtual ~CODTakeOver() = default;
  virtual BOOL TakeOverItem(HWND item) = 0;
};

class CODTheme {
 public:
  CODTheme() = default;
  virtual ~CODTheme();
  CODTheme(const CODTheme&) = delete;
  CODTheme& operator=(const CODTheme&) = delete;

  // mode 1 (any nonzero): an INI file naming a resource library; mode 0: a package holding
  // "ZEZavur.ini". Each failure that stops loading is shown in a stop box and gives 0.
  BOOL Load(LPCSTR path, int mode);
  void Free();

  DWORD GetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size);
  int GetInt(LPCSTR section, LPCSTR key, int def);
  // "#r#g#b" gives r | g << 8 | b << 16; other text is read as a number; empty gives the default.
  int GetColor(LPCSTR section, LPCSTR key, int def);
  // "(x,y)"; 0 and the point untouched when the value is empty.
  BOOL GetPoint(LPCSTR section, LPCSTR key, POINT* point);
  DWORD GetSectionNames(LPSTR buffer, DWORD size);
  DWORD GetKeyNames(LPCSTR section, LPSTR buffer, DWORD size);

  HBITMAP LoadImage(int id, LPCSTR type);
  HBITMAP LoadPackageImage(LPCSTR entry);
  HBITMAP LoadImageByKey(LPCSTR section, LPCSTR key, LPCSTR type);
  HCURSOR LoadCursor(int id);
  // A new copy of the template (free with delete[]) or null.
  BYTE* LoadDialogTemplate(int id);
  HMODULE GetResourceModule() const { return m_module; }
  int GetMode() const { return m_mode; }

 private:
  std::string ResourceValue(LPCSTR format, int id);

  CPackFile m_package;
  CIniFile m_ini;
  int m_mode = 1;
  HMODULE m_module = nullptr;
};

// The hidden top-level window that reloads the theme on the theme-change message.
class CODThemeWnd : public CWnd {
 public:
  BOOL CreateHidden();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// What the theme-change broadcast delivers, and how (nonzero send flag: SendMessage, else post).
struct OD_BROADCAST {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  BOOL send;
};

int ODInit(LPCSTR configPath, int mode);
int ODExit();
int ODLoadTheme();
int ODGetColor(LPCSTR section, LPCSTR key, int def);
int ODGetInt(LPCSTR section, LPCSTR key, int def);
int ODGetString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size);
int ODGetPoint(LPCSTR section, LPCSTR key, POINT* point);
/// The controls' font when nothing gives them one: 宋体 in the GB2312 set, of `height`.
LOGFONTA ODDefaultFont(LONG height);
HMODULE ODGetThemeModule();
HBITMAP ODLoadImage(int id, LPCSTR type);
HBITMAP ODLoadPackageImage(LPCSTR entry);
HCURSOR ODLoadCursor(int id);
BYTE* ODLoadDialogTemplate(int id);

// The registered "ChangeThemeMsg", and the broadcast record that carries it (posted).
UINT ODThemeChangeMessage();
OD_BROADCAST* ODThemeBroadcast();
// Enumeration callbacks (lParam: an OD_BROADCAST*) delivering the record to every window marked
// "ODCtrl" (or "ODThemeWnd") = 0x1000, top-level ones and then their descendants.
BOOL CALLBACK ODBroadcastTopLevelProc(HWND window, LPARAM record);
BOOL CALLBACK ODBroadcastChildProc(HWND window, LPARAM record);
BOOL CALLBACK ODThemeWndTopLevelProc(HWND window, LPARAM record);
BOOL CALLBACK ODThemeWndChildProc(HWND window, LPARAM record);

// Splits `text` at `separator`, copying the first maxFields fields into fields[i], each cut to
// fieldSize - 1 bytes; returns the number of fields in the text, also beyond maxFields.
int SplitString(char separator, LPCSTR text, int maxFields, int fieldSize, char* const* fields);

/// Fills an image from a theme image value ("0,id,transparency,across,states,frames,delay" or
/// "1,file.gif"); an empty value or one of fewer than two fields leaves it as it is.
void ODLoadImageFromSpec(LPCSTR value, CODImage* image);
/// Turns dialog item controlId into `control` when it is one of the composite controls that take
/// over an item; throws the framework's not-supported exception when that fails.
void DDX_ODControl(CDataExchange* dx, int controlId, CWnd* control);
