// The ComboBox control: a list box with an edit (CBS_SIMPLE, its list always shown; CBS_DROPDOWN,
// its list dropped below) or a face showing the current item (CBS_DROPDOWNLIST). The drop-down
// opens by click, F4 or Alt+Down and closes by a pick, Enter, Escape or a press elsewhere, with the
// CBN_ notifications; the CB_ messages go to its list.
#include <algorithm>
#include <cstring>

#include "listbox_internal.h"

namespace tarvo::user {
namespace {

// Child ids of the edit and of the always-shown list. Command tells the two apart by window
// handle, not by these.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
// The width of the face's sunken edge; the arrow button, edit and text are placed inside it.
constexpr int kBorder = 2;
constexpr WNDPROC kNoProc = nullptr;

// The state shared by the combo's window procedure and the one put in front of its edit. The list
// keeps the items and the selection; shown remembers which selection was last put on the face, and
// the difference between the two is what Moved reports. dropped and settingText also guard against
// calls that come back in while a change is under way.
struct ComboState {
  HWND edit = nullptr;
  HWND list = nullptr;
  HFONT font = nullptr;
  int faceHeight = 0;    // 0 until measured
  int dropHeight = 100;  // the dropped list's height
  int droppedWidth = 0;  // 0: as wide as the combo
  int shown = -1;        // the item the edit or face shows, as last told to the parent
  bool dropped = false;
  bool focused = false;
  bool settingText = false;  // the edit's EN_CHANGE comes from the combo itself
  WNDPROC editProc = kNoProc;
};

// The low two bits hold the kind: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3.
UINT Kind(HWND combo) { return ControlStyle(combo) & 3u; }
bool DropsDown(HWND combo) { return Kind(combo) != CBS_SIMPLE; }

LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  // CB_ERR and LB_ERR are both -1, so callers treat a combo without a list like a failed list
  // message.
  return s.list ? Send(s.list, message, wParam, lParam) : CB_ERR;
}

void Notify(HWND combo, WORD code) { NotifyParent(combo, code); }

int FaceHeight(HWND combo, ComboState& s) {
  if (s.faceHeight) return s.faceHeight;
  // The edge on both sides plus 4 pixels of room: a font 13 pixels high gives a face of 13 + 4 + 4
  // = 21. The result is kept until WM_SETFONT clears it or CB_SETITEMHEIGHT replaces it.
  s.faceHeight = FontHeight(combo, s.font) + 2 * kBorder + 4;
  return s.faceHeight;
}

RECT ButtonRect(HWND combo, ComboState& s) {
  RECT client;
  GetClientRect(combo, &client);
  int h = FaceHeight(combo, s);
  // With a client width of 120, a scroll bar width of 17 and a face of 21, the button spans 101 to
  // 118 across and 2 to 19 down.
  return RECT{client.right - kBorder - GetSystemMetrics(SM_CXVSCROLL), kBorder, client.right - kBorder, h - kBorder};
}

std::string ItemText(const ComboState& s, int index) {
  LRESULT length = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  // A negative length means there is no such item, which reads as empty text.
  if (length < 0) return "";
  // LB_GETTEXT writes a terminating zero that LB_GETTEXTLEN does not count, hence the extra byte;
  // the resize below cuts it off again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ToList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The edit or face shows the list's current item.
void ShowCurrent(HWND combo, ComboState& s) {
  int current = static_cast<int>(ToList(s, LB_GETCURSEL));
  s.shown = current;
  if (s.edit) {
    // SetWindowTextA makes the edit send EN_UPDATE and EN_CHANGE before it returns. The flag keeps
    // Command from passing them on as if the user had typed.
    s.settingText = true;
    SetWindowTextA(s.edit, current >= 0 ? ItemText(s, current).c_str() : "");
    Send(s.edit, EM_SETSEL, 0, -1);
    s.settingText = false;
  }
  InvalidateRect(combo, nullptr, FALSE);
}

// The list's selection moved by the user: the edit follows and the parent hears of it.
void Moved(HWND combo, ComboState& s) {
  // One change can arrive twice, first as LBN_SELCHANGE and again when Close accepts the pick.
  // ShowCurrent has set shown by then, so the parent gets a single CBN_SELCHANGE.
  if (static_cast<int>(ToList(s, LB_GETCURSEL)) == s.shown) return;
  ShowCurrent(combo, s);
  Notify(combo, CBN_SELCHANGE);
}

// Places the children inside the present window. A simple combo has its edit on top and the list
// in what is left; for the other kinds only the edit is placed, as Drop positions the list when it
// opens.
void Layout(HWND combo, ComboState& s) {
  RECT client;
  GetClientRect(combo, &client);
  int h = FaceHeight(combo, s);
  if (Kind(combo) == CBS_SIMPLE) {
    if (s.edit) MoveWindow(s.edit, 0, 0, client.right, h, TRUE);
    // The height is held at 0 when the window is lower than the edit.
    if (s.list) MoveWindow(s.list, 0, h, client.right, std::max(0, static_cast<int>(client.bottom) - h), TRUE);
    return;
  }
  RECT button = ButtonRect(combo, s);
  // The edit starts 3 pixels in and ends one pixel short of the arrow button: for a button at 101
  // it is 97 wide and covers 3 to 100.
  if (s.edit) MoveWindow(s.edit, kBorder + 1, kBorder + 1, button.left - kBorder - 2, h - 2 * kBorder - 2, TRUE);
  InvalidateRect(combo, nullptr, TRUE);
}

// The dropped list's place on the screen, below the face.
RECT DroppedRect(HWND combo, ComboState& s) {
  RECT window;
  GetWindowRect(combo, &window);
  // The list is at least as wide as the combo: a set width of 80 under a combo 120 wide still
  // gives 120, while 200 gives 200.
  int width = std::max(static_cast<int>(window.right - window.left), s.droppedWidth);
  return RECT{window.left, window.bottom, window.left + width, window.bottom + s.dropHeight};
}

void Drop(HWND combo, ComboState& s) {
  if (s.dropped || !DropsDown(combo) || !s.list) return;
  // The parent hears of the drop before the list is shown, so it can fill the list in its handler.
  // It could also destroy the combo there, hence the test that follows.
  Notify(combo, CBN_DROPDOWN);
  if (!IsWindow(combo)) return;
  // The focus moves before dropped is set, so a Close caused by the focus change finds nothing
  // open.
  if (Kind(combo) == CBS_DROPDOWNLIST ? GetFocus() != combo : GetFocus() != s.edit) SetFocus(s.edit ? s.edit : combo);
  RECT r = DroppedRect(combo, s);
  s.dropped = true;
  auto* ls = ControlState<ListBoxState>(s.list);
  if (ls) ls->entered = false;
  // The list is shown without being activated, so the keyboard stays with the combo or its edit
  // and Key goes on driving the list.
  SetWindowPos(s.list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  int current = static_cast<int>(ToList(s, LB_GETCURSEL));
  if (current >= 0) ToList(s, LB_SETTOPINDEX, static_cast<WPARAM>(current));
  // With the capture, the list also gets mouse presses made outside it.
  SetCapture(s.list);
  InvalidateRect(combo, nullptr, FALSE);
}

// Closes the drop-down: a pick (ok) shows the list's item and tells the parent; a cancel puts the
// list back on the item shown.
void Close(HWND combo, ComboState& s, bool ok) {
  if (!s.dropped) return;
  // Cleared first, so that a second Close arriving while the list is hidden or the capture
  // released returns at once.
  s.dropped = false;
  ShowWindow(s.list, SW_HIDE);
  if (GetCapture() == s.list) ReleaseCapture();
  InvalidateRect(combo, nullptr, FALSE);
  // A pick that changed the item is reported as CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP, in
  // that order; an unchanged one leaves out the first.
  if (ok) {
    Moved(combo, s);
    Notify(combo, CBN_SELENDOK);
  } else {
    // When no item was shown, shown is -1 and this clears the list's selection.
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s.shown));
    Notify(combo, CBN_SELENDCANCEL);
  }
  Notify(combo, CBN_CLOSEUP);
}

// Keys of the combo (or of its edit). True when the combo used the key.
bool Key(HWND combo, ComboState& s, WPARAM key, bool alt) {
  if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (s.dropped) Close(combo, s, true);
    else Drop(combo, s);
    // A simple combo has nothing to drop, so it reports the key as unused and the edit or the
    // default procedure gets it.
    return DropsDown(combo);
  }
  if (s.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
    Close(combo, s, key == VK_RETURN);
    return true;
  }
  // Home and End go to the list only when there is no edit, where they would move the caret.
  bool moves = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
               (Kind(combo) == CBS_DROPDOWNLIST && (key == VK_HOME || key == VK_END));
  if (!moves || !s.list) return false;
  // The list handles the key whether it is dropped or not. The change of selection comes back as
  // LBN_SELCHANGE through Command to Moved.
  Send(s.list, WM_KEYDOWN, key, 0);
  return true;
}

