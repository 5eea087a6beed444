// Device contexts: memory, screen and device DCs, selection, saved states, attributes, mapping.
#include "dc.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <mutex>

#include "pixels.h"

namespace tarvo::gdi {

// Keeps device contexts: creates them over a surface or a selected bitmap, changes their drawing
// state and answers queries about it. NewDc, SelectObject, RestoreDC and DeleteDC each hand a
// complete DcState to ApplyState, which moves selection counts, bitmap ownership and the clip
// cache together. Plain attributes such as colours, modes and origins are written straight into
// the state through Swap and SetPoint. The screen is one shared Surface, allocated on first use
// under its lock, while DCs for windows come from installed hooks.
Surface* DcObject::Target() const {
  if (!memory) return surface;
  BitmapObject* b = FindBitmap(state.bitmap);
  return b ? &b->surface : nullptr;
}

// Shifts the surface rectangle back by the origin: a 100x80 surface with origin (10, 20) gives
// {-10, -20, 90, 60} in device coordinates.
Region DcObject::DeviceBounds() const {
  Surface* s = Target();
  if (!s) return Region();
  return Region(RECT{-origin.x, -origin.y, s->width - origin.x, s->height - origin.y});
}

// The result is a reference to the cached member, so a later rebuild changes what the caller
// holds. With visible {0,0,50,50}, clip {10,10,100,100} and origin (5,5), the rebuild yields
// {15,15,55,55}.
const Region& DcObject::DrawClip() {
  if (clipValid_) return drawClip_;
  Surface* s = Target();
  // Without a target the region stays empty, and that empty result is cached too until Invalidate
  // is called.
  drawClip_.Clear();
  if (s) {
    drawClip_ = hasVisible ? visible : DeviceBounds();
    if (state.hasClip) drawClip_.Intersect(state.clip);
    // The move has to follow the clip intersection, because both the visible region and the clip
    // are in device coordinates.
    drawClip_.Translate(origin.x, origin.y);
    // A visible region may reach past the surface. GetPixel and SetPixel rely on this cut to keep
    // their coordinates inside the pixel rows.
    drawClip_.IntersectRect(RECT{0, 0, s->width, s->height});
  }
  clipValid_ = true;
  return drawClip_;
}

// Both corners shift by the same amount, so width, height and their signs are kept unless
// ClampCoord limits a corner.
RECT DcObject::ToSurface(const RECT& r) const {
  POINT a = ToSurface(r.left, r.top), b = ToSurface(r.right, r.bottom);
  return RECT{a.x, a.y, b.x, b.y};
}

void Damage(const Surface& surface, const RECT& rect) {
  if (surface.onDamage && !IsEmptyRect(rect)) surface.onDamage(rect);
}

namespace {

struct Screen {
  // Guards the fields below. MakeScreen runs with it already held and must not take it again, as
  // std::mutex is not recursive.
  std::mutex lock;
  int width = 1024, height = 768, bpp = 32;
  // A program that only measures text on the screen DC never touches (nor holds) these pages.
  PixelStorage storage;
  Surface surface;
  // While this is false, ConfigureScreen only records the size and depth; the pixels are allocated
  // by the first ScreenSurface call.
  bool made = false;
};

// Pictures of a MB and more that the image library decodes and converts come and go as pictures
// are loaded. Once one such block was freed, glibc would serve the next ones from its heap, which
// keeps freed blocks resident; a fixed threshold gives each back when it goes. (Surfaces and
// bitmaps of that size have pages of their own: PixelStorage.)
const bool g_bigBlocksMapped = (mallopt(M_MMAP_THRESHOLD, 1 << 20), true);

// The object is never deleted, so it can still be reached while other statics are being destroyed
// at exit.
Screen& TheScreen() {
  static Screen* screen = new Screen;
  return *screen;
}

// The caller must hold the lock. At the default 1024x768 with 32 bits the stride is 4096 bytes and
// the storage 3,145,728. The Surface object is rewritten in place, so the pointers device DCs keep
// to it still point at the current screen.
void MakeScreen(Screen& s) {
  int bpp = s.bpp;
  uint32_t stride = DibStride(s.width, bpp);
  if (!s.storage.Allocate(static_cast<size_t>(stride) * s.height)) throw std::bad_alloc();
  s.surface.format = bpp == 16 ? PixelFormat::Rgb565 : PixelFormat::Bgra32;
  s.surface.width = s.width;
  s.surface.height = s.height;
  s.surface.pitch = stride;
  s.surface.top = s.storage.data();
  s.made = true;
}

WindowDcHooks& Hooks() {
  static WindowDcHooks hooks;
  return hooks;
}

// Moves one selection count, for example old pen 1 to 0 and new pen 0 to 1. A handle that no
// longer names an object is skipped, so a deleted object needs no special case here.
void Reselect(HGDIOBJ from, HGDIOBJ to) {
  if (from == to) return;
  if (GdiObject* o = FindObject(from)) --o->selections;
  if (GdiObject* o = FindObject(to)) ++o->selections;
}

// Makes `next` the DC's state, moving selection marks from the current objects to its objects.
// Objects deleted since the state was saved fall back to the defaults.
void ApplyState(DcObject& dc, HDC handle, DcState next) {
  // The kind is tested as well as the handle, so a handle that now names another kind of object
  // also falls back.
  auto keep = [](HGDIOBJ h, Kind k, HGDIOBJ fallback) {
    GdiObject* o = FindObject(h);
    return o && o->kind == k ? h : fallback;
  };
  next.pen = static_cast<HPEN>(keep(next.pen, Kind::Pen, GetStockObject(BLACK_PEN)));
  next.brush = static_cast<HBRUSH>(keep(next.brush, Kind::Brush, GetStockObject(WHITE_BRUSH)));
  next.font = static_cast<HFONT>(keep(next.font, Kind::Font, GetStockObject(SYSTEM_FONT)));
  next.palette = static_cast<HPALETTE>(keep(next.palette, Kind::Palette, GetStockObject(DEFAULT_PALETTE)));
  if (dc.memory) {
    BitmapObject* b = FindBitmap(next.bitmap);
    // A saved bitmap may since have been selected into another memory DC. Restoring it here would
    // give it two owners, so this DC gets the stock bitmap instead.
    if (!b || (!b->stock && b->selectedInto && b->selectedInto != handle)) next.bitmap = StockBitmap();
    // The old owner mark must go before the new one is set: when both handles are the same bitmap,
    // the reverse order would leave it marked as free.
    if (BitmapObject* old = FindBitmap(dc.state.bitmap); old && !old->stock) old->selectedInto = nullptr;
    if (BitmapObject* now = FindBitmap(next.bitmap); now && !now->stock) now->selectedInto = handle;
    Reselect(dc.state.bitmap, next.bitmap);
  }
  Reselect(dc.state.pen, next.pen);
  Reselect(dc.state.brush, next.brush);
  Reselect(dc.state.font, next.font);
  // This must come after the Reselect calls, which still need the old handles in dc.state.
  dc.state = std::move(next);
  // The new state can bring another bitmap or clip, and the cached drawing region depends on both.
  dc.Invalidate();
}

// The object is added to the table before its state is applied, because a selected bitmap records
// the DC's handle as its owner.
HDC NewDc(bool memory, Surface* surface, POINT origin, HRGN visible) {
  auto dc = std::make_unique<DcObject>();
  // Ownership passes to the object table below; this pointer stays usable for the rest of the
  // setup.
  DcObject* raw = dc.get();
  raw->memory = memory;
  raw->surface = surface;
  raw->origin = origin;
  // If no region is found, hasVisible stays false and DrawClip starts from the whole surface.
  if (RegionObject* r = FindRegion(visible)) {
    raw->hasVisible = true;
    raw->visible = r->region;
  }
  HDC handle = static_cast<HDC>(AddObject(std::move(dc)));
  // Only the bitmap is named here. The pen, brush, font and palette are left null for ApplyState
  // to replace with its stock defaults.
  DcState initial;
  initial.bitmap = memory ? StockBitmap() : nullptr;
  raw->state.bitmap = nullptr;
  ApplyState(*raw, handle, initial);
  return handle;
}

int ScreenBpp() {
  Screen& s = TheScreen();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.bpp;
}

}  // namespace

// Sizes below 1 become 1 and a depth other than 16 becomes 32, so a request for 24 bits gives 32.
// If the screen already exists it is rebuilt at once.
void ConfigureScreen(int width, int height, int bitsPerPixel) {
  Screen& s = TheScreen();
  std::lock_guard<std::mutex> guard(s.lock);
  s.width = std::max(width, 1);
  s.height = std::max(height, 1);
  s.bpp = bitsPerPixel == 16 ? 16 : 32;
  if (s.made) MakeScreen(s);
}

// The first call allocates the pixels and can throw std::bad_alloc. The reference stays in use
// after the lock is released.
Surface& ScreenSurface() {
  Screen& s = TheScreen();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.made) MakeScreen(s);
  return s.surface;
}

