// The moving text: plain lines and their links, the row and cell mark-up as a table, rows stepping
// on the virtual clock and wrapping round, the worker of an engine without host, and links found
// under the mouse as the host repaints.
#include "od_txt_mov.h"

#include <gtest/gtest.h>

#include <sched.h>

#include "od_test_pictures.h"
#include "test_env.h"
#include "win_time.h"

namespace {

using namespace tarvo::test;

// Uses the result of GetRow unchecked, so each caller asserts the row count first.
std::vector<std::string> CellTexts(const CODTxtMov& engine, int row) {
  std::vector<std::string> texts;
  for (const auto& cell : engine.GetRow(row)->cells) texts.push_back(cell.text);
  return texts;
}

TEST(ODTxtMovText, PlainLinesBecomeRowsAndTheirWebWordsLinks) {
  // An empty line is kept as a cell holding one blank, so GetText returns "one\n \ntwo" and not
  // the text that went in.
  CODTxtMov engine;
  engine.SetText("one\n\ntwo");
  ASSERT_EQ(engine.GetRowCount(), 3);
  EXPECT_EQ(CellTexts(engine, 1), std::vector<std::string>{" "});
  EXPECT_EQ(engine.GetText(), "one\n \ntwo");

  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> rows;
    int linkRow, linkCell;
  } cases[] = {
      {"see www.tarvo.example, now", {{"see ", "www.tarvo.example", ", now"}}, 0, 1},
      {"a\r\nb\\nHTTP://x.y)z", {{"a"}, {"b"}, {"HTTP://x.y", ")z"}}, 2, 0},
      {"\n", {{" "}, {" "}}, -1, -1},
      {"www.", {{"www."}}, -1, -1},  // too short to be an address
      {"中www.a.cn文", {{"中", "www.a.cn", "文"}}, 0, 1},  // a double-byte character ends the word
  };
  for (const auto& c : cases) {
    engine.SetMarkup(c.text);
    // A wrong row count must stop the test here, because the loop below indexes rows by the
    // expected table.
    ASSERT_EQ(engine.GetRowCount(), static_cast<int>(c.rows.size())) << c.text;
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(CellTexts(engine, static_cast<int>(r)), c.rows[r]) << c.text;
    if (c.linkRow >= 0) {
      const CODTxtCell* link = engine.GetCell(c.linkRow, c.linkCell);
      // A link found in plain text has no separate address, so its own words serve as href. The
      // whole state is compared, so no flag besides kLink may be set.
      EXPECT_EQ(link->href, link->text) << c.text;
      EXPECT_EQ(link->nState, static_cast<UINT>(CODTxtCell::kLink)) << c.text;
    }
  }
}

