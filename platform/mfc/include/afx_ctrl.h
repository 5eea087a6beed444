// The control classes: thin window objects over the system controls (Button, Static, Edit,
// ListBox, ComboBox, list view, header, tooltip, progress bar, up-down, tab), each member one message.
// Owner-drawn controls get their WM_DRAWITEM (and the other owner-draw messages) back from the
// parent through DrawItem and its siblings.
// Each control's Create takes the control's own arguments; `using CWnd::Create` keeps the window's
// form beside it, as a class derived from a window has it. No two forms take as many arguments,
// so no call can change which one it means.
#pragma once

#include "afx_imagelist.h"
#include "afx_wnd.h"
#include "win_commctrl.h"

// Accepts null, so SetImageList(nullptr) on a header or list view sends a null handle and takes
// the image list away. It only reads the handle; ownership stays as it was.
inline HIMAGELIST AfxImageListHandle(const CImageList* list) { return list ? list->m_hImageList : nullptr; }

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  CStatic() = default;
  using CWnd::Create;
  // The default id 0xFFFF is the customary one for labels that are never looked up. Give a control
  // its own id if GetDlgItem or a message handler has to tell it from its siblings.
  virtual BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  // The answer is the icon shown before, or null. Replacing an icon does not destroy the old one,
  // so a caller that owns it must keep this answer to free it.
  HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    // IMAGE_BITMAP in WPARAM tells the control what kind of handle LPARAM carries. The cast back
    // is right only because the previous image is asked for as the same kind.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
  // SS_OWNERDRAW: draws the control.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
  // The parent hands its own notification back to the child here. In MFC's contract TRUE means
  // handled, and pResult, when given, carries the value the parent's window procedure answers.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton() = default;
  using CWnd::Create;
  virtual BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Three answers are possible: 0 unchecked, 1 checked and 2 indeterminate, the last only for
  // three-state buttons. Treating it as a plain truth value merges the last two.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  // This is a set of bits: the check state lies in the lowest two, with the pushed and focus flags
  // above them. Mask it before comparing; GetCheck gives the check state alone.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // Changes only the pushed look. The check state stays, and the parent gets no click
  // notification.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
  // Keeps the low byte of the window style, which holds more than the button type. A
  // BS_AUTOCHECKBOX (0x03) with BS_LEFTTEXT (0x20) answers 0x23, so mask with 0x0F before
  // comparing types. Button styles above the low byte, such as BS_PUSHLIKE (0x1000), are dropped.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFu; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  HICON SetIcon(HICON hIcon) {
    // The icon and bitmap accessors share one message and differ only in the image kind. The kind
    // passed here must match the handle type, as the control cannot tell one handle from another.
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
  }
  HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
  // BS_OWNERDRAW: draws the button.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  CEdit() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
  // The default of 0 does not forbid typing: the edit control takes it as a request for its
  // largest limit. The limit holds for text the user enters; text already there is not shortened.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  // Both ends share one DWORD, start in the low word and end in the high word: a selection from 3
  // to 7 answers 0x00070003. Positions above 65535 do not fit, so long texts need the form with
  // two ints.
  DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
  void GetSel(int& nStart, int& nEnd) const;
  // The two-int form takes the edit control's special values: 0 and -1 select the whole text, and
  // a start of -1 removes the selection.
  void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
    // Unpacks what the DWORD form of GetSel packs: 0x00070003 becomes 3 and 7. Each half arrives
    // as 0 to 65535 and never as -1, so the special values must go through the two-int form.
    SetSel(LOWORD(dwSelection), HIWORD(dwSelection), bNoScroll);
  }
  // With nothing selected the text is inserted at the caret. Under the default bCanUndo of FALSE
  // the user cannot undo the replacement.
  void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
  }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
  // Going through BYTE stops sign extension: where char is signed, 0xB7 would otherwise widen to a
  // huge WPARAM instead of 183. A zero character turns masking off and shows the text.
  void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<BYTE>(ch)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  // An empty edit control still has one line, so the answer is 1 and not 0.
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  // Deletes only the selected text and leaves the clipboard alone. It does not empty the control.
  void Clear() { SendMessage(WM_CLEAR); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  CListBox() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  // Meant for single-selection lists, where -1 (LB_ERR) means no item is selected. With multiple
  // selection use GetSel for each item and GetSelCount.
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  // In a list with LBS_SORT the item lands at its sorted place, so use the index answered and do
  // not assume it is the last one.
  int AddString(LPCSTR lpszItem);
  // Puts the item exactly at nIndex even in a sorted list, which can break the order; -1 appends.
  int InsertString(int nIndex, LPCSTR lpszItem);
  // Later items move down by one. When deleting several, go from the highest index to the lowest,
  // or the remaining indices point at the wrong items.
  int DeleteString(UINT nIndex);
  void ResetContent();
  // The buffer has no size argument, so it must hold GetTextLen(nIndex) + 1 characters, the extra
  // one for the ending NUL.
  int GetText(int nIndex, LPSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  int GetItemHeight(int nIndex) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  // Matches items that begin with the text, ignoring case. The search starts after nStartAfter and
  // wraps round to the top, so -1 searches the whole list and a sole match can be the starting
  // item itself.
  int FindString(int nStartAfter, LPCSTR lpszItem) const;
  // Unlike FindString, the whole item must match and not just its beginning; case is still
  // ignored.
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCSTR lpszItem);
  int GetSel(int nIndex) const;
  // For multiple-selection lists only. An index of -1 applies bSelect to all items at once.
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  // LBS_OWNERDRAW*: draws, measures, compares and lets go of items.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  // Answers negative, zero or positive, as strcmp does. The default treats all items as equal, so
  // a sorted owner-drawn list that stores no strings needs an override to get an order.
  virtual int CompareItem(COMPAREITEMSTRUCT*) { return 0; }
  virtual void DeleteItem(DELETEITEMSTRUCT*) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A list box whose items the user drags: a press on an item starts a drag when BeginDrag agrees,
// the mouse then reports through Dragging (its answer, DL_*, picks the cursor) and the release
// through Dropped; Escape or a lost capture cancels. Points are in screen coordinates.
class CDragListBox : public CListBox {
  DECLARE_DYNAMIC(CDragListBox)
 public:
  CDragListBox() = default;
  // Override to decide whether the press may become a drag; the point is where the button went
  // down.
  virtual BOOL BeginDrag(CPoint pt);
  virtual void CancelDrag(CPoint pt);
  // Called as the mouse moves during a drag. An override usually turns the point into a target
  // with ItemFromPt and answers the DL_* cursor for it.
  virtual UINT Dragging(CPoint pt);
  // Only the source comes as an index; the target has to be found from pt, and may be -1. When
  // moving, removing the source first shifts later items: to put item 1 before item 4, delete 1
  // and then insert at 3.
  virtual void Dropped(int nSrcIndex, CPoint pt);
  // The item under a screen point, -1 none (LBItemFromPt).
  int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;
  BOOL IsDragging() const { return m_bDragging; }

 protected:
  // The drag needs the raw mouse, key and capture messages of the list box, so a derived class
  // that overrides this has to pass on those it does not use.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The flag tells a drag finished by a release from a cancelled one.
  void EndDrag(bool dropped);
  BOOL m_bDragging = FALSE;
  // Item indices start at 0, so -1 can stand for no source item.
  int m_nSource = -1;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  CComboBox() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCount() const;
  int GetCurSel() const;
  // An index of -1 clears the selection. The parent gets no CBN_SELCHANGE for a change made by
  // code, so anything that depends on the selection must be updated by the caller.
  int SetCurSel(int nSelect);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int AddString(LPCSTR lpszString);
  int InsertString(int nIndex, LPCSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  // As in the list box, the buffer must hold GetLBTextLen(nIndex) + 1 characters.
  int GetLBText(int nIndex, LPSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  int GetItemHeight(int nIndex) const;
  // An index of -1 sets the height of the selection field instead of a list item's. Without
  // CBS_OWNERDRAWVARIABLE all list items share one height, and index 0 stands for them.
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int FindString(int nStartAfter, LPCSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCSTR lpszString);
  BOOL LimitText(int nMaxChars);
  // Packed like the edit control's selection, start in the low word and end in the high word. A
  // combo box without an edit field (CBS_DROPDOWNLIST) has none and answers CB_ERR.
  DWORD GetEditSel() const;
  BOOL SetEditSel(int nStartChar, int nEndChar);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  // Sets a least width in pixels: the dropped list is never narrower than the combo box itself.
  int SetDroppedWidth(UINT nWidth);
  // CBS_OWNERDRAW*: draws, measures, compares and lets go of items.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual int CompareItem(COMPAREITEMSTRUCT*) { return 0; }
  virtual void DeleteItem(DELETEITEMSTRUCT*) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)
 public:
  CHeaderCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
  // Only the HDITEMA fields named in its mask are read, so a field set without its HDI_ flag is
  // ignored. The answer is the new item's index, or -1 on failure.
  int InsertItem(int nPos, HDITEMA* phdi) {
    return static_cast<int>(SendMessage(HDM_INSERTITEMA, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
  }
  BOOL DeleteItem(int nPos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos))); }
  // The mask must be set before the call to say what to fetch. For text the caller also supplies
  // the buffer and its size in pszText and cchTextMax.
  BOOL GetItem(int nPos, HDITEMA* pHeaderItem) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMA, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
  }
  BOOL SetItem(int nPos, HDITEMA* pHeaderItem) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEMA, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
  }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
  }
  // Only calculates: the header fills in the position and size it wants within the given
  // rectangle, and the caller then moves the window with them.
  BOOL Layout(HDLAYOUT* pHeaderLayout) { return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout))); }
  int HitTest(HDHITTESTINFO* pInfo) { return static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pInfo))); }
  // Order is the left-to-right place on screen, while index is the item's fixed number. After the
  // user drags columns into the order array {2, 0, 1}, order 0 answers index 2.
  int OrderToIndex(int nOrder) const { return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder))); }
  BOOL GetOrderArray(LPINT piArray, int iCount) const {
    // The count travels in WPARAM and the array in LPARAM, although this method and SetOrderArray
    // take them in opposite orders. The array needs room for iCount ints.
    return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
  }
  BOOL SetOrderArray(int iCount, LPINT piArray) {
    return static_cast<BOOL>(SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
  }
  // FALSE in WPARAM marks LPARAM as a divider index; TRUE would make the header read it as a
  // packed mouse position. An index of -1 removes the highlight.
  int SetHotDivider(int nIndex) { return static_cast<int>(SendMessage(HDM_SETHOTDIVIDER, FALSE, nIndex)); }
  // Answers the list the header had before.
  HIMAGELIST SetImageList(CImageList* pImageList) {
    return reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(AfxImageListHandle(pImageList))));
  }
  // HDF_OWNERDRAW items: draws one.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The list view (report mode as the system uses it).
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  CListCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- Columns ----
  int InsertColumn(int nCol, const LVCOLUMNA* pColumn);
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol))); }
  BOOL GetColumn(int nCol, LVCOLUMNA* pColumn) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
  }
  BOOL SetColumn(int nCol, const LVCOLUMNA* pColumn) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
  }
  int GetColumnWidth(int nCol) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol))); }
  BOOL SetColumnWidth(int nCol, int cx) {
    // Only the low 16 bits of cx travel: 120 stays 120, and LVSCW_AUTOSIZE (-1) goes as 0xFFFF,
    // which the receiver has to read as a signed word.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
  }
  // The list's header: the object attached to it, else a view of it that lives with the list.
  CHeaderCtrl* GetHeaderCtrl() const;

  // ---- Items ----
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // The item's iSubItem must be 0; other columns are filled afterwards through SetItem or
  // SetItemText. Use the answered index for that, since a sorted list may place the row elsewhere
  // than asked, and -1 means failure.
  int InsertItem(const LVITEMA* pItem) { return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  int InsertItem(int nItem, LPCSTR lpszItem);
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // The row and column are read from the structure itself, which is why WPARAM is 0. Its mask must
  // be set first, and a text request needs a buffer and its size.
  BOOL GetItem(LVITEMA* pItem) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  BOOL SetItem(const LVITEMA* pItem) { return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
  // nMask holds LVIF_ flags that say which of the later arguments count; the others are ignored.
  // nStateMask in turn picks the bits of nState that change.
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  // Only the bits in nMask come back. For a row both focused (1) and selected (2), a mask of
  // LVIS_SELECTED answers 2.
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
  }
  // Bits outside nMask keep their values: a state of 0 with the mask LVIS_SELECTED deselects the
  // row and leaves its focus alone.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  // The search excludes nItem, so start with -1 to include row 0 and feed each answer back in
  // until -1 comes. With LVNI_SELECTED this walks the selected rows.
  int GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
  }
  int FindItem(LVFINDINFOA* pFindInfo, int nStart = -1) const {
    return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
  }
  int GetSelectedCount() const { return static_cast<int>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  // The mark is the row from which a range selection starts; it need not be selected itself. For
  // the selected rows use GetNextItem.
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  int SetSelectionMark(int iIndex) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }
  // The comparison function gets the two rows' item data, not their indices or texts, with dwData
  // as its third argument. Rows therefore need distinct item data before sorting, and indices held
  // from before it are stale.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
  }

  // ---- Geometry and view ----
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
  int HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
  }
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  // The answer is the row; the column is stored in the structure's iSubItem. The point must be
  // given in client coordinates.
  int SubItemHitTest(LVHITTESTINFO* pInfo) { return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo))); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
  }
  BOOL Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }
  // Only marks the rows, both ends included, as needing paint. They are drawn with the next
  // WM_PAINT, or at once after UpdateWindow.
  BOOL RedrawItems(int nFirst, int nLast) { return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast)); }
  BOOL Update(int nItem) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem))); }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  // Counts only rows that fit completely, so a partly visible last row lies at GetTopIndex() +
  // GetCountPerPage().
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }

  // ---- Looks ----
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    // The zero WPARAM means no mask, so the whole set is replaced. Setting LVS_EX_FULLROWSELECT
    // (0x20) on a list with LVS_EX_GRIDLINES (0x01) leaves 0x20; pass GetExtendedStyle() | 0x20 to
    // get 0x21.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
  }
  // Answers the list of that kind the control had before.
  HIMAGELIST SetImageList(CImageList* pImageList, int nImageListType) {
    // A list view without the LVS_SHAREIMAGELISTS style destroys its image lists along with
    // itself. Use that style when the CImageList is to keep ownership of the handle.
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                    reinterpret_cast<LPARAM>(AfxImageListHandle(pImageList))));
  }
  HIMAGELIST GetImageList(int nImageListType) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType)));
  }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr))); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr))); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
  // CLR_NONE makes the text background transparent, which is needed for a background picture or
  // colour to show behind the text.
  BOOL SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr))); }

  // LVS_OWNERDRAWFIXED: draws one row.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  // The header as GetHeaderCtrl answers it when no header object is attached to it: bound to the
  // window only, owning nothing.
  mutable CHeaderCtrl m_headerView;
};

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  CToolTipCtrl() = default;
  // A tooltip window owned by the parent's top-level window.
  using CWnd::Create;
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // A tool for the window (its whole client area without a rectangle) with the text, or the
  // text resource LPSTR_TEXTCALLBACK asks for.
  BOOL AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  // A tool is known by its window and id together, so pass the same pair here, to UpdateTipText
  // and to SetToolRect as was given to AddTool.
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  int GetToolCount() const;
  // Hands a mouse message of a tool window to the tooltip.
  void RelayEvent(LPMSG lpMsg);
  // FALSE stops tips from showing but keeps the tools registered, so TRUE brings them back without
  // adding them again.
  void Activate(BOOL bActivate);
  void SetDelayTime(UINT nDelay);
  // The duration, in milliseconds, comes first; iTime is the TTDT_ code that picks which delay it
  // sets.
  void SetDelayTime(DWORD dwDuration, int iTime);
  // Setting a width also lets tips break into several lines; -1 allows any width. The answer is
  // the previous maximum.
  int SetMaxTipWidth(int iWidth);
  void SetTipBkColor(COLORREF clr);
  void SetTipTextColor(COLORREF clr);
  void Pop();
  void Update();
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  CProgressCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The limits are shorts, so they stop at -32768 and 32767; larger ranges need SetRange32.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const;
  // Each answers the previous position (step).
  int SetPos(int nPos);
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  // Moves by the amount set with SetStep. Past the upper limit the bar starts again from the lower
  // one, so it does not stay full.
  int StepIt();
  COLORREF SetBarColor(COLORREF clrBar);
  COLORREF SetBkColor(COLORREF clrNew);
};

