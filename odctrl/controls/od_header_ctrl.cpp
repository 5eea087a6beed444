// CODHeaderCtrl: creation and theme, item records, properties, layout, tips and the message switch.
#include "od_header_ctrl.h"

#include <algorithm>
#include <cstring>

#include "od_theme.h"

IMPLEMENT_DYNCREATE(CODHeaderCtrl, CHeaderCtrl)

COLORREF CODHeaderCtrl::s_crText = 0xAFC8D4;
COLORREF CODHeaderCtrl::s_crDividerLight = 0x598096;
COLORREF CODHeaderCtrl::s_crDividerDark = 0x00020A;
// An id of 0 means no picture: ThemePicture then gives null, and the setters take null as
// clearing.
int CODHeaderCtrl::s_nHeaderImageId = 0;
int CODHeaderCtrl::s_nLeftShadowImageId = 0;

namespace {

constexpr char kHeaderCtrlSection[] = "ODHeaderCtrl";
constexpr COLORREF kArrowLight = 0x598096, kArrowDark = 0x00020A;

// The caller owns the bitmap; ApplyTheme hands it on with deleteAfter TRUE.
HBITMAP ThemePicture(int id) { return id ? ODLoadImage(id, "TWImage") : nullptr; }

// Cuts CP936 text to at most `room` bytes, never between the two bytes of one character.
size_t CutMultibyte(const std::string& text, size_t room) {
  // The walk starts at the front because a second byte can also be 0x80 or above, so a byte in the
  // middle does not tell which half it is. With room 79, 78 plain bytes and then a double-byte
  // character give 78. A lone first byte at the end counts as one.
  size_t at = 0;
  while (at < text.size()) {
    size_t step = static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
    if (at + step > room) break;
    at += step;
  }
  return at;
}

}  // namespace

// Takes the class colours, so an instance has usable values before its window exists. The pressed
// item's text pointer is aimed at the object's own buffer, so a bytewise copy of the struct would
// still point into this object.
CODHeaderCtrl::CODHeaderCtrl() {
  m_crBack = GetSysColor(COLOR_3DFACE);
  m_crText = s_crText;
  m_crDividerLight = s_crDividerLight;
  m_crDividerDark = s_crDividerDark;
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
  m_pressedItem.pszText = m_szPressedText;
  m_pressedItem.cchTextMax = sizeof m_szPressedText;
}

CODHeaderCtrl::~CODHeaderCtrl() {
  // Only the font made in SetFontFrom is kept in m_font, so this never deletes a caller's font.
  if (m_font) DeleteObject(m_font);
}

// Changes only the class-wide values. An existing header shows them after ApplyTheme, which is why
// the theme message calls the two in this order.
void CODHeaderCtrl::LoadThemeSettings() {
  s_crText = static_cast<COLORREF>(ODGetColor(kHeaderCtrlSection, "ColorText", static_cast<int>(s_crText)));
  s_crDividerLight = static_cast<COLORREF>(ODGetColor(kHeaderCtrlSection, "ColorDividerLight", static_cast<int>(s_crDividerLight)));
  s_crDividerDark = static_cast<COLORREF>(ODGetColor(kHeaderCtrlSection, "ColorDividerDark", static_cast<int>(s_crDividerDark)));
  s_nHeaderImageId = ODGetInt(kHeaderCtrlSection, "HeaderImageID", s_nHeaderImageId);
  s_nLeftShadowImageId = ODGetInt(kHeaderCtrlSection, "LeftShadowImageID", s_nLeftShadowImageId);
}

// The class values and both pictures; `mode` is the background's drawing mode.
void CODHeaderCtrl::ApplyTheme(int mode) {
  // Replaces colours set on this instance through SetTextColor or SetDividerColors as well.
  // Nothing is redrawn here; the theme message invalidates afterwards.
  m_crText = s_crText;
  m_crDividerLight = s_crDividerLight;
  m_crDividerDark = s_crDividerDark;
  SetBackgroundImage(TRUE, ThemePicture(s_nHeaderImageId), mode, FALSE);
  SetLeftShadowImage(TRUE, ThemePicture(s_nLeftShadowImageId), FALSE);
}

