// CODMenuWnd's items and bands as they draw themselves, the menu's measuring, and its painting.
#include <algorithm>

#include "afx_wnd.h"
#include "od_mem_dc.h"
#include "od_menu_wnd.h"

namespace {

// All bits set, which no RGB() value has since its top byte is zero. It means "leave this part
// unpainted" to the drawing code, and it is also what SetColor and GetColor return for an index
// out of range.
constexpr COLORREF kUnset = static_cast<COLORREF>(-1);
constexpr int kArrowWidth = 5;  // the submenu arrow of an item without a mark of its own

// FillRect leaves out the right and bottom edges, so a rectangle from y to y + 1 paints exactly
// one pixel row. The separators and the submenu arrow count on that.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Outline(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// An empty text is measured as one space, so its row still gets the font's height, and the width
// is then put back to 0. The old font is selected again before the new one is deleted, because GDI
// does not free an object that is still in a device context.
SIZE TextSize(HDC dc, const LOGFONTA& font, const std::string& text) {
  HFONT handle = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, handle);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(handle);
  if (text.empty()) size.cx = 0;
  return size;
}

// A picture with fewer states than the item falls back to its first one: with two states, a
// request for state 3 draws state 0.
int ImageState(const CODImage& image, int state) { return state < image.GetStateCount() ? state : 0; }

// Where an icon of `size` stands in the icon column: centred, one pixel down and right.
RECT IconPlace(const RECT& r, int iconWidth, SIZE size) {
  // A 16 by 16 icon in a 21 wide column and a 20 high row at 0,0 gets left (21 - 16) / 2 + 1 = 3
  // and top 3, so it ends at 19 both ways.
  RECT at{r.left + (iconWidth - size.cx) / 2 + 1, r.top + (r.bottom - r.top - size.cy) / 2 + 1, 0, 0};
  at.right = at.left + size.cx;
  at.bottom = at.top + size.cy;
  return at;
}

}  // namespace

// ---- CODMenuItem ----

CODMenuItem::CODMenuItem(UINT id, LPCSTR text, LPCSTR tip) : m_nId(id), m_text(text ? text : ""), m_tip(tip ? tip : "") {
  // Everything starts unset and only the hover colours and the disabled text get a value here.
  // Until SetColor supplies one, the text of a normal or checked item is not drawn.
  for (auto& kind : m_colours) std::fill(std::begin(kind), std::end(kind), kUnset);
  // A COLORREF holds blue, green, red from high byte to low, so this is red 0x31, green 0x6A, blue
  // 0xC5.
  m_colours[kBack][kHover] = m_colours[kFrame][kHover] = 0xC56A31;
  m_colours[kText][kHover] = 0xFFFFFF;
  m_colours[kText][kDisabled] = GetSysColor(COLOR_BTNSHADOW);
  m_font.lfHeight = 12;
  m_font.lfCharSet = 134;
  lstrcpynA(m_font.lfFaceName, "宋体", LF_FACESIZE);
}

// Destroying the owned submenu needs the complete CODMenuWnd type, which has to be known where
// this destructor is defined.
CODMenuItem::~CODMenuItem() = default;

std::string CODMenuItem::SetTipText(LPCSTR tip) { return std::exchange(m_tip, tip ? tip : ""); }

// Returns the former state, or -1 with nothing changed when out of range. The checked and enabled
// flags are not touched.
int CODMenuItem::SetState(int state) {
  if (state < 0 || state >= kStates) return -1;
  return std::exchange(m_nState, state);
}

// The flag is kept apart from the state because hovering overwrites m_nState; Leave and SetEnabled
// read the flag to find the way back to kChecked.
void CODMenuItem::SetChecked(BOOL on) {
  m_bChecked = on;
  m_nState = on ? kChecked : kNormal;
}

void CODMenuItem::SetEnabled(BOOL on) {
  m_bEnabled = on;
  m_nState = on ? (m_bChecked ? kChecked : kNormal) : kDisabled;
}

// The slot takes ownership and frees the picture it held; a null pointer empties it. With a bad
// slot number the passed picture is destroyed along with the parameter.
BOOL CODMenuItem::SetImage(int slot, std::unique_ptr<CODImage> image) {
  if (slot < 0 || slot >= kSlots) return FALSE;
  m_images[slot] = std::move(image);
  return TRUE;
}

