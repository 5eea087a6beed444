// The gallery's scrolling page: flat and skinned scroll bars of both orientations (one disabled), a
// scroll container around a scrolling canvas, and a list box with more items than it shows.
#include <cstdio>
#include <cstring>
#include <memory>

#include "gallery_page.h"
#include "afx_imagelist.h"
#include "od_list_box.h"
#include "od_sb_container.h"
#include "od_theme.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

// A document of numbered cells larger than its window, drawn where the bars have scrolled it.
class CCanvas : public CODScrollCtrl {
 protected:
  // The loops cover the whole document, whichever part is scrolled into view. With the 900 x 700
  // size set below that is 15 columns and 18 rows; the last row starts at 680 and runs past the
  // bottom edge.
  void OnDraw(CDC* dc) override {
    const CSize total = GetTotalSize();
    for (int y = 0; y < total.cy; y += 40)
      for (int x = 0; x < total.cx; x += 60) {
        // Column plus row decides the shade: cell 1,0 is dark, cell 1,1 is light again.
        const bool dark = ((x / 60) + (y / 40)) % 2 != 0;
        dc->FillSolidRect(x, y, 60, 40, dark ? RGB(200, 208, 224) : RGB(248, 248, 252));
        char label[24];
        std::snprintf(label, sizeof label, "%d,%d", x / 60, y / 40);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(40, 40, 60));
        dc->TextOut(x + 6, y + 12, label, static_cast<int>(std::strlen(label)));
      }
  }
};

