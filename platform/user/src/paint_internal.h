// What the painting sources share: each window's update state, top-level surfaces, window DCs.
#pragma once

#include <memory>
#include <vector>

#include "gdi_surface.h"
#include "user_internal.h"

namespace tarvo::user {

// A top-level window's pixels.
struct TopSurface {
  gdi::PixelStorage storage;
  gdi::Surface surface;

  uint32_t* Pixels() { return reinterpret_cast<uint32_t*>(storage.data()); }
};
// A 32-bit surface of cx x cy pixels (negative sizes: 0), every pixel `fill`.
std::unique_ptr<TopSurface> MakeTopSurface(int cx, int cy, uint32_t fill);

struct PaintState {
  HRGN update = nullptr;  // client coordinates; null when nothing is invalid
  bool erase = false;     // WM_ERASEBKGND pending
  bool frame = false;     // WM_NCPAINT pending
  bool internal = false;  // RDW_INTERNALPAINT: WM_PAINT even with nothing invalid
  bool dirty = false;     // any of the above: counted in its thread's windows to paint
  HDC ownDC = nullptr;    // CS_OWNDC
  std::vector<HDC> liveDCs;  // (root windows) DCs handed out over the surface, until released
  std::unique_ptr<TopSurface> top;
  // (Layered root windows) the picture UpdateLayeredWindow gave: the screen shows it in place of
  // what the window paints.
  std::unique_ptr<TopSurface> layer;
  std::unique_ptr<TopSurface> spareLayer;  // the one it replaced, refilled by the next call
};

// The window's state (made on first use); under Lock().
PaintState& StateOf(HWND window);
PaintState* FindState(HWND window);
// Whether the window has something to paint.
bool NeedsPaint(HWND window);
// Brings `dirty` and its thread's count up to date after the state changed; under Lock().
void Recount(HWND window, PaintState& st);

// The root window's surface, sized to its window rectangle.
gdi::Surface* RootSurface(HWND root);
// A window's screen rectangle offset into its root's surface coordinates.
RECT InRoot(HWND window, RECT screen);

// What a DC of the window may touch, in its root surface's coordinates.
struct Visibility {
  bool whole = false;          // the window rectangle, not the client area
  bool clipChildren = false;
  bool clipSiblings = false;
};
HRGN VisibleRegion(HWND window, const Visibility& v);
// A device DC of the window; `clip` (device coordinates, may be null) narrows it further.
// Released with ReleaseWindowDC.
HDC MakeWindowDC(HWND window, const Visibility& v, HRGN clip);
int ReleaseWindowDC(HWND window, HDC dc);
Visibility StyleVisibility(HWND window, bool whole);
// The window that LockWindowUpdate holds (null when none).
HWND LockedWindow();

// Reports a screen rectangle to the display's damage handler.
void DamageScreen(const RECT& screen);

}  // namespace tarvo::user
