// The tab control: one row of tabs over a display area (a column on the left with TCS_VERTICAL),
// chosen by a click or the arrow keys (TCN_SELCHANGING, which the parent may refuse, then
// TCN_SELCHANGE). Tabs that do not fit are scrolled by an up-down child (id 1) the control makes
// at the end of the row and hides again once they fit.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "control_base.h"
#include "win_commctrl.h"

namespace tarvo::user {
namespace {

constexpr int kPadX = 6;    // text to the tab's sides
constexpr int kPadY = 3;    // text to the tab's top and bottom
constexpr int kMargin = 2;  // the row to the control's edge
constexpr int kArrowsId = 1;

struct TabItem {
  std::string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState {
  std::vector<TabItem> items;
  int sel = -1;
  int first = 0;  // the first tab shown: the arrows' position
  HFONT font = nullptr;
  HWND arrows = nullptr;
};

bool Vertical(HWND tab) { return ControlStyle(tab) & TCS_VERTICAL; }

// The tabs' breadth across the row: a line of text with its padding.
int Breadth(HWND tab, const TabState& s) { return FontHeight(tab, s.font) + 2 * kPadY; }

// Each tab's length along the row: its text's width with the padding.
std::vector<int> Lengths(HWND tab, const TabState& s) {
  std::vector<int> lengths;
  HDC dc = GetDC(tab);
  HGDIOBJ old = UseFont(dc, s.font);
  for (const TabItem& item : s.items) {
    SIZE size{};
    GetTextExtentPoint32A(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
    lengths.push_back(size.cx + 2 * kPadX);
  }
  SelectObject(dc, old);
  ReleaseDC(tab, dc);
  return lengths;
}

// The room along the row, and the arrows' place at its end when the tabs need them.
int RowRoom(HWND tab, const TabState& s, bool arrows) {
  RECT client;
  GetClientRect(tab, &client);
  int room = (Vertical(tab) ? client.bottom : client.right) - 2 * kMargin;
  return arrows ? room - 2 * Breadth(tab, s) : room;
}

RECT ArrowsRect(HWND tab, const TabState& s) {
  RECT client;
  GetClientRect(tab, &client);
  int b = Breadth(tab, s);
  if (Vertical(tab)) return RECT{kMargin, client.bottom - kMargin - 2 * b, kMargin + b, client.bottom - kMargin};
  return RECT{client.right - kMargin - 2 * b, kMargin, client.right - kMargin, kMargin + b};
}

// The last position of the arrows: the first tab from which the rest fit.
int LastFirst(const std::vector<int>& lengths, int room) {
  int first = static_cast<int>(lengths.size());
  for (int used = 0; first > 0 && used + lengths[static_cast<size_t>(first - 1)] <= room; --first)
    used += lengths[static_cast<size_t>(first - 1)];
  return std::min(first, static_cast<int>(lengths.size()) - 1);
}

// Shows the arrows while the tabs overflow the row, with the range of first tabs they scroll.
void UpdateArrows(HWND tab, TabState& s) {
  std::vector<int> lengths = Lengths(tab, s);
  int total = 0;
  for (int l : lengths) total += l;
  if (total <= RowRoom(tab, s, false)) {
    s.first = 0;
    if (s.arrows) ShowWindow(s.arrows, SW_HIDE);
    return;
  }
  int last = std::max(0, LastFirst(lengths, RowRoom(tab, s, true)));
  s.first = std::clamp(s.first, 0, last);
  RECT r = ArrowsRect(tab, s);
  if (!s.arrows || !IsWindow(s.arrows)) {
    DWORD style = WS_CHILD | (Vertical(tab) ? 0u : UDS_HORZ);
    s.arrows = CreateWindowExA(0, UPDOWN_CLASSA, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, tab,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(kArrowsId)), nullptr, nullptr);
    if (!s.arrows) return;
  } else {
    MoveWindow(s.arrows, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  // The top arrow of a column goes back to earlier tabs, as the left one of a row does.
  if (Vertical(tab)) SendMessageA(s.arrows, UDM_SETRANGE32, static_cast<WPARAM>(last), 0);
  else SendMessageA(s.arrows, UDM_SETRANGE32, 0, last);
  SendMessageA(s.arrows, UDM_SETPOS32, 0, s.first);
  ShowWindow(s.arrows, SW_SHOWNA);
}

// Every tab's rectangle: along the row from its start, less the tabs scrolled past.
std::vector<RECT> ItemRects(HWND tab, const TabState& s) {
  std::vector<int> lengths = Lengths(tab, s);
  int start = kMargin;
  for (int i = 0; i < s.first && i < static_cast<int>(lengths.size()); ++i) start -= lengths[static_cast<size_t>(i)];
  int b = Breadth(tab, s);
  bool vertical = Vertical(tab);
  std::vector<RECT> rects;
  for (int length : lengths) {
    rects.push_back(vertical ? RECT{kMargin, start, kMargin + b, start + length} : RECT{start, kMargin, start + length, kMargin + b});
    start += length;
  }
  return rects;
}

bool ArrowsShown(const TabState& s) { return s.arrows && IsWindowVisible(s.arrows); }

// The display area under (or beside) the row, inside the pane's edge.
RECT DisplayRect(HWND tab, const TabState& s, RECT window) {
  int row = kMargin + Breadth(tab, s);
  if (Vertical(tab)) return RECT{window.left + row + kMargin, window.top + kMargin, window.right - kMargin, window.bottom - kMargin};
  return RECT{window.left + kMargin, window.top + row + kMargin, window.right - kMargin, window.bottom - kMargin};
}

void AdjustRect(HWND tab, const TabState& s, bool larger, RECT* r) {
  RECT probe{0, 0, 1000, 1000};
  RECT inner = DisplayRect(tab, s, probe);
  int sign = larger ? -1 : 1;
  r->left += sign * inner.left;
  r->top += sign * inner.top;
  r->right -= sign * (probe.right - inner.right);
  r->bottom -= sign * (probe.bottom - inner.bottom);
}

// The tab under a point of the row's room (not under the arrows, not scrolled away).
TCHITTESTINFO Hit(HWND tab, const TabState& s, POINT p, int* index) {
  *index = -1;
  int along = Vertical(tab) ? p.y : p.x;
  if (along < kMargin || along >= kMargin + RowRoom(tab, s, ArrowsShown(s))) return TCHITTESTINFO{p, TCHT_NOWHERE};
  std::vector<RECT> rects = ItemRects(tab, s);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) {
      *index = static_cast<int>(i);
      return TCHITTESTINFO{p, TCHT_ONITEMLABEL};
    }
  return TCHITTESTINFO{p, TCHT_NOWHERE};
}

LRESULT Notify(HWND tab, UINT code) {
  NMHDR nm{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), code};
  return Send(GetParent(tab), WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// A selection the user makes: the parent is asked first and told after.
void Choose(HWND tab, TabState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.sel) return;
  if (Notify(tab, TCN_SELCHANGING)) return;
  s.sel = index;
  InvalidateRect(tab, nullptr, TRUE);
  Notify(tab, TCN_SELCHANGE);
}

void Apply(TabItem& item, const TCITEMA& in) {
  if ((in.mask & TCIF_TEXT) && in.pszText) item.text = in.pszText;
  if (in.mask & TCIF_IMAGE) item.image = in.iImage;
  if (in.mask & TCIF_PARAM) item.param = in.lParam;
  if (in.mask & TCIF_STATE) item.state = (item.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

void Fill(const TabItem& item, TCITEMA* out) {
  if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
    size_t n = std::min(item.text.size(), static_cast<size_t>(out->cchTextMax - 1));
    std::memcpy(out->pszText, item.text.data(), n);
    out->pszText[n] = '\0';
  }
  if (out->mask & TCIF_IMAGE) out->iImage = item.image;
  if (out->mask & TCIF_PARAM) out->lParam = item.param;
  if (out->mask & TCIF_STATE) out->dwState = item.state & out->dwStateMask;
}

// A tab's face: its edges open towards the pane, the text along the row.
void DrawTab(HWND tab, HDC dc, const TabState& s, int index, RECT r) {
  bool vertical = Vertical(tab);
  if (index == s.sel) InflateRect(&r, vertical ? 0 : kMargin, vertical ? kMargin : 0);
  RECT face = r;
  if (vertical) face.right += index == s.sel ? kMargin : 0;
  else face.bottom += index == s.sel ? kMargin : 0;
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, vertical ? BF_LEFT | BF_TOP | BF_BOTTOM : BF_LEFT | BF_TOP | BF_RIGHT);
  const std::string& text = s.items[static_cast<size_t>(index)].text;
  if (!vertical) {
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  LOGFONTA log{};
  GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof log, &log);
  log.lfEscapement = log.lfOrientation = 900;
  HFONT turned = CreateFontIndirectA(&log);
  HGDIOBJ old = SelectObject(dc, turned);
  TextOutA(dc, r.left + kPadY, r.bottom - kPadX, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old);
  DeleteObject(turned);
}

void DrawOwnerTab(HWND tab, HDC dc, const TabState& s, int index, RECT r) {
  DRAWITEMSTRUCT di{ODT_TAB, static_cast<UINT>(GetDlgCtrlID(tab)), static_cast<UINT>(index), ODA_DRAWENTIRE,
                    index == s.sel ? ODS_SELECTED : 0u, tab, dc, r,
                    static_cast<ULONG_PTR>(s.items[static_cast<size_t>(index)].param)};
  Send(GetParent(tab), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

void Paint(HWND tab, const TabState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tab, &ps);
  RECT client;
  GetClientRect(tab, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT pane = DisplayRect(tab, s, client);
  InflateRect(&pane, kMargin, kMargin);
  DrawEdge(dc, &pane, EDGE_RAISED, BF_RECT);
  // The row's tabs clipped to the room before the arrows; the selected one drawn last, over its
  // neighbours and the pane's edge.
  bool arrows = ArrowsShown(s);
  RECT row = Vertical(tab) ? RECT{0, 0, client.right, kMargin + RowRoom(tab, s, arrows)}
                           : RECT{0, 0, kMargin + RowRoom(tab, s, arrows), client.bottom};
  int saved = SaveDC(dc);
  IntersectClipRect(dc, row.left, row.top, row.right, row.bottom);
  HGDIOBJ oldFont = UseFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  bool owner = ControlStyle(tab) & TCS_OWNERDRAWFIXED;
  std::vector<RECT> rects = ItemRects(tab, s);
  int count = static_cast<int>(rects.size());
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < count; ++i) {
      if ((i == s.sel) != (pass == 1)) continue;
      if (owner) DrawOwnerTab(tab, dc, s, i, rects[static_cast<size_t>(i)]);
      else DrawTab(tab, dc, s, i, rects[static_cast<size_t>(i)]);
    }
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
  EndPaint(tab, &ps);
}

LRESULT Insert(HWND tab, TabState& s, int index, const TCITEMA* in) {
  if (!in || index < 0) return -1;
  index = std::min(index, static_cast<int>(s.items.size()));
  TabItem item;
  Apply(item, *in);
  s.items.insert(s.items.begin() + index, item);
  if (s.sel < 0) s.sel = 0;  // the first tab is selected
  else if (index <= s.sel) ++s.sel;
  UpdateArrows(tab, s);
  InvalidateRect(tab, nullptr, TRUE);
  return index;
}

BOOL Delete(HWND tab, TabState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.items.size())) return FALSE;
  s.items.erase(s.items.begin() + index);
  if (index == s.sel) s.sel = -1;
  else if (index < s.sel) --s.sel;
  UpdateArrows(tab, s);
  InvalidateRect(tab, nullptr, TRUE);
  return TRUE;
}

LRESULT TabMessage(HWND tab, TabState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  int count = static_cast<int>(s.items.size());
  auto index = static_cast<int>(wParam);
  switch (message) {
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMA: return Insert(tab, s, index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_DELETEITEM: return Delete(tab, s, index);
    case TCM_DELETEALLITEMS:
      s.items.clear();
      s.sel = -1;
      UpdateArrows(tab, s);
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMA:
      if (index < 0 || index >= count || !lParam) return FALSE;
      Fill(s.items[static_cast<size_t>(index)], reinterpret_cast<TCITEMA*>(lParam));
      return TRUE;
    case TCM_SETITEMA:
      if (index < 0 || index >= count || !lParam) return FALSE;
      Apply(s.items[static_cast<size_t>(index)], *reinterpret_cast<const TCITEMA*>(lParam));
      UpdateArrows(tab, s);
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMRECT:
      if (index < 0 || index >= count || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRects(tab, s)[static_cast<size_t>(index)];
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return s.sel;
    case TCM_SETCURSEL: {
      // Set by the program: no notifications.
      if (index < 0 || index >= count) return -1;
      int old = s.sel;
      s.sel = index;
      InvalidateRect(tab, nullptr, TRUE);
      return old;
    }
    case TCM_HITTEST: {
      auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!hit) return -1;
      int found = -1;
      *hit = Hit(tab, s, hit->pt, &found);
      return found;
    }
    case TCM_ADJUSTRECT:
      if (lParam) AdjustRect(tab, s, wParam != 0, reinterpret_cast<RECT*>(lParam));
      return 0;
    default: return DefWindowProcA(tab, message, wParam, lParam);
  }
}

// The arrows' position is the first tab shown.
void Scrolled(HWND tab, TabState& s, WPARAM wParam, LPARAM lParam) {
  if (!s.arrows || reinterpret_cast<HWND>(lParam) != s.arrows || LOWORD(wParam) != SB_THUMBPOSITION) return;
  int first = static_cast<short>(HIWORD(wParam));
  if (first == s.first) return;
  s.first = first;
  InvalidateRect(tab, nullptr, TRUE);
}

LRESULT WindowMessage(HWND tab, TabState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      UpdateArrows(tab, s);
      if (lParam) InvalidateRect(tab, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE: UpdateArrows(tab, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(tab, s); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: Scrolled(tab, s, wParam, lParam); return 0;
    case WM_LBUTTONDOWN: {
      if (!(ControlStyle(tab) & TCS_FOCUSNEVER)) SetFocus(tab);
      int index = -1;
      Hit(tab, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &index);
      Choose(tab, s, index);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_UP) Choose(tab, s, s.sel - 1);
      if (wParam == VK_RIGHT || wParam == VK_DOWN) Choose(tab, s, s.sel + 1);
      return 0;
    default: return TabMessage(tab, s, message, wParam, lParam);
  }
}

LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeControlState<TabState>(tab);
  auto* s = ControlState<TabState>(tab);
  if (!s) return DefWindowProcA(tab, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    DropControlState<TabState>(tab);
    return DefWindowProcA(tab, message, wParam, lParam);
  }
  return WindowMessage(tab, *s, message, wParam, lParam);
}

}  // namespace

void RegisterTabClass() { RegisterControlClass(WC_TABCONTROLA, TabProc, CS_DBLCLKS); }

}  // namespace tarvo::user