LRESULT CODHeaderCtrl::OnCreate(WPARAM wParam, LPARAM lParam) {
  // The common control sets itself up first, and -1 from it ends the creation before anything is
  // loaded or marked. The mark set below is taken off again in WM_NCDESTROY.
  LRESULT result = Default();
  (void)wParam;
  (void)lParam;
  if (result == -1) return result;
  ApplyTheme(kBackTile);
  ODMarkWindow(m_hWnd, kODHeaderCtrlMark);
  return result;
}

// ---- records and properties ----

int CODHeaderCtrl::SetProperty(int code, int value) {
  // A known code returns 1 and repaints the header if it has a window; an unknown one returns 0
  // and changes nothing.
  switch (code) {
    case kPropMargin: m_nMargin = value; break;
    case kPropArrowSize:
      // Both sizes travel in one value: 0x00050008 means 8 wide and 5 high.
      m_nArrowWidth = LOWORD(value);
      m_nArrowHeight = HIWORD(value);
      break;
    case kPropWidenByBorders: m_bWidenByBorders = value != 0; break;
    case kPropDragCursor: m_nDragCursorId = static_cast<UINT>(value); break;
    case kPropDropTarget:
      // Window handles are 32-bit values, as on the platform.
      m_hDropTarget = reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<UINT>(value)));
      break;
    case kPropToolTips: EnableToolTips(value != 0); break;
    case kPropFitToWidth:
      // Mode 1 fits the columns at once. Another mode other than 0 waits for the next layout, and
      // 0 stops OnLayout from fitting.
      m_nFitMode = value;
      if (value == 1) FitToWidth(-1);
      break;
    default: return 0;
  }
  if (m_hWnd) Invalidate();
  return 1;
}

int CODHeaderCtrl::ItemWidth(int index) const {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  // A failed query also gives 0, so the result does not tell it from an item of no width.
  return GetItem(index, &item) ? item.cxy : 0;
}

void CODHeaderCtrl::SetItemWidth(int index, int width) {
  HDITEMA item{};
  item.mask = HDI_WIDTH;
  item.cxy = width;
  SetItem(index, &item);
}

BOOL CODHeaderCtrl::GetItemEx(int index, OD_HEADERITEM* record) const {
  if (!ValidIndex(index) || !record) return FALSE;
  *record = m_records[static_cast<size_t>(index)];
  // A fixed-width item reports its present width as both limits, so at 120 pixels the caller reads
  // 120 and 120. Only the caller's copy changes; the stored limits stay.
  if (record->nFlags & OD_HEADERITEM::kFixedWidth) record->nMinWidth = record->nMaxWidth = ItemWidth(index);
  return TRUE;
}

// Stores the record and brings the item's width into line with it, whereas SetItemRecord only
// stores.
BOOL CODHeaderCtrl::SetItemEx(int index, const OD_HEADERITEM& record) {
  if (!ValidIndex(index)) return FALSE;
  m_records[static_cast<size_t>(index)] = record;
  const int old = ItemWidth(index);
  int width = old;
  if (record.nFlags & OD_HEADERITEM::kFitContent)
    width = GetContentWidth(index, (record.nFlags & OD_HEADERITEM::kFitWithArrow) != 0);
  if (!(record.nFlags & OD_HEADERITEM::kFixedWidth)) {
    // The maximum is applied last and wins over a larger minimum; 0 or less means no maximum.
    // Content of 130 with limits 50 and 120 gives 120, and limits 100 and 80 give 80.
    width = std::max(width, record.nMinWidth);
    if (record.nMaxWidth > 0) width = std::min(width, record.nMaxWidth);
  }
  // An unchanged width is not set again, which spares the parent the control's change
  // notifications.
  if (width != old) SetItemWidth(index, width);
  return TRUE;
}

