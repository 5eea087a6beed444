// The gallery started headless: each theme of ours painted, one put in place of the other at run
// time, and the package form of the first; its screenshot shows what the theme asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

}  // namespace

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
