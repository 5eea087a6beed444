// CODListBox: its items (adding, inserting, deleting, finding, selecting, sorting), their
// geometry, its scroll sizes, its colours and theme.
#include "od_list_box.h"

#include <algorithm>
#include <cstring>

#include "od_theme.h"

// Keeps the items of a scrolling list and turns their indexes into pixel rectangles from the item
// heights and the scroll position. Changes to the count, heights or extent go through
// UpdateScrollSizes so that the scroll range follows them. Selection is a bit inside each item and
// travels with it, whereas the hot and anchor items are plain indexes that inserting, deleting and
// sorting must shift or reset. Colours have two layers: statics shared by every list box and
// filled from the theme, and a copy in each list that painting reads.
IMPLEMENT_DYNCREATE(CODListBox, CODScrollCtrl)

COLORREF CODListBox::s_crNormalBk = GetSysColor(COLOR_WINDOW);
COLORREF CODListBox::s_crSelBk = GetSysColor(COLOR_HIGHLIGHT);
COLORREF CODListBox::s_crNormalText = GetSysColor(COLOR_WINDOWTEXT);
COLORREF CODListBox::s_crSelText = GetSysColor(COLOR_HIGHLIGHTTEXT);
// A COLORREF is laid out as 0x00BBGGRR, so this is pure blue.
COLORREF CODListBox::s_crHotText = 0xFF0000;

CODListBox::CODListBox() { ApplyTheme(); }

CODListBox::~CODListBox() = default;

// Changes only the shared statics. An existing list box shows the new values after its own
// ApplyTheme, which therefore has to run second.
void CODListBox::LoadThemeSettings() {
  s_crNormalBk = static_cast<COLORREF>(ODGetColor("ODListBox", "ColorNormalBk", static_cast<int>(s_crNormalBk)));
  s_crSelBk = static_cast<COLORREF>(ODGetColor("ODListBox", "ColorSelBk", static_cast<int>(s_crSelBk)));
  s_crNormalText = static_cast<COLORREF>(ODGetColor("ODListBox", "ColorNormalText", static_cast<int>(s_crNormalText)));
  s_crSelText = static_cast<COLORREF>(ODGetColor("ODListBox", "ColorSelText", static_cast<int>(s_crSelText)));
  s_crHotText = static_cast<COLORREF>(ODGetColor("ODListBox", "ColorHotText", static_cast<int>(s_crHotText)));
}

// Bit i of m_setColours marks colour i as set by hand. After SetSelBkColor bit 1 is on, so the
// loop skips m_colours[1] and refreshes the other four.
void CODListBox::ApplyTheme() {
  const COLORREF theme[kColours] = {s_crNormalBk, s_crSelBk, s_crNormalText, s_crSelText, s_crHotText};
  for (int i = 0; i < kColours; ++i)
    if (!(m_setColours & (1u << i))) m_colours[i] = theme[i];
}

// Setting a colour pins it for the life of the list, even if the value equals the theme's; nothing
// here clears the bit again. Returns the previous colour.
COLORREF CODListBox::SetColour(int which, COLORREF value, BOOL redraw) {
  const COLORREF old = m_colours[which];
  m_colours[which] = value;
  m_setColours |= 1u << which;
  if (redraw) Repaint();
  return old;
}

COLORREF CODListBox::SetNormalBkColor(COLORREF c, BOOL redraw) { return SetColour(kNormalBk, c, redraw); }
COLORREF CODListBox::SetSelBkColor(COLORREF c, BOOL redraw) { return SetColour(kSelBk, c, redraw); }
COLORREF CODListBox::SetNormalTextColor(COLORREF c, BOOL redraw) { return SetColour(kNormalText, c, redraw); }
COLORREF CODListBox::SetSelTextColor(COLORREF c, BOOL redraw) { return SetColour(kSelText, c, redraw); }
COLORREF CODListBox::SetHotTextColor(COLORREF c, BOOL redraw) { return SetColour(kHotText, c, redraw); }

LRESULT CODListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ODThemeChangeMessage() && m_hWnd) {
    LoadThemeSettings();
    ApplyTheme();
    InvalidateRect(nullptr, TRUE);
  } else if (message == WM_NCDESTROY) {
    // Done before the base class handles the message, while m_hWnd still holds the handle that
    // OnCreate marked.
    ODUnmarkWindow(m_hWnd, kODListBoxMark);
  }
  return CODScrollCtrl::DefWindowProc(message, wParam, lParam);
}

void CODListBox::Repaint() {
  // No erase is requested, because OnDraw fills the background itself.
  if (m_hWnd) Invalidate(FALSE);
}

