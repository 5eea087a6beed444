// Reading skin values: the own section with the common "TWDLG" section as the fallback, colours
// in their three forms, and where pictures come from in file and theme-module mode.
#include <gtest/gtest.h>

#include "tw_bitmap.h"
#include "widget_env.h"

namespace tarvo::test {

namespace {

using SkinValues = WidgetTest;

TEST(SkinColours, TheThreeFormsOfAColourValue) {
  struct Case {
    const char* value;
    COLORREF want;
  } cases[] = {
      {"255,0,128", RGB(255, 0, 128)},  {" 1, 2 ,3", RGB(1, 2, 3)}, {"0x102030", RGB(0x10, 0x20, 0x30)},
      {"0XFF0000", RGB(255, 0, 0)},      {"255", RGB(0, 0, 255)},   {"7", RGB(0, 0, 7)},
      {"", RGB(9, 9, 9)},
  };
  for (const Case& c : cases) EXPECT_EQ(TWParseSkinColor(c.value, RGB(9, 9, 9)), c.want) << c.value;
}

TEST_F(SkinValues, StringsFallBackToTheCommonSectionThenTheDefault) {
  WriteSkin("[TWDLG]\r\na=common\r\nb=common\r\n[TWDLG_X]\r\na=own\r\nc=\r\n");
  char value[32];
  TWSkinReadString("TWDLG_X", "a", "def", value, sizeof value);
  EXPECT_STREQ(value, "own");
  TWSkinReadString("TWDLG_X", "b", "def", value, sizeof value);
  EXPECT_STREQ(value, "common");
  EXPECT_EQ(TWSkinReadString("TWDLG_X", "c", "def", value, sizeof value), 3u);  // empty counts as missing
  EXPECT_STREQ(value, "def");
  TWSkinReadOwnString("TWDLG_X", "b", "", value, sizeof value);
  EXPECT_STREQ(value, "");
}

TEST_F(SkinValues, NumbersAndColoursOfTheOwnSectionWin) {
  WriteSkin("[TWDLG]\r\nn=6\r\nm=8\r\ncol=1,2,3\r\n[TWDLG_X]\r\nn=0\r\ncol=0x0000FF\r\n");
  EXPECT_EQ(TWSkinReadInt("TWDLG_X", "n", 4), 0);
  EXPECT_EQ(TWSkinReadInt("TWDLG_X", "m", 4), 8);
  EXPECT_EQ(TWSkinReadInt("TWDLG_X", "none", 4), 4);
  EXPECT_EQ(TWSkinReadColor("TWDLG_X", "col", 0), RGB(0, 0, 255));
  EXPECT_EQ(TWSkinReadColor("TWDLG_Y", "col", 0), RGB(1, 2, 3));
  EXPECT_EQ(TWSkinReadColor("TWDLG_Y", "none", 0x808080), 0x808080u);
}

TEST_F(SkinValues, PicturesComeFromTheFolderOrTheThemeModule) {
  WriteSkin("[TWDLG]\r\npic=close.bmp\r\nmod=302,0\r\nbad=302,9\r\n[TWDLG_X]\r\n");
  TWSkinPictureRef ref = TWSkinPictureOf("TWDLG_X", "pic", nullptr);
  EXPECT_TRUE(ref.found);
  EXPECT_EQ(std::string(ref.szPath), SkinFixtureFolder() + "close.bmp");
  CTWBitmap picture;
  EXPECT_TRUE(TWSkinLoadPicture("TWDLG_X", "pic", nullptr, picture));
  EXPECT_FALSE(TWSkinPictureOf("TWDLG_X", "none", nullptr).found);
  EXPECT_TRUE(TWSkinPictureOf("TWDLG_X", "none", "x.jpg").found);  // file mode takes the default

  UseThemeModule();
  EXPECT_TRUE(TWIsThemeModuleMode());
  ref = TWSkinPictureOf("TWDLG_X", "mod", "x.jpg");
  EXPECT_TRUE(ref.found && ref.fromModule);
  EXPECT_EQ(ref.nNumber, 302);
  EXPECT_EQ(ref.nKind, 0);
  CTWBitmap strip;
  ASSERT_TRUE(TWSkinLoadPicture(ref, strip));
  SIZE size{};
  strip.GetSize(&size);
  EXPECT_EQ(size.cx, 48);
  EXPECT_FALSE(TWSkinLoadPicture("TWDLG_X", "bad", nullptr, strip));  // no such kind
  EXPECT_FALSE(TWSkinPictureOf("TWDLG_X", "none", "x.jpg").found);   // no default in this mode
  TWSetSkinEnvironment(ini.c_str(), "", TRUE, nullptr);
  EXPECT_FALSE(TWIsThemeModuleMode());  // the flag without a module is file mode
}

}  // namespace
}  // namespace tarvo::test
