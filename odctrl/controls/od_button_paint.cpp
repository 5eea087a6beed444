// CODButton's painting: state, background (a colour or the parent's pixels), border, the chosen
// image in its place, the caption and the focus rectangle, all through one memory DC.
#include "od_button.h"

// Paints the button from the DRAWITEMSTRUCT it is handed. DrawItem first stores the pressed,
// focused and disabled state in members, because the background, border, image and caption steps
// all read it from there. Two rectangles travel through the steps: the item, which DrawBackground
// may shrink before DrawBorder gets it, and the caption area, which PlaceImage reduces before
// DrawCaption uses it. The region returned here is a copy the caller must delete, and null means
// the window has none.
HRGN CODButton::CopyWindowRegion() {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, hence the empty one made first. It
  // gives ERROR when no region was set, and the empty one is then deleted so that a null return
  // leaves nothing to free.
  if (GetWindowRgn(region) == ERROR) {
    DeleteObject(region);
    return nullptr;
  }
  return region;
}

// The order matters: state first, then background, border, image and caption, each drawn over the
// one before.
void CODButton::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC* target = CDC::FromHandle(draw->hDC);
  // Taken in first, so that a background or border of no colour shows what lies under the button
  // rather than a black buffer.
  CODMemDC memory(target, nullptr, TRUE);
  CDC* dc = &memory;
  HRGN region = CopyWindowRegion();
  // SelectClipRgn works on a copy, so the region still belongs to this method and is deleted at
  // the end.
  if (region) SelectClipRgn(dc->m_hDC, region);

  const UINT state = draw->itemState;
  // Each kind reads a different bit: a check box ODS_SELECTED, a radio button ODS_CHECKED, both
  // also held down by m_checked. A push button also looks pressed while m_menuOpen is set.
  if (m_isCheckBox) m_pressed = (state & ODS_SELECTED) || m_checked;
  else if (m_isRadio) m_pressed = (state & ODS_CHECKED) || m_checked;
  else m_pressed = (state & ODS_SELECTED) || m_menuOpen;
  m_focused = (state & ODS_FOCUS) != 0;
  m_disabled = (state & ODS_DISABLED) != 0;
  dc->SetBkMode(TRANSPARENT);

  // A working copy, because DrawBackground may shrink it. A focused, non-flat button of 0,0,80,24
  // reaches DrawBorder as 1,1,79,23, inside the black frame. The transparent path leaves it whole.
  CRect item = draw->rcItem;
  if (m_transparent) PaintParentBackground(dc, item);
  else DrawBackground(dc, &item);
  DrawBorder(dc, &item);

  // Starts again from the full item, so the caption area is not affected by the black frame's
  // shrinking.
  CRect caption = draw->rcItem;
  // An icon wins over a bitmap, and slot 0 decides: an image in slot 1 alone is not drawn.
  if (m_icons[0].icon) {
    DrawIconPart(dc, draw->rcItem, &caption);
  } else if (m_bitmaps[0].bitmap.GetBits()) {
    dc->SetBkColor(RGB(255, 255, 255));
    DrawBitmapPart(dc, draw->rcItem, &caption);
  }
  CString text;
  GetWindowText(text);
  if (!text.IsEmpty()) {
    CFont font;
    font.CreateFontIndirect(&m_font);
    CFont* old = dc->SelectObject(&font);
    DrawCaption(dc, text, &caption);
    // The old font goes back before `font` is destroyed at the end of the block, since a GDI font
    // should not be deleted while a DC still has it selected.
    dc->SelectObject(old);
  }
  if (m_focused && (!m_flat || m_focusOnFlat)) {
    caption.InflateRect(1, 1);
    dc->DrawFocusRect(&caption);
  }
  if (region) {
    SelectClipRgn(dc->m_hDC, nullptr);
    DeleteObject(region);
  }
}

void CODButton::PaintParentBackground(CDC* dc, const CRect& rect) {
  CWnd* parent = GetParent();
  if (!parent) return;
  CRect window;
  GetWindowRect(&window);
  // The button's screen rectangle becomes a place in the parent's client area, the coordinates
  // parentDC uses.
  parent->ScreenToClient(&window);
  CClientDC parentDC(parent);
  m_background.Draw(dc, &parentDC, rect, window);
}

