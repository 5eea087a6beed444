// The grid host's shared services: avatar pictures cached by name for three minutes of their
// control, and text pictures across and upwards.
#include "tw_grid_host.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "win_time.h"

namespace {

constexpr COLORREF kTrans = RGB(255, 0, 255), kFigure = RGB(200, 30, 30);

// The fixture gives the cache two callbacks: one makes a control for a name, the other draws it.
// Both record what they did in the members below, so a test can tell a cached answer from new
// work.
class AvatarCacheTest : public ::testing::Test {
 protected:
  AvatarCacheTest()
      : cache_(
            [this](LPCSTR name) -> CWnd* {
              // Recorded before the refusal below, so made_ counts requests that yield no control
              // too.
              made_.push_back(name);
              if (std::string(name) == "nobody") return nullptr;
              auto* control = new CWnd;
              control->CreateEx(0, AfxRegisterWndClass(0), name, WS_POPUP, 0, 0, 150, 190, nullptr, nullptr);
              // The handle is kept, not the pointer, because IsWindow can still be asked about it
              // once the cache has dropped the control.
              controls_.push_back(control->m_hWnd);
              return control;
            },
            [this](CWnd*, HDC dc, const RECT& rect) {
              // Counted before the figure is placed: drawing 1 fills rows 11 to 20, drawing 2 rows
              // 12 to 21, drawing 3 rows 13 to 22.
              ++draws_;
              EXPECT_EQ(rect.right, 150);
              EXPECT_EQ(rect.bottom, 190);
              // The figure moves down a pixel on each drawing, so a picture shows which one it kept.
              const RECT figure{10, 10 + draws_, 20, 20 + draws_};
              HBRUSH brush = CreateSolidBrush(kFigure);
              FillRect(dc, &figure, brush);
              DeleteObject(brush);
            }) {}

  HDC Screen() { return screen_; }
  void SetUp() override { screen_ = GetDC(nullptr); }
  void TearDown() override { ReleaseDC(nullptr, screen_); }

