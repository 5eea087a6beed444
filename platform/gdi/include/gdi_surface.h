// What other stand-in areas (windows, text, display, pictures) and tests use of GDI's inside:
// surfaces, the screen, device contexts over a surface, and the test switches.
//
// The model. Every DC draws into one Surface. A DC has an origin (where its device point (0,0)
// lies on the surface) and a visible region (in device coordinates: what of the surface this DC
// may touch). What a drawing call touches = visible region ∩ the DC's clip region (if any), moved
// by the origin, ∩ the surface's bounds. Memory DCs draw into their selected bitmap with origin
// (0,0) and the bitmap's bounds as visible region; the screen DC into the screen surface. A window
// DC is made by the window calls with CreateDeviceDC over the surface that holds the window's
// pixels, with the origin of its client (or window) area and its visible region, and kept current
// with SetDeviceDCTarget as windows move, show and hide.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "win_gdi.h"

namespace tarvo::gdi {

// Pixel layouts. Index formats read their colour table; 32 bits is B, G, R, A in memory.
enum class PixelFormat : uint8_t { Index1, Index4, Index8, Rgb555, Rgb565, Rgb24, Bgra32 };

// Bits per pixel of a format.
int BitsPerPixel(PixelFormat format);

// A rectangle of pixels in memory. `top` addresses row 0 (the top row); `pitch` is the byte step
// from a row to the next one below (negative for bottom-up DIB memory). Surfaces do not own their
// memory; a bitmap object owns both the memory and the surface over it.
struct Surface {
  PixelFormat format = PixelFormat::Bgra32;
  int width = 0;
  int height = 0;
  uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;
  std::vector<RGBQUAD> colors;  // colour table of the index formats
  bool monochrome = false;      // a device-dependent 1-bit bitmap: text/background colour rules
  // Called with the surface rectangle every drawing call may have changed (presenters use it).
  std::function<void(const RECT&)> onDamage;

  uint8_t* Row(int y) const { return top + pitch * y; }
};

// Zeroed memory for pixels. A block of a MB and more has pages of its own (VirtualAlloc), which
// come from the system already zero and, from 2 MB, in huge pages: a window-sized block is
// touched a fault per 2 MB, not per 4 KB, and goes back to the system when freed. Smaller ones
// come from the heap.
class PixelStorage {
 public:
  PixelStorage() = default;
  PixelStorage(PixelStorage&& other) noexcept { *this = std::move(other); }
  PixelStorage& operator=(PixelStorage&& other) noexcept;
  ~PixelStorage() { Free(); }

  // Replaces the block by `bytes` zeroed bytes; false (and no block) when there is no memory.
  bool Allocate(size_t bytes);
  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }

 private:
  void Free();

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  bool ownPages_ = false;
};

// The screen: its surface, made on first use at the configured size and depth.
// Size default 1024 x 768, depth 32 (BGRA) or 16 (RGB 565).
void ConfigureScreen(int width, int height, int bitsPerPixel);
Surface& ScreenSurface();
// What the screen shows is composed from the windows by the window calls: they install the
// reader that brings `area` (screen coordinates) of the screen surface up to date before a blit
// reads the screen.
using ScreenReader = void (*)(Surface& screen, const RECT& area);
void SetScreenReader(ScreenReader reader);

// A DC over a surface, as the window calls make them. `visible` is in device coordinates; NULL
// means the whole surface. The DC is deleted with DeleteDC (or ReleaseDC through the hooks).
HDC CreateDeviceDC(Surface* surface, POINT origin, HRGN visible);
// Moves a device DC onto another surface, origin or visible region (the region is copied).
void SetDeviceDCTarget(HDC dc, Surface* surface, POINT origin, HRGN visible);
// The surface a DC draws into (its selected bitmap's for a memory DC), or null.
Surface* DCSurface(HDC dc);
// The bitmap's surface, or null.
Surface* BitmapSurface(HBITMAP bitmap);

// The window calls answer GetDC/GetWindowDC/ReleaseDC for a non-NULL window through these.
struct WindowDcHooks {
  HDC (*getDC)(HWND window, bool wholeWindow) = nullptr;
  int (*releaseDC)(HWND window, HDC dc) = nullptr;
};
void SetWindowDcHooks(const WindowDcHooks& hooks);

// Colours of the 3-D edge shades DrawEdge uses, by the platform's system-colour indices
// (COLOR_3DDKSHADOW 21, COLOR_3DLIGHT 22, COLOR_BTNFACE 15, COLOR_BTNSHADOW 16,
// COLOR_BTNHIGHLIGHT 20, COLOR_WINDOW 5, COLOR_WINDOWFRAME 6). The window calls install theirs.
void SetSysColorSource(COLORREF (*source)(int index));

// Tests: switch the optimised blit paths off to compare them with the general path.
void UseFastPaths(bool on);
// Tests: false keeps the fast paths' row kernels to the SSE2 baseline, true lets them take the
// widest instructions the processor has.
void UseWideKernels(bool on);
// Tests: the next `count` reads of a bitmap's pixels through GetDIBits fail (0), as on a machine
// short of memory.
void FailNextPixelReads(int count);

}  // namespace tarvo::gdi