class ScrollPage : public CGalleryPage {
 protected:
  // A container has to exist before the window it hosts, because it is that window's parent. The
  // first window that cannot be made ends the work with FALSE.
  BOOL MakeControls() override {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    if (!m_hBar.Create(child, CRect(20, 36, 240, 54), this, IDC_OD_SCROLL_HBAR) ||
        !m_vBar.Create(child | SBS_VERT, CRect(250, 36, 268, 186), this, IDC_OD_SCROLL_VBAR) ||
        !m_offBar.Create(child, CRect(20, 64, 240, 82), this, IDC_OD_SCROLL_HBAR_OFF) ||
        !m_skinHBar.Create(child, CRect(20, 112, 240, 126), this, IDC_OD_SCROLL_SKIN_HBAR) ||
        !m_skinVBar.Create(child | SBS_VERT, CRect(278, 36, 292, 186), this, IDC_OD_SCROLL_SKIN_VBAR))
      return FALSE;
    for (CODScrollBarCtrl* bar : {&m_hBar, &m_vBar, &m_offBar, &m_skinHBar, &m_skinVBar}) {
      bar->SetScrollRange(0, 100, FALSE);
      bar->SetScrollPos(30, FALSE);
    }
    m_offBar.EnableWindow(FALSE);
    // LoadLook passes over bars that have no window yet, so the first skin is put on here.
    ApplySkin();
    // The box is 300 x 200 with a one-pixel border, which leaves the canvas 298 x 198.
    if (!m_canvasBox.Create(child | WS_BORDER, CRect(320, 36, 620, 236), this, IDC_OD_SCROLL_CANVAS_BOX) ||
        !m_canvas.Create(child, CRect(0, 0, 298, 198), &m_canvasBox, IDC_OD_SCROLL_CANVAS))
      return FALSE;
    m_canvasBox.SetHostedWnd(&m_canvas);
    m_canvas.SetScrollSizes(MM_TEXT, CSize(900, 700), CSize(0, 0), CSize(20, 20));
    // The sizes come first, as they set how far the canvas can scroll. The view then starts at
    // 120, 80, the corner of the cell labelled "2,2".
    m_canvas.ScrollToPosition(CPoint(120, 80));
    if (!m_listBox.Create(child | WS_BORDER, CRect(20, 220, 240, 400), this, IDC_OD_SCROLL_LIST_BOX) ||
        !m_list.Create(child | WS_TABSTOP, CRect(0, 0, 218, 178), &m_listBox, IDC_OD_SCROLL_LIST))
      return FALSE;
    m_listBox.SetHostedWnd(&m_list);
    m_list.SetImageList(MakeMarks(), 2);
    for (int i = 1; i <= 40; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "列表项 %02d", i);
      // Every third item carries a mark, alternately of each kind.
      const BOOL marked = i % 3 == 0;
      // Marks fall on items 3, 6, 9 and so on: 3 / 3 is odd and picks image 1, the green dot,
      // while 6 / 3 is even and picks image 0, the red square. Other items pass an image number
      // too, but without the flag.
      m_list.AddString(text, static_cast<DWORD>(i), marked ? CODListBox::kHasImage : 0, (i / 3) % 2);
    }
    m_list.SetCurSel(3);
    m_list.SetFocus();
    return TRUE;
  }

  // The standalone skinned bars take the container's skin of the theme.
  void LoadLook() override {
    if (m_skinHBar.GetSafeHwnd()) ApplySkin();
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 14, "Scroll bars: flat, disabled, skinned");
    DrawCaption(dc, 20, 94, "Skinned by the theme");
    DrawCaption(dc, 320, 14, "A container around a scrolling window");
    DrawCaption(dc, 20, 200, "List box");
  }

 private:
  // Reads the container's sizes and picture anew at each call, so calling it again after a theme
  // change brings the bars up to date.
  void ApplySkin() {
    const int size = CSBContainerWnd::s_nScrollSize;
    HBITMAP skin = ODLoadImage(CSBContainerWnd::s_nScrollImageId, "TWImage");
    for (CODScrollBarCtrl* bar : {&m_skinHBar, &m_skinVBar}) {
      bar->SetBarThickness(size);
      bar->SetMinThumbLength(CSBContainerWnd::s_nMinSliderSize);
      bar->SetSkin(size, size, size, size);
      bar->SetSkinBitmap(skin);
    }
    // Both bars are given the same bitmap, so it is deleted only after the loop. When no picture
    // was loaded, the bars are handed null and there is nothing to delete.
    if (skin) DeleteObject(skin);
  }

  // Two 8 x 8 marks for the list's items: a red square and a green dot.
  static HIMAGELIST MakeMarks() {
    // The list has no mask, so the white ground around each mark is drawn as part of the picture.
    HIMAGELIST marks = ImageList_Create(8, 8, ILC_COLOR32, 2, 0);
    CClientDC screen(nullptr);
    for (int kind = 0; kind < 2; ++kind) {
      CBitmap picture;
      // Made to match the screen, not the memory DC: a fresh memory DC holds a monochrome bitmap,
      // and a match for that would lose the colours.
      picture.CreateCompatibleBitmap(&screen, 8, 8);
      CDC dc;
      dc.CreateCompatibleDC(&screen);
      CBitmap* old = dc.SelectObject(&picture);
      dc.FillSolidRect(0, 0, 8, 8, RGB(255, 255, 255));
      if (kind == 0) {
        dc.FillSolidRect(1, 1, 6, 6, RGB(200, 40, 40));
      } else {
        CBrush dot(RGB(40, 160, 60));
        CBrush* oldBrush = dc.SelectObject(&dot);
        dc.Ellipse(0, 0, 8, 8);
        // The brush must leave the DC before the end of this block destroys it.
        dc.SelectObject(oldBrush);
      }
      // The picture has to be out of the DC before the image list can read it.
      dc.SelectObject(old);
      ImageList_Add(marks, picture, nullptr);
    }
    return marks;
  }

  // Members are destroyed in reverse order, so the hosted list and canvas go before their
  // containers.
  CODScrollBarCtrl m_hBar, m_vBar, m_offBar, m_skinHBar, m_skinVBar;
  CSBContainerWnd m_canvasBox, m_listBox;
  CCanvas m_canvas;
  CODListBox m_list;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeScrollPage() { return std::make_unique<ScrollPage>(); }

}  // namespace tarvo::odgallery
