// GDI objects behind handles: the kinds, the handle table and the stock objects.
#pragma once

#include <memory>
#include <vector>

#include "gdi_surface.h"
#include "region.h"

namespace tarvo::gdi {

enum class Kind : uint8_t { Pen, Brush, Bitmap, Region, Palette, Font, Dc };

struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  const Kind kind;
  bool stock = false;
  int selections = 0;  // DCs (current states) that hold it selected
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(Kind::Pen) {}
  LOGPEN log{};
};

struct BitmapObject;

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(Kind::Brush) {}
  LOGBRUSH log{};
  // A pattern brush keeps its own copy of the bitmap's pixels.
  std::vector<uint8_t> patternBits;
  Surface pattern;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(Kind::Bitmap) {}
  PixelStorage storage;
  Surface surface;
  bool dib = false;
  BITMAPINFOHEADER header{};  // DIB sections: as created (biHeight keeps its sign)
  DWORD masks[3]{};
  HDC selectedInto = nullptr;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(Kind::Region) {}
  Region region;
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(Kind::Font) {}
  LOGFONTA log{};
};

// Registers an object under a fresh handle value.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// The object behind a handle, or null.
GdiObject* FindObject(HGDIOBJ handle);
template <class T>
T* FindAs(HGDIOBJ handle, Kind kind) {
  GdiObject* o = FindObject(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline BitmapObject* FindBitmap(HGDIOBJ h) { return FindAs<BitmapObject>(h, Kind::Bitmap); }
inline BrushObject* FindBrush(HGDIOBJ h) { return FindAs<BrushObject>(h, Kind::Brush); }
inline PenObject* FindPen(HGDIOBJ h) { return FindAs<PenObject>(h, Kind::Pen); }
inline RegionObject* FindRegion(HGDIOBJ h) { return FindAs<RegionObject>(h, Kind::Region); }
inline PaletteObject* FindPalette(HGDIOBJ h) { return FindAs<PaletteObject>(h, Kind::Palette); }
inline FontObject* FindFont(HGDIOBJ h) { return FindAs<FontObject>(h, Kind::Font); }
// Removes and destroys the object; false when the handle is unknown.
bool DestroyObject(HGDIOBJ handle);

// The 1 x 1 monochrome bitmap every new memory DC holds.
HBITMAP StockBitmap();

// A bitmap object of the given format with zeroed pixels (rows top-down, or bottom-up for
// bottom-up DIBs); null when the size is out of range or memory runs out.
std::unique_ptr<BitmapObject> MakeBitmap(PixelFormat format, int width, int height, uint32_t stride,
                                         bool bottomUp);
// The row bytes of a device-dependent bitmap (rows padded to 2 bytes).
uint32_t DdbStride(int width, int bitsPerPixel);

}  // namespace tarvo::gdi
