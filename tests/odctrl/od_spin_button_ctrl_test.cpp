// The spin control over the platform's up-down control: clicks on its two buttons step the
// control beneath, steps that would not move are refused (UDN_DELTAPOS answered 1) and leave the
// buddy alone, a wrapping spin refuses nothing, and its buttons cover the two halves.
#include "od_spin_button_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "od_test_pictures.h"
#include "user_events.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// The spin's parent: it records the scroll notifications and the answers its spin gave.
class SpinParent : public CWnd {
 public:
  std::vector<LRESULT> answers;  // to each UDN_DELTAPOS, in order
  std::vector<WORD> scrolls;     // SB_* codes of WM_VSCROLL and WM_HSCROLL
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) answers.push_back(result);
    if (message == WM_VSCROLL || message == WM_HSCROLL) scrolls.push_back(LOWORD(wParam));
    return result;
  }
};

class ODSpinTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(parent_.Make()); }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
  }
  // An up-down (with an edit buddy on its left) taken over by the spin, range and position set
  // before or after the take-over.
  void Make(DWORD style, int first, int second, int pos, bool setBefore = true, RECT r = {110, 10, 130, 50}) {
    buddy_ = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 40, parent_.m_hWnd,
                             nullptr, nullptr, nullptr);
    HWND control = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | style, r.left,
                                   r.top, r.right - r.left, r.bottom - r.top, parent_.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    if (setBefore) Configure(control, first, second, pos);
    ASSERT_TRUE(spin_.SubclassWindow(control));
    if (!setBefore) Configure(control, first, second, pos);
  }
  void Configure(HWND control, int first, int second, int pos) {
    SendMessageA(control, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy_), 0);
    SendMessageA(control, UDM_SETRANGE32, static_cast<WPARAM>(first), second);
    SendMessageA(control, UDM_SETPOS32, 0, pos);
  }
  // A click in the middle of button 0 or 1, long enough after the last one not to be a double
  // click (which an owner-drawn button reports as such, not as a click).
  void Click(int button) {
    tarvo::clock::Advance(1000);
    CRect r;
    spin_.GetButton(button)->GetWindowRect(&r);
    tarvo::user::InjectClick(r.CenterPoint().x, r.CenterPoint().y);
    Pump();
  }
  std::string Buddy() {
    char text[32] = "";
    GetWindowTextA(buddy_, text, sizeof text);
    return text;
  }
  SpinParent parent_;
  CODSpinButtonCtrl spin_;
  HWND buddy_ = nullptr;
};

// Clicks on the buttons, the position after each and the spin's answer to each step.
struct Steps {
  const char* name;
  DWORD style;
  int first, second, start;
  std::vector<int> clicks;
  std::vector<int> positions;
  std::vector<LRESULT> answers;
};

class ODSpinSteps : public ODSpinTest, public testing::WithParamInterface<Steps> {};

TEST_P(ODSpinSteps, EachClickStepsTheControlOrIsRefused) {
  const Steps& s = GetParam();
  Make(s.style, s.first, s.second, s.start);
  for (size_t i = 0; i < s.clicks.size(); ++i) {
    Click(s.clicks[i]);
    EXPECT_EQ(spin_.GetPos32(), s.positions[i]) << "click " << i;
    EXPECT_EQ(Buddy(), std::to_string(s.positions[i])) << "click " << i;
  }
  EXPECT_EQ(parent_.answers, s.answers);
}

INSTANTIATE_TEST_SUITE_P(
    Spins, ODSpinSteps,
    testing::Values(
        // The top button steps towards the range's second value; at the end a step is refused.
        Steps{"UpToTheTopThenDown", 0, 0, 3, 2, {0, 0, 1}, {3, 3, 2}, {0, 1, 0}},
        // A range given high to low: the bottom button steps up, and is refused at 100.
        Steps{"DownwardRange", 0, 100, 0, 99, {1, 1, 0}, {100, 100, 99}, {0, 1, 0}},
        // Left is the first button of a horizontal spin and steps down; refused at the bottom.
        Steps{"HorizontalLeftAtTheBottom", UDS_HORZ, 0, 5, 1, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
        // A wrapping spin lets the control go round: nothing is refused.
        Steps{"WrapGoesRound", UDS_WRAP, 0, 2, 2, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}}),
    [](const testing::TestParamInfo<Steps>& info) { return info.param.name; });

TEST_F(ODSpinTest, ARangeGivenHighToLowIsKeptInOrderAndAPositionOutsideItStartsAtTheBottom) {
  Make(0, 100, 0, 50);
  EXPECT_EQ(spin_.GetMinimum(), 0);
  EXPECT_EQ(spin_.GetMaximum(), 100);
  EXPECT_EQ(spin_.GetPosition(), 50);
  EXPECT_TRUE(spin_.IsActive());
  EXPECT_TRUE(spin_.IsBuddyEdit());
  SendMessageA(spin_.m_hWnd, UDM_SETRANGE32, 60, 80);  // read again: 50 lies outside
  EXPECT_EQ(spin_.GetMinimum(), 60);
  EXPECT_EQ(spin_.GetPosition(), 60);
}

