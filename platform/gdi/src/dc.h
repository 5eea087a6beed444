// Device contexts inside GDI: the state a DC carries and how it reaches its surface.
//
// Coordinates: logical (what callers pass) -> device (logical - window origin + viewport origin;
// mapping is MM_TEXT only) -> surface (device + the DC's origin on its surface). The clip region
// of the state is kept in device coordinates (as the platform keeps it); the DC's visible region
// too. DrawClip() is what a drawing call may touch, in surface coordinates: visible ∩ clip, moved
// by the origin, ∩ the surface bounds; it is cached and rebuilt when any of them changes.
// Drawing code asks a DC only for Target(), DrawClip() and ToSurface(); window DCs
// (CreateDeviceDC in gdi_surface.h) differ from memory DCs only in where those answers come from.
#pragma once

#include <vector>

#include "objects.h"

namespace tarvo::gdi {

struct DcState {
  HBITMAP bitmap = nullptr;  // memory DCs only
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF text = RGB(0, 0, 0);
  COLORREF background = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = 0;  // TA_ flags
  POINT brushOrigin{0, 0};
  POINT viewportOrigin{0, 0};
  POINT windowOrigin{0, 0};
  POINT position{0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(Kind::Dc) {}
  bool memory = false;
  Surface* surface = nullptr;  // device DCs
  POINT origin{0, 0};          // device (0,0) on the surface
  bool hasVisible = false;
  Region visible;  // device coordinates; absent = the whole surface
  DcState state;
  std::vector<DcState> saved;

  // The surface drawing lands on, or null (a memory DC always has one: its bitmap's).
  Surface* Target() const;
  // What drawing may touch, in surface coordinates.
  const Region& DrawClip();
  // Drops the cached DrawClip (after a change of clip, visible region, origin or bitmap).
  void Invalidate() { clipValid_ = false; }

  POINT ToDevice(int x, int y) const {
    return POINT{ClampCoord(int64_t{x} - state.windowOrigin.x + state.viewportOrigin.x),
                 ClampCoord(int64_t{y} - state.windowOrigin.y + state.viewportOrigin.y)};
  }
  POINT ToSurface(int x, int y) const {
    POINT d = ToDevice(x, y);
    return POINT{ClampCoord(int64_t{d.x} + origin.x), ClampCoord(int64_t{d.y} + origin.y)};
  }
  // A logical rectangle in surface coordinates (not normalised).
  RECT ToSurface(const RECT& r) const;
  // The device region a clip starts from when the DC has none: all it can see.
  Region DeviceBounds() const;

 private:
  Region drawClip_;
  bool clipValid_ = false;
};

inline DcObject* FindDc(HDC dc) { return FindAs<DcObject>(dc, Kind::Dc); }

// Reports a drawn surface rectangle to the surface's damage listener.
void Damage(const Surface& surface, const RECT& rect);

}  // namespace tarvo::gdi
