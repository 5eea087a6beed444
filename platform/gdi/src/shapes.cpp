// Pens, lines and shapes, rectangle fills, edges, the focus rectangle and region painting.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "blit.h"
#include "pixels.h"

namespace tarvo::gdi {
namespace {

// Turns the line, shape, edge and region calls into surface regions and paints them through one
// shared path. The drawing calls look up their DC, move logical coordinates onto the surface,
// build a region and pass it to Paint with a pattern and a raster operation; Paint applies the
// clip and fills. Filled shapes go through DrawShape and lines through DrawStroke, and both take
// pen and mix mode from the DC state. The current position lives there too, so LineTo starts where
// the last MoveToEx or LineTo ended. System colours come through a replaceable function pointer.
COLORREF DefaultSysColor(int index) {
  switch (index) {
    case 5: return RGB(255, 255, 255);   // window
    case 6: return RGB(0, 0, 0);         // window frame
    case 15: return RGB(192, 192, 192);  // button face
    case 16: return RGB(128, 128, 128);  // button shadow
    case 20: return RGB(255, 255, 255);  // button highlight
    case 21: return RGB(0, 0, 0);        // 3-D dark shadow
    case 22: return RGB(223, 223, 223);  // 3-D light
    default: return RGB(192, 192, 192);
  }
}

// Stays non-null: SetSysColorSource puts DefaultSysColor back when it is given null, so the code
// here calls through it without a check.
COLORREF (*g_sysColor)(int) = DefaultSysColor;

// None of these indexes, nor the two below, is 0; DrawEdge relies on that to let 0 mean "no ring".
constexpr int kFace = 15, kShadow = 16, kHighlight = 20, kDarkShadow = 21, kLight = 22;
constexpr int kWindow = 5, kWindowFrame = 6;

// A logical region (or rectangle) moved onto the DC's surface.
Region ToSurface(const DcObject& dc, Region r) {
  // `r` is a by-value copy, so moving it leaves the caller's region object where it was.
  POINT o = dc.ToSurface(0, 0);
  r.Translate(o.x, o.y);
  return r;
}

void Paint(DcObject& dc, const Region& surfaceRegion, const Pattern& pattern, uint8_t rop) {
  Surface* s = dc.Target();
  // No surface or an empty pattern simply paints nothing. No error goes back, so FillRect, for
  // one, still returns 1.
  if (!s || pattern.kind == Pattern::Kind::None) return;
  // Intersect changes its region in place, hence the copy. The input must already be in surface
  // coordinates to match the clip.
  Region r = surfaceRegion;
  r.Intersect(dc.DrawClip());
  FillRegion(*s, r, pattern, rop);
}

void PaintBrush(DcObject& dc, const Region& surfaceRegion, HBRUSH brush, uint8_t rop) {
  Paint(dc, surfaceRegion, MakePattern(dc, brush), rop);
}

// FillRect and its relatives also take a system colour index + 1 in place of a brush.
Pattern BrushOrSysColor(DcObject& dc, HBRUSH brush) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  // Values 1 to 31 are read as index + 1, so a brush value of 6 means index 5, which is white in
  // the default table. Zero is left to MakePattern.
  if (value > 0 && value <= 31 && dc.Target()) return SolidPattern(*dc.Target(), g_sysColor(static_cast<int>(value - 1)));
  return MakePattern(dc, brush);
}

// Pixels of a pen stroke from a to b (b itself excluded), split into dashes and gaps.
struct Stroke {
  std::vector<pixman_box32_t> on, off;
  // Counts the pixels stepped so far and carries over from one segment to the next, so dashes run
  // on around corners instead of starting again.
  int phase = 0;
};

const std::vector<int>& DashPattern(UINT style) {
  static const std::vector<int> kSolid, kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
      kDashDotDot{9, 3, 3, 3, 3, 3};
  // The lists alternate on and off lengths in pixels, beginning with on. An empty list means
  // solid, and unlisted styles fall back to it.
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return kSolid;
  }
}

