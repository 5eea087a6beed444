// CODButton's images: icons and memory bitmaps with their automatic grey and darker copies, the
// loading forms, and fitting the window to its image.
#include <cstdint>
#include <functional>
#include <vector>

#include "od_button.h"
#include "od_theme.h"
#include "picture_loader.h"
#include "region_helpers.h"

namespace {

// Fills two image slots, 0 for the in image and 1 for the out image, with icons or 16-bit memory
// bitmaps. The handle forms of the setters free what the slots held, derive the out image when a
// grey or darker marker is passed, and leave the slots empty on failure. The id, resource and file
// forms load handles and pass them on to those. MakeIrregular reads the slots, so it has to be
// called after the images are set.
BYTE Darker(BYTE c) { return static_cast<BYTE>(c - c * 0.25); }

// The cast truncates: pure red (255, 0, 0) gives 76.245 and so 76.
BYTE Luminance(BYTE r, BYTE g, BYTE b) { return static_cast<BYTE>(0.299 * r + 0.587 * g + 0.114 * b); }

// A copy of the icon whose colour pixels went through `change` (b, g, r in place); null on failure.
HICON ChangedIcon(HICON icon, const std::function<void(BYTE* bgr)>& change) {
  ICONINFO info{};
  // GetIconInfo hands over new copies of the colour and mask bitmaps. Editing them leaves the
  // caller's icon unchanged, and both have to be deleted below whether or not the copy succeeds.
  if (!GetIconInfo(icon, &info)) return nullptr;
  HICON result = nullptr;
  BITMAP bm{};
  // A black-and-white icon has no colour bitmap; the result then stays null and SetIcon answers
  // kNoImage.
  if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
    BITMAPINFO header{};
    // The negative height asks for rows from the top down. At 32 bits a pixel no row is padded, so
    // width times height elements hold the picture: 1024 for a 32 by 32 icon.
    header.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &header, DIB_RGB_COLORS)) {
      for (uint32_t& p : pixels) change(reinterpret_cast<BYTE*>(&p));
      SetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &header, DIB_RGB_COLORS);
      // CreateIconIndirect copies both bitmaps, so deleting them afterwards does not touch the new
      // icon.
      result = CreateIconIndirect(&info);
    }
    ReleaseDC(nullptr, screen);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return result;
}

// Keeps the top 5, 6 and 5 bits: RGB(255, 128, 0) becomes 0xFC00. Colours that differ only in the
// dropped bits pack to the same value, so they also count as the same key.
uint16_t Pack565(BYTE r, BYTE g, BYTE b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// Darkens every pixel of the 16-bit picture that is not its key colour.
void DarkenBitmap(CTWMemBitmap* bitmap, COLORREF key) {
  // The flag is needed because kNoColour itself packs to 0xFFFF, which is white: without it, white
  // pixels of an unkeyed picture would be left undarkened.
  const bool keyed = key != CODButton::kNoColour;
  const uint16_t key565 = Pack565(GetRValue(key), GetGValue(key), GetBValue(key));
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    // GetBits is stepped in bytes by the stride, and only then read as 16-bit pixels.
    auto* row = reinterpret_cast<uint16_t*>(bitmap->GetBits() + y * bitmap->GetStride());
    for (int x = 0; x < bitmap->GetWidth(); ++x) {
      if (keyed && row[x] == key565) continue;
      const COLORREF c = bitmap->GetPixel(x, y);
      row[x] = Pack565(Darker(GetRValue(c)), Darker(GetGValue(c)), Darker(GetBValue(c)));
    }
  }
}

HBITMAP LoadBitmapFrom(HMODULE module, int id) {
  // Id 0 stands for "no image" and gives null without a lookup.
  if (!id) return nullptr;
  return static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

// Icons in the slots belong to the button and are destroyed here. The records are reset too, so a
// second call finds nothing left to destroy.
void CODButton::FreeImages() {
  for (IconRecord& record : m_icons) {
    if (record.icon) DestroyIcon(record.icon);
    record = IconRecord{};
  }
  for (BitmapRecord& record : m_bitmaps) {
    record.bitmap.Free();
    record.width = record.height = 0;
    record.trans = kNoColour;
  }
}

// Icon sizes come from the hot spot, which an icon keeps at its centre.
BOOL CODButton::AddIcon(int slot, HICON icon) {
  ICONINFO info{};
  // On failure the slot keeps its old content and the icon is not taken over.
  if (!GetIconInfo(icon, &info)) return FALSE;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  // A 32 by 32 icon has its hot spot at 16, 16, which doubles back to 32 by 32.
  m_icons[slot] = IconRecord{icon, static_cast<int>(info.xHotspot * 2), static_cast<int>(info.yHotspot * 2)};
  return TRUE;
}

// Takes over both icons on success. The old images go first, so neither argument may be an icon
// this button already holds. A null in icon is accepted: the button ends up without an in image
// and the result is still kOk.
int CODButton::SetIcon(HICON in, HICON out) {
  FreeImages();
  m_themeImages = FALSE;
  int result = kOk;
  if (in && !AddIcon(0, in)) {
    result = kNoImage;
  } else if (in && (out == kGreyIcon || out == kDarkerIcon)) {
    const bool grey = out == kGreyIcon;
    HICON copy = ChangedIcon(in, [grey](BYTE* p) {
      if (grey) p[0] = p[1] = p[2] = Luminance(p[2], p[1], p[0]);
      else p[0] = Darker(p[0]), p[1] = Darker(p[1]), p[2] = Darker(p[2]);
    });
    if (!copy || !AddIcon(1, copy)) result = kNoImage;
  } else if (out && out != kGreyIcon && out != kDarkerIcon && !AddIcon(1, out)) {
    result = kNoImage;
  }
  if (result != kOk) {
    m_icons[0].icon = nullptr;  // the caller's in icon is not ours to destroy when refused
    FreeImages();
  }
  // The repaint is also needed after a refusal, since the former images are gone by then.
  Redraw(TRUE);
  return result;
}

int CODButton::SetIcon(int inId, int outId) { return SetIcon(inId, 0, 0, outId, 0, 0); }

int CODButton::SetIcon(int inId, int inWidth, int inHeight, int outId, int outWidth, int outHeight) {
  HMODULE module = ODGetThemeModule();
  auto load = [module](int id, int cx, int cy) {
    // Without LR_SHARED each handle is a private one, as FreeImages requires in order to destroy
    // it. A size of 0 by 0 keeps the size stored in the resource.
    return id ? static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, 0)) : nullptr;
  };
  HICON in = load(inId, inWidth, inHeight);
  if (inId && !in) {
    FreeImages();
    return kNoImage;
  }
  return SetIcon(in, load(outId, outWidth, outHeight));
}

