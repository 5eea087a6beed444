// The framework's module handles (the program's instance, the current resource module) and toolbar
// pictures loaded in the system's colours.
#include "afx_res.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Resolves which module resources come from and builds bitmaps from packed picture resources. The
// resource module is one atomic value for all threads, and null in it means the program's own
// instance. The bitmap loader checks the sizes in the resource, recolours a copy of its colour
// table and has GDI convert the pixels to the screen's format.
std::atomic<HINSTANCE> g_resource{nullptr};

}  // namespace

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE r = g_resource.load();
  return r ? r : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resource) { g_resource.store(resource); }

// Tries the current resource module, then the program. When neither has the resource the current
// module is still returned, so a result does not prove the resource exists.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  HINSTANCE current = AfxGetResourceHandle();
  if (FindResourceA(current, name, type)) return current;
  HINSTANCE program = AfxGetInstanceHandle();
  if (program != current && FindResourceA(program, name, type)) return program;
  return current;
}

namespace {

// The fixed colours of a toolbar picture and the system colours that stand for them.
constexpr struct {
  BYTE red, green, blue;
  int system;
} kMappedColours[] = {
    {0, 0, 0, COLOR_BTNTEXT},
    {128, 128, 128, COLOR_BTNSHADOW},
    {192, 192, 192, COLOR_BTNFACE},
    {255, 255, 255, COLOR_BTNHIGHLIGHT},
};

void MapToSystemColours(RGBQUAD* table, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    for (const auto& each : kMappedColours)
      if (table[i].rgbRed == each.red && table[i].rgbGreen == each.green && table[i].rgbBlue == each.blue) {
        const COLORREF to = GetSysColor(each.system);
        table[i] = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
        // Stops after one match so the new colour is not mapped again: black turned into a button
        // text colour of 128, 128, 128 would otherwise become the shadow colour.
        break;
      }
}

}  // namespace

HBITMAP AfxLoadSysColorBitmap(HINSTANCE instance, HRSRC resource) {
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
  const uint64_t size = SizeofResource(instance, resource);
  BITMAPINFOHEADER header;
  if (!data || size < sizeof header) return nullptr;
  std::memcpy(&header, data, sizeof header);
  const uint64_t headerBytes = header.biSize;
  // A negative height marks rows stored top down. Sizes need the positive value, while the header
  // keeps its sign so SetDIBits reads the rows in the right order.
  const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (headerBytes < sizeof header || headerBytes > size || header.biWidth <= 0 || !height ||
      header.biBitCount == 0 || header.biBitCount > 32)
    return nullptr;
  // The colour table: the used-colours count, else the whole table of a picture of 8 bits or fewer.
  const uint64_t colours = header.biClrUsed ? header.biClrUsed
                           : header.biBitCount <= 8 ? uint64_t{1} << header.biBitCount : 0;
  // Three colour masks, each as large as a table entry, come before the colours; they are copied
  // along but must not be recoloured.
  const uint64_t masks = header.biCompression == BI_BITFIELDS ? 3 : 0;
  const uint64_t tableBytes = (masks + colours) * sizeof(RGBQUAD);
  // Rows are padded to whole 32-bit units: 17 pixels of 4 bits are 68 bits, which take 12 bytes.
  const uint64_t stride = (uint64_t{static_cast<DWORD>(header.biWidth)} * header.biBitCount + 31) / 32 * 4;
  if (headerBytes + tableBytes + stride * static_cast<uint64_t>(height) > size) return nullptr;
  // The table is changed in a copy, not in the resource. A longer header is cut to the basic one,
  // so biSize is reset and the table moves up right behind it.
  std::vector<BYTE> info(sizeof header + tableBytes);
  header.biSize = sizeof header;
  std::memcpy(info.data(), &header, sizeof header);
  std::memcpy(info.data() + sizeof header, data + headerBytes, tableBytes);
  MapToSystemColours(reinterpret_cast<RGBQUAD*>(info.data() + sizeof header) + masks, static_cast<DWORD>(colours));
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, header.biWidth, height);
  // Zero rows copied counts as failure, and the bitmap is then deleted; otherwise the caller owns
  // it. The screen DC is released either way.
  if (bitmap && !SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), data + headerBytes + tableBytes,
                           reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS)) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  ReleaseDC(nullptr, screen);
  return bitmap;
}