// Sits in front of the edit's own procedure: it takes the keys meant for the list and turns the
// edit's focus changes into the combo's. Other messages go on to the saved procedure. The state is
// the combo's, found through the parent window.
LRESULT CALLBACK ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(edit);
  auto* s = ControlState<ComboState>(combo);
  if (!s || !s->editProc) return DefWindowProcA(edit, message, wParam, lParam);
  WNDPROC base = s->editProc;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(combo, *s, wParam, message == WM_SYSKEYDOWN)) return 0;
      break;
    case WM_GETDLGCODE:
      // While the list is down the dialog manager must leave Enter and Escape alone, or they would
      // press a dialog button instead of closing the list.
      return CallWindowProcA(base, edit, message, wParam, lParam) | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      // The focus may go to the combo and straight back; the flag keeps CBN_SETFOCUS from being
      // sent again for that.
      if (!s->focused) {
        s->focused = true;
        Notify(combo, CBN_SETFOCUS);
      }
      break;
    case WM_KILLFOCUS: {
      LRESULT result = CallWindowProcA(base, edit, message, wParam, lParam);
      // wParam is the window that gets the focus. The combo hands it back to the edit in
      // WM_SETFOCUS, so that move does not count as leaving.
      if (reinterpret_cast<HWND>(wParam) != combo && s->focused) {
        s->focused = false;
        Close(combo, *s, false);
        Notify(combo, CBN_KILLFOCUS);
      }
      return result;
    }
    default: break;
  }
  return CallWindowProcA(base, edit, message, wParam, lParam);
}

