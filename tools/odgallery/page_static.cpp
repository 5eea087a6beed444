// The gallery's page of labels and progress bars: plain, link and marquee labels over each
// background, and each look of the progress bar with its caption, a snake running among them.
#include <array>
#include <memory>

#include "gallery_page.h"
#include "od_progress.h"
#include "od_static.h"
#include "od_theme_ids.h"

namespace tarvo::odgallery {

namespace {

class CStaticPage : public CGalleryPage {
 protected:
  BOOL MakeControls() override;
  void Draw(CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The timer's id and its period in milliseconds.
  enum : UINT { kSnakeTimer = 1, kSnakeStep = 60 };
  BOOL MakeLabels();
  BOOL MakeBars();
  BOOL MakeBar(CODProgressCtrl& bar, const RECT& where, int look, int pos, LPCSTR caption, DWORD style);

  std::array<CODStatic, 6> m_labels;
  // MakeBar derives a bar's id from its place in this array.
  std::array<CODProgressCtrl, 6> m_bars;
};

// The table and m_labels go by the same index, so the table needs a row for each label. Rows 3 and
// 4 have no text because their markup is set after the loop, and row 5 is disabled there; moving a
// row means changing those indexes too.
BOOL CStaticPage::MakeLabels() {
  struct Label {
    LPCSTR text;
    RECT where;
    int mode;
  } labels[] = {
      {"Gradient background\n(two rows)", {20, 40, 200, 80}, CODStatic::kGradient},
      {"Picture background", {220, 40, 400, 80}, CODStatic::kImage},
      {"See-through background", {420, 40, 620, 80}, CODStatic::kTransparent},
      {"", {20, 100, 200, 130}, CODStatic::kGradient},
      {"", {220, 100, 400, 130}, CODStatic::kGradient},
      {"Disabled label", {420, 100, 620, 130}, CODStatic::kGradient},
  };
  for (size_t i = 0; i < m_labels.size(); ++i) {
    if (!m_labels[i].Create(labels[i].text, WS_CHILD | WS_VISIBLE, labels[i].where, this,
                            IDC_OD_GALLERY_STATIC + static_cast<UINT>(i)))
      return FALSE;
    // Gradient labels are left in the mode they start with; just the picture and see-through ones
    // are switched.
    if (labels[i].mode != CODStatic::kGradient) m_labels[i].SetBkMode(labels[i].mode);
  }
  m_labels[3].GetTxtMov().SetMarkup("<TR><TD>Rules at </TD><TD href=http://tarvo.example/rules>tarvo.example</TD></TR>");
  m_labels[3].SetTipText("A link opens in the browser");
  m_labels[4].GetTxtMov().SetMarkup("<TR MovingPos=1 MaxOffset=30><TD>A marquee stops under the mouse</TD></TR>");
  m_labels[4].GetTxtMov().SetMoving(TRUE);
  m_labels[5].EnableWindow(FALSE);
  return TRUE;
}

// Fails only when the window cannot be made. The look, style and texts are set before the
// position.
BOOL CStaticPage::MakeBar(CODProgressCtrl& bar, const RECT& where, int look, int pos, LPCSTR caption,
                          DWORD style) {
  // The distance from the start of m_bars gives the id, so m_bars[2] gets the base id plus 2. The
  // bar passed in must therefore be an element of that array.
  const UINT id = IDC_OD_GALLERY_PROGRESS + static_cast<UINT>(&bar - m_bars.data());
  if (!bar.Create(WS_CHILD | WS_VISIBLE, where, this, id)) return FALSE;
  bar.SetPrgMode(look);
  bar.SetOwnStyle(CODProgressCtrl::kNumberBits, style);
  bar.SetBarText(caption);
  // The tip is given the percent style whatever number the bar itself shows.
  bar.SetTipText(caption, CODProgressCtrl::kPercent);
  bar.SetPos(pos);
  return TRUE;
}

BOOL CStaticPage::MakeBars() {
  using P = CODProgressCtrl;
  // The chain stops at the first bar that fails, and then no timer is started. The last bar is
  // upright, 24 wide and 220 high.
  const bool made = MakeBar(m_bars[0], {20, 180, 320, 202}, P::kGradient, 62, "Gradient", P::kPercent) &&
                    MakeBar(m_bars[1], {20, 230, 320, 252}, P::kBarImage, 40, "Bar picture", P::kValue) &&
                    MakeBar(m_bars[2], {20, 280, 320, 302}, P::kBlocks, 55, "Blocks", P::kPercent) &&
                    MakeBar(m_bars[3], {20, 330, 320, 352}, P::kGrowImage, 75, "", P::kPercent) &&
                    MakeBar(m_bars[4], {20, 380, 320, 402}, P::kGradient, 0, "Snake", P::kNumberBits) &&
                    MakeBar(m_bars[5], {360, 180, 384, 400}, P::kGradient, 35, "", P::kVertical);
  if (!made) return FALSE;
  m_bars[4].SetOwnStyle(0, P::kSnake);
  m_bars[4].SetStep(4);
  // Started once all bars exist, so a tick finds the snake bar made. With no callback given, the
  // ticks reach WindowProc as WM_TIMER, and each moves the snake by the step of 4 set above.
  SetTimer(kSnakeTimer, kSnakeStep, nullptr);
  return TRUE;
}

// The see-through label copies the page's pixels under it: the page paints there too.
BOOL CStaticPage::MakeControls() {
  // The first argument is the style taken away. With it left on, painting the page would skip the
  // area under each child.
  ModifyStyle(WS_CLIPCHILDREN, 0);
  return MakeLabels() && MakeBars();
}

void CStaticPage::Draw(CDC* dc) {
  DrawCaption(dc, 20, 16, "Labels: backgrounds, a link and a marquee");
  DrawCaption(dc, 20, 156, "Progress bars: gradient, bar picture, blocks, growing picture, snake");
  // Stands to the right of the upright bar, which ends at x = 384, and about halfway down it.
  DrawCaption(dc, 400, 290, "Vertical");
}

LRESULT CStaticPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the snake's own timer is used up here; a timer with another id goes on to the base page.
  if (message == WM_TIMER && wParam == kSnakeTimer) {
    m_bars[4].StepIt();
    return 0;
  }
  return CGalleryPage::WindowProc(message, wParam, lParam);
}

}  // namespace

std::unique_ptr<CGalleryPage> MakeStaticPage() { return std::make_unique<CStaticPage>(); }

}  // namespace tarvo::odgallery
