// CODComboList and its list drop-down CODComboLC: the items on the list's first column, the
// list's notifications turned into choices, and the keys of the open list.
#include "od_combo_list.h"

IMPLEMENT_DYNAMIC(CODComboList, CODComboBase)
IMPLEMENT_DYNCREATE(CODComboLC, CODComboDropDown)

ODComboLook CODComboList::s_look{GetSysColor(COLOR_WINDOW), 0, 0};

void CODComboList::LoadThemeSettings() { ReadLook(&s_look); }

CODComboList::CODComboList() { m_dropDown.SetOwner(this); }

// The window goes while the parts it calls on are still there.
CODComboList::~CODComboList() {
  if (m_hWnd) DestroyWindow();
}

// The list starts with one column showing its title, at the default width.
BOOL CODComboList::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CODComboBase::Create(style, rect, parent, id)) return FALSE;
  ODLCCOLUMN column;
  column.flags = ODLCCF_HEADERTITLE;
  column.title = m_strColumn0.c_str();
  CODListCtrl* list = GetListCtrl();
  if (!list || list->InsertColumn(0, &column) < 0) return FALSE;
  list->ShowColumn(0, 0);
  return TRUE;
}

// ---- the items ----

int CODComboList::AddString(LPCSTR text) { return GetListCtrl() ? GetListCtrl()->InsertItem(text) : -1; }
int CODComboList::InsertString(int index, LPCSTR text) {
  return GetListCtrl() ? GetListCtrl()->InsertItem(index, text) : -1;
}
int CODComboList::DeleteString(int index) {
  CODListCtrl* list = GetListCtrl();
  return list && list->DeleteItem(index) ? list->GetItemCount() : -1;
}
int CODComboList::GetCount() { return GetListCtrl() ? GetListCtrl()->GetItemCount() : -1; }
int CODComboList::GetCurSel() {
  if (!GetListCtrl()) return -1;
  const int caret = GetListCtrl()->GetCaret();
  return caret < 0 ? -1 : caret;
}
int CODComboList::SetItemData(int index, DWORD data) {
  return GetListCtrl() && GetListCtrl()->SetItemUserValue(index, static_cast<LPARAM>(data)) ? 0 : -1;
}
DWORD CODComboList::GetItemData(int index) {
  return GetListCtrl() ? static_cast<DWORD>(GetListCtrl()->GetItemUserValue(index)) : 0;
}
int CODComboList::GetTopIndex() { return GetListCtrl() ? GetListCtrl()->GetTopRow() : -1; }
int CODComboList::SetTopIndex(int index) {
  CODListCtrl* list = GetListCtrl();
  if (!list || index < 0 || index >= list->GetItemCount()) return -1;
  // Scrolled up from the bottom, a row brought into view stands at the top (as far as the rows
  // below it allow).
  list->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  return list->EnsureVisible(index, FALSE) ? 0 : -1;
}

int CODComboList::GetLBText(int index, LPSTR buffer) {
  CODListCtrl* list = GetListCtrl();
  if (!list || index < 0 || index >= list->GetItemCount()) return -1;
  const CString text = list->GetItemText(index, 0);
  if (buffer) lstrcpyA(buffer, text);
  return static_cast<int>(text.GetLength());
}

void CODComboList::GetLBText(int index, CString& text) {
  CODListCtrl* list = GetListCtrl();
  text = list && index >= 0 && index < list->GetItemCount() ? list->GetItemText(index, 0) : CString("");
}

int CODComboList::SetItemHeight(int index, int height) {
  if (index == -1) {
    SetEditHeight(height);
    return 0;
  }
  return GetCount() > 0 ? 0 : -1;
}

int CODComboList::SetCurSel(int index) {
  CODListCtrl* list = GetListCtrl();
  if (!list) return -1;
  list->SetCaret(index, 0);
  list->SelectItem(index, FALSE);
  const CString text = list->GetItemText(index, 0);
  if (text.GetLength() > 0) TakeSelection(index, text);
  return index;
}

// ---- choosing ----

void CODComboList::TakeSelected() {
  CODListCtrl* list = GetListCtrl();
  const int first = list ? list->GetFirstSelected() : -2;
  TakeSelection(first, first >= 0 ? list->GetItemText(first, 0) : CString(""));
}

void CODComboList::Choose() {
  TakeSelected();
  m_dropDown.CloseUp(FALSE);
  if (m_edit.GetSafeHwnd() && m_edit.IsWindowVisible()) m_edit.SetFocus();
}

