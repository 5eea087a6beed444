// CODBlockSkin: the block values of the theme, block geometry along the bar, and the drawing of
// plain and pictured blocks.
#include "od_block_skin.h"

#include <algorithm>
#include <utility>

#include "od_theme.h"

// Draws a bar as separate blocks from three layers of values: the class-wide statics, which a
// theme section overwrites, each bar's own copy of them, and what its caller set, which themes
// leave alone. LoadThemeSettings changes only the statics; a bar that already exists takes them in
// ApplyTheme, which also fixes its direction and loads its picture. Draw then uses the picture
// when mode 1 has one and plain outlined blocks otherwise, and both ways place their blocks
// through BlockRect.
COLORREF CODBlockSkin::s_colours[kColours] = {0x875A32, 0xDCBEA0, 0x875A32, 0xFFDCBE};
// 0 lights only the block at the position; any other value lights the blocks up to it.
int CODBlockSkin::s_nFill = 0;
int CODBlockSkin::s_nCount = 20;
int CODBlockSkin::s_nSmooth = 5;
int CODBlockSkin::s_nSpace = 1;
int CODBlockSkin::s_nMode = 0;
std::string CODBlockSkin::s_strImage;
std::string CODBlockSkin::s_strVertImage;

namespace {

// In the order of the enum Colour, since LoadThemeSettings uses one index for the key and the
// colour.
constexpr const char* kBlockColourKeys[CODBlockSkin::kColours] = {"BlockEdgeColor", "BlockFaceColor", "BlockEdgeHIColor",
                                                             "BlockFaceHIColor"};

std::string ReadSpec(LPCSTR section, LPCSTR key, const std::string& current) {
  char value[129] = {};
  ODGetString(section, key, current.c_str(), value, sizeof value);
  return value;
}

}  // namespace

// Copies the class's values as they are now. The picture is not loaded here, so a bar in mode 1
// needs ApplyTheme before its theme picture appears.
CODBlockSkin::CODBlockSkin()
    : m_nFill(s_nFill), m_nCount(s_nCount), m_nSmooth(s_nSmooth), m_nSpace(s_nSpace), m_nMode(s_nMode),
      m_strImage(s_strImage), m_strVertImage(s_strVertImage) {
  std::copy(s_colours, s_colours + kColours, m_colours);
}

void CODBlockSkin::LoadThemeSettings(LPCSTR section) {
  for (int i = 0; i < kColours; ++i)
    s_colours[i] = static_cast<COLORREF>(ODGetColor(section, kBlockColourKeys[i], static_cast<int>(s_colours[i])));
  s_nFill = ODGetInt(section, "BlockFill", s_nFill);
  s_nCount = ODGetInt(section, "BlockCount", s_nCount);
  s_nSmooth = ODGetInt(section, "BlockSmooth", s_nSmooth);
  s_nSpace = ODGetInt(section, "BlockSpace", s_nSpace);
  s_nMode = ODGetInt(section, "BlockMode", s_nMode);
  s_strImage = ReadSpec(section, "BlockImg", s_strImage);
  s_strVertImage = ReadSpec(section, "VertBlockImg", s_strVertImage);
}

// The smoothness and the picture specs have no "set" flag and are taken from the class each time.
// The mode is settled before the picture is loaded, because only mode 1 loads one. SetMode merely
// stores the mode, so a change to 1 needs this call to fetch the picture.
void CODBlockSkin::ApplyTheme(BOOL vertical, BOOL reversed) {
  for (int i = 0; i < kColours; ++i)
    if (!m_colourSet[i]) m_colours[i] = s_colours[i];
  if (!m_bFillSet) m_nFill = s_nFill;
  if (!m_bCountSet) m_nCount = s_nCount;
  if (!m_bSpaceSet) m_nSpace = s_nSpace;
  if (!m_bModeSet) m_nMode = s_nMode;
  m_nSmooth = s_nSmooth;
  m_strImage = s_strImage;
  m_strVertImage = s_strVertImage;
  m_bVertical = vertical;
  m_bReversed = reversed;
  m_image.Clear();
  if (m_nMode == 1) ODLoadImageFromSpec((vertical ? m_strVertImage : m_strImage).c_str(), &m_image);
}

// A bad index changes nothing and returns 0xFFFFFFFF, which no RGB value equals because its top
// byte is not zero.
COLORREF CODBlockSkin::SetColor(int index, COLORREF colour) {
  if (index < 0 || index >= kColours) return static_cast<COLORREF>(-1);
  m_colourSet[index] = TRUE;
  return std::exchange(m_colours[index], colour);
}

COLORREF CODBlockSkin::GetColor(int index) const {
  return index < 0 || index >= kColours ? static_cast<COLORREF>(-1) : m_colours[index];
}

int CODBlockSkin::SetFill(int fill) {
  m_bFillSet = TRUE;
  return std::exchange(m_nFill, fill);
}

