// CODBlockSkin: a progress bar drawn as a row of blocks, outlined rectangles or a block picture,
// the block at the bar's position (or every block up to it) lit.
#pragma once

#include <string>

#include "afx_gdi.h"
#include "od_image.h"

class CODBlockSkin {
 public:
  enum Colour { kEdge, kFace, kEdgeLit, kFaceLit, kColours };

  CODBlockSkin();
  virtual ~CODBlockSkin() = default;

  /// The class-wide block values of a theme section.
  static void LoadThemeSettings(LPCSTR section);
  /// Values the caller did not set take the class's; the block picture follows the orientation.
  void ApplyTheme(BOOL vertical, BOOL reversed);
  /// Draws the blocks over `rect`; `lit` is the bar's position in pixels from its start side.
  virtual void Draw(CDC* dc, const RECT& rect, int lit);
  /// The length of one block over a bar of `length` pixels; 0 when no block fits.
  int BlockLength(int length) const;

  // Setters return the old value and keep the caller's value across themes.
  COLORREF SetColor(int index, COLORREF colour);
  COLORREF GetColor(int index) const;
  int SetFill(int fill);
  int SetCount(int count);
  int SetSpace(int space);
  int SetMode(int mode);
  int GetCount() const { return m_nCount; }
  int GetSpace() const { return m_nSpace; }
  int GetFill() const { return m_nFill; }
  int GetMode() const { return m_nMode; }
  int GetSmooth() const { return m_nSmooth; }
  CODImage& GetImage() { return m_image; }

  static COLORREF s_colours[kColours];
  static int s_nFill, s_nCount, s_nSmooth, s_nSpace, s_nMode;
  static std::string s_strImage, s_strVertImage;

 private:
  int Length(const RECT& rect) const;
  RECT BlockRect(const RECT& rect, int start, int length) const;
  void DrawImageBlocks(CDC* dc, const RECT& rect, int lit);
  void DrawPlainBlock(CDC* dc, const RECT& block, BOOL lit);

  COLORREF m_colours[kColours];
  BOOL m_colourSet[kColours] = {};
  int m_nFill, m_nCount, m_nSmooth, m_nSpace, m_nMode;
  BOOL m_bFillSet = FALSE, m_bCountSet = FALSE, m_bSpaceSet = FALSE, m_bModeSet = FALSE;
  std::string m_strImage, m_strVertImage;
  BOOL m_bVertical = FALSE;
  BOOL m_bReversed = FALSE;
  CODImage m_image;
};
