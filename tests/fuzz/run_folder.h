// Fuzz targets' helper: a folder of the run's own, made on first use, memory-backed when there is
// such a folder (inputs are written and replaced many times), the platform's home (TARVO_HOME, so
// that the registry lives there too) and removed at exit. (One file of a target includes this.)
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarvo::fuzz {

inline const std::string& RunFolder(const char* stem) {
  // Never destroyed: the removal at exit runs after static destructors.
  static const std::string& folder = *new std::string([stem] {
    std::string shm = std::string("/dev/shm/tarvo-fuzz-") + stem + "-XXXXXX";
    std::string tmp = std::string("/tmp/tarvo-fuzz-") + stem + "-XXXXXX";
    std::string made = mkdtemp(shm.data()) ? shm : mkdtemp(tmp.data()) ? tmp : "/tmp";
    setenv("TARVO_HOME", made.c_str(), 1);
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(RunFolder(""), ec); });
    return made;
  }());
  return folder;
}

}  // namespace tarvo::fuzz
