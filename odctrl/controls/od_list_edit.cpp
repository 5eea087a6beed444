// The list's in-place cell edit: starting with a key, ending once with the edited text.
#include "od_list_edit.h"

#include "od_list_ctrl.h"

// Edits one cell and reports the result once. Enter, Tab and Escape only note the key and give the
// focus back to the parent; the resulting WM_KILLFOCUS reaches SendEnd, which sends the text and
// posts WM_CLOSE. Focus going to the "..." button is the exception: the parent may change the text
// and the editing goes on. The object deletes itself in PostNcDestroy, so it must be made with
// new.
CODListInPlaceEdit::CODListInPlaceEdit(int item, int column, BOOL withButton)
    : m_item(item), m_column(column), m_withButton(withButton) {}

void CODListInPlaceEdit::SetEditFont(const LOGFONTA& font) {
  m_font.DeleteObject();
  if (!m_font.CreateFontIndirect(&font)) return;
  SetFont(&m_font, FALSE);
  if (m_button.m_hWnd) m_button.SetFont(&m_font, FALSE);
}

void CODListInPlaceEdit::StartWithKey(UINT key) {
  const int end = GetWindowTextLength();
  if (key == 1 || key == VK_RETURN) {
    SetSel(end, end);
  } else if (key == VK_BACK) {
    SetSel(end, end);
    SendMessage(WM_CHAR, VK_BACK);
  } else if (key == VK_TAB || (key >= VK_SPACE && key <= VK_DOWN)) {
    SetSel(0, -1);
  } else {
    SetSel(0, -1);
    SendMessage(WM_CHAR, key);
  }
  SendMessage(EM_SCROLLCARET);
}

BOOL CODListInPlaceEdit::PreTranslateMessage(MSG* msg) {
  if (ODListTakeEditKey(*this, *msg, m_lastKey)) return TRUE;
  return CEdit::PreTranslateMessage(msg);
}

BOOL CODListInPlaceEdit::PreCreateWindow(CREATESTRUCT& cs) {
  // Room for a square button beside the edit, when the edit is wide enough to spare it.
  if (m_withButton) {
    // An edit 100 wide and 20 high shrinks to 80 and leaves 20 for the button; at 30 by 20 it
    // keeps its width and gets no button.
    if (cs.cx > cs.cy + 10) cs.cx -= cs.cy;
    else m_withButton = FALSE;
  }
  return CEdit::PreCreateWindow(cs);
}

void CODListInPlaceEdit::CreateButton() {
  CWnd* list = GetParent();
  if (!list) return;
  CRect rect;
  GetWindowRect(&rect);
  list->ScreenToClient(&rect);
  // The button is a child of the list, not of the edit, hence the list's client coordinates.
  const CRect button(rect.right, rect.top, rect.right + rect.Height(), rect.bottom);
  m_button.Create("...", WS_CHILD | WS_VISIBLE, button, list, 0);
}

void CODListInPlaceEdit::AskForText() {
  auto* list = dynamic_cast<CODListCtrl*>(GetParent());
  if (!list) return;
  NM_ODLCEDITBUTTON record{};
  record.hdr.code = static_cast<UINT>(ODLCN_EDITBUTTON);
  record.item = m_item;
  record.column = m_column;
  record.withButton = m_withButton;
  record.editor = m_hWnd;
  GetWindowText(record.text, sizeof record.text);
  if (list->NotifyParent(&record.hdr) == 1) {
    // The parent may have filled the whole buffer, so it is terminated before use.
    record.text[sizeof record.text - 1] = '\0';
    SetWindowText(record.text);
  }
}

void CODListInPlaceEdit::SendEnd() {
  if (m_ended) return;
  // Set before sending, since the owner's handler may move the focus and bring WM_KILLFOCUS here
  // again.
  m_ended = TRUE;
  ODListSendEditEnd(m_hWnd, m_item, m_column, m_withButton, m_lastKey);
}

bool ODListTakeEditKey(CWnd& editor, const MSG& msg, UINT& lastKey) {
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_TAB || msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    // Stored first: SetFocus sends WM_KILLFOCUS before it returns, and SendEnd reads the key then.
    // An edit that ends without such a key reports VK_RETURN.
    lastKey = static_cast<UINT>(msg.wParam);
    if (CWnd* parent = editor.GetParent()) parent->SetFocus();
    return true;
  }
  return msg.message == WM_SYSCHAR;
}

void ODListSendEditEnd(HWND editor, int item, int column, BOOL withButton, UINT key) {
  char text[256] = {};
  ::GetWindowTextA(editor, text, sizeof text);
  NM_ODLCENDEDIT record{};
  record.hdr.hwndFrom = editor;
  record.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(editor));
  record.hdr.code = static_cast<UINT>(ODLCN_ENDEDIT);
  record.item = item;
  record.column = column;
  record.withButton = withButton;
  record.key = key;
  // Points at the local buffer, at most 255 characters, so the owner must copy what it wants to
  // keep.
  record.text = text;
  record.editor = editor;
  HWND owner = ::GetWindow(editor, GW_OWNER);
  if (!owner) owner = ::GetParent(editor);
  if (owner) ::SendMessageA(owner, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
  // The owner may have destroyed the editor while answering. The close is posted because this runs
  // inside the editor's own loss of focus.
  if (::IsWindow(editor)) ::PostMessageA(editor, WM_CLOSE, 0, 0);
}

LRESULT CODListInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_CREATE: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (result != -1 && m_withButton) CreateButton();
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (m_button.m_hWnd && reinterpret_cast<HWND>(wParam) == m_button.m_hWnd) {
        AskForText();
        SetFocus();
        return result;
      }
      SendEnd();
      return result;
    }
    case WM_DESTROY:
      // As a child of the list, the button would otherwise outlive the edit.
      if (m_button.m_hWnd) m_button.DestroyWindow();
      return CEdit::WindowProc(message, wParam, lParam);
    default: return CEdit::WindowProc(message, wParam, lParam);
  }
}

void CODListInPlaceEdit::PostNcDestroy() { delete this; }
