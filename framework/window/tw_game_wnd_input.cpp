// The game window's input: its own hit testing, the mouse for grids and caption buttons, keys
// F3 to F7, the system menu with the About entry, activation.
#include <memory>

#include "resource_check.h"
#include "resource_ids.h"
#include "tw_button_item.h"
#include "tw_game_app.h"
#include "tw_game_wnd.h"
#include "tw_game_grid.h"
#include "widgets/skin_about_dlg.h"

namespace {

// Right and bottom are outside, so two rectangles that touch never both claim a pixel.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

bool CTWGameWnd::InGrip(int x, int y) const {
  const int w = m_picBack.GetWidth(), h = m_picBack.GetHeight();
  // A grip outside 1 to 9 means no resizing corner. With 8 in an 800 by 600 image the corner is x
  // 792 to 799 and y 592 to 599.
  if (w <= 20 || m_nGrip < 1 || m_nGrip > 9) return false;
  return x >= w - m_nGrip && x < w && y >= h - m_nGrip && y < h;
}

bool CTWGameWnd::InAbout(int x, int y) const {
  // m_rcAbout is relative to the title: with the title at (4,4), the client point (30,10) is
  // tested as (26,6).
  return Inside(m_rcAbout, x - m_rcTitle.left, y - m_rcTitle.top);
}

// Caption buttons and the About area must stay client area, or their clicks would never reach
// OnLButtonDown. They are therefore tested before the rest of the title turns into HTCAPTION.
// Outside the root grid the border drags the window too, except in the grip corner.
LRESULT CTWGameWnd::OnNcHitTest(CPoint point) {
  ScreenToClient(&point);
  for (int i = 0; i < m_arrTitleBtns.GetCount(); ++i)
    if (m_arrTitleBtns.GetAt(i)->HitTest(point.x, point.y)) return Default();
  if (Inside(m_rcTitle, point.x, point.y)) return InAbout(point.x, point.y) ? Default() : HTCAPTION;
  if (!m_pRoot || Inside(m_pRoot->m_rect, point.x, point.y)) return Default();
  return InGrip(point.x, point.y) ? HTBOTTOMRIGHT : HTCAPTION;
}

void CTWGameWnd::OnNcLButtonDblClk(UINT hit, CPoint) {
  if (hit == HTCAPTION) OnMaxRestore();
}

// TPM_RETURNCMD hands back the choice instead of posting it, so it is sent on to OnSysCommand; 0
// means the menu was dismissed.
void CTWGameWnd::TrackSystemMenu(CPoint client) {
  HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
  if (!menu) return;
  ClientToScreen(&client);
  // The tool pane owns the menu, so its choice comes back here as the command it names.
  HWND owner = m_wndTool.m_hWnd ? m_wndTool.m_hWnd : m_hWnd;
  const UINT cmd = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, client.x, client.y, 0, owner, nullptr));
  if (cmd) SendMessage(WM_SYSCOMMAND, cmd, 0);
}

void CTWGameWnd::OnNcRButtonDown(UINT hit, CPoint point) {
  // Non-client messages carry screen coordinates, while the title rectangle is in client ones.
  ScreenToClient(&point);
  // The border reports HTCAPTION as well, so the title is tested again.
  if (hit == HTCAPTION && Inside(m_rcTitle, point.x, point.y) && m_wndTool.m_hWnd) TrackSystemMenu(point);
}

// The first taker wins: the About area, then an armed tool, then the caption buttons, then the
// root grid. An armed tool uses up the click, so no grid sees it.
void CTWGameWnd::OnLButtonDown(UINT, CPoint point) {
  Default();
  if (InAbout(point.x, point.y)) {
    TrackSystemMenu(point);
    return;
  }
  if (m_nToolItem && m_hToolCursor && m_dwToolTick) {
    UseToolAt(point);
    return;
  }
  m_pActiveGrid = nullptr;
  for (int i = 0; i < m_arrTitleBtns.GetCount(); ++i)
    if (m_arrTitleBtns.GetAt(i)->OnLButtonDown(point.x, point.y)) return;
  if (m_pRoot && Inside(m_pRoot->m_rect, point.x, point.y)) m_pRoot->OnLButtonDown(point.x, point.y);
}

