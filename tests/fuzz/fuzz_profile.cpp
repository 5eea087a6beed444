// Fuzz target: private-profile files of any content, read through every look-up and written back.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "run_folder.h"
#include "windows.h"

namespace {

const std::string& Folder() { return tarvo::fuzz::RunFolder("profile"); }

// The texts of a list ended by an empty one.
std::vector<std::string> Items(const char* buf, DWORD n) {
  std::vector<std::string> items;
  // Each text is read up to its own NUL, so the buffer must stay terminated even when the call cut
  // the list. For "a\0b\0\0" with n = 4, i goes 0, 2, 4 and gives "a" and "b".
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
  // Seven bytes seldom hold a whole list, so this takes the path that cuts the result to fit.
  GetPrivateProfileSectionNamesA(small, sizeof small, file);
  int sections = 0;
  for (const std::string& section : Items(buf, n)) {
    // The caps bound the calls made for one input, however many names it lists.
    if (++sections > 4) break;
    char keys[512];
    // A null key asks for the section's key names, in the same NUL-separated form.
    DWORD k = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys, sizeof keys, file);
    GetPrivateProfileSectionA(section.c_str(), small, sizeof small, file);
    int keyCount = 0;
    for (const std::string& key : Items(keys, k)) {
      if (++keyCount > 8) break;
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "d ", small, sizeof small, file);
      GetPrivateProfileIntA(section.c_str(), key.c_str(), 1, file);
    }
    WritePrivateProfileStringA(section.c_str(), "fuzz", "1", file);
    // A null value deletes the key just written.
    WritePrivateProfileStringA(section.c_str(), "fuzz", nullptr, file);
  }
  // The literal's own terminator supplies the second NUL that ends the list.
  WritePrivateProfileSectionA("new", "a=1\0b\0", file);
  // With a null key the whole section goes.
  WritePrivateProfileStringA("new", nullptr, nullptr, file);
  return 0;
}
