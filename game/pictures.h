// The game's small picture classes: a GDI+ picture from a resource or a file, the countdown drawn
// from digit pictures, and the blend of a picture through its grey mask.
#pragma once

#include "gdiplus.h"
#include "windows.h"

/// A GDI+ picture; one loaded from a resource keeps the block its stream reads from.
class CGdipPicture {
 public:
  CGdipPicture() = default;
  ~CGdipPicture() { Free(); }
  CGdipPicture(const CGdipPicture&) = delete;
  CGdipPicture& operator=(const CGdipPicture&) = delete;

  /// Loads resource `id` of `type` from `module`; FALSE when any step fails.
  BOOL Load(UINT id, LPCSTR type, HMODULE module);
  /// Loads a picture file (a path in the program's code page).
  BOOL Load(LPCSTR path);
  BOOL IsLoaded() const { return m_pBitmap != nullptr; }
  int Width() const { return m_pBitmap ? static_cast<int>(m_pBitmap->GetWidth()) : 0; }
  int Height() const { return m_pBitmap ? static_cast<int>(m_pBitmap->GetHeight()) : 0; }
  void Draw(HDC dc, int x, int y);
  /// Draws cell `index` of a strip of ten cells side by side.
  void DrawCell(HDC dc, int index, int x, int y);

 private:
  void Free();
  Gdiplus::Bitmap* m_pBitmap = nullptr;
  HGLOBAL m_hBuffer = nullptr;
};

/// A countdown of hours, minutes and seconds drawn from a strip of the ten digits and a colon.
class CSkinPicture {
 public:
  BOOL Load(UINT digitsId, UINT colonId, LPCSTR type, HMODULE module);
  BOOL Load(LPCSTR digitsPath, LPCSTR colonPath);
  void SetSeconds(int seconds);
  /// Draws the time left, then takes a second off; TRUE when it went below zero.
  BOOL Tick(HDC dc);
  void Draw(HDC dc);
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  int Hours() const { return m_nHours; }
  int Minutes() const { return m_nMinutes; }
  int Seconds() const { return m_nSeconds; }

 private:
  BOOL Measure();
  void Split();

  CGdipPicture m_digits;
  CGdipPicture m_colon;
  int m_nLeft = 0;
  int m_nHours = 0, m_nMinutes = 0, m_nSeconds = 0;
  int m_nWidth = 0, m_nHeight = 0;
};

/// Blends `width` x `height` of `picture` (from its point (px, py)) into dc at (x, y) through the
/// grey `mask` (from (mx, my)): each colour byte becomes (dest * (255 - a) + picture * a) / 255,
/// rounded, a the mask's blue byte, so 0 keeps the destination and 255 gives the picture.
BOOL BlendThroughMask(HDC dc, int x, int y, int width, int height, HBITMAP picture, int px, int py,
                      HBITMAP mask, int mx, int my);
/// Blends a bitmap holding a picture in its left half and its mask in its right half, centred in
/// `rect`.
BOOL DrawMaskedBitmap(HDC dc, const RECT& rect, HBITMAP bitmap);
