// CODComboBox and its list-box drop-down CODComboLB: the strings, choosing in the list by the
// mouse and the keys, and the current item drawn on the face of a drop-down list.
#include "od_combo_box.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CODComboBox, CODComboBase)
IMPLEMENT_DYNCREATE(CODComboLB, CODComboDropDown)

ODComboLook CODComboBox::s_look{GetSysColor(COLOR_WINDOW), 0, 0};

void CODComboBox::LoadThemeSettings() { ReadLook(&s_look); }

CODComboBox::CODComboBox() { m_dropDown.SetOwner(this); }

// The window goes while the parts it calls on are still there.
CODComboBox::~CODComboBox() {
  if (m_hWnd) DestroyWindow();
}

// ---- the strings ----

int CODComboBox::AddString(LPCSTR text) { return GetListBox() ? GetListBox()->AddString(text) : -1; }
int CODComboBox::InsertString(int index, LPCSTR text) {
  return GetListBox() ? GetListBox()->InsertString(index, text) : -1;
}
int CODComboBox::DeleteString(int index) { return GetListBox() ? GetListBox()->DeleteString(index) : -1; }
int CODComboBox::FindStringExact(int start, LPCSTR text) {
  return GetListBox() ? GetListBox()->FindStringExact(start, text) : -1;
}
int CODComboBox::GetCount() { return GetListBox() ? GetListBox()->GetCount() : -1; }
int CODComboBox::GetCurSel() { return GetListBox() ? GetListBox()->GetCurSel() : -1; }
int CODComboBox::SetItemData(int index, DWORD data) { return GetListBox() ? GetListBox()->SetItemData(index, data) : -1; }
DWORD CODComboBox::GetItemData(int index) {
  return GetListBox() ? GetListBox()->GetItemData(index) : static_cast<DWORD>(-1);
}
void CODComboBox::ResetContent() {
  if (GetListBox()) GetListBox()->ResetContent();
}
int CODComboBox::GetItemHeight(int index) { return GetListBox() ? GetListBox()->GetItemHeight(index) : -1; }
int CODComboBox::GetTopIndex() { return GetListBox() ? GetListBox()->GetTopIndex() : -1; }
int CODComboBox::SetTopIndex(int index) { return GetListBox() ? GetListBox()->SetTopIndex(index) : -1; }

int CODComboBox::GetLBText(int index, LPSTR buffer) {
  CString text;
  const int length = GetListBox() ? GetListBox()->GetText(index, text) : -1;
  if (length >= 0 && buffer) lstrcpyA(buffer, text);
  return length;
}

void CODComboBox::GetLBText(int index, CString& text) {
  text = "";
  if (GetListBox()) GetListBox()->GetText(index, text);
}

int CODComboBox::SetItemHeight(int index, int height) {
  if (index == -1) {
    SetEditHeight(height);
    return 0;
  }
  return GetListBox() ? GetListBox()->SetItemHeight(index, height) : -1;
}

// Selecting through the list box tells the combo (LBN_SELCHANGE), which shows the text and tells
// its parent.
int CODComboBox::SelectString(int start, LPCSTR text) {
  const int found = FindStringExact(start, text);
  return found < 0 ? -1 : SetCurSel(found);
}

int CODComboBox::SetCurSel(int index) {
  CODListBox* list = GetListBox();
  if (!list || list->SetCurSel(index) < 0) return -1;
  return index;
}

void CODComboBox::TakeCurrent() {
  CString text;
  CODListBox* list = GetListBox();
  const int current = list ? list->GetCurSel() : -1;
  if (list) list->GetText(current, text);
  TakeSelection(current, text);
}

void CODComboBox::FitDropDownHeight() {
  CODListBox* list = GetListBox();
  if (!list || list->GetCount() == 0) return;
  RECT first{}, last{};
  list->GetItemRect(0, &first);
  list->GetItemRect(list->GetCount() - 1, &last);
  m_nDropHeight = std::min<int>(m_nDropHeight, last.bottom - first.top + 2);
}

void CODComboBox::BeforeOpen() {
  CODListBox* list = GetListBox();
  m_nOpenSel = list ? list->GetCurSel() : -1;
  if (m_nOpenSel >= 0) list->SetTopIndex(m_nOpenSel);
}

// The selection follows the mouse over the open list; a cancel puts it back where it was, so that
// the list and the face keep showing the item chosen.
void CODComboBox::OnClosing(BOOL cancel) {
  CODListBox* list = GetListBox();
  if (!cancel || !list || list->GetCurSel() == m_nOpenSel) return;
  const BOOL notify = list->GetNotify();
  list->SetNotify(FALSE);
  if (m_nOpenSel >= 0) list->SetCurSel(m_nOpenSel);
  else list->SetSel(-1, FALSE);
  list->SetNotify(notify);
  RepaintEdit();
}