// The DC stores only the pointer and does not own the surface, which must outlive the DC or be
// replaced through SetDeviceDCTarget.
HDC CreateDeviceDC(Surface* surface, POINT origin, HRGN visible) {
  return NewDc(false, surface, origin, visible);
}

// Retargets a live device DC while its selected objects, attributes and saved levels stay as they
// are. Memory DCs are left alone, since their surface comes from the selected bitmap.
void SetDeviceDCTarget(HDC handle, Surface* surface, POINT origin, HRGN visible) {
  DcObject* dc = FindDc(handle);
  if (!dc || dc->memory) return;
  dc->surface = surface;
  dc->origin = origin;
  RegionObject* r = FindRegion(visible);
  // When there is no region the old one stays in `visible`, but DrawClip ignores it while
  // hasVisible is false.
  dc->hasVisible = r != nullptr;
  if (r) dc->visible = r->region;
  dc->Invalidate();
}

Surface* DCSurface(HDC handle) {
  DcObject* dc = FindDc(handle);
  return dc ? dc->Target() : nullptr;
}

Surface* BitmapSurface(HBITMAP bitmap) {
  BitmapObject* b = FindBitmap(bitmap);
  return b ? &b->surface : nullptr;
}

void SetWindowDcHooks(const WindowDcHooks& hooks) { Hooks() = hooks; }

}  // namespace tarvo::gdi

