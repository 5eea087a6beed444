// The user proxy settings and the port remap.
#include "proxy_settings.h"

#include <cstdio>
#include <cstdlib>

#include "helpers_path.h"
#include "platform_env.h"
#include "small_helpers.h"

namespace {

// The language file: the program folder (in lower case) up to its last "\share" plus
// "\Share\LangRsc.ini", else its parent's "\Share\LangRsc.ini"; when that file is missing, the
// registry's shared folder.
CString FindLangRscFile() {
  char folder[MAX_PATH] = {};
  GetExeFolder(folder);
  CString lower = folder;
  lower.MakeLower();
  CString candidate;
  int share = FindLastSubstring(lower, "\\share", -1);
  // With "c:\games\share\abc" the match is at 8, so Left keeps "c:\games" and the file is sought
  // in its "\Share".
  if (share >= 0) {
    candidate = lower.Left(share) + "\\Share\\LangRsc.ini";
  } else {
    int slash = lower.ReverseFind('\\');
    if (slash >= 0) candidate = lower.Left(slash) + "\\Share\\LangRsc.ini";
  }
  if (!candidate.IsEmpty() && PathExists(candidate)) return candidate;
  CString shared = ReadRegistryString("Software\\Tessarwind\\Game\\share", "Path", "");
  // This path is not tested for existence; if the file is missing, GetP80Port reads its empty
  // default and returns 0.
  return shared.IsEmpty() ? CString() : shared + "\\LangRsc.ini";
}

}  // namespace

TW_PROXY_SETTINGS ReadSocksSettings() {
  TW_PROXY_SETTINGS s;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return s;
  DWORD enable = 0;
  // The chain stops at the first value that fails to read. The account is read apart from it,
  // since a proxy without one is still complete.
  bool complete = ReadRegistryDword(key, "ProxyEnable", enable) && ReadRegistryText(key, "SocksServer", s.server) &&
                  ReadRegistryDword(key, "SocksPort", s.port) && ReadRegistryDword(key, "SocksVersion", s.version);
  ReadRegistryText(key, "UserName", s.user);
  ReadRegistryText(key, "Password", s.password);
  RegCloseKey(key);
  bool knownVersion = s.version == 4 || s.version == 5 || s.version == 1;
  if (complete && enable && s.server[0] && s.port && knownVersion) {
    s.enabled = TRUE;
    return s;
  }
  // A fresh record drops any host, port or version already read, while the account texts are
  // carried over even though the proxy is off.
  TW_PROXY_SETTINGS cleared;
  std::snprintf(cleared.user, sizeof cleared.user, "%s", s.user);
  std::snprintf(cleared.password, sizeof cleared.password, "%s", s.password);
  return cleared;
}

int GetP80Port(int port) {
  CString file = FindLangRscFile();
  if (file.IsEmpty()) return 0;
  char key[16], value[64] = {};
  std::snprintf(key, sizeof key, "%d", port);
  // The decimal port is the key: port 8000 looks up "8000". A missing entry gives an empty text,
  // which atoi turns into 0, meaning no remap.
  GetPrivateProfileStringA("P80Port", key, "", value, sizeof value, file);
  return std::atoi(value);
}
