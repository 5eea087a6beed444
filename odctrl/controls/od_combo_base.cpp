// CODComboBase: creation of the composite and its parts, taking over a dialog's combo box, the
// layout, the look, painting, and the standard combo-box messages the parent sends.
#include "od_combo_base.h"

#include <algorithm>
#include <cstring>
#include <string>

// Builds a combo box window from an edit, a drop button and a drop-down. Create makes the window
// and then its parts, and both ways of replacing a dialog's control go through it before the old
// window is destroyed. Layout fixes the height and PlaceParts shares out the width, while
// ApplyLook puts colours and pictures on at creation and again after a theme change. The edit
// holds the text even when hidden, so the text messages are answered from it, and TakeSelection
// writes a choice there before it tells the parent.
IMPLEMENT_DYNAMIC(CODComboBase, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboBase, CODNcMgrWnd)
  ON_WM_CREATE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_ENABLE()
  ON_WM_SIZE()
  ON_MESSAGE(CB_GETCURSEL, OnGetCurSel)
  ON_MESSAGE(CB_SETCURSEL, OnSetCurSel)
  ON_MESSAGE(WM_GETTEXT, OnGetText)
  ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CODComboBase::CODComboBase() : m_crBk(GetSysColor(COLOR_WINDOW)) { m_edit.SetCombo(this); }

CODComboBase::~CODComboBase() = default;

BOOL CODComboBase::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  ODRegisterControlClass(ComboClassName(), CS_HREDRAW | CS_VREDRAW, GetSysColorBrush(COLOR_3DFACE));
  // The drop-down is made with this width further down, so it starts as wide as the control.
  m_nDropWidth = rect.right - rect.left;
  if (!CreateEx(0, ComboClassName(), "", style, rect, parent, id)) return FALSE;
  CRect client;
  GetClientRect(&client);
  const DWORD editStyle = WS_CHILD | (IsDropDownList() ? 0 : WS_VISIBLE);
  // A client area 120 wide with a button of 17 gives the edit 103. A control narrower than its
  // button gives it 0, not a negative width.
  const CRect editRect(0, 0, std::max<int>(client.right - m_nButtonWidth, 0), m_nEditHeight);
  const CRect buttonRect(editRect.right, 0, client.right, m_nEditHeight);
  // The first part that fails stops the chain, and destroying the window takes the child windows
  // already made with it.
  if (!GetDropDown()->Make(this, SIZE{m_nDropWidth, m_nDropHeight}) ||
      !m_button.Create("", WS_CHILD | WS_VISIBLE, buttonRect, this, kButtonId) ||
      !m_edit.Create(editStyle, editRect, this, kEditId)) {
    DestroyWindow();
    return FALSE;
  }
  // Needed here even if PreSubclassWindow already ran it, because ApplyLook skips the button's
  // pictures until the button has a window.
  ApplyLook();
  Layout();
  return TRUE;
}

BOOL CODComboBase::CreateFromDlgItem(CWnd* item) {
  if (!item || !item->GetSafeHwnd() || !item->GetParent()) return FALSE;
  CWnd* parent = item->GetParent();
  CRect rect;
  item->GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  // The low two bits of a combo box style tell simple, drop-down and drop-down list apart, so the
  // new control keeps the old one's kind.
  const DWORD style = item->GetStyle() & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP | WS_BORDER | 3);
  const HWND old = item->m_hWnd;
  // On failure the old control is still there and untouched.
  if (!Create(WS_CHILD | style, rect, parent, static_cast<UINT>(item->GetDlgCtrlID()))) return FALSE;
  // The item goes: a second window of the same id would keep GetDlgItem finding the old one.
  SetWindowPos(CWnd::FromHandle(old), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::DestroyWindow(old);
  return TRUE;
}

