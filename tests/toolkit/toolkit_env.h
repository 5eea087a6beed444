// What the toolkit tests share: finding the stand-in modules of the build's install folder.
#pragma once

#include <cstdlib>
#include "test_env.h"

namespace tarvo::test {

// Lets LoadLibraryA find the modules the build gathers in its install folder.
inline void UseInstallFolderModules() { setenv("TARVO_PATH", tarvo::test::InstallDir().c_str(), 1); }

}  // namespace tarvo::test