int CODButton::SetBitmaps(BOOL deleteGiven, HBITMAP in, COLORREF transIn, HBITMAP out, COLORREF transOut) {
  FreeImages();
  const bool automatic = out == kGreyBitmap || out == kDarkerBitmap;
  int result = kOk;
  if (in) {
    m_themeImages = FALSE;
    BitmapRecord& first = m_bitmaps[0];
    if (!first.bitmap.CreateFromBitmap(in)) {
      result = kNoImage;
    } else {
      first.width = first.bitmap.GetWidth();
      first.height = first.bitmap.GetHeight();
      first.trans = transIn;
      BitmapRecord& second = m_bitmaps[1];
      if (automatic) {
        // Both automatic forms give the darker copy, keyed like the in image.
        second.bitmap.CreateFromBitmap(in);
        DarkenBitmap(&second.bitmap, transIn);
        second.trans = transIn;
      } else if (out) {
        if (!second.bitmap.CreateFromBitmap(out)) result = kNoImage;
        second.trans = transOut;
      }
      second.width = second.bitmap.GetWidth();
      second.height = second.bitmap.GetHeight();
    }
  } else {
    result = kNoImage;
  }
  // The given handles go only after both records have been built from them, and they go on failure
  // too. The automatic markers are not real handles and must not reach DeleteObject.
  if (deleteGiven) {
    if (in) DeleteObject(in);
    if (out && !automatic) DeleteObject(out);
  }
  // Drops a half-built pair, for instance a good in image whose out image could not be converted.
  if (result != kOk) FreeImages();
  Redraw(TRUE);
  return result;
}

int CODButton::SetBitmaps(int inId, COLORREF transIn, int outId, COLORREF transOut) {
  HMODULE module = ODGetThemeModule();
  HBITMAP in = LoadBitmapFrom(module, inId);
  // Ids -2 and -3 are passed through as the automatic markers instead of being looked up as
  // resources.
  HBITMAP out = outId == -2 || outId == -3 ? reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(outId))
                                           : LoadBitmapFrom(module, outId);
  // The handles were loaded here, so SetBitmaps is told to delete them.
  return SetBitmaps(TRUE, in, transIn, out, transOut);
}

int CODButton::SetBitmapsFromResource(LPCSTR inName, LPCSTR type, COLORREF transIn, LPCSTR outName,
                                      COLORREF transOut) {
  HMODULE module = ODGetThemeModule();
  HBITMAP in = inName ? LoadImageFile(module, inName, type, 0) : nullptr;
  HBITMAP out = outName ? LoadImageFile(module, outName, type, 0) : nullptr;
  // kOk is 0, so the comparison turns it into the 1 that callers of this form expect.
  return SetBitmaps(TRUE, in, transIn, out, transOut) == kOk;
}

int CODButton::SetBitmapsFromFile(LPCSTR inPath, COLORREF transIn, LPCSTR outPath, COLORREF transOut) {
  HBITMAP in = inPath ? LoadImageFile(nullptr, inPath, nullptr, 0) : nullptr;
  HBITMAP out = outPath ? LoadImageFile(nullptr, outPath, nullptr, 0) : nullptr;
  return SetBitmaps(TRUE, in, transIn, out, transOut) == kOk;
}

void CODButton::MakeIrregular(BOOL shape) {
  if (!m_hWnd) return;
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;
  // An icon takes precedence over a bitmap and only resizes the window; `shape` has no effect on
  // it.
  if (m_icons[0].icon) {
    m_imageMargin = POINT{0, 0};
    SetWindowPos(nullptr, 0, 0, m_icons[0].width, m_icons[0].height, flags);
    return;
  }
  BitmapRecord& in = m_bitmaps[0];
  if (!in.bitmap.GetBits()) return;
  // The former region is removed before resizing, or the window would stay clipped to the old
  // shape, also when `shape` is FALSE.
  SetWindowRgn(nullptr, FALSE);
  m_imageMargin = POINT{0, 0};
  SetWindowPos(nullptr, 0, 0, in.width, in.height, flags);
  if (!shape) return;
  if (HBITMAP copy = in.bitmap.CreateHBitmap()) {
    // Once SetWindowRgn succeeds the system owns the region, so it is not deleted here.
    if (HRGN region = CreateRegionFromBitmap(copy, RGB(0, 0, 0))) SetWindowRgn(region, TRUE);
    DeleteObject(copy);
  }
}
