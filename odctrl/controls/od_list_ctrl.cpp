// CODListCtrl: creation, properties, colours and palette, notifications to the parent, the
// attribute cache and the messages the list answers for code written against the common list.
#include "od_list_ctrl.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "od_list_drag_list_box.h"
#include "od_theme.h"
#include "win_registry.h"

// Sets up the list window and handles its properties, colours, palette, parent notifications and
// incoming messages. Create and PreSubclassWindow both lead to InitControl, which needs a live
// window and prepares the header, fonts and layout. From then on WindowProc offers a message to
// the drawing code, then the input code, then its own switch, and last the base class. m_style is
// a copy of the window style whose low word holds the list's own bits, so it has to be refreshed
// when the style changes. Notifications pass through NotifyParent, which applies the mask.
IMPLEMENT_DYNCREATE(CODListCtrl, CWnd)

namespace {

constexpr char kClassName[] = "ODListCtrl";
// The header's style: full drag, drag and drop, buttons and bit 0x01.
constexpr DWORD kHeaderStyle = 0xC3;
// Index of the tree-line colour among the list's colours.
constexpr int kTreeLineColor = 12;

}  // namespace

CODListCtrl::CODListCtrl() {
  ODRegisterControlClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, reinterpret_cast<HBRUSH>(5));
  m_items.reserve(128);
  m_order.reserve(128);
  m_root.level = 0;
  m_root.expanded = TRUE;
  m_root.item = -2;
  ApplyTheme();
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_font, &m_font);
  // Both fonts start out equal; the alternate one turns bold only if InitControl gets a font from
  // the parent.
  m_altFont = m_font;
  m_insertRow.cells.MakeEmptyCells(0);
  m_wheelLines = ReadWheelScrollLines();
}

CODListCtrl::~CODListCtrl() {
  // The attached chooser can outlive the list, so its back pointer is cleared before the list
  // goes.
  if (m_pChooser) m_pChooser->m_pList = nullptr;
  for (ODLCNODE* child = m_root.firstChild; child;) {
    // The sibling link is read first, because the child is not to be touched after DeleteNodeTree.
    // The root is a member of the list and is only unlinked.
    ODLCNODE* next = child->nextSibling;
    DeleteNodeTree(child);
    child = next;
  }
  m_root.firstChild = nullptr;
}

BOOL CODListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create(kClassName, nullptr, style, rect, parent, id)) return FALSE;
  m_created = TRUE;
  return InitControl();
}

void CODListCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  // A window not made through Create is set up here. This function returns nothing, so a failed
  // set-up can only be reported by throwing.
  if (!m_created && !InitControl()) AfxThrowMemoryException();
  // A list that leaves its header alone (no sorting on clicks) has it draw straight to the screen.
  if ((OwnStyle() & ODLCS_NOSORTHEADER) && m_header.m_hWnd) {
    m_header.SetBufferedPaint(FALSE);
    m_header.Invalidate();
  }
}

BOOL CODListCtrl::InitControl() {
  ODMarkWindow(m_hWnd, kODListCtrlMark);
  // The header is made only if it does not exist yet, so InitControl can run again on the same
  // window.
  if (!m_header.m_hWnd) {
    RECT none{0, 0, 0, 0};
    if (!m_header.Create(WS_CHILD | WS_VISIBLE | kHeaderStyle, none, this, 0)) return FALSE;
  }
  if (CWnd* parent = GetParent()) {
    if (HFONT font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT))) {
      ::GetObjectA(font, sizeof m_font, &m_font);
      m_altFont = m_font;
      m_altFont.lfWeight = FW_BOLD;
    }
  }
  // The base GetStyle is called on purpose: the list's own version takes the low word from
  // m_style, the very value being set here.
  m_style = CWnd::GetStyle();
  // The fonts have to exist before the row height is measured with the normal one, and before the
  // header is given that font.
  MakeFonts();
  MeasureRowHeight();
  m_header.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_normalFont.GetSafeHandle()), FALSE);
  ReapplyTheme();
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  RecalcLayout(client.right, client.bottom);
  return TRUE;
}

UINT CODListCtrl::ReadWheelScrollLines() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 3;
  char value[128] = {};
  // One byte less than the buffer is offered, so the last byte stays zero and strtoul finds an end
  // even if the stored value has none.
  DWORD size = sizeof value - 1, type = 0;
  LONG result = ::RegQueryValueExA(key, "WheelScrollLines", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS) return 3;
  // A value of "-1" becomes the largest UINT, which Windows uses for scrolling a page at a time; a
  // value without digits gives 0.
  return static_cast<UINT>(std::strtoul(value, nullptr, 10));
}