// Like CreateFromDlgItem, but with a fixed style, and it also carries over the old list's strings.
BOOL CODComboBase::ReplaceDlgItem(UINT id, CWnd* parent) {
  CWnd* box = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
  if (!box || !box->GetSafeHwnd()) return FALSE;
  CRect dropped;
  box->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  CRect rect;
  box->GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  const HWND old = box->m_hWnd;
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, parent, id)) return FALSE;
  m_nDropWidth = dropped.Width();
  m_nDropHeight = dropped.Height();
  SetWindowPos(CWnd::FromHandle(old), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Layout();
  // The strings are read from the old window, so this has to finish before it is destroyed.
  const int count = static_cast<int>(::SendMessageA(old, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(::SendMessageA(old, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
    // CB_GETLBTEXTLEN answers with a negative CB_ERR for an item it cannot give; that item is left
    // out.
    if (length < 0) continue;
    // The length does not count the closing zero that CB_GETLBTEXT writes: "Red" gives 3 and needs
    // 4 bytes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(old, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    TakeString(text.c_str());
  }
  ::DestroyWindow(old);
  return TRUE;
}

int CODComboBase::OnCreate(LPCREATESTRUCT create) {
  // -1 makes window creation fail, so the mark is only set on a window that goes on to exist.
  if (CODNcMgrWnd::OnCreate(create) == -1) return -1;
  ODMarkWindow(m_hWnd, kODComboBoxMark);
  return 0;
}

void CODComboBase::PreSubclassWindow() {
  CODNcMgrWnd::PreSubclassWindow();
  ApplyLook();
}

LRESULT CODComboBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage() && m_hWnd) {
    // The base class handles the change first; the look is read afresh afterwards, and then
    // everything is repainted.
    const LRESULT result = CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
    ApplyLook();
    Invalidate(TRUE);
    return result;
  }
  // The mark is taken off on the window's last message, while m_hWnd still names it.
  if (message == WM_NCDESTROY) ODUnmarkWindow(m_hWnd, kODComboBoxMark);
  return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

// The values already in `look` serve as defaults for their keys, so it must be filled before the
// call.
void CODComboBase::ReadLook(ODComboLook* look) {
  look->background = static_cast<COLORREF>(ODGetColor("ODComboBox", "ColorBk", static_cast<int>(look->background)));
  look->dropInImage = ODGetInt("ODComboBox", "ImageDropBtnIn", look->dropInImage);
  look->dropOutImage = ODGetInt("ODComboBox", "ImageDropBtnOut", look->dropOutImage);
}

// The class's colour, unless the caller chose one, and the drop button's two pictures.
void CODComboBase::ApplyLook() {
  const ODComboLook look = Look();
  if (!m_bBkSet) m_crBk = look.background;
  if (m_hWnd) ODMarkWindow(m_hWnd, kODComboBoxMark);
  // Reached without a button when PreSubclassWindow runs during creation; Create calls again once
  // the parts exist.
  if (!m_button.GetSafeHwnd()) return;
  HBITMAP in = look.dropInImage ? ODLoadImage(look.dropInImage, "TWImage") : nullptr;
  HBITMAP out = look.dropOutImage ? ODLoadImage(look.dropOutImage, "TWImage") : nullptr;
  // A lone out picture also serves as the in picture.
  if (in || out) m_button.SetBitmaps(TRUE, in ? in : out, CODButton::kNoColour, out, CODButton::kNoColour);
  m_button.SetMargins(0, 0);
  m_button.SetAlign(CODButton::kImageOverlap, FALSE);
  // The button draws its own border only when it has no picture.
  m_button.SetDrawBorder(!(in || out), FALSE);
  m_button.Invalidate(FALSE);
}

void CODComboBase::SetBackgroundColor(COLORREF colour, BOOL redraw) {
  m_crBk = colour;
  // From now on ApplyLook keeps this colour through theme changes.
  m_bBkSet = TRUE;
  if (redraw && m_hWnd) Invalidate(TRUE);
}

// ---- layout ----

// The window is as high as the edit plus its frame; the parts follow in OnSize.
void CODComboBase::Layout() {
  if (!m_hWnd) return;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // A window 24 high with a client area of 20 has a frame of 4, so an edit height of 18 makes the
  // window 22 high.
  const int frame = window.Height() - client.Height();
  SetWindowPos(nullptr, 0, 0, window.Width(), m_nEditHeight + frame, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_edit.GetSafeHwnd()) m_edit.ShowWindow(IsDropDownList() ? SW_HIDE : SW_SHOW);
  // Called directly as well, because SetWindowPos sends no WM_SIZE when the size stays the same.
  PlaceParts();
}

void CODComboBase::OnSize(UINT, int, int) {
  Default();
  PlaceParts();
}

// The button takes its width at the right over the full height, the edit the rest.
void CODComboBase::PlaceParts() {
  CRect client;
  GetClientRect(&client);
  const int cx = client.Width(), cy = client.Height();
  CRect window;
  GetWindowRect(&window);
  m_nDropWidth = window.Width();
  // A control 10 wide with a button width of 17 gives the button all 10 and the edit nothing.
  const int buttonWidth = std::min(m_nButtonWidth, cx);
  // WM_SIZE can arrive during creation, before the parts have windows, so each is checked first.
  if (m_button.GetSafeHwnd()) m_button.MoveWindow(cx - buttonWidth, 0, buttonWidth, cy);
  if (m_edit.GetSafeHwnd()) m_edit.MoveWindow(0, 0, cx - buttonWidth, std::min(m_nEditHeight, cy));
}

void CODComboBase::SetButtonWidth(int width) {
  // A negative width counts as 0, which leaves the whole control to the edit.
  m_nButtonWidth = std::max(width, 0);
  Layout();
}

void CODComboBase::SetEditHeight(int height) {
  m_nEditHeight = std::max(height, 0);
  Layout();
}

// The parts look as the control is: a disabled combo shows a disabled edit and button.
void CODComboBase::OnEnable(BOOL enable) {
  Default();
  if (m_edit.GetSafeHwnd()) m_edit.EnableWindow(enable);
  if (m_button.GetSafeHwnd()) m_button.EnableWindow(enable);
}

// ---- painting ----

void CODComboBase::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // A background bitmap goes before the colour; with kNoFill and no bitmap the client area is not
  // filled.
  if (HasBkBitmap()) DrawBorderBitmap(&dc, &client);
  else if (m_crBk != kNoFill) dc.FillSolidRect(&client, m_crBk);
  // A drop-down list hides its edit, so the chosen item is drawn here in the area left of the
  // button.
  if (!IsDropDownList()) return;
  CRect face = client;
  face.right = std::max<int>(face.left, face.right - m_nButtonWidth);
  DrawSelection(&dc, face);
}

// The hidden edit of a drop-down list shows nothing, so there the control itself is repainted too.
void CODComboBase::RepaintEdit() {
  if (m_edit.GetSafeHwnd()) m_edit.Invalidate(FALSE);
  if (IsDropDownList()) Invalidate(FALSE);
}

// ---- the parent's messages ----

LRESULT CODComboBase::OnGetCurSel(WPARAM, LPARAM) { return ListCurSel(); }

LRESULT CODComboBase::OnSetCurSel(WPARAM index, LPARAM) {
  const int i = static_cast<int>(index);
  // An index outside the list, -1 included, changes nothing and answers 0.
  return i >= 0 && i < ListCount() ? ListSetCurSel(i) : 0;
}

BOOL CODComboBase::IsPasswordEdit() const {
  return m_edit.GetSafeHwnd() && (m_edit.GetStyle() & ES_PASSWORD);
}

// The answer is what was copied: a text cut to the buffer counts the bytes that are in it.
LRESULT CODComboBase::OnGetText(WPARAM size, LPARAM buffer) {
  // The text of a password edit is not handed out; the answer is 0, as for a missing buffer.
  if (IsPasswordEdit() || !buffer || size == 0) return 0;
  const std::string& text = m_edit.GetText();
  // `size` includes the closing zero: a size of 4 and the text "Green" copy "Gre" and answer 3,
  // and a size of 1 gives an empty text and 0.
  const size_t count = std::min(static_cast<size_t>(size) - 1, text.size());
  lstrcpynA(reinterpret_cast<LPSTR>(buffer), text.c_str(), static_cast<int>(count) + 1);
  return static_cast<LRESULT>(count);
}

LRESULT CODComboBase::OnGetTextLength(WPARAM, LPARAM) {
  return IsPasswordEdit() ? 0 : static_cast<LRESULT>(m_edit.GetText().size());
}

LRESULT CODComboBase::OnSetText(WPARAM, LPARAM text) {
  if (IsPasswordEdit() || !m_edit.GetSafeHwnd()) return 0;
  // A null text empties the edit.
  m_edit.SetText(text ? reinterpret_cast<LPCSTR>(text) : "");
  RepaintEdit();
  return 1;
}

int CODComboBase::GetWindowText(LPSTR text, int size) const {
  // Goes through WM_GETTEXT, so the password rule and the cut to the buffer hold here too.
  return static_cast<int>(const_cast<CODComboBase*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(size),
                                                                      reinterpret_cast<LPARAM>(text)));
}

// A choice told once: a click's selection change and the click itself, or Enter after the arrows
// moved to the item, tell the parent nothing new the second time.
void CODComboBase::TakeSelection(int item, LPCSTR text) {
  if (!text) text = "";
  // The text is compared as well as the item, so choosing the same item again after the text was
  // changed still counts as a new choice.
  if (item == m_nTakenItem && m_edit.GetText() == text) return;
  m_nTakenItem = item;
  if (m_edit.GetSafeHwnd()) m_edit.SetText(text);
  RepaintEdit();
  // Comes last, so a parent that asks for the text while handling the message gets the new one.
  NotifyParent(CBN_SELCHANGE);
}

void CODComboBase::NotifyParent(UINT code) {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  if (!parent || !parent->GetSafeHwnd()) return;
  // Sent as a standard combo box would send it, the id in the low word and the code in the high
  // word. It returns only after the parent has handled it.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}
