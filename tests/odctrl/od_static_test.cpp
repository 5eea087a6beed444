// The owner-drawn label: its themed border, gradient, picture and see-through backgrounds under
// two themes, its rows of text, links opened from a click and marked visited, the cursor over
// links, the marquee stopped while the mouse is over it, and its size fitted to its text.
#include "od_static.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "od_test_pictures.h"
#include "od_theme.h"
#include "pack_file.h"
#include "test_env.h"
#include "user_events.h"
#include "win_process.h"
#include "win_time.h"
#include "window_pixel.h"
#include "windows_path.h"

namespace {

using namespace tarvo::test;

// Colours the screen's 16 bits keep as they are.
constexpr COLORREF kParent = kWhite;
constexpr COLORREF kLink = kBlue, kLinkHover = kGreen, kVisited = kMagenta;

// A theme's colours of the label.
struct Look {
  const char* border;
  const char* back;
  COLORREF borderColour, backColour;
};
constexpr Look kFirstStaticLook{"#255#0#0", "#255#255#0", kRed, kYellow};
constexpr Look kSecondStaticLook{"#0#0#255", "#0#255#255", kBlue, kCyan};

// A colour as the screen's 5-6-5 bits show it.
COLORREF OnScreen(COLORREF c) {
  const int r = GetRValue(c) >> 3, g = GetGValue(c) >> 2, b = GetBValue(c) >> 3;
  return RGB(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
}

class ODStaticTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("static");
    ini_ = folder_ + "/theme.ini";
    WriteTheme(kFirstStaticLook, "");
    ASSERT_EQ(ODInit(("C:" + ini_).c_str(), 1), 1);
    brush_ = CreateSolidBrush(kParent);
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0, nullptr, brush_), "", WS_POPUP | WS_VISIBLE, kParentLeft,
                                 kParentTop, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    Pump();
    DeleteObject(brush_);
    ODExit();
    tarvo::user::ResetMessageBoxes();
  }
  void WriteTheme(const Look& look, const std::string& more) {
    WriteFile(ini_, "[Resource]\nResFile=" + InstallDir() + "/odctrls/ODCtrlRes.dll\n[ODStatic]\nBorderColor=" +
                        look.border + "\nBorderWidth=2\nBkStartColor=" + look.back + "\nBkEndColor=" + look.back +
                        "\nFocusCursor=1\n" + more + "\n[ODTxtMov]\nTxtMovNormalColor=#0#0#0\n"
                        "TxtMovLinkerColor=#0#0#255\nTxtMovLinkerFocusColor=#0#255#0\nTxtMovVisitedColor=#255#0#255\n");
  }
  // The theme file is rewritten and every window of ours told, as the library's switch does.
  void ChangeTheme(const Look& look, const std::string& more = "") {
    WriteTheme(look, more);
    EnumThreadWindows(GetCurrentThreadId(), ODThemeWndTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
    EnumThreadWindows(GetCurrentThreadId(), ODBroadcastTopLevelProc, reinterpret_cast<LPARAM>(ODThemeBroadcast()));
    Pump();
  }
  void Make(CODStatic& label, LPCSTR text, RECT where) {
    ASSERT_TRUE(label.Create(text, WS_CHILD | WS_VISIBLE, where, &parent_, 7));
    Pump();
  }
  static COLORREF At(CWnd& window, int x, int y) {
    return WindowPixel(window.m_hWnd, x, y);
  }
  static int Count(CWnd& window, COLORREF colour) {
    CRect client;
    window.GetClientRect(&client);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) count += At(window, x, y) == colour;
    return count;
  }
  // Moves the mouse twice to a point of the label (the first move only starts the hover).
  void Point(CWnd& label, int x, int y) {
    CRect at;
    label.GetWindowRect(&at);
    for (int step : {1, 0}) {
      tarvo::user::InjectMouseMove(at.left + x + step, at.top + y);
      Pump();
    }
  }
  void Click(CWnd& label, int x, int y) {
    CRect at;
    label.GetWindowRect(&at);
    tarvo::user::InjectClick(at.left + x, at.top + y);
    Pump();
  }
  std::string folder_, ini_;
  HBRUSH brush_ = nullptr;
  CWnd parent_;
};

