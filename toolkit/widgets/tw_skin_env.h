// The skin environment of the skinned dialogs and buttons (skin INI, skin folder, theme module),
// the skinned-message-box switch, and the reading of skin values with the common "TWDLG" section
// as their fallback.
#pragma once

#include "windows.h"

class CTWBitmap;

/// The section every skinned dialog falls back to.
inline constexpr char kTWSkinCommonSection[] = "TWDLG";

// The skin environment, filled by the platform link's theme set-up (UI thread only): the skin INI
// path, the skin folder (with its final '\\', the prefix of every picture file value), the
// skinned-message-box switch (the own message boxes use the skinned box while it is set), and the
// theme module with its flag. All empty at start.
extern char g_szSkinIniPath[MAX_PATH];
extern char g_szSkinFolder[MAX_PATH];
extern BOOL g_bSkinnedMessageBox;
extern BOOL g_bThemeModule;
extern HMODULE g_hThemeModule;

/// Sets the paths and the theme module at once (null texts become empty).
void TWSetSkinEnvironment(LPCSTR iniPath, LPCSTR folder, BOOL themeModule, HMODULE module);
/// Theme-module mode: the flag is set and the module is loaded.
bool TWIsThemeModuleMode();

/// A string of the skin INI: the section's own value, else the common section's, else `def`.
/// Returns the length copied into `out`.
DWORD TWSkinReadString(LPCSTR section, LPCSTR key, LPCSTR def, char* out, DWORD size);
/// A string of the section alone (no fallback).
DWORD TWSkinReadOwnString(LPCSTR section, LPCSTR key, LPCSTR def, char* out, DWORD size);
/// A number: the common section read with `def`, its result the default of the own section.
int TWSkinReadInt(LPCSTR section, LPCSTR key, int def);
/// A colour, read as numbers are. Values: "r,g,b" in decimals, or one number (0xRRGGBB or
/// decimal) whose bytes read 0xRRGGBB.
COLORREF TWSkinReadColor(LPCSTR section, LPCSTR key, COLORREF def);
/// The colour a value gives (`def` for an empty value).
COLORREF TWParseSkinColor(LPCSTR value, COLORREF def);

/// Where a skin picture comes from: a file path (file mode) or a number and kind of the theme
/// module (theme-module mode). `found` is false when the key gave nothing to load.
struct TWSkinPictureRef {
  bool found = false;
  bool fromModule = false;
  char szPath[MAX_PATH] = "";
  int nNumber = 0;
  int nKind = 0;
};
/// The picture a key names (own section, else the common one, else `def` in file mode).
TWSkinPictureRef TWSkinPictureOf(LPCSTR section, LPCSTR key, LPCSTR def);
/// Loads the picture the reference names into `picture`; false when it does not load.
bool TWSkinLoadPicture(const TWSkinPictureRef& ref, CTWBitmap& picture);
/// Both at once.
bool TWSkinLoadPicture(LPCSTR section, LPCSTR key, LPCSTR def, CTWBitmap& picture);

/// The 64 x 64 icon the section's own key names: an icon resource of the theme module by number,
/// else an icon file of the skin folder. NULL when the key is empty or the icon does not load; the
/// caller owns the icon.
HICON TWSkinLoadIcon(LPCSTR section, LPCSTR key);
