// Window regions, layered windows and the screen composed from the top-level windows' surfaces.
#include <cstring>
#include <string>
#include <utility>

#include "paint_internal.h"
#include "user_events.h"
#include "win_modules.h"

namespace tarvo::user {
namespace {

constexpr DWORD kPerPixelAlpha = 0x100;  // UpdateLayeredWindow with ULW_ALPHA and AC_SRC_ALPHA


// A COLORREF (0x00BBGGRR) as a 32-bit surface pixel's colour bits (0x00RRGGBB).
uint32_t PixelColour(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

uint32_t Mix(uint32_t src, uint32_t dst, unsigned srcWeight, unsigned dstWeight) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= std::min(255u, (s * srcWeight + d * dstWeight + 127) / 255) << shift;
  }
  return out;
}

// One row of a window onto the target, as its layered attributes say.
void BlendRow(const Window& w, const uint32_t* src, uint32_t* dst, int count) {
  if (!(w.exStyle & WS_EX_LAYERED) || !w.layerFlags) {
    std::memcpy(dst, src, static_cast<size_t>(count) * 4);
    return;
  }
  unsigned constant = (w.layerFlags & (LWA_ALPHA | kPerPixelAlpha)) ? w.layerAlpha : 255;
  uint32_t key = PixelColour(w.layerKey);
  for (int i = 0; i < count; ++i) {
    uint32_t s = src[i];
    if ((w.layerFlags & LWA_COLORKEY) && (s & 0xFFFFFF) == key) continue;
    if (w.layerFlags & kPerPixelAlpha) {
      // Premultiplied source: its colour scaled by the constant, the rest shows through.
      unsigned a = ((s >> 24) * constant + 127) / 255;
      dst[i] = Mix(s, dst[i], constant, 255 - a);
    } else {
      dst[i] = Mix(s, dst[i], constant, 255 - constant);
    }
  }
}

// The window's shape as rectangles in window coordinates.
std::vector<RECT> Shape(const Window& w, const RECT& whole) {
  if (!w.region) return {RECT{0, 0, Width(whole), whole.bottom - whole.top}};
  DWORD size = GetRegionData(w.region, 0, nullptr);
  std::vector<uint8_t> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (!size || GetRegionData(w.region, size, data) != size) return {};
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(rects, rects + data->rdh.nCount);
}

// A picture of the given size for UpdateLayeredWindow to fill, reusing the one it last replaced
// when the size is the same. Not yet shown: ShowLayerPicture swaps it in once it is filled.
std::unique_ptr<TopSurface> TakeLayerPicture(HWND h, int cx, int cy) {
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  std::unique_ptr<TopSurface> next;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    next = std::move(StateOf(h).spareLayer);
  }
  if (next && next->surface.width == cx && next->surface.height == cy) {
    // What the source does not cover stays transparent, as in a new picture.
    std::memset(next->storage.data(), 0, next->storage.size());
    return next;
  }
  return MakeTopSurface(cx, cy, 0u);
}

void ShowLayerPicture(HWND h, std::unique_ptr<TopSurface> filled) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState& st = StateOf(h);
  st.spareLayer = std::exchange(st.layer, std::move(filled));
}

void ComposeWindow(HWND h, gdi::Surface& target, const RECT& area) {
  auto w = Find(h);
  if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return;
  RECT whole = ScreenWindowRect(*w);
  std::vector<RECT> shape = Shape(*w, whole);
  // Under the lock: UpdateLayeredWindow or a resize on another thread may replace the picture.
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState* st = FindState(h);
  gdi::Surface* s = st && st->layer && (w->exStyle & WS_EX_LAYERED) ? &st->layer->surface : RootSurface(h);
  RECT drawn{whole.left, whole.top, whole.left + s->width, whole.top + s->height};
  for (RECT r : shape) {
    OffsetRect(&r, whole.left, whole.top);
    RECT part;
    if (!IntersectRect(&part, &r, &area) || !IntersectRect(&part, &part, &drawn)) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      auto* src = reinterpret_cast<const uint32_t*>(s->Row(y - whole.top)) + (part.left - whole.left);
      auto* dst = reinterpret_cast<uint32_t*>(target.Row(y)) + part.left;
      BlendRow(*w, src, dst, Width(part));
    }
  }
}

void Repaint(HWND window) {
  auto w = Find(window);
  if (!w) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  if (IsShown(window)) DamageScreen(ScreenWindowRect(*Find(Root(window))));
}

}  // namespace