TEST_F(ODStaticTest, TheThemesBorderAndGradientPaintTheLabelAndFollowATheme) {
  CODStatic themed, own;
  Make(themed, "", {10, 10, 60, 40});
  Make(own, "", {70, 10, 120, 40});
  EXPECT_EQ(GetPropA(themed.m_hWnd, "ODStatic"), reinterpret_cast<HANDLE>(0x1003));
  EXPECT_EQ(GetPropA(themed.m_hWnd, "ODCtrl"), reinterpret_cast<HANDLE>(0x1000));
  EXPECT_TRUE(themed.GetStyle() & SS_NOTIFY);
  struct Probe {
    int x, y;
    bool border;
  } probes[] = {{0, 0, true}, {1, 20, true}, {49, 29, true}, {25, 28, true}, {2, 2, false}, {25, 15, false}, {47, 27, false}};
  for (const Probe& p : probes)
    EXPECT_EQ(At(themed, p.x, p.y), p.border ? kRed : kYellow) << p.x << "," << p.y;

  own.SetBorderColor(kBlack);
  EXPECT_EQ(own.SetBkStartColor(kWhite), kYellow);
  own.SetBkEndColor(static_cast<COLORREF>(-1));  // the same as the start
  Pump();
  EXPECT_EQ(At(own, 0, 0), kBlack);
  EXPECT_EQ(At(own, 25, 15), kWhite);

  ChangeTheme(kSecondStaticLook);
  for (const Probe& p : probes)
    EXPECT_EQ(At(themed, p.x, p.y), p.border ? kBlue : kCyan) << p.x << "," << p.y;
  EXPECT_EQ(At(own, 0, 0), kBlack);  // set by hand: kept
  EXPECT_EQ(At(own, 25, 15), kWhite);
  EXPECT_EQ(own.GetBorderWidth(), 2);  // not set: the theme's
}

TEST_F(ODStaticTest, ThePictureOrTheParentsPixelsMakeTheBackground) {
  CODStatic see, picture;
  Make(see, "", {10, 10, 60, 40});
  see.SetBkMode(CODStatic::kTransparent);
  Pump();
  EXPECT_EQ(At(see, 0, 0), kRed);
  EXPECT_EQ(At(see, 25, 15), kParent);

  // The theme's picture of id 150, tiled from the inner corner.
  HBITMAP tile = ODLoadImage(150, "TWImage");
  ASSERT_NE(tile, nullptr);
  Canvas expected(2, 2);
  {
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, tile);
    BitBlt(expected.dc(), 0, 0, 2, 2, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(tile);
  }
  ChangeTheme(kFirstStaticLook, "BkMode=1\nBkImg=0,150");
  Make(picture, "", {70, 10, 120, 40});
  EXPECT_EQ(picture.GetBkMode(), CODStatic::kImage);
  EXPECT_EQ(At(picture, 2, 2), OnScreen(expected.At(0, 0)));
  EXPECT_EQ(At(picture, 3, 3), OnScreen(expected.At(1, 1)));
  BITMAP info{};
  HBITMAP again = ODLoadImage(150, "TWImage");
  GetObjectA(again, sizeof info, &info);
  DeleteObject(again);
  const SIZE fitted = picture.SizeToContent(0);
  EXPECT_EQ(fitted.cx, info.bmWidth + 4);  // the picture within the border of 2
  EXPECT_EQ(fitted.cy, info.bmHeight + 4);
  EXPECT_EQ(At(see, 25, 15), kParent);  // the set mode outlives the theme's
  ChangeTheme(kFirstStaticLook, "BkMode=0");  // the class's mode outlives the theme's file otherwise
}

TEST_F(ODStaticTest, AnAnimatedPictureStepsOnTheLabelsTimer) {
  // The theme's spinner: eight frames 120 ms apart.
  ChangeTheme(kFirstStaticLook, "BkMode=1\nBkImg=0,120,16711935,8,1,8,120");
  CODStatic label;
  Make(label, "", {10, 10, 40, 40});
  auto shot = [&] {
    std::vector<COLORREF> pixels;
    for (int y = 2; y < 26; ++y)
      for (int x = 2; x < 26; ++x) pixels.push_back(At(label, x, y));
    return pixels;
  };
  const auto first = shot();
  tarvo::clock::Advance(60);
  Pump();
  EXPECT_EQ(shot(), first);
  tarvo::clock::Advance(60);
  Pump();
  EXPECT_NE(shot(), first);
  label.SetBkMode(CODStatic::kGradient);  // stopped with its mode
  Pump();
  const auto still = shot();
  tarvo::clock::Advance(240);
  Pump();
  EXPECT_EQ(shot(), still);
  ChangeTheme(kFirstStaticLook, "BkMode=0");
}

