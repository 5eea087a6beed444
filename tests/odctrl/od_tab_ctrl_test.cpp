// The skinned tab control: the pane and the tabs handed to the derived class in their order, the
// selection told to the parent, the system's arrows taken over by the spin with the theme's
// pictures and scrolling the row, turned text for a column of tabs, and its look from the theme.
#include "od_tab_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "test_env.h"
#include "user_events.h"
#include "win_time.h"
#include "win_files.h"
#include "window_pixel.h"

namespace {

using namespace tarvo::test;

// What the base asked the derived class to draw: 'P' the pane, 'I' a tab, 'B' a tab's border.
struct Drawn {
  char what;
  UINT item;
  UINT state;
  RECT rect;
};

// A derived tab control: records each drawing call and writes each tab's text in black.
class RecordingTab : public CODTabCtrl {
 public:
  using CODTabCtrl::CODTabCtrl;
  std::vector<Drawn> drawn;
  void DrawPane(LPDRAWITEMSTRUCT d) override { drawn.push_back({'P', 0, 0, d->rcItem}); }
  LOGFONTA font{};  // the font the last tab was drawn with
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    drawn.push_back({'I', d->itemID, d->itemState, d->rcItem});
    ::GetObjectA(::GetCurrentObject(d->hDC, OBJ_FONT), sizeof font, &font);
    char text[32] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    GetItem(static_cast<int>(d->itemID), &item);
    ::SetTextColor(d->hDC, kBlack);
    ::SetBkMode(d->hDC, TRANSPARENT);
    // Text turned up a column stands on the tab's right edge (the base aligns it at its bottom).
    bool vertical = GetStyle() & TCS_VERTICAL;
    ::TextOutA(d->hDC, vertical ? d->rcItem.right - 3 : d->rcItem.left + 4, vertical ? d->rcItem.bottom - 4 : d->rcItem.top + 2,
               text, static_cast<int>(std::strlen(text)));
  }
  void DrawItemBorder(LPDRAWITEMSTRUCT d) override { drawn.push_back({'B', d->itemID, d->itemState, d->rcItem}); }
};

// The tab control's parent: it hears the selection notifications in order.
class TabParent : public CWnd {
 public:
  std::vector<UINT> notes;
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) notes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ODTabTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(parent_.Make()); }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
    ODExit();
  }
  void Make(DWORD style, int width, int count, int height = 100) {
    HWND control = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                                   parent_.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    tab_ = std::make_unique<RecordingTab>();  // made now: it takes the theme loaded by then
    ASSERT_TRUE(tab_->SubclassWindow(control));
    for (int i = 0; i < count; ++i) tab_->InsertItem(i, ("tab" + std::to_string(i)).c_str());
  }
  static void LoadTheme(const char* name) {
    ODExit();
    ASSERT_EQ(ODInit(tarvo::path::FromHost(InstallDir() + "/odctrls/" + name + ".ini").c_str(), 1), 1);
  }
  // Apart from the last click: never a double click.
  void ClickIn(CWnd* window, CRect r) {
    tarvo::clock::Advance(1000);
    window->ClientToScreen(&r);
    tarvo::user::InjectClick(r.CenterPoint().x, r.CenterPoint().y);
    Pump();
  }
  COLORREF Pixel(int x, int y) {
    return WindowPixel(tab_->m_hWnd, x, y);
  }
  TabParent parent_;
  std::unique_ptr<RecordingTab> tab_;
};

TEST_F(ODTabTest, ThePaneComesFirstThenTheTabsFromTheLastTheSelectedOneLast) {
  Make(0, 280, 4);
  tab_->SetCurSel(1);
  tab_->drawn.clear();
  tab_->RedrawWindow();
  std::string order;
  for (const Drawn& d : tab_->drawn) order += d.what + std::to_string(d.item) + std::to_string(d.state) + " ";
  EXPECT_EQ(order, "P00 I30 B30 I20 B20 I00 B00 I11 B11 ");
  CRect display;
  tab_->GetClientRect(&display);
  tab_->AdjustRect(FALSE, &display);
  EXPECT_EQ(tab_->drawn[0].rect.top, display.top - 2);
  EXPECT_EQ(tab_->drawn[0].rect.bottom, 100);
  CRect second;
  tab_->GetItemRect(2, &second);
  EXPECT_EQ(CRect(tab_->drawn[3].rect), second);
  // With no tabs only the pane is drawn.
  tab_->DeleteAllItems();
  tab_->drawn.clear();
  tab_->RedrawWindow();
  ASSERT_EQ(tab_->drawn.size(), 1u);
  EXPECT_EQ(tab_->drawn[0].what, 'P');
}

