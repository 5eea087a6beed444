// Fuzzes dialog templates from resources: the input is the template of dialog 1 of a module,
// which is created (with its controls) and destroyed.
#include <cstdint>
#include <string>

#include "module_file.h"
#include "windows.h"

namespace {

// A .res stream: the empty leading record, then one RT_DIALOG resource named 1 holding `data`.
//   u32 data size, u32 header size (32), u16 0xFFFF + u16 type 5, u16 0xFFFF + u16 name 1,
//   u32 data version, u16 memory flags, u16 language, u32 version, u32 characteristics, data
std::string ResStream(const uint8_t* data, size_t size) {
  std::string res("\0\0\0\0\x20\0\0\0\xff\xff\0\0\xff\xff\0\0", 16);
  res.append(16, '\0');
  std::string head(32, '\0');
  tarvo::fuzz::Put(head, 0, size, 4);
  tarvo::fuzz::Put(head, 4, 32, 4);
  tarvo::fuzz::Put(head, 8, 0x0005FFFF, 4);
  tarvo::fuzz::Put(head, 12, 0x0001FFFF, 4);
  res += head;
  res.append(reinterpret_cast<const char*>(data), size);
  res.append((4 - size % 4) % 4, '\0');
  return res;
}

INT_PTR CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string res = ResStream(data, size);
  std::string path = tarvo::fuzz::WriteModule(
      "fuzz_dialog_template",
      tarvo::fuzz::ModuleAround(reinterpret_cast<const uint8_t*>(res.data()), res.size()));
  if (path.empty()) return 0;
  HMODULE m = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return 0;
  if (HWND dialog = CreateDialogParamA(m, MAKEINTRESOURCEA(1), nullptr, Proc, 0)) {
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    DestroyWindow(dialog);
  }
  FreeLibrary(m);
  return 0;
}
