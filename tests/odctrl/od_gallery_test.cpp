// The gallery started headless: each theme of ours painted, one put in place of the other at run
// time, and the package form of the first; its screenshot shows what the theme asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <string>
#include <vector>

#include "od_drawn_menu.h"
#include "test_env.h"

namespace {

using tarvo::test::BinaryDir;
using tarvo::test::MakeTempDir;
using tarvo::test::ReadFile;

// How many pixels of a binary PPM screenshot have the colour (r, g, b); -1 when it is no PPM.
int CountColour(const std::string& ppm, int r, int g, int b) {
  int width = 0, height = 0, max = 0, header = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &header) != 3 || max != 255) return -1;
  const size_t start = static_cast<size_t>(header) + 1;
  if (ppm.size() < start + static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return -1;
  int count = 0;
  for (size_t i = start; i + 2 < ppm.size(); i += 3)
    count += static_cast<unsigned char>(ppm[i]) == r && static_cast<unsigned char>(ppm[i + 1]) == g &&
             static_cast<unsigned char>(ppm[i + 2]) == b;
  return count;
}

std::string Shot(const std::string& options) {
  const std::string file = MakeTempDir("gallery") + "/shot.ppm";
  const std::string line = "\"" + BinaryDir() + "/tools/tarvo-odgallery\" " + options + " --screenshot \"" + file + "\"";
  EXPECT_EQ(tarvo::test::RunProgram(line), 0u) << options;
  return ReadFile(file);
}

// A theme's background and the first stop of its gradients (the border edge and the first
// gradient bar start with it).
struct Theme {
  int back[3], begin[3];
};
constexpr Theme kBlue{{225, 232, 245}, {20, 60, 160}}, kGreen{{235, 245, 225}, {30, 110, 40}};

// The gallery started with `options` shows theme `shown` and nothing of theme `gone`.
void ExpectShown(const char* options, const Theme& shown, const Theme& gone) {
  const std::string ppm = Shot(options);
  ASSERT_GT(CountColour(ppm, shown.back[0], shown.back[1], shown.back[2]), 100000) << options;
  EXPECT_GT(CountColour(ppm, shown.begin[0], shown.begin[1], shown.begin[2]), 200) << options;
  EXPECT_EQ(CountColour(ppm, gone.back[0], gone.back[1], gone.back[2]), 0) << options;
  // The menu's selected item in the flat look: the lightened highlight.
  const COLORREF selected = CODDrawnMenu::Lighten(GetSysColor(COLOR_HIGHLIGHT), 0.7);
  EXPECT_GT(CountColour(ppm, GetRValue(selected), GetGValue(selected), GetBValue(selected)), 1000) << options;
}

TEST(ODGallery, ShowsEachThemeOfOursFromItsIniOrItsPackage) {
  ExpectShown("", kBlue, kGreen);
  ExpectShown("--theme green", kGreen, kBlue);
  ExpectShown("--package", kBlue, kGreen);
}

TEST(ODGallery, PutsTheOtherThemeInPlaceAtRunTime) {
  ExpectShown("--switch green", kGreen, kBlue);
  ExpectShown("--theme green --switch blue", kBlue, kGreen);
}

TEST(ODGallery, AThemeThatCannotLoadOrAPageThatIsNotThereEndsTheGalleryWithAnError) {
  for (const char* options : {"--theme purple", "--page nosuch"}) {
    const std::string line = "\"" + BinaryDir() + "/tools/tarvo-odgallery\" " + options + " --screenshot x.ppm";
    EXPECT_EQ(tarvo::test::RunProgram(line), 1u) << options;
  }
  ExpectShown("--page basics", kBlue, kGreen);
}

