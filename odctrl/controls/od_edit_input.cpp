// CODEdit's input: typed bytes (double-byte characters kept whole), keys, the mouse, focus and
// the caret's blink, and the right-button menu with its commands.
#include <algorithm>
#include <cctype>

#include "od_edit.h"
#include "od_theme.h"

BEGIN_MESSAGE_MAP(CODEdit, CWnd)
  ON_WM_CREATE()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSELEAVE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_TIMER()
  ON_WM_SETCURSOR()
  ON_WM_GETDLGCODE()
  ON_WM_ENABLE()
  ON_WM_CONTEXTMENU()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
  ON_MESSAGE(WM_CLEAR, OnClearMessage)
  ON_MESSAGE(WM_COPY, OnCopyMessage)
  ON_MESSAGE(WM_CUT, OnCutMessage)
  ON_MESSAGE(WM_PASTE, OnPasteMessage)
END_MESSAGE_MAP()

namespace {

bool IsLead(BYTE c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(BYTE c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

}  // namespace

// ---- characters ----

// The byte length of the character at `index`: a lead byte with a byte after it makes two.
int CODEdit::CharLenAt(int index) const {
  const int length = static_cast<int>(m_text.size());
  if (index >= length) return 0;
  return static_cast<BYTE>(m_text[static_cast<size_t>(index)]) >= 0x80 && index + 1 < length ? 2 : 1;
}

// Where the character ending at `index` starts, walking from the text's start so that a trail
// byte is never taken for a lead.
int CODEdit::CharStartBefore(int index) const {
  int at = 0, previous = 0;
  while (at < index) {
    previous = at;
    at += std::max(CharLenAt(at), 1);
  }
  return previous;
}

// Whether byte c may go in now; keeps the double-byte state of this edit.
bool CODEdit::CharAllowed(BYTE c) {
  const int room = m_nLimit < 0 ? 2 : m_nLimit - (static_cast<int>(m_text.size()) - std::abs(m_nSelLen));
  if (IsLead(c)) {
    if (room < 2) {
      m_pending = kTrailRefused;  // its second byte is refused with it
      return false;
    }
    m_pending = kTrailExpected;
    return true;
  }
  m_pending = kNoLead;
  return c < 0x80 && std::isprint(c) && room >= 1;
}

void CODEdit::OnChar(UINT c, UINT repeat, UINT flags) {
  if (c == '\r' || IsReadOnly()) {
    CWnd::OnChar(c, repeat, flags);
    return;
  }
  const auto byte = static_cast<BYTE>(c);
  if ((m_nStyle & ES_NUMBER) && !((byte >= '0' && byte <= '9') || byte == '-')) return;
  if (m_pending == kTrailRefused) {
    m_pending = kNoLead;
    if (IsTrail(byte)) return;
  } else if (m_pending == kTrailExpected) {
    m_pending = kNoLead;
    if (IsTrail(byte)) {  // 0x80 among them: a valid second byte
      Insert(std::string(1, static_cast<char>(byte)), m_nCaret);
      Invalidate(FALSE);
      if (m_bNotify) NotifyChange();
      return;
    }
    // No second byte came: the lone first byte goes.
    m_nCaret = CharStartBefore(m_nCaret);
    m_text.erase(static_cast<size_t>(m_nCaret), 1);
  }
  if (!CharAllowed(byte)) {
    Invalidate(FALSE);
    return;
  }
  DeleteSel();
  Insert(std::string(1, static_cast<char>(byte)), m_nCaret);
  Invalidate(FALSE);
  if (m_bNotify && m_pending == kNoLead) NotifyChange();
}

// ---- keys ----

void CODEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  const std::string before = m_text;
  m_pending = kNoLead;
  switch (key) {
    case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      KeyMove(key, shift);
      break;
    case VK_BACK: case VK_DELETE: case VK_INSERT:
      KeyDelete(key, shift, control);
      break;
    case 'A': if (control) SelectAll(); break;
    case 'C': if (control) Copy(); break;
    case 'V': if (control) Paste(); break;
    case 'X': if (control) Cut(); break;
    default:
      // The menu key keeps the selection for the menu it opens to cut or copy.
      if ((key < VK_BACK || key > 'X') && key != VK_APPS && !shift) ClearSel();
      CWnd::OnKeyDown(key, repeat, flags);
      break;
  }
  Invalidate(FALSE);
  // Cut and Paste tell the parent themselves.
  const bool told = (control && (key == 'X' || key == 'V')) || (shift && (key == VK_DELETE || key == VK_INSERT));
  if (m_text != before && m_bNotify && !told) NotifyChange();
}

void CODEdit::KeyMove(UINT key, bool shift) {
  const int length = static_cast<int>(m_text.size());
  const int anchor = HasSel() ? m_nSelAnchor : m_nCaret;
  int caret = m_nCaret;
  if (key == VK_END) caret = length;
  else if (key == VK_HOME) caret = 0;
  else if (key == VK_LEFT || key == VK_UP) caret = m_nCaret > 0 ? CharStartBefore(m_nCaret) : 0;
  else caret = m_nCaret < length ? m_nCaret + CharLenAt(m_nCaret) : length;
  if (shift) Select(anchor, caret);
  else ClearSel();
  MoveCaret(caret, true);
}

void CODEdit::KeyDelete(UINT key, bool shift, bool control) {
  if (key == VK_INSERT) {
    if (shift && !control) Paste();
    else if (control && !shift && !IsReadOnly()) Copy();
    return;
  }
  if (IsReadOnly()) return;
  if (key == VK_DELETE && shift) {
    Cut();
    return;
  }
  if (HasSel()) {
    DeleteSel();
  } else if (key == VK_BACK && m_nCaret > 0) {
    const int start = CharStartBefore(m_nCaret);
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(m_nCaret - start));
    m_nCaret = start;
  } else if (key == VK_DELETE && m_nCaret < static_cast<int>(m_text.size())) {
    m_text.erase(static_cast<size_t>(m_nCaret), static_cast<size_t>(CharLenAt(m_nCaret)));
  }
  MoveCaret(m_nCaret, false);
}