// Builds the list and edit at zero size, then lets Layout place them. The face is measured before
// the window is resized, because WM_WINDOWPOSCHANGING enforces the height only once faceHeight is
// known.
void Create(HWND combo, ComboState& s, const CREATESTRUCTA& cs) {
  DWORD style = ControlStyle(combo);
  // The combo's styles are translated one by one to their list box equivalents. LBS_NOTIFY is
  // needed for the list to report selection changes and double clicks.
  DWORD listStyle = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | (style & CBS_SORT ? LBS_SORT : 0) |
                    (style & CBS_OWNERDRAWFIXED ? LBS_OWNERDRAWFIXED : 0) |
                    (style & CBS_OWNERDRAWVARIABLE ? LBS_OWNERDRAWVARIABLE : 0) | (style & CBS_HASSTRINGS ? LBS_HASSTRINGS : 0);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(combo, GWLP_HINSTANCE));
  if (DropsDown(combo)) {
    // The height asked for covers face and list: 150 with a face of 21 leaves 129 for the list. A
    // height of 21 would leave 0, so two faces, 42, is the least.
    s.dropHeight = std::max(cs.cy - FaceHeight(combo, s), 2 * FaceHeight(combo, s));
    // A popup can reach past the parent's edges, which a child window could not. WS_EX_TOOLWINDOW
    // keeps it off the taskbar.
    s.list = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kComboListClass, "", WS_POPUP | listStyle, 0, 0, 0, 0,
                             combo, nullptr, instance, combo);
  } else {
    s.list = CreateWindowExA(0, kComboListClass, "", WS_CHILD | WS_VISIBLE | listStyle, 0, 0, 0, 0, combo,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, combo);
  }
  if (Kind(combo) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | (style & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0) |
                      (style & CBS_UPPERCASE ? ES_UPPERCASE : 0) | (style & CBS_LOWERCASE ? ES_LOWERCASE : 0) |
                      (Kind(combo) == CBS_SIMPLE ? WS_BORDER : 0);
    s.edit = CreateWindowExA(0, "Edit", "", editStyle, 0, 0, 0, 0, combo,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
    // ComboEditProc passes messages on to the procedure saved here; as long as it is null it uses
    // the default one.
    s.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
  }
  // The drop height has been taken from cs.cy by now, so the window can shrink to its face.
  if (DropsDown(combo)) SetWindowPos(combo, nullptr, 0, 0, cs.cx, FaceHeight(combo, s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Layout(combo, s);
}

void PaintFace(HWND combo, ComboState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(combo, &ps);
  RECT client;
  GetClientRect(combo, &client);
  if (Kind(combo) == CBS_SIMPLE) {
    // The edit and list paint themselves, but BeginPaint and EndPaint must still run, or the area
    // stays invalid and WM_PAINT keeps coming.
    EndPaint(combo, &ps);
    return;
  }
  RECT face{0, 0, client.right, FaceHeight(combo, s)};
  UINT colour = Kind(combo) == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT;
  FillRect(dc, &face, ControlBrush(combo, dc, colour));
  RECT edge = face;
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT button = ButtonRect(combo, s);
  DrawArrowButton(dc, button, Arrow::Down, s.dropped, IsWindowEnabled(combo));
  if (Kind(combo) == CBS_DROPDOWNLIST) {
    RECT text{kBorder + 1, kBorder + 1, button.left - 1, face.bottom - kBorder - 1};
    int current = static_cast<int>(ToList(s, LB_GETCURSEL));
    // The face is highlighted while it has the focus and the list is closed; an open list shows
    // the selection itself.
    bool lit = s.focused && !s.dropped;
    if (ControlStyle(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
      // ODS_COMBOBOXEDIT tells the parent that it is drawing the face and not a row of the list.
      // With nothing selected the item id is -1 as a UINT.
      UINT state = ODS_COMBOBOXEDIT | (lit ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(combo) ? 0 : ODS_DISABLED);
      DRAWITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID(combo)), static_cast<UINT>(current), ODA_DRAWENTIRE,
                         state, combo, dc, text, static_cast<ULONG_PTR>(ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(current)))};
      if (GetParent(combo)) Send(GetParent(combo), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else {
      if (lit) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      }
      HGDIOBJ old = UseFont(dc, s.font);
      SetBkMode(dc, TRANSPARENT);
      std::string shown = current >= 0 ? ItemText(s, current) : "";
      RECT label{text.left + 2, text.top, text.right, text.bottom};
      // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
      DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(dc, old);
      if (lit) DrawFocusRect(dc, &text);
    }
  }
  EndPaint(combo, &ps);
}

LRESULT Mouse(HWND combo, ComboState& s, UINT message, LPARAM lParam) {
  // As the class has CS_DBLCLKS, the second of two quick presses comes as a double click and has
  // to count as a press.
  if ((message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) || !DropsDown(combo)) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT button = ButtonRect(combo, s);
  // With an edit only the arrow button opens the list; a CBS_DROPDOWNLIST opens from anywhere on
  // its face.
  if (Kind(combo) == CBS_DROPDOWN && !PtInRect(&button, p)) return 0;
  if (s.dropped) Close(combo, s, true);
  else Drop(combo, s);
  return 0;
}

// What the combo hears from its edit and its list.
LRESULT Command(HWND combo, ComboState& s, WPARAM wParam, LPARAM lParam) {
  auto from = reinterpret_cast<HWND>(lParam);
  WORD code = HIWORD(wParam);
  // A combo without an edit has a null handle here, and a WM_COMMAND with a null lParam would
  // match it; the second test rules that out, as does the one for the list below.
  if (from == s.edit && s.edit) {
    if (!s.settingText && code == EN_CHANGE) Notify(combo, CBN_EDITCHANGE);
    if (!s.settingText && code == EN_UPDATE) Notify(combo, CBN_EDITUPDATE);
    return 0;
  }
  if (from != s.list || !s.list) return 0;
  switch (code) {
    case LBN_SELCHANGE: Moved(combo, s); break;
    case LBN_DBLCLK: Notify(combo, CBN_DBLCLK); break;
    case kListPicked: Close(combo, s, true); break;
    case kListCancelled: Close(combo, s, false); break;
    default: break;
  }
  return 0;
}

// A selection made by the program is shown but not reported. As shown follows it, a later Moved
// compares with this item. An index of -1 clears the selection and the text.
LRESULT SetCurSel(HWND combo, ComboState& s, WPARAM index) {
  LRESULT result = ToList(s, LB_SETCURSEL, index);
  ShowCurrent(combo, s);
  return result;
}

LRESULT TextMessage(HWND combo, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (s.edit) {
    // Keeps the edit's change messages for text set by the program from reaching the parent.
    if (message == WM_SETTEXT) s.settingText = true;
    LRESULT result = Send(s.edit, message, wParam, lParam);
    s.settingText = false;
    return result;
  }
  int current = static_cast<int>(ToList(s, LB_GETCURSEL));
  std::string text = current >= 0 ? ItemText(s, current) : "";
  switch (message) {
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text.size());
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      // wParam counts the terminating zero: a buffer of 5 takes "Hell" of "Hello" and returns 4.
      size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    default: {  // WM_SETTEXT picks the item of that text, when there is one
      // A start index of -1 searches from the first item.
      LRESULT found = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
      if (found < 0) return CB_ERR;
      SetCurSel(combo, s, static_cast<WPARAM>(found));
      return TRUE;
    }
  }
}

