// Invalidation and WM_PAINT: update regions, RedrawWindow, BeginPaint and EndPaint, the default
// erasing and frame, and what moving, sizing, showing and hiding leave to repaint.
#include <atomic>
#include <string>
#include <unordered_map>

#include "hot_path.h"
#include "paint_internal.h"
#include "user_events.h"

namespace tarvo::user {
namespace {

// Windows with something to paint, per thread: taking messages walks the window tree for WM_PAINT
// only while its thread's count is not zero.
std::unordered_map<DWORD, int>& DirtyCounts() {
  static auto* counts = new std::unordered_map<DWORD, int>;
  return *counts;
}
// Their sum, read without the lock: a loop looks for a paint in every round, and mostly none is
// owed anywhere.
std::atomic<int> g_dirtyWindows{0};

TARVO_HOT bool AnyDirty(DWORD threadId) {
  if (g_dirtyWindows.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::recursive_mutex> g(Lock());
  auto it = DirtyCounts().find(threadId);
  return it != DirtyCounts().end() && it->second > 0;
}

RECT ClientBox(const Window& w) { return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

bool IsEmptyRegion(HRGN rgn) {
  RECT box;
  return !rgn || GetRgnBox(rgn, &box) == NULLREGION;
}

// Children take part when asked, or by default when the window does not clip them.
bool WithChildren(const Window& w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w.style & WS_CLIPCHILDREN);
}

// Applies RedrawWindow's invalidation and validation to one window and (as asked) its children.
// `area` is in the window's client coordinates; null: the whole client area.
void Mark(HWND window, HRGN area, UINT flags) {
  auto w = Find(window);
  if (!w) return;
  RECT box = ClientBox(*w);
  HRGN part = CreateRectRgnIndirect(&box);
  if (area) CombineRgn(part, part, area, RGN_AND);
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    PaintState& st = StateOf(window);
    if ((flags & RDW_INVALIDATE) && !IsEmptyRegion(part)) {
      if (!st.update) st.update = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(st.update, st.update, part, RGN_OR);
      if (flags & RDW_ERASE) st.erase = true;
    }
    if (flags & RDW_INVALIDATE && flags & RDW_FRAME) st.frame = true;
    if (flags & RDW_INTERNALPAINT) st.internal = true;
    if ((flags & RDW_VALIDATE) && st.update) {
      // Validating the whole client also drops what a window that has since shrunk still had
      // pending outside its new client area.
      if (area) CombineRgn(st.update, st.update, part, RGN_DIFF);
      else SetRectRgn(st.update, 0, 0, 0, 0);
      if (IsEmptyRegion(st.update)) st.erase = false;
    }
    if (flags & RDW_NOERASE) st.erase = false;
    if ((flags & RDW_VALIDATE) && (flags & RDW_NOFRAME)) st.frame = false;
    if (flags & RDW_NOINTERNALPAINT) st.internal = false;
    Recount(window, st);
  }
  if (WithChildren(*w, flags)) {
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      auto cw = Find(c);
      if (!cw || !(cw->style & WS_VISIBLE) || !RectInRegion(part, &cw->window)) continue;
      // The child's share, in its own client coordinates; its frame lies in the area too.
      HRGN share = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(share, part, nullptr, RGN_COPY);
      OffsetRgn(share, -cw->client.left, -cw->client.top);
      bool framed = !EqualRect(&cw->window, &cw->client);
      Mark(c, share, (flags & ~RDW_FRAME) | ((flags & RDW_INVALIDATE) && framed ? RDW_FRAME : 0));
      DeleteObject(share);
    }
  }
  DeleteObject(part);
}

// Sends WM_NCPAINT and WM_ERASEBKGND when pending; the DC erased through is clipped to the update.
void EraseNow(HWND window, bool* erased) {
  PaintState& st = StateOf(window);
  if (st.frame) {
    st.frame = false;
    Recount(window, st);
    Send(window, WM_NCPAINT, 1, 0);
  }
  *erased = true;
  if (!st.erase) return;
  st.erase = false;
  HDC dc = MakeWindowDC(window, StyleVisibility(window, false), st.update);
  *erased = Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
  ReleaseWindowDC(window, dc);
}

// Paints a window and its children now, the window first.
void PaintNow(HWND window, bool andChildren) {
  if (NeedsPaint(window)) Send(window, WM_PAINT, 0, 0);
  if (!andChildren) return;
  std::vector<HWND> children;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  for (HWND c : children) PaintNow(c, true);
}

void EraseNowTree(HWND window) {
  bool erased;
  if (IsShown(window)) EraseNow(window, &erased);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EraseNowTree(c);
}

// The next window of the thread needing WM_PAINT: parents before children, top to bottom.
HWND NextToPaint(HWND parent, DWORD threadId, HWND filter, UINT min, UINT max) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    auto w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (w->threadId == threadId && NeedsPaint(h) && PassesFilter(h, WM_PAINT, filter, min, max)) return h;
    if (HWND inner = NextToPaint(h, threadId, filter, min, max)) return inner;
  }
  return nullptr;
}

