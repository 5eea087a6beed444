// The gallery's page of spin and tab controls: spins of both orientations beside their buddies
// (one wrapping, one disabled), and a row and a column of tabs, more than fit, scrolled by the spin.
#include <array>
#include <memory>

#include "gallery_page.h"
#include "od_spin_button_ctrl.h"
#include "gallery_tab_ctrl.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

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