using namespace tarvo::gdi;

// The flag passed to the hook is false here and true in GetWindowDC, which is how it tells the two
// requests apart. A null window creates a new screen DC on each call, to be given back through
// ReleaseDC.
HDC WINAPI GetDC(HWND window) {
  if (window) return Hooks().getDC ? Hooks().getDC(window, false) : nullptr;
  return CreateDeviceDC(&ScreenSurface(), POINT{0, 0}, nullptr);
}

HDC WINAPI GetWindowDC(HWND window) {
  if (window) return Hooks().getDC ? Hooks().getDC(window, true) : nullptr;
  return GetDC(nullptr);
}

// With a null window the DC is destroyed, matching the one GetDC created. Memory DCs are refused
// with 0; they end through DeleteDC.
int WINAPI ReleaseDC(HWND window, HDC dc) {
  if (window) return Hooks().releaseDC ? Hooks().releaseDC(window, dc) : 0;
  DcObject* d = FindDc(dc);
  if (!d || d->memory) return 0;
  return DeleteDC(dc);
}

// The argument is only checked for validity; nothing is taken from it. The new DC starts with the
// stock bitmap, so a caller selects its own before drawing a picture.
HDC WINAPI CreateCompatibleDC(HDC dc) {
  if (dc && !FindDc(dc)) return nullptr;
  return NewDc(true, nullptr, POINT{0, 0}, nullptr);
}

BOOL WINAPI DeleteDC(HDC handle) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  DcState empty;
  empty.bitmap = StockBitmap();
  empty.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  empty.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  empty.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // Applying stock objects first takes back the selection counts and clears the bitmap's owner.
  // Without it the bitmap would still name this dead handle and SelectObject would refuse it in
  // other DCs.
  ApplyState(*dc, handle, empty);
  return DestroyObject(handle) ? TRUE : FALSE;
}

