// CODDrawnMenu's look: which look the running system asks for, measuring items, and the classic
// and flat painters with their check marks and embossed disabled images.
#include <algorithm>
#include <cstring>

#include "afx_app.h"
#include "afx_gdi.h"
#include "afx_wnd.h"
#include "od_drawn_menu.h"
#include "od_drawn_menu_shared.h"

using namespace tarvo::odmenu;

namespace {

// Turns a menu item's record into a size and a picture. MeasureItem and DrawItem both start from
// the CODDrawnMenuItem pointer that Windows hands back as item data, and both ask IsFlat which
// look applies, which in turn rests on the system version and desktop theme. Drawing then splits
// into DrawClassic and DrawFlat, which share ImageOf, DrawCheckMark, DrawDisabledImage and
// DrawText. The widths and offsets in the two painters are the counterpart of the sums in
// MeasureItem, so a change on one side needs the same change on the other. The theme answer is
// kept in this variable and the version answer in a function static, so both are normally worked
// out once.
int g_classicTheme = -1;  // -1: not tested yet

// Fills the caller's font with the system menu font and returns the same pointer, so it can be
// passed straight to SelectObject. The caller keeps ownership and must select the font out again
// before it is destroyed.
CFont* MenuFont(CFont* font) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font->CreateFontIndirect(&metrics.lfMenuFont);
  return font;
}

}  // namespace

// The result is a class number, not an ordered version: Windows 95, 98 and Me give 2, 3 and 4, NT
// 4.0, 2000 and XP give 5, 6 and 7. A failed query and every other NT version give 1, so they fall
// below the ">= 2" tests made by the callers.
int CODDrawnMenu::VersionClass() {
  static const int version = [] {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    const bool nt = !GetVersionExA(&info) || info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    if (!GetVersionExA(&info)) return nt ? 1 : 2;
    if (!nt) {
      if (info.dwMajorVersion < 4) return 0;
      if (info.dwMinorVersion == 10) return 3;
      return info.dwMinorVersion == 90 ? 4 : 2;
    }
    if (info.dwMajorVersion == 4) return 5;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) return 6;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) return 7;
    return 1;
  }();
  return version;
}

BOOL CODDrawnMenu::IsClassicTheme() {
  if (g_classicTheme >= 0) return g_classicTheme;
  // Set before the registry is read, so a missing key or value counts as "not classic" and is
  // remembered too.
  g_classicTheme = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    char value[261] = {};
    // One byte less than the buffer, so the last zero always remains and strlen below stops inside
    // the array.
    DWORD size = 260, type = 0;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS) {
      constexpr char kClassic[] = "Windows Classic.theme";
      const size_t length = std::strlen(value), tail = sizeof kClassic - 1;
      // Only the end of the path is compared, ignoring case: with a tail of 21 characters, a
      // 30-character value is compared from character 9. A value shorter than the tail is rejected
      // first, which keeps the subtraction from wrapping.
      g_classicTheme = length >= tail && _stricmp(value + length - tail, kClassic) == 0;
    }
    RegCloseKey(key);
  }
  return g_classicTheme;
}

void CODDrawnMenu::ResetThemeTest() { g_classicTheme = -1; }

BOOL CODDrawnMenu::IsNewLook() { return VersionClass() == 7 && !IsClassicTheme(); }

