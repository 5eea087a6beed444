// The test module and child program several platform tests load or start, where the build puts them.
#pragma once

#include <string>

#include "test_env.h"

namespace tarvo::test {

// The module built from fixtures/dialogtest.rc: the dialog and menu tests' resources.
inline const std::string kDialogTest = BinaryDir() + "/tests/platform_modules/DialogTest.dll";
// The module built from fixtures/modtest.cpp and modtest.rc: a loaded module's exports and resources.
inline const std::string kModTest = BinaryDir() + "/tests/platform_modules/ModTest.dll";

// The child program of tests/support/fixtures/tarvo_child.cpp.
inline std::string ChildPath() { return BinaryDir() + "/tests/tarvo_child"; }

}  // namespace tarvo::test
