// CODMenuWnd opened on the screen: showing the chain of menus, the mouse with its hover delay, the
// keyboard, timers, and the chain's end when a command runs or the focus leaves it.
#include <algorithm>

#include "od_menu_wnd.h"

// Shows a menu and runs it until a command is chosen or the focus leaves. The root menu and its
// open submenus form a chain linked by m_pParentMenu and m_pOpenSub, and the keyboard focus may
// move within it. Mouse and keyboard both go through Select, which keeps one highlighted item per
// menu, while a hover timer opens and closes submenus. Closing a submenu only hides its window,
// but ending the chain destroys the root's window, and OnDestroy then takes down the rest and
// reports the result. TrackPopup needs a window made by Create.
BEGIN_MESSAGE_MAP(CODMenuWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

void CODMenuWnd::ApplyFrame() {
  int widths[4];
  m_border.GetBorderWidths(widths);
  // Loaded frame pictures give the frame's widths: left, top, right, bottom.
  const CODImage* sides[4] = {&m_border.m_images[CODBorder::kLeft], &m_border.m_images[CODBorder::kTop],
                              &m_border.m_images[CODBorder::kRight], &m_border.m_images[CODBorder::kBottom]};
  // Even indices are the left and right sides, which use the picture's width; odd ones use its
  // height. A 40 x 6 top picture gives a top width of 6. Sides without a picture keep their
  // present width.
  for (int i = 0; i < 4; ++i)
    if (!sides[i]->IsEmpty()) widths[i] = i % 2 == 0 ? sides[i]->GetSize().cx : sides[i]->GetSize().cy;
  m_border.SetBorderWidths(widths, nullptr);
  for (int band = 0; band < kBands; ++band) {
    CODMenuData& data = m_bands[band];
    if (!data.visible || data.image.IsEmpty()) continue;
    // A visible band takes its thickness from its picture, which must happen before TrackPopup
    // adds up the window size.
    data.thickness = band == kLeftBand || band == kRightBand ? data.image.GetSize().cx : data.image.GetSize().cy;
  }
}

BOOL CODMenuWnd::TrackPopup(UINT flags, int x, int y, CWnd* owner) {
  if (!GetSafeHwnd()) return FALSE;
  m_hOwner = owner ? owner->GetSafeHwnd() : nullptr;
  ApplyFrame();
  // The places are reset below without going through Select, so items still highlighted from an
  // earlier showing must be returned to normal here.
  for (auto& column : m_columns)
    for (auto& item : column)
      if (item && item->GetState() == CODMenuItem::kHover) item->Leave();
  SIZE size = Layout();
  int widths[4];
  m_border.GetBorderWidths(widths);
  // The frame and visible bands go around the laid-out columns: a 100 x 60 layout with a one-pixel
  // frame and a 20-pixel left band makes a 122 x 62 window.
  size.cx += widths[0] + widths[2];
  size.cy += widths[1] + widths[3];
  for (int band = 0; band < kBands; ++band)
    if (m_bands[band].visible) (band <= kRightBand ? size.cx : size.cy) += m_bands[band].thickness;
  m_cur = m_hover = m_waiting = Place{};
  if (!m_pParentMenu) {
    m_bOpen = TRUE;
    // Cleared so that a chain dismissed without a choice reports command 0.
    m_nChosen = 0;
  }
  StartAnimations(TRUE);
  // A submenu ignores the flags and the point and is placed by its parent's item.
  const POINT at = m_pParentMenu ? PlaceSub(size) : PlaceRoot(flags, x, y, size);
  SetWindowPos(nullptr, at.x, at.y, size.cx, size.cy,
               SWP_NOZORDER | SWP_SHOWWINDOW | (m_pParentMenu ? SWP_NOACTIVATE : 0));
  // Each parent is put directly behind its child, up to the root, so a submenu is drawn over the
  // menus that led to it.
  for (CODMenuWnd* child = this; child->m_pParentMenu; child = child->m_pParentMenu)
    child->m_pParentMenu->SetWindowPos(child, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate(FALSE);
  // Only the root takes the focus. It brings the keys here, and losing it to a window outside the
  // chain closes the menu.
  if (!m_pParentMenu) SetFocus();
  NotifyOpen(this);
  return TRUE;
}

// Covers the bands and the background; item pictures are handled by the items' Enter and Leave.
// Each band has its own timer ids, such as 60012 for the top band's picture, which OnTimer turns
// back into the band index.
void CODMenuWnd::StartAnimations(BOOL on) {
  for (int band = 0; band < kBands; ++band) {
    CODMenuData& data = m_bands[band];
    if (!data.image.IsEmpty()) {
      data.image.SetOwner(this, kBandImageTimer + static_cast<UINT>(band), TRUE);
      on && data.visible ? data.image.StartAnimation() : data.image.StopAnimation(FALSE);
    }
    if (data.text.GetRowCount() > 0) {
      data.text.Attach(this, kBandTextTimer + static_cast<UINT>(band), TRUE);
      data.text.SetMoving(on && data.visible);
    }
  }
  if (!m_background.IsEmpty()) on ? m_background.StartAnimation() : m_background.StopAnimation(FALSE);
}

// ---- the chain ----

bool CODMenuWnd::InChain(HWND window) {
  if (!window) return false;
  for (CODMenuWnd* menu = GetRoot(); menu; menu = menu->m_pOpenSub)
    if (menu->m_hWnd == window || menu->m_tooltip.m_hWnd == window) return true;
  return false;
}

// Destroying the root is enough, as its OnDestroy destroys the submenu windows. The menu objects
// and their items remain.
void CODMenuWnd::DestroyChain() {
  CODMenuWnd* root = GetRoot();
  if (root->GetSafeHwnd()) root->DestroyWindow();
}

void CODMenuWnd::OpenSubMenu(Place place, bool takeFocus) {
  CODMenuItem* item = GetItem(place.row, place.column);
  CODMenuWnd* sub = item ? item->GetSubMenu() : nullptr;
  if (!sub || !item->IsEnabled() || !sub->GetSafeHwnd()) return;
  // A submenu already showing is not placed again; only the focus may move to it.
  if (m_pOpenSub != sub) {
    CloseSubMenu();
    // Set before TrackPopup, so that the new menu already belongs to the chain when its
    // notification goes out.
    m_pOpenSub = sub;
    sub->TrackPopup(0, 0, 0, CWnd::FromHandle(m_hOwner));
  }
  if (!takeFocus) return;
  // Opened by keyboard, the submenu starts on its first item unless one is selected.
  if (sub->m_cur.column < 0) sub->StepRow(1);
  sub->SetFocus();
}

void CODMenuWnd::CloseSubMenu() {
  // The link is cut first, then deeper submenus are closed before this one is hidden. The window
  // is kept, so the submenu can be opened again.
  CODMenuWnd* sub = std::exchange(m_pOpenSub, nullptr);
  if (!sub || !sub->GetSafeHwnd()) return;
  sub->CloseSubMenu();
  sub->KillTimer(kHoverTimer);
  sub->Select(Place{});
  sub->StartAnimations(FALSE);
  sub->ShowWindow(SW_HIDE);
}

void CODMenuWnd::Execute(Place place, bool /*fromKeyboard*/) {
  CODMenuItem* item = GetItem(place.row, place.column);
  if (!item || !item->IsEnabled()) return;
  // The id and owner are read before the chain goes. The command is posted, not sent, so the
  // owner's handler does not run inside this call.
  const UINT id = item->GetId();
  const HWND owner = m_hOwner;
  if (owner) ::PostMessageA(owner, WM_COMMAND, id, 0);
  // Stored on the root before the destruction, because the root's OnDestroy passes it to
  // NotifyClose.
  GetRoot()->m_nChosen = id;
  DestroyChain();
}

// ---- selection ----

// The keyboard selection and the item drawn as under the mouse are one.
void CODMenuWnd::Select(Place place) {
  // The highlight is already there, but m_cur may differ: Home and End clear it alone beforehand.
  if (place.column == m_hover.column && place.row == m_hover.row) {
    m_cur = place;
    return;
  }
  if (CODMenuItem* old = GetItem(m_hover.row, m_hover.column)) {
    old->Leave();
    InvalidateItem(m_hover);
  }
  m_cur = m_hover = place;
  CODMenuItem* item = GetItem(place.row, place.column);
  // A disabled item can be selected by keyboard and is reported, but it is not highlighted. An
  // empty place gives a null item and clears the selection.
  if (item && item->IsEnabled()) {
    item->Enter();
    InvalidateItem(place);
  }
  NotifySelect(this, item);
}

void CODMenuWnd::SetHover(Place place) {
  Select(place);
  m_waiting = place;
  // Setting the same timer again restarts the delay, so submenus do not open while the mouse runs
  // quickly over the items.
  SetTimer(kHoverTimer, m_nHoverDelay, nullptr);
}

void CODMenuWnd::StepRow(int delta) {
  std::vector<Place> places;  // every item, column by column, separators left out
  for (int c = 0; c < GetColumnCount(); ++c)
    for (int r = 0; r < GetRowCount(c); ++r)
      if (GetItem(r, c)) places.push_back(Place{c, r});
  if (places.empty()) return;
  const int count = static_cast<int>(places.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (places[static_cast<size_t>(i)].column == m_cur.column && places[static_cast<size_t>(i)].row == m_cur.row) at = i;
  // With no selection, a step down takes the first item and a step up the last. Otherwise it
  // wraps: with 3 items, 2 + 1 gives 0, and 0 - 1 gives -1, which the added count turns into 2.
  const int next = at < 0 ? (delta > 0 ? 0 : count - 1) : ((at + delta) % count + count) % count;
  Select(places[static_cast<size_t>(next)]);
}

void CODMenuWnd::SelectNumbered(int number, bool control) {
  const int column = m_cur.column >= 0 ? m_cur.column : 0;
  int seen = 0;
  for (int r = 0; r < GetRowCount(column); ++r) {
    CODMenuItem* item = GetItem(r, column);
    // Separators are not counted but disabled items are: with an item, a separator and an item,
    // number 2 is row 2. A number past the last item does nothing.
    if (!item || ++seen != number) continue;
    const Place place{column, r};
    if (control && item->IsEnabled() && item->GetDirectKey() && !item->GetSubMenu()) {
      Execute(place, true);
      return;
    }
    // Reached without Ctrl or a direct key too; the item is then selected, and its submenu, if it
    // has one, opens with the focus.
    Select(place);
    OpenSubMenu(place, true);
    return;
  }
}

// ---- messages ----

void CODMenuWnd::OnMouseMove(UINT /*flags*/, CPoint point) {
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
  // Windows drops the request once it has sent WM_MOUSELEAVE, so it is renewed with each move.
  TrackMouseEvent(&track);
  const Place place = HitTest(point);
  CODMenuItem* item = GetItem(place.row, place.column);
  if (item && item->IsEnabled()) {
    if (place.column != m_hover.column || place.row != m_hover.row) SetHover(place);
    return;
  }
  // Over a separator, a disabled item or empty space the highlight and the waiting place are
  // dropped, but an open submenu stays open.
  if (m_hover.column >= 0) Select(Place{});
  KillTimer(kHoverTimer);
  m_waiting = Place{};
}

void CODMenuWnd::OnMouseLeave() {
  // The mouse may be on its way into the submenu, so that is left showing.
  Select(Place{});
  KillTimer(kHoverTimer);
  m_waiting = Place{};
}

void CODMenuWnd::OnLButtonUp(UINT /*flags*/, CPoint point) {
  const Place place = HitTest(point);
  CODMenuItem* item = GetItem(place.row, place.column);
  // An item with a submenu runs on a click only when it has a direct key; otherwise the hover
  // timer opens its submenu.
  if (item && item->IsEnabled() && (!item->GetSubMenu() || item->GetDirectKey())) Execute(place, false);
}

void CODMenuWnd::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonUp(flags, point); }

void CODMenuWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CWnd::OnKeyDown(key, repeat, flags);
  const bool control = GetKeyState(VK_CONTROL) < 0;
  CODMenuItem* item = GetItem(m_cur.row, m_cur.column);
  switch (key) {
    case VK_UP: case VK_BACK: StepRow(-1); return;
    case VK_DOWN: case VK_TAB: StepRow(1); return;
    // Clearing m_cur sends StepRow to its first or last item. m_hover is left as it is, so Select
    // can still remove the old highlight.
    case VK_HOME: m_cur = Place{}; StepRow(1); return;
    case VK_END: m_cur = Place{}; StepRow(-1); return;
    case VK_LEFT:
      if (CODMenuWnd* parent = m_pParentMenu) {
        parent->CloseSubMenu();
        parent->SetFocus();
      }
      return;
    case VK_RIGHT: OpenSubMenu(m_cur, true); return;
    case VK_RETURN:
      if (item && item->IsEnabled() && !item->GetSubMenu()) Execute(m_cur, true);
      else OpenSubMenu(m_cur, true);
      return;
    case VK_ESCAPE: DestroyChain(); return;
    default: break;
  }
  if (key >= '1' && key <= '9') SelectNumbered(static_cast<int>(key - '0'), control);
  else if (key == '0') SelectNumbered(10, control);
}

void CODMenuWnd::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer) {
    // A window timer repeats, so it is stopped to fire once per hover. Resting on an item without
    // a submenu closes the one that is open.
    KillTimer(kHoverTimer);
    const Place waiting = std::exchange(m_waiting, Place{});
    CODMenuItem* item = GetItem(waiting.row, waiting.column);
    if (item && item->GetSubMenu()) OpenSubMenu(waiting, false);
    else CloseSubMenu();
    return;
  }
  if (id >= kBandImageTimer && id < kBandImageTimer + static_cast<UINT>(kBands)) {
    m_bands[id - kBandImageTimer].image.Run();
    return;
  }
  if (id >= kBandTextTimer && id < kBandTextTimer + static_cast<UINT>(kBands)) {
    m_bands[id - kBandTextTimer].text.Advance();
    return;
  }
  // Item pictures have no fixed id range, so the owner is found by comparing timer ids.
  for (auto& column : m_columns)
    for (auto& item : column)
      for (int slot = 0; item && slot < CODMenuItem::kSlots; ++slot)
        if (CODImage* image = item->GetImage(slot); image && image->GetTimerId() == id) image->Run();
  if (!m_background.IsEmpty() && m_background.GetTimerId() == id) m_background.Run();
}