// Ends a press for OnLButtonUp and for a lost capture alike. The capture fields are cleared before
// the callbacks, so a capture taken inside one isn't wiped afterwards. The grid may have gone
// during the press, hence IsLiveGrid before it is used; otherwise the pressed item gets the
// release.
void CTWGameWnd::ReleaseMouse(int x, int y) {
  m_bCapture = 0;
  CTWGrid* grid = m_pCaptureGrid;
  m_pCaptureGrid = nullptr;
  if (grid && IsLiveGrid(grid) && grid == m_pActiveGrid) grid->OnLButtonUp(x, y, 1);
  else if (m_pPressedItem) m_pPressedItem->OnLButtonUp(x, y);
}

void CTWGameWnd::OnLButtonUp(UINT, CPoint point) {
  Default();
  if (!m_bCapture) return;
  m_bCapture = 0;  // so the capture change that ReleaseCapture reports is not a loss
  ::ReleaseCapture();
  ReleaseMouse(point.x, point.y);
}

void CTWGameWnd::OnCaptureChanged(CWnd* wnd) {
  // Another window took the capture or nobody has it. The far-off point makes the release fall
  // outside, so it doesn't pass for a click on the pressed thing.
  if (m_bCapture && (!wnd || wnd->m_hWnd != m_hWnd)) ReleaseMouse(-1000, -1000);
  Default();
}

void CTWGameWnd::SetCapture(CTWGrid* grid) {
  m_pCaptureGrid = grid;
  ::SetCapture(m_hWnd);
  m_bCapture = 1;
}

// One tool serves the whole frame: its text and rectangle are changed as needed. A null rectangle
// becomes an empty one, which the pointer can't enter, so no tip shows.
void CTWGameWnd::SetToolTip(LPCSTR text, const RECT* rc) {
  if (!m_tip.m_hWnd || m_tip.GetToolCount() == 0) return;
  m_tip.UpdateTipText(text ? text : "", this, kFrameToolId);
  const RECT none{0, 0, 0, 0};
  m_tip.SetToolRect(this, kFrameToolId, rc ? rc : &none);
}

void CTWGameWnd::ClearToolTip() { SetToolTip("", nullptr); }

