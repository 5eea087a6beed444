// The game window's layout file: every key with its default, plain and enciphered documents, and
// the title geometry its values give.
#include "tw_layout_file.h"

#include <gtest/gtest.h>

#include <string>

#include "test_env.h"

namespace {

using namespace tw_layout;

// A document parsed from text, as the window reads a layout file from memory or disk.
struct Doc {
  CIniFile ini;
  // The length is passed explicitly, so the text needs no terminator, and "" loads as a document
  // of 0 bytes.
  explicit Doc(const std::string& text) { ini.LoadBuffer(text.data(), static_cast<DWORD>(text.size())); }
};

// Compares the four edges as numbers, so empty or inverted rectangles must match exactly too: {4,
// 32, 0, 0} is not the same as {0, 0, 0, 0}, though IsRectEmpty holds for both.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// With no section at all in the document, each reader has to supply its own defaults. Callers can
// therefore use the returned structs without asking first whether a section exists.
TEST(LayoutFile, AnEmptyDocumentGivesEveryDefault) {
  Doc d("");
  const PackInfo pack = ReadPackInfo(d.ini);
  EXPECT_EQ(pack.neverClose, "");
  EXPECT_EQ(pack.bk, "picture");
  // With neverclose empty, PersistentPack() answers with bk, which here is itself the default
  // "picture".
  EXPECT_EQ(pack.PersistentPack(), "picture");
  EXPECT_EQ(pack.createChat + pack.createTool + pack.createAdv, 0);
  EXPECT_EQ(pack.advLogo, "");
  EXPECT_EQ(pack.transColor, RGB(255, 0, 255));

  const TitleInfo title = ReadTitleInfo(d.ini);
  EXPECT_FALSE(title.hasFont);
  EXPECT_EQ(title.textColor, RGB(255, 255, 255));
  EXPECT_TRUE(title.buttons.empty());
  EXPECT_EQ(title.posSide, 0);
  EXPECT_EQ(title.grip, 0);
  EXPECT_TRUE(IsRectEmpty(&title.about));
  EXPECT_TRUE(title.pictures.empty());
  EXPECT_FALSE(title.hasTextRect);
  EXPECT_EQ(title.inactive, "");

  // The false asks for the active border; true would ask for the inactive one, which can fall back
  // to these same pieces.
  const BorderInfo border = ReadBorderInfo(d.ini, false);
  for (const std::string& piece : border.pieces) EXPECT_EQ(piece, "");
  EXPECT_EQ(border.round, 0);

  const AreaInfo area = ReadAreaInfo(d.ini, kRootSection);
  // A section without a frame key counts as a window, just like one with an empty frame value.
  EXPECT_TRUE(area.isWindow);
  EXPECT_EQ(area.name, "");
  EXPECT_TRUE(SameRect(area.border, {0, 0, 0, 0}));
  EXPECT_EQ(area.show, 1);
}

TEST(LayoutFile, PackKeys) {
  // Each row is a [pack] section of its own, so a key left out of it shows its default. In the
  // first row neverclose decides the persistent pack while bk keeps its own value; in the second,
  // bk serves as both.
  struct Case {
    const char* lines;
    const char* persistent;
    const char* bk;
    COLORREF trans;
  } cases[] = {
      {"neverclose=keep.dud\nbk=look.dud", "keep.dud", "look.dud", RGB(255, 0, 255)},
      {"bk=look", "look", "look", RGB(255, 0, 255)},
      {"transcolor=0", "picture", "picture", RGB(255, 0, 255)},  // no comma: magenta stays
      {"transcolor=1,2,3", "picture", "picture", RGB(1, 2, 3)},
      {"transcolor=0,255,0", "picture", "picture", RGB(0, 255, 0)},
  };
  for (const Case& c : cases) {
    Doc d(std::string("[pack]\n") + c.lines + "\n");
    const PackInfo pack = ReadPackInfo(d.ini);
    EXPECT_EQ(pack.PersistentPack(), c.persistent) << c.lines;
    EXPECT_EQ(pack.bk, c.bk) << c.lines;
    EXPECT_EQ(pack.transColor, c.trans) << c.lines;
  }
  // The flags are set together here, apart from the table, because its rows compare only the pack
  // names and the colour.
  Doc d("[pack]\ncreatechatwnd=1\ncreatetoolwnd=1\ncreateadvwnd=1\nadvlogo=adv\\logo.htm\n");
  const PackInfo pack = ReadPackInfo(d.ini);
  EXPECT_EQ(pack.createChat, 1);
  EXPECT_EQ(pack.createTool, 1);
  EXPECT_EQ(pack.createAdv, 1);
  EXPECT_EQ(pack.advLogo, "adv\\logo.htm");
}

// textfont is a comma list: face, height, then style marks. The marks are accepted with blanks
// around them and in either case, as " B " and " i" show.
TEST(LayoutFile, TitleFontColourGripAndInactive) {
  Doc d(
      "[title]\ntextfont=宋体,-12, B , i\ntextcolor=10,20,30\nresize=9\ninactive=title_dis.bmp\n"
      "[t2]\n");
  const TitleInfo title = ReadTitleInfo(d.ini);
  ASSERT_TRUE(title.hasFont);
  EXPECT_STREQ(title.font.lfFaceName, "宋体");
  EXPECT_EQ(title.font.lfHeight, -12);
  // The bold mark gives weight 900, not the 700 of FW_BOLD, so a comparison with FW_BOLD would
  // fail here.
  EXPECT_EQ(title.font.lfWeight, 900);
  EXPECT_TRUE(title.font.lfItalic);
  EXPECT_EQ(title.textColor, RGB(10, 20, 30));
  EXPECT_EQ(title.grip, 9);
  EXPECT_EQ(title.inactive, "title_dis.bmp");

  // A grip counts only as a single digit from 1 to 9. The 9 above and the 1 here are kept, while
  // 10 and -3 are not cut to the nearest limit but become 0, the same as no grip.
  struct Grip {
    const char* value;
    int grip;
  } grips[] = {{"0", 0}, {"1", 1}, {"10", 0}, {"-3", 0}};
  for (const Grip& g : grips) {
    Doc dg(std::string("[title]\nresize=") + g.value + "\n");
    EXPECT_EQ(ReadTitleInfo(dg.ini).grip, g.grip) << g.value;
  }
  LOGFONTA plain{};
  // Face and height are enough for a font; without style marks it has normal weight and is
  // upright.
  ASSERT_TRUE(ParseFont("Tahoma,14", &plain));
  EXPECT_EQ(plain.lfWeight, FW_NORMAL);
  EXPECT_FALSE(plain.lfItalic);
  EXPECT_FALSE(ParseFont("Tahoma", &plain));  // no height: no font
}

// btncount is only an upper limit. It says 3, but btn2 is missing, so reading ends after btn1 and
// the btn3 that is written never becomes a button. Numbers in a layout must therefore run without
// a gap.
TEST(LayoutFile, CaptionButtonsStopAtTheFirstMissingNumber) {
  Doc d(
      "[title]\nbtncount=3\nbtn1=exit,rt,(4,2,24,20),close.bmp\nbtn_chn1=close_chn.bmp\n"
      "btn_tip1=关闭\nbtn_othertip1=other\nbtn_other1=close2.bmp\nbtn3=min,rt,(50,2,70,20),min.bmp\n");
  const TitleInfo title = ReadTitleInfo(d.ini);
  ASSERT_EQ(title.buttons.size(), 1u);
  // The declaration is kept as the whole text after the equals sign, commas and brackets included;
  // the reader does not split it into parts.
  EXPECT_EQ(title.buttons[0].declaration, "exit,rt,(4,2,24,20),close.bmp");
  EXPECT_EQ(title.buttons[0].channel, "close_chn.bmp");
  EXPECT_EQ(title.buttons[0].tip, "关闭");
  EXPECT_EQ(title.buttons[0].otherTip, "other");
  EXPECT_EQ(title.buttons[0].other, "close2.bmp");
}

// A picture value that cannot be parsed is passed over and reading goes on, unlike a missing
// button number, which ends the list. So pic3 and pic4 move up to indexes 1 and 2.
TEST(LayoutFile, TitlePicturesAndTextAnchors) {
  Doc d(
      "[title]\npiccount=4\npic1=lt,5,6,logo.bmp\npic2=nocomma\npic3= *Rb,1,2,corner.bmp\n"
      "pic4=m,9,9,mid.bmp\ntextrect=LT,40,8,v\n");
  const TitleInfo title = ReadTitleInfo(d.ini);
  ASSERT_EQ(title.pictures.size(), 3u);  // the value without a comma is skipped
  EXPECT_EQ(title.pictures[0].column, 'L');
  EXPECT_EQ(title.pictures[0].row, 'T');
  EXPECT_EQ(title.pictures[0].x, 5);
  EXPECT_EQ(title.pictures[0].y, 6);
  EXPECT_EQ(title.pictures[0].text, "logo.bmp");
  // Written as " *Rb": the leading blank and star are dropped and both letters are raised to
  // capitals before they are stored.
  EXPECT_EQ(title.pictures[1].column, 'R');
  EXPECT_EQ(title.pictures[1].row, 'B');
  // "m" has no second letter, yet the entry is kept: parsing does not judge whether an anchor can
  // be placed.
  EXPECT_EQ(title.pictures[2].text, "mid.bmp");
  ASSERT_TRUE(title.hasTextRect);
  EXPECT_EQ(title.textRect.text, "v");

  // Each anchor in a 200 x 30 title at (10, 20) with a 16 x 10 picture.
  const RECT t{10, 20, 210, 50};
  // Offsets count inward from the named corner. For RB, x = 210 - 16 - 3 = 191 and y = 50 - 10 - 4
  // = 36. MX centres the picture and ignores the offsets: x = 10 + (200 - 16) / 2 = 102 and y = 20
  // + (30 - 10) / 2 = 30.
  struct Case {
    const char* value;
    bool draws;
    POINT at;
  } cases[] = {
      {"LT,3,4,p", true, {13, 24}},  {"LB,3,4,p", true, {13, 36}}, {"RT,3,4,p", true, {191, 24}},
      {"RB,3,4,p", true, {191, 36}}, {"MX,3,4,p", true, {102, 30}}, {"XT,3,4,p", false, {}},
      {"LM,3,4,p", false, {}},       {"L,3,4,p", false, {}},
  };
  for (const Case& c : cases) {
    Anchor a;
    // Parsing succeeds even for XT, LM and L; it is PlaceAnchored that turns them down, by
    // returning false.
    ASSERT_TRUE(ParseAnchor(c.value, &a)) << c.value;
    POINT at{};
    EXPECT_EQ(PlaceAnchored(a, t, 16, 10, &at), c.draws) << c.value;
    // A row that draws nothing has no position to compare.
    if (c.draws) {
      EXPECT_EQ(at.x, c.at.x) << c.value;
      EXPECT_EQ(at.y, c.at.y) << c.value;
    }
  }
}

TEST(LayoutFile, TitleStripFromPosOrTheBorderTop) {
  // The window is 300 x 200. The side letter picks an edge and the number is the strip's
  // thickness: B,20 starts at 200 - 20 = 180, and r,16 at 300 - 16 = 284, in lower case as well.
  // An unknown side such as X is treated like a missing pos, whatever its number.
  struct Case {
    const char* pos;
    int borderTop;
    RECT title;
  } cases[] = {
      {"T,24", 0, {0, 0, 300, 24}},  {"B,20", 0, {0, 180, 300, 200}},
      {"L,12", 0, {0, 0, 12, 200}},  {"r,16", 0, {284, 0, 300, 200}},
      {"T,9", 27, {0, 0, 300, 27}},  // below 10: the border's top piece decides
      {"T,9", 0, {0, 0, 300, 30}},   // and without one, 30
      {"X,40", 0, {0, 0, 300, 30}},  {"", 22, {0, 0, 300, 22}},
  };
  for (const Case& c : cases) {
    Doc d(std::string("[title]\npos=") + c.pos + "\n");
    const RECT r = TitleRect(ReadTitleInfo(d.ini), 300, 200, c.borderTop);
    EXPECT_TRUE(SameRect(r, c.title)) << c.pos << " " << r.left << "," << r.top << "," << r.right
                                      << "," << r.bottom;
  }
}

TEST(LayoutFile, AboutAreaIsKeptInTheTitlesCorner) {
  // Sizes are kept where they fit. {30, 20, 50, 40} is 20 x 20, so it moves left by 14 and up by
  // 10 to end at 36 and 30. In a 20 x 20 title the width limit drops from 36 to 20, so {4, 4, 40,
  // 40} is cut to 20 x 20 and then moved to the corner. A negative left or top is raised without
  // moving the other edges.
  struct Case {
    RECT written;
    int tw, th;
    RECT fitted;
  } cases[] = {
      {{2, 3, 20, 22}, 300, 30, {2, 3, 20, 22}},
      {{-5, -4, 10, 10}, 300, 30, {0, 0, 10, 10}},    // negatives become 0
      {{20, 10, 5, 2}, 300, 30, {20, 10, 20, 10}},    // right and bottom raised to left and top
      {{0, 0, 100, 100}, 300, 30, {0, 0, 36, 30}},    // cut to 36 x title height
      {{30, 20, 50, 40}, 300, 30, {16, 10, 36, 30}},  // shifted back inside
      {{4, 4, 40, 40}, 20, 20, {0, 0, 20, 20}},
  };
  for (const Case& c : cases) {
    const RECT r = FitAboutRect(c.written, c.tw, c.th);
    EXPECT_TRUE(SameRect(r, c.fitted)) << c.written.left << "," << c.written.top << " -> " << r.left
                                       << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // The reader returns the numbers as written and puts 0 for those left out. "4,32" thus gives
  // right and bottom edges smaller than left and top, which stay so until FitAboutRect is applied.
  const struct {
    const char* value;
    RECT about;
  } written[] = {{"1,2,30,28", {1, 2, 30, 28}}, {"4,32", {4, 32, 0, 0}}, {"7", {7, 0, 0, 0}}, {"", {0, 0, 0, 0}}};
  for (const auto& w : written) {
    Doc d(std::string("[title]\naboutrect=") + w.value + "\n");
    EXPECT_TRUE(SameRect(ReadTitleInfo(d.ini).about, w.about)) << w.value;
  }
}

TEST(LayoutFile, BorderPiecesAndTheInactiveSection) {
  // The keys stand in the order of the pieces array, clockwise from the left top corner, so the
  // letters a to h can be checked by index.
  const std::string border =
      "[border]\nlt=a\ntop=b\nrt=c\nright=d\nrb=e\nbottom=f\nlb=g\nleft=h\nround=12\n";
  Doc d(border + "[border_dis]\ntop=B2\nleft=H2\nround=3\n");
  const BorderInfo active = ReadBorderInfo(d.ini, false);
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  // The names list has eight entries, so kBorderPieces must not grow beyond 8 without adding to
  // it.
  for (int i = 0; i < kBorderPieces; ++i) EXPECT_EQ(active.pieces[i], names[i]);
  EXPECT_EQ(active.round, 12);
  const BorderInfo inactive = ReadBorderInfo(d.ini, true);
  EXPECT_EQ(inactive.pieces[kTop], "B2");
  EXPECT_EQ(inactive.pieces[kLeft], "H2");
  EXPECT_EQ(inactive.pieces[kLeftTop], "");  // the section is taken whole
  EXPECT_EQ(inactive.round, 12);              // always from [border]

  // Neither lt nor top in [border_dis]: the active pieces.
  Doc d2(border + "[border_dis]\nleft=H2\n");
  // left=H2 alone does not bring the inactive section into use, so the active "h" is returned. Had
  // lt or top been written there, the pieces would all have come from [border_dis].
  EXPECT_EQ(ReadBorderInfo(d2.ini, true).pieces[kLeft], "h");
}

TEST(LayoutFile, AreaSections) {
  // An empty frame or a w in either case makes a window; h and v do not. Blanks before a name are
  // dropped. In border=5,x,3,3 the x ends the reading, so the two 3s after it are lost as well and
  // only the 5 remains. show is 1 unless written.
  struct Case {
    const char* lines;
    bool window;
    const char* name;
    RECT border;
    int show;
  } cases[] = {
      {"frame=\nname=_game", true, "_game", {0, 0, 0, 0}, 1},
      {"frame=W\nname=  _chat\nborder=1,2,3,4\nshow=0", true, "_chat", {1, 2, 3, 4}, 0},
      {"frame=w\nname=_adv\nborder=1,2", true, "_adv", {1, 2, 0, 0}, 1},  // missing values are 0
      {"frame=w\nname=_adv\nborder=1,2,3", true, "_adv", {1, 2, 3, 0}, 1},
      {"frame=w\nname=_adv\nborder=5,x,3,3", true, "_adv", {5, 0, 0, 0}, 1},  // read up to the first non-number
      {"frame=w\nname=_adv\nborder=x", true, "_adv", {0, 0, 0, 0}, 1},
      {"frame=h\nname=area\nleft=a1\nright=a2", false, "area", {0, 0, 0, 0}, 1},
      {"frame=v\nname=", false, "", {0, 0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    Doc d(std::string("[s]\n") + c.lines + "\n");
    const AreaInfo a = ReadAreaInfo(d.ini, "s");
    EXPECT_EQ(a.isWindow, c.window) << c.lines;
    EXPECT_EQ(a.name, c.name) << c.lines;
    EXPECT_TRUE(SameRect(a.border, c.border)) << c.lines;
    EXPECT_EQ(a.show, c.show) << c.lines;
  }
  // left and right are read as plain text for an area that is not a window; the table above does
  // not compare them.
  Doc d("[s]\nframe=h\nleft=a1\nright=a2\n");
  EXPECT_EQ(ReadAreaInfo(d.ini, "s").left, "a1");
  EXPECT_EQ(ReadAreaInfo(d.ini, "s").right, "a2");
}

// Goes the whole way round: load plain text, change it, save it enciphered, load it again and read
// the same values through the same readers.
TEST(LayoutFile, AnEncipheredFileReadsAsThePlainOne) {
  const std::string dir = tarvo::test::MakeTempDir("layout_cipher");
  const std::string plainPath = tarvo::test::WriteFile(
      dir + "/plain.bgd", "[pack]\nbk=look.dud\n[title]\npos=T,26\nbtncount=1\nbtn1=exit,rt,(4,2,24,20),x.bmp\n");
  CIniFile plain;
  ASSERT_TRUE(plain.LoadFile(plainPath.c_str()));
  plain.SetString("title", "resize", "3");  // a document is written only once changed
  ASSERT_TRUE(plain.Save((dir + "/ciphered.bgd").c_str(), TRUE));
  const std::string bytes = tarvo::test::ReadFile(dir + "/ciphered.bgd");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.find("look.dud"), std::string::npos);  // really enciphered

  CIniFile ciphered;
  // The call is the same as for the plain file and is told nothing about the cipher, so LoadFile
  // has to recognise an enciphered file from its content.
  ASSERT_TRUE(ciphered.LoadFile((dir + "/ciphered.bgd").c_str()));
  EXPECT_EQ(ReadPackInfo(ciphered).bk, "look.dud");
  const TitleInfo title = ReadTitleInfo(ciphered);
  EXPECT_EQ(title.posSide, 'T');
  EXPECT_EQ(title.posSize, 26);
  // The value set in memory after loading, not one from the plain file, which shows that the save
  // wrote the changed document.
  EXPECT_EQ(title.grip, 3);
  ASSERT_EQ(title.buttons.size(), 1u);
}

}  // namespace
