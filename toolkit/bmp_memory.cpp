// Bitmaps from BMP data: every length, offset and row count is checked against the data before
// anything is copied.
#include "bmp_memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_scope.h"

namespace {

constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
// Room after any header for the three masks and the largest colour table a reader may look at.
constexpr size_t kTableRoom = 3 * 4 + 256 * 4;

DWORD U32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

bool Starts(const BYTE* data, DWORD size, const char* signature, size_t length, size_t at = 0) {
  return size >= at + length && std::memcmp(data + at, signature, length) == 0;
}

// What the data holds: its info block (aligned, zero-padded) and where its rows lie.
struct Layout {
  std::vector<DWORD> info;
  const BYTE* rows = nullptr;
  size_t rowBytes = 0;
  size_t rowCount = 0;
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
};

bool ReadLayout(const BYTE* data, DWORD size, Layout* out) {
  if (size < kFileHeader + sizeof(BITMAPINFOHEADER) || !Starts(data, size, "BM", 2)) return false;
  const DWORD offBits = U32(data + 10);
  BITMAPINFOHEADER h;
  std::memcpy(&h, data + kFileHeader, sizeof(h));
  // The header by its own length must end at or before the pixels, and the pixels in the data.
  if (h.biSize < sizeof(h) || offBits > size || kFileHeader + uint64_t{h.biSize} > offBits) return false;
  const int bpp = h.biBitCount;
  const bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
  const bool packingOk =
      h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32));
  if (!depthOk || !packingOk || h.biPlanes != 1 || h.biClrUsed > 256) return false;
  if (h.biWidth <= 0 || h.biWidth > 0x100000 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  const size_t rowBytes = ((size_t(h.biWidth) * bpp + 31) / 32) * 4;
  const size_t rows = h.biHeight < 0 ? size_t(-int64_t{h.biHeight}) : size_t(h.biHeight);
  if (rows > (size - offBits) / rowBytes) return false;
  const size_t infoBytes = offBits - kFileHeader;
  out->info.assign((std::max(infoBytes, size_t{h.biSize} + kTableRoom) + 3) / 4, 0);
  std::memcpy(out->info.data(), data + kFileHeader, infoBytes);
  out->rows = data + offBits;
  out->rowBytes = rowBytes;
  out->rowCount = rows;
  return true;
}

}  // namespace

HBITMAP LoadBmpFromMem(const BYTE* data, DWORD size) {
  if (!data || size < 6) return nullptr;
  if (Starts(data, size, "GIF87a", 6) || Starts(data, size, "GIF89a", 6) ||
      Starts(data, size, "PNG\r\n", 5, 1))
    return nullptr;
  Layout layout;
  if (!ReadLayout(data, size, &layout)) return nullptr;
  tarvo::gdi_scope::ScreenDC screen;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(screen.dc(), layout.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && bits) std::memcpy(bits, layout.rows, layout.rowBytes * layout.rowCount);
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
  std::vector<BYTE> data(size == INVALID_FILE_SIZE ? 0 : size);
  DWORD read = 0;
  const bool ok = !data.empty() && ReadFile(file, data.data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  return ok ? LoadBmpFromMem(data.data(), size) : nullptr;
}
