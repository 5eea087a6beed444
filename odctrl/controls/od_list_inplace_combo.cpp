// The in-place combo: its first key, the keys that end it, and its one end notification.
#include "od_list_inplace_combo.h"

#include "od_list_ctrl.h"
#include "od_list_edit.h"

// Runs a combo as a cell editor with the helpers it shares with the in-place edit: the ending keys
// move the focus to the parent, the combo's CBN_KILLFOCUS comes back through OnChildNotify, and
// SendEnd reports once.
CODListInPlaceCombo::CODListInPlaceCombo(int item, int column) : m_item(item), m_column(column) {}

void CODListInPlaceCombo::StartWithKey(UINT key) {
  // The low two style bits hold the combo's kind; only CBS_DROPDOWN goes on, so a drop-down list,
  // which has no edit, ignores the key.
  if (key == 1 || key == VK_RETURN || (GetStyle() & 0x3) != CBS_DROPDOWN) return;
  // The drop-down's edit takes the character.
  if (HWND edit = ::GetWindow(m_hWnd, GW_CHILD)) ::SendMessageA(edit, WM_CHAR, key, 0);
}

BOOL CODListInPlaceCombo::PreTranslateMessage(MSG* msg) {
  if (ODListTakeEditKey(*this, *msg, m_lastKey)) return TRUE;
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CODListInPlaceCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS) SendEnd();
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CODListInPlaceCombo::SendEnd() {
  if (m_ended) return;
  m_ended = TRUE;
  ODListSendEditEnd(m_hWnd, m_item, m_column, FALSE, m_lastKey);
}

LRESULT CODListInPlaceCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  return CComboBox::WindowProc(message, wParam, lParam);
}