CODImage* CODMenuItem::GetImage(int slot) const { return slot >= 0 && slot < kSlots ? m_images[slot].get() : nullptr; }

COLORREF CODMenuItem::SetColor(int kind, int state, COLORREF colour) {
  if (kind < 0 || kind >= kKinds || state < 0 || state >= kStates) return kUnset;
  return std::exchange(m_colours[kind][state], colour);
}

COLORREF CODMenuItem::GetColor(int kind, int state) const {
  return kind < 0 || kind >= kKinds || state < 0 || state >= kStates ? kUnset : m_colours[kind][state];
}

// The list is only pointed to, so it must outlive its use here. The index is not checked now but
// at each use, in GetListIconSize, so it may be set before the list is filled.
void CODMenuItem::SetImageList(CImageList* images, int index) {
  m_pImages = images;
  m_nImageIndex = index;
}

// Gives 0 by 0 for whatever cannot be drawn: no list, no handle, or an index out of range.
// MeasureColumn and DrawIcon both test cx > 0, so the room reserved and the icon drawn agree.
SIZE CODMenuItem::GetListIconSize() const {
  int cx = 0, cy = 0;
  if (!m_pImages || !m_pImages->GetSafeHandle() || m_nImageIndex < 0 || m_nImageIndex >= m_pImages->GetImageCount() ||
      !ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy))
    return SIZE{0, 0};
  return SIZE{cx, cy};
}

// Takes ownership and destroys the submenu held before. An item with a submenu but no mark picture
// gets the arrow, both in MeasureColumn and in DrawMark.
void CODMenuItem::SetSubMenu(std::unique_ptr<CODMenuWnd> menu) { m_subMenu = std::move(menu); }

// The state before hovering is not saved; Leave works it out again from m_bChecked.
void CODMenuItem::Enter() {
  m_nState = kHover;
  for (auto& image : m_images)
    if (image) image->StartAnimation();
}

// Only a hover state is undone, so a state set while the pointer was over the item, such as
// kDisabled from SetEnabled, survives.
void CODMenuItem::Leave() {
  if (m_nState == kHover) m_nState = m_bChecked ? kChecked : kNormal;
  for (auto& image : m_images)
    if (image) image->StopAnimation(TRUE);
}

