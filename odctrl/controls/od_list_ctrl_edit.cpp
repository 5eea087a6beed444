// CODListCtrl's cell editing: opening an editor on a cell (the parent's own, or the list's
// in-place edit) and closing it, writing the text back when the edit is committed.
#include <cstring>

#include "od_list_ctrl.h"
#include "od_list_edit.h"

// Runs the edit of one cell, with m_editItem, m_editColumn and m_editor as the shared state.
// BeginEdit reads the cell, notes the target and asks the parent, then takes over the parent's
// window or has OpenInPlaceEdit create one. When the editor reports its end, OnEditorEnded lets
// the parent decide and calls EndEdit, which stores the text, closes the window and resets the
// state. Item -2 means no edit, because -1 is still a valid target.
BOOL CODListCtrl::BeginEdit(int row, int position, UINT key) {
  if (row == kNoCaret || position < 0) return FALSE;
  if (row == kInsertRow && !(OwnStyle() & ODLCS_INSERTROW)) return FALSE;
  const int item = RowToItem(row), column = GetColumnFromHeaderPosition(position);
  if (item < -1 || column < 0) return FALSE;
  char text[256] = {};
  ODLCITEM cell;
  cell.mask = ODLCIF_TEXT | ODLCIF_STATE | ODLCIF_USERVALUE;
  cell.item = item;
  cell.subItem = column;
  cell.text = text;
  cell.textSize = sizeof text;
  if (!GetItem(&cell) || (cell.state & ODLCIS_READONLY)) return FALSE;
  RECT rect{};
  if (!GetSubItemRect(item, column, 0, &rect)) return FALSE;
  m_editItem = item;
  m_editColumn = column;
  NM_ODLCBEGINEDIT request{};
  request.hdr.code = static_cast<UINT>(ODLCN_BEGINEDIT);
  request.item = item;
  request.column = column;
  request.rect = rect;
  request.key = key;
  request.text = text;
  // A non-zero answer takes the edit away from the list; if it comes without a live window, no
  // edit starts at all.
  if (NotifyParent(&request.hdr) != 0) {
    // The parent made its own editor.
    if (!request.editor || !::IsWindow(request.editor)) return ForgetEdit();
    m_editor = request.editor;
    ::SetFocus(m_editor);
    return TRUE;
  }
  // GetItem has rewritten the mask, so the text bit now tells whether the cell has a text. The
  // parent was asked first and could still supply an editor for a cell without one.
  if (!(cell.mask & ODLCIF_TEXT)) return ForgetEdit();
  return OpenInPlaceEdit(cell, request.withButton, key);
}

BOOL CODListCtrl::OpenInPlaceEdit(const ODLCITEM& cell, BOOL withButton, UINT key) {
  RECT label{};
  GetSubItemRect(cell.item, cell.subItem, 3, &label);
  label.top -= 2;
  auto* edit = new CODListInPlaceEdit(cell.item, cell.subItem, withButton);
  if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, label, this, 0)) {
    // Only a failed Create deletes the object here; after success the list keeps just the window
    // handle.
    delete edit;
    return ForgetEdit();
  }
  edit->SetEditFont((cell.state & ODLCIS_ALTFONT) ? m_altFont : m_font);
  edit->SetWindowText(cell.text);
  m_editor = edit->m_hWnd;
  edit->SetFocus();
  edit->StartWithKey(key);
  return TRUE;
}

// The result is FALSE so that a failed opening can reset the target and report in one statement.
BOOL CODListCtrl::ForgetEdit() {
  m_editItem = -2;
  m_editColumn = -1;
  return FALSE;
}

void CODListCtrl::EndEdit(BOOL commit, const NM_ODLCENDEDIT* result) {
  // A virtual list stores nothing here; its parent has the text from the end notification.
  if (!IsVirtual() && commit && m_editItem >= -1 && m_editColumn >= 0) {
    if (result && result->text) {
      SetItemText(m_editItem, m_editColumn, result->text);
    } else if (m_editor && ::IsWindow(m_editor)) {
      char text[256] = {};
      ::SetLastError(0);
      // Zero comes back both for an empty text and for a failure. The error code cleared
      // beforehand tells them apart: an emptied editor empties the cell, a failed read leaves it
      // alone.
      const int length = ::GetWindowTextA(m_editor, text, sizeof text);
      if (length > 0 || ::GetLastError() == 0) SetItemText(m_editItem, m_editColumn, text);
    }
  }
  // Posted rather than sent, so the editor's window is not closed in the middle of the current
  // call.
  if (m_editor && ::IsWindow(m_editor)) ::PostMessageA(m_editor, WM_CLOSE, 0, 0);
  m_editor = nullptr;
  ForgetEdit();
  HWND focus = ::GetFocus();
  if (focus && focus != m_hWnd && !::IsChild(m_hWnd, focus)) m_focus = FALSE;
  RepaintRow(m_caretRow);
}

LRESULT CODListCtrl::OnEditorEnded(const NM_ODLCENDEDIT* ended) {
  // The editor's end becomes the list's own notification; a non-zero answer cancels.
  NM_ODLCENDEDIT record = *ended;
  record.hdr.code = static_cast<UINT>(ODLCN_ENDEDIT);
  // The target is copied before EndEdit resets it. The same record goes on to EndEdit, so a text
  // the parent puts in its place is the one stored.
  record.item = m_editItem;
  record.column = m_editColumn;
  record.editor = ended->hdr.hwndFrom;
  if (NotifyParent(&record.hdr) != 0) EndEdit(FALSE, nullptr);
  else EndEdit(record.key != VK_ESCAPE, &record);
  return 0;
}
