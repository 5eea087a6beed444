// CSBContainerWnd's forwarders to its bars: bar 0 the horizontal one, 1 the vertical one, 3 both.
// A call that shows or hides a bar lays the hosted window out again.
#include "mem_bitmap.h"
#include "od_resource.h"
#include "od_sb_container.h"

// Passes a setting on to one bar or both, and reads values back from a single bar. Setters go
// through ForBars, which runs the horizontal bar first, skips unknown indexes and compares
// visibility before and after, because a bar can show or hide itself inside a call such as
// SetScrollRange; only a change runs RecalcLayout. Getters use GetScrollBarCtrl instead and need
// one definite bar. The resource and file forms of SetSkinBitmap load a bitmap, hand it to the
// HBITMAP form and delete it.
template <typename Fn>
void CSBContainerWnd::ForBars(int bar, Fn fn) {
  const BOOL h = IsScrollBarVisible(kHorizontal), v = IsScrollBarVisible(kVertical);
  if (bar == kHorizontal || bar == kBoth) fn(m_hBar);
  if (bar == kVertical || bar == kBoth) fn(m_vBar);
  if (h != IsScrollBarVisible(kHorizontal) || v != IsScrollBarVisible(kVertical)) RecalcLayout();
}

BOOL CSBContainerWnd::ShowScrollBar(int bar, BOOL show) {
  if (bar != kHorizontal && bar != kVertical && bar != kBoth) return FALSE;
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.ShowWindow(show ? SW_SHOW : SW_HIDE); });
  // Lays out even when neither bar's visibility changed, which ForBars alone would not do.
  RecalcLayout();
  return TRUE;
}

int CSBContainerWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
  int old = 0;
  // With both bars the vertical one runs last, so its previous position is the one returned.
  ForBars(bar, [&](CODScrollBarCtrl& b) { old = b.SetScrollPos(pos, redraw); });
  return old;
}

int CSBContainerWnd::GetScrollPos(int bar) {
  CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
  // A read cannot merge two bars, so kBoth finds no bar here and gives 0.
  return b ? b->GetScrollPos() : 0;
}

void CSBContainerWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetScrollRange(minPos, maxPos, redraw); });
}

void CSBContainerWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) {
  // For an index without a bar the caller's two values stay unwritten.
  if (CODScrollBarCtrl* b = GetScrollBarCtrl(bar)) b->GetScrollRange(minPos, maxPos);
}

void CSBContainerWnd::SetPage(int bar, int page, BOOL redraw) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetPage(page, redraw); });
}

int CSBContainerWnd::GetPage(int bar) {
  CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
  return b ? b->GetPage() : 0;
}

BOOL CSBContainerWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  BOOL applied = FALSE;
  // The bar's call stands left of the || so that it runs for the second bar even after the first
  // has applied something.
  ForBars(bar, [&](CODScrollBarCtrl& b) { applied = b.SetScrollInfo(info, redraw) || applied; });
  return applied;
}

BOOL CSBContainerWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
  CODScrollBarCtrl* b = GetScrollBarCtrl(bar);
  return b ? b->GetScrollInfo(info, mask) : FALSE;
}

BOOL CSBContainerWnd::EnableScrollBar(int bar, UINT arrows) {
  BOOL done = FALSE;
  ForBars(bar, [&](CODScrollBarCtrl& b) { done = b.EnableScrollBar(arrows); });
  return done;
}

void CSBContainerWnd::SetThumbSize(int bar, int mode, int size) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetThumbSize(mode, size); });
}

void CSBContainerWnd::SetMinThumbLength(int bar, int pixels) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetMinThumbLength(pixels); });
}

void CSBContainerWnd::SetBarThickness(int bar, int pixels) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetBarThickness(pixels); });
  // The container keeps the thickness per direction beside the bar's own copy; the call changes no
  // visibility, so ForBars starts no layout.
  if (bar == kHorizontal || bar == kBoth) m_nHThickness = pixels;
  if (bar == kVertical || bar == kBoth) m_nVThickness = pixels;
}

// Each bar keeps its own copy of the picture.
BOOL CSBContainerWnd::SetSkinBitmap(int bar, HBITMAP bitmap) {
  BOOL copied = FALSE;
  ForBars(bar, [&](CODScrollBarCtrl& b) { copied = b.SetSkinBitmap(bitmap); });
  return copied;
}

BOOL CSBContainerWnd::SetSkinBitmap(int bar, UINT resourceId) {
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageA(GetODResourceModule(), MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, 0));
  // A failed load stops here instead of passing null on, since null would make the bars drop the
  // picture they have.
  const BOOL copied = bitmap && SetSkinBitmap(bar, bitmap);
  if (bitmap) DeleteObject(bitmap);
  return copied;
}

BOOL CSBContainerWnd::SetSkinBitmap(int bar, UINT resourceId, LPCSTR type) {
  CTWMemBitmap picture;
  if (!type || !picture.LoadFromImageFile(GetODResourceModule(), MAKEINTRESOURCEA(resourceId), type, 0)) return FALSE;
  HBITMAP bitmap = picture.CreateHBitmap();
  const BOOL copied = bitmap && SetSkinBitmap(bar, bitmap);
  // The bars hold copies by now, so this handle is still ours to delete.
  if (bitmap) DeleteObject(bitmap);
  return copied;
}

BOOL CSBContainerWnd::SetSkinBitmap(int bar, LPCSTR fileName) {
  CTWMemBitmap picture;
  if (!fileName || !picture.LoadFromFile(fileName)) return FALSE;
  HBITMAP bitmap = picture.CreateHBitmap();
  const BOOL copied = bitmap && SetSkinBitmap(bar, bitmap);
  if (bitmap) DeleteObject(bitmap);
  return copied;
}

void CSBContainerWnd::SetSkin(int bar, int arrowLength, int arrowThickness, int thumbEnd, int thumbThickness) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetSkin(arrowLength, arrowThickness, thumbEnd, thumbThickness); });
}

void CSBContainerWnd::SetColors(int bar, COLORREF track, COLORREF face, COLORREF shadow) {
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetColors(track, face, shadow); });
}

void CSBContainerWnd::SetBarRedraw(int bar, BOOL redraw) {
  // Only sets the bars' flag: switching it back on draws nothing until the next Redraw, unlike a
  // WM_SETREDRAW message sent to a bar.
  ForBars(bar, [&](CODScrollBarCtrl& b) { b.SetRedraw(redraw); });
}