// Cuts a long segment down to the part that can show in `bounds` (the dash phase moves on by
// what was cut); short ones are stepped whole. False when nothing of it can show.
bool ClipSegment(POINT* a, POINT* b, const RECT& bounds, int* phase) {
  // The longer axis gives the number of pixels AddSegment would step. It is worked out in 64 bits
  // because the difference of two extreme coordinates would overflow an int.
  int64_t length = std::max(std::abs(int64_t{b->x} - a->x), std::abs(int64_t{b->y} - a->y));
  if (length <= 4096) return true;
  double t0 = 0, t1 = 1, x0 = a->x, y0 = a->y, dx = b->x - x0, dy = b->y - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  // Parametric clipping against left, right, top and bottom: the point at t is inside an edge
  // while p*t <= q. From (0,0) to (10000,0) with bounds 4000 to 5000 across, t0 becomes 0.4 and t1
  // 0.5, so the phase grows by 4000 and the ends become x = 4000 and x = 5000.
  const double q[4] = {x0 - bounds.left, bounds.right - x0, y0 - bounds.top, bounds.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // The segment runs parallel to this edge and lies outside it, so no value of t can help.
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // A negative p means the line is entering through this edge and raises the start; a positive
    // one means it is leaving and lowers the end.
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  *phase += static_cast<int>(t0 * static_cast<double>(length));
  *b = POINT{static_cast<LONG>(std::lround(x0 + t1 * dx)), static_cast<LONG>(std::lround(y0 + t1 * dy))};
  *a = POINT{static_cast<LONG>(std::lround(x0 + t0 * dx)), static_cast<LONG>(std::lround(y0 + t0 * dy))};
  return true;
}

// Walks the segment with Bresenham's method and drops one width-by-width box per step into the on
// or off list. The end point is left out, so joined segments don't step their shared point twice,
// and a segment of zero length adds nothing.
void AddSegment(Stroke& st, POINT a, POINT b, int width, const std::vector<int>& dashes, const RECT& bounds) {
  if (!ClipSegment(&a, &b, bounds, &st.phase)) return;
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1, err = dx + dy;
  // Centres the box on the point, with the spare pixel of an even width going right and down:
  // width 3 covers -1 to 1, width 4 covers -1 to 2.
  int x = a.x, y = a.y, lo = -(width - 1) / 2, hi = width / 2 + 1;
  int period = 0;
  for (int d : dashes) period += d;
  while (x != b.x || y != b.y) {
    bool on = true;
    if (period) {
      // Finds the dash entry that holds this phase. For {18, 6} the period is 24; phase 20 passes
      // the 18 and lands in entry 1, an odd one, so it is a gap.
      int pos = st.phase % period, i = 0;
      while (pos >= dashes[static_cast<size_t>(i)]) pos -= dashes[static_cast<size_t>(i++)];
      on = (i % 2) == 0;
    }
    (on ? st.on : st.off).push_back({x + lo, y + lo, x + hi, y + hi});
    ++st.phase;
    // Both tests below must use the same doubled error, taken before either changes it; a diagonal
    // step passes both.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

// Draws a polyline (surface coordinates) with the DC's pen through its mix mode.
void DrawStroke(DcObject& dc, const std::vector<POINT>& points, bool closed) {
  PenObject* pen = FindPen(dc.state.pen);
  Surface* s = dc.Target();
  if (!pen || !s || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL || points.size() < 2) return;
  // A pen of width 0 still draws one pixel wide.
  int width = std::clamp<int>(pen->log.lopnWidth.x, 1, 4096);
  // Dash styles apply to one-pixel pens; wider ones are drawn solid.
  const auto& dashes = width == 1 ? DashPattern(pen->log.lopnStyle & PS_STYLE_MASK) : DashPattern(PS_SOLID);
  // Long lines are cut to what can show, a little beyond the clip so that cut ends stay unseen.
  RECT bounds = dc.DrawClip().Bounds();
  // The margin grows with the pen width, since a wide stroke can reach into the clip while its
  // centre line lies outside.
  bounds = RECT{bounds.left - width - 2, bounds.top - width - 2, bounds.right + width + 2, bounds.bottom + width + 2};
  Stroke st;
  for (size_t i = 0; i + 1 < points.size(); ++i) AddSegment(st, points[i], points[i + 1], width, dashes, bounds);
  if (closed) AddSegment(st, points.back(), points.front(), width, dashes, bounds);
  // Boxes are merged into regions before painting, so a mix mode such as XOR acts once on a pixel
  // that several boxes of a wide pen cover.
  Region on, off;
  on.SetBoxes(st.on);
  off.SetBoxes(st.off);
  uint8_t rop = Rop2ToRop3(dc.state.rop2);
  Paint(dc, on, SolidPattern(*s, pen->log.lopnColor), rop);
  // Gaps get the background colour in opaque mode; otherwise what lies beneath stays visible.
  if (dc.state.bkMode == OPAQUE) Paint(dc, off, SolidPattern(*s, dc.state.background), rop);
}

int PenWidth(DcObject& dc) {
  PenObject* pen = FindPen(dc.state.pen);
  // 0 tells DrawShape that there is no outline, whether the pen is missing or is PS_NULL.
  if (!pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL) return 0;
  return std::clamp<int>(pen->log.lopnWidth.x, 1, 4096);
}

// A closed shape: interior with the brush, the band of pen width inside its edge with the pen.
// Without a pen the shape loses its right column and bottom row, as the platform draws it.
template <class MakeRegion>
BOOL DrawShape(HDC handle, RECT rect, MakeRegion make) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  RECT r = Normalized(dc->ToSurface(rect));
  int w = PenWidth(*dc);
  if (w == 0) {
    r.right -= 1;
    r.bottom -= 1;
  }
  RECT clip = dc->DrawClip().Bounds();
  // The second argument is a limit for the curve builders, which lets them skip parts that can't
  // show. It exceeds the clip by the pen width plus one so that erosion doesn't take the cut for a
  // real edge.
  Region shape = make(r, RECT{clip.left - w - 1, clip.top - w - 1, clip.right + w + 1, clip.bottom + w + 1});
  Region inside = w ? Eroded(shape, w, w) : shape;
  uint8_t rop = Rop2ToRop3(dc->state.rop2);
  PaintBrush(*dc, inside, dc->state.brush, rop);
  if (w) {
    // Leaves just the outline band, so interior and outline don't overlap and each pixel is mixed
    // once. A 10 by 10 rectangle with a one-pixel pen has an 8 by 8 interior and a ring around it.
    shape.Subtract(inside);
    PenObject* pen = FindPen(dc->state.pen);
    Paint(*dc, shape, SolidPattern(*dc->Target(), pen->log.lopnColor), rop);
  }
  return TRUE;
}

// The DC must have a surface, because it is dereferenced here; DrawEdge checks that before any
// call.
void EdgeLine(DcObject& dc, const RECT& r, int sysColor) {
  Paint(dc, Region(r), SolidPattern(*dc.Target(), g_sysColor(sysColor)), 0xF0);
}

// One ring of an edge: top and left in one colour, then bottom and right in the other.
void EdgeRing(DcObject& dc, RECT& r, UINT flags, int topLeft, int bottomRight) {
  if (flags & BF_TOP) EdgeLine(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  if (flags & BF_LEFT) EdgeLine(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  // Painted after top and left, so the top-right and bottom-left corner pixels take this second
  // colour.
  if (flags & BF_BOTTOM) EdgeLine(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  if (flags & BF_RIGHT) EdgeLine(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  // The rectangle shrinks only once the lines are drawn, and only on the sides asked for. The
  // caller's `r` is changed, which puts the next ring or the middle fill just inside this one.
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

}  // namespace

void SetSysColorSource(COLORREF (*source)(int index)) { g_sysColor = source ? source : DefaultSysColor; }

}  // namespace tarvo::gdi

using namespace tarvo::gdi;

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect) return 0;
  Paint(*dc, Region(Normalized(dc->ToSurface(*rect))), BrushOrSysColor(*dc, brush), 0xF0);
  return 1;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect) return 0;
  RECT r = dc->ToSurface(*rect);
  // Unlike FillRect, a reversed rectangle is not normalized here: it draws nothing and still
  // counts as success.
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  Region frame(r);
  frame.Subtract(Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
  Paint(*dc, frame, BrushOrSysColor(*dc, brush), 0xF0);
  return 1;
}

BOOL WINAPI InvertRect(HDC handle, const RECT* rect) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect || !dc->Target()) return FALSE;
  // Raster operation 0x55 inverts the destination and ignores the pattern, so the colour doesn't
  // matter; the pattern just has to be something other than None, or Paint would skip it.
  Pattern any = SolidPattern(*dc->Target(), 0);
  Paint(*dc, Region(Normalized(dc->ToSurface(*rect))), any, 0x55);
  return TRUE;
}

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return DrawShape(dc, RECT{left, top, right, bottom}, [](const RECT& r, const RECT&) { return Region(r); });
}

BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return DrawShape(dc, RECT{left, top, right, bottom},
                   [width, height](const RECT& r, const RECT& limit) {
                     return RoundRectRegion(r, width, height, limit);
                   });
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return DrawShape(dc, RECT{left, top, right, bottom},
                   [](const RECT& r, const RECT& limit) { return EllipseRegion(r, limit); });
}

BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
  DcObject* dc = FindDc(handle);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> p;
  for (int i = 0; i < count; ++i) p.push_back(dc->ToSurface(points[i].x, points[i].y));
  Region area = PolygonRegion(p.data(), count, dc->state.polyFillMode, dc->DrawClip().Bounds());
  // The interior goes first, so the stroke, which is centred on the edge, lies on top of it.
  PaintBrush(*dc, area, dc->state.brush, Rop2ToRop3(dc->state.rop2));
  DrawStroke(*dc, p, true);
  return TRUE;
}

BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
  DcObject* dc = FindDc(handle);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> p;
  for (int i = 0; i < count; ++i) p.push_back(dc->ToSurface(points[i].x, points[i].y));
  // The last point's own pixel isn't drawn, and the DC's current position is neither used nor
  // moved.
  DrawStroke(*dc, p, false);
  return TRUE;
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  // The position is kept in logical coordinates and converted when a line is drawn.
  if (previous) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  POINT from = dc->state.position;
  DrawStroke(*dc, {dc->ToSurface(from.x, from.y), dc->ToSurface(x, y)}, false);
  // Moves on even if nothing was painted, for instance with a null pen, so a chain of LineTo calls
  // stays connected.
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT position) {
  DcObject* dc = FindDc(handle);
  if (!dc || !position) return FALSE;
  *position = dc->state.position;
  return TRUE;
}

