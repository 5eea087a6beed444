// Fuzzes the resource reader: the input is the resource stream of a module file built around it,
// read through every resource and version call.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"

namespace {

void Put(std::string& b, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 64-bit ELF file whose ".tarvo_rsrc" section holds the input.
std::string ModuleAround(const uint8_t* data, size_t size) {
  const std::string names("\0.shstrtab\0.tarvo_rsrc\0", 23);
  std::string b(64, '\0');
  b[0] = 0x7f, b[1] = 'E', b[2] = 'L', b[3] = 'F', b[4] = 2, b[5] = 1, b[6] = 1;
  b += names;
  size_t dataAt = b.size();
  b.append(reinterpret_cast<const char*>(data), size);
  size_t table = b.size();
  b.append(3 * 64, '\0');
  Put(b, 0x28, table, 8);
  Put(b, 0x3A, 64, 2);
  Put(b, 0x3C, 3, 2);
  Put(b, 0x3E, 1, 2);
  auto section = [&](int i, uint32_t name, uint32_t type, size_t offset, size_t length) {
    size_t at = table + 64 * i;
    Put(b, at, name, 4);
    Put(b, at + 4, type, 4);
    Put(b, at + 24, offset, 8);
    Put(b, at + 32, length, 8);
  };
  section(1, 1, 3, 64, names.size());
  section(2, 11, 1, dataAt, size);
  return b;
}

BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

BOOL CALLBACK EachType(HMODULE module, LPSTR type, LONG_PTR count) {
  EnumResourceNamesA(module, type, CountName, count);
  return TRUE;
}

void ReadVersion(const char* path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (!size) return;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return;
  for (const char* sub : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\080403a8\\InternalName",
                          "\\StringFileInfo", "\\a\\b\\c\\d"}) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), sub, &value, &length) && length)
      (void)static_cast<const volatile char*>(value)[length - 1];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    std::atexit([] { unlink(("/tmp/fuzz_resources_" + std::to_string(getpid()) + ".dll").c_str()); });
    return "/tmp/fuzz_resources_" + std::to_string(getpid()) + ".dll";
  }();
  std::string file = ModuleAround(data, size);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  bool written = write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size());
  close(fd);
  if (!written) return 0;
  HMODULE m = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return 0;
  int count = 0;
  EnumResourceTypesA(m, EachType, reinterpret_cast<LONG_PTR>(&count));
  char text[64];
  for (UINT id : {0u, 1u, 2u, 15u, 16u, 29936u}) LoadStringA(m, id, text, sizeof text);
  if (HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), RT_RCDATA)) {
    auto* p = static_cast<const volatile char*>(LockResource(LoadResource(m, r)));
    DWORD n = SizeofResource(m, r);
    if (n) (void)p[n - 1];
  }
  FreeLibrary(m);
  ReadVersion(path.c_str());
  return 0;
}