void CODMenuWnd::OnKillFocus(CWnd* newWindow) {
  CWnd::OnKillFocus(newWindow);
  if (!InChain(newWindow ? newWindow->GetSafeHwnd() : nullptr)) DestroyChain();
}

void CODMenuWnd::OnDestroy() {
  // The open chain is closed and the highlight removed while items and windows are still there to
  // be used.
  CloseSubMenu();
  KillTimer(kHoverTimer);
  StartAnimations(FALSE);
  Select(Place{});
  m_waiting = Place{};
  // The submenus' windows go with the menu that opened them.
  for (auto& column : m_columns)
    for (auto& item : column)
      if (item && item->GetSubMenu() && item->GetSubMenu()->GetSafeHwnd()) item->GetSubMenu()->DestroyWindow();
  if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
  // The exchange makes the root report the close once per showing, and not at all if it was never
  // shown.
  if (!m_pParentMenu && std::exchange(m_bOpen, FALSE)) NotifyClose(std::exchange(m_nChosen, 0));
  CWnd::OnDestroy();
}

BOOL CODMenuWnd::PreTranslateMessage(MSG* msg) {
  if (m_tooltip.GetSafeHwnd()) {
    // An item's own tip, else the menu's.
    const CODMenuItem* item = GetItem(m_hover.row, m_hover.column);
    const std::string& tip = item && !item->GetTipText().empty() ? item->GetTipText() : m_tipText;
    // The text is refreshed before the message is relayed, so the tip matches the item now under
    // the mouse.
    m_tooltip.UpdateTipText(tip.c_str(), m_hWnd, 0);
    m_tooltip.RelayEvent(msg);
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CODMenuWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The default handling runs first, because the window may be destroyed below. A zero wParam
  // means the application is being deactivated.
  const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
  // The application losing activation closes the menu, as a system menu closes.
  if (message == WM_ACTIVATEAPP && !wParam && GetSafeHwnd()) DestroyWindow();
  return result;
}
