// The control classes over the list box, combo box, tooltip, progress bar and up-down control:
// each member sends the control its message.
#include "afx_ctrl.h"
#include "afx_ctrl_internal.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

int Int(LRESULT r) { return static_cast<int>(r); }
WPARAM W(int v) { return static_cast<WPARAM>(v); }
LPARAM Text(LPCSTR text) { return reinterpret_cast<LPARAM>(text); }

// An item's text through its length and text messages.
void ItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index, CString& text) {
  int length = Int(control.SendMessage(lengthMessage, W(index)));
  if (length < 0) {
    text.Empty();
    return;
  }
  LPSTR buffer = text.GetBufferSetLength(length);
  control.SendMessage(textMessage, W(index), reinterpret_cast<LPARAM>(buffer));
  text.ReleaseBuffer(length);
}

}  // namespace

// ---- CListBox ----

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return AfxOwnerDrawNotify(*this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
int CListBox::GetCount() const { return Int(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return Int(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return Int(SendMessage(LB_SETCURSEL, W(nSelect))); }
int CListBox::GetTopIndex() const { return Int(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return Int(SendMessage(LB_SETTOPINDEX, W(nIndex))); }
int CListBox::AddString(LPCSTR lpszItem) { return Int(SendMessage(LB_ADDSTRING, 0, Text(lpszItem))); }
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) { return Int(SendMessage(LB_INSERTSTRING, W(nIndex), Text(lpszItem))); }
int CListBox::DeleteString(UINT nIndex) { return Int(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const { return Int(SendMessage(LB_GETTEXT, W(nIndex), Text(lpszBuffer))); }
void CListBox::GetText(int nIndex, CString& rString) const { ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString); }
int CListBox::GetTextLen(int nIndex) const { return Int(SendMessage(LB_GETTEXTLEN, W(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, W(nIndex))); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return Int(SendMessage(LB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetItemHeight(int nIndex) const { return Int(SendMessage(LB_GETITEMHEIGHT, W(nIndex))); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return Int(SendMessage(LB_SETITEMHEIGHT, W(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const { return Int(SendMessage(LB_FINDSTRING, W(nStartAfter), Text(lpszItem))); }
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
  return Int(SendMessage(LB_FINDSTRINGEXACT, W(nIndexStart), Text(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem) { return Int(SendMessage(LB_SELECTSTRING, W(nStartAfter), Text(lpszItem))); }
int CListBox::GetSel(int nIndex) const { return Int(SendMessage(LB_GETSEL, W(nIndex))); }
int CListBox::SetSel(int nIndex, BOOL bSelect) { return Int(SendMessage(LB_SETSEL, bSelect, nIndex)); }
int CListBox::GetSelCount() const { return Int(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
  return Int(SendMessage(LB_GETITEMRECT, W(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}

// ---- CComboBox ----

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return AfxOwnerDrawNotify(*this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
int CComboBox::GetCount() const { return Int(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return Int(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect) { return Int(SendMessage(CB_SETCURSEL, W(nSelect))); }
int CComboBox::GetTopIndex() const { return Int(SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int nIndex) { return Int(SendMessage(CB_SETTOPINDEX, W(nIndex))); }
int CComboBox::AddString(LPCSTR lpszString) { return Int(SendMessage(CB_ADDSTRING, 0, Text(lpszString))); }
int CComboBox::InsertString(int nIndex, LPCSTR lpszString) { return Int(SendMessage(CB_INSERTSTRING, W(nIndex), Text(lpszString))); }
int CComboBox::DeleteString(UINT nIndex) { return Int(SendMessage(CB_DELETESTRING, nIndex)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const { return Int(SendMessage(CB_GETLBTEXT, W(nIndex), Text(lpszText))); }
void CComboBox::GetLBText(int nIndex, CString& rString) const { ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString); }
int CComboBox::GetLBTextLen(int nIndex) const { return Int(SendMessage(CB_GETLBTEXTLEN, W(nIndex))); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, W(nIndex))); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return Int(SendMessage(CB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CComboBox::GetItemHeight(int nIndex) const { return Int(SendMessage(CB_GETITEMHEIGHT, W(nIndex))); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  return Int(SendMessage(CB_SETITEMHEIGHT, W(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const {
  return Int(SendMessage(CB_FINDSTRING, W(nStartAfter), Text(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
  return Int(SendMessage(CB_FINDSTRINGEXACT, W(nIndexStart), Text(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString) {
  return Int(SendMessage(CB_SELECTSTRING, W(nStartAfter), Text(lpszString)));
}
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, W(nMaxChars))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return Int(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }

// ---- CToolTipCtrl ----

namespace {

TOOLINFOA Tool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = AfxSafeHwnd(pWnd);
  info.uId = nIDTool;
  if (nIDTool == 0) {
    // Without an id the tool is the window itself.
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(info.hwnd);
  }
  return info;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, AfxSafeHwnd(pParentWnd), nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFOA info = Tool(pWnd, nIDTool);
  if (lpRectTool) info.rect = *lpRectTool;
  else if (pWnd && nIDTool != 0) ::GetClientRect(pWnd->m_hWnd, &info.rect);
  if (!lpRectTool || nIDTool == 0) info.uFlags |= TTF_SUBCLASS;
  info.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  char text[1024] = "";
  ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA((nIDText >> 4) + 1), RT_STRING), nIDText, text, sizeof text);
  return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOA info = Tool(pWnd, nIDTool);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOA info = Tool(pWnd, nIDTool);
  info.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFOA info = Tool(pWnd, nIDTool);
  if (lpRect) info.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const { return Int(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return Int(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
void CToolTipCtrl::SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }

// ---- CProgressCtrl ----

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(PROGRESS_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange(short nLower, short nUpper) {
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, W(nLower), nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  nLower = Int(SendMessage(PBM_GETRANGE, TRUE));
  nUpper = Int(SendMessage(PBM_GETRANGE, FALSE));
}
int CProgressCtrl::GetPos() const { return Int(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos) { return Int(SendMessage(PBM_SETPOS, W(nPos))); }
int CProgressCtrl::OffsetPos(int nPos) { return Int(SendMessage(PBM_DELTAPOS, W(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return Int(SendMessage(PBM_SETSTEP, W(nStep))); }
int CProgressCtrl::StepIt() { return Int(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) {
  return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clrBar)));
}
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) {
  return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clrNew)));
}

// ---- CSpinButtonCtrl ----

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(UPDOWN_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
  SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, W(nLower), nUpper); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  DWORD range = static_cast<DWORD>(SendMessage(UDM_GETRANGE));
  lower = static_cast<short>(HIWORD(range));
  upper = static_cast<short>(LOWORD(range));
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::GetPos() const { return Int(SendMessage(UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos(int nPos) { return Int(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0))); }
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const {
  return Int(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
int CSpinButtonCtrl::SetPos32(int nPos) { return Int(SendMessage(UDM_SETPOS32, 0, nPos)); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(AfxSafeHwnd(pWndBuddy)))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetBase(int nBase) { return Int(SendMessage(UDM_SETBASE, W(nBase))); }
int CSpinButtonCtrl::GetBase() const { return Int(SendMessage(UDM_GETBASE)); }

// ---- CDragListBox ----

IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

BOOL CDragListBox::BeginDrag(CPoint pt) { return ItemFromPt(pt, FALSE) >= 0; }

void CDragListBox::CancelDrag(CPoint) {}

UINT CDragListBox::Dragging(CPoint pt) { return ItemFromPt(pt) >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR; }

void CDragListBox::Dropped(int nSrcIndex, CPoint pt) {
  // The dragged item moves to the place of the item it was dropped on.
  const int target = ItemFromPt(pt, FALSE);
  if (nSrcIndex < 0 || target < 0 || target == nSrcIndex) return;
  CString text;
  GetText(nSrcIndex, text);
  const DWORD_PTR data = GetItemData(nSrcIndex);
  DeleteString(static_cast<UINT>(nSrcIndex));
  const int index = InsertString(target, text);
  SetItemData(index, data);
  SetCurSel(index);
}

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const { return ::LBItemFromPt(m_hWnd, pt, bAutoScroll); }

void CDragListBox::EndDrag(bool dropped) {
  CPoint pt;
  ::GetCursorPos(&pt);
  m_bDragging = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (dropped) Dropped(m_nSource, pt);
  else CancelDrag(pt);
  m_nSource = -1;
}

LRESULT CDragListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      ClientToScreen(&pt);
      const int source = ItemFromPt(pt, FALSE);
      if (source >= 0 && BeginDrag(pt)) {
        m_nSource = source;
        m_bDragging = TRUE;
        SetCapture();
      }
      return result;
    }
    case WM_MOUSEMOVE:
      if (m_bDragging) {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ClientToScreen(&pt);
        const UINT cursor = Dragging(pt);
        if (cursor != DL_CURSORSET)
          ::SetCursor(::LoadCursorA(nullptr, cursor == DL_STOPCURSOR ? IDC_NO : IDC_ARROW));
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_bDragging) {
        EndDrag(true);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (m_bDragging && wParam == VK_ESCAPE) {
        EndDrag(false);
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (m_bDragging && reinterpret_cast<HWND>(lParam) != m_hWnd) EndDrag(false);
      break;
    default: break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}
