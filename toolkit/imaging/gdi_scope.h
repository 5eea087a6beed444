// Scoped GDI state for the drawing helpers: a bitmap selected into its own memory DC, the screen
// DC, a temporary bitmap with its DC, an owned pen, font or brush selected into a DC; each puts
// back and frees what it made.
#pragma once

#include "windows.h"

namespace tarvo::gdi_scope {

/// A memory DC compatible with `like` (NULL: the screen) with `bitmap` selected.
class SelectedBitmap {
 public:
  explicit SelectedBitmap(HBITMAP bitmap, HDC like = nullptr) : dc_(CreateCompatibleDC(like)) {
    if (dc_ && bitmap) old_ = SelectObject(dc_, bitmap);
  }
  ~SelectedBitmap() {
    if (!dc_) return;
    if (ok()) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  bool ok() const { return dc_ && old_ && old_ != HGDI_ERROR; }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

/// A new bitmap (owned) selected into its own memory DC.
class TempBitmap {
 public:
  /// A bitmap compatible with `like` of w x h.
  TempBitmap(HDC like, int w, int h) : TempBitmap(like, CreateCompatibleBitmap(like, w, h)) {}
  /// Takes ownership of `bitmap` and selects it into a DC compatible with `like`.
  TempBitmap(HDC like, HBITMAP bitmap) : bitmap_(bitmap), sel_(new SelectedBitmap(bitmap, like)) {}
  ~TempBitmap() {
    delete sel_;
    if (bitmap_) DeleteObject(bitmap_);
  }
  TempBitmap(const TempBitmap&) = delete;
  TempBitmap& operator=(const TempBitmap&) = delete;
  bool ok() const { return bitmap_ && sel_->ok(); }
  HDC dc() const { return sel_->dc(); }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
  SelectedBitmap* sel_;
};

/// The screen DC, released when it goes.
class ScreenDC {
 public:
  ScreenDC() : dc_(GetDC(nullptr)) {}
  ~ScreenDC() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

/// A pen, font or brush of its own selected into `dc`: put back and deleted when it goes.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ old_;
};

/// The bitmaps of an icon (GetIconInfo), freed when it goes.
struct IconBitmaps {
  ICONINFO info{};
  bool ok;
  explicit IconBitmaps(HICON icon) : ok(icon && GetIconInfo(icon, &info)) {}
  ~IconBitmaps() {
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  IconBitmaps(const IconBitmaps&) = delete;
  IconBitmaps& operator=(const IconBitmaps&) = delete;
  /// The icon's size: a monochrome icon keeps its image below the mask, in one bitmap of twice
  /// the height.
  SIZE Size() const {
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    return SIZE{mask.bmWidth, info.hbmColor ? mask.bmHeight : mask.bmHeight / 2};
  }
};

}  // namespace tarvo::gdi_scope
