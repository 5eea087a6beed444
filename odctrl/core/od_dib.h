// CODDib: a packed device-independent bitmap (header, palette, bottom-up rows) with palette
// operations, drawn through a DIB section and saved as a .bmp file.
#pragma once

#include <vector>

#include "windows.h"

class CODDib {
 public:
  CODDib() = default;
  virtual ~CODDib();
  CODDib(const CODDib&) = delete;
  CODDib& operator=(const CODDib&) = delete;

  /// A new block (contents zero) of width x height at 1, 4, 8, 16, 24 or 32 bits; null on a size
  /// that is not positive, a bit count it does not know, or a block too large to hold.
  BYTE* Create(int width, int height, int bitCount);
  void Free();
  BOOL CopyFrom(const CODDib* other);

  DWORD GetBlockSize() const { return static_cast<DWORD>(m_block.size()); }
  int GetPaletteSize() const { return m_nPaletteEntries * 4; }
  BYTE* GetBits() { return m_block.empty() ? nullptr : m_block.data() + sizeof(BITMAPINFOHEADER) + GetPaletteSize(); }
  RGBQUAD* GetPalette() {
    return m_block.empty() ? nullptr : reinterpret_cast<RGBQUAD*>(m_block.data() + sizeof(BITMAPINFOHEADER));
  }
  int GetWidth() const { return m_header.biWidth; }
  int GetHeight() const { return m_header.biHeight; }
  int GetStride() const { return m_nStride; }
  int GetBitCount() const { return m_header.biBitCount; }
  int GetPaletteEntryCount() const { return m_nPaletteEntries; }

  /// Every palette entry blended `percent` (at most 100) toward `colour`.
  void TintPalette(COLORREF colour, int percent);
  void FillBits(BYTE index);
  void SetPixelIndex(int x, int y, BYTE index);
  void SetPaletteEntry(int index, BYTE r, BYTE g, BYTE b);
  void SetGreyPalette();
  void Draw(HDC dc, int x, int y);
  BOOL SaveToFile(LPCSTR path);

 private:
  std::vector<BYTE> m_block;
  BITMAPINFOHEADER m_header{};
  int m_nStride = 0;
  int m_nPaletteEntries = 0;
  HBITMAP m_hSection = nullptr;
  HDC m_hDC = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  void* m_pSectionBits = nullptr;
};