int CODBlockSkin::SetCount(int count) {
  m_bCountSet = TRUE;
  return std::exchange(m_nCount, count);
}

int CODBlockSkin::SetSpace(int space) {
  m_bSpaceSet = TRUE;
  return std::exchange(m_nSpace, space);
}

int CODBlockSkin::SetMode(int mode) {
  m_bModeSet = TRUE;
  return std::exchange(m_nMode, mode);
}

int CODBlockSkin::Length(const RECT& rect) const {
  return m_bVertical ? rect.bottom - rect.top : rect.right - rect.left;
}

// A count of 0 (or less) or a space that leaves no room would divide by zero: no block fits.
int CODBlockSkin::BlockLength(int length) const {
  if (m_nCount <= 0 || m_nSpace < 0) return 0;
  // A bar of 200 pixels with 20 blocks and a space of 1 gives (200 - 19) / 20 = 9. The blocks and
  // spaces take 199 pixels and the last one stays empty.
  return std::max(0, (length - m_nSpace * (m_nCount - 1)) / m_nCount);
}

// A stretch of the bar `start` pixels from its start side (the left, or the bottom of a vertical
// bar; the other end when reversed), `length` long and as wide as the bar.
RECT CODBlockSkin::BlockRect(const RECT& r, int start, int length) const {
  // With the bottom at 100, start 10 and length 9 cover 81 to 90, counted upwards; reversed, the
  // count runs down from the top.
  if (m_bVertical)
    return m_bReversed ? RECT{r.left, r.top + start, r.right, r.top + start + length}
                       : RECT{r.left, r.bottom - start - length, r.right, r.bottom - start};
  return m_bReversed ? RECT{r.right - start - length, r.top, r.right - start, r.bottom}
                     : RECT{r.left + start, r.top, r.left + start + length, r.bottom};
}

void CODBlockSkin::DrawPlainBlock(CDC* dc, const RECT& block, BOOL lit) {
  CPen pen(PS_SOLID, 1, m_colours[lit ? kEdgeLit : kEdge]);
  CBrush brush(m_colours[lit ? kFaceLit : kFace]);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = dc->SelectObject(&brush);
  dc->Rectangle(&block);
  // The old objects go back first, as the pen and brush are destroyed on return and must not still
  // be selected.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CODBlockSkin::Draw(CDC* dc, const RECT& rect, int lit) {
  if (!dc) return;
  if (m_nMode == 1 && !m_image.IsEmpty()) {
    DrawImageBlocks(dc, rect, lit);
    return;
  }
  const int block = BlockLength(Length(rect));
  if (block <= 0) return;
  const int step = block + m_nSpace;
  // With blocks of 9 and a step of 10, position 25 falls in block 2. Position 200 at the bar's end
  // would give 20, so it is held to the last block, 19.
  const int at = std::min(lit / step, m_nCount - 1);
  for (int i = 0; i < m_nCount; ++i) {
    const int start = i * step;
    // When filling, a block counts as lit only once the position reaches its end: at 25, blocks 0
    // and 1 (ending at 9 and 19) are lit and block 2 is drawn unlit, then partly filled below.
    const BOOL on = m_nFill ? start + block <= lit : i == at;
    const RECT where = BlockRect(rect, start, block);
    DrawPlainBlock(dc, where, on);
    if (!m_nFill || on || lit <= start) continue;
    // The block the position falls in: lit inside its outline as far as the position reaches.
    RECT part = BlockRect(rect, start + 1, std::min(lit - start, block - 1) - 1);
    if (m_bVertical)
      ::InflateRect(&part, -1, 0);
    else
      ::InflateRect(&part, 0, -1);
    // At position 25 the block starting at 20 is filled from 21 to 25. At 21 the part has no
    // length and is skipped.
    if (part.right > part.left && part.bottom > part.top) dc->FillSolidRect(&part, m_colours[kFaceLit]);
  }
}

void CODBlockSkin::DrawImageBlocks(CDC* dc, const RECT& rect, int lit) {
  const SIZE size = m_image.GetSize();
  const int block = m_bVertical ? size.cy : size.cx;
  const int step = block + m_nSpace;
  if (block <= 0 || step <= 0 || m_nCount <= 0) return;
  // Only whole blocks: the usable length is rounded down to them.
  const int fit = (Length(rect) + m_nSpace) / step;
  // The last block needs no space after it, hence the added space in the fit: with pictures 15
  // long and a space of 1, 200 pixels hold 201 / 16 = 12. When none fits, the loop does not run.
  const int shown = std::min(m_nCount, fit);
  const int at = std::min(lit / step, shown - 1);
  for (int i = 0; i < shown; ++i) {
    RECT where = BlockRect(rect, i * step, block);
    m_image.Draw(dc, &where, i == at ? 1 : 0);
  }
}
