// The gallery's page of spin and tab controls: spins of both orientations beside their buddies
// (one wrapping, one disabled), and a row and a column of tabs, more than fit, scrolled by the spin.
#include <array>
#include <cstring>
#include <memory>

#include "gallery_page.h"
#include "od_spin_button_ctrl.h"
#include "od_tab_ctrl.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

// The library leaves drawing the tabs to a derived class: this one draws the theme's background
// picture (stretched; a back tab's frame or the selected tab's), the text in the theme's colours
// and a border in the border colour.
class CGalleryTabCtrl : public CODTabCtrl {
 public:
  void DrawPane(LPDRAWITEMSTRUCT d) override {
    CDC* dc = CDC::FromHandle(d->hDC);
    dc->FillSolidRect(&d->rcItem, GetColour(kSelTab));
    Frame(dc, d->rcItem);
  }
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    CDC* dc = CDC::FromHandle(d->hDC);
    RECT r = d->rcItem;
    bool selected = d->itemState == 1;
    if (GetBkImage()->IsEmpty()) dc->FillSolidRect(&r, GetColour(selected ? kSelTab : kBackTab));
    else GetBkImage()->Draw(dc, &r, selected ? 1 : 0);
    char text[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    GetItem(static_cast<int>(d->itemID), &item);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetColour(selected ? kTabText : kBackTabText));
    // Turned text (a column of tabs) runs up from the bottom, standing on the tab's right edge.
    if (GetStyle() & TCS_VERTICAL) dc->TextOut(r.right - 3, r.bottom - 6, text, static_cast<int>(std::strlen(text)));
    else dc->DrawText(text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  void DrawItemBorder(LPDRAWITEMSTRUCT d) override { Frame(CDC::FromHandle(d->hDC), d->rcItem); }

  // Made over a system tab control, so the spin takes over its arrows when they come.
  BOOL Make(CWnd* parent, DWORD style, RECT r, UINT id) {
    HWND control = ::CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, parent->m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    if (!control || !SubclassWindow(control)) return FALSE;
    GetBkImage()->SetDrawMode(CODImage::kStretched);
    return TRUE;
  }

 private:
  void Frame(CDC* dc, const RECT& r) {
    CBrush border(GetColour(kBorder));
    dc->FrameRect(&r, &border);
  }
};

class SpinPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override {
    struct Sample {
      DWORD style;
      int x, y;
      int low, high, pos;
      BOOL enabled;
    };
    const Sample samples[] = {{0, 20, 40, 0, 100, 42, TRUE},
                              {UDS_HORZ, 20, 90, 0, 10, 5, TRUE},
                              {UDS_WRAP, 20, 140, 1, 12, 12, TRUE},
                              {0, 20, 190, 0, 100, 7, FALSE}};
    for (size_t i = 0; i < std::size(samples); ++i)
      if (!MakeSpin(i, samples[i].style, samples[i].x, samples[i].y, samples[i].low, samples[i].high,
                    samples[i].pos, samples[i].enabled))
        return FALSE;
    if (!m_row.Make(this, 0, RECT{260, 40, 600, 200}, IDC_OD_SPIN_PAGE_TAB)) return FALSE;
    if (!m_column.Make(this, TCS_VERTICAL, RECT{260, 240, 600, 440}, IDC_OD_SPIN_PAGE_TAB + 1)) return FALSE;
    static const char* const kTabs[] = {"棋盘", "Layout", "History", "Chat", "Seats", "Clock", "Rules", "About"};
    for (int i = 0; i < static_cast<int>(std::size(kTabs)); ++i) {
      m_row.InsertItem(i, kTabs[i]);
      if (i < 6) m_column.InsertItem(i, kTabs[i]);
    }
    m_row.SetCurSel(3);
    m_column.SetCurSel(1);
    Scroll(m_row, 2);
    return m_row.GetSpin() && m_column.GetSpin();
  }

  void Draw(CDC* dc) override {
    DrawCaption(dc, 20, 16, "Spins with their buddies");
    DrawCaption(dc, 170, 40, "vertical");
    DrawCaption(dc, 170, 90, "horizontal");
    DrawCaption(dc, 170, 140, "wrapping");
    DrawCaption(dc, 170, 190, "disabled");
    DrawCaption(dc, 260, 16, "Tabs, scrolled by their spin");
    DrawCaption(dc, 260, 216, "A column of tabs");
  }

 private:
  // An edit with a spin inside its right edge, the spin taking over an up-down made for it.
  BOOL MakeSpin(size_t i, DWORD style, int x, int y, int low, int high, int pos, BOOL enabled) {
    auto id = static_cast<UINT>(IDC_OD_SPIN_PAGE_EDIT + i);
    if (!m_edits[i].CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(x, y, x + 140, y + 26),
                             this, id))
      return FALSE;
    const int width = (style & UDS_HORZ) ? 40 : 20;
    HWND control = ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                                         UDS_ARROWKEYS | style, 0, 0, width, 26, m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_OD_SPIN_PAGE_SPIN + i)), nullptr,
                                     nullptr);
    if (!control || !m_spins[i].SubclassWindow(control)) return FALSE;
    m_spins[i].SetBuddy(&m_edits[i]);
    m_spins[i].SetRange32(low, high);
    m_spins[i].SetPos32(pos);
    if (!enabled) {
      m_spins[i].EnableWindow(FALSE);
      m_edits[i].EnableWindow(FALSE);
      for (int b = 0; b < 2; ++b) m_spins[i].GetButton(b)->EnableWindow(FALSE);
    }
    return TRUE;
  }

  // Scrolls a row of tabs by `steps` clicks' worth, as the spin's buttons do.
  static void Scroll(CGalleryTabCtrl& tabs, int steps) {
    CODSpinButtonCtrl* spin = tabs.GetSpin();
    if (!spin) return;
    spin->SetPos32(steps);
    tabs.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, steps), reinterpret_cast<LPARAM>(spin->m_hWnd));
  }

  std::array<CWnd, 4> m_edits;
  std::array<CODSpinButtonCtrl, 4> m_spins;
  CGalleryTabCtrl m_row, m_column;
};

}  // namespace

std::unique_ptr<CGalleryPage> MakeSpinPage() { return std::make_unique<SpinPage>(); }

}  // namespace tarvo::odgallery