// The edit's part of the CB_ messages; a drop-down list has no edit.
LRESULT EditMessage(HWND combo, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  bool known = message == CB_LIMITTEXT || message == CB_GETEDITSEL || message == CB_SETEDITSEL;
  if (!known) return DefWindowProcA(combo, message, wParam, lParam);
  // Reached by a CBS_DROPDOWNLIST, which has no text to limit or select.
  if (!s.edit) return CB_ERR;
  switch (message) {
    case CB_LIMITTEXT: Send(s.edit, EM_LIMITTEXT, wParam, 0); return TRUE;
    case CB_GETEDITSEL: return Send(s.edit, EM_GETSEL, wParam, lParam);
    default:  // CB_SETEDITSEL: -1 as the start takes the selection away
      // The words go through short so that 0xFFFF becomes -1 and not 65535. A start of 0 with an
      // end of -1 selects the whole text.
      Send(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))), static_cast<short>(HIWORD(lParam)));
      return TRUE;
  }
}

// List messages go straight to the list, since the CB_ and LB_ forms share their arguments and the
// -1 for failure. Those that change the selection also refresh the face. What is left goes to
// EditMessage and from there to the default procedure.
LRESULT ComboMessage(HWND combo, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return ToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return ToList(s, LB_DELETESTRING, wParam, lParam);
    case CB_GETCOUNT: return ToList(s, LB_GETCOUNT);
    case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(s, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return ToList(s, LB_SETTOPINDEX, wParam);
    case CB_GETCURSEL: return ToList(s, LB_GETCURSEL);
    case CB_SETCURSEL: return SetCurSel(combo, s, wParam);
    case CB_SELECTSTRING: {
      LRESULT found = ToList(s, LB_SELECTSTRING, wParam, lParam);
      // A failed search leaves the selection alone, so the face is not refreshed.
      if (found >= 0) ShowCurrent(combo, s);
      return found;
    }
    case CB_RESETCONTENT:
      ToList(s, LB_RESETCONTENT);
      // The list has no selection after a reset, so this empties the edit or face and sets shown
      // to -1.
      ShowCurrent(combo, s);
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      // Index -1 means the face. Taking the edge and room off again undoes FaceHeight: 21 gives
      // 13.
      return static_cast<int>(wParam) == -1 ? FaceHeight(combo, s) - 2 * kBorder - 4 : ToList(s, LB_GETITEMHEIGHT, wParam);
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wParam) != -1) return ToList(s, LB_SETITEMHEIGHT, wParam, lParam);
      // Set before the resize below, as WM_WINDOWPOSCHANGING would otherwise force the old height
      // back. An lParam of 20 gives a face of 28.
      s.faceHeight = LOWORD(lParam) + 2 * kBorder + 4;
      if (DropsDown(combo)) {
        // The face takes the new font's height and keeps its width.
        RECT window;
        GetWindowRect(combo, &window);
        SetWindowPos(combo, nullptr, 0, 0, window.right - window.left, FaceHeight(combo, s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Also needed without a resize: a simple combo keeps its window size while its edit and list
      // shift.
      Layout(combo, s);
      return CB_OKAY;
    default: break;
  }
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(combo, s);
      else Close(combo, s, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT r = DroppedRect(combo, s);
      RECT window;
      GetWindowRect(combo, &window);
      *reinterpret_cast<RECT*>(lParam) = RECT{r.left, window.top, r.right, r.bottom};
      return TRUE;
    }
    // The button's right side plus the border is the client width, so the answer is the larger of
    // that and the width set.
    case CB_GETDROPPEDWIDTH: return std::max(s.droppedWidth, static_cast<int>(ButtonRect(combo, s).right + kBorder));
    // An open list keeps its size; Drop uses the new width the next time.
    case CB_SETDROPPEDWIDTH: s.droppedWidth = static_cast<int>(wParam); return s.droppedWidth;
    default: return EditMessage(combo, s, message, wParam, lParam);
  }
}