BOOL CODHeaderCtrl::SetItemRecord(int index, const OD_HEADERITEM& record) {
  if (!ValidIndex(index)) return FALSE;
  m_records[static_cast<size_t>(index)] = record;
  return TRUE;
}

int CODHeaderCtrl::GetColumnId(int index) const {
  // An index out of range also answers 0, so 0 alone does not prove that the item exists.
  return ValidIndex(index) ? m_records[static_cast<size_t>(index)].nColumnId : 0;
}

BOOL CODHeaderCtrl::SetColumnId(int index, int id) {
  if (!ValidIndex(index)) return FALSE;
  m_records[static_cast<size_t>(index)].nColumnId = id;
  return TRUE;
}

// Only stores the limits; an item already outside them is not resized here.
BOOL CODHeaderCtrl::SetItemLimits(int index, int minimum, int maximum) {
  if (!ValidIndex(index)) return FALSE;
  m_records[static_cast<size_t>(index)].nMinWidth = minimum;
  m_records[static_cast<size_t>(index)].nMaxWidth = maximum;
  return TRUE;
}

int CODHeaderCtrl::TextWidth(const char* text) {
  HDC dc = ::GetDC(m_hWnd);
  // A DC from GetDC does not come with the window's WM_SETFONT font, so the font must be selected
  // before measuring.
  HGDIOBJ old = ::SelectObject(dc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return size.cx;
}

// Adds up the parts an item shows, each followed by a margin except the text. With margin 6, a
// 16-pixel image and 40 pixels of text it is 6 + 16 + 6 + 40 = 68; an 8-pixel arrow adds 14 and
// makes 82. Text longer than the buffer is measured by what fits in it, and a failed query gives
// 0.
int CODHeaderCtrl::GetContentWidth(int index, BOOL withArrow) {
  char text[80] = {};
  HDITEMA item{};
  item.mask = HDI_FORMAT | HDI_TEXT | HDI_BITMAP;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  if (!GetItem(index, &item)) return 0;
  int width = m_nMargin;
  // The image width is the one remembered from the last HDM_SETIMAGELIST.
  if (item.fmt & HDF_IMAGE) width += m_nImageWidth + m_nMargin;
  BITMAP bitmap{};
  if ((item.fmt & HDF_BITMAP) && item.hbm && GetObjectA(item.hbm, sizeof bitmap, &bitmap))
    width += bitmap.bmWidth + m_nMargin;
  if (withArrow) width += m_nArrowWidth + m_nMargin;
  if (item.fmt & HDF_STRING) width += TextWidth(text);
  return width;
}

// Records the state for display and sorts nothing. The index is followed through insertions and
// deletions in WindowProc; -1 means no sorted item.
void CODHeaderCtrl::SetSortState(int item, BOOL ascending) {
  m_nSortItem = item;
  m_bAscending = ascending;
  if (m_hWnd) Invalidate();
}

int CODHeaderCtrl::GetSortState(BOOL* ascending) const {
  if (ascending) *ascending = m_bAscending;
  return m_nSortItem;
}

int CODHeaderCtrl::GetHeight() const {
  // A fixed height wins over the window's own. Otherwise the present window height counts, which
  // is 0 for a header made with an empty rectangle; OnLayout relies on that.
  if (m_nFixedHeight > 0) return m_nFixedHeight;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  return r.bottom - r.top;
}

// Holds for this header until the next ApplyTheme, and returns the colour it replaces.
COLORREF CODHeaderCtrl::SetTextColor(COLORREF colour, BOOL redraw) {
  COLORREF old = m_crText;
  m_crText = colour;
  if (redraw && m_hWnd) Invalidate();
  return old;
}

void CODHeaderCtrl::SetDividerColors(COLORREF dark, COLORREF light, BOOL redraw) {
  m_crDividerDark = dark;
  m_crDividerLight = light;
  if (redraw && m_hWnd) Invalidate();
}

BOOL CODHeaderCtrl::SetBackgroundImage(BOOL deleteAfter, HBITMAP bitmap, int mode, BOOL redraw) {
  m_background.Free();  // the copy is ours: the old picture always goes
  m_nBackMode = mode;
  BOOL ok = TRUE;
  // Null just clears the picture and counts as success. With deleteAfter the caller's bitmap is
  // deleted whether or not the copy succeeded, so the caller must not use the handle again.
  if (bitmap) {
    ok = m_background.CreateFromBitmap(bitmap);
    if (deleteAfter) DeleteObject(bitmap);
  }
  if (redraw && m_hWnd) Invalidate();
  return ok;
}

BOOL CODHeaderCtrl::SetBackgroundImage(UINT bitmapId, int mode, BOOL redraw) {
  // The bitmap loaded here belongs to nobody else, so it is handed over for deletion.
  return SetBackgroundImage(TRUE, ::LoadBitmapA(ODGetThemeModule(), MAKEINTRESOURCEA(bitmapId)), mode, redraw);
}

BOOL CODHeaderCtrl::SetBackgroundImage(UINT pictureId, LPCSTR type, int mode, BOOL redraw) {
  m_nBackMode = mode;
  BOOL ok = m_background.LoadFromImageFile(ODGetThemeModule(), MAKEINTRESOURCEA(pictureId), type, 0);
  if (redraw && m_hWnd) Invalidate();
  return ok;
}

BOOL CODHeaderCtrl::SetBackgroundImage(LPCSTR file, int mode, BOOL redraw) {
  m_nBackMode = mode;
  // Null for both module and type marks the name as a path and not a resource.
  BOOL ok = m_background.LoadFromImageFile(nullptr, file, nullptr, 0);
  if (redraw && m_hWnd) Invalidate();
  return ok;
}

BOOL CODHeaderCtrl::SetLeftShadowImage(BOOL deleteAfter, HBITMAP bitmap, BOOL redraw) {
  m_leftShadow.Free();
  BOOL ok = TRUE;
  if (bitmap) {
    ok = m_leftShadow.CreateFromBitmap(bitmap);
    // The key colour is taken from the new copy's top-left pixel, so a shadow picture needs its
    // key colour in that corner.
    m_leftShadow.SetKeyColorFromPixel(0, 0);
    if (deleteAfter) DeleteObject(bitmap);
  }
  if (redraw && m_hWnd) Invalidate();
  return ok;
}

void CODHeaderCtrl::SetFontFrom(HFONT font) {
  LOGFONTA logFont{};
  // A null or unreadable font leaves the present one in place. Checking before anything is deleted
  // keeps m_font and m_logFont in step.
  if (!font || !GetObjectA(font, sizeof logFont, &logFont)) return;
  m_logFont = logFont;
  if (m_font) DeleteObject(m_font);
  // A font of our own, so the caller may delete the one it passed without affecting this header.
  m_font = CreateFontIndirectA(&m_logFont);
}

// ---- layout and tips ----

LRESULT CODHeaderCtrl::OnLayout(LPARAM lParam) {
  auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
  // Taken before Default, because the common control moves prc's top down by its own height while
  // it handles the layout.
  const RECT before = layout && layout->prc ? *layout->prc : RECT{};
  LRESULT result = Default();
  if (!result || !layout || !layout->prc || !layout->pwpos) return result;
  if (m_bWidenByBorders) layout->pwpos->cx += 2 * GetSystemMetrics(SM_CXBORDER);
  // A header made with an empty rectangle keeps the height the common control chose.
  const int height = GetHeight();
  if (height > 0) {
    // The header's height and the top of the space left below it must agree. From a top of 0 and a
    // height of 24, cy becomes 24 and prc's top 24; changing only one would leave a gap or an
    // overlap.
    layout->pwpos->cy = height;
    layout->prc->top = before.top + height;
  }
  // Not while a divider is dragged, as fitting would work against the width the user is setting.
  if (m_nFitMode && !m_bDividerDrag) FitToWidth(-1);
  return result;
}

LRESULT CODHeaderCtrl::OnNotifyTip(NMHDR* header) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  // The item is the one from the last WM_NCHITTEST. Without a valid item or a tip text the
  // structure is left as it came.
  if (header->idFrom != kTipToolId || !ValidIndex(m_nHitItem)) return 0;
  const std::string& tip = m_records[static_cast<size_t>(m_nHitItem)].strTip;
  if (tip.empty()) return 0;
  // The buffer holds 79 bytes and the terminator; a double-byte character is never split.
  const size_t n = CutMultibyte(tip, sizeof info->szText - 1);
  // The text is copied into the notification's own buffer, so the tip window holds no pointer into
  // a record that may be erased.
  std::memcpy(info->szText, tip.data(), n);
  info->szText[n] = '\0';
  info->lpszText = info->szText;
  return 0;
}