BOOL CODComboBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  CODListBox* list = GetListBox();
  if (list && reinterpret_cast<HWND>(lParam) == list->GetSafeHwnd() && HIWORD(wParam) == LBN_SELCHANGE) TakeCurrent();
  return CODComboBase::OnCommand(wParam, lParam);
}

// The current item as the list box draws it: its picture, then its text.
void CODComboBox::DrawSelection(CDC* dc, const RECT& rect) {
  CODListBox* list = GetListBox();
  const int current = list ? list->GetCurSel() : -1;
  const CODListBox::Item* item = list ? list->GetItem(current) : nullptr;
  if (!item) return;
  CRect area(rect);
  area.left += 2;
  CImageList* images = list->GetImageList();
  IMAGEINFO info{};
  if ((item->nFlags & CODListBox::kHasImage) && item->nImage >= 0 && images->GetSafeHandle() &&
      images->GetImageInfo(item->nImage, &info)) {
    const int height = info.rcImage.bottom - info.rcImage.top;
    images->Draw(dc, item->nImage, CPoint(area.left + list->GetImageIndent(), area.top + (area.Height() - height) / 2),
                 ILD_NORMAL);
    area.left += list->GetImageIndent() + (info.rcImage.right - info.rcImage.left) + 2;
  }
  if (!item->text) return;
  CFont font;
  font.CreateFontIndirect(&list->GetLogFont());
  CFont* old = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(list->GetNormalTextColor());
  dc->DrawText(item->text->c_str(), -1, &area, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  dc->SelectObject(old);
}

// ---- the drop-down ----

BEGIN_MESSAGE_MAP(CODComboLB, CODComboDropDown)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CODComboLB::CODComboLB() = default;

CODComboLB::~CODComboLB() {
  if (m_hWnd) DestroyWindow();
}

BOOL CODComboLB::CreateList(const RECT& rect, UINT id) {
  m_pListBox = std::make_unique<CODListBox>();
  return m_pListBox->Create(WS_CHILD | WS_VISIBLE, rect, m_pContainer.get(), id);
}

BOOL CODComboLB::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (!m_pOwner || !m_pListBox || from != m_pListBox->GetSafeHwnd()) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  const UINT code = HIWORD(wParam);
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
    m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
    CloseUp(FALSE);
  }
  return TRUE;
}

// A scroll bar of the container may take the focus for a moment, and a click may put it into the
// list; anywhere else closes the list.
void CODComboLB::OnKillFocus(CWnd* next) {
  Default();
  const HWND to = AfxSafeHwnd(next);
  if (IsContainerBar(to)) {
    SetFocus();
    return;
  }
  if (to && ::IsChild(m_hWnd, to)) return;  // into its own list
  if (m_pOwner && m_pOwner->IsDroppedDown()) CloseUp(TRUE);
}

// Enter takes the selected item (or the one under the mouse), Escape closes; Up and Down move
// the selection once and show it in the edit.
BOOL CODComboLB::PreTranslateMessage(MSG* msg) {
  if (TranslateDropKey(msg)) return TRUE;
  if (msg->message != WM_KEYDOWN || !m_pListBox || !m_pOwner || !m_pOwner->IsDroppedDown()) return FALSE;
  switch (msg->wParam) {
    case VK_RETURN: Choose(); return TRUE;
    case VK_ESCAPE: CloseUp(TRUE); return TRUE;
    case VK_UP:
    case VK_DOWN: MoveSelection(static_cast<UINT>(msg->wParam)); return TRUE;
    default: return FALSE;
  }
}

void CODComboLB::Choose() {
  if (m_pListBox->GetCurSel() < 0 && m_pListBox->GetHotItem() >= 0) m_pListBox->SetSel(m_pListBox->GetHotItem());
  m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(m_pListBox->GetDlgCtrlID(), LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(m_pListBox->m_hWnd));
  CloseUp(FALSE);
}

// The list box moves without telling anyone; the combo then says it once.
void CODComboLB::MoveSelection(UINT key) {
  const BOOL notify = m_pListBox->GetNotify();
  m_pListBox->SetNotify(FALSE);
  m_pListBox->SendMessage(WM_KEYDOWN, key, 0);
  m_pListBox->SetNotify(notify);
  if (auto* combo = dynamic_cast<CODComboBox*>(m_pOwner)) combo->TakeCurrent();
}