void ComposeScreen(gdi::Surface& target, const RECT& area) {
  RECT bounds{0, 0, target.width, target.height}, clipped;
  if (target.format != gdi::PixelFormat::Bgra32 || !IntersectRect(&clipped, &area, &bounds)) return;
  uint32_t desktop = 0xFF000000u | PixelColour(GetSysColor(COLOR_DESKTOP));
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(target.Row(y));
    std::fill(row + clipped.left, row + clipped.right, desktop);
  }
  std::vector<HWND> order;
  for (HWND h = GetWindow(Desktop(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  for (auto it = order.rbegin(); it != order.rend(); ++it) ComposeWindow(*it, target, clipped);
}

// The screen DC reads what the screen shows. A 16-bit screen is composed at 32 bits first.
void ReadScreen(gdi::Surface& screen, const RECT& area) {
  if (screen.format == gdi::PixelFormat::Bgra32) {
    ComposeScreen(screen, area);
    return;
  }
  RECT bounds{0, 0, screen.width, screen.height}, part;
  if (screen.format != gdi::PixelFormat::Rgb565 || !IntersectRect(&part, &area, &bounds)) return;
  std::vector<uint32_t> pixels(static_cast<size_t>(screen.width) * static_cast<size_t>(part.bottom));
  gdi::Surface wide;
  wide.width = screen.width;
  wide.height = part.bottom;
  wide.top = reinterpret_cast<uint8_t*>(pixels.data());
  wide.pitch = static_cast<ptrdiff_t>(screen.width) * 4;
  ComposeScreen(wide, part);
  for (int y = part.top; y < part.bottom; ++y) {
    auto* dst = reinterpret_cast<uint16_t*>(screen.Row(y));
    for (int x = part.left; x < part.right; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * screen.width + x];
      dst[x] = static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
    }
  }
}

const bool g_screenReaderInstalled = (gdi::SetScreenReader(&ReadScreen), true);

void DropLayerPicture(HWND window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (PaintState* st = FindState(window)) {
    st->layer.reset();
    st->spareLayer.reset();
  }
}

// The window module as code that binds its entries by name finds it.
const bool g_windowModuleRegistered = (tarvo::modules::RegisterSystemModule("USER32.DLL", &ExportedEntry), true);

FARPROC ExportedEntry(const char* name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  // Entry names are compared exactly, as the module loader compares them.
  // void (*)() is the neutral function pointer type every caller casts back from.
  auto entry = [](auto fn) { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn)); };
  if (std::string(name) == "SetLayeredWindowAttributes") return entry(&SetLayeredWindowAttributes);
  if (std::string(name) == "UpdateLayeredWindow") return entry(&UpdateLayeredWindow);
  return nullptr;
}

}  // namespace tarvo::user

using namespace tarvo::user;

int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  auto w = FindOrFail(window);
  if (!w) return 0;
  HRGN old;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    old = w->region;
    w->region = region;
  }
  if (old && old != region) DeleteObject(old);
  if (redraw) Repaint(window);
  return 1;
}

int WINAPI GetWindowRgn(HWND window, HRGN region) {
  auto w = FindOrFail(window);
  if (!w || !w->region || !region) return ERROR;
  return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
  auto w = FindOrFail(window);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    w->layerKey = key;
    w->layerAlpha = alpha;
    w->layerFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
  }
  // The two ways of layering exclude each other: from now on the window's painting shows.
  DropLayerPicture(window);
  if (IsShown(window)) DamageScreen(ScreenWindowRect(*w));
  return TRUE;
}

BOOL WINAPI GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto w = FindOrFail(window);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->layerKey;
  if (alpha) *alpha = w->layerAlpha;
  if (flags) *flags = w->layerFlags & (LWA_COLORKEY | LWA_ALPHA);
  return TRUE;
}

BOOL WINAPI UpdateLayeredWindow(HWND window, HDC, POINT* position, SIZE* size, HDC source,
                                POINT* sourcePosition, COLORREF key, BLENDFUNCTION* blend,
                                DWORD flags) {
  auto w = FindOrFail(window);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (position || size) {
    RECT r = w->window;
    SetWindowPos(window, nullptr, position ? position->x : r.left, position ? position->y : r.top,
                 size ? size->cx : Width(r), size ? size->cy : r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (position ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
  }
  if (source) {
    RECT r = w->window;
    auto picture = TakeLayerPicture(window, Width(r), r.bottom - r.top);
    tarvo::gdi::Surface& s = picture->surface;
    HDC dc = tarvo::gdi::CreateDeviceDC(&s, POINT{0, 0}, nullptr);
    POINT from = sourcePosition ? *sourcePosition : POINT{0, 0};
    BitBlt(dc, 0, 0, s.width, s.height, source, from.x, from.y, SRCCOPY);
    DeleteDC(dc);
    ShowLayerPicture(window, std::move(picture));
  }
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    w->layerKey = key;
    w->layerAlpha = blend ? blend->SourceConstantAlpha : 255;
    w->layerFlags = 0;
    if (flags & ULW_COLORKEY) w->layerFlags |= LWA_COLORKEY;
    if ((flags & ULW_ALPHA) && blend)
      w->layerFlags |= (blend->AlphaFormat & AC_SRC_ALPHA) ? kPerPixelAlpha : LWA_ALPHA;
  }
  if (IsShown(window)) DamageScreen(ScreenWindowRect(*w));
  return TRUE;
}
