// The skin environment and the reading of skin values.
#include "widgets/tw_skin_env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "helpers_number.h"
#include "tw_bitmap.h"

// Holds the skin's ini path, picture folder and theme module for the whole process, and turns ini
// values into strings, numbers, colours, pictures and icons. TWSetSkinEnvironment has to run
// before the readers, which use these globals on each call. Most values are looked up in the
// dialog's own section, then in the common one, then taken from the caller's default. Pictures are
// first resolved to a reference, either a module resource or a file path, and loaded from it in a
// second step.
char g_szSkinIniPath[MAX_PATH] = "";
char g_szSkinFolder[MAX_PATH] = "";
BOOL g_bSkinnedMessageBox = FALSE;
BOOL g_bThemeModule = FALSE;
HMODULE g_hThemeModule = nullptr;

namespace {

// A null text becomes an empty string, and a text too long for the buffer is cut but still
// terminated.
void CopyText(char* out, size_t size, LPCSTR text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

// A value "number,kind" of the theme module; false for an empty value.
bool ParseNumberAndKind(const char* value, int* number, int* kind) {
  // Both numbers are read through the same cursor, so the order of the calls matters. Any value
  // that is not empty counts as found, whether or not it holds two numbers.
  if (!*value) return false;
  const char* cursor = value;
  *number = NextListInt(&cursor);
  *kind = NextListInt(&cursor);
  return true;
}

}  // namespace

// The paths are copied, so the caller's strings may go away. The module handle is only stored and
// must stay loaded while skins are read from it.
void TWSetSkinEnvironment(LPCSTR iniPath, LPCSTR folder, BOOL themeModule, HMODULE module) {
  CopyText(g_szSkinIniPath, sizeof g_szSkinIniPath, iniPath);
  CopyText(g_szSkinFolder, sizeof g_szSkinFolder, folder);
  g_bThemeModule = themeModule;
  g_hThemeModule = module;
}

bool TWIsThemeModuleMode() { return g_bThemeModule && g_hThemeModule; }

DWORD TWSkinReadOwnString(LPCSTR section, LPCSTR key, LPCSTR def, char* out, DWORD size) {
  return GetPrivateProfileStringA(section, key, def ? def : "", out, size, g_szSkinIniPath);
}

DWORD TWSkinReadString(LPCSTR section, LPCSTR key, LPCSTR def, char* out, DWORD size) {
  // Asked with an empty default, so that a length of 0 tells that the section has nothing; a key
  // present but empty therefore also falls through to the common section.
  DWORD length = TWSkinReadOwnString(section, key, "", out, size);
  if (!length) length = TWSkinReadOwnString(kTWSkinCommonSection, key, "", out, size);
  if (!length) {
    CopyText(out, size, def);
    length = static_cast<DWORD>(std::strlen(out));
  }
  return length;
}

int TWSkinReadInt(LPCSTR section, LPCSTR key, int def) {
  const char* ini = g_szSkinIniPath;
  // The common value serves as the default of the second read: with 6 in the common section and no
  // key in the own one, the result is 6.
  int common = static_cast<int>(GetPrivateProfileIntA(kTWSkinCommonSection, key, def, ini));
  return static_cast<int>(GetPrivateProfileIntA(section, key, common, ini));
}

COLORREF TWParseSkinColor(LPCSTR value, COLORREF def) {
  if (!value || !*value) return def;
  if (std::strchr(value, ',')) {
    const char* cursor = value;
    int red = NextListInt(&cursor);
    int green = NextListInt(&cursor);
    int blue = NextListInt(&cursor);
    return RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
  }
  // A single number is red, green, blue from the high byte down, while a COLORREF has red lowest:
  // 0x102030 becomes 0x302010. The default is already a COLORREF and is returned unchanged.
  DWORD rgb = static_cast<DWORD>(ParseNumber(value));
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

COLORREF TWSkinReadColor(LPCSTR section, LPCSTR key, COLORREF def) {
  char value[64];
  TWSkinReadOwnString(kTWSkinCommonSection, key, "", value, sizeof value);
  COLORREF common = TWParseSkinColor(value, def);
  TWSkinReadOwnString(section, key, "", value, sizeof value);
  return TWParseSkinColor(value, common);
}

TWSkinPictureRef TWSkinPictureOf(LPCSTR section, LPCSTR key, LPCSTR def) {
  TWSkinPictureRef ref;
  char value[MAX_PATH];
  if (TWIsThemeModuleMode()) {
    TWSkinReadOwnString(section, key, "", value, sizeof value);
    if (!*value) TWSkinReadOwnString(kTWSkinCommonSection, key, "", value, sizeof value);
    ref.fromModule = true;
    // The caller's default, a file name, has no use in a module, so a key empty in both sections
    // leaves `found` false.
    ref.found = ParseNumberAndKind(value, &ref.nNumber, &ref.nKind);
    return ref;
  }
  if (!TWSkinReadString(section, key, def, value, sizeof value)) return ref;
  // Here `found` says only that a path could be formed; whether the file exists shows when it is
  // loaded.
  int length = std::snprintf(ref.szPath, sizeof ref.szPath, "%s%s", g_szSkinFolder, value);
  ref.found = length >= 0 && static_cast<size_t>(length) < sizeof ref.szPath;  // a cut path names another file
  return ref;
}

bool TWSkinLoadPicture(const TWSkinPictureRef& ref, CTWBitmap& picture) {
  if (!ref.found) return false;
  if (ref.fromModule) {
    HBITMAP bitmap = LoadSkinPictureResource(g_hThemeModule,
                                             static_cast<UINT>(ref.nNumber), ref.nKind);
    // Checked before the old bitmap is released, so a failed load leaves the picture as it was.
    if (!bitmap) return false;
    picture.DeleteObject();
    return picture.Attach(bitmap);
  }
  return picture.LoadFromFile(ref.szPath, false, 0, 0);
}

bool TWSkinLoadPicture(LPCSTR section, LPCSTR key, LPCSTR def, CTWBitmap& picture) {
  return TWSkinLoadPicture(TWSkinPictureOf(section, key, def), picture);
}

// Looks only in the given section, with no common fallback, and returns null when the key is empty
// or the load fails. The icon is loaded unshared, so the caller has to destroy it.
HICON TWSkinLoadIcon(LPCSTR section, LPCSTR key) {
  char value[261] = "";
  if (!TWSkinReadOwnString(section, key, "", value, sizeof value) || !value[0]) return nullptr;
  if (TWIsThemeModuleMode()) {
    const WORD number = static_cast<WORD>(std::atoi(value));
    return static_cast<HICON>(LoadImageA(g_hThemeModule, MAKEINTRESOURCEA(number), IMAGE_ICON, 64, 64, 0));
  }
  const std::string path = std::string(g_szSkinFolder) + value;
  return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 64, 64, LR_LOADFROMFILE));
}
