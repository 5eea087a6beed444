// The clipboard: one per process, opened by one thread at a time, holding bitmaps and global
// memory by format; CF_DIB and CF_BITMAP are made from each other on request.
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "dc.h"
#include "pixels.h"
#include "win_gdi_text.h"
#include "win_memory.h"

namespace {

struct Clipboard {
  std::mutex lock;
  bool open = false;
  std::thread::id opener;
  std::map<UINT, HANDLE> data;
  std::map<UINT, bool> made;  // formats made from another one on request
};

Clipboard& Board() {
  static Clipboard* board = new Clipboard;
  return *board;
}

bool OpenedHere(const Clipboard& b) { return b.open && b.opener == std::this_thread::get_id(); }

void Release(UINT format, HANDLE data) {
  if (format == CF_BITMAP)
    DeleteObject(data);
  else
    GlobalFree(data);
}

UINT ColorEntries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return h.biCompression == BI_BITFIELDS ? 3 : 0;
  return h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount;
}

// A packed DIB (header, colour table, rows) of a bitmap in global memory.
HANDLE DibOfBitmap(HBITMAP bitmap) {
  BITMAP bm{};
  if (!GetObjectA(bitmap, sizeof bm, &bm)) return nullptr;
  WORD bpp = bm.bmBitsPixel <= 8 ? bm.bmBitsPixel : 32;
  BITMAPINFOHEADER h{sizeof h, bm.bmWidth, bm.bmHeight, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
  const SIZE_T table = ColorEntries(h) * sizeof(RGBQUAD);
  h.biSizeImage = tarvo::gdi::DibStride(bm.bmWidth, bpp) * static_cast<DWORD>(bm.bmHeight);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof h + table + h.biSizeImage);
  if (!memory) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
  std::memcpy(bytes, &h, sizeof h);
  HDC dc = GetDC(nullptr);
  int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), bytes + sizeof h + table,
                       reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  GlobalUnlock(memory);
  if (rows != bm.bmHeight) return GlobalFree(memory), nullptr;
  return memory;
}

// A device-dependent bitmap of a packed DIB, or null when the DIB is cut short.
HANDLE BitmapOfDib(HANDLE memory) {
  SIZE_T size = GlobalSize(memory);
  auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
  HANDLE result = nullptr;
  if (bytes && size >= sizeof(BITMAPINFOHEADER)) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    uint64_t offset = uint64_t{h.biSize} + uint64_t{ColorEntries(h)} * sizeof(RGBQUAD);
    uint64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    uint64_t need = offset + uint64_t{tarvo::gdi::DibStride(h.biWidth, h.biBitCount)} * rows;
    if (h.biSize >= sizeof h && h.biWidth > 0 && h.biBitCount > 0 && need <= size) {
      HDC dc = GetDC(nullptr);
      result = CreateDIBitmap(dc, &h, CBM_INIT, bytes + offset,
                              reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS);
      ReleaseDC(nullptr, dc);
    }
  }
  if (bytes) GlobalUnlock(memory);
  return result;
}

}  // namespace

// The owner window is not kept: nothing here asks for it.
BOOL WINAPI OpenClipboard(HWND) {
  Clipboard& b = Board();
  std::lock_guard<std::mutex> guard(b.lock);
  if (b.open && !OpenedHere(b)) return FALSE;
  b.open = true;
  b.opener = std::this_thread::get_id();
  return TRUE;
}

BOOL WINAPI CloseClipboard() {
  Clipboard& b = Board();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!OpenedHere(b)) return FALSE;
  b.open = false;
  return TRUE;
}

BOOL WINAPI EmptyClipboard() {
  Clipboard& b = Board();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!OpenedHere(b)) return FALSE;
  for (auto [format, data] : b.data) Release(format, data);
  b.data.clear();
  b.made.clear();
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& b = Board();
  std::lock_guard<std::mutex> guard(b.lock);
  // Rendering on request (a NULL handle) is not offered.
  if (!OpenedHere(b) || !data || format == 0) return nullptr;
  if (auto it = b.data.find(format); it != b.data.end() && it->second != data)
    Release(format, it->second);
  b.data[format] = data;
  b.made.erase(format);
  // A form of the other bitmap format made from the old data would no longer match.
  UINT other = format == CF_BITMAP ? CF_DIB : format == CF_DIB ? CF_BITMAP : 0;
  if (other && b.made.count(other)) {
    Release(other, b.data[other]);
    b.data.erase(other);
    b.made.erase(other);
  }
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& b = Board();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!OpenedHere(b)) return nullptr;
  if (auto it = b.data.find(format); it != b.data.end()) return it->second;
  HANDLE made = nullptr;
  if (format == CF_DIB && b.data.count(CF_BITMAP))
    made = DibOfBitmap(static_cast<HBITMAP>(b.data[CF_BITMAP]));
  else if (format == CF_BITMAP && b.data.count(CF_DIB))
    made = BitmapOfDib(b.data[CF_DIB]);
  if (made) {
    b.data[format] = made;
    b.made[format] = true;
  }
  return made;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& b = Board();
  std::lock_guard<std::mutex> guard(b.lock);
  if (b.data.count(format)) return TRUE;
  if (format == CF_DIB) return b.data.count(CF_BITMAP) ? TRUE : FALSE;
  if (format == CF_BITMAP) return b.data.count(CF_DIB) ? TRUE : FALSE;
  return FALSE;
}