BOOL WINAPI DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect || !dc->Target()) return FALSE;
  RECT r = Normalized(dc->ToSurface(*rect));
  int outerTL = 0, outerBR = 0, innerTL = 0, innerBR = 0;
  // If both the raised and the sunken bit are set, raised wins; the inner pair works the same way.
  if (edge & BDR_RAISEDOUTER) outerTL = kLight, outerBR = kDarkShadow;
  else if (edge & BDR_SUNKENOUTER) outerTL = kShadow, outerBR = kHighlight;
  if (edge & BDR_RAISEDINNER) innerTL = kHighlight, innerBR = kShadow;
  else if (edge & BDR_SUNKENINNER) innerTL = kDarkShadow, innerBR = kLight;
  // A ring that is absent (0) stays absent; one that is present gets a single colour on all sides.
  // BF_MONO comes after BF_FLAT and so overrides it.
  if (flags & BF_FLAT) outerTL = outerBR = outerTL ? kShadow : 0, innerTL = innerBR = innerTL ? kFace : 0;
  if (flags & BF_MONO) outerTL = outerBR = outerTL ? kWindowFrame : 0, innerTL = innerBR = innerTL ? kWindow : 0;
  if (outerTL) EdgeRing(*dc, r, flags, outerTL, outerBR);
  if (innerTL) EdgeRing(*dc, r, flags, innerTL, innerBR);
  if ((flags & BF_MIDDLE) && !IsEmptyRect(r)) EdgeLine(*dc, r, (flags & BF_MONO) ? kWindow : kFace);
  if (flags & BF_ADJUST) {
    // Hands back what is left inside the rings, with the surface origin taken off again. With both
    // rings on four sides, (0,0,20,20) comes back as (2,2,18,18).
    POINT o = dc->ToSurface(0, 0);
    *rect = RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
  }
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC handle, const RECT* rect) {
  DcObject* dc = FindDc(handle);
  if (!dc || !rect || !dc->Target()) return FALSE;
  RECT r = Normalized(dc->ToSurface(*rect));
  Region frame(r);
  frame.Subtract(Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
  // Every other pixel inverted: drawing it twice takes it away again.
  Pattern dots;
  dots.kind = Pattern::Kind::Checker;
  dots.fore = PixelBits(dc->Target()->format);
  // 0x5A XORs the pattern into the destination, which is what makes a second identical call
  // restore it.
  Paint(*dc, frame, dots, 0x5A);
  return TRUE;
}

BOOL WINAPI LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // Bresenham's walk: one point per step along the longer axis.
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // From (0,0) to (3,1) the error starts at 2 and the callback gets (0,0), (1,0) and (2,1). The
  // end point is not reported, and equal ends give no call at all.
  int error = dx - dy;
  for (int x = x1, y = y1; x != x2 || y != y2;) {
    proc(x, y, data);
    const int twice = 2 * error;
    if (twice > -dy) error -= dy, x += sx;
    if (twice < dx) error += dx, y += sy;
  }
  return TRUE;
}

