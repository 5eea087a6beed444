// Window surfaces and DCs: each top-level window's pixels, what a window's DC may touch, the
// screen composed from the surfaces, window regions for hit testing and system-colour brushes.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "paint_internal.h"
#include "user_events.h"

namespace tarvo::user {

// Rows run top down with no padding, so a 100 by 50 surface takes 20000 bytes at a pitch of 400.
// Negative sizes count as zero, and a failed allocation throws.
std::unique_ptr<TopSurface> MakeTopSurface(int cx, int cy, uint32_t fill) {
  auto made = std::make_unique<TopSurface>();
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  // Both factors are widened before the multiplication, so a large window cannot overflow int.
  const size_t count = static_cast<size_t>(cx) * static_cast<size_t>(cy);
  if (!made->storage.Allocate(count * 4)) throw std::bad_alloc();
  // The storage comes zeroed. Another fill: the first row pixel by pixel, the others copied from it
  // whole (a window-sized surface is made at each resize).
  uint32_t* pixels = made->Pixels();
  if (count && fill) {
    std::fill_n(pixels, cx, fill);
    for (int y = 1; y < cy; ++y)
      std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(cx), pixels, static_cast<size_t>(cx) * 4);
  }
  // The surface is only a view: its top pointer aims into the storage of the same TopSurface and
  // is good for as long as that object lives.
  gdi::Surface& s = made->surface;
  s.format = gdi::PixelFormat::Bgra32;
  s.width = cx;
  s.height = cy;
  s.top = reinterpret_cast<uint8_t*>(pixels);
  s.pitch = static_cast<ptrdiff_t>(cx) * 4;
  return made;
}

namespace {

// Keyed by handle value. Inserting into an unordered_map does not move its elements, so a
// PaintState reference stays good while states for other windows are added, until its own entry is
// erased. The map is never destroyed, so code running at process exit can still use it.
std::unordered_map<uintptr_t, PaintState>& States() {
  static auto* states = new std::unordered_map<uintptr_t, PaintState>;
  return *states;
}

// The window each handed-out window DC draws for, until it is released or its window goes.
std::unordered_map<HDC, HWND>& DcWindows() {
  static auto* windows = new std::unordered_map<HDC, HWND>;
  return *windows;
}

std::function<void(const RECT&)>& DamageHandler() {
  static auto* handler = new std::function<void(const RECT&)>;
  return *handler;
}


// (Re)makes a root's surface at its window size, keeping the pixels that still fit.
void FitSurface(HWND root, PaintState& st) {
  auto w = Find(root);
  RECT r = ScreenWindowRect(*w);
  int cx = std::max(Width(r), 0), cy = std::max(Height(r), 0);
  // RootSurface comes through here at each call; an unchanged size keeps the pixels and the
  // targets of the held DCs.
  if (st.top && st.top->surface.width == cx && st.top->surface.height == cy) return;
  auto next = MakeTopSurface(cx, cy, 0xFF000000u);
  if (st.top) {
    // Going from 200x100 to 150x120 copies 100 rows of 150 pixels; the 20 new rows stay opaque
    // black. Rows are copied one at a time because the two pitches differ.
    int rows = std::min(cy, st.top->surface.height), cols = std::min(cx, st.top->surface.width);
    for (int y = 0; y < rows; ++y)
      std::memcpy(next->Pixels() + static_cast<size_t>(y) * cx, st.top->surface.Row(y), static_cast<size_t>(cols) * 4);
  }
  // The callback holds the handle and looks the window up each time, since it may have moved, been
  // hidden or gone. Areas arrive relative to the root: with the window at (100, 50), {10, 10, 20,
  // 20} becomes {110, 60, 120, 70} on the screen.
  next->surface.onDamage = [root](const RECT& area) {
    auto w = Find(root);
    if (!w || !IsShown(root)) return;
    RECT screen = area;
    RECT at = ScreenWindowRect(*w);
    OffsetRect(&screen, at.left, at.top);
    DamageScreen(screen);
  };
  // DCs still held over the old pixels move to the new ones, drawing nothing until fetched again.
  st.top = std::move(next);
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  for (HDC dc : st.liveDCs) gdi::SetDeviceDCTarget(dc, &st.top->surface, POINT{0, 0}, none);
  DeleteObject(none);
}

// Null means the window has no region and is not cut. Otherwise the caller owns the result, a copy
// shifted from window to root coordinates; the window's own region is left as it was.
HRGN WindowRegionInRoot(const Window& w) {
  if (!w.region) return nullptr;
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, w.region, nullptr, RGN_COPY);
  RECT at = InRoot(w.handle, ScreenWindowRect(w));
  OffsetRgn(copy, at.left, at.top);
  return copy;
}

