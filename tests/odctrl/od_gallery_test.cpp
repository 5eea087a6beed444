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
struct GalleryTheme {
  int back[3], begin[3];
};
constexpr GalleryTheme kBlueTheme{{225, 232, 245}, {20, 60, 160}}, kGreenTheme{{235, 245, 225}, {30, 110, 40}};

// The gallery started with `options` shows theme `shown` and nothing of theme `gone`.
void ExpectShown(const char* options, const GalleryTheme& shown, const GalleryTheme& gone) {
  const std::string ppm = Shot(options);
  ASSERT_GT(CountColour(ppm, shown.back[0], shown.back[1], shown.back[2]), 100000) << options;
  EXPECT_GT(CountColour(ppm, shown.begin[0], shown.begin[1], shown.begin[2]), 200) << options;
  EXPECT_EQ(CountColour(ppm, gone.back[0], gone.back[1], gone.back[2]), 0) << options;
  // The menu's selected item in the flat look: the lightened highlight.
  const COLORREF selected = CODDrawnMenu::Lighten(GetSysColor(COLOR_HIGHLIGHT), 0.7);
  EXPECT_GT(CountColour(ppm, GetRValue(selected), GetGValue(selected), GetBValue(selected)), 1000) << options;
}

TEST(ODGallery, ShowsEachThemeOfOursFromItsIniOrItsPackage) {
  ExpectShown("", kBlueTheme, kGreenTheme);
  ExpectShown("--theme green", kGreenTheme, kBlueTheme);
  ExpectShown("--package", kBlueTheme, kGreenTheme);
}

TEST(ODGallery, TheFirstPageShowsTheGifBesideTheStrips) {
  // The GIF in its own colour: a disc of 23, 15 or 9 pixels across, whichever frame the shot
  // catches (a slow start can take the shot after the first one's half second).
  EXPECT_GT(CountColour(Shot(""), 200, 40, 120), 40);
}

TEST(ODGallery, PutsTheOtherThemeInPlaceAtRunTime) {
  ExpectShown("--switch green", kGreenTheme, kBlueTheme);
  ExpectShown("--theme green --switch blue", kBlueTheme, kGreenTheme);
}

TEST(ODGallery, AThemeThatCannotLoadOrAPageThatIsNotThereEndsTheGalleryWithAnError) {
  for (const char* options : {"--theme purple", "--page nosuch"}) {
    const std::string line = "\"" + BinaryDir() + "/tools/tarvo-odgallery\" " + options + " --screenshot x.ppm";
    EXPECT_EQ(tarvo::test::RunProgram(line), 1u) << options;
  }
  ExpectShown("--page basics", kBlueTheme, kGreenTheme);
}

// What a page shows of each theme: colours with at least so many pixels (r, g, b, pixels). Each
// colour is the theme's own, so none of them may show under the other theme.
struct PageLook {
  const char* page;
  std::vector<std::array<int, 4>> blue, green;
};

const PageLook kPageLooks[] = {
    // The push buttons' faces (five flat buttons of about 90 x 26, the tooltip and link buttons).
    {"buttons", {{210, 220, 240, 7500}}, {{215, 235, 200, 7500}}},
    // The image area of the menu window's columns, and the weave of its background picture over
    // them (as the 16-bit picture gives it back).
    {"menus", {{210, 220, 240, 600}, {189, 211, 247, 2000}}, {{215, 235, 200, 600}, {206, 239, 189, 2000}}},
    // The edits' background and the disabled one's.
    {"edits", {{246, 248, 252, 20000}, {210, 220, 240, 3000}}, {{249, 252, 246, 20000}, {215, 235, 200, 3000}}},
    // The tab pane in the selected tab's colour, and the spins' arrow pictures.
    {"spin", {{213, 229, 253, 20000}, {41, 89, 206, 400}}, {{221, 245, 213, 20000}, {41, 142, 57, 400}}},
    // The labels' and the progress bars' gradient starts.
    {"static", {{200, 215, 245, 100}, {30, 80, 190, 20}}, {{215, 240, 200, 100}, {40, 150, 70, 20}}},
    // The list box's selected row.
    {"scroll", {{40, 90, 200, 1000}}, {{40, 140, 60, 1000}}},
    // The headers' dividers; the lists' background, selection without focus and disabled face.
    {"lists", {{20, 45, 100, 80}, {240, 243, 250, 20000}, {172, 202, 248, 2000}, {207, 213, 225, 10000}},
     {{20, 70, 30, 80}, {245, 250, 240, 20000}, {189, 234, 172, 2000}, {216, 225, 207, 10000}}},
    // The list view's rows and its container's vertical bar.
    {"listedit", {{240, 243, 250, 60000}, {41, 89, 206, 600}}, {{245, 250, 240, 60000}, {41, 142, 57, 600}}},
    // The skinned dialogs' frames and titles, as the 16-bit pictures give them back.
    {"dialogs", {{41, 89, 206, 1000}}, {{41, 142, 57, 1000}}},
    // The combos' drop buttons and the drop-down list's face.
    {"combos", {{41, 89, 206, 800}, {240, 243, 250, 3000}}, {{41, 142, 57, 800}, {245, 250, 240, 3000}}},
};

void ExpectLook(const std::string& options, const std::vector<std::array<int, 4>>& shown,
                const std::vector<std::array<int, 4>>& gone) {
  const std::string ppm = Shot(options);
  for (const auto& c : shown) EXPECT_GE(CountColour(ppm, c[0], c[1], c[2]), c[3]) << options;
  for (const auto& c : gone) EXPECT_EQ(CountColour(ppm, c[0], c[1], c[2]), 0) << options;
}

// Each page shows its theme's look, started in either theme and after the other was put in place
// under it, and nothing of the other theme's.
TEST(ODGallery, EachPageShowsTheLookOfTheThemeInPlace) {
  for (const PageLook& look : kPageLooks) {
    const std::string page = std::string("--page ") + look.page;
    ExpectLook(page, look.blue, look.green);
    ExpectLook(page + " --theme green", look.green, look.blue);
    ExpectLook(page + " --switch green", look.green, look.blue);
  }
}

// The edits page's focused edit shows its selection in the theme's colour.
TEST(ODGallery, TheEditsPageShowsTheFocusedSelectionInTheThemesColour) {
  ExpectLook("--page edits", {{40, 90, 200, 200}}, {});
  ExpectLook("--page edits --theme green", {{40, 140, 60, 200}}, {});
}

}  // namespace
