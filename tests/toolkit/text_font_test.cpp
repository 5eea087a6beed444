// The toolkit's text font (its face named by the resource library) and cutting a text to a width
// measured on a DC in that font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "afx_res.h"
#include "imaging_canvas.h"
#include "resource_text.h"
#include "test_env.h"
#include "text_font.h"

namespace {

// Makes the game's resource library the current resource module for one test.
struct ResourceLibrary : ::testing::Test {
  void SetUp() override {
    library = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
  }
  void TearDown() override {
    AfxSetResourceHandle(AfxGetInstanceHandle());
    FreeLibrary(library);
  }
  HMODULE library = nullptr;
};

LOGFONTA LogFont(HFONT font) {
  LOGFONTA log{};
  EXPECT_EQ(GetObjectA(font, sizeof log, &log), static_cast<int>(sizeof log));
  return log;
}

TEST_F(ResourceLibrary, TextFontTakesItsFaceFromTheLibrary) {
  HFONT font = CreateTextFont();
  ASSERT_NE(font, nullptr);
  const LOGFONTA log = LogFont(font);
  EXPECT_EQ(log.lfHeight, 14);
  EXPECT_EQ(log.lfWidth, 7);
  EXPECT_EQ(log.lfWeight, 500);
  EXPECT_EQ(log.lfItalic, 0);
  EXPECT_EQ(log.lfUnderline, 0);
  EXPECT_EQ(log.lfStrikeOut, 0);
  EXPECT_EQ(log.lfCharSet, DEFAULT_CHARSET);
  EXPECT_STREQ(log.lfFaceName, "宋体");
  DeleteObject(font);
  // A resource module without the string gives the default face (an empty name).
  AfxSetResourceHandle(AfxGetInstanceHandle());
  font = CreateTextFont();
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(LogFont(font).lfFaceName, "");
  DeleteObject(font);
}

TEST_F(ResourceLibrary, AttachingReplacesTheFontHeld) {
  CFont font;
  ASSERT_TRUE(font.CreateFont(30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
  HGDIOBJ old = font.GetSafeHandle();
  AttachTextFont(&font);
  ASSERT_NE(font.GetSafeHandle(), nullptr);
  EXPECT_NE(font.GetSafeHandle(), old);
  EXPECT_EQ(GetObjectType(old), 0u);  // the old font was deleted
  const LOGFONTA log = LogFont(static_cast<HFONT>(font.GetSafeHandle()));
  EXPECT_EQ(log.lfHeight, 14);
  EXPECT_EQ(log.lfWeight, 500);
  EXPECT_STREQ(log.lfFaceName, "宋体");
  // An empty CFont gets one too.
  CFont empty;
  AttachTextFont(&empty);
  EXPECT_NE(empty.GetSafeHandle(), nullptr);
}

TEST_F(ResourceLibrary, TextsAreCutToTheWidthInTheDcsFont) {
  tarvo::test::Canvas canvas(10, 10);
  CDC dc;
  dc.Attach(canvas.dc());
  CFont font;
  AttachTextFont(&font);
  CFont* before = dc.SelectObject(&font);
  const char* text = "a text far too long for the room";
  const int full = dc.GetTextExtent(text, static_cast<int>(strlen(text))).cx;
  EXPECT_EQ(FitTextToWidth(&dc, text, full, 0), text);
  const int room = full / 2, extra = 3;
  const std::string cut = FitTextToWidth(&dc, text, room, extra);
  ASSERT_GT(cut.size(), 3u);
  ASSERT_EQ(cut.substr(cut.size() - 3), "...");
  const std::string kept = cut.substr(0, cut.size() - 3);
  EXPECT_EQ(std::string(text).rfind(kept, 0), 0u);  // a beginning of the text
  // It fits with the extra, and one byte more would not have.
  EXPECT_LE(dc.GetTextExtent(cut.c_str(), static_cast<int>(cut.size())).cx + extra, room);
  const std::string longer = std::string(text, kept.size() + 1) + "...";
  EXPECT_GT(dc.GetTextExtent(longer.c_str(), static_cast<int>(longer.size())).cx + extra, room);
  dc.SelectObject(before);
  dc.Detach();
}

}  // namespace
