// The imaging tests' resource module (tests/toolkit/fixtures): its path, loaded once per process.
#pragma once

#include <string>

#include "windows.h"

namespace tarvo::test {

inline std::string ImagingModulePath() { return TARVO_BINARY_DIR "/tests/imaging_modules/Imaging.dll"; }
inline std::string ImagingFixture(const char* name) {
  std::string dir = TARVO_TEST_DATA;  // tests/toolkit/data: the fixtures lie beside it
  return dir.substr(0, dir.rfind('/')) + "/fixtures/" + name;
}
inline HMODULE ImagingModule() {
  static HMODULE module = LoadLibraryA(ImagingModulePath().c_str());
  return module;
}

}  // namespace tarvo::test
