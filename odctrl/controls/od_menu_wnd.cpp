// CODMenuWnd: creation, items and their images, the theme, loading a system menu, and where a
// menu opens on the screen.
#include "od_menu_wnd.h"

#include <algorithm>

#include "od_theme.h"

namespace {

// Builds and fills popup menus whose items sit in columns, owned by the menu, with a null entry
// standing for a separator. Theme values are loaded into statics shared by the class and copied
// into a menu by its constructor and by Create, except for colours the menu has set itself. Create
// has to come first, because items can be added only to columns it has made. A submenu is owned by
// its item and linked to the menu above it, and that link decides where it opens and where its
// notifications go. The placement functions at the end are used when a menu is shown.
constexpr const char* kColourKeys[CODMenuWnd::kColours] = {
    "ColumnColor",     "TextBkColor",    "ImageBkColor",      "SepHiLightColor",     "SepShadowColor",
    "ItemBkNormalColor", "ItemBkMoveColor", "ItemEdgeMoveColor", "ItemTextNormalColor", "ItemTextDisableColor"};
// In CODBorder's part order: left, right, top, bottom, then the corners.
constexpr const char* kEdgeKeys[CODBorder::kParts] = {"EdgeLeftImg",     "EdgeRightImg",      "EdgeTopImg",
                                                      "EdgeBottomImg",   "EdgeLeftTopImg",    "EdgeRightTopImg",
                                                      "EdgeLeftBottomImg", "EdgeRightBottomImg"};
constexpr char kMenuSection[] = "ODMenu";
constexpr char kClassName[] = "ODMenuWnd";

}  // namespace

// Same order as the Colour enum and kColourKeys, so one index serves all three. A COLORREF is
// 0x00BBGGRR: 0x0000FF is pure red, and 0xAFD0E1 is red E1, green D0, blue AF. The last entry is
// read from the system once, at program start.
COLORREF CODMenuWnd::s_colours[kColours] = {0x0000FF, 0xAFD0E1, 0xAFD0E1, 0xECFFFF, 0x3B5279,
                                            0xAFD0E1, 0x5D7D9C, 0x5D7D9C, 0xFFFFFF, GetSysColor(COLOR_GRAYTEXT)};
std::string CODMenuWnd::s_edgeSpecs[CODBorder::kParts];

// Each lookup is handed the value now held, so repeated loads build on each other. Existing menus
// keep their copies until their next Create.
void CODMenuWnd::LoadThemeSettings() {
  for (int i = 0; i < kColours; ++i)
    s_colours[i] = static_cast<COLORREF>(ODGetColor(kMenuSection, kColourKeys[i], static_cast<int>(s_colours[i])));
  for (int i = 0; i < CODBorder::kParts; ++i) {
    char value[128] = {};
    ODGetString(kMenuSection, kEdgeKeys[i], s_edgeSpecs[i].c_str(), value, sizeof value);
    s_edgeSpecs[i] = value;
  }
}

CODMenuWnd::CODMenuWnd() : m_tooltip() {
  // The theme is copied here already, so GetColor answers before Create. In the item table -1
  // means that no colour has been chosen.
  m_font = ODDefaultFont(-12);
  std::copy(std::begin(s_colours), std::end(s_colours), m_colours);
  for (auto& kind : m_itemColours) std::fill(std::begin(kind), std::end(kind), static_cast<COLORREF>(-1));
  // CS_DBLCLKS makes Windows send WM_LBUTTONDBLCLK, which the menu treats as a click.
  ODRegisterControlClass(kClassName, CS_DBLCLKS, nullptr);
}

CODMenuWnd::~CODMenuWnd() {
  // The window goes first because OnDestroy still walks the items. Virtual calls made from here
  // reach this class's versions, not those of a derived class.
  if (GetSafeHwnd()) DestroyWindow();
  FreeColumns();
}

// Clearing the columns also deletes the submenus their items own, so the open-submenu pointer and
// the stored places must be reset with them.
void CODMenuWnd::FreeColumns() {
  m_columns.clear();
  m_pOpenSub = nullptr;
  m_cur = m_hover = m_waiting = Place{};
}

