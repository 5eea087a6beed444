// The non-client manager window: its themed border over the standard one, the colour a caller set
// surviving a theme change, the redraw switch reaching a container's scroll bars, and its
// background picture.
#include "od_ncmgr_wnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "window_pixel.h"

namespace {

using namespace tarvo::test;

// A stand-in of the scroll container, known to the library by its run-time class name; in a
// namespace of its own so that it does not meet the library's class of that name.
namespace ncmgr_stand_in {
class CSBContainerWnd : public CWnd, public CODScrollBarHost {
  DECLARE_DYNAMIC(CSBContainerWnd)
 public:
  CWnd* GetScrollBar(int which) override { return which == 1 ? &bar : nullptr; }
  class Bar : public CWnd {
   public:
    std::vector<WPARAM> redraws;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_SETREDRAW) redraws.push_back(wParam);
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } bar;
};
IMPLEMENT_DYNAMIC(CSBContainerWnd, CWnd)
}  // namespace ncmgr_stand_in

class ODNcMgrWndTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("ncmgr");
    ini_ = folder_ + "/theme.ini";
    WriteTheme("#0#255#0");
    ASSERT_EQ(ODInit(("C:" + ini_).c_str(), 0 + 1), 1);
    ASSERT_TRUE(top_.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  }
  void TearDown() override {
    top_.DestroyWindow();
    ODExit();
  }
  void WriteTheme(const std::string& colour) {
    // The library itself is any module: this theme holds colours only.
    WriteFile(ini_, "[Resource]\nResFile=" + InstallDir() + "/Tarvo_Res.dll\n[ODNcMgrWnd]\nColorBorder=" + colour + "\n");
  }
  void Make(CODNcMgrWnd& window, DWORD style, int x) {
    ASSERT_TRUE(window.Create(nullptr, "", WS_CHILD | WS_VISIBLE | style, CRect(x, 10, x + 40, 50), &top_, 1));
    Pump();
  }
  static COLORREF Edge(CWnd& window) {
    return WindowPixel(window.m_hWnd, 0, 20, PixelArea::kWindow);
  }
  std::string folder_, ini_;
  CWnd top_;
};

TEST_F(ODNcMgrWndTest, TheThemedEdgeCoversTheStandardBorderAndASetColourOutlivesATheme) {
  CODNcMgrWnd themed, own, borderless;
  Make(themed, WS_BORDER, 0);
  Make(own, WS_BORDER, 50);
  Make(borderless, 0, 100);
  EXPECT_EQ(GetPropA(themed.m_hWnd, "ODNcMgrWnd"), reinterpret_cast<HANDLE>(0x1007));
  EXPECT_EQ(Edge(themed), kGreen);
  EXPECT_NE(Edge(borderless), kGreen);

  own.SetBorderColor(kRed, TRUE);
  EXPECT_EQ(Edge(own), kRed);
  // The set colour counts as set even when it was already the window's own.
  themed.SetBorderColor(kGreen, TRUE);

  CODNcMgrWnd follower;
  Make(follower, WS_BORDER, 150);
  WriteTheme("#0#0#255");
  EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  Pump();
  EXPECT_EQ(CODNcMgrWnd::s_crBorder, kBlue);
  EXPECT_EQ(follower.GetBorderColor(), kBlue);
  EXPECT_EQ(Edge(follower), kBlue);
  EXPECT_EQ(own.GetBorderColor(), kRed);
  EXPECT_EQ(themed.GetBorderColor(), kGreen);
  EXPECT_EQ(Edge(own), kRed);
}

TEST_F(ODNcMgrWndTest, TheRedrawSwitchReachesTheContainersScrollBars) {
  ncmgr_stand_in::CSBContainerWnd container;
  ASSERT_TRUE(container.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &top_, 2));
  ASSERT_TRUE(container.bar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(90, 0, 100, 80), &container, 3));
  CODNcMgrWnd list;
  ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 80), &container, 4));
  list.SetRedraw(FALSE);
  EXPECT_FALSE(list.GetRedraw());
  EXPECT_EQ(container.bar.redraws, (std::vector<WPARAM>{0}));
  list.SetRedraw(TRUE);
  EXPECT_EQ(container.bar.redraws, (std::vector<WPARAM>{0, 1}));
  EXPECT_FALSE(GetUpdateRect(list.m_hWnd, nullptr, FALSE));  // repainted at once
}

TEST_F(ODNcMgrWndTest, ABackgroundPictureIsCopiedAndDrawnByItsMode) {
  CODNcMgrWnd window;
  Make(window, 0, 0);
  HBITMAP picture = MakeBitmap(2, 1, [](int x, int) { return x ? kBlue : kRed; });
  EXPECT_TRUE(window.SetBkBitmap(TRUE, picture, 3, TRUE));
  EXPECT_EQ(GetObjectType(picture), 0u);  // given up by request
  Canvas canvas(6, 2, kBlack);
  RECT rect{0, 0, 5, 1};
  window.DrawBorderBitmap(CDC::FromHandle(canvas.dc()), &rect);
  EXPECT_EQ(canvas.At(2, 0), kRed);
  EXPECT_EQ(canvas.At(3, 0), kBlue);
  EXPECT_EQ(canvas.At(5, 0), kBlack);
  EXPECT_FALSE(window.SetBkBitmap("C:\\no\\such.bmp", 0, FALSE));
  EXPECT_FALSE(window.HasBkBitmap());
}

}  // namespace
