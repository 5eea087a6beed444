// Clipping of a DC: its clip region (device coordinates) and the visibility queries.
#include "dc.h"

using namespace tarvo::gdi;

namespace {

// What the DC can draw on, in device coordinates.
Region DeviceClip(DcObject& dc) {
  Region r = dc.DrawClip();
  // DrawClip is in surface coordinates; taking off the DC's origin gives device coordinates. With
  // the origin at (100, 50), a surface point (120, 60) becomes (20, 10).
  r.Translate(-dc.origin.x, -dc.origin.y);
  return r;
}

int Result(DcObject& dc) { return DeviceClip(dc).Complexity(); }

// Maps two opposite corners on their own, then puts the edges in order, since the caller or the
// mapping may swap left with right or top with bottom.
RECT DeviceRect(const DcObject& dc, int l, int t, int r, int b) {
  POINT a = dc.ToDevice(l, t), c = dc.ToDevice(r, b);
  return Normalized(RECT{a.x, a.y, c.x, c.y});
}

}  // namespace

int WINAPI ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  DcObject* dc = FindDc(handle);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  RegionObject* r = FindRegion(region);
  DcState& s = dc->state;
  if (!r) {
    // A null handle is valid only with RGN_COPY, where it removes the clip; a handle that finds no
    // region is an error in every mode.
    if (region || mode != RGN_COPY) return ERROR;
    // Only the flag is dropped and the old region stays in clip, so clip means something only
    // while hasClip is true.
    s.hasClip = false;
  } else if (mode == RGN_COPY) {
    s.clip = r->region;
    s.hasClip = true;
  } else {
    // Without a clip, the combining modes start from the whole device area.
    Region current = s.hasClip ? s.clip : dc->DeviceBounds();
    // Taken before the switch changes current, because RGN_XOR is the union less this overlap:
    // spans 0-10 and 5-15 unite to 0-15, and removing 5-10 leaves 0-5 and 10-15.
    Region both = current;
    both.Intersect(r->region);
    switch (mode) {
      case RGN_AND: current = both; break;
      case RGN_OR: current.Unite(r->region); break;
      case RGN_DIFF: current.Subtract(r->region); break;
      case RGN_XOR:
        current.Unite(r->region);
        current.Subtract(both);
        break;
    }
    s.clip = std::move(current);
    s.hasClip = true;
  }
  // Must come after the clip changes and before Result, which reads DrawClip again.
  dc->Invalidate();
  return Result(*dc);
}

int WINAPI SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int WINAPI IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DcObject* dc = FindDc(handle);
  if (!dc) return ERROR;
  DcState& s = dc->state;
  // Replaces whatever an earlier, removed clip left behind, so the rectangle cuts the full device
  // area.
  if (!s.hasClip) s.clip = dc->DeviceBounds();
  s.clip.IntersectRect(DeviceRect(*dc, left, top, right, bottom));
  s.hasClip = true;
  dc->Invalidate();
  return Result(*dc);
}

int WINAPI ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  DcObject* dc = FindDc(handle);
  if (!dc) return ERROR;
  DcState& s = dc->state;
  if (!s.hasClip) s.clip = dc->DeviceBounds();
  s.clip.Subtract(Region(DeviceRect(*dc, left, top, right, bottom)));
  s.hasClip = true;
  dc->Invalidate();
  return Result(*dc);
}

int WINAPI OffsetClipRgn(HDC handle, int dx, int dy) {
  DcObject* dc = FindDc(handle);
  if (!dc) return ERROR;
  // With no clip there is nothing to move, and the DC stays unclipped.
  if (dc->state.hasClip) {
    dc->state.clip.Translate(dx, dy);
    dc->Invalidate();
  }
  return Result(*dc);
}

int WINAPI GetClipBox(HDC handle, LPRECT rect) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect) return ERROR;
  Region r = DeviceClip(*dc);
  RECT box = r.Bounds();
  POINT shift = dc->ToDevice(0, 0);
  *rect = RECT{box.left - shift.x, box.top - shift.y, box.right - shift.x, box.bottom - shift.y};
  if (r.Empty()) *rect = RECT{0, 0, 0, 0};
  return r.Complexity();
}

// Returns 1 with the selected clip stored in the region, 0 with the region left untouched when no
// clip is set, and -1 when either handle is not found.
int WINAPI GetClipRgn(HDC handle, HRGN region) {
  DcObject* dc = FindDc(handle);
  RegionObject* r = FindRegion(region);
  if (!dc || !r) return -1;
  if (!dc->state.hasClip) return 0;
  r->region = dc->state.clip;
  return 1;
}

BOOL WINAPI RectVisible(HDC handle, const RECT* rect) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect) return FALSE;
  Region r = DeviceClip(*dc);
  r.IntersectRect(DeviceRect(*dc, rect->left, rect->top, rect->right, rect->bottom));
  return !r.Empty();
}

BOOL WINAPI PtVisible(HDC handle, int x, int y) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  // Tests in surface coordinates, so DrawClip needs no shift by the origin here.
  POINT p = dc->ToSurface(x, y);
  return dc->DrawClip().Contains(p.x, p.y);
}