// Returns the new depth, which is also the 1-based level RestoreDC accepts. Saved copies do not
// raise selection counts, so their objects can be deleted meanwhile; ApplyState deals with that on
// restore.
int WINAPI SaveDC(HDC handle) {
  DcObject* dc = FindDc(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC handle, int saved) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // With three saved states, -1 gives level 3 and -2 gives level 2, while 0 stays 0 and is refused
  // below.
  int level = saved < 0 ? count + saved + 1 : saved;  // -1 is the latest
  if (level < 1 || level > count) return FALSE;
  // The state is copied out first because the resize destroys it along with the later levels.
  // Restoring level 2 of 3 leaves one saved state.
  DcState state = dc->saved[static_cast<size_t>(level - 1)];
  dc->saved.resize(static_cast<size_t>(level - 1));
  ApplyState(*dc, handle, std::move(state));
  return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
  GdiObject* o = FindObject(handle);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Pen: return OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Font: return OBJ_FONT;
    case Kind::Dc: return static_cast<DcObject*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
  DcObject* dc = FindDc(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_PAL: return dc->state.palette;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return nullptr;
  }
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  DcObject* dc = FindDc(handle);
  GdiObject* o = FindObject(object);
  if (!dc || !o) return nullptr;
  // The change is made on a copy, so a refused object leaves the DC untouched.
  DcState next = dc->state;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case Kind::Pen: previous = next.pen; next.pen = static_cast<HPEN>(object); break;
    case Kind::Brush: previous = next.brush; next.brush = static_cast<HBRUSH>(object); break;
    case Kind::Font: previous = next.font; next.font = static_cast<HFONT>(object); break;
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      // A bitmap lives in one memory DC at a time; other DCs draw on their device.
      if (!dc->memory || (!b->stock && b->selectedInto && b->selectedInto != handle)) return nullptr;
      previous = next.bitmap;
      next.bitmap = static_cast<HBITMAP>(object);
      break;
    }
    // Selecting a region sets the clip and returns the region's complexity code in place of a
    // previous handle, with ERROR turned into -1.
    case Kind::Region: {
      int result = SelectClipRgn(handle, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result == ERROR ? -1 : result));
    }
    // Palettes end up here, as they are selected through SelectPalette.
    default: return nullptr;
  }
  ApplyState(*dc, handle, std::move(next));
  return previous;
}

// Sizes and depth describe the screen, whichever DC is asked.
int WINAPI GetDeviceCaps(HDC handle, int index) {
  if (!FindDc(handle)) return 0;
  const Surface& screen = ScreenSurface();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    // At 96 pixels per inch a pixel is 25.4 / 96 mm, written as 254 / 960 to stay in integers:
    // 1024 pixels give 270 mm and 768 give 203.
    case HORZSIZE: return screen.width * 254 / 960;
    case VERTSIZE: return screen.height * 254 / 960;
    case BITSPIXEL: return ScreenBpp();
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // a true-colour device
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             RC_FLOODFILL;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

namespace {

// `field` must return a reference into the state, as the new value is stored through it. The
// cached clip is not dropped, so this suits only fields DrawClip does not read.
template <class T, class F>
T Swap(HDC handle, T fail, F&& field, T value) {
  DcObject* dc = FindDc(handle);
  if (!dc) return fail;
  T& slot = field(dc->state);
  T old = slot;
  slot = value;
  return old;
}

template <class T, class F>
T Read(HDC handle, T fail, F&& field) {
  DcObject* dc = FindDc(handle);
  return dc ? field(dc->state) : fail;
}

// The member pointer picks which origin to change. No Invalidate is needed, because the clip is
// kept in device coordinates and these origins act before that step.
BOOL SetPoint(HDC handle, POINT DcState::*member, POINT value, LPPOINT previous, bool offset) {
  DcObject* dc = FindDc(handle);
  if (!dc) return FALSE;
  POINT& p = dc->state.*member;
  if (previous) *previous = p;
  // With `offset`, a point at (10, 5) moved by (3, -2) becomes (13, 3).
  p = offset ? POINT{p.x + value.x, p.y + value.y} : value;
  return TRUE;
}

BOOL GetPoint(HDC handle, POINT DcState::*member, LPPOINT out) {
  DcObject* dc = FindDc(handle);
  if (!dc || !out) return FALSE;
  *out = dc->state.*member;
  return TRUE;
}

}  // namespace

COLORREF WINAPI SetTextColor(HDC dc, COLORREF c) {
  return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.text; }, c);
}
COLORREF WINAPI GetTextColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.text; });
}
COLORREF WINAPI SetBkColor(HDC dc, COLORREF c) {
  return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.background; }, c);
}
COLORREF WINAPI GetBkColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.background; });
}
int WINAPI SetBkMode(HDC dc, int mode) {
  // Zero is not a valid mode, so it can report failure; the same holds for the ROP, stretch, fill
  // and map modes below, whose constants start at 1.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.bkMode; }, mode);
}
int WINAPI GetBkMode(HDC dc) { return Read<int>(dc, 0, [](DcState& s) { return s.bkMode; }); }
int WINAPI SetROP2(HDC dc, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.rop2; }, mode);
}
int WINAPI GetROP2(HDC dc) { return Read<int>(dc, 0, [](DcState& s) { return s.rop2; }); }
int WINAPI SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.stretchMode; }, mode);
}
int WINAPI GetStretchBltMode(HDC dc) {
  return Read<int>(dc, 0, [](DcState& s) { return s.stretchMode; });
}
int WINAPI SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.polyFillMode; }, mode);
}
int WINAPI GetPolyFillMode(HDC dc) {
  return Read<int>(dc, 0, [](DcState& s) { return s.polyFillMode; });
}
int WINAPI SetMapMode(HDC dc, int mode) {
  // Only the text mapping exists here: one logical unit is one pixel.
  if (!FindDc(dc) || mode != MM_TEXT) return 0;
  return MM_TEXT;
}
int WINAPI GetMapMode(HDC dc) { return FindDc(dc) ? MM_TEXT : 0; }

BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetPoint(dc, &DcState::brushOrigin, POINT{x, y}, previous, false);
}
BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DcState::brushOrigin, origin); }
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetPoint(dc, &DcState::viewportOrigin, POINT{x, y}, previous, false);
}
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin) {
  return GetPoint(dc, &DcState::viewportOrigin, origin);
}
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return SetPoint(dc, &DcState::viewportOrigin, POINT{dx, dy}, previous, true);
}
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetPoint(dc, &DcState::windowOrigin, POINT{x, y}, previous, false);
}
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetPoint(dc, &DcState::windowOrigin, origin); }
BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return SetPoint(dc, &DcState::windowOrigin, POINT{dx, dy}, previous, true);
}

// Points are converted in place and limited by ClampCoord. A null array is accepted when the count
// is not positive.
BOOL WINAPI LPtoDP(HDC handle, LPPOINT points, int count) {
  DcObject* dc = FindDc(handle);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i].x, points[i].y);
  return TRUE;
}

BOOL WINAPI DPtoLP(HDC handle, LPPOINT points, int count) {
  DcObject* dc = FindDc(handle);
  if (!dc || (!points && count > 0)) return FALSE;
  const DcState& s = dc->state;
  // Reverses ToDevice: with window origin 5 and viewport origin 20, logical 10 maps to device 25,
  // and 25 + 5 - 20 is 10 again.
  for (int i = 0; i < count; ++i) {
    points[i].x += s.windowOrigin.x - s.viewportOrigin.x;
    points[i].y += s.windowOrigin.y - s.viewportOrigin.y;
  }
  return TRUE;
}

HPALETTE WINAPI SelectPalette(HDC handle, HPALETTE palette, BOOL background) {
  DcObject* dc = FindDc(handle);
  if (!dc || !FindPalette(palette)) return nullptr;
  HPALETTE previous = dc->state.palette;
  // Written directly rather than through ApplyState, since the palette takes no part in selection
  // counts or the clip.
  dc->state.palette = palette;
  return previous;
}

UINT WINAPI RealizePalette(HDC handle) {
  // A true-colour device has no system palette to map entries into.
  return FindDc(handle) ? 0 : GDI_ERROR;
}

COLORREF WINAPI GetNearestColor(HDC handle, COLORREF color) {
  DcObject* dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  Surface* s = dc->Target();
  if (!s) return color & 0xFFFFFF;
  // The round trip through the surface's pixel format shows which colour would really be stored.
  // The mask drops the top byte, which can carry palette flags in a COLORREF.
  return PixelToColor(*s, ColorToPixel(*s, color & 0xFFFFFF));
}