BOOL CODDrawnMenu::IsFlat(HDC dc) {
  // Palette devices never get the flat look. A null DC skips this test, which is how MeasureItem
  // asks, having no DC of the item at hand.
  if (dc && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return FALSE;
  return IsNewLook() ? s_bFlatNewLook : s_bFlatClassic;
}

void CODDrawnMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  auto* item = reinterpret_cast<CODDrawnMenuItem*>(measure->itemData);
  const bool flat = IsFlat(nullptr);
  // Must agree with columnWidth in DrawFlatItem, which adds the same 7 or 4 to the icon width.
  const int extra = flat && s_bShadows ? 7 : 4;
  if (!item || (item->nFlags & MF_SEPARATOR)) {
    measure->itemWidth = 0;
    // Separators get half the height of a normal item: with an icon height of 15 and an extra of 7
    // the second value is 11.
    measure->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU) / 2, (m_nIconHeight + extra) / 2));
    return;
  }
  CWnd* main = AfxGetMainWnd();
  HWND window = main ? main->GetSafeHwnd() : ::GetDesktopWindow();
  HDC dc = ::GetDC(window);
  CFont font;
  // Remembers the DC's former font; null means that none was swapped in, and the restore below is
  // then skipped.
  HGDIOBJ old = VersionClass() >= 2 ? ::SelectObject(dc, *MenuFont(&font)) : nullptr;
  int width = 0;
  if (VersionClass() != 0) {
    SIZE size{};
    ::GetTextExtentPoint32A(dc, item->text.data(), static_cast<int>(item->text.size()), &size);
    width = size.cx;
  } else {
    RECT rect{};
    ::DrawTextA(dc, item->text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    // At least 1, so that an empty text does not divide by zero below.
    const int characters = std::max<int>(1, static_cast<int>(item->text.size()));
    width = rect.right - rect.left + 3;
    // Adds the width of three average characters: 10 characters measured as 57 become 60, then 60
    // + 3 * 6 = 78.
    width += 3 * (width / characters);
  }
  if (old) ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  // Flat: icon 16, text 60 and extra 7 give 16 + 60 + 7 + 8 = 91, and DrawFlatItem starts the text
  // at 31, so it just fits. Classic: 60 + 32 + 1 = 93.
  measure->itemWidth = static_cast<UINT>(flat ? m_nIconWidth + width + extra + 8 : width + 2 * m_nIconWidth + 1);
  measure->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), m_nIconHeight + extra));
}

void CODDrawnMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (!draw || !draw->itemData) return;
  if (IsFlat(draw->hDC))
    DrawFlat(draw);
  else
    DrawClassic(draw);
}

// The record's own list wins over the shared one. The shared index is checked against the list's
// present count, so a stale one yields no image. On false the outputs are left untouched, and
// callers must not use them.
bool CODDrawnMenu::ImageOf(const CODDrawnMenuItem& item, CImageList** list, int* index) const {
  if (item.pOwnImages && item.nOwnImage >= 0) {
    *list = item.pOwnImages;
    *index = item.nOwnImage;
    return true;
  }
  if (item.nSharedImage >= 0 && SharedList() && item.nSharedImage < SharedList()->GetImageCount()) {
    *list = SharedList();
    *index = item.nSharedImage;
    return true;
  }
  return false;
}

// An item counts as a radio item when the menu holds a checked bitmap for its command id; that
// bitmap is only tested for, not drawn. A failed query means an ordinary check mark.
bool CODDrawnMenu::HasRadioCheck(UINT id) const {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_CHECKMARKS;
  return ::GetMenuItemInfoA(m_hMenu, id, FALSE, &info) && info.hbmpChecked;
}

// The point is the mark's top left corner. The radio disc takes 6 by 6 pixels and the check mark 7
// by 7, which is why callers offset the two differently or centre them only roughly.
void CODDrawnMenu::DrawCheckMark(CDC* dc, int x, int y, bool radio) const {
  const COLORREF colour = GetSysColor(COLOR_MENUTEXT);
  if (radio) {
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Ellipse(x, y, x + 6, y + 6);
    // Brush and pen are locals, so the old ones go back before these are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    return;
  }
  // Seven one-pixel strokes: down two rows, then up four.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  // Each stroke is three pixels high: stroke 2 covers rows 4 to 6, the lowest point, and stroke 6
  // covers rows 0 to 2.
  for (int i = 0; i < 7; ++i) dc->FillSolidRect(x + i, y + kTop[i], 1, 3, colour);
}

