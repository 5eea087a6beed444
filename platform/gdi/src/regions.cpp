// Region objects: creation, combination, queries and the packed rectangle form.
#include <algorithm>
#include <cstring>

#include "objects.h"

using namespace tarvo::gdi;

namespace {

// Implements the region calls of the GDI interface on top of Region. Creators build a Region and
// register it through NewRegion; the other calls look handles up with FindRegion, which yields
// null for unknown handles and other kinds of object, and then report ERROR, FALSE or 0. Calls
// that change or measure a region mostly return its complexity. ExtCreateRegion and GetRegionData
// read and write the same packed form, a header followed by RECTs.
HRGN NewRegion(Region region) {
  auto r = std::make_unique<RegionObject>();
  // Region declares only copy operations, so std::move still copies the boxes here.
  r->region = std::move(region);
  return static_cast<HRGN>(AddObject(std::move(r)));
}

}  // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  // Reversed corners are put in order, and an empty rectangle still produces an empty region
  // object.
  return NewRegion(Region(RECT{left, top, right, bottom}));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return NewRegion(RoundRectRegion(RECT{left, top, right, bottom}, width, height));
}

HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
  return NewRegion(EllipseRegion(RECT{left, top, right, bottom}));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect) {
  return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int mode) {
  // Two points pass this check, but PolygonRegion needs three, so the result is then an empty
  // region.
  if (!points || count < 2 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  return NewRegion(PolygonRegion(points, count, mode));
}

HRGN WINAPI ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data) {
  // Only the plain rectangle list exists; the block is read within the size the caller gives.
  if (!data || size < sizeof(RGNDATAHEADER)) return nullptr;
  RGNDATAHEADER header;
  // Copied out, so the caller's block need not be aligned.
  std::memcpy(&header, data, sizeof(header));
  if (header.dwSize < sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES) return nullptr;
  // Dividing avoids overflow in nCount * sizeof(RECT): 80 bytes with a 32-byte header hold at most
  // 3 rectangles. If dwSize exceeds size, the subtraction wraps, and the second test rejects the
  // block.
  if (header.nCount > (size - header.dwSize) / sizeof(RECT) || header.dwSize > size) return nullptr;
  // The header's own dwSize locates the rectangles, so a longer header is skipped correctly.
  const char* rects = reinterpret_cast<const char*>(data) + header.dwSize;
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(header.nCount);
  for (DWORD i = 0; i < header.nCount; ++i) {
    RECT r;
    std::memcpy(&r, rects + i * sizeof(RECT), sizeof(RECT));
    r = Normalized(r);
    boxes.push_back({r.left, r.top, r.right, r.bottom});
  }
  Region region;
  // The rectangles may overlap and come in any order; the header's bounds are not used.
  region.SetBoxes(boxes);
  return NewRegion(std::move(region));
}

int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  RegionObject* d = FindRegion(dest);
  RegionObject* a = FindRegion(src1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // Handled before src2 is looked up, so a copy works with a null src2.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return d->region.Complexity();
  }
  RegionObject* b = FindRegion(src2);
  if (!b) return ERROR;
  // Working on a copy lets dest be the same region as src1 or src2.
  Region result = a->region;
  switch (mode) {
    case RGN_AND: result.Intersect(b->region); break;
    case RGN_OR: result.Unite(b->region); break;
    case RGN_DIFF: result.Subtract(b->region); break;
    // Union minus intersection: [0, 10) and [5, 15) give [0, 15) less [5, 10), leaving [0, 5) and
    // [10, 15).
    case RGN_XOR: {
      Region both = a->region;
      both.Intersect(b->region);
      result.Unite(b->region);
      result.Subtract(both);
      break;
    }
  }
  d->region = std::move(result);
  return d->region.Complexity();
}

int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
  RegionObject* r = FindRegion(region);
  if (!r) return ERROR;
  r->region.Translate(dx, dy);
  return r->region.Complexity();
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = FindRegion(a);
  RegionObject* rb = FindRegion(b);
  // Two invalid handles do not count as equal.
  return ra && rb && ra->region.Equals(rb->region);
}

BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  RegionObject* r = FindRegion(region);
  if (!r) return FALSE;
  r->region.SetRect(RECT{left, top, right, bottom});
  return TRUE;
}

int WINAPI GetRgnBox(HRGN region, LPRECT box) {
  RegionObject* r = FindRegion(region);
  if (!r || !box) return ERROR;
  *box = r->region.Bounds();
  // An empty region stores a zero box and returns NULLREGION, which is distinct from ERROR.
  return r->region.Complexity();
}

BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
  RegionObject* r = FindRegion(region);
  return r && r->region.Contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
  RegionObject* r = FindRegion(region);
  if (!r || !rect) return FALSE;
  // The intersection is done on a copy, so the query leaves the object unchanged.
  Region part = r->region;
  part.IntersectRect(*rect);
  return !part.Empty();
}

DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data) {
  RegionObject* r = FindRegion(region);
  if (!r) return 0;
  int count = 0;
  // Points into the region's own storage, so the region must not change while the boxes are read.
  const pixman_box32_t* boxes = r->region.Boxes(&count);
  DWORD needed = sizeof(RGNDATAHEADER) + static_cast<DWORD>(count) * sizeof(RECT);
  // A null buffer asks for the size: three boxes need 32 + 48 = 80 bytes. A buffer that is too
  // small gets 0 and is left untouched.
  if (!data) return needed;
  if (size < needed) return 0;
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(count),
                       static_cast<DWORD>(count * sizeof(RECT)), r->region.Bounds()};
  std::memcpy(data, &header, sizeof(header));
  char* out = reinterpret_cast<char*>(data) + sizeof(header);
  for (int i = 0; i < count; ++i) {
    RECT rect{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
    std::memcpy(out + i * sizeof(RECT), &rect, sizeof(RECT));
  }
  return needed;
}
