// CODHeaderCtrl's painting: background and left shadow, each item's image, bitmap, text and sort
// arrow, the dividers; and the floating picture of a dragged item.
#include <algorithm>
#include <cstring>

#include "gdi_scope.h"
#include "od_header_ctrl.h"
#include "od_theme.h"

using tarvo::gdi_scope::SelectedBitmap;
using tarvo::gdi_scope::TempBitmap;

namespace {

// A solid 1-pixel pen selected for the life of the object.
class PenScope : public tarvo::gdi_scope::SelectedObject {
 public:
  PenScope(HDC dc, COLORREF colour) : SelectedObject(dc, CreatePen(PS_SOLID, 1, colour)) {}
};

// LineTo leaves out its end pixel, so (x1, y1) itself stays unpainted. A caller that wants a row
// of w pixels from x passes x + w as the end.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

void CODHeaderCtrl::DrawBackground(CDC* dc, const RECT& client) {
  HDC hdc = dc->GetSafeHdc();
  const int width = m_background.GetWidth(), height = m_background.GetHeight();
  // Both sizes must be positive, because the tiling loops step by them and a zero step would never
  // end. Without a usable picture the plain colour fills the area instead.
  if (width > 0 && height > 0) {
    if (m_nBackMode == kBackStretch) {
      m_background.DrawStretched(hdc, nullptr, &client);
    } else {
      // Tiles start at the client's top left corner and the last ones may overhang. A 100-pixel
      // picture in a 250-pixel client is drawn at x = 0, 100 and 200.
      for (int y = client.top; y < client.bottom; y += height)
        for (int x = client.left; x < client.right; x += width) m_background.Draw(hdc, nullptr, x, y);
    }
  } else {
    HBRUSH brush = CreateSolidBrush(m_crBack);
    FillRect(hdc, &client, brush);
    DeleteObject(brush);
  }
  // The shadow goes on last, so it lies over whichever background was chosen, at the left edge and
  // in its own size.
  if (m_leftShadow.GetWidth() > 0) m_leftShadow.DrawKeyed(hdc, nullptr, client.left, client.top);
}

void CODHeaderCtrl::DrawFocusFrame(CDC* dc, const RECT& rect, COLORREF colour, int penStyle) {
  HDC hdc = dc->GetSafeHdc();
  HPEN pen = CreatePen(penStyle, 1, colour);
  HGDIOBJ oldPen = ::SelectObject(hdc, pen);
  // In OPAQUE mode the gaps of a dashed or dotted pen are filled with the DC's background colour
  // instead of showing what lies beneath.
  const int oldMode = ::SetBkMode(hdc, OPAQUE);
  // A RECT's right and bottom edges lie outside it, hence the - 1. The first corner is repeated as
  // the fifth point to close the frame.
  const POINT corners[] = {{rect.left, rect.top}, {rect.right - 1, rect.top}, {rect.right - 1, rect.bottom - 1},
                           {rect.left, rect.bottom - 1}, {rect.left, rect.top}};
  Polyline(hdc, corners, 5);
  ::SetBkMode(hdc, oldMode);
  ::SelectObject(hdc, oldPen);
  // The pen can be deleted only now that the old one is selected back, since GDI does not delete a
  // pen that is still selected in a DC.
  DeleteObject(pen);
}

void CODHeaderCtrl::DrawSortArrow(CDC* dc, int x, int y, BOOL ascending) {
  // A triangle in [x, x + w) x [y, y + h): the lit side towards the top left.
  HDC hdc = dc->GetSafeHdc();
  const int w = m_nArrowWidth, h = m_nArrowHeight, mid = x + w / 2;
  // With y = 10 and h = 5, an ascending arrow has its tip at 10 and its base at 14; a descending
  // one has them swapped.
  const int tip = ascending ? y : y + h - 1, base = ascending ? y + h - 1 : y;
  {
    PenScope light(hdc, m_crArrowLight);
    Line(hdc, mid, tip, x, base);
    // A descending arrow has its base on top, which is the lit side. An ascending one has it at
    // the bottom, so there the dark pen draws it below.
    if (!ascending) Line(hdc, x, base, x + w, base);
  }
  PenScope dark(hdc, m_crArrowDark);
  Line(hdc, mid, tip, x + w - 1, base);
  if (ascending) Line(hdc, x, base, x + w, base);
}

// Measures every piece first, so that the whole group can be justified, then draws from left to
// right with x as the running position. The caller must have selected the font already, because
// the text is measured with whatever font the DC holds.
void CODHeaderCtrl::DrawHeaderItem(CDC* dc, const RECT& rect, const HDITEMA& item, int index) {
  HDC hdc = dc->GetSafeHdc();
  // A negative index is never sorted, even if m_nSortItem holds the same negative value.
  const bool sorted = index >= 0 && index == m_nSortItem;
  const bool hasText = (item.fmt & HDF_STRING) && item.pszText && item.pszText[0];
  const int textLength = hasText ? static_cast<int>(std::strlen(item.pszText)) : 0;
  BITMAP bitmap{};
  const bool hasBitmap = (item.fmt & HDF_BITMAP) && item.hbm && GetObjectA(item.hbm, sizeof bitmap, &bitmap);
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, HDM_GETIMAGELIST, 0, 0));
  const bool hasImage = (item.fmt & HDF_IMAGE) && images && item.iImage >= 0;

  SIZE text{};
  if (hasText) GetTextExtentPoint32A(hdc, item.pszText, textLength, &text);
  // The pieces side by side: image, bitmap (or after the text), text, arrow.
  const int imageW = hasImage ? m_nImageWidth + m_nMargin : 0;
  const int bitmapW = hasBitmap ? bitmap.bmWidth + m_nMargin : 0;
  const int arrowW = sorted ? m_nArrowWidth + m_nMargin : 0;
  // Only the text gives way when space is short. In a 100-pixel rectangle with imageW 20 and
  // arrowW 12, room is 68, so a 90-pixel text is cut to 68. Pieces that are too wide by themselves
  // leave room at 0, not below it.
  const int room = std::max(0, static_cast<int>(rect.right - rect.left) - imageW - bitmapW - arrowW);
  const int textW = std::min(static_cast<int>(text.cx), room);
  const int content = imageW + bitmapW + textW + arrowW;
  int x = rect.left;
  const int justify = item.fmt & HDF_JUSTIFYMASK;
  // The max keeps oversized content starting at the left edge, so that its right end is what gets
  // clipped. Centring 40 pixels of content in 0 to 100 gives x = 30.
  if (justify == HDF_RIGHT) x = std::max(x, static_cast<int>(rect.right) - content);
  if (justify == HDF_CENTER) x = std::max(x, static_cast<int>(rect.left + rect.right - content) / 2);

  // The matching RestoreDC undoes the clip, text colour and background mode together, so the next
  // item and the dividers are not confined to this rectangle.
  const int saved = SaveDC(hdc);
  IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
  const int middle = (rect.top + rect.bottom) / 2;
  if (hasImage) {
    ImageList_Draw(images, item.iImage, hdc, x, middle - m_nImageHeight / 2, ILD_TRANSPARENT);
    x += imageW;
  }
  // x is captured by reference: the bitmap lands wherever the running position stands when the
  // lambda is called, before or after the text, and moves it on.
  auto drawBitmap = [&] {
    SelectedBitmap source(item.hbm, hdc);
    BitBlt(hdc, x, middle - bitmap.bmHeight / 2, bitmap.bmWidth, bitmap.bmHeight, source.dc(), 0, 0, SRCCOPY);
    x += bitmapW;
  };
  if (hasBitmap && !(item.fmt & HDF_BITMAP_ON_RIGHT)) drawBitmap();
  if (hasText) {
    RECT textRect{x, rect.top, x + textW, rect.bottom};
    ::SetTextColor(hdc, m_crText);
    ::SetBkMode(hdc, TRANSPARENT);
    DrawTextA(hdc, item.pszText, textLength, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // arrowW and bitmapW include one margin each, and this is where the one between the text and
    // its right-hand neighbour is spent. With a margin of 4, a 50-pixel text and an 8-pixel arrow,
    // the arrow starts at 54 and ends at 62, which is textW + arrowW.
    x += textW + (arrowW || (hasBitmap && (item.fmt & HDF_BITMAP_ON_RIGHT)) ? m_nMargin : 0);
  }
  if (hasBitmap && (item.fmt & HDF_BITMAP_ON_RIGHT)) drawBitmap();
  if (sorted) DrawSortArrow(dc, x, middle - m_nArrowHeight / 2, m_bAscending);
  RestoreDC(hdc, saved);
}