TEST_F(ODSpinTest, AStepFromAPositionTheProgramSetIsMeasuredFromThatPosition) {
  // Taken over at 0, then set to 1 by the program: a step down to 0 moves.
  Make(0, 0, 5, 0, false);
  SendMessageA(spin_.m_hWnd, UDM_SETPOS32, 0, 1);
  Click(1);
  EXPECT_EQ(spin_.GetPos32(), 0);
  EXPECT_EQ(parent_.answers, std::vector<LRESULT>{0});
  EXPECT_EQ(parent_.scrolls, (std::vector<WORD>{SB_THUMBPOSITION, SB_ENDSCROLL}));
  Click(1);  // at the bottom: refused, and the parent hears only the end of the click
  EXPECT_EQ(parent_.answers, (std::vector<LRESULT>{0, 1}));
  EXPECT_EQ(parent_.scrolls, (std::vector<WORD>{SB_THUMBPOSITION, SB_ENDSCROLL, SB_ENDSCROLL}));
}

TEST_F(ODSpinTest, WithTheBookkeepingOffNothingIsRefusedByTheSpin) {
  Make(0, 0, 3, 3);
  spin_.Enable(FALSE);
  EXPECT_FALSE(spin_.IsActive());
  Click(0);
  EXPECT_EQ(parent_.answers, std::vector<LRESULT>{0});
  spin_.Enable(TRUE);
  Click(0);
  EXPECT_EQ(parent_.answers, (std::vector<LRESULT>{0, 1}));
}

// The two buttons split the control: top and bottom, or left and right with UDS_HORZ.
struct Halves {
  DWORD style;
  RECT control;
  RECT first, second;  // in the control's client co-ordinates
};

class ODSpinHalves : public ODSpinTest, public testing::WithParamInterface<Halves> {};

TEST_P(ODSpinHalves, TheButtonsCoverTheTwoHalvesFirstTheLeftOrTop) {
  const Halves& h = GetParam();
  Make(h.style, 0, 9, 0, true, h.control);
  for (int i = 0; i < 2; ++i) {
    CODButton* button = spin_.GetButton(i);
    ASSERT_NE(button, nullptr);
    CRect r;
    button->GetWindowRect(&r);
    spin_.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(i == 0 ? h.first : h.second)) << i;
    EXPECT_EQ(button->GetDlgCtrlID(), 100 + i);
    EXPECT_TRUE(button->GetStyle() & WS_VISIBLE);
  }
  char caption[4] = "";
  spin_.GetButton(0)->GetWindowText(caption, sizeof caption);
  EXPECT_STREQ(caption, "<");
  spin_.GetButton(1)->GetWindowText(caption, sizeof caption);
  EXPECT_STREQ(caption, ">");
  EXPECT_EQ(spin_.GetButton(2), nullptr);
  EXPECT_EQ(spin_.GetButton(-1), nullptr);
  // Moved elsewhere, the buttons follow the new client rectangle.
  spin_.MoveWindow(150, 60, 2 * (h.control.right - h.control.left), h.control.bottom - h.control.top);
  CRect moved;
  spin_.GetButton(1)->GetWindowRect(&moved);
  spin_.ScreenToClient(&moved);
  EXPECT_EQ(moved.right, 2 * (h.control.right - h.control.left));
}

INSTANTIATE_TEST_SUITE_P(Spins, ODSpinHalves,
                         testing::Values(Halves{UDS_HORZ, {110, 10, 150, 30}, {0, 0, 20, 20}, {20, 0, 40, 20}},
                                         Halves{0, {110, 10, 130, 51}, {0, 0, 20, 20}, {0, 20, 20, 41}}));

TEST_F(ODSpinTest, AControlMadeByTheSpinItselfGetsItsButtonsAndStepsLikeATakenOne) {
  buddy_ = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, parent_.m_hWnd, nullptr, nullptr,
                           nullptr);
  ASSERT_TRUE(spin_.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(110, 10, 130, 50), &parent_, 6));
  ASSERT_NE(spin_.GetButton(0)->GetSafeHwnd(), nullptr);
  Configure(spin_.m_hWnd, 0, 1, 1);
  Click(0);  // at the top already: refused
  Click(1);
  EXPECT_EQ(parent_.answers, (std::vector<LRESULT>{1, 0}));
  EXPECT_EQ(Buddy(), "0");
}

TEST_F(ODSpinTest, ANewBuddyPutsTheSpinRightBehindItInTheOrder) {
  HWND later = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 80, 100, 20, parent_.m_hWnd, nullptr,
                               nullptr, nullptr);
  Make(0, 0, 9, 0);  // made after the edit: above it in the order
  ASSERT_NE(::GetWindow(later, GW_HWNDNEXT), spin_.m_hWnd);
  spin_.SetBuddy(CWnd::FromHandle(later));
  EXPECT_EQ(::GetWindow(later, GW_HWNDNEXT), spin_.m_hWnd);
  EXPECT_TRUE(spin_.IsBuddyEdit());
}

}  // namespace