LRESULT WindowMessage(HWND combo, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Create(combo, s, *reinterpret_cast<CREATESTRUCTA*>(lParam)); return 0;
    case WM_DESTROY:
      // The dropped list is a popup, not a child, so it does not go with the combo's children and
      // is destroyed here. The null handle then makes later list messages fail with CB_ERR.
      if (s.list && IsWindow(s.list) && !(GetWindowLongA(s.list, GWL_STYLE) & WS_CHILD)) DestroyWindow(s.list);
      s.list = nullptr;
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // A drop-down's window is its face; the height asked for is the dropped list's.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // With a face of 21, a request for 150 keeps the window at 21 and sets the list to 129. A
      // request for 10 is raised to 21 and leaves the list's height as it was. Before the face is
      // measured, sizes pass unchanged.
      if (DropsDown(combo) && s.faceHeight && !(pos->flags & SWP_NOSIZE) && pos->cy != s.faceHeight) {
        if (pos->cy > s.faceHeight) s.dropHeight = pos->cy - s.faceHeight;
        pos->cy = s.faceHeight;
      }
      return DefWindowProcA(combo, message, wParam, lParam);
    }
    case WM_SIZE: Layout(combo, s); return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // Forces a new measurement. The FaceHeight call below makes it before SetWindowPos runs, so
      // the size asked for already agrees with the cached height.
      s.faceHeight = 0;
      if (s.edit) Send(s.edit, WM_SETFONT, wParam, lParam);
      if (s.list) Send(s.list, WM_SETFONT, wParam, lParam);
      if (DropsDown(combo)) {
        // The face takes the new font's height and keeps its width.
        RECT window;
        GetWindowRect(combo, &window);
        SetWindowPos(combo, nullptr, 0, 0, window.right - window.left, FaceHeight(combo, s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Layout(combo, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintFace(combo, s); return 0;
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, static_cast<BOOL>(wParam));
      if (s.list) EnableWindow(s.list, static_cast<BOOL>(wParam));
      InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      // With an edit the focus is passed on, and ComboEditProc sends CBN_SETFOCUS in its place.
      if (s.edit) {
        SetFocus(s.edit);
        return 0;
      }
      s.focused = true;
      InvalidateRect(combo, nullptr, FALSE);
      Notify(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // With an edit, leaving is handled in ComboEditProc; without the test the passing on of the
      // focus would look like a loss.
      if (s.edit || !s.focused) return 0;
      s.focused = false;
      // An open list is cancelled before the parent hears CBN_KILLFOCUS.
      Close(combo, s, false);
      InvalidateRect(combo, nullptr, FALSE);
      Notify(combo, CBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (Key(combo, s, wParam, message == WM_SYSKEYDOWN)) return 0;
      return DefWindowProcA(combo, message, wParam, lParam);
    case WM_CHAR:
      // Without an edit, typed characters go to the list.
      if (!s.edit && s.list) Send(s.list, WM_CHAR, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Only a CBS_DROPDOWNLIST takes the focus itself; it does so before Mouse may open the list.
      if (!s.edit && GetFocus() != combo) SetFocus(combo);
      return Mouse(combo, s, message, lParam);
    case WM_COMMAND: return Command(combo, s, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT: return TextMessage(combo, s, message, wParam, lParam);
    case WM_CTLCOLOREDIT:
    // The edit and list ask the combo for their colours, and ControlBrush gets the answer on the
    // combo's behalf.
    case WM_CTLCOLORLISTBOX: return reinterpret_cast<LRESULT>(ControlBrush(combo, reinterpret_cast<HDC>(wParam), message));
    default: return ComboMessage(combo, s, message, wParam, lParam);
  }
}

LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<ComboState>(combo);
  auto* s = ControlState<ComboState>(combo);
  // No state exists before WM_NCCREATE, so earlier messages get the default handling.
  if (!s) return DefWindowProcA(combo, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The children are gone by WM_NCDESTROY, so the edit's last messages could still find this
    // state.
    DropControlState<ComboState>(combo);
    return DefWindowProcA(combo, message, wParam, lParam);
  }
  return WindowMessage(combo, *s, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() { RegisterControlClass("ComboBox", ComboBoxProc, CS_DBLCLKS); }

}  // namespace tarvo::user