void CODButton::DrawBackground(CDC* dc, CRect* rect) {
  if (!m_flat && (m_focused || m_isDefault)) {
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(rect, &black);
    rect->DeflateRect(1, 1);
  }
  // Hover and press come before focus, so a focused button under the mouse takes kBkIn, not
  // kBkFocus.
  const COLORREF colour = m_mouseOver || m_pressed ? m_colours[kBkIn] : m_focused ? m_colours[kBkFocus]
                                                                                   : m_colours[kBkOut];
  // Leaves the pixels already in the memory DC. The rectangle stays shrunk if the black frame was
  // drawn.
  if (colour == kNoColour) return;
  CBrush brush(colour);
  if (HRGN region = CopyWindowRegion()) {
    FillRgn(dc->m_hDC, region, static_cast<HBRUSH>(brush.m_hObject));
    DeleteObject(region);
  } else {
    dc->FillRect(rect, &brush);
  }
}

void CODButton::DrawBorder(CDC* dc, CRect* rect) {
  // With WS_BORDER one solid line replaces all the 3D edges below, whatever the state; kNoColour
  // then means no border at all.
  if (GetStyle() & WS_BORDER) {
    if (m_colours[kSolidBorder] == kNoColour) return;
    CBrush brush(m_colours[kSolidBorder]);
    if (HRGN region = CopyWindowRegion()) {
      FrameRgn(dc->m_hDC, region, static_cast<HBRUSH>(brush.m_hObject), 1, 1);
      DeleteObject(region);
    } else {
      dc->FrameRect(rect, &brush);
    }
    return;
  }
  if (m_pressed) {
    if (m_flat && m_drawBorder) {
      // The two colours are swapped against the hover case below, which turns the raised edge into
      // a sunken one.
      dc->Draw3dRect(rect, m_colours[k3DBottomRight], m_colours[k3DTopLeft]);
    } else if (!m_flat) {
      CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
      dc->FrameRect(rect, &shadow);
    }
    return;
  }
  if (!m_flat) {
    // The raised look is two nested one-pixel edges, drawn on a copy so the caller's rectangle
    // keeps its size.
    CRect inner = *rect;
    dc->Draw3dRect(&inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  } else if (m_mouseOver && m_drawBorder) {
    dc->Draw3dRect(rect, m_colours[k3DTopLeft], m_colours[k3DBottomRight]);
  }
}

// Where an image of `size` goes in the item, and what it leaves the caption.
void CODButton::PlaceImage(const CRect& item, CRect* caption, SIZE size, CRect* image) const {
  *image = item;
  CString text;
  GetWindowText(text);
  const bool hasCaption = !text.IsEmpty();
  // Offsets that centre the image: an item 100 wide and an image 16 wide give (100 - 16) / 2 = 42.
  const int centreX = (item.Width() - size.cx) / 2, centreY = (item.Height() - size.cy) / 2;
  switch (m_align) {
    case kImageLeft:
      // With an item from 0 to 100, a margin of 4 and an image 16 wide, the image starts at 4 and
      // the caption at 20. Without a caption the margin is ignored and the image is centred.
      if (hasCaption) {
        image->left += m_imageMargin.x;
        caption->left += m_imageMargin.x + size.cx;
      } else {
        image->left = item.left + centreX;
      }
      image->top = item.top + centreY;
      break;
    case kImageTop:
      image->left = item.left + centreX;
      if (hasCaption) {
        image->top = m_imageMargin.y;
        caption->top += size.cy;
      } else {
        image->top = item.top + centreY;
      }
      break;
    case kImageRight:
      if (hasCaption) {
        // With the caption from 0 to 100, a margin of 4 and an image 16 wide, the right edge
        // becomes 100 - 20 = 80, just where the image starts. This must run before caption->left
        // is changed, as it reads the old value.
        caption->right -= caption->left + m_imageMargin.x + size.cx;
        caption->left = m_imageMargin.x;
        image->left = item.right - m_imageMargin.x - size.cx;
      } else {
        image->left = item.left + centreX;
      }
      image->top = item.top + centreY;
      break;
    // Other alignments leave the image at the item's top left corner and the caption its full
    // area, so the two overlap.
    default: break;
  }
  // Only push buttons shift when pressed. The right and bottom edges are worked out afterwards, so
  // the shift moves the image without resizing it.
  if (!m_isCheckBox && !m_isRadio && m_pressed) image->OffsetRect(m_pressedShift.x, m_pressedShift.y);
  image->right = image->left + size.cx;
  image->bottom = image->top + size.cy;
}

// The in image [0] for a pressed check box or radio button, or a pressed or hovered push button;
// otherwise the out image [1] when there is one.
static int ChosenImage(bool checkOrRadio, bool pressed, bool over, bool hasOut) {
  const bool in = checkOrRadio ? pressed : (pressed || over);
  return in || !hasOut ? 0 : 1;
}

void CODButton::DrawIconPart(CDC* dc, const CRect& item, CRect* caption) {
  const int which = ChosenImage(m_isCheckBox || m_isRadio, m_pressed, m_mouseOver, m_icons[1].icon != nullptr);
  const IconRecord& icon = m_icons[which];
  CRect image;
  // Placed by the size of image 0 even when image 1 is drawn, so the caption does not jump when
  // the images swap.
  PlaceImage(item, caption, SIZE{m_icons[0].width, m_icons[0].height}, &image);
  DrawStateA(dc->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.icon), 0, image.left, image.top, icon.width,
             icon.height, DST_ICON | (m_disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CODButton::DrawBitmapPart(CDC* dc, const CRect& item, CRect* caption) {
  const int which = ChosenImage(m_isCheckBox || m_isRadio, m_pressed, m_mouseOver, m_bitmaps[1].bitmap.GetBits() != nullptr);
  // Not const, because SetKeyColor below changes the stored bitmap.
  BitmapRecord& bitmap = m_bitmaps[which];
  CRect image;
  PlaceImage(item, caption, SIZE{m_bitmaps[0].width, m_bitmaps[0].height}, &image);
  if (bitmap.trans != kNoColour) {
    bitmap.bitmap.SetKeyColor(bitmap.trans);
    bitmap.bitmap.DrawKeyed(dc->m_hDC, nullptr, image.left, image.top);
  } else {
    bitmap.bitmap.Draw(dc->m_hDC, nullptr, image.left, image.top);
  }
}

void CODButton::DrawCaption(CDC* dc, const CString& text, CRect* caption) {
  // The same shift as the image gets, so both move together. It changes the caller's rectangle, so
  // the focus rectangle follows too.
  if (!m_isCheckBox && !m_isRadio && m_pressed) caption->OffsetRect(m_pressedShift.x, m_pressedShift.y);
  CRect measured = *caption;
  // DT_CALCRECT only measures: the rectangle takes the size of the wrapped text and nothing is
  // drawn.
  dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  const int spareX = caption->Width() - measured.Width(), spareY = caption->Height() - measured.Height();
  // A caption area of 80 by 40 and text of 50 by 16 leave 30 and 24 spare, so centred text moves
  // 15 right and 12 down before m_textOffset is added. Text taller than the area has negative
  // spare height and moves up.
  measured.OffsetRect(m_textOffset.x + (m_textCentred ? spareX / 2 : 0), spareY / 2 + m_textOffset.y);
  if (m_disabled) {
    dc->SetTextColor(RGB(128, 128, 128));
  } else {
    const int fg = m_mouseOver ? kFgIn : m_focused ? kFgFocus : kFgOut;
    dc->SetTextColor(m_colours[fg]);
    // Relies on each background index standing directly before its text index in m_colours, so
    // those pairs must stay together. The DC is in TRANSPARENT mode, so this colour is not painted
    // behind the letters.
    dc->SetBkColor(m_colours[fg - 1]);
  }
  dc->DrawText(text, &measured, DT_WORDBREAK | DT_CENTER);
}
