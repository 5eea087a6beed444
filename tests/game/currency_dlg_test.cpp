// The currency dialog: names and amounts by the seats of two, three and four players (none for
// another count), set 1 or set 2 by the table's flag, the member pane's amounts seen by a recording
// chat control, and closing hiding the window the frame keeps.
#include <memory>

#include "currency_dlg.h"
#include "dialog_env.h"
#include "dispatch_double.h"
#include "game_table.h"

using namespace tarvo::test;
using Arg = RecordingDispatch::Arg;

namespace {

class CurrencyDialog : public GameDialogTest {
 protected:
  void SetUp() override {
    GameDialogTest::SetUp();
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int s = 0; s < 4; ++s) {
      doc.names[s] = names[s];
      doc.totals[s] = 100 * (s + 1);
      doc.tableValues1[s] = 10 + s;
      doc.tableValues2[s] = -(20 + s);
    }
    ASSERT_TRUE(dlg.Create(static_cast<CWnd*>(nullptr)));
    ASSERT_TRUE(pane.CreateEx(0, "STATIC", "members", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
    pane.SetControlDispatch(&chat);
  }
  void TearDown() override {
    pane.DestroyWindow();
    dlg.DestroyWindow();
    GameDialogTest::TearDown();
  }
  // Each row as "name total amount".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    HWND list = dlg.m_list.m_hWnd;
    for (int r = 0; r < RowCount(list); ++r)
      rows.push_back(CellText(list, r, 0) + " " + CellText(list, r, 1) + " " + CellText(list, r, 2));
    return rows;
  }
  // The member pane's calls as "name label value".
  std::vector<std::string> Members() {
    std::vector<std::string> out;
    for (const auto& c : chat.calls) {
      EXPECT_EQ(c.id, 68);
      EXPECT_EQ(c.args.size(), 3u);
      if (c.args.size() == 3) out.push_back(c.args[0].text + " " + c.args[1].text + " " + c.args[2].text);
    }
    chat.calls.clear();
    return out;
  }

  TableDocument doc;
  CCurrencyDlg dlg;
  CWnd pane;
  RecordingDispatch chat;
};

}  // namespace

TEST_F(CurrencyDialog, RowsFollowTheSeatsOfTheTable) {
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(ColumnTitle(dlg.m_list.m_hWnd, 0), String(IDS_CURRENCY_PLAYER));
  EXPECT_EQ(dlg.m_list.GetColumnWidth(0), 90);
  struct Case {
    int players;
    bool useSet1;
    std::vector<std::string> rows;
  } cases[] = {
      {2, true, {"甲 100 10", "丙 300 12"}},
      {3, false, {"甲 100 -20", "乙 200 -21", "丙 300 -22"}},
      {4, true, {"甲 100 10", "乙 200 11", "丙 300 12", "丁 400 13"}},
      {5, true, {}},
  };
  for (const Case& c : cases) {
    doc.playerCount = c.players;
    CurrencyTableFacts facts;
    facts.useSet1 = c.useSet1;
    dlg.FillNames(doc);
    dlg.Refresh(doc, facts, &pane);
    EXPECT_EQ(Rows(), c.rows) << c.players;
  }
  EXPECT_TRUE(chat.calls.empty());  // not a currency table: the member pane is left alone
}

TEST_F(CurrencyDialog, ACurrencyTableWritesTheMemberPane) {
  CurrencyTableFacts facts;
  facts.currencyTable = true;
  facts.baseAmount = 1000;
  facts.seatBase[0] = 500;
  facts.seatBase[2] = 700;
  doc.playerCount = 2;
  dlg.FillNames(doc);
  dlg.Refresh(doc, facts, &pane);
  EXPECT_EQ(Members(), (std::vector<std::string>{"甲 Zorbin 510", "丙 Zorbin 712"}));

  // The pane alone: with the set-1 flag the base amount and set 1, without it set 1 alone.
  facts.useSet1 = true;
  CCurrencyDlg::RefreshMemberPane(doc, facts, &pane);
  EXPECT_EQ(Members(), (std::vector<std::string>{"甲 Zorbin 1010", "丙 Zorbin 1012"}));
  facts.useSet1 = false;
  doc.playerCount = 3;
  CCurrencyDlg::RefreshMemberPane(doc, facts, &pane);
  EXPECT_EQ(Members(), (std::vector<std::string>{"甲 Zorbin 10", "乙 Zorbin 11", "丙 Zorbin 12"}));
  for (LONG& v : doc.tableValues1) v = 0;
  CCurrencyDlg::RefreshMemberPane(doc, facts, &pane);
  EXPECT_TRUE(Members().empty());  // all of set 1 zero: the pane keeps its amounts
  doc.playerCount = 1;
  facts.useSet1 = true;
  CCurrencyDlg::RefreshMemberPane(doc, facts, &pane);
  EXPECT_TRUE(Members().empty());

  // A pane that refuses the call leaves the dialog as it was.
  chat.answer = E_FAIL;
  doc.playerCount = 2;
  dlg.Refresh(doc, facts, &pane);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(CurrencyDialog, ClosingHidesTheWindowWithoutDestroyingIt) {
  doc.playerCount = 4;
  dlg.FillNames(doc);
  dlg.Refresh(doc, CurrencyTableFacts{}, &pane);
  dlg.ShowWindow(SW_SHOW);
  dlg.UpdateWindow();
  SaveShot("currency");
  // The caption's close button, at the right end of the caption.
  RECT r;
  dlg.GetWindowRect(&r);
  const int frame = GetSystemMetrics(SM_CXFIXEDFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  const POINT close{r.right - frame - caption / 2, r.top + frame + caption / 2};
  ASSERT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
  EXPECT_TRUE(dlg.IsWindowVisible());
  tarvo::user::InjectClick(close.x, close.y);
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_TRUE(IsWindow(dlg.m_hWnd));
  EXPECT_FALSE(dlg.IsWindowVisible());
}
