// The theme set-up: the skin environment from a theme INI file, and the theme's resource module.
#include <vector>

#include "helpers_path.h"
#include "platform_env.h"
#include "platform_env_internal.h"

using namespace platform_env;

namespace {

int g_lastUseThemeResDll = 0;  // the default of the next read of "UseThemeResDll"
// True only while g_hThemeModule came from LoadLibraryA; the application's borrowed resource
// handle must not reach FreeLibrary.
bool g_themeModuleLoaded = false;

// A format with a single %s simply ignores the name.
CString Formatted(LPCSTR format, const CString& folder, LPCSTR name = "") {
  CString text;
  text.Format(format, static_cast<LPCSTR>(folder), name);
  return text;
}

}  // namespace

int GetThemeIniPath(LPCSTR themeName) {
  // Cleared before the search, so a failed one leaves no trace of the previous theme.
  g_szSkinIniPath[0] = g_szSkinFolder[0] = '\0';
  g_bSkinnedMessageBox = FALSE;
  if (!themeName || !*themeName) return 0;
  struct Candidate {
    CString ini, folder;
  };
  std::vector<Candidate> candidates;
  CString share = GamePath("Share");
  if (!share.IsEmpty()) {
    if (share[share.GetLength() - 1] != '\\') share += '\\';
    candidates.push_back({Formatted("%sTheme\\%s.thm", share, themeName),
                          Formatted("%sTheme\\share\\", share)});
  }
  CString program = ProgramFolder();
  CString programThemes = Formatted("%s\\Theme\\", program);
  candidates.push_back({Formatted("%s\\%s.ini", program, themeName), programThemes});
  candidates.push_back({Formatted("%s\\%s.thm", program, themeName), programThemes});
  // The first existing file wins. For "blue" the order is Theme\blue.thm in the shared folder,
  // then blue.ini and blue.thm beside the program.
  for (const Candidate& c : candidates) {
    if (!FileExists(c.ini)) continue;
    lstrcpynA(g_szSkinIniPath, c.ini, MAX_PATH);
    lstrcpynA(g_szSkinFolder, c.folder, MAX_PATH);
    g_bSkinnedMessageBox = TRUE;
    return 1;
  }
  return 0;
}

bool LoadThemeResDll(LPCSTR name) {
  FreeThemeResDll();  // a second call must not leak the first library
  // The INI path comes from GetThemeIniPath, which must run first. A file without the key keeps
  // the value of the last read.
  int use = static_cast<int>(
      GetPrivateProfileIntA("Settings", "UseThemeResDll", g_lastUseThemeResDll, g_szSkinIniPath));
  g_lastUseThemeResDll = use;
  if (use == 1 && name) {
    CString folder = g_szSkinFolder;
    folder.TrimRight('\\');
    CString path;
    path.Format("%s\\%s_thm.dll", static_cast<LPCSTR>(folder), name);
    g_hThemeModule = LoadLibraryA(path);
    g_themeModuleLoaded = g_hThemeModule != nullptr;
  } else if (use != 0) {
    // Reached by a value other than 0 and 1, or by 1 without a name; 0 leaves no theme module. A
    // failed load above does not fall back to this handle.
    g_hThemeModule = AfxGetResourceHandle();
  }
  g_bThemeModule = g_hThemeModule != nullptr;
  return g_bThemeModule;
}

void FreeThemeResDll() {
  if (g_themeModuleLoaded && g_hThemeModule) FreeLibrary(g_hThemeModule);
  g_themeModuleLoaded = false;
  g_hThemeModule = nullptr;
  g_bThemeModule = FALSE;
}