// A scroll bar of the container may hold the focus for a moment; elsewhere the list closes.
void CODComboList::ListLostFocus(HWND gets) {
  // The combo putting the focus back itself, or a list already closed: nothing to close.
  if (!m_bDropped || IsRefocusing()) return;
  if (m_dropDown.IsContainerBar(gets)) {
    m_dropDown.SetFocus();
    return;
  }
  // A press on the control takes the focus from the list on its way in; the press itself closes
  // the list when it arrives (and one on the button does not open it again).
  if (IsCursorOverControl() && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  m_dropDown.SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(gets), 0);
  // The focus goes back to the edit unless the person put it somewhere else, which the parent
  // hears of as the focus leaving the control.
  if (!gets || IsOwnWindow(gets)) TakeFocusBack();
  else NotifyParent(CBN_KILLFOCUS);
}

BOOL CODComboList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  CODListCtrl* list = GetListCtrl();
  if (!list || header->hwndFrom != list->GetSafeHwnd()) return CODComboBase::OnNotify(wParam, lParam, result);
  const int code = static_cast<int>(header->code);
  // A key-down record carries the virtual key first.
  const UINT key = code == ODLCN_KEYDOWN ? static_cast<UINT>(reinterpret_cast<NM_ODLISTCTRL*>(lParam)->data[0]) : 0;
  if (code == ODLCN_BUTTONDOWN || code == ODLCN_DBLCLK || (code == ODLCN_KEYDOWN && key == VK_RETURN)) {
    if (m_bDropped) Choose();
  } else if (code == ODLCN_SELCHANGED) {
    TakeSelected();
  } else if (code == ODLCN_KEYDOWN) {
    // Told before the list handles the key: the selection it moves comes as -2052 next.
  } else if (code == ODLCN_KILLFOCUS) {
    // The record names the window that gets the focus.
    ListLostFocus(reinterpret_cast<HWND>(reinterpret_cast<NM_ODLISTCTRL*>(lParam)->value));
  } else if (CWnd* parent = GetParent()) {
    *result = parent->SendMessage(WM_NOTIFY, wParam, lParam);
  }
  return TRUE;
}

// Enter in the open list comes as a command of the list: the selection is taken.
BOOL CODComboList::OnCommand(WPARAM wParam, LPARAM lParam) {
  CODListCtrl* list = GetListCtrl();
  if (list && reinterpret_cast<HWND>(lParam) == list->GetSafeHwnd() &&
      HIWORD(wParam) == static_cast<WORD>(ODLCN_SELCHANGED)) {
    TakeSelected();
    return TRUE;
  }
  return CODComboBase::OnCommand(wParam, lParam);
}

// ---- the drop-down ----

BEGIN_MESSAGE_MAP(CODComboLC, CODComboDropDown)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODComboLC::CODComboLC() = default;

CODComboLC::~CODComboLC() {
  if (m_hWnd) DestroyWindow();
}

BOOL CODComboLC::CreateList(const RECT& rect, UINT id) {
  m_pList = std::make_unique<CODListCtrl>();
  return m_pList->Create(WS_CHILD | WS_VISIBLE | ODLCS_SINGLESEL | ODLCS_SHOWSELALWAYS, rect, m_pContainer.get(), id);
}

BOOL CODComboLC::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CWnd* to = m_pOwner ? static_cast<CWnd*>(m_pOwner) : GetParent();
  if (!to || !to->GetSafeHwnd()) return CODComboDropDown::OnNotify(wParam, lParam, result);
  *result = to->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

void CODComboLC::OnKillFocus(CWnd* next) {
  Default();
  const HWND to = AfxSafeHwnd(next);
  if (IsContainerBar(to) || (to && to == AfxSafeHwnd(m_pList.get()))) return;
  if (m_pOwner && m_pOwner->IsDroppedDown()) CloseUp(TRUE);
}

BOOL CODComboLC::PreTranslateMessage(MSG* msg) {
  if (TranslateDropKey(msg)) return TRUE;
  if (msg->message != WM_KEYDOWN || !m_pOwner || !m_pOwner->IsDroppedDown() || !m_pList) return FALSE;
  if (msg->wParam == VK_RETURN) {
    m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pList->GetDlgCtrlID(), static_cast<WORD>(ODLCN_SELCHANGED)),
                          reinterpret_cast<LPARAM>(m_pList->m_hWnd));
    CloseUp(FALSE);
    return TRUE;
  }
  if (msg->wParam == VK_ESCAPE) {
    CloseUp(TRUE);
    return TRUE;
  }
  return FALSE;
}
