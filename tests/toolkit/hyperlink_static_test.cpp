// The hyperlink static: the links it finds in its text, how it draws them, the hand and capture
// over a link, and the address a click opens, through input injected at the top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "afx.h"
#include "resource_ids.h"
#include "user_events.h"
#include "widgets/hyperlink_static.h"
#include "window_pixel.h"
#include "windows.h"
#include "test_env.h"
#include "toolkit_env.h"

namespace {

using tarvo::user::Button;
using tarvo::user::InjectMouseButton;
using tarvo::user::InjectMouseMove;

using tarvo::test::kResDll;

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A parent that keeps the font it is given, as a dialog does.
class CFontParent : public CWnd {
 public:
  HFONT font = nullptr;

 protected:
  LRESULT OnSetFont(WPARAM wParam, LPARAM) {
    font = reinterpret_cast<HFONT>(wParam);
    return 0;
  }
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFontParent, CWnd)
  ON_MESSAGE(WM_SETFONT, OnSetFont)
  ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

class HyperLinkStatic : public testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    AfxSetResourceHandle(resources_);
    tarvo::process::StartRecording();
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE,
                                 CRect(100, 100, 500, 300), nullptr, 0));
    font_.CreatePointFont(90, "宋体");
    parent_.SetFont(&font_, FALSE);
    InjectMouseMove(0, 0);
  }
  void TearDown() override {
    if (text_.m_hWnd) text_.DestroyWindow();
    parent_.DestroyWindow();
    tarvo::process::StopRecording();
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(resources_);
  }

  // A text control at (10, 10) of the parent's client area, painted once.
  void Show(const char* text, CRect rect = CRect(10, 10, 310, 110)) {
    ASSERT_TRUE(text_.Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, rect, &parent_, IDC_TW_MSG_BOX_TEXT));
    Paint();
  }
  void Paint() {
    text_.Invalidate();
    text_.UpdateWindow();
    Pump();
  }
  // The screen point of a point of the control's client area.
  CPoint Screen(CPoint p) const {
    text_.ClientToScreen(&p);
    return p;
  }
  CPoint Centre(const RECT& r) const { return Screen(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)); }
  void MoveTo(CPoint p) {
    InjectMouseMove(p.x, p.y);
    Pump();
  }
  void ClickAt(CPoint p) {
    MoveTo(p);
    InjectMouseButton(Button::Left, true, p.x, p.y);
    InjectMouseButton(Button::Left, false, p.x, p.y);
    Pump();
  }
  std::vector<std::string> Opened() const {
    std::vector<std::string> files;
    for (const auto& launch : tarvo::process::RecordedLaunches()) {
      EXPECT_EQ(launch.verb, "open");
      files.push_back(launch.program);
    }
    return files;
  }
  // The width of a text in the parent's font.
  int Width(const char* s) {
    CClientDC dc(&text_);
    CFont* old = dc.SelectObject(&font_);
    int w = dc.GetTextExtent(s, static_cast<int>(strlen(s))).cx;
    dc.SelectObject(old);
    return w;
  }
  int Height() {
    CClientDC dc(&text_);
    CFont* old = dc.SelectObject(&font_);
    int h = dc.GetTextExtent("A", 1).cy;
    dc.SelectObject(old);
    return h;
  }
  COLORREF Pixel(int x, int y) {
    return tarvo::test::WindowPixel(text_.m_hWnd, x, y);
  }
  // Whether any pixel of a rectangle of the control is mostly of the colour (text is smoothed).
  bool Shows(const RECT& r, COLORREF colour) {
    auto near = [](int a, int b) { return std::abs(a - b) < 96; };
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF c = Pixel(x, y);
        if (near(GetRValue(c), GetRValue(colour)) && near(GetGValue(c), GetGValue(colour)) &&
            near(GetBValue(c), GetBValue(colour)))
          return true;
      }
    return false;
  }

  HMODULE resources_ = nullptr;
  CFontParent parent_;
  CFont font_;
  CHyperLinkStatic text_;
};