// Consumes `other`, so pass only a region made for this call. A null one leaves `into` unchanged,
// which lets WindowRegionInRoot's result be passed straight in.
void Combine(HRGN into, HRGN other, int mode) {
  if (!other) return;
  CombineRgn(into, into, other, mode);
  DeleteObject(other);
}

// Takes away what a shown window covers: its rectangle, cut to its window region when it has one.
void SubtractShape(HRGN into, const Window& w) {
  const RECT r = InRoot(w.handle, ScreenWindowRect(w));
  HRGN shape = CreateRectRgnIndirect(&r);
  Combine(shape, WindowRegionInRoot(w), RGN_AND);
  Combine(into, shape, RGN_DIFF);
}

// Takes away the shown siblings above a window.
void SubtractUpperSiblings(HRGN into, HWND window) {
  for (HWND s = GetWindow(window, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV)) {
    auto sw = Find(s);
    if (sw && (sw->style & WS_VISIBLE)) SubtractShape(into, *sw);
  }
}

// A client DC of a CS_OWNDC class is made once, kept in the window's state and aimed afresh at
// each request. Other requests, whole-window ones for such a class included, get a new DC.
HDC GetWindowDcHook(HWND window, bool whole) {
  auto w = Find(window);
  if (!w) return nullptr;
  Visibility v = StyleVisibility(window, whole);
  if (!whole && (w->cls->info.style & CS_OWNDC)) {
    PaintState& st = StateOf(window);
    HRGN visible = VisibleRegion(window, v);
    // The visible region is in root coordinates but the DC's clip counts from its own origin: with
    // the client area at (4, 23), {4, 23, 104, 73} becomes {0, 0, 100, 50}.
    RECT area = InRoot(window, ScreenClientRect(*w));
    OffsetRgn(visible, -area.left, -area.top);
    if (!st.ownDC) {
      st.ownDC = gdi::CreateDeviceDC(RootSurface(Root(window)), POINT{area.left, area.top}, visible);
      // Listed with the root, not the window, because FitSurface replaces the root's surface and
      // must find each DC drawing on it.
      StateOf(Root(window)).liveDCs.push_back(st.ownDC);
      DcWindows()[st.ownDC] = window;
    } else {
      // RootSurface may remake the surface here, which gives the held DCs an empty clip; this call
      // then puts the right one back.
      gdi::SetDeviceDCTarget(st.ownDC, RootSurface(Root(window)), POINT{area.left, area.top}, visible);
    }
    DeleteObject(visible);
    return st.ownDC;
  }
  return MakeWindowDC(window, v, nullptr);
}

int ReleaseWindowDcHook(HWND window, HDC dc) { return ReleaseWindowDC(window, dc); }

COLORREF SysColorForGdi(int index) { return GetSysColor(index); }

}  // namespace

// Makes the state on first request, where FindState only looks. The reference outlives the lock
// taken here and ends when ReleaseWindowResources erases the entry.
PaintState& StateOf(HWND window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  return States()[reinterpret_cast<uintptr_t>(window)];
}

PaintState* FindState(HWND window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = States().find(reinterpret_cast<uintptr_t>(window));
  return it == States().end() ? nullptr : &it->second;
}

