// The skin environment and the reading of skin values.
#include "widgets/tw_skin_env.h"

#include <cstdio>
#include <cstring>

#include "helpers_number.h"
#include "tw_bitmap.h"

namespace {

BOOL g_skinnedMessageBox = FALSE;

void CopyText(char* out, size_t size, LPCSTR text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

// A value "number,kind" of the theme module; false for an empty value.
bool ParseNumberAndKind(const char* value, int* number, int* kind) {
  if (!*value) return false;
  const char* cursor = value;
  *number = NextListInt(&cursor);
  *kind = NextListInt(&cursor);
  return true;
}

}  // namespace

TWSkinEnvironment& TWGetSkinEnvironment() {
  static TWSkinEnvironment environment;
  return environment;
}

void TWSetSkinEnvironment(LPCSTR iniPath, LPCSTR folder, BOOL themeModule, HMODULE module) {
  TWSkinEnvironment& env = TWGetSkinEnvironment();
  CopyText(env.szIniPath, sizeof env.szIniPath, iniPath);
  CopyText(env.szFolder, sizeof env.szFolder, folder);
  env.bThemeModule = themeModule;
  env.hThemeModule = module;
}

bool TWIsThemeModuleMode() {
  const TWSkinEnvironment& env = TWGetSkinEnvironment();
  return env.bThemeModule && env.hThemeModule;
}

void TWSetSkinnedMessageBox(BOOL on) { g_skinnedMessageBox = on; }
BOOL TWIsSkinnedMessageBox() { return g_skinnedMessageBox; }

DWORD TWSkinReadOwnString(LPCSTR section, LPCSTR key, LPCSTR def, char* out, DWORD size) {
  return GetPrivateProfileStringA(section, key, def ? def : "", out, size, TWGetSkinEnvironment().szIniPath);
}

DWORD TWSkinReadString(LPCSTR section, LPCSTR key, LPCSTR def, char* out, DWORD size) {
  DWORD length = TWSkinReadOwnString(section, key, "", out, size);
  if (!length) length = TWSkinReadOwnString(kTWSkinCommonSection, key, "", out, size);
  if (!length) {
    CopyText(out, size, def);
    length = static_cast<DWORD>(std::strlen(out));
  }
  return length;
}

int TWSkinReadInt(LPCSTR section, LPCSTR key, int def) {
  const char* ini = TWGetSkinEnvironment().szIniPath;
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
    ref.found = ParseNumberAndKind(value, &ref.nNumber, &ref.nKind);
    return ref;
  }
  if (!TWSkinReadString(section, key, def, value, sizeof value)) return ref;
  std::snprintf(ref.szPath, sizeof ref.szPath, "%s%s", TWGetSkinEnvironment().szFolder, value);
  ref.found = true;
  return ref;
}

bool TWSkinLoadPicture(const TWSkinPictureRef& ref, CTWBitmap& picture) {
  if (!ref.found) return false;
  if (ref.fromModule) {
    HBITMAP bitmap = LoadSkinPictureResource(TWGetSkinEnvironment().hThemeModule,
                                             static_cast<UINT>(ref.nNumber), ref.nKind);
    if (!bitmap) return false;
    picture.DeleteObject();
    return picture.Attach(bitmap);
  }
  return picture.LoadFromFile(ref.szPath, false, 0, 0);
}

bool TWSkinLoadPicture(LPCSTR section, LPCSTR key, LPCSTR def, CTWBitmap& picture) {
  return TWSkinLoadPicture(TWSkinPictureOf(section, key, def), picture);
}