// SendMessage returns only after the parent has handled the code, and the parent may call back
// into the list meanwhile. Callers should finish changing the selection first and not rely on item
// references afterwards.
void CODListBox::Notify(UINT code) {
  if (!m_bNotify || !m_hWnd) return;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- Geometry ----

BOOL CODListBox::Variable() const { return m_hWnd && (GetStyle() & LBS_OWNERDRAWVARIABLE); }

// The index matters only for variable heights. Otherwise it is not checked, and every index gets
// the common height.
int CODListBox::GetItemHeight(int index) const {
  if (Variable()) return index >= 0 && index < GetCount() ? m_items[index]->nHeight : -1;
  return m_nItemHeight;
}

// In a list without variable heights this changes the height of all items, whatever the index.
int CODListBox::SetItemHeight(int index, int height) {
  if (Variable()) {
    if (index < 0 || index >= GetCount()) return -1;
    m_items[index]->nHeight = height;
  } else {
    m_nItemHeight = height;
  }
  UpdateScrollSizes();
  Repaint();
  return 0;
}

// Variable heights are summed: for 10, 20 and 15, item 2 starts at 30. An index equal to the count
// gives 45, the height of the whole list, which is what TotalHeight asks for.
int CODListBox::ItemTop(int index) const {
  if (!Variable()) return index * m_nItemHeight;
  int top = 0;
  for (int i = 0; i < index && i < GetCount(); ++i) top += m_items[i]->nHeight;
  return top;
}

int CODListBox::TotalHeight() const { return ItemTop(GetCount()); }

// Document position minus scroll position. With 12-pixel items and a scroll of 24, item 5 has its
// top at 60 - 24 = 36 and its bottom at 48. The width is the larger of the client area and the
// horizontal extent.
int CODListBox::GetItemRect(int index, RECT* rect) const {
  if (index < 0 || index >= GetCount() || !rect) return -1;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const CPoint pos = m_hWnd ? GetDeviceScrollPosition() : CPoint(0, 0);
  const int top = ItemTop(index) - pos.y;
  *rect = RECT{-pos.x, top, std::max<int>(client.right, m_nHorizontalExtent) - pos.x, top + GetItemHeight(index)};
  return 0;
}

// A binary search on y, which works because items lie one below another in index order. A point
// beside the row or below the last item gives -1.
int CODListBox::ItemFromPoint(int x, int y) const {
  int low = 0, high = GetCount() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    RECT r{};
    GetItemRect(middle, &r);
    if (y < r.top) high = middle - 1;
    else if (y >= r.bottom) low = middle + 1;
    else return x >= r.left && x < r.right ? middle : -1;
  }
  return -1;
}

int CODListBox::GetTopIndex() const {
  // The first item whose rectangle reaches into the client area.
  int low = 0, high = GetCount() - 1, found = GetCount() > 0 ? 0 : -1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    RECT r{};
    GetItemRect(middle, &r);
    // A row that is partly visible counts. With 12-pixel items scrolled by 30, item 1 ends at -6
    // and item 2 at 6, so the answer is 2. If no item reaches in, the initial 0 stands; an empty
    // list gives -1.
    if (r.bottom > 0) {
      found = middle;
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return found;
}

int CODListBox::SetTopIndex(int index) {
  if (index < 0 || index >= GetCount()) return -1;
  ScrollToDevicePosition(CPoint(GetDeviceScrollPosition().x, ItemTop(index)));
  Repaint();
  return 0;
}

void CODListBox::SetHorizontalExtent(int pixels) {
  m_nHorizontalExtent = std::max(0, pixels);
  UpdateScrollSizes();
}

// Must follow every change to the count, the heights, the extent or the client size. Does nothing
// until there is a window.
void CODListBox::UpdateScrollSizes() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_client = CSize(client.Width(), client.Height());
  SetScrollSizes(MM_TEXT, CSize(m_nHorizontalExtent, TotalHeight()), m_client, m_line);
}

// ---- Items ----

DWORD CODListBox::GetItemData(int index) const {
  // An item whose data is 0xFFFFFFFF cannot be told from a bad index.
  return index >= 0 && index < GetCount() ? m_items[index]->dwData : static_cast<DWORD>(-1);
}

int CODListBox::SetItemData(int index, DWORD data) {
  if (index < 0 || index >= GetCount()) return -1;
  m_items[index]->dwData = data;
  return 0;
}

// An item without text yields an empty string and length 0, not an error.
int CODListBox::GetText(int index, CString& text) const {
  if (index < 0 || index >= GetCount()) return -1;
  const std::string* t = m_items[index]->text.get();
  text = t ? t->c_str() : "";
  return static_cast<int>(text.GetLength());
}

int CODListBox::SetText(int index, LPCSTR text) {
  if (index < 0 || index >= GetCount()) return -1;
  // A null text removes the string altogether; FindStringExact then passes over the item, even
  // when searching for "".
  m_items[index]->text = text ? std::make_unique<std::string>(text) : nullptr;
  Repaint();
  return 0;
}

