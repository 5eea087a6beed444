// Bitmaps from BMP data, read through the toolkit's bounded BMP reader.
#include "bmp_memory.h"

#include <cstring>
#include <vector>

#include "bmp_reader.h"
#include "gdi_scope.h"

namespace {

// Turns BMP bytes, from memory, a resource or a file, into a DIB section. Both sources of
// LoadBmpFileOrResource end in LoadBmpFromMem, which turns away GIF and PNG by signature, has the
// reader check the rest and copies the pixels. The section therefore does not depend on the input
// buffer afterwards, and the caller owns it.
bool Starts(const BYTE* data, DWORD size, const char* signature, size_t length, size_t at = 0) {
  return size >= at + length && std::memcmp(data + at, signature, length) == 0;
}

}  // namespace

HBITMAP LoadBmpFromMem(const BYTE* data, DWORD size) {
  if (!data || size < 6) return nullptr;
  if (Starts(data, size, "GIF87a", 6) || Starts(data, size, "GIF89a", 6) ||
      Starts(data, size, "PNG\r\n", 5, 1))
    return nullptr;
  tarvo::bmp::View view;
  if (!tarvo::bmp::Read(data, size, &view)) return nullptr;
  tarvo::gdi_scope::ScreenDC screen;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen.dc(), reinterpret_cast<const BITMAPINFO*>(view.info.data()),
                                     DIB_RGB_COLORS, &bits, nullptr, 0);
  // The copy is a single block, so the view's row size must equal the section's own row stride.
  if (section && bits) std::memcpy(bits, view.bits, view.rowBytes * view.rows);
  return section;
}

HBITMAP LoadBmpFileOrResource(HMODULE module, LPCSTR nameOrPath, LPCSTR type, WORD language) {
  if (module) {
    HRSRC found = FindResourceExA(module, type, nameOrPath, language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes ? LoadBmpFromMem(static_cast<const BYTE*>(bytes), SizeofResource(module, found)) : nullptr;
  }
  HANDLE file = CreateFileA(nameOrPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  // An unreadable size and an empty file both give an empty buffer, which fails the test below
  // before any read; a short read fails too.
  std::vector<BYTE> data(size == INVALID_FILE_SIZE ? 0 : size);
  DWORD read = 0;
  const bool ok = !data.empty() && ReadFile(file, data.data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  return ok ? LoadBmpFromMem(data.data(), size) : nullptr;
}