DWORD CODListCtrl::GetStyle() const {
  // Without a window the high word comes from the last stored style. The low word is taken from
  // m_style in both cases.
  DWORD window = m_hWnd ? CWnd::GetStyle() : m_style;
  return (window & 0xFFFF0000u) | OwnStyle();
}

BOOL CODListCtrl::SetProperty(int code, LPARAM value) {
  const int number = static_cast<int>(value);
  switch (code) {
    case 1: m_cellGap = number; break;
    case 2:
      // Both sizes are packed in one value: 0x000D0010 sets a width of 16 and a height of 13.
      m_checkWidth = LOWORD(value);
      m_checkHeight = HIWORD(value);
      break;
    // The text is copied into the list's own string, so the caller's buffer need not outlive the
    // call; null clears it.
    case 3: m_emptyText = value ? reinterpret_cast<LPCSTR>(value) : ""; break;
    case 4: {
      static const int kStyles[] = {PS_DOT, PS_DASH, PS_SOLID};
      // Guards the table index. Returning here leaves the old style in place and skips the layout
      // below.
      if (number < 0 || number > 2) return FALSE;
      m_gridStyle = kStyles[number];
      break;
    }
    case 5: m_headerTipFormat = value ? reinterpret_cast<LPCSTR>(value) : ""; break;
    case 6: m_notifyMask = static_cast<UINT>(value); break;
    case 7: m_cacheInNormalMode = number != 0; break;
    // This setting, like codes 14 and 15, is process-wide and so affects other lists too, though
    // only this one is laid out again.
    case 8: CODCellString::SetSeparator(static_cast<char>(value)); break;
    case 9: m_preview = number != 0; break;
    case 10: m_hScrollBar = number != 0; break;
    case 11: {
      static const UINT kLooks[] = {DFCS_FLAT, DFCS_MONO, 0};
      if (number < 0 || number > 2) return FALSE;
      m_checkFlags = kLooks[number];
      break;
    }
    case 12: m_imageStyle = number; break;
    case 13: m_storedColor = static_cast<COLORREF>(value); break;
    case 14: CODCellString::SetRowSeparator(static_cast<char>(value)); break;
    case 15: CODCellString::SetIndent(value ? reinterpret_cast<LPCSTR>(value) : ""); break;
    default: return FALSE;
  }
  Relayout();
  return TRUE;
}

COLORREF CODListCtrl::SetColor(int index, COLORREF colour, BOOL redraw) {
  if (index < 1 || index > 8) return static_cast<COLORREF>(-1);
  // Indexes 1 to 7 map to slots 0 to 6, and 8 jumps to slot 12, the tree lines; index 3, for
  // example, is slot 2. GetColor has to use the same mapping.
  size_t slot = index == 8 ? kTreeLineColor : static_cast<size_t>(index - 1);
  COLORREF old = m_colors[slot];
  m_colors[slot] = colour;
  if (redraw && m_hWnd) Invalidate(FALSE);
  return old;
}

COLORREF CODListCtrl::GetColor(int index) const {
  if (index < 1 || index > 8) return static_cast<COLORREF>(-1);
  return m_colors[index == 8 ? kTreeLineColor : static_cast<size_t>(index - 1)];
}