TEST_F(HyperLinkStatic, AnAnchorTagShowsItsTextUnderlinedAndAClickOpensItsAddress) {
  Show("Click <a href=\"http://tarvo.example/help\">here</a> now");
  ASSERT_EQ(text_.GetLinks().size(), 1u);
  const auto& link = text_.GetLinks()[0];
  EXPECT_STREQ(link.address, "http://tarvo.example/help");
  // The tag is not drawn: the link starts right after "Click " and is as wide as "here".
  int left = Width("C") + Width("l") + Width("i") + Width("c") + Width("k") + Width(" ");
  EXPECT_EQ(link.rect.left, left);
  EXPECT_EQ(link.rect.right, left + Width("here"));
  EXPECT_EQ(link.rect.top, 0);
  EXPECT_EQ(link.rect.bottom, Height() + 2);
  // The word in blue, underlined across its width; the text around it in black.
  const COLORREF blue = RGB(0, 0, 255);
  EXPECT_TRUE(Shows(CRect(link.rect.left, 0, link.rect.right, Height()), blue));
  for (int x = link.rect.left; x < link.rect.right; ++x) EXPECT_EQ(Pixel(x, Height()), blue) << x;
  EXPECT_FALSE(Shows(CRect(0, 0, link.rect.left, Height() + 2), blue));
  EXPECT_TRUE(Shows(CRect(0, 0, link.rect.left, Height()), RGB(0, 0, 0)));
  EXPECT_FALSE(Shows(CRect(link.rect.right, Height(), 300, Height() + 2), blue));

  // Outside the link a click opens nothing; on it, the address.
  ClickAt(Screen(CPoint(2, Height() / 2)));
  EXPECT_TRUE(Opened().empty());
  ClickAt(Centre(link.rect));
  EXPECT_EQ(Opened(), std::vector<std::string>{"http://tarvo.example/help"});
}

TEST_F(HyperLinkStatic, FindsBareAndTaggedAddressesAndWhereTheyEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> addresses;
  } cases[] = {
      {"see www.tarvo.example", {"www.tarvo.example"}},
      {"HTTP://A.example/x, then (www.b.example) and WWW.c.example d", {"HTTP://A.example/x", "www.b.example", "WWW.c.example"}},
      {"<A HREF=\"www.tarvo.example/page\">首页</A> 与 <a href=\"http://x.example\">x</a>",
       {"www.tarvo.example/page", "http://x.example"}},
      {"www.a.example\r\nwww.b.example\\nwww.c.example", {"www.a.example", "www.b.example", "www.c.example"}},
      {"网址www.tarvo.example中文", {"www.tarvo.example"}},
      {"<a href=\"ftp://x.example\">no</a> http:/ ww.x.example", {}},
      {"<a href=\"www.cut.example", {}},  // a link without text shows nothing to click
  };
  for (const Case& c : cases) {
    Show(c.text);
    std::vector<std::string> found;
    for (const auto& link : text_.GetLinks()) found.push_back(link.address);
    EXPECT_EQ(found, c.addresses) << c.text;
    text_.DestroyWindow();
  }
}

TEST_F(HyperLinkStatic, LinesBreakAtLineEndsAndWhenThePieceDoesNotFit) {
  // Three lines: a CR/LF pair (once), the two characters backslash and n, then a link that
  // does not fit after "abc" on a control 6 "w" wide.
  int w = Width("w"), h = Height();
  Show("a\r\nb\\nabcwww.x.example", CRect(10, 10, 10 + 6 * w, 200));
  ASSERT_EQ(text_.GetLinks().size(), 1u);
  EXPECT_EQ(text_.GetLinks()[0].rect.left, 0);
  EXPECT_EQ(text_.GetLinks()[0].rect.top, 3 * (h + 2));
  text_.DestroyWindow();

  // Painting stops at the client bottom: a link on the line below is not drawn and not recorded.
  Show("one\nwww.hidden.example", CRect(10, 10, 300, 10 + h + 2));
  EXPECT_TRUE(text_.GetLinks().empty());
}