TEST_F(ODStaticTest, LinesBecomeRowsAndTheLabelFitsItsText) {
  CODStatic label;
  Make(label, "one\n\nthree", {10, 10, 200, 100});
  CODTxtMov& text = label.GetTxtMov();
  ASSERT_EQ(text.GetRowCount(), 3);
  EXPECT_EQ(text.GetCell(1, 0)->text, " ");
  // The rows are drawn: pixels neither border nor background, the theme's black blended over it.
  const int total = 190 * 90;
  EXPECT_GT(total - Count(label, kYellow) - Count(label, kRed), 100);

  label.SetWindowText("a\nb");
  EXPECT_EQ(text.GetText(), "a\nb");
  CString kept;
  label.GetWindowText(kept);
  EXPECT_STREQ(kept, "a\nb");

  label.SetMargins(RECT{3, 4, 5, 6});
  CClientDC dc(&label);
  const SIZE content = text.Measure(&dc);
  const SIZE size = label.SizeToContent(1);
  EXPECT_EQ(size.cx, content.cx + 3 + 5 + 4);
  EXPECT_EQ(size.cy, content.cy + 4 + 6 + 4);
  CRect now;
  label.GetWindowRect(&now);
  parent_.ScreenToClient(&now);
  EXPECT_EQ(now, CRect(10, 10, 10 + size.cx, 10 + size.cy));
  EXPECT_GT(content.cy, 2 * 10);  // two rows
}

TEST_F(ODStaticTest, AClickOnALinkOpensItAndMarksItVisited) {
  CODStatic label;
  Make(label, "", {10, 10, 200, 40});
  label.GetTxtMov().SetMarkup("<TR><TD href=http://tarvo.example/rules>rules</TD><TD Pos=20>plain</TD></TR>");
  label.Invalidate();
  Pump();
  EXPECT_GT(Count(label, kLink), 5);

  tarvo::process::StartRecording();
  Click(label, 100, 8);  // beside the link: nothing opens
  EXPECT_TRUE(tarvo::process::RecordedLaunches().empty());
  Point(label, 8, 8);
  EXPECT_GT(Count(label, kLinkHover), 5);
  Click(label, 8, 8);
  const auto launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, "http://tarvo.example/rules");
  EXPECT_EQ(launches[0].verb, "open");
  EXPECT_TRUE(label.GetTxtMov().GetCell(0, 0)->nState & CODTxtCell::kVisited);
  EXPECT_GT(Count(label, kVisited), 5);
  EXPECT_EQ(Count(label, kLink), 0);
}

TEST_F(ODStaticTest, ALinkThatCannotOpenBeepsAndSaysSo) {
  CODStatic label;
  Make(label, "", {10, 10, 200, 40});
  const std::string missing = Windows(folder_ + "/missing.doc");
  label.GetTxtMov().SetMarkup(("<TR><TD href=" + missing + ">notes</TD></TR>").c_str());
  label.Invalidate();
  Pump();
  const int beeps = tarvo::user::Beeps();
  Point(label, 8, 8);
  Click(label, 8, 8);
  EXPECT_EQ(tarvo::user::Beeps(), beeps + 1);
  const auto boxes = tarvo::user::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to execute file " + missing + "\n");
  EXPECT_FALSE(label.GetTxtMov().GetCell(0, 0)->nState & CODTxtCell::kVisited);
}

TEST_F(ODStaticTest, TheCursorChangesOverLinksAndTheTipFollowsTheCell) {
  CODStatic label;
  Make(label, "", {10, 10, 200, 40});
  label.GetTxtMov().SetMarkup("<TR><TD href=www.tarvo.example ToolTip=home>home</TD><TD Pos=40>plain</TD></TR>");
  label.SetTipText("the label");
  HCURSOR hand = CopyCursor(LoadCursorA(nullptr, IDC_HAND)), normal = CopyCursor(LoadCursorA(nullptr, IDC_IBEAM));
  label.SetFocusCursor(hand);
  label.SetNormalCursor(normal);
  Point(label, 8, 8);
  EXPECT_EQ(GetCursor(), hand);
  EXPECT_EQ(label.GetCurrentTip(), "home");
  Point(label, 150, 8);
  EXPECT_EQ(GetCursor(), normal);
  EXPECT_EQ(label.GetCurrentTip(), "the label");
  // The label's tooltip (made by its owner) hears the current tip with each message relayed.
  ASSERT_TRUE(label.GetTooltip().Create(&parent_, FALSE));
  label.GetTooltip().AddTool(label.m_hWnd, "", nullptr, 0);
  MSG move{label.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(150, 8), 0, {}};
  CWnd::WalkPreTranslateTree(parent_.m_hWnd, &move);
  EXPECT_EQ(label.GetTooltip().GetTool(0)->text, "the label");
  // Replaced while shown: the old cursor goes, and the screen still has one.
  label.SetNormalCursor(nullptr);
  EXPECT_NE(GetCursor(), nullptr);
  EXPECT_NE(GetCursor(), normal);
}