// Item indexes in their order on screen from left to right, which differs from index order once
// columns have been rearranged. A failed count of -1 is treated as no items.
std::vector<int> CODHeaderCtrl::DisplayOrder() const {
  std::vector<int> order(static_cast<size_t>(std::max(0, GetItemCount())));
  if (!order.empty()) GetOrderArray(order.data(), static_cast<int>(order.size()));
  return order;
}

void CODHeaderCtrl::PaintAll(CDC* dc, const RECT& client) {
  HDC hdc = dc->GetSafeHdc();
  DrawBackground(dc, client);
  HGDIOBJ oldFont = ::SelectObject(hdc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
  for (int index : DisplayOrder()) {
    RECT r{};
    GetItemRect(index, &r);
    char text[80] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE | HDI_LPARAM | HDI_WIDTH;
    item.pszText = text;
    // The text is fetched into this 80-byte local buffer, so longer captions are cut, and
    // item.pszText is good only within this turn of the loop.
    item.cchTextMax = sizeof text;
    GetItem(index, &item);
    DRAWITEMSTRUCT draw{ODT_HEADER, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(index), ODA_DRAWENTIRE, 0,
                        m_hWnd, hdc, r, static_cast<ULONG_PTR>(item.lParam)};
    // DrawItem comes before DrawHeaderItem, so whatever it paints ends up beneath the image, text
    // and arrow.
    DrawItem(&draw);
    RECT face{r.left + m_nMargin, r.top, r.right - m_nMargin, r.bottom};
    DrawHeaderItem(dc, face, item, index);
    {
      PenScope dark(hdc, m_crDividerDark);
      Line(hdc, r.right - 2, r.top + 2, r.right - 2, r.bottom - 2);
    }
    // A light colour of -1 means no light line; the dark line beside it is drawn regardless.
    if (m_crDividerLight != static_cast<COLORREF>(-1)) {
      PenScope light(hdc, m_crDividerLight);
      Line(hdc, r.right - 1, r.top + 2, r.right - 1, r.bottom - 2);
    }
  }
  ::SelectObject(hdc, oldFont);
}

void CODHeaderCtrl::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // BeginPaint and EndPaint must run even with redrawing off: they validate the region, and
  // without them Windows would keep sending WM_PAINT.
  if (!m_bRedraw) {
    ::EndPaint(m_hWnd, &ps);
    return;
  }
  if (!m_bBuffered) {
    PaintAll(CDC::FromHandle(dc), client);
    ::EndPaint(m_hWnd, &ps);
    return;
  }
  RECT box;
  // The buffer covers only the part that needs painting, not the whole client area.
  GetClipBox(dc, &box);
  const int w = box.right - box.left, h = box.bottom - box.top;
  if (w > 0 && h > 0) {
    TempBitmap buffer(dc, w, h);
    // Shifts the origin so that PaintAll can go on using client coordinates. With box.left = 100,
    // client x = 120 lands on buffer column 20.
    SetWindowOrgEx(buffer.dc(), box.left, box.top, nullptr);
    PaintAll(CDC::FromHandle(buffer.dc()), client);
    // The origin goes back to 0, 0 so that BitBlt's source position means the buffer's first pixel
    // again.
    SetWindowOrgEx(buffer.dc(), 0, 0, nullptr);
    BitBlt(dc, box.left, box.top, w, h, buffer.dc(), 0, 0, SRCCOPY);
  }
  ::EndPaint(m_hWnd, &ps);
}