// The buttons page: the faces of its push buttons in the theme's own colour, and none of the other
// theme's, also after the theme changed under the page.
TEST(ODGallery, TheButtonsPageShowsItsButtonsInTheThemesColours) {
  constexpr int blueFace[3] = {210, 220, 240}, greenFace[3] = {215, 235, 200};
  struct Case {
    const char* options;
    const int* shown;
    const int* gone;
  } cases[] = {{"--page buttons", blueFace, greenFace},
               {"--page buttons --theme green", greenFace, blueFace},
               {"--page buttons --switch green", greenFace, blueFace}};
  for (const Case& c : cases) {
    const std::string ppm = Shot(c.options);
    // Five flat push buttons of about 90 x 26 and the tooltip and link buttons.
    EXPECT_GT(CountColour(ppm, c.shown[0], c.shown[1], c.shown[2]), 5 * 1500) << c.options;
    EXPECT_EQ(CountColour(ppm, c.gone[0], c.gone[1], c.gone[2]), 0) << c.options;
  }
}

// A page's own colours under each theme: each theme's colours show, the other's do not.
struct PageColours {
  const char* options;
  std::vector<std::array<int, 4>> shown;  // r, g, b, at least this many pixels
  std::vector<std::array<int, 3>> gone;
};

void ExpectPage(const PageColours& page) {
  const std::string ppm = Shot(page.options);
  for (const auto& c : page.shown) EXPECT_GE(CountColour(ppm, c[0], c[1], c[2]), c[3]) << page.options;
  for (const auto& c : page.gone) EXPECT_EQ(CountColour(ppm, c[0], c[1], c[2]), 0) << page.options;
}

TEST(ODGallery, TheMenusPageOpensAMenuWindowInTheThemesColours) {
  // The image area of the menu's columns ("ImageBkColor").
  const std::array<int, 3> blueImage{210, 220, 240}, greenImage{215, 235, 200};
  ExpectPage({"--page menus", {{210, 220, 240, 600}}, {greenImage}});
  ExpectPage({"--page menus --theme green", {{215, 235, 200, 600}}, {blueImage}});
  ExpectPage({"--page menus --switch green", {{215, 235, 200, 600}}, {blueImage}});
}

TEST(ODGallery, TheEditsPageShowsEachFormInTheThemesColours) {
  // The edits' background, the disabled one's, and the selection of the focused one.
  ExpectPage({"--page edits", {{246, 248, 252, 20000}, {210, 220, 240, 3000}, {40, 90, 200, 200}}, {{215, 235, 200}}});
  ExpectPage({"--page edits --theme green", {{249, 252, 246, 20000}, {215, 235, 200, 3000}, {40, 140, 60, 200}},
              {{210, 220, 240}}});
  ExpectPage({"--page edits --switch green", {{249, 252, 246, 20000}, {215, 235, 200, 3000}}, {{210, 220, 240}}});
}

// The spin page: each theme's tab colours (the pane in the selected tab's colour) and its arrow
// pictures, under the theme it starts with and after a switch, and nothing of the other theme's.
TEST(ODGallery, TheSpinPageShowsTheTabsAndArrowsOfTheThemeInPlace) {
  struct Look {
    int pane[3], arrow[3];
  };
  constexpr Look kBlueLook{{213, 229, 253}, {41, 89, 206}}, kGreenLook{{221, 245, 213}, {41, 142, 57}};
  const struct {
    const char* options;
    const Look& shown;
    const Look& gone;
  } cases[] = {{"--page spin", kBlueLook, kGreenLook},
               {"--page spin --theme green", kGreenLook, kBlueLook},
               {"--page spin --switch green", kGreenLook, kBlueLook}};
  for (const auto& c : cases) {
    const std::string ppm = Shot(c.options);
    EXPECT_GT(CountColour(ppm, c.shown.pane[0], c.shown.pane[1], c.shown.pane[2]), 20000) << c.options;
    EXPECT_GT(CountColour(ppm, c.shown.arrow[0], c.shown.arrow[1], c.shown.arrow[2]), 400) << c.options;
    EXPECT_EQ(CountColour(ppm, c.gone.pane[0], c.gone.pane[1], c.gone.pane[2]), 0) << c.options;
    EXPECT_EQ(CountColour(ppm, c.gone.arrow[0], c.gone.arrow[1], c.gone.arrow[2]), 0) << c.options;
  }
}

}  // namespace

