// CTWPicture: the framework's raster picture over the image library, with clipped blits of several rules.
#pragma once

#include "freeimage_api.h"
#include "rect_list.h"

/// A DIB section of 1, 2, 4, 8, 16 (RGB565), 24 or 32 bits, bottom-up, on the screen DC, its colour
/// table zero; `bits` receives its memory, or the memory is cleared when `bits` is null.
HBITMAP CreatePictureDIBSection(int width, int height, int bpp, void** bits);

class CTWPicture {
 public:
  CTWPicture();
  virtual ~CTWPicture();
  CTWPicture(const CTWPicture&) = delete;
  CTWPicture& operator=(const CTWPicture&) = delete;

  // Loading and creating: each returns nonzero on success and first unloads the picture held;
  // a failure leaves the picture empty. Loads end at 8, 24 or 32 bits (or deeper, kept).
  BOOL LoadFile(LPCSTR path);
  BOOL LoadMemory(const void* data, DWORD size);
  /// A resource of the module, or the file `name` when the module is null.
  BOOL LoadResource(HMODULE module, LPCSTR name, LPCSTR type, WORD language);
  /// A zeroed picture; also empties the clip rectangle.
  BOOL Allocate(int width, int height, int bpp);
  /// A copy of `bitmap` at 8, 24 or 32 bits; the bitmap stays the caller's.
  BOOL CopyFrom(FIBITMAP* bitmap, int bpp);
  /// Takes ownership of `bitmap` when its depth is `bpp`; else 0 and nothing changes.
  BOOL Attach(FIBITMAP* bitmap, int bpp);
  /// Converts in place to 8, 24 or 32 bits; 0 when empty, already there or the conversion fails.
  BOOL ConvertTo(int bpp);

  FIBITMAP* GetBitmap() const { return m_pBitmap; }
  int GetWidth() const;
  int GetHeight() const;
  int GetBpp() const;

  /// Destination clip, clamped to the picture; null or empty clears it.
  void SetClipRect(const RECT* rect);
  const RECT& GetClipRect() const { return m_rcClip; }
  /// Restricts the blit family to a list's rectangles (not owned); also empties the clip.
  void SetRectList(RectList* list);
  /// Offset added to destination positions of the blit family, FillRect and DrawToDC.
  void SetOrigin(int x, int y) { m_nOriginX = x; m_nOriginY = y; }

  BOOL GetBackgroundColor(COLORREF* colour) const;
  void SetBackgroundColor(COLORREF colour);
  void SetBackgroundFromTopLeft();
  /// The colour at (x, y) top-down; 0 outside or when empty.
  COLORREF GetPixel(int x, int y) const;
  /// Fills a rectangle of a 24- or 32-bit picture (moved by the origin; the clip is not used).
  void FillRect(int x, int y, int width, int height, COLORREF colour);

  // The blit family: source, source rectangle or null (whole source), destination position.
  // 0 when either picture is empty or the source is null; else 1, also when clipped to nothing.
  BOOL Blit(const CTWPicture* src, const RECT* srcRect, int x, int y);
  BOOL BlitKeyed(const CTWPicture* src, const RECT* srcRect, int x, int y);
  BOOL BlitAlpha(const CTWPicture* src, const RECT* srcRect, int x, int y, int level);
  BOOL BlitKeyedAlpha(const CTWPicture* src, const RECT* srcRect, int x, int y, int level);
  BOOL BlitAdd(const CTWPicture* src, const RECT* srcRect, int x, int y, int level);
  /// The source blended through an 8-bit channel picture of the source's size.
  BOOL BlitChannel(CTWPicture* channel, const CTWPicture* src, const RECT* srcRect, int x, int y);
  /// As BlitChannel with the channel's area given apart.
  BOOL BlitChannelRect(CTWPicture* channel, const RECT* channelRect, const CTWPicture* src,
                       const RECT* srcRect, int x, int y);
  /// Darkens this picture by an 8-bit mask.
  BOOL BlitMask(CTWPicture* mask, const RECT* rect, int x, int y);

  /// Becomes a copy of a GDI bitmap at `bpp` bits (0: the bitmap's own depth), then normalised.
  BOOL CreateFromBitmap(HBITMAP bitmap, int bpp);
  /// A scaled copy of part of a picture into a rectangle of this one (null: the whole picture).
  BOOL StretchBlit(const CTWPicture* src, const RECT* srcRect, const RECT* dstRect);
  /// Puts the picture (or a part) at (x, y) of a DC, unscaled; origin and clip apply.
  BOOL DrawToDC(HDC dc, const RECT* srcRect, int x, int y);
  /// Puts the picture (or a part) into a rectangle of a DC, scaled.
  BOOL StretchToDC(HDC dc, const RECT* srcRect, const RECT* dstRect);
  /// A memory DC whose drawing lands in the picture once released; null while one is open.
  HDC GetMemDC();
  BOOL ReleaseMemDC(HDC dc);

 private:
  enum class Rule { kCopy, kKeyed, kAlpha, kKeyedAlpha, kAdd, kChannel, kMask };
  struct Job {
    Rule rule;
    FIBITMAP* src;
    FIBITMAP* third;
    const RECT* thirdRect;
    int level;
  };
  void Unload();
  BOOL Normalise();
  BOOL Run(const Job& job, const RECT* srcRect, int x, int y);
  bool RunList(const Job& job, const RECT& s2, const RECT& d, const RECT& d2);
  bool Work(const Job& job, const RECT& d, const RECT& s);

  FIBITMAP* m_pBitmap;
  LPVOID m_pPixelPages;  // a large allocated picture's pixels, which m_pBitmap only points to
  HDC m_hMemDC;
  HGDIOBJ m_hSavedBitmap;
  BYTE* m_pDibBits;
  RECT m_rcClip;
  int m_nOriginX;
  int m_nOriginY;
  RectList* m_pRectList;
};
