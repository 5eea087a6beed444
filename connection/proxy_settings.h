// The user's own proxy settings and the platform's port remap, read at every connect.
#pragma once

#include "afx.h"

// HKCU "Software\Tessarwind\Game\Share\Proxy": the user proxy, in force only when every part of
// it reads well; otherwise everything is cleared.
struct TW_PROXY_SETTINGS {
  BOOL enabled = FALSE;
  char server[41] = {};   // at most 40 bytes
  DWORD port = 0;
  DWORD version = 0;      // 4 (SOCKS 4/4a), 5 (SOCKS 5) or 1 (the HTTP modes)
  char user[65] = {};     // SOCKS 5 account, at most 64 bytes each
  char password[65] = {};
};

inline constexpr char kProxyKey[] = "Software\\Tessarwind\\Game\\Share\\Proxy";

// Reads the user proxy settings; enabled only when the key opens, "ProxyEnable", "SocksServer",
// "SocksPort" and "SocksVersion" all read, the switch is on, host and port are given and the
// version is 4, 5 or 1.
TW_PROXY_SETTINGS ReadSocksSettings();

// The port to use in place of port, from section "P80Port" of the platform's language file
// "LangRsc.ini" (found beside the program's "\share" folder, its parent's "\Share", or the shared
// folder of the registry); 0 when there is no remap.
int GetP80Port(int port);
