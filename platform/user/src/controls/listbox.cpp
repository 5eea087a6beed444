// The ListBox control: items with text and data, sorted or in place, single, multiple and
// extended selection, finding, owner-drawn items (fixed or variable height, with or without
// strings), and the LB_ messages; the combo box's list is the same control under "ComboLBox".
#include <algorithm>
#include <cstring>

#include "listbox_internal.h"
#include "win_text.h"

namespace tarvo::user {
namespace {


// What LB_ADDSTRING's lParam is: a text, or for an owner-drawn list without strings the data.
ListItem MakeItem(HWND list, LPARAM lParam) {
  ListItem item;
  // A null text gives an empty string.
  if (HasStrings(list)) item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else item.data = static_cast<ULONG_PTR>(lParam);
  return item;
}

// Negative when a sorts before b: by text without case, or by the owner's comparison.
int Compare(HWND list, ListBoxState& s, const ListItem& a, const ListItem& b, int indexA) {
  if (HasStrings(list)) return lstrcmpiA(a.text.c_str(), b.text.c_str());
  // The second item's index is -1 because the item being inserted has no place in the list yet.
  COMPAREITEMSTRUCT cis{OwnerDrawType(s), static_cast<UINT>(GetDlgCtrlID(OwnerDrawControl(list, s))),
                        OwnerDrawControl(list, s), static_cast<UINT>(indexA), a.data, static_cast<UINT>(-1), b.data, 0};
  return static_cast<int>(SendOwnerDraw(list, s, WM_COMPAREITEM, &cis));
}

void MeasureItem(HWND list, ListBoxState& s, int index) {
  // Only variable-height lists ask about each item; Create asks once for a fixed-height list.
  if (!(ControlStyle(list) & LBS_OWNERDRAWVARIABLE)) return;
  ListItem& item = s.items[static_cast<size_t>(index)];
  // The record starts with the list's default height, which stands if the owner does not set
  // another.
  MEASUREITEMSTRUCT mis{OwnerDrawType(s), static_cast<UINT>(GetDlgCtrlID(OwnerDrawControl(list, s))),
                        static_cast<UINT>(index), 0, static_cast<UINT>(ItemHeight(list, s, -1)), item.data};
  SendOwnerDraw(list, s, WM_MEASUREITEM, &mis);
  item.height = std::max(1, static_cast<int>(mis.itemHeight));
}

int Insert(HWND list, ListBoxState& s, int at, LPARAM lParam, bool sorted) {
  // -1 means the end, and Count(s) is accepted too, so an item can go after the last one.
  if (at < -1 || at > Count(s)) return LB_ERR;
  ListItem item = MakeItem(list, lParam);
  if (at == -1) at = Count(s);
  if (sorted) {
    // A sorted insert ignores the position and walks past every item that sorts before or equal to
    // the new one, so equal items keep the order they were added in. "Fig" into "apple", "pear"
    // passes "apple", stops at "pear" and lands at 1.
    at = 0;
    while (at < Count(s) && Compare(list, s, s.items[static_cast<size_t>(at)], item, at) <= 0) ++at;
  }
  s.items.insert(s.items.begin() + at, std::move(item));
  // The caret and anchor stay with their items, which have moved down. An index of -1 is never
  // shifted, since at is 0 or more here.
  for (int* index : {&s.caret, &s.anchor})
    if (*index >= at) ++*index;
  // An insertion above the top item moves top along, so the same items stay in view: top 5 becomes
  // 6 after an insert at 2.
  if (s.top > at) ++s.top;
  // Only after the insert, because MeasureItem finds the item by its index.
  MeasureItem(list, s, at);
  InvalidateRect(list, nullptr, TRUE);
  return at;
}

// The owner lets go of an owner-drawn item, or of any item that carries data.
void Release(HWND list, ListBoxState& s, int index) {
  const ListItem& item = s.items[static_cast<size_t>(index)];
  // Plain items without data have nothing for the owner to free, so no message is sent.
  if (!OwnerDrawn(list) && item.data == 0) return;
  HWND control = OwnerDrawControl(list, s);
  DELETEITEMSTRUCT dis{OwnerDrawType(s), static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(index), control,
                       item.data};
  SendOwnerDraw(list, s, WM_DELETEITEM, &dis);
}

int Delete(HWND list, ListBoxState& s, int index) {
  if (!Valid(s, index)) return LB_ERR;
  // The owner is told while the item is still in the list, so its index and data are valid.
  Release(list, s, index);
  if (!Valid(s, index)) return LB_ERR;  // the owner changed the list meanwhile
  s.items.erase(s.items.begin() + index);
  // A caret or anchor on the deleted item becomes -1; one further down moves up with its item.
  for (int* i : {&s.caret, &s.anchor}) {
    if (*i == index) *i = -1;
    else if (*i > index) --*i;
  }
  // Keeps top on an existing item after a delete near the end, or at 0 when the list is empty.
  s.top = std::clamp(s.top, 0, std::max(0, Count(s) - 1));
  InvalidateRect(list, nullptr, TRUE);
  return Count(s);
}

void Reset(HWND list, ListBoxState& s) {
  // Each item is released before the list is cleared, as the record needs its data.
  for (int i = 0; i < Count(s); ++i) Release(list, s, i);
  s.items.clear();
  s.top = 0;
  s.caret = s.anchor = -1;
  InvalidateRect(list, nullptr, TRUE);
}

int CopyText(HWND list, const ListBoxState& s, int index, LPSTR out) {
  if (!Valid(s, index) || !out) return LB_ERR;
  const ListItem& item = s.items[static_cast<size_t>(index)];
  if (!HasStrings(list)) {
    // Without strings the buffer receives the item's data, and the result is its size in bytes.
    std::memcpy(out, &item.data, sizeof item.data);
    return static_cast<int>(sizeof item.data);
  }
  // No length is passed in, so the caller's buffer must hold the text and its terminator;
  // LB_GETTEXTLEN gives the length without it.
  std::memcpy(out, item.text.c_str(), item.text.size() + 1);
  return static_cast<int>(item.text.size());
}

// LB_FINDSTRING(EXACT): from the item after `start` round to it; a prefix (or the whole text)
// without case, or for lists without strings the data itself.
int Find(HWND list, const ListBoxState& s, int start, LPARAM what, bool exact) {
  int count = Count(s);
  if (count == 0) return LB_ERR;
  // A start outside the list begins the search at the first item.
  if (start < -1 || start >= count) start = -1;
  const char* text = HasStrings(list) && what ? reinterpret_cast<const char*>(what) : nullptr;
  size_t length = text ? std::strlen(text) : 0;
  // With 4 items and start 2 this looks at 3, 0, 1 and then 2, so the start item is tried last.
  for (int n = 1; n <= count; ++n) {
    const ListItem& item = s.items[static_cast<size_t>((start + n) % count)];
    bool match = !HasStrings(list) ? item.data == static_cast<ULONG_PTR>(what)
                 : !text           ? false
                 : exact           ? lstrcmpiA(item.text.c_str(), text) == 0
                                   : item.text.size() >= length && _strnicmp(item.text.c_str(), text, length) == 0;
    if (match) return (start + n) % count;
  }
  return LB_ERR;
}

LRESULT SetCurSel(HWND list, ListBoxState& s, int index) {
  if (MultiSelect(list)) return LB_ERR;
  // Any invalid index, -1 included, clears the selection. The result is then LB_ERR even though
  // the clearing was done.
  SelectOnly(list, s, Valid(s, index) ? index : -1);
  if (!Valid(s, index)) return LB_ERR;
  EnsureVisible(list, s, index);
  return index;
}

LRESULT SetSel(HWND list, ListBoxState& s, bool on, int index) {
  if (!MultiSelect(list)) return LB_ERR;
  // Index -1 applies the change to the whole list.
  if (index == -1) {
    for (int i = 0; i < Count(s); ++i) SetSelected(list, s, i, on);
    return LB_OKAY;
  }
  if (!Valid(s, index)) return LB_ERR;
  SetSelected(list, s, index, on);
  return LB_OKAY;
}

int SelCount(const ListBoxState& s) {
  return static_cast<int>(std::count_if(s.items.begin(), s.items.end(), [](const ListItem& i) { return i.selected; }));
}

LRESULT GetSelItems(const ListBoxState& s, int max, int* out) {
  if (!out) return LB_ERR;
  int n = 0;
  // Stops when the caller's array is full, so the result is the number of indexes written, not the
  // number selected.
  for (int i = 0; i < Count(s) && n < max; ++i)
    if (s.items[static_cast<size_t>(i)].selected) out[n++] = i;
  return n;
}

LRESULT SetItemHeight(HWND list, ListBoxState& s, int index, int height) {
  if (height <= 0 || height > 255) return LB_ERR;
  // In a variable-height list the height belongs to one item; otherwise it is shared and index is
  // not used.
  if (ControlStyle(list) & LBS_OWNERDRAWVARIABLE) {
    if (!Valid(s, index)) return LB_ERR;
    s.items[static_cast<size_t>(index)].height = height;
  } else {
    s.itemHeight = height;
  }
  InvalidateRect(list, nullptr, TRUE);
  return LB_OKAY;
}

LRESULT ItemFromPoint(HWND list, ListBoxState& s, LPARAM lParam) {
  bool outside = true;
  int index = ItemAt(list, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  // The low word is the item and the high word is 1 when the point is outside. Without any item
  // the low word is 0xFFFF; item 3 with the point outside gives 0x00010003.
  if (index < 0) return MAKELONG(0xFFFF, 1);
  return MAKELONG(index, outside ? 1 : 0);
}

LRESULT ItemMessage(HWND list, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  auto index = static_cast<int>(wParam);
  bool sorted = ControlStyle(list) & LBS_SORT;
  switch (message) {
    case LB_ADDSTRING: return Insert(list, s, -1, lParam, sorted);
    // Inserts where asked even in a sorted list; only LB_ADDSTRING looks for the sorted place.
    case LB_INSERTSTRING: return Insert(list, s, index, lParam, false);
    case LB_DELETESTRING: return Delete(list, s, index);
    case LB_RESETCONTENT: Reset(list, s); return TRUE;
    case LB_GETCOUNT: return Count(s);
    case LB_GETTEXT: return CopyText(list, s, index, reinterpret_cast<LPSTR>(lParam));
    // Without strings this is the size of the data, matching what LB_GETTEXT writes.
    case LB_GETTEXTLEN:
      if (!Valid(s, index)) return LB_ERR;
      return HasStrings(list) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size())
                              : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETITEMDATA: return Valid(s, index) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(s, index)) return LB_ERR;
      s.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING: return Find(list, s, index, lParam, false);
    case LB_FINDSTRINGEXACT: return Find(list, s, index, lParam, true);
    case LB_SELECTSTRING: {
      // Refused before searching, since SetCurSel does not work on multiple-selection lists.
      if (MultiSelect(list)) return LB_ERR;
      int found = Find(list, s, index, lParam, false);
      return found == LB_ERR ? LB_ERR : SetCurSel(list, s, found);
    }
    case LB_GETITEMHEIGHT: return ItemHeight(list, s, index);
    case LB_SETITEMHEIGHT: return SetItemHeight(list, s, index, LOWORD(lParam));
    case LB_GETITEMRECT:
      // Index 0 is also accepted when the list is empty, as it is for LB_SETTOPINDEX.
      if (!lParam || (!Valid(s, index) && !(index == 0 && s.items.empty()))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(list, s, index);
      return TRUE;
    case LB_ITEMFROMPOINT: return ItemFromPoint(list, s, lParam);
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      if (!Valid(s, index) && !(index == 0 && s.items.empty())) return LB_ERR;
      SetTop(list, s, index);
      return LB_OKAY;
    default: return DefWindowProcA(list, message, wParam, lParam);
  }
}

LRESULT ListMessage(HWND list, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  auto index = static_cast<int>(wParam);
  switch (message) {
    case LB_SETCURSEL: return SetCurSel(list, s, index);
    case LB_GETCURSEL: {
      int current = CurrentItem(s, list);
      return current >= 0 ? current : LB_ERR;
    }
    // The parameters are the other way round here: wParam is the on or off flag and lParam the
    // index.
    case LB_SETSEL: return SetSel(list, s, wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL: return Valid(s, index) ? (s.items[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return MultiSelect(list) ? SelCount(s) : LB_ERR;
    case LB_GETSELITEMS: return MultiSelect(list) ? GetSelItems(s, index, reinterpret_cast<int*>(lParam)) : LB_ERR;
    case LB_SELITEMRANGE: {
      if (!MultiSelect(list)) return LB_ERR;
      // The range is cut to the items there are: 2 to 9 in a list of 5 selects 2 to 4. In an empty
      // list last is -1 and nothing happens.
      int first = std::max(0, static_cast<int>(LOWORD(lParam))), last = std::min(Count(s) - 1, static_cast<int>(HIWORD(lParam)));
      for (int i = first; i <= last; ++i) SetSelected(list, s, i, wParam != 0);
      return LB_OKAY;
    }
    case LB_GETANCHORINDEX: return s.anchor;
    case LB_SETANCHORINDEX:
      if (!Valid(s, index)) return LB_ERR;
      s.anchor = index;
      return LB_OKAY;
    case LB_GETCARETINDEX: return s.caret;
    case LB_SETCARETINDEX:
      if (!Valid(s, index)) return LB_ERR;
      // Moves the caret without touching the selection or the anchor.
      SetCaret(list, s, index);
      EnsureVisible(list, s, index);
      return LB_OKAY;
    default: return ItemMessage(list, s, message, wParam, lParam);
  }
}

void Create(HWND list, ListBoxState& s, const CREATESTRUCTA* cs) {
  char name[16] = "";
  GetClassNameA(list, name, sizeof name);
  // A combo box passes its own window as the creation parameter, but this is trusted only under
  // the combo list's class name; an ordinary list may be given anything there. It must be set
  // before the measuring below, which addresses the owner through s.combo.
  if (cs && cs->lpCreateParams && lstrcmpiA(name, kComboListClass) == 0) s.combo = static_cast<HWND>(cs->lpCreateParams);
  if (ControlStyle(list) & LBS_OWNERDRAWFIXED) {
    // Fixed height is asked for once at creation, before there are items, so index and data are 0.
    MEASUREITEMSTRUCT mis{OwnerDrawType(s), static_cast<UINT>(GetDlgCtrlID(OwnerDrawControl(list, s))), 0, 0,
                          static_cast<UINT>(ItemHeight(list, s, -1)), 0};
    SendOwnerDraw(list, s, WM_MEASUREITEM, &mis);
    s.itemHeight = std::max(1, static_cast<int>(mis.itemHeight));
  }
}

LRESULT WindowMessage(HWND list, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: Create(list, s, reinterpret_cast<CREATESTRUCTA*>(lParam)); return 0;
    // Items are released here, while the window and its state still exist; the state itself goes
    // at WM_NCDESTROY.
    case WM_DESTROY: Reset(list, s); return 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // A new font drops the stored height, but an owner-drawn list keeps the one its owner gave.
      if (!(ControlStyle(list) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) s.itemHeight = 0;
      if (lParam) InvalidateRect(list, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
    case WM_ENABLE: InvalidateRect(list, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintListBox(list, s); return 0;
    case WM_NCPAINT:
      // The default frame painting comes first, so the scroll bar is drawn on top of it.
      DefWindowProcA(list, message, wParam, lParam);
      PaintScrollBar(list, s);
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // The list handles clicks on its scroll bar itself; the rest of the frame keeps the default
      // behaviour.
      if (wParam != HTVSCROLL) return DefWindowProcA(list, message, wParam, lParam);
      ListBoxScrollBarClick(list, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_VSCROLL: ListBoxScroll(list, s, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:
      // Three items per wheel notch, with up as positive: a delta of 240 moves top back by 6, and
      // -120 moves it on by 3.
      SetTop(list, s, s.top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Set before the repaint and the notification, so both see the new focus.
      s.focused = message == WM_SETFOCUS;
      InvalidateItem(list, s, s.caret);
      NotifyOwner(list, s, s.focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    // Without these flags a dialog would use the arrow keys to move between controls and the list
    // would not get them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: return ListBoxKey(list, s, wParam);
    case WM_CHAR: ListBoxChar(list, s, static_cast<char>(wParam)); return 0;
    case WM_CAPTURECHANGED: s.tracking = false; return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return ListBoxMouse(list, s, message, wParam, lParam);
    default: return ListMessage(list, s, message, wParam, lParam);
  }
}

LRESULT CALLBACK ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<ListBoxState>(list);
  auto* s = ControlState<ListBoxState>(list);
  if (!s) return DefWindowProcA(list, message, wParam, lParam);
  // The state is gone after the drop, so this returns at once and does not go on to WindowMessage,
  // which uses it.
  if (message == WM_NCDESTROY) {
    DropControlState<ListBoxState>(list);
    return DefWindowProcA(list, message, wParam, lParam);
  }
  // Messages pass from WindowMessage to ListMessage to ItemMessage, each handing on what it does
  // not know, and end in DefWindowProc.
  return WindowMessage(list, *s, message, wParam, lParam);
}

}  // namespace

bool MultiSelect(HWND list) { return ControlStyle(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool OwnerDrawn(HWND list) { return ControlStyle(list) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// Lists that are not owner-drawn have strings whatever their style; owner-drawn ones need
// LBS_HASSTRINGS.
bool HasStrings(HWND list) { return !OwnerDrawn(list) || (ControlStyle(list) & LBS_HASSTRINGS); }

int CurrentItem(const ListBoxState& s, HWND list) {
  // With several items possibly selected there is no single current one, so the caret stands in
  // for it.
  if (MultiSelect(list)) return s.caret;
  for (int i = 0; i < Count(s); ++i)
    if (s.items[static_cast<size_t>(i)].selected) return i;
  return -1;
}

void SetSelected(HWND list, ListBoxState& s, int index, bool on) {
  // Leaving out unchanged items avoids repainting them when SelectOnly goes through the whole
  // list. An invalid index is ignored, so SelectOnly can pass -1.
  if (!Valid(s, index) || s.items[static_cast<size_t>(index)].selected == on) return;
  s.items[static_cast<size_t>(index)].selected = on;
  InvalidateItem(list, s, index);
}

void SetCaret(HWND list, ListBoxState& s, int index) {
  if (s.caret == index) return;
  // Both the old and the new item are repainted, as the caret leaves one and appears on the other.
  InvalidateItem(list, s, s.caret);
  s.caret = index;
  InvalidateItem(list, s, index);
}

void SelectOnly(HWND list, ListBoxState& s, int index) {
  for (int i = 0; i < Count(s); ++i)
    if (i != index) SetSelected(list, s, i, false);
  SetSelected(list, s, index, true);
  SetCaret(list, s, index);
  // Clearing the selection with -1 also clears the caret but leaves the anchor where it was.
  if (Valid(s, index)) s.anchor = index;
}

void NotifyOwner(HWND list, ListBoxState& s, WORD code) {
  // A combo box is told about everything, whatever the list's styles, and passes on what it needs
  // itself.
  if (s.combo) {
    Send(s.combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), code), reinterpret_cast<LPARAM>(list));
    return;
  }
  // Selection changes, double clicks and cancels reach an ordinary parent only with LBS_NOTIFY;
  // other codes, such as those for focus, are sent without it.
  bool needsNotify = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
  if (needsNotify && !(ControlStyle(list) & LBS_NOTIFY)) return;
  NotifyParent(list, code);
}

UINT OwnerDrawType(const ListBoxState& s) { return s.combo ? ODT_COMBOBOX : ODT_LISTBOX; }
// For a combo's list the owner-draw records name the combo as the control, so SendOwnerDraw goes
// to the combo's parent and not to the combo.
HWND OwnerDrawControl(HWND list, const ListBoxState& s) { return s.combo ? s.combo : list; }

LRESULT SendOwnerDraw(HWND list, ListBoxState& s, UINT message, void* record) {
  HWND control = OwnerDrawControl(list, s);
  HWND parent = GetParent(control);
  // With no parent the answer is 0, which Compare takes as equal, so sorted inserts then go to the
  // end.
  if (!parent) return 0;
  return Send(parent, message, static_cast<WPARAM>(GetDlgCtrlID(control)), reinterpret_cast<LPARAM>(record));
}

void RegisterListBoxClass() {
  RegisterControlClass("ListBox", ListBoxProc, CS_DBLCLKS);
  // One procedure serves both classes; Create tells them apart by name. CS_SAVEBITS lets the
  // system keep what is under the dropped list and restore it when the list closes.
  RegisterControlClass(kComboListClass, ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace tarvo::user

int WINAPI LBItemFromPt(HWND listBox, POINT point, BOOL autoScroll) {
  // The point comes in screen coordinates and is client-relative from here on.
  if (!IsWindow(listBox) || !ScreenToClient(listBox, &point)) return -1;
  RECT client{};
  GetClientRect(listBox, &client);
  // Above or below the list there is no item to report, so the call only scrolls one item when
  // asked and returns -1. Repeated calls during a drag keep the list moving.
  if (point.y < client.top || point.y >= client.bottom) {
    if (autoScroll) {
      const int top = static_cast<int>(SendMessageA(listBox, LB_GETTOPINDEX, 0, 0));
      SendMessageA(listBox, LB_SETTOPINDEX, static_cast<WPARAM>(point.y < client.top ? std::max(0, top - 1) : top + 1), 0);
    }
    return -1;
  }
  if (point.x < client.left || point.x >= client.right) return -1;
  const LRESULT hit = SendMessageA(listBox, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // A high word of 1 means the point is not on an item, for example below the last one.
  return HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
}