// Paints from back to front: colour, background picture, frame, icon, text, mark. A part whose
// colour is unset lets through what PaintColumns put there before.
void CODMenuItem::Draw(CDC* cdc, const RECT& r, int iconWidth, int textPadding, int rightWidth) {
  HDC dc = cdc->GetSafeHdc();
  const int state = m_nState;
  if (m_colours[kBack][state] != kUnset) Fill(dc, r, m_colours[kBack][state]);
  if (CODImage* back = m_images[kBackImage].get()) {
    RECT area = r;
    back->Draw(cdc, &area, ImageState(*back, state));
  }
  if (m_colours[kFrame][state] != kUnset) Outline(dc, r, m_colours[kFrame][state]);
  DrawIcon(cdc, r, iconWidth, state);
  // The enabled flag outranks the state here, so a disabled item keeps its disabled text colour
  // even while its state is kHover.
  const COLORREF text = m_colours[kText][m_bEnabled ? state : kDisabled];
  if (text != kUnset && !m_text.empty()) {
    // With a row from 0 to 200, an icon column of 20, a padding of 6 and a right column of 10, the
    // text runs from 26 to 190. DrawTextA clips to this area, which keeps long text out of the
    // mark's column.
    RECT area{r.left + iconWidth + textPadding, r.top + 1, r.right - rightWidth, r.bottom - 1};
    HFONT font = CreateFontIndirectA(&m_font);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    // An ampersand is taken as a prefix and underlines the next character, while TextSize counts
    // it as a character of its own, so such a text is measured slightly wider than it is drawn.
    DrawTextA(dc, m_text.c_str(), static_cast<int>(m_text.size()), &area, DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DrawMark(cdc, r, rightWidth);
}

// The frame lies one pixel outside the picture: an icon from 3 to 19 is framed from 2 to 20.
void CODMenuItem::FrameIcon(CDC* cdc, const RECT& at, int state) {
  if (m_colours[kIconFrame][state] == kUnset) return;
  RECT frame{at.left - 1, at.top - 1, at.right + 1, at.bottom + 1};
  Outline(cdc->GetSafeHdc(), frame, m_colours[kIconFrame][state]);
}

// The first of three that applies is drawn: the item's own picture, its image-list icon, the tick.
// A checked item with an icon therefore has no tick and shows its state through the picture and
// colours alone.
void CODMenuItem::DrawIcon(CDC* cdc, const RECT& r, int iconWidth, int state) {
  HDC dc = cdc->GetSafeHdc();
  RECT column{r.left, r.top, r.left + iconWidth, r.bottom};
  if (CODImage* icon = m_images[kIcon].get()) {
    RECT at = IconPlace(r, iconWidth, icon->GetSize());
    icon->Draw(cdc, &at, ImageState(*icon, state));
    FrameIcon(cdc, at, state);
    return;
  }
  if (const SIZE listed = GetListIconSize(); listed.cx > 0) {
    const RECT at = IconPlace(r, iconWidth, listed);
    // A list icon looks the same in every state; only the frame around it changes.
    m_pImages->Draw(cdc, m_nImageIndex, POINT{at.left, at.top}, ILD_TRANSPARENT);
    FrameIcon(cdc, at, state);
    return;
  }
  if (!m_bChecked) return;
  // A checked item without an icon shows a tick in its icon column, in its text colour.
  const COLORREF colour = m_colours[kText][m_bEnabled ? state : kDisabled];
  if (colour == kUnset) return;
  const int cx = (column.left + column.right) / 2, cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // Around a centre of 10,10 the first pass goes from 7,9 over 9,11 towards 14,6, and the second
  // repeats it one pixel lower to make the stroke thicker. LineTo leaves out its end point.
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, cx - 3, cy - 1 + d, nullptr);
    LineTo(dc, cx - 1, cy + 1 + d);
    LineTo(dc, cx + 4, cy - 4 + d);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A mark picture takes precedence over the arrow, and is centred without the one-pixel shift that
// icons get.
void CODMenuItem::DrawMark(CDC* cdc, const RECT& r, int rightWidth) {
  RECT column{r.right - rightWidth, r.top, r.right, r.bottom};
  if (CODImage* mark = m_images[kMark].get()) {
    const SIZE s = mark->GetSize();
    RECT at{column.left + (rightWidth - s.cx) / 2, r.top + (r.bottom - r.top - s.cy) / 2, 0, 0};
    at.right = at.left + s.cx;
    at.bottom = at.top + s.cy;
    mark->Draw(cdc, &at, ImageState(*mark, m_nState));
    return;
  }
  const COLORREF colour = m_colours[kText][m_bEnabled ? m_nState : kDisabled];
  if (!m_subMenu || colour == kUnset) return;
  HDC dc = cdc->GetSafeHdc();
  const int x = column.left + (rightWidth - kArrowWidth) / 2, cy = (r.top + r.bottom) / 2;
  // Four one-pixel columns, each centred on cy, of 9, 7, 5 and 3 pixels in height, form a triangle
  // pointing right.
  for (int i = 0; i < kArrowWidth - 1; ++i) {
    RECT line{x + i, cy - (kArrowWidth - 1 - i), x + i + 1, cy + (kArrowWidth - i)};
    Fill(dc, line, colour);
  }
}

// ---- bands ----

void CODMenuData::Draw(CDC* dc, const RECT& rect) {
  RECT area = rect;
  gradient.Fill(dc, &area, 0, -1, 0);
  if (!image.IsEmpty()) image.Draw(dc, &area, 0);
  for (Picture& picture : pictures) {
    RECT at = picture.rect;
    // Picture rectangles are stored relative to the band's corner. A copy is moved, so the stored
    // one stays right for the next paint.
    OffsetRect(&at, rect.left, rect.top);
    if (picture.image) picture.image->Draw(dc, &at, 0);
  }
  if (text.GetRowCount() > 0) text.Draw(dc, &area);
}

// ---- measuring ----

namespace {

// What one column's items need: icon column (0: no icons), text, right-hand column, row height.
struct ColumnNeeds {
  int icon = 0, text = 0, right = 0, tallest = 0;
};

// Null entries are separators and need nothing here; Layout adds their height itself.
ColumnNeeds MeasureColumn(HDC dc, const std::vector<std::unique_ptr<CODMenuItem>>& items) {
  ColumnNeeds needs;
  for (const auto& item : items) {
    if (!item) continue;
    // An icon picture, else the item's image-list icon.
    CODImage* picture = item->GetImage(CODMenuItem::kIcon);
    const SIZE icon = picture ? picture->GetSize() : item->GetListIconSize();
    if (picture || icon.cx > 0) {
      // The extra pixel makes room for the shift in IconPlace: a 16 wide icon gets a column of 17,
      // starts at 1 and ends at 17.
      needs.icon = std::max(needs.icon, static_cast<int>(icon.cx) + 1);
      needs.tallest = std::max(needs.tallest, static_cast<int>(icon.cy));
    }
    if (CODImage* mark = item->GetImage(CODMenuItem::kMark)) {
      needs.right = std::max(needs.right, static_cast<int>(mark->GetSize().cx));
      needs.tallest = std::max(needs.tallest, static_cast<int>(mark->GetSize().cy));
    } else if (item->GetSubMenu()) {
      needs.right = std::max(needs.right, kArrowWidth + 4);
    }
    const SIZE text = TextSize(dc, item->GetFont(), item->GetText());
    needs.text = std::max(needs.text, static_cast<int>(text.cx));
    needs.tallest = std::max(needs.tallest, static_cast<int>(text.cy));
  }
  return needs;
}

}  // namespace

// Measures on the screen's device context and stores the sizes that GetItemRect and the painting
// methods work from, so it has to run again after a change to items, fonts or spacings and before
// they are used. The size returned covers the columns alone, without border or bands.
SIZE CODMenuWnd::Layout() {
  HDC dc = ::GetDC(nullptr);
  int rightWidth = 0, tallest = 0, widest = 0, widestText = 0;
  m_iconWidths.assign(m_columns.size(), 8);
  for (size_t c = 0; c < m_columns.size(); ++c) {
    const ColumnNeeds needs = MeasureColumn(dc, m_columns[c]);
    // A column without icons keeps a narrow icon column of its own.
    if (needs.icon > 0) m_iconWidths[c] = needs.icon;
    rightWidth = std::max(rightWidth, needs.right);
    tallest = std::max(tallest, needs.tallest);
    // Icon and text are added per column before the maximum is taken: 8 + 100 and 20 + 60 give
    // 108, not 20 + 100.
    widest = std::max(widest, m_iconWidths[c] + needs.text);
    widestText = std::max(widestText, needs.text);
  }
  ::ReleaseDC(nullptr, dc);
  m_nIconWidth = m_iconWidths.empty() ? 8 : *std::max_element(m_iconWidths.begin(), m_iconWidths.end());
  m_nTextWidth = widestText;
  m_nRightWidth = rightWidth + 1;
  // The spacing counts twice: once inside the row height here, and again between rows. With a
  // tallest part of 16, a spacing of 2 and no extra, a row is 18 high and the next starts 20
  // lower.
  m_nRowHeight = tallest + m_nRowSpacing + m_nExtraRow;
  // Every column as wide as the widest.
  m_nColumnWidth = m_nRightWidth + widest + 2 * m_nSidePadding + m_nTextPadding;
  m_nColumnHeight = 0;
  for (const auto& column : m_columns) {
    int items = 0, separators = 0;
    for (const auto& item : column) (item ? items : separators) += 1;
    // This must match the steps in GetItemRect. For rows of 18, a spacing of 2 and separators of
    // 3, three items and one separator need 60 + 5 + 2 = 67; the last 2 are a pixel above and one
    // below.
    const int height = (m_nRowHeight + m_nRowSpacing) * items + (m_nSepHeight + 2) * separators + 2;
    m_nColumnHeight = std::max(m_nColumnHeight, height);
  }
  const int columns = GetColumnCount();
  // Lines stand only between columns, and a menu without columns is 0 wide rather than minus one
  // line.
  const int width = columns ? columns * m_nColumnWidth + (columns - 1) * m_nColumnLine : 0;
  return SIZE{width, m_nColumnHeight};
}

int CODMenuWnd::IconWidth(int column) const {
  return column >= 0 && static_cast<size_t>(column) < m_iconWidths.size() ? m_iconWidths[static_cast<size_t>(column)]
                                                                            : m_nIconWidth;
}

// What is left of the client area after the border and then the visible bands. A hidden band takes
// no room, whatever its thickness.
RECT CODMenuWnd::ColumnsRect() const {
  RECT r{};
  ::GetClientRect(m_hWnd, &r);
  int widths[4];
  m_border.GetBorderWidths(widths);
  r.left += widths[0];
  r.top += widths[1];
  r.right -= widths[2];
  r.bottom -= widths[3];
  if (m_bands[kTopBand].visible) r.top += m_bands[kTopBand].thickness;
  if (m_bands[kBottomBand].visible) r.bottom -= m_bands[kBottomBand].thickness;
  if (m_bands[kLeftBand].visible) r.left += m_bands[kLeftBand].thickness;
  if (m_bands[kRightBand].visible) r.right -= m_bands[kRightBand].thickness;
  return r;
}

// A row outside the column gives an empty rectangle. The rectangle leaves out the side padding and
// the spacing below the row.
RECT CODMenuWnd::GetItemRect(int row, int column) const {
  if (row < 0 || row >= GetRowCount(column)) return RECT{};
  const RECT area = ColumnsRect();
  const int left = area.left + column * (m_nColumnWidth + m_nColumnLine);
  int y = area.top + 1;
  const auto& items = m_columns[static_cast<size_t>(column)];
  // Walks past the rows above, since items and separators differ in height. For item, separator,
  // item with rows of 18, a spacing of 2 and separators of 3, the third row starts at 1 + 20 + 5 =
  // 26.
  for (int i = 0; i < row; ++i)
    y += items[static_cast<size_t>(i)] ? m_nRowHeight + m_nRowSpacing : m_nSepHeight + 2;
  const int height = items[static_cast<size_t>(row)] ? m_nRowHeight : m_nSepHeight;
  return RECT{left + m_nSidePadding, y, left + m_nColumnWidth - m_nSidePadding, y + height};
}

// A separator, a gap between rows and a point outside all give the same default Place.
CODMenuWnd::Place CODMenuWnd::HitTest(POINT point) const {
  for (int c = 0; c < GetColumnCount(); ++c)
    for (int r = 0; r < GetRowCount(c); ++r) {
      const RECT rect = GetItemRect(r, c);
      if (PtInRect(&rect, point)) return GetItem(r, c) ? Place{c, r} : Place{};
    }
  return Place{};
}

// ---- painting ----

void CODMenuWnd::OnPaint() {
  CPaintDC paint(this);
  RECT client{};
  GetClientRect(&client);
  // Declared after the paint DC, so it is destroyed first, while the DC it was built on still
  // exists.
  CODMemDC dc(&paint, &client);
  m_border.DrawBorder(&dc, &client, 0);
  const RECT columns = ColumnsRect();
  int widths[4];
  m_border.GetBorderWidths(widths);
  const RECT inner{client.left + widths[0], client.top + widths[1], client.right - widths[2], client.bottom - widths[3]};
  // The top and bottom bands take the full width, corners included, and the side bands fit between
  // them. The entries are looked up by band index, so their order must follow the band constants.
  const RECT bandRects[kBands] = {
      {inner.left, columns.top, columns.left, columns.bottom},
      {columns.right, columns.top, inner.right, columns.bottom},
      {inner.left, inner.top, inner.right, columns.top},
      {inner.left, columns.bottom, inner.right, inner.bottom}};
  for (int band = 0; band < kBands; ++band)
    if (m_bands[band].visible) m_bands[band].Draw(&dc, bandRects[band]);
  // The title goes over the bands already drawn, and the items over the column areas, which would
  // otherwise cover them.
  PaintTitle(&dc, bandRects);
  PaintColumns(&dc, columns);
  PaintItems(&dc, columns);
}

// The title goes on the left band, or on the top band when the left one is hidden, and only if
// that band has no text of its own. A visible left band with text means no title, even if the top
// band is free.
void CODMenuWnd::PaintTitle(CDC* cdc, const RECT* bandRects) {
  if (m_title.empty()) return;
  const bool left = m_bands[kLeftBand].visible && m_bands[kLeftBand].text.GetRowCount() == 0;
  const bool top = !m_bands[kLeftBand].visible && m_bands[kTopBand].visible && m_bands[kTopBand].text.GetRowCount() == 0;
  if (!left && !top) return;
  HDC dc = cdc->GetSafeHdc();
  const int saved = SaveDC(dc);
  LOGFONTA font = m_font;
  font.lfWeight = FW_BOLD;
  // Angles are in tenths of a degree, so 900 is a quarter turn.
  if (left) font.lfEscapement = font.lfOrientation = 900;  // reading upwards
  HFONT handle = CreateFontIndirectA(&font);
  SelectObject(dc, handle);
  SetBkMode(dc, TRANSPARENT);
  // In the separators' light colour, which stands out on a band's gradient.
  SetTextColor(dc, m_colours[kSepHiLight]);
  const RECT band = bandRects[left ? kLeftBand : kTopBand];
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const int length = static_cast<int>(m_title.size());
  // A font 14 high in a band 24 wide starts 5 pixels in. The text runs upwards from 4 pixels above
  // the bottom, and the clip region cuts off what does not fit.
  if (left) {
    // Turned a quarter left, the text's top faces the band's left edge and it ends near the top.
    TextOutA(dc, band.left + (band.right - band.left - metrics.tmHeight) / 2, band.bottom - 4, m_title.c_str(), length);
  } else {
    RECT area = band;
    DrawTextA(dc, m_title.c_str(), length, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  RestoreDC(dc, saved);
  // Restoring the context has deselected the font, so it can be deleted now.
  DeleteObject(handle);
}

// The image and text areas of every column, the background picture over them, the column lines.
void CODMenuWnd::PaintColumns(CDC* cdc, const RECT& area) {
  HDC dc = cdc->GetSafeHdc();
  for (int c = 0; c < GetColumnCount(); ++c) {
    const int left = area.left + c * (m_nColumnWidth + m_nColumnLine);
    // The image area includes the side padding, so it ends exactly where the icon column of the
    // item rectangles ends.
    const int imageRight = left + m_nSidePadding + IconWidth(c);
    Fill(dc, RECT{left, area.top, imageRight, area.bottom}, m_colours[kImageBk]);
    Fill(dc, RECT{imageRight, area.top, left + m_nColumnWidth, area.bottom}, m_colours[kTextBk]);
  }
  if (!m_background.IsEmpty()) {
    RECT tiled = area;
    m_background.Draw(cdc, &tiled, 0);
  }
  // Drawn after the background picture, which would hide the lines. With columns of 100 and a line
  // of 2, column 1 starts at 102 and its line fills 100 to 102.
  for (int c = 1; c < GetColumnCount(); ++c) {
    const int left = area.left + c * (m_nColumnWidth + m_nColumnLine);
    Fill(dc, RECT{left - m_nColumnLine, area.top, left, area.bottom}, m_colours[kColumnColour]);
  }
}

void CODMenuWnd::PaintItems(CDC* cdc, const RECT& area) {
  HDC dc = cdc->GetSafeHdc();
  for (int c = 0; c < GetColumnCount(); ++c) {
    const int left = area.left + c * (m_nColumnWidth + m_nColumnLine);
    for (int r = 0; r < GetRowCount(c); ++r) {
      const RECT rect = GetItemRect(r, c);
      if (CODMenuItem* item = GetItem(r, c)) {
        item->Draw(cdc, rect, IconWidth(c), m_nTextPadding, m_nRightWidth);
        continue;
      }
      // An indented separator starts at the text area; otherwise it starts at the column's very
      // edge, left of the side padding. Both end at the right-hand padding.
      const int from = m_bSepIndent ? rect.left + IconWidth(c) : left;
      // A separator 3 high at 10 has its light line at 11 and its shadow at 12.
      const int y = rect.top + m_nSepHeight / 2;
      Fill(dc, RECT{from, y, rect.right, y + 1}, m_colours[kSepHiLight]);
      Fill(dc, RECT{from, y + 1, rect.right, y + 2}, m_colours[kSepShadow]);
    }
  }
}

// A negative column stands for no item. The background is not erased, since OnPaint draws the
// whole client area again.
void CODMenuWnd::InvalidateItem(Place place) {
  if (!GetSafeHwnd() || place.column < 0) return;
  RECT rect = GetItemRect(place.row, place.column);
  InvalidateRect(&rect, FALSE);
}