TEST_F(HyperLinkStatic, OverALinkTheHandShowsAndTheMouseIsCapturedUntilItLeaves) {
  Show("go www.tarvo.example");
  ASSERT_EQ(text_.GetLinks().size(), 1u);
  RECT r = text_.GetLinks()[0].rect;
  HCURSOR before = GetCursor();
  MoveTo(Centre(r));
  HCURSOR hand = GetCursor();
  EXPECT_NE(hand, before);
  EXPECT_EQ(GetCapture(), text_.m_hWnd);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 6u);
  EXPECT_EQ(info.yHotspot, 0u);
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  // Moving within the link keeps it; leaving gives the cursor back and releases the mouse.
  MoveTo(Screen(CPoint(r.left + 1, r.top + 1)));
  EXPECT_EQ(GetCursor(), hand);
  MoveTo(Screen(CPoint(r.left - 3, r.top + 1)));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_NE(GetCursor(), hand);
  ClickAt(Screen(CPoint(r.left - 3, r.top + 1)));
  EXPECT_TRUE(Opened().empty());
  // Another window taking the mouse ends the link's hover as well.
  MoveTo(Centre(r));
  ASSERT_EQ(GetCapture(), text_.m_hWnd);
  parent_.SetCapture();
  EXPECT_NE(GetCursor(), hand);
  ReleaseCapture();
}

TEST_F(HyperLinkStatic, ANewTextBringsItsOwnLinksAndTheOldAddressesGo) {
  Show("one: www.first.example");
  ASSERT_EQ(text_.GetLinks().size(), 1u);
  RECT old = text_.GetLinks()[0].rect;
  text_.SetWindowText("www.second.example and www.third.example");
  Paint();
  ASSERT_EQ(text_.GetLinks().size(), 2u);
  EXPECT_STREQ(text_.GetLinks()[1].address, "www.third.example");
  ClickAt(Centre(text_.GetLinks()[1].rect));
  MoveTo(Screen(CPoint(299, 99)));
  // Where the first link was, now part of the second text's first link: it opens that one.
  ClickAt(Centre(old));
  EXPECT_EQ(Opened(), (std::vector<std::string>{"www.third.example", "www.second.example"}));

  // A shorter text without links leaves nothing to click.
  text_.SetWindowText("plain");
  Paint();
  EXPECT_TRUE(text_.GetLinks().empty());
  ClickAt(Centre(old));
  EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(HyperLinkStatic, ALinkThatNoLongerFitsCannotBeClicked) {
  int h = Height();
  Show("top\nwww.second.example", CRect(10, 10, 300, 10 + 3 * h));
  ASSERT_EQ(text_.GetLinks().size(), 1u);
  RECT was = text_.GetLinks()[0].rect;
  text_.SetWindowPos(nullptr, 0, 0, 290, h + 2, SWP_NOMOVE | SWP_NOZORDER);
  Paint();
  EXPECT_TRUE(IsRectEmpty(&text_.GetLinks()[0].rect));
  ClickAt(Centre(was));
  EXPECT_TRUE(Opened().empty());
}

TEST_F(HyperLinkStatic, WithoutTheCursorResourceLinksStillOpen) {
  AfxSetResourceHandle(AfxGetInstanceHandle());
  Show("www.tarvo.example");
  ASSERT_EQ(text_.GetLinks().size(), 1u);
  HCURSOR before = GetCursor();
  MoveTo(Centre(text_.GetLinks()[0].rect));
  EXPECT_EQ(GetCursor(), before);
  ClickAt(Centre(text_.GetLinks()[0].rect));
  EXPECT_EQ(Opened(), std::vector<std::string>{"www.tarvo.example"});
}

}  // namespace