void CODDrawnMenu::DrawDisabledImage(CDC* dc, CImageList* list, int index, POINT at, COLORREF background) const {
  // The image's shape (pixels that are neither face nor highlight) embossed: highlight one pixel
  // right and down, shadow in place.
  const COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHILIGHT),
                 shade = GetSysColor(COLOR_3DSHADOW);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap canvas;
  canvas.CreateCompatibleBitmap(dc, m_nIconWidth, m_nIconHeight);
  CBitmap* old = memory.SelectObject(&canvas);
  // The ground must be a colour the shape test rejects, or the transparent parts of the image
  // would be embossed too: white is not dark for style 1, and the face colour is excluded for
  // style 0.
  memory.FillSolidRect(0, 0, m_nIconWidth, m_nIconHeight, m_nDisabledStyle == 1 ? RGB(255, 255, 255) : face);
  ImageList_Draw(list->GetSafeHandle(), index, memory, 0, 0, ILD_TRANSPARENT);
  std::vector<bool> shape(static_cast<size_t>(m_nIconWidth * m_nIconHeight));
  for (int y = 0; y < m_nIconHeight; ++y)
    for (int x = 0; x < m_nIconWidth; ++x) {
      const COLORREF p = memory.GetPixel(x, y);
      // Style 1 keeps the dark half of a black-and-white copy; style 0 what is not face or highlight.
      const bool dark = (GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3 < 128;
      // Stored row by row. In style 1 a pixel of RGB(200, 100, 50) averages 116 and belongs to the
      // shape.
      shape[static_cast<size_t>(y * m_nIconWidth + x)] = m_nDisabledStyle == 1 ? dark : p != face && p != light;
    }
  // The canvas is destroyed before the memory DC, so it must be out of the DC by then.
  memory.SelectObject(old);
  // Overwrites the whole icon area, so the caller passes the colour that lies under the icon.
  dc->FillSolidRect(at.x, at.y, m_nIconWidth, m_nIconHeight, background);
  // Highlight goes first so that the shadow wins where they overlap. Its offset reaches one pixel
  // past the icon's right and bottom edges.
  for (const auto& [colour, offset] : {std::pair<COLORREF, int>{light, 1}, {shade, 0}})
    for (int y = 0; y < m_nIconHeight; ++y)
      for (int x = 0; x < m_nIconWidth; ++x)
        if (shape[static_cast<size_t>(y * m_nIconWidth + x)]) dc->SetPixel(at.x + x + offset, at.y + y + offset, colour);
}

