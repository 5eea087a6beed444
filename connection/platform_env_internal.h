// What the platform environment's files share: key names, the "Share" profile and INI reads.
#pragma once

#include "platform_env.h"

namespace platform_env {

inline constexpr char kShareKey[] = "Software\\Tessarwind\\Game\\Share";

// HKCU "Software\Tessarwind\Game\<subKey>".
inline CString GameKey(LPCSTR subKey) {
  return CString("Software\\Tessarwind\\Game\\") + (subKey ? subKey : "");
}
// A value of the platform's "Share" profile, read by switching the application's profile name to
// "Share" for the one read; empty without an application object.
CString ReadShareProfile(LPCSTR section, LPCSTR entry);
// "<folder>\LangRsc.ini", or empty when the folder is.
CString LangFile(const CString& folder);
// The running program's folder, without a final '\'.
CString ProgramFolder();
// The "path" value of HKCU "Software\Tessarwind\Game\<subKey>"; empty when missing.
CString GamePath(LPCSTR subKey);
// A value of an INI file read into size bytes; empty when the file name is.
CString ReadIniText(LPCSTR section, LPCSTR key, LPCSTR file, DWORD size);

}  // namespace platform_env