// The caption's buttons, right to left, in the places the hit test gives them; returns what of
// the bar is left for the title.
RECT PaintCaptionButtons(HDC dc, DWORD style, RECT bar) {
  if (!(style & WS_SYSMENU)) return bar;
  const int size = GetSystemMetrics(SM_CXSIZE);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  auto line = [dc](int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
  };
  auto button = [&](char glyph) {
    RECT box{bar.right - size + 1, bar.top + 2, bar.right - 1, bar.bottom - 1};
    bar.right -= size;
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
    InflateRect(&box, -4, -4);
    switch (glyph) {
      case 'x':
        line(box.left, box.top, box.right, box.bottom);
        line(box.right - 1, box.top, box.left - 1, box.bottom);
        break;
      case 'o': FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT)); break;
      case '_': line(box.left, box.bottom - 1, box.right, box.bottom - 1); break;
    }
  };
  button('x');
  if (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
    button('o');
    button('_');
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  return bar;
}

// The default frame: border, caption and title in the classic colours.
void PaintFrame(HWND window, bool active) {
  auto w = Find(window);
  if (!w) return;
  RECT whole = ScreenWindowRect(*w), client = ScreenClientRect(*w);
  if (EqualRect(&whole, &client)) return;
  OffsetRect(&client, -whole.left, -whole.top);
  OffsetRect(&whole, -whole.left, -whole.top);
  HDC dc = GetWindowDC(window);
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  FillRect(dc, &whole, GetSysColorBrush(COLOR_BTNFACE));
  if (w->style & (WS_THICKFRAME | WS_DLGFRAME)) DrawEdge(dc, &whole, EDGE_RAISED, BF_RECT);
  else if (w->style & WS_BORDER) FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    RECT in = NonClientInsets(w->style & ~(WS_VSCROLL | WS_HSCROLL), 0, false);
    RECT bar{in.left, in.left, whole.right - in.right, in.top - 1};
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT label = PaintCaptionButtons(dc, w->style, bar);
    std::string title;
    {
      std::lock_guard<std::recursive_mutex> g(Lock());
      title = w->text;
    }
    label.left += 4;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &label,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  ReleaseDC(window, dc);
}

}  // namespace

bool NeedsPaint(HWND window) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState* st = FindState(window);
  return st && st->dirty;
}

void Recount(HWND window, PaintState& st) {
  bool now = st.internal || st.frame || !IsEmptyRegion(st.update);
  if (now == st.dirty) return;
  st.dirty = now;
  auto w = Find(window);
  if (!w) return;
  DirtyCounts()[w->threadId] += now ? 1 : -1;
  g_dirtyWindows.fetch_add(now ? 1 : -1, std::memory_order_relaxed);
}

TARVO_HOT bool HasPaintFor(DWORD threadId) {
  return AnyDirty(threadId) && NextToPaint(Desktop(), threadId, nullptr, 0, 0) != nullptr;
}

TARVO_HOT bool TakePaint(DWORD threadId, MSG* out, HWND filter, UINT min, UINT max) {
  if (!AnyDirty(threadId)) return false;
  HWND h = NextToPaint(Desktop(), threadId, filter, min, max);
  if (!h) return false;
  *out = MSG{h, WM_PAINT, 0, 0, GetTickCount(), Input().cursor};
  return true;
}