BOOL CODMenuWnd::Create(int columns, CWnd* parent, UINT /*flag*/) {
  if (columns < 0) return FALSE;
  // The old window is destroyed while its items still exist, since OnDestroy uses them.
  if (GetSafeHwnd()) DestroyWindow();
  FreeColumns();
  HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, 10, 10, parentWindow, nullptr))
    return FALSE;
  if (m_tooltip.Create(this, FALSE)) {
    m_tooltip.AddTool(m_hWnd, "");
    m_tooltip.SendMessage(1048, 0, 300);  // the widest tip
  }
  ApplyTheme();
  // Columns are made last, so after a failed Create there are none and AddItem refuses everything.
  // Zero columns is accepted, with the same effect on AddItem.
  m_columns.resize(static_cast<size_t>(columns));
  return TRUE;
}

// Copies every theme value the menu has not set itself, and the frame's pictures.
void CODMenuWnd::ApplyTheme() {
  for (int i = 0; i < kColours; ++i)
    if (!m_colourSet[i]) m_colours[i] = s_colours[i];
  for (int i = 0; i < CODBorder::kParts; ++i) {
    // A picture is reloaded only when its description changed or nothing is loaded for it.
    if (m_edgeSpecs[i] == s_edgeSpecs[i] && !m_border.m_images[i].IsEmpty()) continue;
    m_edgeSpecs[i] = s_edgeSpecs[i];
    m_border.m_images[i].Clear();
    ODLoadImageFromSpec(m_edgeSpecs[i].c_str(), &m_border.m_images[i]);
  }
  // Without pictures the frame is a one-pixel line in the separator's shadow colour.
  const int widths[4] = {1, 1, 1, 1};
  m_border.SetBorderWidths(widths, nullptr);
  for (int side = 0; side < 4; ++side) m_border.SetBorderColor(m_colours[kSepShadow], side);
}

CODMenuWnd* CODMenuWnd::GetRoot() {
  CODMenuWnd* menu = this;
  while (menu->m_pParentMenu) menu = menu->m_pParentMenu;
  return menu;
}

// Separators count as rows; a column out of range has 0 rows, which GetItem relies on for its own
// column check.
int CODMenuWnd::GetRowCount(int column) const {
  return column >= 0 && column < GetColumnCount() ? static_cast<int>(m_columns[static_cast<size_t>(column)].size())
                                                  : 0;
}

CODMenuItem* CODMenuWnd::GetItem(int row, int column) const {
  if (row < 0 || row >= GetRowCount(column)) return nullptr;
  return m_columns[static_cast<size_t>(column)][static_cast<size_t>(row)].get();
}

// The item takes its colours, font and direct-key setting now, so later changes to the menu's
// defaults do not reach it. The menu keeps ownership of the returned pointer, which is valid until
// the columns are freed.
CODMenuItem* CODMenuWnd::AddItem(LPCSTR text, UINT id, LPCSTR tip, int column, UINT flags) {
  // A menu made with no columns (or a column past the last) has nowhere to put the item.
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  auto& items = m_columns[static_cast<size_t>(column)];
  if ((!text || !*text) && id == 0) {
    items.push_back(nullptr);
    return nullptr;
  }
  auto item = std::make_unique<CODMenuItem>(id, text, tip);
  for (int kind = 0; kind < CODMenuItem::kKinds; ++kind)
    for (int state = 0; state < CODMenuItem::kStates; ++state) {
      // A colour set through SetItemColor wins over the theme. Whatever is still -1 is not passed
      // on, so the item keeps its own starting value; a normal icon frame (kIconFrame, state 0) is
      // such a case unless it was set.
      COLORREF colour = m_itemColours[kind][state];
      if (!m_itemColourSet[kind][state]) {
        // The theme's five item colours, the normal ones also for checked items.
        if (kind == CODMenuItem::kBack && (state == 0 || state == 1 || state == 4)) colour = m_colours[kItemBkNormal];
        if (kind == CODMenuItem::kBack && state == 2) colour = m_colours[kItemBkMove];
        if (kind == CODMenuItem::kFrame && state == 2) colour = m_colours[kItemEdgeMove];
        if (kind == CODMenuItem::kText && (state == 0 || state == 1 || state == 4)) colour = m_colours[kItemTextNormal];
        if (kind == CODMenuItem::kText && state == 3) colour = m_colours[kItemTextDisable];
      }
      if (colour != static_cast<COLORREF>(-1)) item->SetColor(kind, state, colour);
    }
  item->SetFont(m_font);
  item->SetDirectKey(m_bDirectKey);
  if (flags & MF_CHECKED) item->SetChecked(TRUE);
  if (flags & MF_GRAYED) item->SetEnabled(FALSE);
  items.push_back(std::move(item));
  return items.back().get();
}