namespace {

// The labels' and progress bars' page shows the gradient starts of its own theme's label and bar,
// and none of the other theme's.
TEST(ODGallery, TheStaticPageShowsItsThemesLabelsAndBars) {
  struct Look {
    const char* options;
    int label[3], bar[3];
  } looks[] = {{"--page static", {200, 215, 245}, {30, 80, 190}},
               {"--page static --theme green", {215, 240, 200}, {40, 150, 70}}};
  for (int shown = 0; shown < 2; ++shown) {
    const Look& look = looks[shown];
    const Look& other = looks[1 - shown];
    const std::string ppm = Shot(look.options);
    EXPECT_GT(CountColour(ppm, look.label[0], look.label[1], look.label[2]), 100) << look.options;
    EXPECT_GT(CountColour(ppm, look.bar[0], look.bar[1], look.bar[2]), 20) << look.options;
    EXPECT_EQ(CountColour(ppm, other.label[0], other.label[1], other.label[2]), 0) << look.options;
    EXPECT_EQ(CountColour(ppm, other.bar[0], other.bar[1], other.bar[2]), 0) << look.options;
  }
  // Put in place at run time, the other theme repaints the page.
  const std::string switched = Shot("--page static --switch green");
  EXPECT_GT(CountColour(switched, 40, 150, 70), 20);
  EXPECT_EQ(CountColour(switched, 30, 80, 190), 0);
}

TEST(ODGallery, TheScrollPageShowsTheThemesBarsAndListInPlaceOfTheOther) {
  // The list box's selected row in the theme's selection colour (each theme's base colour).
  const std::array<int, 3> blue{40, 90, 200}, green{40, 140, 60};
  ExpectPage({"--page scroll", {{40, 90, 200, 1000}}, {green}});
  ExpectPage({"--page scroll --theme green", {{40, 140, 60, 1000}}, {blue}});
  ExpectPage({"--page scroll --switch green", {{40, 140, 60, 1000}}, {blue}});
}

}  // namespace

// The lists page: the headers' dividers in the dark colour of the theme shown, none of the other's.
TEST(ODGallery, TheListsPageShowsTheHeadersInTheThemesColours) {
  struct Case {
    const char* options;
    int shown[3], gone[3];
  } cases[] = {{"--page lists", {20, 45, 100}, {20, 70, 30}},
               {"--page lists --theme green", {20, 70, 30}, {20, 45, 100}},
               {"--page lists --switch green", {20, 70, 30}, {20, 45, 100}}};
  for (const Case& c : cases) {
    const std::string ppm = Shot(c.options);
    EXPECT_GT(CountColour(ppm, c.shown[0], c.shown[1], c.shown[2]), 80) << c.options;
    EXPECT_EQ(CountColour(ppm, c.gone[0], c.gone[1], c.gone[2]), 0) << c.options;
  }
}

// The dialogs page: the skinned dialog's frame and title in each theme's own base colour (as the
// 16-bit pictures give it back), and none of the other theme's.
TEST(ODGallery, TheDialogsPageShowsASkinnedDialogInEachTheme) {
  constexpr int kBlueFrame[3] = {41, 89, 206}, kGreenFrame[3] = {41, 142, 57};
  for (const bool green : {false, true}) {
    const std::string ppm = Shot(green ? "--page dialogs --theme green" : "--page dialogs");
    const int* shown = green ? kGreenFrame : kBlueFrame;
    const int* gone = green ? kBlueFrame : kGreenFrame;
    EXPECT_GT(CountColour(ppm, shown[0], shown[1], shown[2]), 1000) << green;
    EXPECT_EQ(CountColour(ppm, gone[0], gone[1], gone[2]), 0) << green;
  }
}