// Handles are freed and held DCs turned away first; the state is erased last, because that also
// frees the surface those DCs were drawing on.
void ReleaseWindowResources(HWND window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  if (LockedWindow() == window) LockWindowUpdate(nullptr);
  if (auto w = Find(window); w && w->region) {
    DeleteObject(w->region);
    w->region = nullptr;
  }
  // From here WindowFromDC answers null for the window's DCs, even those a caller has not released
  // yet.
  std::erase_if(DcWindows(), [window](const auto& held) { return held.second == window; });
  auto it = States().find(reinterpret_cast<uintptr_t>(window));
  if (it == States().end()) return;
  // The paint marks and the update region are cleared before Recount, so it is handed a state with
  // nothing left to paint.
  it->second.internal = it->second.frame = false;
  if (it->second.update) DeleteObject(it->second.update);
  it->second.update = nullptr;
  Recount(window, it->second);
  if (it->second.ownDC) DeleteDC(it->second.ownDC);
  // DCs still held over a destroyed window's surface draw nothing any more.
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  // Static because the held DCs go on pointing at it after this function returns.
  static gdi::Surface nowhere;
  for (HDC dc : it->second.liveDCs)
    if (dc != it->second.ownDC) gdi::SetDeviceDCTarget(dc, &nowhere, POINT{0, 0}, none);
  DeleteObject(none);
  States().erase(it);
}

void InstallPaintHooks() {
  gdi::WindowDcHooks hooks;
  hooks.getDC = GetWindowDcHook;
  hooks.releaseDC = ReleaseWindowDcHook;
  gdi::SetWindowDcHooks(hooks);
  gdi::SetSysColorSource(SysColorForGdi);
}

// Fits the surface to the window's present size first, so the pointer holds only until a later
// call finds another size or the window goes.
gdi::Surface* RootSurface(HWND root) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState& st = StateOf(root);
  FitSurface(root, st);
  return &st.top->surface;
}

// Root coordinates start at the top-level window's outer corner, frame included, not at its client
// area. Without a root the rectangle comes back unchanged.
RECT InRoot(HWND window, RECT screen) {
  auto root = Find(Root(window));
  RECT at = root ? ScreenWindowRect(*root) : RECT{};
  OffsetRect(&screen, -at.left, -at.top);
  return screen;
}

Visibility StyleVisibility(HWND window, bool whole) {
  auto w = Find(window);
  Visibility v;
  v.whole = whole;
  v.clipChildren = w && (w->style & WS_CLIPCHILDREN);
  v.clipSiblings = w && (w->style & WS_CLIPSIBLINGS);
  return v;
}

// The result is in root coordinates and the caller deletes it. It is empty, not null, when nothing
// can be seen or the window is gone.
HRGN VisibleRegion(HWND window, const Visibility& v) {
  auto w = Find(window);
  RECT area = w ? InRoot(window, v.whole ? ScreenWindowRect(*w) : ScreenClientRect(*w)) : RECT{};
  HRGN rgn = CreateRectRgnIndirect(&area);
  if (!w) return rgn;
  HWND locked = LockedWindow();
  bool child = (w->style & WS_CHILD) != 0;
  // A child that is not shown, or a window at or below the one locked by LockWindowUpdate, gets an
  // empty region, so drawing through its DC leaves no mark.
  if ((child && !IsShown(window)) || (locked && (locked == window || IsChild(locked, window)))) {
    SetRectRgn(rgn, 0, 0, 0, 0);
    return rgn;
  }
  Combine(rgn, WindowRegionInRoot(*w), RGN_AND);
  // Each ancestor's client area (and region) bounds it; siblings above cut it where asked.
  for (HWND a = window; a && (Find(a)->style & WS_CHILD);) {
    auto aw = Find(a);
    // For the window itself the caller's choice decides; for each ancestor, its own
    // WS_CLIPSIBLINGS style does.
    if (a == window ? v.clipSiblings : (aw->style & WS_CLIPSIBLINGS) != 0) SubtractUpperSiblings(rgn, a);
    auto p = Find(aw->parent);
    if (!p) break;
    RECT pc = InRoot(p->handle, ScreenClientRect(*p));
    Combine(rgn, CreateRectRgnIndirect(&pc), RGN_AND);
    Combine(rgn, WindowRegionInRoot(*p), RGN_AND);
    a = p->handle;
  }
  // Direct children are enough, since deeper ones show only inside their parents.
  if (v.clipChildren) {
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      auto cw = Find(c);
      if (cw && (cw->style & WS_VISIBLE)) SubtractShape(rgn, *cw);
    }
  }
  return rgn;
}

