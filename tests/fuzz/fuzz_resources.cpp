// Fuzzes the resource reader: the input is the resource stream of a module file built around it,
// read through every resource and version call.
#include <cstdint>
#include <string>
#include <vector>

#include "module_file.h"
#include "windows.h"

namespace {

BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
  // The count travels as the address of the caller's int, which must outlive the enumeration.
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

BOOL CALLBACK EachType(HMODULE module, LPSTR type, LONG_PTR count) {
  // Nested inside the type enumeration, so one counter sums the names of all types visited.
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
    // A zero length must be skipped, since length - 1 would wrap to a huge index. The volatile
    // read keeps the compiler from dropping the access to the value's last element.
    if (VerQueryValueA(block.data(), sub, &value, &length) && length)
      (void)static_cast<const volatile char*>(value)[length - 1];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = tarvo::fuzz::WriteModule("fuzz_resources", tarvo::fuzz::ModuleAround(data, size));
  if (path.empty()) return 0;
  HMODULE m = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return 0;
  int count = 0;
  EnumResourceTypesA(m, EachType, reinterpret_cast<LONG_PTR>(&count));
  char text[64];
  // Strings are stored in blocks of sixteen, block id / 16 + 1: 15 is the last of block 1, 16 the
  // first of block 2, and 29936 the first of block 1872.
  for (UINT id : {0u, 1u, 2u, 15u, 16u, 29936u}) LoadStringA(m, id, text, sizeof text);
  if (HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), RT_RCDATA)) {
    auto* p = static_cast<const volatile char*>(LockResource(LoadResource(m, r)));
    DWORD n = SizeofResource(m, r);
    if (n) (void)p[n - 1];
  }
  // The resource pointer is no longer valid after this; the version calls work from the path
  // instead.
  FreeLibrary(m);
  ReadVersion(path.c_str());
  return 0;
}
