// The header control: column headings with widths, clicked as buttons (HDN_ITEMCLICK) and sized
// by dragging their dividers (HDN_BEGINTRACK, HDN_ITEMCHANGING/CHANGED, HDN_ENDTRACK).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_base.h"
#include "win_commctrl.h"

namespace tarvo::user {
namespace {

// The state keeps headings in s.items by index, and s.order lists those indexes from left to
// right. Left, Hit and Paint walk s.order, so it must stay a permutation of the item indexes; the
// insert, delete and reorder messages in HeaderMessage keep it one. HeaderProc finds the state and
// passes mouse input to Mouse, which asks Hit what was pressed, then holds the capture during a
// divider drag or button press. Dragging changes widths through Resize, where the parent can
// refuse each step.
constexpr int kDividerGrip = 4;

struct HeaderItem {
  std::string text;
  int width = 0;
  int format = HDF_LEFT | HDF_STRING;
  LPARAM param = 0;
  int image = -1;
};

struct HeaderState {
  std::vector<HeaderItem> items;
  std::vector<int> order;  // the item shown at each position, left to right
  HFONT font = nullptr;
  // Set and handed back by HDM_SETIMAGELIST; the header does not destroy it.
  HIMAGELIST images = nullptr;
  int pressed = -1;    // item held down as a button
  // Whether the pointer is still over the pressed item. It decides both the sunken look and
  // whether letting go counts as a click.
  bool inside = false;
  int tracking = -1;   // item whose divider is dragged
  int trackStart = 0;  // x where the drag began, and the width then
  int trackWidth = 0;
};

// Adds up the widths of the items shown before this one. With widths {50, 80} and order {1, 0},
// item 0 starts at 80.
int Left(const HeaderState& s, int index) {
  int x = 0;
  for (int item : s.order) {
    if (item == index) break;
    x += s.items[static_cast<size_t>(item)].width;
  }
  return x;
}

RECT ItemRect(HWND h, const HeaderState& s, int index) {
  RECT client;
  GetClientRect(h, &client);
  int left = Left(s, index);
  return RECT{left, 0, left + s.items[static_cast<size_t>(index)].width, client.bottom};
}

// Which item and part a client point is on; items are met in display order.
HDHITTESTINFO Hit(HWND h, const HeaderState& s, POINT p) {
  HDHITTESTINFO hit{p, HHT_NOWHERE, -1};
  RECT client;
  GetClientRect(h, &client);
  // Above or below the header the answer is settled without looking at the items, so iItem stays
  // -1.
  if (p.y < client.top || p.y >= client.bottom) {
    hit.flags = p.y < client.top ? HHT_ABOVE : HHT_BELOW;
    return hit;
  }
  int x = 0;
  for (int index : s.order) {
    int right = x + s.items[static_cast<size_t>(index)].width;
    // The grip reaches to both sides: an item ending at 100 has its divider from 96 to 104.
    if (std::abs(p.x - right) <= kDividerGrip) {
      hit.flags = HHT_ONDIVIDER;
      hit.iItem = index;
      // The next item's left edge is this divider too: the left item's divider wins.
      return hit;
    }
    // The loop may run on after this match: the point is more than the grip away from this right
    // edge, and dividers further right are no nearer.
    if (p.x >= x && p.x < right) {
      hit.flags = HHT_ONHEADER;
      hit.iItem = index;
    }
    x = right;
  }
  // After the loop x is the total width of the items, so this is the empty space past the last
  // one.
  if (hit.iItem < 0 && p.x >= x) hit.flags = HHT_TORIGHT;
  if (hit.iItem < 0 && p.x < 0) hit.flags = HHT_TOLEFT;
  return hit;
}

// Returns the parent's answer, which Resize and the start of a drag read as a refusal when it is
// not zero.
LRESULT Notify(HWND h, UINT code, int item, HDITEMA* data = nullptr) {
  NMHEADERA nm{{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code}, item, 0, data};
  return Send(GetParent(h), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Changes an item's width with the notifications; false when the parent refuses.
bool Resize(HWND h, HeaderState& s, int index, int width) {
  HDITEMA data{};
  data.mask = HDI_WIDTH;
  data.cxy = std::max(0, width);
  // The parent is asked before anything changes, and it gets a pointer to data, so a width it
  // writes there is the one stored below.
  if (Notify(h, HDN_ITEMCHANGINGA, index, &data)) return false;
  s.items[static_cast<size_t>(index)].width = data.cxy;
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, HDN_ITEMCHANGEDA, index, &data);
  return true;
}

// Only the fields named in the mask are touched. HDI_ORDER is left to the callers, because the
// order lives in HeaderState and not in the item.
void Apply(HeaderItem& item, const HDITEMA& in) {
  if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
  if ((in.mask & HDI_TEXT) && in.pszText) item.text = in.pszText;
  if (in.mask & HDI_FORMAT) item.format = in.fmt;
  if (in.mask & HDI_LPARAM) item.param = in.lParam;
  if (in.mask & HDI_IMAGE) item.image = in.iImage;
}

// The display position of an item.
int OrderOf(const HeaderState& s, int index) {
  // The index must be in s.order; otherwise the result is the size of the order, which is no valid
  // position.
  auto at = std::find(s.order.begin(), s.order.end(), index);
  return static_cast<int>(at - s.order.begin());
}

// Puts an item at a display position, the others keeping their sequence.
void MoveToOrder(HeaderState& s, int index, int position) {
  s.order.erase(s.order.begin() + OrderOf(s, index));
  // Clamped after the erase, when the list is one shorter. Moving item 0 of {0, 1, 2} to position
  // 2 leaves {1, 2} and then gives {1, 2, 0}.
  position = std::clamp(position, 0, static_cast<int>(s.order.size()));
  s.order.insert(s.order.begin() + position, index);
}

void Fill(const HeaderState& s, int index, HDITEMA* out) {
  const HeaderItem& item = s.items[static_cast<size_t>(index)];
  if (out->mask & HDI_ORDER) out->iOrder = OrderOf(s, index);
  if (out->mask & HDI_WIDTH) out->cxy = item.width;
  if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
    // One byte is kept for the terminator: with cchTextMax 4, "Name" comes back as "Nam".
    size_t n = std::min(item.text.size(), static_cast<size_t>(out->cchTextMax - 1));
    std::memcpy(out->pszText, item.text.data(), n);
    out->pszText[n] = '\0';
  }
  if (out->mask & HDI_FORMAT) out->fmt = item.format;
  if (out->mask & HDI_LPARAM) out->lParam = item.param;
  if (out->mask & HDI_IMAGE) out->iImage = item.image;
}

void Paint(HWND h, const HeaderState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT client;
  GetClientRect(h, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = UseFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int index : s.order) {
    auto i = static_cast<size_t>(index);
    RECT r = ItemRect(h, s, index);
    bool down = s.pressed == index && s.inside;
    // BF_ADJUST shrinks r to the area inside the edge, so the image and text below do not draw
    // over it.
    DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    // The content shifts with the sunken edge, so the heading looks pushed in.
    if (down) OffsetRect(&r, 1, 1);
    r.left += 4;
    r.right -= 4;
    if (s.images && s.items[i].image >= 0 && (s.items[i].format & HDF_IMAGE)) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s.images, &cx, &cy);
      ImageList_Draw(s.images, s.items[i].image, dc, r.left, (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
      // The text starts two pixels after the image.
      r.left += cx + 2;
    }
    int justify = s.items[i].format & HDF_JUSTIFYMASK;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                  (justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT);
    DrawTextA(dc, s.items[i].text.c_str(), static_cast<int>(s.items[i].text.size()), &r, format);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

LRESULT Mouse(HWND h, HeaderState& s, UINT message, LPARAM lParam) {
  // Read as signed values, since with the mouse captured the pointer can be left of or above the
  // client area.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN: {
      HDHITTESTINFO hit = Hit(h, s, p);
      if (hit.flags == HHT_ONDIVIDER) {
        // The parent can forbid the drag; nothing has been captured or stored yet.
        if (Notify(h, HDN_BEGINTRACKA, hit.iItem)) return 0;
        s.tracking = hit.iItem;
        s.trackStart = p.x;
        s.trackWidth = s.items[static_cast<size_t>(hit.iItem)].width;
        SetCapture(h);
      } else if (hit.flags == HHT_ONHEADER && (ControlStyle(h) & HDS_BUTTONS)) {
        s.pressed = hit.iItem;
        s.inside = true;
        SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      HDHITTESTINFO hit = Hit(h, s, p);
      // A double click away from a divider is handled as another press, so fast repeated clicks
      // each count.
      if (hit.flags == HHT_ONDIVIDER) Notify(h, HDN_DIVIDERDBLCLICKA, hit.iItem);
      else return Mouse(h, s, WM_LBUTTONDOWN, lParam);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking >= 0) {
        // The width is worked out from where the drag began, not from the last move, so refused or
        // clamped steps do not add up. Begun at x 100 with width 80, the pointer at 130 gives 110,
        // and back at 100 gives 80 again.
        Resize(h, s, s.tracking, s.trackWidth + p.x - s.trackStart);
      } else if (s.pressed >= 0) {
        HDHITTESTINFO hit = Hit(h, s, p);
        bool inside = hit.flags == HHT_ONHEADER && hit.iItem == s.pressed;
        // Repaints only when the pointer crosses the item's edge, as that is when its look
        // changes.
        if (inside != s.inside) InvalidateRect(h, nullptr, FALSE);
        s.inside = inside;
      }
      return 0;
    case WM_LBUTTONUP: {
      // Copied first, because the fields are cleared here and again by the WM_CAPTURECHANGED that
      // ReleaseCapture sends.
      int tracking = s.tracking, pressed = s.pressed;
      bool inside = s.inside;
      s.tracking = s.pressed = -1;
      if (GetCapture() == h) ReleaseCapture();
      InvalidateRect(h, nullptr, FALSE);
      // Sent last, when the drag or press is already over in the state, so the parent can send
      // messages back to the header.
      if (tracking >= 0) Notify(h, HDN_ENDTRACKA, tracking);
      if (pressed >= 0 && inside) Notify(h, HDN_ITEMCLICKA, pressed);
      return 0;
    }
    default: return 0;
  }
}

LRESULT Layout(HWND h, const HeaderState& s, HDLAYOUT* layout) {
  if (!layout || !layout->prc || !layout->pwpos) return FALSE;
  // A hidden header still answers, but takes no height.
  int height = (ControlStyle(h) & HDS_HIDDEN) ? 0 : FontHeight(h, s.font) + 6;
  RECT* r = layout->prc;
  *layout->pwpos = WINDOWPOS{h, nullptr, r->left, r->top, r->right - r->left, height, SWP_NOZORDER};
  // The rest of the rectangle is left for the content under the header: with a font 13 high, a top
  // of 0 becomes 19.
  r->top += height;
  return TRUE;
}

LRESULT HeaderMessage(HWND h, HeaderState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  int count = static_cast<int>(s.items.size());
  auto index = static_cast<int>(wParam);
  switch (message) {
    case HDM_GETITEMCOUNT: return count;
    case HDM_INSERTITEMA: {
      auto* in = reinterpret_cast<HDITEMA*>(lParam);
      if (!in || index < 0) return -1;
      index = std::min(index, count);
      HeaderItem item;
      Apply(item, *in);
      s.items.insert(s.items.begin() + index, item);
      // Items from the insertion point on have moved up by one, so their numbers in the order
      // follow before the new one goes in. Inserting at 0 with order {1, 0} gives {2, 1}, then {2,
      // 1, 0} when no position is asked for.
      for (int& shown : s.order)
        if (shown >= index) ++shown;
      s.order.insert(s.order.begin() + ((in->mask & HDI_ORDER) ? std::clamp(in->iOrder, 0, count) : count), index);
      InvalidateRect(h, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM:
      if (index < 0 || index >= count) return FALSE;
      s.items.erase(s.items.begin() + index);
      // The entry is looked up before the others are renumbered, while index still means the
      // deleted item. Deleting 0 from {2, 0, 1} leaves {2, 1}, which becomes {1, 0}.
      s.order.erase(s.order.begin() + OrderOf(s, index));
      for (int& shown : s.order)
        if (shown > index) --shown;
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMA:
      if (index < 0 || index >= count || !lParam) return FALSE;
      Fill(s, index, reinterpret_cast<HDITEMA*>(lParam));
      return TRUE;
    case HDM_SETITEMA: {
      auto* in = reinterpret_cast<HDITEMA*>(lParam);
      if (index < 0 || index >= count || !in) return FALSE;
      // A change of width alone goes through Resize, so the parent is notified and may refuse it.
      // Together with other fields the width is applied directly.
      if ((in->mask & HDI_WIDTH) && (in->mask & ~HDI_WIDTH) == 0) return Resize(h, s, index, in->cxy);
      Apply(s.items[static_cast<size_t>(index)], *in);
      if (in->mask & HDI_ORDER) MoveToOrder(s, index, in->iOrder);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_LAYOUT: return Layout(h, s, reinterpret_cast<HDLAYOUT*>(lParam));
    case HDM_HITTEST: {
      auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!hit) return -1;
      *hit = Hit(h, s, hit->pt);
      return hit->iItem;
    }
    case HDM_GETITEMRECT:
      if (index < 0 || index >= count || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(h, s, index);
      return TRUE;
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = s.images;
      s.images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images);
    case HDM_ORDERTOINDEX: return index >= 0 && index < count ? s.order[static_cast<size_t>(index)] : index;
    case HDM_GETORDERARRAY: {
      auto* order = reinterpret_cast<int*>(lParam);
      // wParam is the room in the caller's array, which must hold the whole order.
      if (!order || index < count) return FALSE;
      std::copy(s.order.begin(), s.order.end(), order);
      return TRUE;
    }
    case HDM_SETORDERARRAY: {
      // Only a permutation of the items is taken.
      auto* order = reinterpret_cast<const int*>(lParam);
      if (!order || index != count) return FALSE;
      // Sorted, a permutation reads 0, 1, 2 and so on. {2, 0, 1} passes; {0, 0, 2} fails at
      // position 1.
      std::vector<int> next(order, order + count), sorted = next;
      std::sort(sorted.begin(), sorted.end());
      for (int i = 0; i < count; ++i)
        if (sorted[static_cast<size_t>(i)] != i) return FALSE;
      s.order = std::move(next);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_SETHOTDIVIDER: return 0;
    default: return DefWindowProcA(h, message, wParam, lParam);
  }
}

LRESULT CALLBACK HeaderProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is made with the window's first creation message and dropped at WM_NCDESTROY;
  // messages outside that span get the default handling.
  if (message == WM_NCCREATE) MakeControlState<HeaderState>(h);
  auto* s = ControlState<HeaderState>(h);
  if (!s) return DefWindowProcA(h, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      DropControlState<HeaderState>(h);
      return DefWindowProcA(h, message, wParam, lParam);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(h, *s); return 0;
    case WM_CAPTURECHANGED:
      s->tracking = s->pressed = -1;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return Mouse(h, *s, message, lParam);
    default: return HeaderMessage(h, *s, message, wParam, lParam);
  }
}

}  // namespace

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and so no HDN_DIVIDERDBLCLICK.
void RegisterHeaderClass() { RegisterControlClass(WC_HEADERA, HeaderProc, CS_DBLCLKS); }

}  // namespace tarvo::user