TEST(ODTxtMovText, TheRowAndCellMarkupReadsWholeAttributeNames) {
  // Reading "Pos" out of "MovingPos=2" would give a position of 2 in the third case, where 0 is
  // expected. The fourth case also allows blanks round the equals sign. An align of 0 stands for a
  // missing or unknown word, 1 for center.
  struct Case {
    const char* text;
    int pos;
    float speed;
    int maxOffset, align;
    size_t cells;
  } cases[] = {
      {"<TR Pos=5 MovingPos=1.5><TD>a</TD></TR>", 5, 1.5f, 0, 0, 1},
      // "Pos" inside "MovingPos" is not the row's Pos.
      {"<TR MovingPos=1.5 Pos=5><TD>a</TD></TR>", 5, 1.5f, 0, 0, 1},
      {"<TR MovingPos=2><TD>a</TD></TR>", 0, 2.0f, 0, 0, 1},
      {"<TR Align=center MaxOffset = 20><TD>a</TD><TD>b</TD></TR>", 0, 0, 20, 1, 2},
      {"<TR Align=sideways><TD>a</TD><TD>open</TR>", 0, 0, 0, 0, 1},  // a cell without its end ends the row
  };
  // One engine serves all cases, so a count of 1 each time also shows that SetMarkup replaces the
  // earlier rows.
  CODTxtMov engine;
  for (const auto& c : cases) {
    engine.SetMarkup(c.text);
    ASSERT_EQ(engine.GetRowCount(), 1) << c.text;
    const CODTxtRow* row = engine.GetRow(0);
    EXPECT_EQ(row->nPos, c.pos) << c.text;
    EXPECT_FLOAT_EQ(row->fMovingPos, c.speed) << c.text;
    EXPECT_EQ(row->nMaxOffset, c.maxOffset) << c.text;
    EXPECT_EQ(row->nAlign, c.align) << c.text;
    EXPECT_EQ(row->cells.size(), c.cells) << c.text;
  }

  engine.SetMarkup("<TR><TD Pos=3 href=www.a.cn ToolTip=tip TextColor=1,2,3 FocusColor=1,2>go</TD></TR>"
                   "<TR><TD>x</TD>");  // the second row has no end: reading ends
  ASSERT_EQ(engine.GetRowCount(), 1);
  const CODTxtCell* cell = engine.GetCell(0, 0);
  EXPECT_EQ(cell->nPos, 3);
  EXPECT_EQ(cell->href, "www.a.cn");
  EXPECT_EQ(cell->tip, "tip");
  EXPECT_EQ(cell->crText, RGB(1, 2, 3));
  // As a COLORREF, -1 has its top byte set, which RGB() never produces, so it can't be mistaken
  // for a real colour.
  EXPECT_EQ(cell->crFocus, static_cast<COLORREF>(-1));  // two fields: the engine's colour
  EXPECT_EQ(cell->nState, static_cast<UINT>(CODTxtCell::kLink));
  // Indices out of range get an answer: null for a cell, -1 for a row's position.
  EXPECT_EQ(engine.GetCell(0, 1), nullptr);
  EXPECT_EQ(engine.GetRowPos(4), -1);

  // Written back, the mark-up reads into the same rows and cells.
  engine.SetMarkup("<TR Pos=2 Align=RIGHT MovingPos=-0.5 MaxOffset=7><TD href=h>a</TD><TD Pos=1>b</TD></TR>");
  CODTxtMov copy;
  copy.SetMarkup(engine.GetMarkup().c_str());
  // Equal mark-up alone would not notice a value lost in the first writing, so the getters below
  // check two of the original values as well.
  EXPECT_EQ(copy.GetMarkup(), engine.GetMarkup());
  EXPECT_EQ(copy.GetRowAlign(0), 2);
  EXPECT_FLOAT_EQ(copy.GetRowMovingPos(0), -0.5f);
}

// Writes the engine to an archive file and reads it into `into`.
void RoundTrip(CODTxtMov& engine, CODTxtMov& into) {
  // A failed ASSERT leaves only this helper, not the calling test, so the caller has to check what
  // was loaded.
  const std::string path = tarvo::test::MakeTempDir("txtmov") + "/rows.bin";
  {
    // The inner block ends before the file is opened for reading. Its archive is destroyed first
    // and flushes its buffer, then the file closes, so the reader finds all the bytes.
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive out(&file, CArchive::store);
    engine.Serialize(out);
  }
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  CArchive in(&file, CArchive::load);
  into.Serialize(in);
}

