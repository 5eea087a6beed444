// CODStatic's painting: background (gradient, picture or the parent's pixels), border and text,
// composed off screen.
#include "od_static.h"

// Composes each frame in a memory DC from back to front: background, border, then text. Background
// and text keep to the client area inside the border, and the margins narrow the text further.
RECT CODStatic::InnerRect() const {
  CRect rect;
  GetClientRect(&rect);
  rect.DeflateRect(m_nBorderWidth, m_nBorderWidth);
  return rect;
}

void CODStatic::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  if (!paint.RectVisible(&client)) return;
  CODMemDC dc(&paint, &client);
  RECT inner = InnerRect();
  DrawBackground(&dc, &inner);
  DrawBorder(&dc, &client);
  DrawText(&dc, &inner);
}

// OnPaint covers the area itself; erasing first would flicker.
BOOL CODStatic::OnEraseBkgnd(CDC*) { return TRUE; }

void CODStatic::DrawBackground(CDC* dc, RECT* rect) {
  CWnd* parent = GetParent();
  RECT inParent = ParentRect();
  ::InflateRect(&inParent, -m_nBorderWidth, -m_nBorderWidth);
  auto parentPixels = [&] {
    if (!parent) return;
    CClientDC parentDC(parent);
    m_snapshot.Draw(dc, &parentDC, *rect, inParent);
  };
  if (m_nBkMode == kTransparent) {
    parentPixels();
  } else if (m_nBkMode == kImage && !m_bkImage.IsEmpty()) {
    parentPixels();
    m_bkImage.Draw(dc, rect, 0);
  } else {
    // Also serves image mode when no picture is loaded.
    Fill(dc, rect, 0, -1, 0);
  }
  if (HICON icon = GetIcon()) {
    // The icon stands on the parent's pixels, which replace the background just drawn.
    parentPixels();
    dc->DrawIcon(rect->left, rect->top, icon);
  }
}

void CODStatic::DrawBorder(CDC* dc, RECT* rect) {
  const DWORD exStyle = GetExStyle();
  const BOOL plain = !(GetStyle() & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
  // Passes 1 only without hover and without any of the three window border styles.
  CODBorder::DrawBorder(dc, rect, !m_bHover && plain ? 1 : 0);
}

void CODStatic::DrawText(CDC* dc, RECT* rect) {
  RECT text = *rect;
  text.left += m_rcMargins.left;
  text.top += m_rcMargins.top;
  text.right -= m_rcMargins.right;
  text.bottom -= m_rcMargins.bottom;
  m_txtMov.Draw(dc, &text);
}