int CODListCtrl::InsertPaletteColor(int index, COLORREF colour) {
  // Any index outside the palette means append, so the caller should use the returned index, not
  // the one passed in.
  if (index < 0 || index >= static_cast<int>(m_palette.size())) index = static_cast<int>(m_palette.size());
  try {
    m_palette.insert(m_palette.begin() + index, colour);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  PaletteChanged();
  return index;
}

BOOL CODListCtrl::DeletePaletteColor(int index) {
  if (index < 0 || index >= static_cast<int>(m_palette.size())) return FALSE;
  // Later colours move down one place. Palette indexes stored in items are not adjusted here, so
  // they then name the next colour.
  m_palette.erase(m_palette.begin() + index);
  PaletteChanged();
  return TRUE;
}

void CODListCtrl::DeleteAllPaletteColors() {
  m_palette.clear();
  PaletteChanged();
}

COLORREF CODListCtrl::GetPaletteColor(int index) const {
  if (index < 0 || index >= static_cast<int>(m_palette.size())) return static_cast<COLORREF>(-1);
  return m_palette[static_cast<size_t>(index)];
}

LRESULT CODListCtrl::NotifyParent(NMHDR* record) {
  const int code = static_cast<int>(record->code);
  // Codes count down from -2048, each taking the next mask bit: -2048 is bit 0 and ODLCN_ENDEDIT,
  // -2058, is bit 10. The & 31 keeps the shift valid for other codes. A blocked code answers 0,
  // just like a parent that returns 0.
  if (!(m_notifyMask & (1u << ((-2048 - code) & 31)))) return 0;
  record->hwndFrom = m_hWnd;
  record->idFrom = static_cast<UINT_PTR>(m_hWnd ? GetDlgCtrlID() : 0);
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  if (!parent) return 0;
  return ::SendMessageA(parent, WM_NOTIFY, record->idFrom, reinterpret_cast<LPARAM>(record));
}

LRESULT CODListCtrl::NotifyItem(int code, int item, int column, UINT state, LPARAM value) {
  NM_ODLISTCTRL record{};
  record.hdr.code = static_cast<UINT>(code);
  record.item = item;
  record.column = column;
  record.state = state;
  record.value = value;
  // The node stays null for the insert row (-1), for virtual items and for an index past the end,
  // none of which has a record in m_items.
  if (IsTree() && item >= 0 && !IsVirtual() && item < static_cast<int>(m_items.size()))
    record.node = m_items[static_cast<size_t>(item)].node;
  return NotifyParent(&record.hdr);
}

int CODListCtrl::CacheSlot(int item) {
  // The slot of a negative id is its mathematical remainder: -5 shares slot 123 with 123.
  return ((item % kCacheSlots) + kCacheSlots) % kCacheSlots;
}

ODLCRECORD* CODListCtrl::GetCachedAttr(int item) {
  CacheSlotEntry& slot = m_cache[static_cast<size_t>(CacheSlot(item))];
  // Items 128 apart share a slot, such as 5 and 133, so the stored id decides whether the record
  // belongs to the item asked for.
  return slot.id == item ? &slot.record : nullptr;
}

ODLCRECORD* CODListCtrl::SetCachedAttr(int item) {
  CacheSlotEntry& slot = m_cache[static_cast<size_t>(CacheSlot(item))];
  slot.id = item;
  // Whatever item held the slot is pushed out, and the caller gets a blank record to fill. The
  // pointer refers to this item only until the slot is reused.
  slot.record = ODLCRECORD{};
  return &slot.record;
}

void CODListCtrl::ClearCachedAttr(int item) {
  if (item == -2) {
    // The id -2 marks a slot as free. The old record stays in memory until SetCachedAttr
    // overwrites it.
    for (CacheSlotEntry& slot : m_cache) slot.id = -2;
    return;
  }
  CacheSlotEntry& slot = m_cache[static_cast<size_t>(CacheSlot(item))];
  if (slot.id == item) slot.id = -2;
}

void CODListCtrl::PaletteChanged() {
  if (m_hWnd) Invalidate(FALSE);
}

LRESULT CODListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT drawn = 0;
  // A handled message ends here with its own result, so a case in the switch runs only for
  // messages that both handlers decline.
  if (DrawingMessage(message, wParam, lParam, &drawn)) return drawn;
  if (LRESULT result = 0; OnInputMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case LVM_FINDITEMA: return OnFindItem(wParam, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMTEXTA: return OnGetItemText(static_cast<int>(wParam), reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: return OnSetItemText(static_cast<int>(wParam), reinterpret_cast<const LVITEMA*>(lParam));
    case WM_STYLECHANGED: {
      LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      // Only a change of the normal style refreshes the copy; an extended style change leaves it
      // alone but still causes a new layout.
      if (wParam == static_cast<WPARAM>(GWL_STYLE)) m_style = CWnd::GetStyle();
      Relayout();
      return result;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only the editor now open may end the edit; the same code from another window goes on to
      // the base class.
      if (header && static_cast<int>(header->code) == ODLCN_ENDEDIT && header->hwndFrom == m_editor)
        return OnEditorEnded(reinterpret_cast<const NM_ODLCENDEDIT*>(lParam));
      break;
    }
    case WM_DESTROY:
      // Items are deleted while the window handle still exists, which NotifyParent needs to reach
      // the parent. The base class then handles the message as usual.
      DeleteAllItems();
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