TEST(ODTxtMovText, AnArchiveKeepsEveryCellAsItStands) {
  CODTxtMov engine;
  engine.SetMarkup("<TR Pos=2 Align=CENTER MovingPos=-1.5 MaxOffset=9><TD>plain</TD></TR><TR><TD>x</TD></TR>");
  CODTxtCell link;
  // A text holding </TD> and values holding blanks would clash with the mark-up's own syntax, so
  // they show whether the archive carries each field unchanged.
  link.text = "two words > </TD> here";
  link.href = "http://tarvo.example/a page?x=1 y";
  link.tip = "a tip with blanks";
  link.crText = kRed;
  link.crVisited = kBlue;
  link.nPos = 4;
  // make_shared value-initialises the LOGFONTA, so the fields not set below are zero.
  link.font = std::make_shared<LOGFONTA>();
  link.font->lfHeight = -15;
  lstrcpyA(link.font->lfFaceName, "宋体");
  ASSERT_TRUE(engine.SetCell(1, 0, link));

  CODTxtMov back;
  // The old row has to go on loading: 2 rows are expected afterwards, not 3.
  back.SetMarkup("<TR><TD>old</TD></TR>");
  RoundTrip(engine, back);
  ASSERT_EQ(back.GetRowCount(), 2);
  EXPECT_EQ(back.GetRowPos(0), 2);
  EXPECT_EQ(back.GetRowAlign(0), 1);
  EXPECT_FLOAT_EQ(back.GetRowMovingPos(0), -1.5f);
  EXPECT_EQ(back.GetRowMaxOffset(0), 9);
  const CODTxtCell* cell = back.GetCell(1, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text, link.text);
  EXPECT_EQ(cell->href, link.href);
  EXPECT_EQ(cell->tip, link.tip);
  EXPECT_EQ(cell->crText, kRed);
  // crFocus was never set on the link, so the "no colour" value must itself survive the archive.
  EXPECT_EQ(cell->crFocus, static_cast<COLORREF>(-1));
  EXPECT_EQ(cell->crVisited, kBlue);
  EXPECT_EQ(cell->nPos, 4);
  // The test never sets nState; a cell with an href is expected to count as a link.
  EXPECT_EQ(cell->nState, static_cast<UINT>(CODTxtCell::kLink));
  ASSERT_NE(cell->font, nullptr);
  EXPECT_EQ(cell->font->lfHeight, -15);
  EXPECT_STREQ(cell->font->lfFaceName, "宋体");
  EXPECT_EQ(back.GetMarkup(), engine.GetMarkup());
}