  HDC screen_ = nullptr;
  std::vector<std::string> made_;
  std::vector<HWND> controls_;
  int draws_ = 0;
  // Must stay the last member: it is then destroyed first, while the members its callbacks reach
  // through this still exist.
  CTWAvatarCache cache_;
};

TEST_F(AvatarCacheTest, APlayersPictureIsMadeOnceAndRedrawnWhileItsControlLives) {
  CTWPicture* alice = cache_.GetPicture("Alice", Screen(), kTrans);
  ASSERT_NE(alice, nullptr);
  EXPECT_EQ(alice->GetWidth(), 150);
  EXPECT_EQ(alice->GetHeight(), 190);
  EXPECT_EQ(alice->GetBpp(), 24);
  EXPECT_EQ(alice->GetPixel(0, 0), kTrans);
  EXPECT_EQ(alice->GetPixel(12, 11), kFigure);
  COLORREF key = 0;
  ASSERT_TRUE(alice->GetBackgroundColor(&key));
  EXPECT_EQ(key, kTrans);

  // The same object comes back with new contents, so a caller holding the pointer sees the redrawn
  // image.
  EXPECT_EQ(cache_.GetPicture("ALICE", Screen(), kTrans), alice);  // case ignored
  EXPECT_EQ(made_.size(), 1u);
  EXPECT_EQ(draws_, 2);
  // Row 11 belonged to the first figure only, so finding the key colour here shows that the old
  // image was cleared before the second drawing.
  EXPECT_EQ(alice->GetPixel(12, 11), kTrans);  // the newer image
  EXPECT_EQ(alice->GetPixel(12, 12), kFigure);

  EXPECT_NE(cache_.GetPicture("Bob", Screen(), kTrans), alice);
  EXPECT_EQ(cache_.GetCount(), 2);
}

TEST_F(AvatarCacheTest, AfterThreeMinutesThePictureKeepsItsLastImage) {
  CTWPicture* alice = cache_.GetPicture("Alice", Screen(), kTrans);
  // Exactly the limit still counts as alive; the one millisecond added below ends it. The life
  // runs from the control's making, as the request in between does not extend it.
  tarvo::clock::Advance(CTWAvatarCache::kControlLifeMs);
  cache_.GetPicture("Alice", Screen(), kTrans);
  ASSERT_NE(cache_.Find("alice")->pControl, nullptr);  // not more than three minutes yet
  tarvo::clock::Advance(1);
  EXPECT_EQ(cache_.GetPicture("Alice", Screen(), kTrans), alice);
  // The request that finds the control expired still draws it one last time before letting it go.
  EXPECT_EQ(draws_, 3);
  EXPECT_EQ(cache_.Find("alice")->pControl, nullptr);
  EXPECT_FALSE(IsWindow(controls_[0]));
  EXPECT_EQ(cache_.GetPicture("Alice", Screen(), kTrans), alice);
  EXPECT_EQ(draws_, 3);
  EXPECT_EQ(alice->GetPixel(12, 13), kFigure);  // the third drawing, for good
}

TEST_F(AvatarCacheTest, NoControlNoPicture) {
  EXPECT_EQ(cache_.GetPicture("nobody", Screen(), kTrans), nullptr);
  EXPECT_EQ(cache_.GetCount(), 0);
  EXPECT_EQ(cache_.GetPicture("nobody", Screen(), kTrans), nullptr);
  EXPECT_EQ(made_.size(), 2u);  // asked again each time
  cache_.GetPicture("Alice", Screen(), kTrans);
  cache_.RemoveAll();
  EXPECT_EQ(cache_.GetCount(), 0);
  // Index 0 is Alice's window, since a refused name adds no handle.
  EXPECT_FALSE(IsWindow(controls_[0]));
}

// The colours a picture holds.
std::set<COLORREF> Colours(const CTWPicture& p) {
  std::set<COLORREF> colours;
  for (int y = 0; y < p.GetHeight(); ++y)
    for (int x = 0; x < p.GetWidth(); ++x) colours.insert(p.GetPixel(x, y));
  return colours;
}

TEST(TextPicture, TextAcrossOrUpwardsInItsColourOnTheTransparentColour) {
  HDC screen = GetDC(nullptr);
  LOGFONT font{};
  font.lfHeight = -14;
  // Smoothing is requested here, so the two-colour checks below hold only if the function turns it
  // off for its own drawing.
  font.lfQuality = ANTIALIASED_QUALITY;
  std::strcpy(font.lfFaceName, "Sans");
  CTWPicture* across = CreateGridTextPicture(screen, "Hello", &font, RGB(0, 0, 255), 1, kTrans);
  CTWPicture* upwards = CreateGridTextPicture(screen, "Hello", &font, RGB(0, 0, 255), 0, kTrans);
  ASSERT_NE(across, nullptr);
  ASSERT_NE(upwards, nullptr);
  // Unequal sides are needed for the swapped sizes below to prove a turn.
  EXPECT_GT(across->GetWidth(), across->GetHeight());
  EXPECT_EQ(upwards->GetWidth(), across->GetHeight());
  EXPECT_EQ(upwards->GetHeight(), across->GetWidth());
  // Not antialiased: only the text's colour and the transparent colour.
  EXPECT_EQ(Colours(*across), (std::set<COLORREF>{RGB(0, 0, 255), kTrans}));
  EXPECT_EQ(Colours(*upwards), (std::set<COLORREF>{RGB(0, 0, 255), kTrans}));
  EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);  // the caller's font is left as it was
  // The caller owns the returned pictures.
  delete across;
  delete upwards;
  EXPECT_EQ(CreateGridTextPicture(screen, "", &font, RGB(0, 0, 255), 1, kTrans), nullptr);
  ReleaseDC(nullptr, screen);
}

}  // namespace