// Every caret move shows the caret at once and scrolls it into view.
void CODEdit::MoveCaret(int caret, bool /*extend*/) {
  m_nCaret = std::clamp(caret, 0, static_cast<int>(m_text.size()));
  RestartBlink();
  ScrollToCaret();
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void CODEdit::RestartBlink() {
  m_bCaretOn = TRUE;
  if (m_bFocused && GetSafeHwnd()) SetTimer(kCaretTimer, 500, nullptr);
}

// ---- mouse ----

void CODEdit::OnLButtonDown(UINT, CPoint point) {
  ClearSel();
  SetFocus();
  SetCapture();
  m_bDragging = TRUE;
  m_nDragAnchor = HitTest(point.x - TextArea().left);
  MoveCaret(m_nDragAnchor, false);
}

void CODEdit::OnMouseMove(UINT, CPoint point) {
  if (!m_bMouseOver) Invalidate(FALSE);
  m_bMouseOver = TRUE;
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
  if (!m_bDragging || m_text.empty()) return;
  const RECT area = TextArea();
  // Outside the text area the view follows the mouse by the next character.
  int caret = HitTest(point.x - area.left);
  if (point.x < area.left) caret = m_nCaret > 0 ? CharStartBefore(m_nCaret) : 0;
  else if (point.x >= area.right) caret = std::min(m_nCaret + std::max(CharLenAt(m_nCaret), 1), static_cast<int>(m_text.size()));
  if (caret == m_nCaret && HasSel() == (caret != m_nDragAnchor)) return;
  Select(m_nDragAnchor, caret);
  MoveCaret(caret, true);
}

void CODEdit::OnLButtonUp(UINT, CPoint) {
  m_bDragging = FALSE;
  if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CODEdit::OnLButtonDblClk(UINT, CPoint) { SelectAll(); }

void CODEdit::OnMouseLeave() {
  m_bMouseOver = FALSE;
  Invalidate(FALSE);
}

// ---- focus, timers, cursor ----

void CODEdit::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  m_bFocused = m_bCaretOn = m_bCaretEnabled = TRUE;
  Invalidate(FALSE);
  SetTimer(kCaretTimer, 500, nullptr);
}

void CODEdit::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  m_bDragging = FALSE;
  m_bFocused = m_bCaretEnabled = FALSE;
  KillTimer(kCaretTimer);
  Invalidate(FALSE);
}

void CODEdit::OnTimer(UINT_PTR id) {
  if (id == kCaretTimer) m_bCaretOn = !m_bCaretOn;
  else if (id == kPasswordImageTimer) m_passwordImage.Run();
  else if (id == kBackImageTimer) m_backImage.Run();
  else return CWnd::OnTimer(id);
  Invalidate(FALSE);
}

BOOL CODEdit::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(&p);
  RECT client{};
  GetClientRect(&client);
  const int width = std::max(m_values[kBorderWidth], 0);
  InflateRect(&client, -width, -width);
  if (!PtInRect(&client, p)) return CWnd::OnSetCursor(window, hitTest, message);
  ::SetCursor(::LoadCursorA(nullptr, IDC_IBEAM));
  return TRUE;
}

UINT CODEdit::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CODEdit::OnEnable(BOOL) {
  ClearSel();
  Invalidate(FALSE);
}

// ---- the right-button menu ----

void CODEdit::OnContextMenu(CWnd*, CPoint point) {
  // Asked from the keyboard the message has no point: the menu opens under the caret.
  ShowMenu(point.x == -1 && point.y == -1 ? CaretMenuPoint() : POINT{point.x, point.y});
}

void CODEdit::ShowMenu(POINT screen) {
  if (!m_menuWnd.Create(1, nullptr)) return;
  m_menuWnd.AddItem(m_texts[kMenuCut].c_str(), kCmdCut);
  m_menuWnd.AddItem(m_texts[kMenuCopy].c_str(), kCmdCopy);
  m_menuWnd.AddItem(m_texts[kMenuPaste].c_str(), kCmdPaste);
  m_menuWnd.AddItem(m_texts[kMenuClear].c_str(), kCmdClear);
  m_menuWnd.AddItem("", 0);
  m_menuWnd.AddItem(m_texts[kMenuSelAll].c_str(), kCmdSelectAll);
  m_menuWnd.TrackPopup(0, screen.x, screen.y, this);
}

BOOL CODEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  const std::string before = m_text;
  switch (LOWORD(wParam)) {
    case kCmdCut: Cut(); break;
    case kCmdCopy: Copy(); break;
    case kCmdPaste: Paste(); break;
    case kCmdClear:
      Clear();
      // The parent hears of a deletion from the menu as of any other change.
      if (m_text != before && m_bNotify) NotifyChange();
      break;
    case kCmdSelectAll: SelectAll(); break;
    default: return CWnd::OnCommand(wParam, lParam);
  }
  SetFocus();
  Invalidate(FALSE);
  return TRUE;
}

BOOL CODEdit::PreTranslateMessage(MSG* msg) {
  if (m_tooltip.GetSafeHwnd()) {
    m_tooltip.UpdateTipText(m_tooltipText.c_str(), m_hWnd, 0);
    m_tooltip.RelayEvent(msg);
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CODEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage()) {
    ApplyTheme();
    Invalidate(FALSE);
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}