TEST_F(ODStaticTest, AMarqueeStopsWhileTheMouseIsOverItAndRunsAgainAfter) {
  CODStatic label;
  Make(label, "", {10, 10, 200, 40});
  label.GetTxtMov().SetMarkup("<TR MovingPos=2><TD>moving</TD></TR>");
  label.GetTxtMov().SetMoving(TRUE);
  tarvo::clock::Advance(100);
  Pump();
  const float moved = label.GetTxtMov().GetRowOffset(0);
  EXPECT_GT(moved, 0.0f);
  Point(label, 50, 10);
  EXPECT_TRUE(label.IsHover());
  EXPECT_FALSE(label.GetTxtMov().IsMoving());
  tarvo::clock::Advance(100);
  Pump();
  const float stopped = label.GetTxtMov().GetRowOffset(0);
  tarvo::clock::Advance(100);
  Pump();
  EXPECT_EQ(label.GetTxtMov().GetRowOffset(0), stopped);

  tarvo::user::InjectMouseMove(kParentLeft + 290, kParentTop + 190);  // onto the parent
  Pump();
  EXPECT_FALSE(label.IsHover());
  EXPECT_TRUE(label.GetTxtMov().IsMoving());
  tarvo::clock::Advance(100);
  Pump();
  EXPECT_NE(label.GetTxtMov().GetRowOffset(0), stopped);
}

// A label that keeps the messages of the broadcast's id it hears.
class HearingStatic : public CODStatic {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> heard;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APP + 5) heard.emplace_back(wParam, lParam);
    return CODStatic::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ODStaticTest, AnExistingStaticIsTakenOverAndBroadcastsReachEveryLabelBelow) {
  HWND plain = CreateWindowExA(0, "STATIC", "taken\nover", WS_CHILD | WS_VISIBLE, 10, 10, 100, 40, parent_.m_hWnd,
                               nullptr, nullptr, nullptr);
  HearingStatic taken;
  ASSERT_TRUE(taken.SubclassWindow(plain));
  EXPECT_EQ(GetPropA(plain, "ODStatic"), reinterpret_cast<HANDLE>(0x1003));
  EXPECT_TRUE(taken.GetStyle() & SS_NOTIFY);
  EXPECT_EQ(taken.GetTxtMov().GetRowCount(), 2);
  Pump();
  EXPECT_EQ(At(taken, 0, 0), kRed);  // the theme's border

  // One label deeper down, and a window that is no label.
  CWnd box;
  ASSERT_TRUE(box.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(120, 10, 280, 100), &parent_, 9));
  HearingStatic inner;
  ASSERT_TRUE(inner.Create("", WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 30), &box, 10));
  CODStatic::Broadcast(parent_.m_hWnd, OD_BROADCAST{WM_APP + 5, 1, 2, TRUE});
  const std::vector<std::pair<WPARAM, LPARAM>> once{{1, 2}};
  EXPECT_EQ(taken.heard, once);  // sent: already there
  EXPECT_EQ(inner.heard, once);
  CODStatic::Broadcast(parent_.m_hWnd, OD_BROADCAST{WM_APP + 5, 3, 4, FALSE});
  EXPECT_EQ(inner.heard.size(), 1u);  // posted: there after the queue is handled
  Pump();
  EXPECT_EQ(inner.heard.back(), (std::pair<WPARAM, LPARAM>{3, 4}));
  EXPECT_EQ(taken.heard.size(), 2u);
}

// A theme package's cursor is made anew for the theme each time it is loaded: the link cursor the
// label loaded must stay alive while it is the one shown.
TEST(ODStaticPackage, TheThemesLinkCursorStaysAliveWhileShown) {
  const std::string folder = MakeTempDir("static_pack"), path = folder + "/theme.pak";
  const std::string cursor =
      ReadFile((std::filesystem::path(TestData()).parent_path().parent_path() / "platform/fixtures/tiny.cur").string());
  ASSERT_FALSE(cursor.empty());
  {
    CPackFile pack;
    ASSERT_TRUE(pack.Open(Windows(path).c_str(), TRUE));
    const std::string ini = "[Resource]\nCursor5=link\n[ODStatic]\nFocusCursor=5\n";
    ASSERT_TRUE(pack.AddEntry("ZEZavur.ini", reinterpret_cast<const BYTE*>(ini.data()),
                              static_cast<DWORD>(ini.size()), 0, nullptr, 0, FALSE));
    ASSERT_TRUE(pack.AddEntry("link", reinterpret_cast<const BYTE*>(cursor.data()),
                              static_cast<DWORD>(cursor.size()), 0, nullptr, 0, FALSE));
  }
  ASSERT_EQ(ODInit(Windows(path).c_str(), 0), 1);
  {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr));
    CODStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 40), &parent, 1));
    label.GetTxtMov().SetMarkup("<TR><TD href=www.tarvo.example>home</TD></TR>");
    Pump();
    for (int x : {6, 5}) {
      tarvo::user::InjectMouseMove(x, 8);
      Pump();
    }
    HCURSOR shown = GetCursor();
    ASSERT_NE(shown, nullptr);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(shown, &info));  // a live cursor
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    label.DestroyWindow();
    EXPECT_NE(GetCursor(), shown);  // taken off the screen before it went
    parent.DestroyWindow();
  }
  ODExit();
}

}  // namespace