BOOL CODMenuWnd::SetItemImage(int row, int slot, LPCSTR spec, int column) {
  if (!GetItem(row, column) || slot < 0 || slot >= CODMenuItem::kSlots) return FALSE;
  // The image is built with the next timer id, but the id is used up only when loading succeeds:
  // the first picture gets 61000, the next 61001. Ids must stay distinct because OnTimer finds the
  // picture by its id.
  auto image = std::make_unique<CODImage>(this, m_nNextImageTimer, TRUE);
  ODLoadImageFromSpec(spec, image.get());
  if (image->IsEmpty()) return FALSE;
  ++m_nNextImageTimer;
  return GetItem(row, column)->SetImage(slot, std::move(image));
}

BOOL CODMenuWnd::SetItemImageList(int row, CImageList* images, int index, int column) {
  CODMenuItem* item = GetItem(row, column);
  if (!item) return FALSE;
  item->SetImageList(images, index);
  if (IsWindowVisible()) InvalidateItem(Place{column, row});
  return TRUE;
}

BOOL CODMenuWnd::SetItemChecked(int row, BOOL on, int column) {
  CODMenuItem* item = GetItem(row, column);
  if (!item) return FALSE;
  item->SetChecked(on);
  if (IsWindowVisible()) InvalidateItem(Place{column, row});
  return TRUE;
}

BOOL CODMenuWnd::SetItemEnabled(int row, BOOL on, int column) {
  CODMenuItem* item = GetItem(row, column);
  if (!item) return FALSE;
  item->SetEnabled(on);
  if (IsWindowVisible()) InvalidateItem(Place{column, row});
  return TRUE;
}

// Appends to what the column already holds, so loading twice gives the items twice. Submenus are
// loaded by recursion, each into a one-column menu.
BOOL CODMenuWnd::LoadFromMenu(HMENU menu, int column) {
  if (!menu || column < 0 || column >= GetColumnCount()) return FALSE;
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    // An entry that cannot be read is skipped and the rest are still loaded. Access is by
    // position, since separators have no id of their own to look up.
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) continue;
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    CODMenuItem* item = AddItem(text, info.wID, nullptr, column,
                                (info.fState & MFS_CHECKED) ? MF_CHECKED : 0);
    // Null here means a separator was added, which has no state or submenu to copy.
    if (!item) continue;
    // MFS_GRAYED is 0x3, so either of its two bits disables the item.
    if (info.fState & MFS_GRAYED) item->SetEnabled(FALSE);
    if (!info.hSubMenu) continue;
    auto sub = std::make_unique<CODMenuWnd>();
    if (!sub->Create(1, this)) continue;
    // The parent link makes the submenu open beside its item and pass notifications upwards; the
    // parent item is what PlaceSub searches for.
    sub->m_pParentMenu = this;
    sub->m_pParentItem = item;
    sub->m_bRoot = FALSE;
    sub->LoadFromMenu(info.hSubMenu, 0);
    item->SetSubMenu(std::move(sub));
  }
  if (IsWindowVisible()) Invalidate();
  return TRUE;
}

void CODMenuWnd::SetTitle(LPCSTR title) {
  m_title = title ? title : "";
  if (GetSafeHwnd() && IsWindowVisible()) Invalidate(FALSE);
}

BOOL CODMenuWnd::SetBackgroundImage(LPCSTR spec) {
  // The old picture is dropped before loading, so a failed load leaves no background. An empty
  // description stops here and counts as success.
  m_background.Clear();
  if (spec && *spec) {
    m_background.SetOwner(this, m_nNextImageTimer++, TRUE);
    ODLoadImageFromSpec(spec, &m_background);
    m_background.SetDrawMode(CODImage::kTiled);
    if (m_background.IsEmpty()) return FALSE;
    if (GetSafeHwnd() && IsWindowVisible()) m_background.StartAnimation();
  }
  if (GetSafeHwnd() && IsWindowVisible()) Invalidate(FALSE);
  return TRUE;
}

// Climbs one menu at a time until the root, where the base version does nothing; an override on
// the root therefore sees the whole chain.
void CODMenuWnd::NotifyOpen(CODMenuWnd* menu) {
  if (m_pParentMenu) m_pParentMenu->NotifyOpen(menu);
}