INT_PTR CODHeaderCtrl::OnToolHitTest(POINT point, TOOLINFOA* info) const {
  HDHITTESTINFO hit{point, 0, -1};
  const int item = static_cast<int>(::SendMessageA(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Off the items it gives -1 and leaves `info` untouched; RelayToTips takes that as no tool to
  // add.
  if (item < 0 || hit.iItem < 0 || !info) return -1;
  info->cbSize = 44;
  info->uFlags = 0x40000000;
  info->hwnd = m_hWnd;
  info->uId = kTipToolId;
  GetItemRect(hit.iItem, &info->rect);
  // Makes the tip window ask for the text when it needs it, through the TTN_NEEDTEXTA that
  // OnNotifyTip answers, so a changed tip needs no new tool.
  info->lpszText = LPSTR_TEXTCALLBACKA;
  return hit.iItem;
}

BOOL CODHeaderCtrl::EnableToolTips(BOOL enable) {
  if (!enable) {
    if (m_tips.GetSafeHwnd()) m_tips.DestroyWindow();
    // Forgets the tool that went with the window, so that a tip window made later gets its tool
    // added on the next mouse message.
    m_nTipItem = -1;
    return TRUE;
  }
  return m_tips.GetSafeHwnd() || m_tips.Create(this);
}

// The tool follows the item under the mouse (one tool id for every item), and the tip window
// hears each mouse message.
void CODHeaderCtrl::RelayToTips(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_tips.GetSafeHwnd()) return;
  TOOLINFOA tool{};
  const INT_PTR item = OnToolHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &tool);
  // Moving from item 2 to item 3 takes the tool off and adds it with the rectangle of item 3;
  // moving off the items only takes it off. Within one item the tool stays as it is.
  if (item != m_nTipItem) {
    m_tips.DelTool(this, kTipToolId);
    if (item >= 0) m_tips.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    m_nTipItem = item;
  }
  MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
  m_tips.RelayEvent(&msg);
}