// A window that paints its engine over its client area and steps it on its timer.
class HostWnd : public CWnd {
 public:
  CODTxtMov engine;
  // The free 100 pixels on the left let Leftmost see a copy that starts before the rectangle.
  RECT area{100, 0, 200, 20};
  BOOL Make() {
    if (!CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 40, nullptr, nullptr)) return FALSE;
    // The engine needs the window to exist first. The id 77 must match the one WindowProc tests,
    // or the timer's messages never reach Advance.
    engine.Attach(this, 77, TRUE);
    return TRUE;
  }
  // Scans column by column on a fresh white canvas and returns the first column with a drawn
  // pixel, or -1 if nothing was drawn. Drawing also refreshes the cells' rcLast, which the link
  // test relies on.
  int Leftmost() {
    Canvas canvas(400, 40, kWhite);
    engine.Draw(CDC::FromHandle(canvas.dc()), &area);
    for (int x = 0; x < 400; ++x)
      for (int y = 0; y < 40; ++y)
        if (canvas.At(x, y) != kWhite) return x;
    return -1;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == 77) {
      engine.Advance();
      return 0;
    }
    if (message == WM_PAINT) {
      // CPaintDC validates the window; without it WM_PAINT would keep coming and Pump might not
      // run dry.
      CPaintDC dc(this);
      engine.Draw(&dc, &area);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(ODTxtMovMotion, RowsStepOnTheHostsTimerAndWrapRound) {
  HostWnd host;
  ASSERT_TRUE(host.Make());
  CODTxtMov& engine = host.engine;
  engine.SetMarkup("<TR MovingPos=2 MaxOffset=20><TD>IIII</TD></TR>");
  const int at0 = host.Leftmost();
  ASSERT_GE(at0, 100);
  engine.SetMoving(TRUE);
  engine.SetMoving(TRUE);  // already moving: one timer
  // Timer messages do not pile up one per period, so each 25 ms step is pumped separately: 15
  // steps of 2 pixels make 30.
  for (int i = 0; i < 15; ++i) {
    tarvo::clock::Advance(25);
    Pump();
  }
  EXPECT_FLOAT_EQ(engine.GetRowOffset(0), 30.0f);
  EXPECT_EQ(host.Leftmost(), at0 + 30);
  // At 110 the first copy has left the rectangle; the second, 120 pixels before it, shows.
  for (int i = 0; i < 40; ++i) engine.Advance();
  // 30 from the timer plus 40 direct steps of 2. The clock stands still meanwhile, so no timer
  // step mixes in.
  EXPECT_FLOAT_EQ(engine.GetRowOffset(0), 110.0f);
  EXPECT_EQ(host.Leftmost(), at0 + 110 - 120);
  // Past 120 (the rectangle's 100 and the gap of 20) it starts again.
  for (int i = 0; i < 6; ++i) engine.Advance();
  // The fifth step reaches exactly 120 and stays there; the sixth would make 122, which is past
  // the limit, and goes to 0 rather than carrying over 2.
  EXPECT_FLOAT_EQ(engine.GetRowOffset(0), 0.0f);
  EXPECT_EQ(host.Leftmost(), at0);

  engine.SetMoving(FALSE);
  EXPECT_FALSE(engine.IsMoving());
  const float stopped = engine.GetRowOffset(0);
  tarvo::clock::Advance(500);
  Pump();
  EXPECT_FLOAT_EQ(engine.GetRowOffset(0), stopped);
  host.DestroyWindow();
}

TEST(ODTxtMovMotion, WithoutAHostAWorkerStepsUntilStopped) {
  CODTxtMov engine;
  engine.SetMarkup("<TR MovingPos=1><TD>x</TD></TR>");
  engine.SetBlockSpeed(0.5f);
  engine.SetMoving(TRUE);
  ASSERT_TRUE(engine.IsMoving());
  // The worker runs on its own thread, so the loop advances the clock and yields until three steps
  // are seen. The bound turns a stuck worker into a failure instead of a hang.
  for (int i = 0; i < 100000 && engine.GetRowOffset(0) < 3.0f; ++i) {
    tarvo::clock::Advance(25);
    sched_yield();
  }
  EXPECT_GE(engine.GetRowOffset(0), 3.0f);
  EXPECT_GT(engine.GetBlockOffset(), 0.0f);
  engine.SetMoving(FALSE);
  // Read straight after stopping, so SetMoving(FALSE) may not return while the worker can still
  // make a step.
  const float stopped = engine.GetRowOffset(0);
  tarvo::clock::Advance(1000);
  EXPECT_FLOAT_EQ(engine.GetRowOffset(0), stopped);
}

TEST(ODTxtMovMotion, TheLinkUnderTheMouseIsFoundAsTheHostRepaints) {
  HostWnd host;
  ASSERT_TRUE(host.Make());
  CODTxtMov& engine = host.engine;
  engine.SetColor(CODTxtMov::kLinkFocus, kRed);
  engine.SetMarkup("<TR><TD>plain </TD><TD href=www.tarvo.example ToolTip=go>link</TD></TR>");
  // Called only for its drawing, which fills in the rcLast read next; the returned column is not
  // needed.
  host.Leftmost();
  const RECT link = engine.GetCell(0, 1)->rcLast;
  ASSERT_GT(link.right, link.left);
  std::string text;
  EXPECT_FALSE(engine.GetHoverString(&text, 1));

  engine.HitTest(TRUE, POINT{(link.left + link.right) / 2, (link.top + link.bottom) / 2});
  // No Pump comes between, so the hover must be known when HitTest returns. Selector 1 gives the
  // address, 2 the tip.
  EXPECT_TRUE(engine.GetHoverString(&text, 1));
  EXPECT_EQ(text, "www.tarvo.example");
  engine.GetHoverString(&text, 2);
  EXPECT_EQ(text, "go");
  Canvas canvas(400, 40, kWhite);
  engine.Draw(CDC::FromHandle(canvas.dc()), &host.area);
  EXPECT_GT(canvas.Count(kRed), 0);  // hovered: the link's hover colour

  engine.MarkVisited();
  // Masked, because the cell carries kLink as well.
  EXPECT_EQ(engine.GetCell(0, 1)->nState & CODTxtCell::kVisited, static_cast<UINT>(CODTxtCell::kVisited));
  engine.HitTest(TRUE, POINT{link.left - 200, 5});  // over nothing
  EXPECT_FALSE(engine.GetHoverString(&text, 0));
  host.DestroyWindow();
}

}  // namespace
