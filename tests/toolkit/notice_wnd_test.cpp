// Notice bubbles: where a bubble starts, how it rises and fades over its ticks, when the next one
// may follow, the ring of waiting texts, and what the parent shows.
#include <gtest/gtest.h>

#include <string>

#include "afx_ctrl.h"
#include "afx_wnd.h"
#include "widgets/notice_wnd.h"
#include "windows.h"

namespace {

// The parent: a white window that paints the bubbles over its background.
class BubbleHost : public CWnd {
 public:
  CNoticeWnd notice;

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    notice.PaintBubbles(&dc);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BubbleHost, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class NoticeBubbles : public testing::Test {
 protected:
  void SetUp() override {
    LPCSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(host_.CreateEx(0, cls, "host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr));
    ASSERT_TRUE(host_.notice.Create("", WS_CHILD, CRect(0, 0, 1, 1), &host_, 100));
    Pump();
  }
  void TearDown() override { host_.DestroyWindow(); }

  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  // One step of the notice window's timer.
  static void Tick() {
    tarvo::clock::Advance(100);
    Pump();
  }
  static bool TimerPending() {
    tarvo::clock::Advance(100);
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE);
  }

  static constexpr int kWidth = 400, kHeight = 300;
  BubbleHost host_;
};

TEST_F(NoticeBubbles, WithTheDefaultsABubbleRisesFrom70To20PercentOver71TicksAndFades) {
  ASSERT_TRUE(host_.notice.ShowNotice("掉线通知"));
  const CNoticeItem& b = host_.notice.GetBubble(0);
  ASSERT_FALSE(b.IsIdle());
  EXPECT_TRUE(host_.notice.IsAnimating());
  const CRect start = b.GetRect();
  const int h = start.Height();
  EXPECT_GT(start.Width(), 6 + 20);  // the text's box plus 6
  EXPECT_EQ(start.top, (kHeight - h) * 70 / 100);
  EXPECT_LE(std::abs(start.CenterPoint().x - kWidth / 2), 1);
  EXPECT_EQ(b.GetStepCount(), 71);
  EXPECT_EQ(b.GetAlpha(), 128);

  int ticks = 0;
  while (!b.IsIdle() && ticks < 200) {
    Tick();
    ++ticks;
    if (!b.IsIdle()) {
      EXPECT_EQ(b.GetRect().top, start.top - static_cast<int>(ticks * ((kHeight - h) * 0.5 / 71))) << ticks;
      EXPECT_EQ(b.GetRect().Height(), h);
    }
  }
  EXPECT_EQ(ticks, 72);  // 71 steps of rising, then it is gone
  EXPECT_EQ(b.GetAlpha(), 0);
  EXPECT_NEAR(b.GetRect().top, (kHeight - h) * 20 / 100, 1);
  EXPECT_FALSE(host_.notice.IsAnimating());
  // With nothing rising or waiting the timer stops.
  Tick();
  EXPECT_FALSE(TimerPending());
}

TEST_F(NoticeBubbles, TheNextTextWaitsUntilTheLastBubbleLeftItsHeightAndAFifthBehind) {
  ASSERT_TRUE(host_.notice.ShowNotice("第一条"));
  ASSERT_TRUE(host_.notice.ShowNotice("第二条"));
  const CNoticeItem& first = host_.notice.GetBubble(0);
  const CNoticeItem& second = host_.notice.GetBubble(1);
  const int h = first.GetRect().Height();
  const int top = first.GetRect().top;
  EXPECT_TRUE(second.IsIdle());
  int ticks = 0;
  while (second.IsIdle() && ticks < 80) {
    bool farEnough = top - first.GetRect().top > h + (h + 5) / 5;
    Tick();
    ++ticks;
    // It starts on the tick after the first bubble got far enough, not before.
    EXPECT_EQ(!second.IsIdle(), farEnough) << ticks;
  }
  EXPECT_FALSE(second.IsIdle());
  EXPECT_GT(ticks, 1);
  // It took its first step in the tick that started it.
  EXPECT_EQ(second.GetStep(), 1);
  EXPECT_LT(second.GetRect().top, top);
}

TEST_F(NoticeBubbles, TheRingHoldsTenWaitingTextsAndDropsWhatComesWhenItIsFull) {
  EXPECT_FALSE(host_.notice.ShowNotice(nullptr));
  EXPECT_FALSE(host_.notice.ShowNotice(""));
  EXPECT_FALSE(host_.notice.ShowNoticeId(4242));  // no such string
  EXPECT_FALSE(host_.notice.AddNotice(nullptr));
  EXPECT_FALSE(host_.notice.AddNotice(""));
  EXPECT_TRUE(host_.notice.GetBubble(0).IsIdle());
  // The first starts at once and frees its slot; ten more wait; the twelfth finds the ring full.
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(host_.notice.ShowNotice(("n" + std::to_string(i)).c_str())) << i;
  EXPECT_FALSE(host_.notice.ShowNotice("n11"));
  EXPECT_FALSE(host_.notice.GetBubble(0).IsIdle());
  // Each waiting text gets its bubble in turn; when the ring has moved on, texts are taken again.
  for (int i = 0; i < 400 && host_.notice.GetBubble(9).IsIdle(); ++i) Tick();
  EXPECT_FALSE(host_.notice.GetBubble(9).IsIdle());
  EXPECT_TRUE(host_.notice.ShowNotice("again"));
}

TEST_F(NoticeBubbles, LongTextsAreCutTo255Bytes) {
  std::string longText(400, 'x');
  ASSERT_TRUE(host_.notice.ShowNotice(longText.c_str()));
  std::string cut(255, 'x');
  CClientDC dc(&host_);
  EXPECT_FALSE(host_.notice.GetBubble(0).IsIdle());
  // The box is the 255 characters' width, not the 400's.
  LOGFONTA lf{};
  CFont font;
  ::GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = -20;
  lf.lfWeight = 1000;
  strcpy(lf.lfFaceName, "楷体_GB2312");
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
  EXPECT_EQ(host_.notice.GetBubble(0).GetRect().Width(), dc.GetTextExtent(cut.c_str(), 255).cx + 6);
}

TEST_F(NoticeBubbles, TheParentShowsTheBubbleHalfTransparentThenFainterAsItRises) {
  host_.notice.SetPlacement(50, 10, 100);
  host_.notice.SetBubbleColor(RGB(0, 0, 255));
  host_.notice.SetDuration(900);  // 10 steps
  ASSERT_TRUE(host_.notice.ShowNotice("提示"));
  const CNoticeItem& b = host_.notice.GetBubble(0);
  EXPECT_EQ(b.GetStepCount(), 10);
  EXPECT_LE(std::abs(b.GetRect().CenterPoint().x - 100), 1);
  host_.UpdateWindow();
  CClientDC dc(&host_);
  auto bubblePixel = [&] {
    CRect r = b.GetRect();
    return dc.GetPixel(r.CenterPoint().x, r.top + 1);  // inside the box, above the text
  };
  // Blue over white at 128 of 255: red and green halve, blue stays.
  COLORREF c = bubblePixel();
  EXPECT_NEAR(GetRValue(c), 127, 2);
  EXPECT_NEAR(GetGValue(c), 127, 2);
  EXPECT_EQ(GetBValue(c), 255);
  for (int i = 0; i < 5; ++i) Tick();
  host_.UpdateWindow();
  c = bubblePixel();
  EXPECT_NEAR(GetRValue(c), 255 - 64, 3);  // alpha 128 - 5 x 12.8 = 64
  // Gone, it leaves only the background where it was last.
  CRect last = b.GetRect();
  for (int i = 0; i < 6; ++i) Tick();
  host_.UpdateWindow();
  EXPECT_TRUE(b.IsIdle());
  EXPECT_EQ(dc.GetPixel(last.CenterPoint().x, last.top + 1), RGB(255, 255, 255));
}

}  // namespace