TEST_F(ODTabTest, TheTabsAreDrawnInTheFontGivenAndTurnedForAColumn) {
  Make(0, 280, 2);
  LOGFONTA given{};
  given.lfHeight = -20;
  given.lfWeight = FW_BOLD;
  std::strcpy(given.lfFaceName, "Arial");
  tab_->SetLogFont(&given, TRUE);
  tab_->UpdateWindow();
  EXPECT_EQ(tab_->font.lfHeight, -20);
  EXPECT_EQ(tab_->font.lfWeight, FW_BOLD);
  EXPECT_STREQ(tab_->font.lfFaceName, "Arial");
  EXPECT_EQ(tab_->font.lfEscapement, 0);
  LOGFONTA back{};
  tab_->GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -20);
  tab_->ModifyStyle(0, TCS_VERTICAL);
  tab_->RedrawWindow();
  EXPECT_EQ(tab_->font.lfEscapement, 900);
}

TEST_F(ODTabTest, AClickOnATabTellsTheParentAndIsMarkedAsTheLibrarys) {
  Make(0, 280, 3);
  CRect third;
  tab_->GetItemRect(2, &third);
  parent_.notes.clear();
  ClickIn(tab_.get(), third);
  EXPECT_EQ(tab_->GetCurSel(), 2);
  EXPECT_EQ(parent_.notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(::GetPropA(tab_->m_hWnd, "ODCtrl"), reinterpret_cast<HANDLE>(0x1000));
  EXPECT_EQ(::GetPropA(tab_->m_hWnd, "ODTabCtrl"), reinterpret_cast<HANDLE>(0x100B));
}

TEST_F(ODTabTest, ModesOutsideZeroToTwoChangeNothing) {
  Make(0, 280, 1);
  EXPECT_FALSE(tab_->SetMode(3));
  EXPECT_FALSE(tab_->SetMode(-1));
  EXPECT_EQ(tab_->GetMode(), 0);
  EXPECT_FALSE(tab_->GetStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_TRUE(tab_->SetMode(2));
  EXPECT_TRUE(tab_->GetStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_TRUE(tab_->SetMode(0));
  EXPECT_FALSE(tab_->GetStyle() & TCS_OWNERDRAWFIXED);
  // Made in an owner-drawn mode, the window takes the style when it is taken over or made.
  RecordingTab owner(1);
  HWND control = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD, 0, 0, 50, 50, parent_.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner.SubclassWindow(control));
  EXPECT_TRUE(owner.GetStyle() & TCS_OWNERDRAWFIXED);
  RecordingTab made(2);
  ASSERT_TRUE(made.Create(WS_CHILD, CRect(0, 60, 50, 110), &parent_, 12));
  EXPECT_TRUE(made.GetStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_EQ(::GetPropA(made.m_hWnd, "ODTabCtrl"), reinterpret_cast<HANDLE>(0x100B));
}

TEST_F(ODTabTest, TheSystemsArrowsBecomeTheSpinWhichScrollsTheRow) {
  Make(0, 120, 2);
  EXPECT_EQ(tab_->GetSpin(), nullptr);  // the tabs fit: no arrows yet
  for (int i = 2; i < 8; ++i) tab_->InsertItem(i, "more");
  CODSpinButtonCtrl* spin = tab_->GetSpin();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->m_hWnd, ::FindWindowExA(tab_->m_hWnd, nullptr, UPDOWN_CLASSA, nullptr));
  EXPECT_TRUE(spin->IsWindowVisible());
  ASSERT_NE(spin->GetButton(1)->GetSafeHwnd(), nullptr);
  char caption[4] = "x";
  spin->GetButton(1)->GetWindowText(caption, sizeof caption);
  EXPECT_STREQ(caption, "");  // the theme's pictures instead of the "<" and ">"

  CRect first, second;
  tab_->GetItemRect(0, &first);
  tab_->GetItemRect(1, &second);
  CRect right;
  spin->GetButton(1)->GetWindowRect(&right);
  tab_->ScreenToClient(&right);
  ClickIn(tab_.get(), right);
  CRect moved;
  tab_->GetItemRect(1, &moved);
  EXPECT_EQ(moved.left, first.left);  // the second tab starts the row now
  CRect left;
  spin->GetButton(0)->GetWindowRect(&left);
  tab_->ScreenToClient(&left);
  ClickIn(tab_.get(), left);
  ClickIn(tab_.get(), left);  // already at the start: the spin refuses the step
  tab_->GetItemRect(1, &moved);
  EXPECT_EQ(moved, second);
}

TEST_F(ODTabTest, AColumnOfTabsDrawsItsTextTurned) {
  Make(TCS_VERTICAL, 200, 0, 260);
  tab_->InsertItem(0, "WWWWWWWW");
  tab_->SetCurSel(0);
  tab_->RedrawWindow();
  CRect r;
  tab_->GetItemRect(0, &r);
  ASSERT_GT(r.Height(), r.Width());
  // The dark of the text runs up the tab, not across it.
  int top = r.bottom, bottom = r.top, leftmost = r.right, rightmost = r.left;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right + 4; ++x)
      if (COLORREF c = Pixel(x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
  ASSERT_LT(top, bottom);
  EXPECT_GT(bottom - top, 3 * (rightmost - leftmost));
}

TEST_F(ODTabTest, ColoursSetByTheProgramOutliveAThemeChangeTheOthersFollowIt) {
  LoadTheme("blue");
  Make(0, 280, 2);
  COLORREF blueBack = tab_->GetColour(CODTabCtrl::kBackTab);
  EXPECT_EQ(blueBack, static_cast<COLORREF>(ODGetColor("ODTabCtrl", "ColorBackTab", 0)));
  tab_->UpdateWindow();
  EXPECT_EQ(Pixel(270, 90), blueBack);
  COLORREF old = tab_->SetBorderColor(kMagenta);
  EXPECT_EQ(old, static_cast<COLORREF>(ODGetColor("ODTabCtrl", "ColorBorder", 0)));

  LoadTheme("green");
  ::SendMessageA(tab_->m_hWnd, ODThemeChangeMessage(), 0, 0);
  Pump();
  COLORREF greenBack = static_cast<COLORREF>(ODGetColor("ODTabCtrl", "ColorBackTab", 0));
  EXPECT_NE(greenBack, blueBack);
  EXPECT_EQ(tab_->GetColour(CODTabCtrl::kBackTab), greenBack);
  EXPECT_EQ(tab_->GetColour(CODTabCtrl::kBorder), kMagenta);
  tab_->UpdateWindow();
  EXPECT_EQ(Pixel(270, 90), greenBack);
}

// The colour at (x, y) of a theme picture.
COLORREF PictureColour(int id, int x, int y) {
  HBITMAP picture = ODLoadImage(id, "TWIMAGE");
  if (!picture) return CLR_INVALID;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  COLORREF c = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
  return c;
}

TEST_F(ODTabTest, TheSpinsButtonsShowTheThemesArrowsAndFollowAThemeChange) {
  LoadTheme("blue");
  Make(0, 120, 8);
  ASSERT_NE(tab_->GetSpin(), nullptr);
  CODButton* right = tab_->GetSpin()->GetButton(1);
  // A plain face pixel of the right arrow's picture, counted over the button.
  auto faces = [&](COLORREF face) {
    right->RedrawWindow();
    CRect r;
    right->GetClientRect(&r);
    HDC dc = ::GetDC(right->m_hWnd);
    int count = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) count += ::GetPixel(dc, x, y) == face;
    ::ReleaseDC(right->m_hWnd, dc);
    return count;
  };
  const COLORREF blue = PictureColour(ODGetInt("ODTabCtrl", "FlipRightOutImage", 0), 2, 2);
  EXPECT_GT(faces(blue), 40);

  LoadTheme("green");
  EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
  Pump();
  const COLORREF green = PictureColour(ODGetInt("ODTabCtrl", "FlipRightOutImage", 0), 2, 2);
  ASSERT_NE(green, blue);
  EXPECT_GT(faces(green), 40);
  EXPECT_EQ(faces(blue), 0);
}

// The white pixels of a w x h area of a DC, moved to start at (0, 0): an arrow's shape wherever it
// was drawn.
std::vector<std::pair<int, int>> WhiteShape(HDC dc, int w, int h) {
  std::vector<std::pair<int, int>> shape;
  int left = w, top = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (::GetPixel(dc, x, y) == kWhite) {
        shape.emplace_back(x, y);
        left = std::min(left, x);
        top = std::min(top, y);
      }
  for (auto& [x, y] : shape) x -= left, y -= top;
  return shape;
}

// Which picture each spin button shows: left and right along a row, top and bottom down a column.
struct Arrow {
  DWORD style;
  int button;
  const char* key;
};

class ODTabArrows : public ODTabTest, public testing::WithParamInterface<Arrow> {};

TEST_P(ODTabArrows, EachSpinButtonShowsTheArrowOfItsWay) {
  const Arrow& a = GetParam();
  LoadTheme("blue");
  Make(a.style, 120, 8, 120);
  ASSERT_NE(tab_->GetSpin(), nullptr);
  CODButton* button = tab_->GetSpin()->GetButton(a.button);
  button->RedrawWindow();
  CRect r;
  button->GetClientRect(&r);
  HDC shown = ::GetDC(button->m_hWnd);
  auto drawn = WhiteShape(shown, r.Width(), r.Height());
  ::ReleaseDC(button->m_hWnd, shown);
  HBITMAP picture = ODLoadImage(ODGetInt("ODTabCtrl", a.key, 0), "TWIMAGE");
  ASSERT_NE(picture, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  BITMAP info{};
  ::GetObjectA(picture, sizeof info, &info);
  auto expected = WhiteShape(dc, info.bmWidth, info.bmHeight);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, ODTabArrows,
                         testing::Values(Arrow{0, 0, "FlipLeftOutImage"}, Arrow{0, 1, "FlipRightOutImage"},
                                         Arrow{TCS_VERTICAL, 0, "FlipTopOutImage"},
                                         Arrow{TCS_VERTICAL, 1, "FlipBottomOutImage"}));

}  // namespace