void CODMenuWnd::NotifySelect(CODMenuWnd* menu, CODMenuItem* item) {
  if (m_pParentMenu) m_pParentMenu->NotifySelect(menu, item);
}

// Nothing to pass on, because OnDestroy calls this only on a menu without a parent.
void CODMenuWnd::NotifyClose(UINT /*command*/) {}

void CODMenuWnd::SetBandVisible(BOOL on, int band) {
  if (band >= 0 && band < kBands) m_bands[band].visible = on;
}

CODMenuData* CODMenuWnd::GetBand(int band) { return band >= 0 && band < kBands ? &m_bands[band] : nullptr; }

int CODMenuWnd::SetItemColor(COLORREF colour, int kind, int state) {
  if (kind < 0 || kind >= CODMenuItem::kKinds || state < 0 || state >= CODMenuItem::kStates) return -1;
  m_itemColours[kind][state] = colour;
  // The mark, not the value, tells AddItem to leave the theme out, so even -1 can be set on
  // purpose. Items already added keep their colours.
  m_itemColourSet[kind][state] = TRUE;
  return 0;
}

COLORREF CODMenuWnd::SetColor(int index, COLORREF colour) {
  if (index < 0 || index >= kColours) return static_cast<COLORREF>(-1);
  // Marks the colour as the menu's own, so ApplyTheme leaves it alone in later Create calls.
  m_colourSet[index] = TRUE;
  return std::exchange(m_colours[index], colour);
}

COLORREF CODMenuWnd::GetColor(int index) const {
  return index < 0 || index >= kColours ? static_cast<COLORREF>(-1) : m_colours[index];
}

// ---- where the menu opens ----

RECT CODMenuWnd::WorkArea() const {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) return area;
  switch (bar.uEdge) {
    case ABE_LEFT: area.left = bar.rc.right; break;
    case ABE_RIGHT: area.right = bar.rc.left; break;
    case ABE_TOP: area.top = bar.rc.bottom; break;
    default: area.bottom = bar.rc.top; break;
  }
  return area;
}

POINT CODMenuWnd::PlaceRoot(UINT flags, int x, int y, SIZE size) const {
  // The flags say which part of the menu lies on the point. Centring wins when both it and the
  // right or bottom flag are given.
  if (flags & kCentre) x -= size.cx / 2;
  else if (flags & kRight) x -= size.cx;
  if (flags & kVCentre) y -= size.cy / 2;
  else if (flags & kBottom) y -= size.cy;
  const RECT area = WorkArea();
  if (flags & kKeepInside) {
    // With a right edge of 1920, a 200-wide menu asked for at 1900 moves to 1720. The left and top
    // limits are applied last, so a menu larger than the area keeps its top left corner in view.
    x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - size.cx));
    y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - size.cy));
    return POINT{x, y};
  }
  // Past the right or bottom edge the menu opens to the other side of the point.
  if (x + size.cx > area.right) x = std::max(x - size.cx, static_cast<int>(area.left));
  if (y + size.cy > area.bottom) y = std::max(y - size.cy, static_cast<int>(area.top));
  return POINT{x, y};
}

// Needs a parent menu. The submenu starts at the parent's right edge, level with the item's row,
// which is found by comparing item pointers.
POINT CODMenuWnd::PlaceSub(SIZE size) const {
  RECT parent{}, row{};
  m_pParentMenu->GetWindowRect(&parent);
  for (int c = 0; c < m_pParentMenu->GetColumnCount(); ++c)
    for (int r = 0; r < m_pParentMenu->GetRowCount(c); ++r)
      if (m_pParentMenu->GetItem(r, c) == m_pParentItem) row = m_pParentMenu->GetItemRect(r, c);
  POINT top{row.right, row.top};
  m_pParentMenu->ClientToScreen(&top);
  const RECT area = WorkArea();
  POINT at{parent.right, top.y};
  // Without room on the right it goes to the parent's left side. Downwards it slides instead: with
  // a bottom of 1040, a 100-high submenu wanted at 1000 opens at 940.
  if (at.x + size.cx > area.right) at.x = parent.left - size.cx;
  if (at.y + size.cy > area.bottom) at.y = area.bottom - size.cy;
  return at;
}