void NoteMoved(HWND window, const RECT& before, bool wasShown, UINT flags) {
  auto w = Find(window);
  if (!w) return;
  bool shown = IsShown(window);
  bool sized = !(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED);
  bool moved = !(flags & SWP_NOMOVE);
  bool child = (w->style & WS_CHILD) != 0;
  if (!child) {
    RootSurface(window);  // follows the new size
    if (wasShown) {
      RECT old = before;
      DamageScreen(old);
    }
  }
  if (flags & SWP_NOREDRAW) return;
  if (shown && (sized || (flags & SWP_SHOWWINDOW) || (child && moved)))
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  if (shown && !child) DamageScreen(ScreenWindowRect(*w));
  // What a child left behind is its parent's to repaint.
  if (child && wasShown && (sized || moved || !shown)) {
    RECT old = before;  // in the parent's client coordinates
    RedrawWindow(w->parent, &old, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

LRESULT EraseBackground(HWND window, HDC dc) {
  auto w = Find(window);
  if (!w || !dc) return 0;
  HBRUSH brush = w->cls->info.hbrBackground;
  if (!brush) return 0;
  RECT r = ClientBox(*w);
  FillRect(dc, &r, brush);  // also takes a system colour index + 1
  return 1;
}

void DefaultPaint(HWND window) {
  PAINTSTRUCT ps;
  BeginPaint(window, &ps);
  EndPaint(window, &ps);
}

void DefaultNcPaint(HWND window, bool active) { PaintFrame(window, active); }

}  // namespace tarvo::user

using namespace tarvo::user;

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  if (!window) window = Desktop();
  if (!FindOrFail(window)) return FALSE;
  HRGN area = nullptr;
  if (region) {
    area = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(area, region, nullptr, RGN_COPY);
  } else if (rect) {
    area = CreateRectRgnIndirect(rect);
  }
  if (window == Desktop()) {
    for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      Mark(h, nullptr, flags | RDW_ALLCHILDREN);
  } else {
    Mark(window, area, flags);
  }
  if (area) DeleteObject(area);
  bool children = (flags & RDW_ALLCHILDREN) || window == Desktop();
  if (flags & RDW_UPDATENOW) {
    PaintNow(window, children);
  } else if (flags & RDW_ERASENOW) {
    EraseNowTree(window);
  }
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(window, nullptr, erase);
  return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect) {
  return RedrawWindow(window, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI ValidateRgn(HWND window, HRGN region) {
  return RedrawWindow(window, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
  if (!FindOrFail(window) || !region) return ERROR;
  bool erased;
  if (erase) EraseNow(window, &erased);
  std::lock_guard<std::recursive_mutex> g(Lock());
  PaintState* st = FindState(window);
  if (!st || !st->update) return SetRectRgn(region, 0, 0, 0, 0) ? NULLREGION : ERROR;
  return CombineRgn(region, st->update, nullptr, RGN_COPY);
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  int kind = GetUpdateRgn(window, rgn, erase);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  if (rect) *rect = box;
  return kind != NULLREGION && kind != ERROR;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  if (!FindOrFail(window) || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  bool erased;
  EraseNow(window, &erased);
  HRGN update;
  {
    std::lock_guard<std::recursive_mutex> g(Lock());
    PaintState& st = StateOf(window);
    update = st.update ? st.update : CreateRectRgn(0, 0, 0, 0);
    st.update = nullptr;
    st.internal = false;
    Recount(window, st);
  }
  HDC dc = MakeWindowDC(window, StyleVisibility(window, false), update);
  GetRgnBox(update, &paint->rcPaint);
  DeleteObject(update);
  paint->hdc = dc;
  paint->fErase = !erased;
  return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  ReleaseWindowDC(window, paint->hdc);
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND window) {
  if (!FindOrFail(window)) return FALSE;
  PaintNow(window, true);
  return TRUE;
}

HDC WINAPI GetDCEx(HWND window, HRGN clip, DWORD flags) {
  if (!window) return GetDC(nullptr);
  auto w = FindOrFail(window);
  if (!w) return nullptr;
  Visibility v;
  v.whole = (flags & DCX_WINDOW) != 0;
  v.clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  v.clipSiblings = (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS);
  HDC dc = MakeWindowDC(window, v, nullptr);
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The region comes in the DC's coordinates and narrows its clipping.
    ExtSelectClipRgn(dc, clip, (flags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
  }
  return dc;
}