int CODListBox::AddString(LPCSTR text, DWORD data, UINT flags, int image, int drawFlag) {
  const int index = InsertString(GetCount(), text, flags, image, drawFlag);
  if (index >= 0) m_items[index]->dwData = data;
  return index;
}

int CODListBox::InsertString(int index, LPCSTR text, UINT flags, int image, int drawFlag) {
  auto item = std::make_unique<Item>();
  // Each item starts with the common height, so a variable-height list has a usable value until
  // SetItemHeight is called.
  item->nHeight = m_nItemHeight;
  if (text) item->text = std::make_unique<std::string>(text);
  item->nFlags = flags;
  item->nImage = image;
  item->nDrawFlag = drawFlag;
  index = std::clamp(index, 0, GetCount());
  m_items.insert(m_items.begin() + index, std::move(item));
  // Items at or after the new one moved down by one.
  for (int* mark : {&m_nHotItem, &m_nAnchorItem})
    if (*mark >= index) ++*mark;
  UpdateScrollSizes();
  Repaint();
  return index;
}

int CODListBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return -1;
  m_items.erase(m_items.begin() + index);
  // A mark on the deleted item is cleared and later ones move up: with the hot item at 5, deleting
  // item 3 makes it 4.
  for (int* mark : {&m_nHotItem, &m_nAnchorItem}) {
    if (*mark == index) *mark = -1;
    else if (*mark > index) --*mark;
  }
  UpdateScrollSizes();
  Repaint();
  return GetCount();
}

void CODListBox::ResetContent() {
  m_items.clear();
  m_nHotItem = m_nAnchorItem = m_nFoundTop = -1;
  UpdateScrollSizes();
  Repaint();
}

int CODListBox::FindStringExact(int start, LPCSTR text) const {
  if (!text) return -1;
  // The search begins after start, so passing the last result finds the next match; values below
  // -1 begin at 0 as well. The comparison is case-sensitive.
  for (int i = std::max(start + 1, 0); i < GetCount(); ++i) {
    const std::string* t = m_items[i]->text.get();
    if (t && *t == text) return i;
  }
  return -1;
}

// Leaves other selected items selected and sends the parent nothing.
int CODListBox::SelectString(int start, LPCSTR text) {
  const int found = FindStringExact(start, text);
  if (found < 0) return -1;
  m_items[found]->dwState |= kSelected;
  m_nFoundTop = found;
  Repaint();
  return found;
}

// Neither repaints nor notifies; that is left to the caller.
void CODListBox::ClearSelection() {
  for (auto& item : m_items) item->dwState &= ~kSelected;
}

// With several items selected this is the lowest index.
int CODListBox::GetCurSel() const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_items[i]->dwState & kSelected) return i;
  return -1;
}

// A negative index clears the selection and still notifies the parent, so a returned -1 can mean
// either that or a refusal. The notification is also sent when the item was already selected.
int CODListBox::SetCurSel(int index) {
  if (m_hWnd && (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) return -1;
  if (index >= GetCount()) return -1;
  ClearSelection();
  if (index >= 0) m_items[index]->dwState |= kSelected;
  Notify(LBN_SELCHANGE);
  Repaint();
  return index;
}

// Unlike SetCurSel, sends no notification.
int CODListBox::SetSel(int index, BOOL select) {
  if (index >= GetCount()) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (index >= 0 && i != index) continue;  // -1: every item
    if (select) m_items[i]->dwState |= kSelected;
    else m_items[i]->dwState &= ~kSelected;
  }
  Repaint();
  return 0;
}

BOOL CODListBox::GetSel(int index) const {
  return index >= 0 && index < GetCount() && (m_items[index]->dwState & kSelected);
}

void CODListBox::SortItems(CompareFn compare) {
  auto byText = [](const Item& a, const Item& b) {
    return std::strcmp(a.text ? a.text->c_str() : "", b.text ? b.text->c_str() : "");
  };
  // A stable sort keeps items that compare equal in their earlier order. By default a missing text
  // counts as empty and so comes first. A custom compare must give a consistent order, negative
  // meaning a before b.
  std::stable_sort(m_items.begin(), m_items.end(), [&](const auto& a, const auto& b) {
    return (compare ? compare(*a, *b) : byText(*a, *b)) < 0;
  });
  // These indexes refer to the old positions, so they are dropped. The selection needs no care, as
  // its bit moves with the item.
  m_nHotItem = m_nAnchorItem = -1;
  Repaint();
}

// The list held so far is destroyed first, so images must not be that same handle. Null leaves the
// list box without images.
void CODListBox::SetImageList(HIMAGELIST images, int indent) {
  m_images.DeleteImageList();
  if (images) m_images.Attach(images);
  m_nImageIndent = indent;
  Repaint();
}
