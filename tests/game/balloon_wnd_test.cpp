// The balloon: the twelve stem positions and the choice among them, wrapping without splitting a
// double-byte character, the tip on its target, the shape and colours, the see-through window, the
// show time on the virtual clock, a click closing it, and the daily-task list.
#include "balloon_wnd.h"
#include "dialog_env.h"
#include "window_pixel.h"

using namespace tarvo::test;

namespace {

class Balloon : public GameDialogTest {
 protected:
  void SetUp() override {
    GameDialogTest::SetUp();
    LPCSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(owner.CreateEx(0, cls, "lower view", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(balloon.Create(&owner));
  }
  void TearDown() override {
    balloon.DestroyWindow();
    owner.DestroyWindow();
    GameDialogTest::TearDown();
  }
  static void Run(int ms) {
    for (int t = 0; t < ms; t += 10) {
      tarvo::clock::Advance(10);
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
  }
  RECT WindowRect() {
    RECT r{};
    balloon.GetWindowRect(&r);
    return r;
  }
  COLORREF Pixel(int x, int y) {
    return WindowPixel(balloon.m_hWnd, x, y);
  }

  CWnd owner;
  CBalloonWndEx balloon;
};

}  // namespace

TEST(BalloonGeometry, EachSideCarriesThreeStemPositions) {
  struct Case {
    int position;
    SIZE window;
    RECT body;
    POINT base0, base1, tip;
  } cases[] = {
      {0, {100, 66}, {0, 16, 100, 66}, {25, 16}, {37, 16}, {31, 0}},
      {1, {100, 66}, {0, 16, 100, 66}, {44, 16}, {56, 16}, {50, 0}},
      {2, {100, 66}, {0, 16, 100, 66}, {63, 16}, {75, 16}, {69, 0}},
      {4, {116, 50}, {0, 0, 100, 50}, {100, 19}, {100, 31}, {116, 25}},
      {6, {100, 66}, {0, 0, 100, 50}, {63, 50}, {75, 50}, {69, 66}},
      {8, {100, 66}, {0, 0, 100, 50}, {25, 50}, {37, 50}, {31, 66}},
      {11, {116, 50}, {16, 0, 116, 50}, {16, 25}, {16, 37}, {0, 31}},
  };
  for (const Case& c : cases) {
    StemGeometry g;
    ASSERT_TRUE(CalcStemGeometry(c.position, SIZE{100, 50}, 12, 16, 25, &g));
    EXPECT_EQ(g.window.cx, c.window.cx) << c.position;
    EXPECT_EQ(g.window.cy, c.window.cy) << c.position;
    EXPECT_TRUE(EqualRect(&g.body, &c.body)) << c.position;
    for (int i = 0; i < 3; ++i) {
      const POINT want = i == 0 ? c.base0 : i == 1 ? c.base1 : c.tip;
      EXPECT_EQ(g.stem[i].x, want.x) << c.position << " point " << i;
      EXPECT_EQ(g.stem[i].y, want.y) << c.position << " point " << i;
    }
  }
  StemGeometry kept;
  kept.window = SIZE{7, 7};
  EXPECT_FALSE(CalcStemGeometry(12, SIZE{100, 50}, 12, 16, 25, &kept));
  EXPECT_EQ(kept.window.cx, 7);
  // Above the middle the body hangs below the target; the thirds pick the stem's end.
  EXPECT_EQ(ChooseStemPosition(300, 200, 10, 10), 0);
  EXPECT_EQ(ChooseStemPosition(300, 200, 150, 99), 1);
  EXPECT_EQ(ChooseStemPosition(300, 200, 290, 0), 2);
  EXPECT_EQ(ChooseStemPosition(300, 200, 10, 100), 8);
  EXPECT_EQ(ChooseStemPosition(300, 200, 150, 150), 7);
  EXPECT_EQ(ChooseStemPosition(300, 200, 299, 199), 6);
}

TEST_F(Balloon, WrappingNeverSplitsADoubleByteCharacter) {
  CClientDC dc(&owner);
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  CFont* old = dc.SelectObject(&font);
  const std::string text = "今天的任务：累计游戏三十分钟可以领取奖品，A1 B2 C3，继续加油吧！再玩一局";
  for (int width : {30, 61, 100, 149}) {
    std::vector<std::string> lines = WrapText(dc, text, width);
    std::string joined;
    for (const std::string& l : lines) {
      joined += l;
      size_t i = 0;  // walking by characters ends exactly at the line's end
      while (i < l.size()) i += IsDBCSLeadByte(static_cast<BYTE>(l[i])) ? 2 : 1;
      EXPECT_EQ(i, l.size()) << width;
      EXPECT_LE(dc.GetTextExtent(l.c_str(), static_cast<int>(l.size())).cx, std::max(width, 12)) << width;
    }
    EXPECT_EQ(joined, text) << width;
    EXPECT_GT(lines.size(), 1u);
  }
  EXPECT_EQ(WrapText(dc, "一\n二", 500), (std::vector<std::string>{"一", "二"}));
  EXPECT_EQ(WrapText(dc, "", 500), std::vector<std::string>{""});
  dc.SelectObject(old);
}

TEST_F(Balloon, ShowsWithItsTipOnTheTargetAndHidesAfterItsTime) {
  balloon.SetTransparency(80);
  balloon.SetTransparency(101);  // ignored
  balloon.ShowAt("hi", 400, 300, 50, 40, CBalloonWndEx::kText);
  ASSERT_TRUE(balloon.IsShown());
  EXPECT_TRUE(balloon.IsWindowVisible());
  EXPECT_EQ(balloon.GetStemPosition(), 0);  // upper left of the area
  RECT r = WindowRect();
  StemGeometry g;
  CalcStemGeometry(0, SIZE{r.right - r.left, r.bottom - r.top - 16}, 12, 16, 25, &g);
  EXPECT_EQ(r.left + g.stem[2].x, 100 + 50);  // the tip on the target, in screen coordinates
  EXPECT_EQ(r.top + g.stem[2].y, 100 + 40);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(balloon.m_hWnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 80 * 255 / 100);
  EXPECT_EQ(flags, LWA_ALPHA);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(balloon.m_hWnd, shape), ERROR);
  EXPECT_TRUE(PtInRegion(shape, g.stem[2].x, g.stem[2].y + 2));  // the stem near its tip
  EXPECT_FALSE(PtInRegion(shape, 0, 0));                          // beside the stem, above the body
  DeleteObject(shape);
  balloon.UpdateWindow();
  const int w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_EQ(Pixel(w - 10, h - 4), RGB(0x3C, 0x3C, 0x3C));  // the body
  EXPECT_EQ(Pixel(0, h / 2 + 8), RGB(0xDC, 0xDC, 0xDC));   // its border

  Run(1990);
  EXPECT_TRUE(balloon.IsShown());
  Run(20);
  EXPECT_FALSE(balloon.IsShown());
  EXPECT_FALSE(balloon.IsWindowVisible());
}

TEST_F(Balloon, AClickClosesIt) {
  balloon.SetShowTime(10000);
  balloon.ShowAt("a longer text that wraps in the balloon", 400, 300, 300, 250, CBalloonWndEx::kText);
  EXPECT_EQ(balloon.GetStemPosition(), 6);  // lower right: the body above, the stem at its right end
  RECT r = WindowRect();
  EXPECT_EQ(r.left + (r.right - r.left) - 25 - 6, 100 + 300);
  EXPECT_EQ(r.bottom, 100 + 250);
  tarvo::user::InjectClick((r.left + r.right) / 2, r.top + 10);
  Run(10);
  EXPECT_FALSE(balloon.IsShown());
}

TEST_F(Balloon, TheTaskListShowsEachTaskWithItsState) {
  std::vector<DailyTask> tasks = {{1, 10, "金币10"}, {2, 30, "金币30"}, {3, 60, "宝箱"}};
  balloon.DrawTaskList(2, tasks, 1);
  balloon.SetShowTime(0);
  balloon.ShowAt("", 400, 300, 200, 20, CBalloonWndEx::kTaskList);
  const std::vector<std::string> expected = {
      "今日任务",  "任务1:累计游戏时长10分钟", "奖品:金币10", "状态:已完成", "任务2:累计游戏时长30分钟",
      "奖品:金币30", "状态:进行中", "任务3:累计游戏时长60分钟", "奖品:宝箱", "状态:未开始"};
  EXPECT_EQ(balloon.Lines(), expected);
  Run(5000);
  EXPECT_TRUE(balloon.IsShown());  // no show time: it stays

  balloon.DrawTaskList(3, tasks, 3);  // all done
  EXPECT_EQ(balloon.Lines()[9], "状态:已完成");
  balloon.DrawTaskList(2, tasks, 2);  // the day is over
  EXPECT_EQ(balloon.Lines()[6], "状态:已过期");
  EXPECT_EQ(balloon.Lines()[3], "状态:已完成");

  SaveShot("balloon");
  balloon.DrawTaskList(0, tasks, 1);  // none under way: an empty list closes the balloon
  EXPECT_TRUE(balloon.Lines().empty());
  EXPECT_FALSE(balloon.IsShown());

  // The task record's bytes: number, minutes, prize.
  TaskListRecord::Task raw;
  const uint32_t number = 4, minutes = 90;
  std::memcpy(raw.bytes, &number, 4);
  std::memcpy(raw.bytes + 4, &minutes, 4);
  std::memcpy(raw.bytes + 8, "银币", 4);
  DailyTask t = ReadDailyTask(raw);
  EXPECT_EQ(t.number, 4);
  EXPECT_EQ(t.minutes, 90);
  EXPECT_EQ(t.prize, "银币");
  std::memset(raw.bytes + 8, 'x', sizeof raw.bytes - 8);  // a prize without its zero ends with the record
  EXPECT_EQ(ReadDailyTask(raw).prize.size(), sizeof raw.bytes - 8);
}