// `clip` is in the new DC's coordinates and stays the caller's; it is applied after the visible
// region has been shifted to the same origin. Release the DC through ReleaseWindowDC, which also
// takes it off the lists filled here.
HDC MakeWindowDC(HWND window, const Visibility& v, HRGN clip) {
  auto w = Find(window);
  if (!w) return nullptr;
  RECT area = InRoot(window, v.whole ? ScreenWindowRect(*w) : ScreenClientRect(*w));
  HRGN visible = VisibleRegion(window, v);
  OffsetRgn(visible, -area.left, -area.top);
  if (clip) CombineRgn(visible, visible, clip, RGN_AND);
  HDC dc = gdi::CreateDeviceDC(RootSurface(Root(window)), POINT{area.left, area.top}, visible);
  DeleteObject(visible);
  std::lock_guard<std::recursive_mutex> g(Lock());
  StateOf(Root(window)).liveDCs.push_back(dc);
  DcWindows()[dc] = window;
  return dc;
}

int ReleaseWindowDC(HWND window, HDC dc) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState* st = FindState(window);
  if (st && st->ownDC == dc) return 1;  // a window's own DC stays
  // FindState is used so that a release does not create a state. A deleted DC left in the list
  // would be given a new target at the next resize.
  if (PaintState* root = FindState(Root(window))) std::erase(root->liveDCs, dc);
  DcWindows().erase(dc);
  return DeleteDC(dc) ? 1 : 0;
}

void DamageScreen(const RECT& screen) {
  if (auto& handler = DamageHandler()) handler(screen);
}

bool InWindowRegion(const Window& w, POINT screen) {
  if (!w.region) return true;
  RECT at = ScreenWindowRect(w);
  return PtInRegion(w.region, screen.x - at.left, screen.y - at.top) != FALSE;
}

// Children draw on their root's surface, so they get null here, as do the desktop and dead
// handles.
gdi::Surface* WindowSurface(HWND topLevel) {
  auto w = Find(topLevel);
  if (!w || (w->style & WS_CHILD) || topLevel == Desktop()) return nullptr;
  return RootSurface(topLevel);
}

void SetScreenDamageHandler(std::function<void(const RECT& screen)> handler) {
  DamageHandler() = std::move(handler);
}

}  // namespace tarvo::user

HWND WINAPI WindowFromDC(HDC dc) {
  using namespace tarvo::user;
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = DcWindows().find(dc);
  return it == DcWindows().end() ? nullptr : it->second;
}

// The brush is shared and stays owned by this table, so callers must not delete it.
HBRUSH WINAPI GetSysColorBrush(int index) {
  static HBRUSH brushes[COLOR_GRADIENTINACTIVECAPTION + 1] = {};
  if (index < 0 || index > COLOR_GRADIENTINACTIVECAPTION) return nullptr;
  std::lock_guard<std::recursive_mutex> g(tarvo::user::Lock());
  const COLORREF colour = GetSysColor(index);
  LOGBRUSH held{};
  // A colour changed by SetSysColors gets a brush of its own; the old one is kept, since callers
  // may still hold it and stock brushes are never deleted.
  if (!brushes[index] || (GetObjectA(brushes[index], sizeof held, &held) && held.lbColor != colour))
    brushes[index] = CreateSolidBrush(colour);
  return brushes[index];
}
