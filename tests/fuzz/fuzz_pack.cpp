// Fuzz target: any bytes as a package file, opened read-only and every listed entry read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "pack_file.h"

namespace {

// One file per fuzzing process, rewritten for each input; in memory when the machine has a
// tmpfs, since rewriting a disk file for every input costs more than the parsing.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
    return dir + "/fuzz_pack_" + std::to_string(getpid()) + ".pak";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The compression library is not built next to fuzz targets; hiding it makes every run alike:
  // compressed entries fail after their header checks, without searching the disk.
  tarvo::modules::HideModule("RORerizeru.dll");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fopen(InputPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CPackFile pack;
  const bool opened = pack.Open(InputPath().c_str(), FALSE);
  // The open package reads through its descriptor; the name goes at once, so no run leaves a file.
  std::remove(InputPath().c_str());
  if (!opened) return 0;
  for (PackPosition pos = pack.GetFirstEntryPosition(); pos;) {
    std::unique_ptr<PackEntryInfo> info(pack.GetNextEntry(&pos));
    if (!info) continue;
    BYTE* body = nullptr;
    BYTE* extra = nullptr;
    DWORD bodySize = 0, extraSize = 0;
    if (pack.ReadEntry(info->name, &body, &bodySize, &extra, &extraSize)) {
      delete[] body;
      delete[] extra;
    }
    pack.HasEntry(info->name);
  }
  pack.GetEntryCount();
  pack.GetTitle();
  return 0;
}
