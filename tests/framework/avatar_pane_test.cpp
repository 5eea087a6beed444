// The avatar pane and the platform's avatar control: the pane's size at every level, where the
// 150 x 190 control stands in its frame, what the control is handed (description, state, status
// picture, render offsets) and what it draws.
#include "tw_avatar_pane.h"

#include <gtest/gtest.h>

#include "test_env.h"

#include <string>
#include <vector>

#include "control_module_fixture.h"
#include "resource_text.h"

using tarvo::test::CallsOf;
using tarvo::test::HostWindow;

namespace {

// The avatar figure's colours on its backdrop.
constexpr COLORREF kBackdrop = RGB(0xE4, 0xEE, 0xF6);
constexpr COLORREF kSkin = RGB(0xF2, 0xCF, 0xB0);

class AvatarPane : public testing::Test {
 protected:
  void SetUp() override {
    tarvo::test::RegisterControl("Avatar.ocx");
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
  }
  void TearDown() override {
    AfxSetResourceHandle(nullptr);
    FreeLibrary(resources_);
  }
  // A window's rectangle in its parent's client coordinates.
  static CRect InParent(CWnd& window) {
    CRect r;
    window.GetWindowRect(&r);
    window.GetParent()->ScreenToClient(&r);
    return r;
  }
  HostWindow host_{600, 400};
  HMODULE resources_ = nullptr;
};

TEST_F(AvatarPane, EachLevelGivesItsSizeAndKeepsTheFaceInView) {
  struct Case {
    int border, level, w, h;
    CSize pane;
    CPoint control;  // in the frame
  } cases[] = {
      {2, 1, 0, 0, {54, 72}, {-50, -27}},
      {2, 2, 0, 0, {71, 96}, {-41, -10}},
      {2, 3, 0, 0, {64, 88}, {-45, -27}},    // a frame of 60 x 84
      {2, 4, 0, 0, {74, 102}, {-40, -10}},
      {2, 7, 0, 0, {104, 144}, {-25, -6}},
      {2, 10, 0, 0, {134, 186}, {-10, 11}},
      {2, 11, 0, 0, {144, 194}, {-5, 0}},
      {2, 12, 0, 0, {154, 194}, {0, 0}},     // a frame of 150 x 190
      {2, 0, 104, 124, {104, 124}, {-25, -8}},
      {0, 1, 0, 0, {54, 72}, {-48, -27}},    // levels 1 and 2 take no border
      {5, 1, 0, 0, {54, 72}, {-53, -27}},
      {5, 12, 0, 0, {160, 200}, {0, 0}},
      {0, 0, 40, 40, {40, 40}, {-55, -34}},  // a frame under 55 high
  };
  for (const Case& c : cases) {
    CTWAvatarPane pane;
    ASSERT_TRUE(pane.Create("figure", 0, &host_.window, 100, c.border));
    pane.SetSizeLevel(10, 20, c.level, c.w, c.h);
    const CRect at = InParent(pane);
    EXPECT_EQ(at.TopLeft(), CPoint(10, 20)) << c.level;
    EXPECT_EQ(at.Size(), c.pane) << "border " << c.border << " level " << c.level;
    EXPECT_EQ(pane.GetSize(), c.pane);
    const CRect frame = InParent(pane.m_wndFrame);
    EXPECT_EQ(frame, CRect(c.border, c.border, c.pane.cx - c.border, c.pane.cy - c.border)) << c.level;
    const CRect control = InParent(pane.m_wndControl);
    EXPECT_EQ(control.TopLeft(), c.control) << "border " << c.border << " level " << c.level;
    EXPECT_EQ(control.Size(), CSize(kAvatarWidth, kAvatarHeight));
    // A move keeps the size.
    pane.SetSizeLevel(30, 40, -1, 0, 0);
    EXPECT_EQ(InParent(pane), CRect(CPoint(30, 40), c.pane));
  }
}

TEST_F(AvatarPane, TheControlIsHandedTheAvatarAndItsState) {
  CTWAvatarPane pane;
  ASSERT_TRUE(pane.Create("武士 red coat", 0x44, &host_.window, 7, 2));
  EXPECT_EQ(pane.m_wndControl.GetDlgCtrlID(), 27027);
  EXPECT_EQ(pane.m_wndFrame.GetDlgCtrlID(), 27017);
  EXPECT_EQ(pane.GetDlgCtrlID(), 27007);
  EXPECT_EQ(CallsOf(pane.m_wndControl),
            (std::vector<std::string>{"8(\"武士 red coat\",116)", "20(1)", "12(1)", "1(null)", "14(68)"}));
  EXPECT_TRUE(pane.IsWindowVisible());
  // A description longer than the block reaches the control cut to it.
  const std::string longer(120, 'x');
  pane.SetAvatar(longer.c_str(), 0);
  EXPECT_EQ(CallsOf(pane.m_wndControl)[5], "8(\"" + std::string(115, 'x') + "\",116)");
  pane.SetAvatar(nullptr, 0);
  EXPECT_EQ(CallsOf(pane.m_wndControl)[10], "8(\"\",116)");
}

TEST_F(AvatarPane, TheStatusPictureFollowsTheFirstFlag) {
  struct Case {
    int state;
    bool picture;
  } cases[] = {{0x44, true}, {0x04, true}, {0x10, true}, {0x20, true}, {0x02, true}, {0x01, false}, {0, false}};
  for (const Case& c : cases) {
    CTWAvatarPane pane;
    ASSERT_TRUE(pane.Create("figure", c.state, &host_.window, 0, 2));
    pane.SetSizeLevel(0, 0, 3, 0, 0);  // a frame of 60 x 84, the control at (-45, -27)
    const std::string call = CallsOf(pane.m_wndControl).back();
    // The picture's corner meets the frame's lower right corner.
    if (c.picture) EXPECT_EQ(call, "10(91,97,14,14,&)") << c.state;
    else EXPECT_EQ(call, "10(0,0,14,14,&)") << c.state;
  }
}

TEST_F(AvatarPane, RenderingUsesTheOffsetsOfThePictureSize) {
  struct Case {
    int w, h;
    std::string call;
  } cases[] = {
      {0, 0, "(5,6,39,26,71,96,0,0)"},
      {60, 50, "(5,6,45,29,60,50,0,0)"},
      {60, 70, "(5,6,45,27,60,70,0,0)"},
      {150, 190, "(5,6,0,1,150,190,0,0)"},
      {150, 200, "(5,6,0,5,150,200,0,0)"},
  };
  CTWAvatarPane pane;
  ASSERT_TRUE(pane.Create("figure", 0, &host_.window, 0, 2));
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  const std::string handle = std::to_string(reinterpret_cast<UINT_PTR>(memory));
  for (const Case& c : cases) {
    pane.RenderToHandle(memory, 5, 6, c.w, c.h);
    EXPECT_EQ(CallsOf(pane.m_wndControl).back(), "24(" + handle + "," + c.call.substr(1)) << c.w << "x" << c.h;
    pane.RenderTo(CDC::FromHandle(memory), 5, 6, c.w, c.h);
    EXPECT_EQ(CallsOf(pane.m_wndControl).back(), "23(" + handle + "," + c.call.substr(1)) << c.w << "x" << c.h;
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// The figure shows in the control and in a picture rendered from it, its face where the offsets put it.
TEST_F(AvatarPane, TheFigureIsDrawnInThePaneAndInPictures) {
  CTWAvatarPane pane;
  ASSERT_TRUE(pane.Create("figure", 0x02, &host_.window, 0, 2));
  pane.SetSizeLevel(0, 0, 12, 0, 0);
  EXPECT_EQ(tarvo::test::Shown(pane.m_wndControl, 75, 40), kSkin);     // the face
  EXPECT_EQ(tarvo::test::Shown(pane.m_wndControl, 5, 5), kBackdrop);
  EXPECT_EQ(tarvo::test::Shown(pane.m_wndControl, 142, 182), RGB(60, 170, 80));  // the status picture

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 71, 96);
  HGDIOBJ old = SelectObject(memory, picture);
  RECT all{0, 0, 71, 96};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  CDC* dc = CDC::FromHandle(memory);
  pane.RenderTo(dc, 0, 0, 0, 0);  // offsets (-39, -26): the face at (75 - 39, 40 - 26)
  EXPECT_EQ(GetPixel(memory, 36, 14), kSkin);
  EXPECT_EQ(GetPixel(memory, 0, 0), kBackdrop);
  EXPECT_EQ(GetPixel(memory, 70, 0), kBackdrop);
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST_F(AvatarPane, CreateFailsWithoutAParentOrAControl) {
  CTWAvatarPane orphan;
  EXPECT_FALSE(orphan.Create("figure", 0, nullptr, 0, 2));
  tarvo::test::UnregisterControl("Avatar.ocx");
  CTWAvatarPane pane;
  EXPECT_FALSE(pane.Create("figure", 0, &host_.window, 0, 2));
  // The pane and its frame stay; every control call is skipped.
  EXPECT_TRUE(::IsWindow(pane.GetSafeHwnd()));
  EXPECT_TRUE(::IsWindow(pane.m_wndFrame.GetSafeHwnd()));
  pane.SetState(4);
  pane.RefreshControl();
  pane.ShowControl();
  EXPECT_TRUE(pane.RenderTo(nullptr, 0, 0, 0, 0));
  EXPECT_EQ(pane.Method38(), 0);
}

TEST_F(AvatarPane, TheLastCreateSetsTheBorderOfEveryPane) {
  CTWAvatarPane first, second;
  ASSERT_TRUE(first.Create("a", 0, &host_.window, 0, 2));
  ASSERT_TRUE(second.Create("b", 0, &host_.window, 1, 4));
  EXPECT_EQ(CTWAvatarPane::GetBorderWidth(), 4);
  first.SetSizeLevel(0, 0, 3, 0, 0);
  EXPECT_EQ(first.GetSize(), CSize(68, 92));
}

}  // namespace