BOOL WINAPI FillRgn(HDC handle, HRGN region, HBRUSH brush) {
  DcObject* dc = FindDc(handle);
  RegionObject* r = FindRegion(region);
  // The brush must be a real handle here; FillRect's small system colour values are refused.
  if (!dc || !r || !FindBrush(brush)) return FALSE;
  PaintBrush(*dc, ToSurface(*dc, r->region), brush, 0xF0);
  return TRUE;
}

BOOL WINAPI FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
  DcObject* dc = FindDc(handle);
  RegionObject* r = FindRegion(region);
  if (!dc || !r || !FindBrush(brush) || width < 0 || height < 0) return FALSE;
  // The frame is cut from a copy in logical coordinates and moved afterwards, so the region object
  // keeps its shape.
  Region frame = r->region;
  frame.Subtract(Eroded(r->region, width, height));
  PaintBrush(*dc, ToSurface(*dc, frame), brush, 0xF0);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC handle, HRGN region) {
  DcObject* dc = FindDc(handle);
  RegionObject* r = FindRegion(region);
  if (!dc || !r) return FALSE;
  // Follows the DC's mix mode, whereas FillRgn and FrameRgn copy the brush regardless of it.
  PaintBrush(*dc, ToSurface(*dc, r->region), dc->state.brush, Rop2ToRop3(dc->state.rop2));
  return TRUE;
}

BOOL WINAPI InvertRgn(HDC handle, HRGN region) {
  DcObject* dc = FindDc(handle);
  RegionObject* r = FindRegion(region);
  if (!dc || !r || !dc->Target()) return FALSE;
  Paint(*dc, ToSurface(*dc, r->region), SolidPattern(*dc->Target(), 0), 0x55);
  return TRUE;
}