// Draws the text before the first tab at the left and the text after the last tab at the right:
// "Open\tCtrl+O" gives "Open" and "Ctrl+O". Anything between two tabs is not drawn, and without a
// tab the whole text goes left.
void CODDrawnMenu::DrawText(CDC* dc, RECT rect, const std::string& text, COLORREF colour) const {
  const size_t first = text.find('\t'), last = text.rfind('\t');
  const std::string left = text.substr(0, first);
  dc->SetTextColor(colour);
  dc->DrawText(left.c_str(), static_cast<int>(left.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (first == std::string::npos) return;
  const std::string right = text.substr(last + 1);
  // Keeps the right-hand text one icon width off the edge: a right edge of 200 becomes 184 with
  // 16-pixel icons.
  rect.right -= m_nIconWidth;
  dc->DrawText(right.c_str(), static_cast<int>(right.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void CODDrawnMenu::DrawClassic(LPDRAWITEMSTRUCT draw) {
  CDC* dc = CDC::FromHandle(draw->hDC);
  const auto& item = *reinterpret_cast<CODDrawnMenuItem*>(draw->itemData);
  RECT rect = draw->rcItem;
  const bool grayed = draw->itemState & ODS_GRAYED, checked = draw->itemState & ODS_CHECKED;
  // A grayed item under the cursor looks selected only when the switch allows it; everything below
  // uses this flag, not the raw state.
  const bool selected = (draw->itemState & ODS_SELECTED) && (!grayed || s_bClassicSelectDisabled);
  const COLORREF menu = GetSysColor(IsNewLook() ? COLOR_3DFACE : COLOR_MENU);
  if (item.nFlags & MF_SEPARATOR) {
    dc->FillSolidRect(&rect, menu);
    RECT line = rect;
    line.top += (rect.bottom - rect.top) / 2;
    dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  CImageList* list = nullptr;
  int index = -1;
  const bool image = ImageOf(item, &list, &index);
  // The menu's own check images serve only items without an image; an item with one shows its
  // check through the cell's frame and fill.
  const bool checkList = !image && checked && m_pCheckImages;
  RECT bar = rect;
  // The highlight bar starts one pixel past the image cell, which is icon width + 4 wide, so the
  // cell keeps its own background.
  if (image || checkList) bar.left += m_nIconWidth + 5;
  dc->FillSolidRect(&rect, menu);
  if (selected) dc->FillSolidRect(&bar, GetSysColor(COLOR_HIGHLIGHT));
  // Centres the cell: an item 23 high with a 15-pixel icon gives (23 - 15 - 4) / 2 = 2. Never
  // negative, so the cell does not start above the item.
  const int dy = std::max(0, static_cast<int>(rect.bottom - rect.top - m_nIconHeight - 4) / 2);
  RECT cell{rect.left, rect.top + dy, rect.left + m_nIconWidth + 4, rect.top + dy + m_nIconHeight + 4};
  const POINT at{rect.left + 2, rect.top + dy + 2};
  const bool frames = VersionClass() >= 2;
  if (checkList) {
    dc->FillSolidRect(&cell, menu);
    m_pCheckImages->Draw(dc, selected ? 1 : 0, at, ILD_TRANSPARENT);
  } else if (image && grayed) {
    DrawDisabledImage(dc, list, index, at, menu);
  } else if (image) {
    dc->FillSolidRect(&cell, checked && !selected ? Lighten(menu, 0.6) : menu);
    // Swapping the two colours makes the frame look raised for a selected item and sunken for a
    // checked one; checked wins when both hold.
    if (frames && (selected || checked))
      dc->Draw3dRect(&cell, GetSysColor(checked ? COLOR_3DSHADOW : COLOR_3DHILIGHT),
                     GetSysColor(checked ? COLOR_3DHILIGHT : COLOR_3DSHADOW));
    list->Draw(dc, index, at, ILD_TRANSPARENT);
  } else if (checked) {
    dc->FillSolidRect(&cell, selected ? menu : Lighten(menu, 0.6));
    if (frames) {
      dc->DrawEdge(&cell, BDR_SUNKENOUTER, BF_RECT);
      const bool radio = HasRadioCheck(draw->itemID);
      DrawCheckMark(dc, cell.left + (radio ? 5 : 4), cell.top + 4, radio);
    }
  }
  dc->SetBkMode(TRANSPARENT);
  // Sits one pixel high so that the highlight copy of a grayed text, shifted by one below, still
  // ends inside the item.
  RECT text{rect.left + m_nIconWidth + 9, rect.top - 1, rect.right, rect.bottom - 1};
  if (grayed && selected) {
    DrawText(dc, text, item.text, menu);
  } else if (grayed) {
    RECT raised = text;
    OffsetRect(&raised, 1, 1);
    // The highlight copy must come first; the gray text then covers it except for the one-pixel
    // edge.
    DrawText(dc, raised, item.text, GetSysColor(COLOR_3DHILIGHT));
    DrawText(dc, text, item.text, GetSysColor(COLOR_GRAYTEXT));
  } else {
    DrawText(dc, text, item.text, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  }
}

void CODDrawnMenu::DrawFlat(LPDRAWITEMSTRUCT draw) {
  CDC* target = CDC::FromHandle(draw->hDC);
  const auto& item = *reinterpret_cast<CODDrawnMenuItem*>(draw->itemData);
  UINT state = draw->itemState;
  const bool grayed = state & ODS_GRAYED;
  // Enabled items, and grayed ones that may show a selection, are painted straight on the target
  // with their state unchanged.
  if (!grayed || s_bFlatSelectDisabled) return DrawFlatItem(target, draw->rcItem, item, state);
  // A grayed item cannot be selected: it is drawn off screen with the menu font and copied in.
  state &= ~ODS_SELECTED;
  if (target->IsPrinting()) return DrawFlatItem(target, draw->rcItem, item, state);
  const RECT& r = draw->rcItem;
  CDC memory;
  memory.CreateCompatibleDC(target);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(target, r.right - r.left, r.bottom - r.top);
  CBitmap* old = memory.SelectObject(&buffer);
  CFont font;
  // A new memory DC does not carry the target's font, so the menu font has to be selected for the
  // text to match.
  CFont* oldFont = memory.SelectObject(MenuFont(&font));
  // Maps the item's top left corner to pixel 0,0 of the buffer, so DrawFlatItem and the BitBlt
  // source can both use the item's own coordinates: for an item at top 46, y = 46 lands in row 0.
  memory.SetWindowOrg(r.left, r.top);
  DrawFlatItem(&memory, r, item, state);
  target->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, r.left, r.top, SRCCOPY);
  // Font and bitmap are destroyed before the memory DC, so both are selected out first.
  memory.SelectObject(oldFont);
  memory.SelectObject(old);
}

void CODDrawnMenu::DrawFlatItem(CDC* dc, RECT rect, const CODDrawnMenuItem& item, UINT state) {
  const bool grayed = state & ODS_GRAYED, checked = state & ODS_CHECKED, selected = state & ODS_SELECTED;
  const bool newLook = IsNewLook();
  const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF column = newLook ? GetSysColor(COLOR_3DFACE) : Lighten(GetSysColor(COLOR_3DFACE), 0.25);
  const COLORREF fill = Lighten(highlight, newLook ? 0.7 : 0.85);
  const int columnWidth = m_nIconWidth + (s_bShadows ? 7 : 4);
  RECT columnRect{rect.left, rect.top, rect.left + columnWidth, rect.bottom};
  if (item.nFlags & MF_SEPARATOR) {
    dc->FillSolidRect(&rect, window);
    dc->FillSolidRect(&columnRect, column);
    RECT line{columnRect.right, rect.top + (rect.bottom - rect.top) / 2, rect.right, rect.bottom};
    dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
    return;
  }
  CBrush frame(highlight);
  // A selection covers the image column as well; otherwise the column keeps its own colour beside
  // the text area.
  if (selected) {
    dc->FillSolidRect(&rect, fill);
    dc->FrameRect(&rect, &frame);
  } else {
    dc->FillSolidRect(&rect, window);
    dc->FillSolidRect(&columnRect, column);
  }
  CImageList* list = nullptr;
  int index = -1;
  const int height = rect.bottom - rect.top;
  // Centres the image, rounding up: a 23-pixel column and a 16-pixel icon give (23 - 16 + 1) / 2 =
  // 4.
  const POINT at{rect.left + std::max(0, (columnWidth - m_nIconWidth + 1) / 2),
                 rect.top + std::max(0, (height - m_nIconHeight + 1) / 2)};
  // One pixel inside the item, so filling the cell leaves the selection frame intact.
  RECT cell{columnRect.left + 1, rect.top + 1, columnRect.right - 1, rect.bottom - 1};
  if (ImageOf(item, &list, &index)) {
    const auto& ids = SharedIdTable();
    // True when two further pictures follow the normal one. In an own list the count tells; in the
    // shared list the same id must stand three times in a row: ids 5, 5, 5, 9 qualify at index 0
    // but not at 1.
    const bool variants =
        s_bShadows && (list == item.pOwnImages ? list->GetImageCount() > 2
                                               : static_cast<size_t>(index) + 2 < ids.size() &&
                                                     ids[static_cast<size_t>(index)] == ids[static_cast<size_t>(index) + 1] &&
                                                     ids[static_cast<size_t>(index)] == ids[static_cast<size_t>(index) + 2]);
    if (grayed) {
      DrawDisabledImage(dc, list, index, at, selected ? fill : column);
      if (selected) dc->FrameRect(&rect, &frame);
    } else if (selected) {
      dc->FillSolidRect(&cell, fill);
      if (checked) {
        dc->FrameRect(&cell, &frame);
        list->Draw(dc, index, CPoint(at.x - 1, at.y - 1), ILD_TRANSPARENT);
      } else if (variants) {
        // The third picture goes down first, one pixel right and down, then the normal one covers
        // it one pixel left and up, so the image seems to float.
        list->Draw(dc, index + 2, CPoint(at.x + 1, at.y + 1), ILD_TRANSPARENT);
        list->Draw(dc, index, CPoint(at.x - 1, at.y - 1), ILD_TRANSPARENT);
      } else {
        list->Draw(dc, index, at, ILD_TRANSPARENT);
      }
    } else if (checked) {
      dc->FillSolidRect(&cell, Lighten(highlight, 0.85));
      dc->FrameRect(&cell, &frame);
      list->Draw(dc, index, CPoint(at.x - 1, at.y - 1), ILD_TRANSPARENT);
    } else {
      dc->FillSolidRect(&cell, column);
      // At rest the second picture is shown if there is one; the normal picture is kept for
      // selected or checked items.
      list->Draw(dc, variants ? index + 1 : index, at, ILD_TRANSPARENT);
    }
  } else if (checked) {
    // The check box is always 16 by 16, whatever the icon size, centred in the column: (23 - 16) /
    // 2 = 3.
    const int x = columnRect.left + (columnWidth - 16) / 2, y = rect.top + (height - 16) / 2;
    RECT check{x, y, x + 16, y + 16};
    dc->FillSolidRect(&check, Lighten(highlight, 0.85));
    dc->FrameRect(&check, &frame);
    DrawCheckMark(dc, x + 5, y + 4, HasRadioCheck(static_cast<UINT>(item.nId)));
  }
  // Opaque mode would paint the DC's background colour behind the letters, over the fill just
  // drawn.
  dc->SetBkMode(TRANSPARENT);
  // The start at columnWidth + 8 is the room MeasureItem reserved to the left of the text.
  RECT text{rect.left + columnWidth + 8, rect.top, rect.right, rect.bottom};
  COLORREF colour = GetSysColor(COLOR_MENUTEXT);
  if (grayed) colour = newLook || selected ? GetSysColor(COLOR_GRAYTEXT) : Lighten(GetSysColor(COLOR_GRAYTEXT), 0.4);
  DrawText(dc, text, item.text, colour);
}
