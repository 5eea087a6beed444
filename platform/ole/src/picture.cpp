// Picture objects: data read from a stream, decoded by the image library into a 32-bit bitmap,
// sized in HIMETRIC at the screen's resolution, rendered stretched (and through its alpha when it
// has transparency).
#include <atomic>
#include <cstring>
#include <vector>

#include "win_ole.h"

#include "picture_decode.h"

// Loads a picture from a stream and serves it as a reference-counted COM object. OleLoadPicture
// reads and decodes the data, then hands the bitmap to a Picture, which owns it until the last
// Release. The size is kept twice, in pixels for the bitmap and in HIMETRIC for callers, and
// Render turns the caller's HIMETRIC source rectangle back into pixels.
const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

// a * b / c rounded half away from zero, in 64 bits (0 for c = 0).
LONG Scale(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  LONGLONG n = static_cast<LONGLONG>(a) * b;
  LONGLONG half = (c < 0 ? -c : c) / 2;
  // Division truncates towards zero, so half the divisor is first added in the direction that
  // takes the quotient away from zero. Scale(100, 2540, 96) is (254000 + 48) / 96 = 2646;
  // Scale(-7, 1, 2) is (-7 - 1) / 2 = -4.
  LONGLONG q = ((n < 0) != (c < 0)) ? (n - (n < 0 ? half : -half)) / c : (n + (n < 0 ? -half : half)) / c;
  return static_cast<LONG>(q);
}

int ScreenDpi(int index) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  // Falls back to 96 so that Scale does not get a zero divisor, which would make the picture's
  // size 0.
  return dpi > 0 ? dpi : 96;
}

class Picture final : public IPicture {
 public:
  // Takes the bitmap (a top-down 32-bit DIB section).
  Picture(HBITMAP bitmap, int width, int height, bool transparent)
      : bitmap_(bitmap), width_(width), height_(height), transparent_(transparent) {
    // An inch is 2540 HIMETRIC units, so 100 pixels at 96 dpi become 2646.
    himetricWidth_ = Scale(width, 2540, ScreenDpi(LOGPIXELSX));
    himetricHeight_ = Scale(height, 2540, ScreenDpi(LOGPIXELSY));
  }

  HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPicture) {
      *object = static_cast<IPicture*>(this);
      // The reference belongs to the caller, who must release it.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return ++refs_; }
  ULONG WINAPI Release() override {
    // The count is kept in a local because refs_ is gone after delete this.
    ULONG left = --refs_;
    if (left == 0) {
      DeleteObject(bitmap_);
      delete this;
    }
    return left;
  }

  // The handle is only lent: the picture still owns the bitmap and deletes it with itself, so the
  // caller must neither delete it nor use it after the last Release.
  HRESULT WINAPI get_Handle(OLE_HANDLE* handle) override {
    if (!handle) return E_POINTER;
    *handle = reinterpret_cast<OLE_HANDLE>(bitmap_);
    return S_OK;
  }
  HRESULT WINAPI get_hPal(OLE_HANDLE* palette) override {
    if (!palette) return E_POINTER;
    *palette = 0;
    return S_OK;
  }
  HRESULT WINAPI get_Type(SHORT* type) override {
    if (!type) return E_POINTER;
    *type = PICTYPE_BITMAP;
    return S_OK;
  }
  HRESULT WINAPI get_Width(OLE_XSIZE_HIMETRIC* width) override {
    if (!width) return E_POINTER;
    *width = himetricWidth_;
    return S_OK;
  }
  HRESULT WINAPI get_Height(OLE_YSIZE_HIMETRIC* height) override {
    if (!height) return E_POINTER;
    *height = himetricHeight_;
    return S_OK;
  }

  HRESULT WINAPI Render(HDC dc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                        OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) override {
    if (!dc || !himetricWidth_ || !himetricHeight_) return E_INVALIDARG;
    // HIMETRIC runs upwards from the picture's bottom edge; pixels run down from its top.
    int left = Scale(xSrc, width_, himetricWidth_);
    // Both edges are scaled, not the width, so neighbouring slices of a picture share the same
    // pixel edge and leave no gap through rounding.
    int right = Scale(xSrc + cxSrc, width_, himetricWidth_);
    // For a picture 100 pixels and 2646 units high, the usual call passes ySrc = 2646 and cySrc =
    // -2646. The top is then Scale(0, 100, 2646) = 0 and the bottom Scale(2646, 100, 2646) = 100,
    // a positive height, so the picture stands upright.
    int top = Scale(himetricHeight_ - ySrc, height_, himetricHeight_);
    int bottom = Scale(himetricHeight_ - (ySrc + cySrc), height_, himetricHeight_);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    BOOL ok;
    if (transparent_) {
      // AC_SRC_ALPHA takes the colours as already multiplied by their alpha, so the decoder has to
      // deliver them in that form.
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      ok = AlphaBlend(dc, x, y, cx, cy, source, left, top, right - left, bottom - top, blend);
    } else {
      // The mode is the caller's and is restored after the copy.
      int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
      ok = StretchBlt(dc, x, y, cx, cy, source, left, top, right - left, bottom - top, SRCCOPY);
      SetStretchBltMode(dc, oldMode);
    }
    SelectObject(source, old);
    DeleteDC(source);
    return ok ? S_OK : E_FAIL;
  }

  HRESULT WINAPI set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
  HRESULT WINAPI get_CurDC(HDC* dc) override {
    if (!dc) return E_POINTER;
    *dc = nullptr;
    return S_OK;
  }
  HRESULT WINAPI SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
  HRESULT WINAPI get_KeepOriginalFormat(BOOL* keep) override {
    if (!keep) return E_POINTER;
    *keep = FALSE;
    return S_OK;
  }
  // Accepted without effect: get_KeepOriginalFormat goes on answering FALSE.
  HRESULT WINAPI put_KeepOriginalFormat(BOOL) override { return S_OK; }
  HRESULT WINAPI PictureChanged() override { return S_OK; }
  HRESULT WINAPI SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }
  HRESULT WINAPI get_Attributes(DWORD* attributes) override {
    if (!attributes) return E_POINTER;
    *attributes = transparent_ ? PICTURE_TRANSPARENT : 0;
    return S_OK;
  }

 private:
  // Starts at 1 for the reference held by whoever creates the object; OleLoadPicture gives that
  // one back.
  std::atomic<ULONG> refs_{1};
  HBITMAP bitmap_;
  int width_, height_;
  LONG himetricWidth_ = 0, himetricHeight_ = 0;
  bool transparent_;
};

}  // namespace

HRESULT WINAPI OleLoadPicture(LPSTREAM stream, LONG size, BOOL, REFIID riid, LPVOID* picture) {
  if (!picture) return E_POINTER;
  *picture = nullptr;
  if (!stream) return E_POINTER;
  std::vector<BYTE> data;
  if (!tarvo::ole::ReadStream(stream, size, &data)) return CTL_E_INVALIDPICTURE;
  int width = 0, height = 0;
  bool transparent = false;
  HBITMAP bitmap = tarvo::ole::DecodePicture(data, &width, &height, &transparent);
  // No object exists yet at this point, so there is nothing to release.
  if (!bitmap) return CTL_E_INVALIDPICTURE;
  auto* made = new Picture(bitmap, width, height, transparent);
  // On success this takes the caller's reference, raising the count to 2, and the Release below
  // brings it to 1. For an interface the picture does not have, the count stays at 1, so the
  // Release frees picture and bitmap and the caller gets null with E_NOINTERFACE.
  HRESULT hr = made->QueryInterface(riid, picture);
  made->Release();
  return hr;
}