// ---- the drag window ----

CODHeaderDragWnd::CODHeaderDragWnd() {
  ODRegisterControlClass("MFCODFHDragWnd", CS_SAVEBITS, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
}

// The members are filled before CreateEx because the window is created visible and may have to
// paint at once. The text is copied into the window's own buffer and m_item pointed at it, so the
// caller's buffer may go away; a bitmap handle in the item is only copied, and must outlive the
// window.
BOOL CODHeaderDragWnd::Create(const RECT& rect, CODHeaderCtrl* header, int index, const HDITEMA& item) {
  m_pHeader = header;
  m_nIndex = index;
  m_item = item;
  if (item.pszText) lstrcpynA(m_szText, item.pszText, sizeof m_szText);
  m_item.pszText = m_szText;
  m_item.cchTextMax = sizeof m_szText;
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "MFCODFHDragWnd", "", WS_POPUP | WS_DISABLED | WS_VISIBLE,
                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr);
}

// Takes screen coordinates. A 100 by 20 window centred on (300, 200) gets its corner at (250,
// 190).
void CODHeaderDragWnd::CentreOn(POINT point) {
  RECT r;
  GetWindowRect(&r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, point.x - w / 2, point.y - h / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CODHeaderDragWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // An empty client area still asks for a 1 by 1 buffer, never one of size zero.
  TempBitmap buffer(dc, std::max(1, static_cast<int>(client.right)), std::max(1, static_cast<int>(client.bottom)));
  HDC memory = buffer.dc();
  CDC* target = CDC::FromHandle(memory);
  if (m_pHeader) {
    m_pHeader->DrawBackground(target, client);
    HGDIOBJ oldFont = ::SelectObject(memory, m_pHeader->GetHeaderFont() ? m_pHeader->GetHeaderFont() : GetStockObject(DEFAULT_GUI_FONT));
    const int margin = m_pHeader->GetMargin();
    // The header's own drawing code is used, so the picture matches the column, including the sort
    // arrow when m_nIndex is the sorted item.
    m_pHeader->DrawHeaderItem(target, RECT{margin, 0, client.right - margin, client.bottom}, m_item, m_nIndex);
    ::SelectObject(memory, oldFont);
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CODHeaderDragWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  // Claims the erase as done, since Paint covers the whole client area from its buffer; erasing
  // first would flicker.
  if (message == WM_ERASEBKGND) return 1;
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the drop marker ----

CODHeaderDropWnd::CODHeaderDropWnd(COLORREF colour) : m_crColour(colour), m_brush(CreateSolidBrush(colour)) {
  ODRegisterControlClass("MFCODFHDropWnd", CS_SAVEBITS, nullptr);
}

CODHeaderDropWnd::~CODHeaderDropWnd() { DeleteObject(m_brush); }

BOOL CODHeaderDropWnd::Create() {
  // Created without WS_VISIBLE; MoveTo shows the marker once it has a place.
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "MFCODFHDropWnd", "", WS_POPUP | WS_DISABLED, 0, 0, 12, m_nHeight,
                  nullptr, nullptr);
}

// Centres the 12-pixel band on the point: x = 200 covers columns 194 to 205.
void CODHeaderDropWnd::MoveTo(int x, int y) {
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x - 6, y - m_nHeight / 2, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CODHeaderDropWnd::SetColor(COLORREF colour) {
  m_crColour = colour;
  DeleteObject(m_brush);
  m_brush = CreateSolidBrush(colour);
  // Invalidating with erase brings a WM_ERASEBKGND, which is where the band is filled with the new
  // brush.
  if (m_hWnd) Invalidate();
}

LRESULT CODHeaderDropWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The marker is drawn entirely here: the class has no background brush, and wParam carries the
  // DC to fill.
  if (message == WM_ERASEBKGND) {
    RECT band{0, 0, 12, m_nHeight};
    FillRect(reinterpret_cast<HDC>(wParam), &band, m_brush);
    return 1;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
