// DrawFrameControl: check boxes, radio buttons and push buttons in the system colours.
#include "windows.h"

namespace {

// Draws through a pen and a brush of one colour each, putting back what the DC held.
class PenAndBrush {
 public:
  PenAndBrush(HDC dc, COLORREF pen, COLORREF brush)
      : dc_(dc), pen_(CreatePen(PS_SOLID, 1, pen)), brush_(CreateSolidBrush(brush)),
        oldPen_(SelectObject(dc, pen_)), oldBrush_(SelectObject(dc, brush_)) {}
  ~PenAndBrush() {
    // The old objects go back first, because GDI does not delete a pen or brush that is still
    // selected into a DC.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  // A copy would delete the same pen and brush twice.
  PenAndBrush(const PenAndBrush&) = delete;
  PenAndBrush& operator=(const PenAndBrush&) = delete;

 private:
  // Members are initialised in this order, and oldPen_ and oldBrush_ select pen_ and brush_, so
  // those two must be declared before them.
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_, oldBrush_;
};

COLORREF MarkColor(UINT state) { return GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT); }

// The tick of a checked box inside `in`, two pixels thick.
void DrawTick(HDC dc, const RECT& in, COLORREF colour) {
  const int w = in.right - in.left, h = in.bottom - in.top;
  if (w < 3 || h < 3) return;
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // The bend lies a third of the way across, and both strokes run at 45 degrees. In a box 11 wide
  // it is at left + 10 / 3 = 3, so the left end starts 3 rows higher and the right stroke climbs
  // 8.
  const int bendX = in.left + (w - 1) / 3, bottom = in.bottom - 2;
  for (int thick = 0; thick < 2; ++thick) {
    const int y = bottom - thick;
    MoveToEx(dc, in.left, y - (bendX - in.left), nullptr);
    LineTo(dc, bendX, y);
    LineTo(dc, in.right, y - (in.right - bendX));
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Takes the rectangle by value, as it is shrunk to the area inside the border before filling.
void DrawCheckBox(HDC dc, RECT r, UINT state) {
  const COLORREF inside = GetSysColor((state & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state & (DFCS_FLAT | DFCS_MONO)) {
    // When both flags are set, DFCS_MONO decides the colour. The brush belongs to the system and
    // is not deleted.
    FrameRect(dc, &r, GetSysColorBrush((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
  } else {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  HBRUSH brush = CreateSolidBrush(inside);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  if (state & DFCS_CHECKED) DrawTick(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, MarkColor(state));
}

void DrawRadio(HDC dc, RECT r, UINT state) {
  const COLORREF ring = GetSysColor((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW);
  const COLORREF inside = GetSysColor((state & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW);
  {
    PenAndBrush draw(dc, ring, inside);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  if (!(state & DFCS_CHECKED)) return;
  // The dot is inset by a quarter of the width, at least 2 pixels: 13 wide gives 3, 8 wide gives
  // 2. A button too small for that shows the ring alone.
  const int inset = (r.right - r.left) / 4 > 2 ? (r.right - r.left) / 4 : 2;
  InflateRect(&r, -inset, -inset);
  if (r.right <= r.left || r.bottom <= r.top) return;
  PenAndBrush draw(dc, MarkColor(state), MarkColor(state));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

}  // namespace

// Draws only the DFC_BUTTON kind. A push button is tested for first, then a radio button, and
// every other state falls to the check box.
BOOL WINAPI DrawFrameControl(HDC dc, LPRECT rect, UINT kind, UINT state) {
  if (!dc || !rect || kind != DFC_BUTTON) return FALSE;
  const UINT flat = ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0);
  // A checked push button looks the same as a pressed one. DrawEdge works on a copy, so the
  // caller's rectangle stays as it was.
  if (state & DFCS_BUTTONPUSH) {
    RECT r = *rect;
    return DrawEdge(dc, &r, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | flat);
  }
  if (state & DFCS_BUTTONRADIO) DrawRadio(dc, *rect, state);
  else DrawCheckBox(dc, *rect, state);
  return TRUE;
}
