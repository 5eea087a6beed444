// Window regions from bitmaps: a 16-bit copy scanned row by row into runs, handed to GDI 800
// rectangles at a time instead of one region per run.
#include "region_helpers.h"

#include <cstring>
#include <optional>

#include "dib_helpers.h"
#include "rgb565.h"

namespace {

constexpr DWORD kBlockRects = 800;

// Runs gathered into RGNDATA blocks and OR-ed into one region.
class RunCollector {
 public:
  RunCollector() { Empty(); }
  ~RunCollector() {
    if (region_) DeleteObject(region_);
  }
  RunCollector(const RunCollector&) = delete;
  RunCollector& operator=(const RunCollector&) = delete;

  bool Add(LONG left, LONG top, LONG right, LONG bottom) {
    RECT& r = block_.rects[block_.header.nCount++];
    r = RECT{left, top, right, bottom};
    RECT& b = block_.header.rcBound;
    if (left < b.left) b.left = left;
    if (top < b.top) b.top = top;
    if (right > b.right) b.right = right;
    if (bottom > b.bottom) b.bottom = bottom;
    return block_.header.nCount < kBlockRects || Flush();
  }
  // Turns what the block holds into a region OR-ed into the result.
  bool Flush() {
    if (block_.header.nCount == 0) return true;
    DWORD size = (block_.header.nCount + 2) * sizeof(RECT);
    HRGN part = ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(&block_));
    Empty();
    if (!part) return false;
    if (!region_) {
      region_ = part;
      return true;
    }
    bool ok = CombineRgn(region_, region_, part, RGN_OR) != ERROR;
    DeleteObject(part);
    return ok;
  }
  HRGN Release() {
    HRGN r = region_;
    region_ = nullptr;
    return r;
  }

 private:
  void Empty() {
    block_.header = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 0, 0, {32767, 32767, 0, 0}};
  }
  struct Block {
    RGNDATAHEADER header;
    RECT rects[kBlockRects];
  } block_;
  static_assert(sizeof(Block) == 12832);
  HRGN region_ = nullptr;
};

// Scans the 16-bit rows; each run of non-key pixels becomes one rectangle.
HRGN ScanRuns(const BYTE* bits, int w, int h, uint16_t key) {
  const DWORD stride = DibSectionRowBytes(w, 16);
  RunCollector runs;
  for (int y = 0; y < h; ++y) {
    const BYTE* row = bits + static_cast<size_t>(y) * stride;
    int start = -1;
    for (int x = 0; x < w; ++x) {
      uint16_t p;
      std::memcpy(&p, row + 2 * x, 2);
      if (p != key) {
        if (start < 0) start = x;
      } else if (start >= 0) {
        if (!runs.Add(start, y, x, y + 1)) return nullptr;
        start = -1;
      }
    }
    if (start >= 0 && !runs.Add(start, y, w, y + 1)) return nullptr;
  }
  return runs.Flush() ? runs.Release() : nullptr;
}

// The bitmap's 16-bit copy; the key is fixed from it by `pick`, then the runs are scanned.
template <typename Pick>
HRGN BuildRegion(HBITMAP bitmap, Pick pick) {
  int w = 0, h = 0;
  if (!GetBitmapSize(bitmap, &w, &h) || w <= 0 || h <= 0) return nullptr;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSectionOf(w, h, 16, &bits);
  if (!copy) return nullptr;
  HRGN region = nullptr;
  if (CopyBitmapInto(copy, bitmap, nullptr, nullptr, nullptr)) {
    std::optional<uint16_t> key = pick(static_cast<const BYTE*>(bits), w, h);
    if (key) region = ScanRuns(static_cast<const BYTE*>(bits), w, h, *key);
  }
  DeleteObject(copy);
  return region;
}

}  // namespace

HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF keyColour) {
  return BuildRegion(bitmap, [keyColour](const BYTE*, int, int) -> std::optional<uint16_t> {
    return tarvo::rgb565::FromColorRef(keyColour);
  });
}

HRGN CreateRegionFromBitmap16(HBITMAP bitmap, int keyX, int keyY) {
  return BuildRegion(bitmap, [keyX, keyY](const BYTE* bits, int w, int h) -> std::optional<uint16_t> {
    int x = keyX < 0 ? w - 1 : keyX;
    int y = keyY < 0 ? h - 1 : keyY;
    // A position past the picture has no pixel to read: refused rather than read beyond the rows.
    if (x >= w || y >= h) return std::nullopt;
    uint16_t p;
    std::memcpy(&p, bits + static_cast<size_t>(y) * DibSectionRowBytes(w, 16) + 2 * x, 2);
    return p;
  });
}

HRGN CreateRegionFromBitmapEx(HBITMAP bitmap, int keyX, int keyY) {
  return CreateRegionFromBitmap16(bitmap, keyX, keyY);
}