// An armed tool only keeps its cursor, a capture sends moves to the pressed grid or item alone,
// and otherwise the root grid and all caption buttons hear of them.
void CTWGameWnd::OnMouseMoveMsg(const MSG* msg) {
  // These macros keep the sign, which is needed for screens left of or above the main one.
  CPoint p(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
  if (msg->message == WM_NCMOUSEMOVE) ScreenToClient(&p);
  if (m_nToolItem && m_hToolCursor && m_dwToolTick) {
    ::SetCursor(m_hToolCursor);
  } else if (m_bCapture) {
    if (m_pCaptureGrid && IsLiveGrid(m_pCaptureGrid) && m_pCaptureGrid == m_pActiveGrid)
      m_pCaptureGrid->OnMouseMove(p.x, p.y);
    else if (m_pPressedItem)
      m_pPressedItem->OnMouseMove(p.x, p.y);
  } else {
    ::SetCursor(m_hArrow);
    if (m_pRoot) m_pRoot->OnMouseMove(p.x, p.y);
    for (int i = 0; i < m_arrTitleBtns.GetCount(); ++i) m_arrTitleBtns.GetAt(i)->OnMouseMove(p.x, p.y);
    // Set after the arrow and the grids' own handling, so the sizing cursor wins in the corner.
    if (InGrip(p.x, p.y)) ::SetCursor(::LoadCursorA(nullptr, IDC_SIZENWSE));
  }
  if (m_tip.m_hWnd) m_tip.RelayEvent(const_cast<MSG*>(msg));
}

// True means the key is used up, even if there was no game grid or item to act on.
bool CTWGameWnd::OnKey(UINT key) {
  switch (key) {
    case VK_F4:
      // F4 reads the layout information again and redraws everything; if that fails the window
      // closes.
      if (LoadGameInfo()) RebuildFrame();
      else PostMessage(WM_CLOSE);
      return true;
    case VK_F3:
      OnMaxRestore();
      return true;
    case VK_F5:
    case VK_F6:
      if (m_pGameGrid) {
        LPCSTR name = key == VK_F5 ? "gang" : "ren_2";
        m_pGameGrid->ShowItem(name, !m_pGameGrid->IsItemShown(name));
      }
      return true;
    case VK_F7:
      if (CTWSceneItem* star = m_pGameGrid ? m_pGameGrid->FindItem("star") : nullptr) star->MoveBy(20, -30, 0);
      return true;
    default:
      return false;
  }
}

BOOL CTWGameWnd::PreTranslateMessage(MSG* msg) {
  // Messages for child windows pass straight to the base class; the cases below are for the frame
  // itself.
  if (msg->hwnd != m_hWnd) return CFrameWnd::PreTranslateMessage(msg);
  switch (msg->message) {
    case WM_KEYDOWN:
      if (OnKey(static_cast<UINT>(msg->wParam))) return TRUE;
      break;
    case WM_SYSCHAR:
      // Swallowed, so Alt with a letter neither looks for a menu nor beeps.
      return TRUE;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      OnMouseMoveMsg(msg);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (m_tip.m_hWnd) m_tip.RelayEvent(msg);
      break;
    case WM_LBUTTONDBLCLK:
      // The exact comparison ignores double clicks with Ctrl, Shift or another button held.
      if (msg->wParam == MK_LBUTTON && !(m_nToolItem && m_hToolCursor && m_dwToolTick)) {
        if (m_tip.m_hWnd) m_tip.RelayEvent(msg);
        m_pActiveGrid = nullptr;
        const int x = GET_X_LPARAM(msg->lParam), y = GET_Y_LPARAM(msg->lParam);
        if (m_pRoot && Inside(m_pRoot->m_rect, x, y)) m_pRoot->OnLButtonDblClk(x, y);
      }
      break;
    case WM_MOUSEWHEEL:
      // The wheel goes to the active grid, not to the one under the pointer, and only while that
      // grid still exists. The cast keeps the direction: 0xFF88 becomes -120.
      if (m_pActiveGrid && IsLiveGrid(m_pActiveGrid))
        m_pActiveGrid->OnMouseWheel(static_cast<short>(HIWORD(msg->wParam)));
      break;
    default:
      break;
  }
  return CFrameWnd::PreTranslateMessage(msg);
}

void CTWGameWnd::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits itself, so 0xF012 must be read as 0xF010. The About command
  // is compared unmasked.
  const UINT sc = id & 0xFFF0;
  if (m_nAboutCmd && id == static_cast<UINT>(m_nAboutCmd)) ShowAbout();
  else if (sc == SC_MAXIMIZE) OnMaxRestore();
  else if (sc == SC_RESTORE) IsIconic() ? (void)ShowWindow(SW_RESTORE) : OnMaxRestore();
  else if (sc == SC_MINIMIZE) OnMinimize();
  else CFrameWnd::OnSysCommand(id, lParam);
}

void CTWGameWnd::AddAboutMenu(int cmd) {
  HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
  if (menu) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(cmd), "关于(&A)");
  }
  // Each call appends another entry, but only the last command number is remembered.
  m_nAboutCmd = cmd;
}

CTWGameWnd::AboutTexts CTWGameWnd::GetAboutTexts() {
  const TWVersionTexts& v = TWGetVersionTexts();
  return {std::string(v.libraryProductName) + " " + v.programVersionText, v.libraryLegalCopyright,
          v.libraryProductName};
}

void CTWGameWnd::ShowAbout() {
  // The box gets plain pointers into these strings, so they have to live until DoModal returns.
  const AboutTexts texts = GetAboutTexts();
  CTWSkinAboutDlg box(IDI_TARVO, this);
  box.SetTexts(texts.first.c_str(), texts.second.c_str(), texts.product.c_str());
  box.DoModal();
}

void CTWGameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  // A minimised window has nothing to redraw, so its active state is left as it was.
  if (!IsIconic()) SetActive(state != WA_INACTIVE);
  CFrameWnd::OnActivate(state, other, minimized);
}
