// The imaging tests' resource module (tests/toolkit/fixtures): its path, loaded once per process.
#pragma once

#include <string>

#include "windows.h"
#include "test_env.h"

namespace tarvo::test {

inline std::string ImagingModulePath() { return tarvo::test::BinaryDir() + "/tests/imaging_modules/Imaging.dll"; }
inline std::string ImagingFixture(const char* name) {
  std::string dir = tarvo::test::TestData();  // tests/toolkit/data: the fixtures lie beside it
  return dir.substr(0, dir.rfind('/')) + "/fixtures/" + name;
}
inline HMODULE ImagingModule() {
  static HMODULE module = LoadLibraryA(ImagingModulePath().c_str());
  return module;
}

}  // namespace tarvo::test
