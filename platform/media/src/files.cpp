// Reading the sound files the media calls name, through the kernel's Windows paths.
#include "media_internal.h"
#include "windows.h"

namespace tarvo::media {

bool ReadWholeFile(LPCSTR path, size_t limit, std::vector<uint8_t>* out) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  bool ok = high == 0 && low != INVALID_FILE_SIZE && low <= limit;
  if (ok) {
    out->resize(low);
    DWORD read = 0;
    ok = ReadFile(file, out->data(), low, &read, nullptr) && read == low;
  }
  CloseHandle(file);
  return ok;
}

}  // namespace tarvo::media
