// Fuzz target: private-profile files of any content, read through every look-up and written back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "windows.h"

namespace {

const std::string& Folder() {
  // Never destroyed: the removal at exit runs after static destructors.
  static const std::string& folder = *new std::string([] {
    // Memory-backed when there is such a folder: every input is written and replaced several times.
    char shm[] = "/dev/shm/tarvo-fuzz-profile-XXXXXX";
    char tmp[] = "/tmp/tarvo-fuzz-profile-XXXXXX";
    std::string made = mkdtemp(shm) ? shm : mkdtemp(tmp) ? tmp : "/tmp";
    setenv("TARVO_HOME", made.c_str(), 1);
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(Folder(), ec); });
    return made;
  }());
  return folder;
}

// The texts of a list ended by an empty one.
std::vector<std::string> Items(const char* buf, DWORD n) {
  std::vector<std::string> items;
  for (DWORD i = 0; i < n;) {
    std::string s(buf + i);
    i += static_cast<DWORD>(s.size()) + 1;
    items.push_back(std::move(s));
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string host = Folder() + "/f.ini";
  if (FILE* f = fopen(host.c_str(), "wb")) {  // an ASCII host path maps onto itself
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const std::string win = tarvo::path::FromHost(host);
  const char* file = win.c_str();
  char buf[512];
  char small[7];
  DWORD n = GetPrivateProfileSectionNamesA(buf, sizeof buf, file);
  GetPrivateProfileSectionNamesA(small, sizeof small, file);
  int sections = 0;
  for (const std::string& section : Items(buf, n)) {
    if (++sections > 4) break;
    char keys[512];
    DWORD k = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys, sizeof keys, file);
    GetPrivateProfileSectionA(section.c_str(), small, sizeof small, file);
    int keyCount = 0;
    for (const std::string& key : Items(keys, k)) {
      if (++keyCount > 8) break;
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "d ", small, sizeof small, file);
      GetPrivateProfileIntA(section.c_str(), key.c_str(), 1, file);
    }
    WritePrivateProfileStringA(section.c_str(), "fuzz", "1", file);
    WritePrivateProfileStringA(section.c_str(), "fuzz", nullptr, file);
  }
  WritePrivateProfileSectionA("new", "a=1\0b\0", file);
  WritePrivateProfileStringA("new", nullptr, nullptr, file);
  return 0;
}
