// What the toolkit tests share: the stand-in modules of the build's install folder, Windows forms
// of the test's paths, and moments built field by field.
#pragma once

#include <cstdlib>
#include <string>

#include "resource_text.h"
#include "test_env.h"
#include "windows.h"

namespace tarvo::test {

// Lets LoadLibraryA find the modules the build gathers in its install folder.
inline void UseInstallFolderModules() { setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1); }

// A POSIX path written with backslashes, as the system's callers pass paths.
inline std::string WinPath(const std::string& posix) {
  std::string s = posix;
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

inline SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  return t;
}

}  // namespace tarvo::test