// Windows asks for the hit test before it sends WM_SETCURSOR and the mouse messages, so what is
// stored here is what OnSetCursor and OnNotifyTip read afterwards. The point arrives in screen
// coordinates and is converted first.
LRESULT CODHeaderCtrl::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &p);
  m_ptHit = p;
  HDHITTESTINFO hit{p, 0, -1};
  HitTest(&hit);
  m_nHitItem = hit.iItem;
  m_nHitFlags = hit.flags;
  // Away from the items this counts as resizable, so OnSetCursor leaves the cursor to the common
  // control. The index is checked before the record is read.
  m_bHitResizable = !ValidIndex(hit.iItem) || !(m_records[static_cast<size_t>(hit.iItem)].nFlags & OD_HEADERITEM::kFixedWidth);
  (void)wParam;
  return Default();
}

LRESULT CODHeaderCtrl::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  if ((m_nHitFlags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && !m_bHitResizable) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    // Ends the handling here; passing the message on would let the control put its resize cursor
    // over the divider of a fixed-width item.
    return 1;
  }
  return Default();
}

// ---- the message switch ----

LRESULT CODHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // This message number comes from a function call and so cannot be a case label; it is tested
  // before the switch.
  if (message == ODThemeChangeMessage()) {
    LoadThemeSettings();
    ApplyTheme(kBackStretch);
    Invalidate();
    return Default();
  }
  switch (message) {
    case WM_CREATE: return OnCreate(wParam, lParam);
    case HDM_INSERTITEMA: {
      // The control inserts first, since the index it returns is the true one: a request past the
      // end is appended. A refused insertion adds no record, so records and items stay matched.
      const LRESULT index = Default();
      if (index < 0) return index;
      const auto at = static_cast<int>(std::min<LRESULT>(index, static_cast<LRESULT>(m_records.size())));
      m_records.insert(m_records.begin() + at, OD_HEADERITEM{});
      // Keeps the sort mark on its item: with item 2 sorted, an insertion at 1 makes it 3. No
      // sort, -1, is below every position and stays.
      if (m_nSortItem >= at) ++m_nSortItem;
      return index;
    }
    case HDM_DELETEITEM:
      if (ValidIndex(static_cast<int>(wParam))) {
        m_records.erase(m_records.begin() + static_cast<int>(wParam));
        // Deleting the sorted item clears the mark, and deleting one before it moves the mark
        // down: sorted 3, deleted 1, gives 2.
        if (m_nSortItem == static_cast<int>(wParam)) m_nSortItem = -1;
        else if (m_nSortItem > static_cast<int>(wParam)) --m_nSortItem;
      }
      return Default();
    case HDM_SETIMAGELIST: {
      int cx = 0, cy = 0;
      // Removing the list, or failing to read its size, keeps the last size.
      if (lParam && ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lParam), &cx, &cy)) {
        m_nImageWidth = cx;
        m_nImageHeight = cy;
      }
      return Default();
    }
    case HDM_SETHOTDIVIDER:
      // A wParam other than 0 means lParam holds a point, and 0 means it holds the divider's
      // index. Our own marker answers, and the message does not reach the common control.
      return wParam ? SetDropMarker(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})
                    : SetDropMarker(static_cast<int>(lParam));
    case HDM_LAYOUT: return OnLayout(lParam);
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->code == TTN_NEEDTEXTA) return OnNotifyTip(header);
      return Default();
    }
    case WM_NCHITTEST: return OnNcHitTest(wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(wParam, lParam);
    case WM_LBUTTONDOWN:
      // The tip window hears of the press before the header acts on it; the other two mouse
      // messages keep the same order.
      RelayToTips(message, wParam, lParam);
      return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONUP:
      RelayToTips(message, wParam, lParam);
      return OnLButtonUp(wParam, lParam);
    case WM_MOUSEMOVE:
      RelayToTips(message, wParam, lParam);
      return OnMouseMove(wParam, lParam);
    case WM_CANCELMODE: {
      LRESULT result = Default();
      // When the system cancels the mouse mode a column drag in progress ends with FALSE, as it
      // does when the window is destroyed.
      if (m_bDragging) EndColumnDrag(FALSE);
      return result;
    }
    case WM_PAINT: OnPaint(); return 0;
    // Reports the background as erased, so Windows does not clear the header before OnPaint and it
    // does not flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SYSCOLORCHANGE:
      // Only the arrow and back colours are reset here; the text and divider colours come from the
      // theme and stay.
      m_crArrowLight = kArrowLight;
      m_crArrowDark = kArrowDark;
      m_crBack = GetSysColor(COLOR_3DFACE);
      return Default();
    case WM_SETFONT: {
      LRESULT result = Default();
      // WM_SETFONT leaves the font with its sender, so measuring uses a copy made here.
      SetFontFrom(reinterpret_cast<HFONT>(wParam));
      return result;
    }
    case WM_NCDESTROY:
      // All of this must come before the base call, which detaches the object from its window;
      // afterwards m_hWnd could no longer be used to remove the mark.
      if (m_bDragging) EndColumnDrag(FALSE);
      EnableToolTips(FALSE);
      SetDropMarker(-1);
      ODUnmarkWindow(m_hWnd, kODHeaderCtrlMark);
      return CHeaderCtrl::WindowProc(message, wParam, lParam);
    default: return CHeaderCtrl::WindowProc(message, wParam, lParam);
  }
}
