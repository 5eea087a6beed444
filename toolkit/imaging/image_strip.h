// CTWImageStrip: a row of equally sized images kept side by side in one memory bitmap, drawn one
// at a time plain, keyed, selected or highlighted.
#pragma once

#include <memory>

#include "afx_gdi.h"
#include "mem_bitmap.h"
#include "windows.h"

/// Background and transparent colour of images made from icons: RGB(0, 128, 128).
constexpr COLORREF kStripBackground = 0x808000;

/// State bits of CTWImageStrip::DrawImage.
enum : UINT {
  TWSTRIP_KEYED = 1,
  TWSTRIP_SELECTED = 2,
  TWSTRIP_HIGHLIGHTED = 4,
};

class CTWImageStrip {
 public:
  CTWImageStrip();
  virtual ~CTWImageStrip();
  CTWImageStrip(const CTWImageStrip&) = delete;
  CTWImageStrip& operator=(const CTWImageStrip&) = delete;

  /// An empty strip of images w x h with room for `capacity`, growing by `grow` (below 1: 10);
  /// false for a size below 1 or when the bitmap cannot be made.
  bool Create(int width, int height, int capacity, int grow);
  /// The strip cut from a bitmap as wide as a whole number of images.
  bool CreateFromMemBitmap(int imageWidth, const CTWMemBitmap* bitmap);
  /// The strip made from every image of an image list (each through AddIcon), keyed by its pixel
  /// (0, 0); an empty list gives an empty strip. False, with the strip left empty, on any failure.
  bool LoadImageList(HIMAGELIST list);
  /// Appends an icon drawn through its mask onto the strip's background colour; the index, or −1.
  int AddIcon(HICON icon);
  /// Appends a copy of the GDI bitmap; the index, or −1.
  int AddBitmap(HBITMAP bitmap, BOOL useColour, COLORREF colour);
  /// Appends the image (its top-left image-sized part), growing the strip when full. Its
  /// transparent pixels (those equal to pixel (0, 0), or to `colour` with `useColour`) become the
  /// strip's key in `source` when the strip has one. The index, or −1.
  int AppendImage(CTWMemBitmap* source, BOOL useColour, COLORREF colour);
  /// Removes an image, moving those after it one place left.
  bool RemoveImage(int index);
  /// A new screen-compatible bitmap of one image (the caller owns it); NULL outside the strip.
  HBITMAP GetImageBitmap(int index) const;
  void SetKeyColor(COLORREF colour);
  void SetKeyFromOrigin();
  /// Frees the bitmap; capacity, grow step and count become 0.
  void Clear();
  /// Draws image `index` at (x, y) with the TWSTRIP_* state; 0 outside the strip or when empty.
  BOOL DrawImage(CDC* dc, int index, int x, int y, UINT state);

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  int GetImageWidth() const { return m_nWidth; }
  int GetImageHeight() const { return m_nHeight; }
  COLORREF GetHighlightColor() const { return m_crHighlight; }

 private:
  void ApplyKey(CTWMemBitmap* bitmap) const;
  bool Grow();
  RECT ImageRect(int index) const;

  std::unique_ptr<CTWMemBitmap> m_pBitmap;
  int m_nCapacity = 0;
  int m_nGrow = 0;
  int m_nCount = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  COLORREF m_crHighlight;
  // The key as set, so that it carries over to a grown bitmap: 0 none, 1 colour, 2 pixel (0, 0).
  int m_nKeyMode = 0;
  COLORREF m_crKey = 0;
};

/// Image `index` of an image list drawn transparently onto a new screen-compatible bitmap filled
/// with kStripBackground (the caller owns it); NULL when the list has no such image.
HBITMAP ImageListImageToBitmap(HIMAGELIST list, int index);
