// The list box's state and what its sources and the combo box share: items, selection,
// geometry, notifications, painting and input.
#pragma once

#include <string>
#include <vector>

#include "control_base.h"

namespace tarvo::user {

struct ListItem {
  std::string text;  // empty for owner-drawn items without strings
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // LBS_OWNERDRAWVARIABLE only
};

struct ListBoxState {
  std::vector<ListItem> items;
  HFONT font = nullptr;
  HWND combo = nullptr;  // the combo box this list belongs to (its drop-down or its list)
  int top = 0;           // first item shown
  int caret = -1;        // the item with the focus rectangle
  int anchor = -1;       // where an extended range starts
  int itemHeight = 0;    // 0 until measured
  bool focused = false;
  bool tracking = false;  // a press is followed with the capture
  bool entered = false;   // a drop-down's press or hover reached an item
};

inline int Count(const ListBoxState& s) { return static_cast<int>(s.items.size()); }
inline bool Valid(const ListBoxState& s, int index) { return index >= 0 && index < Count(s); }

// Style questions.
bool MultiSelect(HWND list);  // LBS_MULTIPLESEL or LBS_EXTENDEDSEL
bool OwnerDrawn(HWND list);
bool HasStrings(HWND list);

// Geometry (client coordinates).
int ItemHeight(HWND list, ListBoxState& s, int index);
RECT ItemRect(HWND list, ListBoxState& s, int index);
// The item at a client point, or the nearest one with *outside set; -1 for an empty list.
int ItemAt(HWND list, ListBoxState& s, POINT p, bool* outside = nullptr);
// How many items from the top fit the client area whole (at least 1).
int PageItems(HWND list, ListBoxState& s);
void SetTop(HWND list, ListBoxState& s, int top);
void EnsureVisible(HWND list, ListBoxState& s, int index);
void InvalidateItem(HWND list, ListBoxState& s, int index);

// Selection: the one selected item of a single-selection list, or the caret of a multiple one.
int CurrentItem(const ListBoxState& s, HWND list);
// A single-selection list selects `index` alone (-1: none) and puts the caret there.
void SelectOnly(HWND list, ListBoxState& s, int index);
void SetSelected(HWND list, ListBoxState& s, int index, bool on);
void SetCaret(HWND list, ListBoxState& s, int index);

// LBN_ notification to the parent (SELCHANGE, DBLCLK and SELCANCEL only with LBS_NOTIFY). A
// combo's list tells its combo instead.
void NotifyOwner(HWND list, ListBoxState& s, WORD code);
// Sends an owner-draw message (WM_DRAWITEM, WM_MEASUREITEM, ...) for the list: to its parent
// as ODT_LISTBOX, or for a combo's list to the combo's parent as ODT_COMBOBOX from the combo.
LRESULT SendOwnerDraw(HWND list, ListBoxState& s, UINT message, void* record);
UINT OwnerDrawType(const ListBoxState& s);
HWND OwnerDrawControl(HWND list, const ListBoxState& s);

void PaintListBox(HWND list, ListBoxState& s);
void PaintScrollBar(HWND list, ListBoxState& s);
LRESULT ListBoxMouse(HWND list, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxKey(HWND list, ListBoxState& s, WPARAM key);
void ListBoxChar(HWND list, ListBoxState& s, char c);
void ListBoxScroll(HWND list, ListBoxState& s, int code);
void ListBoxScrollBarClick(HWND list, ListBoxState& s, POINT screen);

// What a combo box's list tells its combo, as WM_COMMAND from the list (besides LBN_SELCHANGE,
// LBN_DBLCLK and the focus codes): an item of the drop-down was picked, or a press outside it
// closes it.
inline constexpr WORD kListPicked = 0x7F01;
inline constexpr WORD kListCancelled = 0x7F02;

// The class name of a combo box's list.
inline constexpr const char* kComboListClass = "ComboLBox";

}  // namespace tarvo::user