class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  CSpinButtonCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The lower limit may be greater than the upper one, which reverses the direction: the up arrow
  // then decreases the position.
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const;
  // The position; for SetPos, the previous one.
  int GetPos() const;
  int SetPos(int nPos);
  // The position is read from the buddy window's text when there is one, so it can fail on text
  // that is no number or is out of range. lpbError then receives TRUE; check it, as the value
  // alone does not show the failure.
  int GetPos32(BOOL* lpbError = nullptr) const;
  int SetPos32(int nPos);
  // The buddy is the window, usually an edit control, that shows the position. The answer is the
  // previous buddy.
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  // The base is 10 or 16 and governs how the buddy's text is written and read; hexadecimal
  // positions are unsigned.
  int SetBase(int nBase);
  int GetBase() const;
};

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  CTabCtrl() = default;
  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  LONG InsertItem(int nItem, TCITEMA* pTabCtrlItem) {
    // Tabs at or after nItem move up by one, so stored tab indices must be adjusted. The answer is
    // the new tab's index, or -1 on failure.
    return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
  }
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  BOOL GetItem(int nItem, TCITEMA* pTabCtrlItem) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
  }
  BOOL SetItem(int nItem, TCITEMA* pTabCtrlItem) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
  }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
  }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // Answers the previous selection; the parent is not told.
  int SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
  // The point is in client coordinates; the answer is the tab under it, or -1, and the structure's
  // flags tell which part was hit.
  int HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
  }
  // Changes the rectangle in place. TRUE turns a wanted page area into the window size that holds
  // it; FALSE turns the window's rectangle into the area left for the page.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect)); }
  // TCS_OWNERDRAWFIXED tabs: draws one.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
