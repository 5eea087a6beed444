// The board view in a frame and document made by a document template, as the program makes them,
// against the test game server over loopback on the program's game socket: whole games played by
// clicks injected at board points, a watcher, and the own clock running out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "afx.h"
#include "afx_res.h"
#include "board_paint.h"
#include "callback_socket.h"
#include "dib_surface.h"
#include "game_app.h"
#include "history_file.h"
#include "jump_doc.h"
#include "launch_record.h"
#include "media_record.h"
#include "png_file.h"
#include "registry_values.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "table_client.h"
#include "table_host.h"
#include "test_env.h"
#include "up_view.h"
#include "view_on_server.h"
#include "user_events.h"
#include "win_commdlg.h"
#include "win_olectl.h"
#include "win_time.h"
#include "win_user.h"

using namespace gametest;

// The test's main frame: as the program's, it does not paint over its views.
class ViewFrame : public CFrameWnd {
  DECLARE_DYNCREATE(ViewFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.style |= WS_CLIPCHILDREN;
    return CFrameWnd::PreCreateWindow(cs);
  }
};
IMPLEMENT_DYNCREATE(ViewFrame, CFrameWnd)

using tarvo::testserver::Server;
using tarvo::testserver::Table;
using tarvo::testserver::TableHost;

namespace {

class UpViewTest : public ViewOnServer {
 protected:
  CUpView* Open(Server& server) { return ViewOnServer::Open(server, RUNTIME_CLASS(ViewFrame)); }

  // The own move when it is the own turn: the piece clicked, and once the server has relayed the
  // selection, the target.
  void MoveIfOwnTurn(std::mt19937& random) {
    CGameTable& t = Game();
    if (!t.InPlay() || t.InputLocked() || !t.Turns().IsOwnTurn() || view_->Session()->Link().GetWaitDepth() > 0)
      return;
    if (pending_ && t.Selected().x == pending_->first.x && t.Selected().y == pending_->first.y) {
      const BoardPoint to = pending_->second;
      pending_.reset();
      ClickPoint(to);
      ++ownMoves_;
      return;
    }
    pending_ = ChooseMove(t, random);
    if (pending_) ClickPoint(pending_->first);
  }


  bool Over(TableHost& host) {
    return host.With([](Table& t) { return t.GamesOver() == 1; }) && !Game().LastHistoryPath().empty() &&
           view_->Session()->Link().GetWaitDepth() == 0;
  }
  bool Played(UINT sound) {
    for (const auto& p : tarvo::media::PlayedSounds())
      if (p.what == "#" + std::to_string(sound)) return true;
    return false;
  }
  bool Shown(UINT id) {
    char text[512] = "";
    LoadStringA(resources_, id, text, sizeof text);
    for (const auto& box : tarvo::user::ShownMessageBoxes())
      if (box.text == text) return true;
    return false;
  }

  std::optional<std::pair<BoardPoint, BoardPoint>> pending_;
  int ownMoves_ = 0;
};

class WholeGamesInTheView : public UpViewTest, public testing::WithParamInterface<int> {};

}  // namespace

TEST_F(UpViewTest, TheTemplatesViewStartsItsSessionAndKeepsTheConnectionAlive) {
  Server server;
  TableHost host(server, 2, 1, 5, kJoining);
  TableApp app;
  app.Seat(Players(2), 2);
  ASSERT_NE(Open(server), nullptr);
  EXPECT_EQ(g_pUpView, view_);
  EXPECT_EQ(app.m_pUpView, view_);
  ASSERT_NE(view_->Session(), nullptr);
  EXPECT_EQ(Game().Board().OwnSeat(), 2);
  EXPECT_EQ(Game().Doc().names[0], "south");
  EXPECT_STREQ(view_->GetDocument()->GetTitle(), "Tarvo 两人对局 rule STD ");
  EXPECT_TRUE(GetGameSocket().IsNotifyOn());
  // The board is on the screen: an own piece drawn over its point, an empty point as the back
  // buffer has it.
  view_->UpdateWindow();
  auto onScreen = [&](BoardPoint p) {
    const POINT c = view_->PointCentre(p);
    HDC screen = ::GetDC(view_->m_hWnd);
    const auto pixels = std::make_pair(GetPixel(screen, c.x, c.y), GetPixel(view_->Paint().BackBuffer(), c.x, c.y));
    ::ReleaseDC(view_->m_hWnd, screen);
    return pixels;
  };
  const BoardPoint ownPiece = OwnViewToBoard(2, 15, 8), centre{8, 8};
  ASSERT_NE(Game().Board().GetBoardCell(ownPiece.y, ownPiece.x), 0);
  ASSERT_EQ(Game().Board().GetBoardCell(centre.y, centre.x), 0);
  const auto [pieceShown, pieceBack] = onScreen(ownPiece);
  EXPECT_NE(pieceShown, pieceBack);
  const auto [emptyShown, emptyBack] = onScreen(centre);
  EXPECT_EQ(emptyShown, emptyBack);
  // Smaller, the board is drawn anew at its new scale.
  frame_->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER);
  view_->UpdateWindow();
  const auto [smallPiece, smallPieceBack] = onScreen(ownPiece);
  EXPECT_NE(smallPiece, smallPieceBack);
  const auto [smallEmpty, smallEmptyBack] = onScreen(centre);
  EXPECT_EQ(smallEmpty, smallEmptyBack);
  if (const char* path = std::getenv("TARVO_SMALL_PNG")) Shoot(path);

  // The layout phase: start, save and load beside the board, give up hidden.
  for (int id : {IDC_GAME_START, IDC_GAME_SAVE_LAYOUT, IDC_GAME_LOAD_LAYOUT})
    EXPECT_TRUE(view_->GetDlgItem(id)->IsWindowVisible()) << id;
  EXPECT_FALSE(view_->GetDlgItem(IDC_GAME_GIVE_UP)->IsWindowVisible());

  // While the view pauses (pumping messages) it is busy: a close then has to wait.
  static bool busyInPause;
  busyInPause = false;
  const UINT_PTR probe = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    busyInPause = g_pUpView && g_pUpView->IsBusy();
  });
  view_->Wait(200);
  KillTimer(nullptr, probe);
  EXPECT_TRUE(busyInPause);
  EXPECT_FALSE(view_->IsBusy());

  // IDleSecond (120 by default) later the keep-alive has gone out.
  auto connection = server.WaitConnection(0);
  ASSERT_NE(connection, nullptr);
  PumpFor(121000);
  ASSERT_TRUE(connection->WaitRecords(2));
  int keepAlives = 0;
  for (const auto& r : connection->Records()) keepAlives += r.id == MSG_KEEP_ALIVE;
  EXPECT_EQ(keepAlives, 1);
}

TEST_P(WholeGamesInTheView, APersonPlaysByClicksToTheEndAndKeepsTheHistory) {
  const int players = GetParam();
  Server server;
  TableHost host(server, players, players - 1, 17 + players, kJoining);
  TableApp app;
  app.Seat(Players(players), 0);
  ASSERT_NE(Open(server), nullptr);
  ClickButton(IDC_GAME_START);
  EXPECT_TRUE(Played(IDW_LAYOUT_SENT));
  ASSERT_TRUE(Play([&] { return Game().InPlay(); }));
  EXPECT_TRUE(Played(IDW_GAME_START));
  EXPECT_TRUE(view_->TurnIndicator().IsWindowVisible());
  std::mt19937 random(players);
  ASSERT_TRUE(Play([&] { return ownMoves_ >= 8 || Over(host); }, [&] { MoveIfOwnTurn(random); }));
  if (const char* path = std::getenv("TARVO_VIEW_PNG")) Shoot(path);
  ASSERT_TRUE(Play([&] { return Over(host); }, [&] { MoveIfOwnTurn(random); }))
      << "the game stalled at move " << Game().Record().GetMoveCount();
  EXPECT_GT(ownMoves_, 0);
  EXPECT_TRUE(Played(IDW_SEAT_OUT));

  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(Game().LastHistoryPath().c_str(), &block));
  host.With([&](Table& t) {
    ASSERT_EQ(block.moveCount, static_cast<DWORD>(t.Record().GetMoveCount()));
    for (DWORD i = 0; i < block.moveCount; ++i) EXPECT_EQ(block.moves[i], t.Record().GetMove(i)) << i;
    for (int s = 0; s < kSeatCount; ++s) EXPECT_EQ(Game().Doc().totals[s], t.Total(s)) << s;
    for (int i = 0; i < t.Record().GetMoveCount(); ++i) EXPECT_FALSE(t.Record().GetMove(i).IsPass()) << i;
  });
  EXPECT_EQ(block.playerCount, static_cast<DWORD>(players));
  // The next game's layout phase.
  EXPECT_FALSE(Game().InPlay());
  EXPECT_TRUE(view_->GetDlgItem(IDC_GAME_START)->IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeGamesInTheView, testing::Values(2, 3, 4));

// Without AutoSave a person who keeps the history names its file in the save dialog, which
// proposes the two players' names.
TEST_F(UpViewTest, WithoutAutoSaveTheHistoryGoesWhereThePlayerNamesIt) {
  WriteSetting("AutoSave", 0);
  Server server;
  TableHost host(server, 2, 1, 19, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  ASSERT_FALSE(Game().Doc().autoSave);
  // Every box from here on is answered Yes, the question to keep the history among them.
  for (int i = 0; i < 20; ++i) tarvo::user::ScriptMessageBoxAnswer(IDYES);
  tarvo::user::ResetCommonDialogs();
  const std::string chosen = historyDir_ + "/mine.kxh";
  tarvo::user::ScriptCommonDialogAnswer(chosen);
  ClickButton(IDC_GAME_START);
  std::mt19937 random(2);
  ASSERT_TRUE(Play([&] { return Over(host); }, [&] { MoveIfOwnTurn(random); }));
  EXPECT_TRUE(Shown(IDS_GAME_SAVE_HISTORY));
  EXPECT_FALSE(Shown(IDS_GAME_HISTORY_SAVED));
  const auto dialogs = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].initial, "south vs north");
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(chosen.c_str(), &block));
  host.With([&](Table& t) { EXPECT_EQ(block.moveCount, static_cast<DWORD>(t.Record().GetMoveCount())); });
}

TEST_F(UpViewTest, AWatchersViewFollowsAGameToItsEnd) {
  Server server;
  TableHost host(server, 2, 1, 21, kJoining);
  std::vector<SeatPlayer> lobby = Players(2);
  ClientGame player;
  ASSERT_TRUE(player.Enter(server.Port(), lobby, 0));
  player.table.OnNewGame();
  std::mt19937 random(5);
  auto act = [&] { player.MoveIfOwnTurn(random); };
  ASSERT_TRUE(Play([&] { return player.table.Record().GetMoveCount() >= 4; }, act));

  lobby.push_back({4, "watcher", "watcher", 0});
  TableApp app;
  app.Seat(lobby, 4);
  ASSERT_NE(Open(server), nullptr);
  EXPECT_EQ(Game().Board().TableState(), kTableWatching);
  // Nothing of a player's: no start button.
  EXPECT_FALSE(view_->GetDlgItem(IDC_GAME_START)->IsWindowVisible());
  ASSERT_TRUE(Play([&] { return Over(host); }, act));
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(Game().LastHistoryPath().c_str(), &block));
  host.With([&](Table& t) { EXPECT_EQ(block.moveCount, static_cast<DWORD>(t.Record().GetMoveCount())); });
}

// The own clock, never answered: five passes, the fifth warned of, then the sixth gives up.
TEST_F(UpViewTest, TheOwnClockRunsOutIntoPassesAndTheSixthGivesUp) {
  Server server;
  TableHost host(server, 2, 1, 9, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  ClickButton(IDC_GAME_START);
  ASSERT_TRUE(Play([&] { return Game().InPlay(); }));
  // The own turn first: its clock shows beside the own seat's panel, counting down.
  ASSERT_TRUE(Game().Turns().IsOwnTurn());
  PumpFor(3000);
  EXPECT_TRUE(view_->MoveClock().IsWindowVisible());
  EXPECT_EQ(Game().Turns().GetClock(0), Game().Turns().GetSecondsPerMove() - 3);
  EXPECT_TRUE(view_->SeatPanel(0)->IsWindowVisible());
  if (const char* path = std::getenv("TARVO_CLOCK_PNG")) Shoot(path);
  // Time passes while it is the own turn; the computer's moves come in real time.
  ASSERT_TRUE(Play([&] { return Over(host); }, [&] {
    if (Game().Turns().IsOwnTurn() && view_->Session()->Link().GetWaitDepth() == 0) tarvo::clock::Advance(100);
  }));

  int passes = 0, giveUps = 0;
  host.With([&](Table& t) {
    for (int i = 0; i < t.Record().GetMoveCount(); ++i) {
      const MoveEntry e = t.Record().GetMove(i);
      passes += e.IsPass();
      giveUps += e.IsGiveUp();
    }
    EXPECT_EQ(t.Total(0), 0);  // below the minimum number of moves: nothing won or lost
  });
  EXPECT_EQ(passes, 5);
  EXPECT_EQ(giveUps, 1);
  EXPECT_TRUE(Played(IDW_CLOCK_TICK));
  EXPECT_TRUE(Shown(IDS_GAME_TIMEOUT_WARNING));
}

// The form's layout buttons: the own layout saved to the file the player names, a swap made by
// two clicks, and the file loaded back; a file of another version is refused with its message.
TEST_F(UpViewTest, ALayoutIsSavedAndLoadedBackThroughTheFormsButtons) {
  Server server;
  TableHost host(server, 2, 1, 3, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  CBoard& board = Game().Board();
  // The dialogs hand the path over as the platform writes it.
  auto windowsPath = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  };
  const std::string saved = historyDir_ + "/mine.kxs";
  tarvo::user::ScriptCommonDialogAnswer(saved);
  ClickButton(IDC_GAME_SAVE_LAYOUT);
  EXPECT_EQ(Game().Doc().arrayFile, windowsPath(saved));
  LONG before[kBoardCells];
  for (int i = 0; i < kBoardCells; ++i) before[i] = board.GetBoardCell(i / kBoardSize, i % kBoardSize);

  // Two pieces of the back row that differ change places.
  const BoardPoint a{6, 16};
  BoardPoint b{8, 16};
  if (board.GetBoardCell(a.y, a.x) == board.GetBoardCell(b.y, b.x)) b = {10, 16};
  ASSERT_NE(board.GetBoardCell(a.y, a.x), board.GetBoardCell(b.y, b.x));
  ClickPoint(a);
  ClickPoint(b);
  ASSERT_EQ(board.GetBoardCell(b.y, b.x), before[a.y * kBoardSize + a.x]);

  // Another version's file: its message names it, the board stays as it is.
  const std::string old = historyDir_ + "/old.kxs";
  std::string bytes = tarvo::test::ReadFile(saved);
  ASSERT_GT(bytes.size(), 12u);
  bytes[4] = 0;  // the year (1998) at +4
  bytes[5] = 0;
  tarvo::test::WriteFile(old, bytes);
  tarvo::user::ScriptCommonDialogAnswer(old);
  ClickButton(IDC_GAME_LOAD_LAYOUT);
  EXPECT_EQ(board.GetBoardCell(b.y, b.x), before[a.y * kBoardSize + a.x]);
  const auto boxes = tarvo::user::ShownMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find(windowsPath(old)), std::string::npos);
  EXPECT_EQ(Game().Doc().arrayFile, windowsPath(saved));

  tarvo::user::ScriptCommonDialogAnswer(saved);
  ClickButton(IDC_GAME_LOAD_LAYOUT);
  for (int i = 0; i < kBoardCells; ++i)
    EXPECT_EQ(board.GetBoardCell(i / kBoardSize, i % kBoardSize), before[i]) << i;
  EXPECT_EQ(Game().Doc().arrayFile, windowsPath(saved));
  EXPECT_FALSE(view_->TurnIndicator().IsWindowVisible());
}

// A file headed as a history is refused with its message; a cancelled dialog, to save or to
// load, changes neither the board nor the file the document names.
TEST_F(UpViewTest, ALayoutDialogCancelledChangesNothingAndAHistoryFileIsRefused) {
  Server server;
  TableHost host(server, 2, 1, 3, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  CBoard& board = Game().Board();
  LONG before[kBoardCells];
  for (int i = 0; i < kBoardCells; ++i) before[i] = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
  const std::string arrayFile = Game().Doc().arrayFile;
  auto boardUnchanged = [&] {
    for (int i = 0; i < kBoardCells; ++i)
      if (board.GetBoardCell(i / kBoardSize, i % kBoardSize) != before[i]) return false;
    return true;
  };
  tarvo::user::ResetCommonDialogs();
  // The boxes the opening of the table shows.
  const size_t opening = tarvo::user::ShownMessageBoxes().size();

  tarvo::user::ScriptCommonDialogAnswer(std::nullopt);
  ClickButton(IDC_GAME_SAVE_LAYOUT);
  tarvo::user::ScriptCommonDialogAnswer(std::nullopt);
  ClickButton(IDC_GAME_LOAD_LAYOUT);
  const auto dialogs = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].kind, tarvo::user::CommonDialog::Save);
  EXPECT_EQ(dialogs[0].flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST), DWORD(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
  EXPECT_EQ(dialogs[1].kind, tarvo::user::CommonDialog::Open);
  EXPECT_TRUE(dialogs[1].flags & OFN_FILEMUSTEXIST);
  for (const auto& d : dialogs) EXPECT_EQ(d.filter, "Map files(*.kxs)|*.kxs|All files(*.*)|*.*");
  EXPECT_TRUE(boardUnchanged());
  EXPECT_EQ(Game().Doc().arrayFile, arrayFile);
  EXPECT_EQ(tarvo::user::ShownMessageBoxes().size(), opening);

  // A history's head (1002, 1998, 710) before a layout's cells.
  const std::string history = historyDir_ + "/history.kxs";
  tarvo::user::ScriptCommonDialogAnswer(history);
  ClickButton(IDC_GAME_SAVE_LAYOUT);
  std::string bytes = tarvo::test::ReadFile(history);
  ASSERT_GT(bytes.size(), 8u);
  const BYTE head[] = {'T', 'W', 0xEA, 0x03, 0xCE, 0x07, 0xC6, 0x02};
  bytes.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
  tarvo::test::WriteFile(history, bytes);
  // Two back-row pieces that differ change places, so that an accepted file would show.
  const BoardPoint a{6, 16};
  BoardPoint b{8, 16};
  if (board.GetBoardCell(a.y, a.x) == board.GetBoardCell(b.y, b.x)) b = {10, 16};
  const LONG moved = board.GetBoardCell(a.y, a.x);
  ClickPoint(a);
  ClickPoint(b);
  ASSERT_EQ(board.GetBoardCell(b.y, b.x), moved);
  for (int i = 0; i < kBoardCells; ++i) before[i] = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
  tarvo::user::ScriptCommonDialogAnswer(history);
  ClickButton(IDC_GAME_LOAD_LAYOUT);
  EXPECT_TRUE(Shown(IDS_GAME_NOT_LAYOUT_FILE));
  const auto boxes = tarvo::user::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), opening + 1);
  EXPECT_EQ(boxes.back().icon, UINT(MB_ICONERROR));
  EXPECT_TRUE(boardUnchanged());
}

// The history's save dialog, as the game asks for it without AutoSave: the proposed name, the
// history filter, the path the player names; cancelled, no path.
TEST_F(UpViewTest, TheHistorySaveDialogProposesTheNameAndGivesThePathChosen) {
  Server server;
  TableHost host(server, 2, 1, 3, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  tarvo::user::ResetCommonDialogs();
  const std::string chosen = historyDir_ + "/game.kxh";
  tarvo::user::ScriptCommonDialogAnswer(chosen);
  std::string path = view_->ChooseHistoryPath("a vs c");
  std::replace(path.begin(), path.end(), '\\', '/');
  EXPECT_EQ(path, chosen);
  tarvo::user::ScriptCommonDialogAnswer(std::nullopt);
  EXPECT_EQ(view_->ChooseHistoryPath("a vs c"), "");

  const auto dialogs = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  for (const auto& d : dialogs) {
    EXPECT_EQ(d.kind, tarvo::user::CommonDialog::Save);
    EXPECT_EQ(d.initial, "a vs c");
    EXPECT_EQ(d.filter, "History files(*.kxh)|*.kxh|All files(*.*)|*.*");
    EXPECT_EQ(d.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST), DWORD(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
  }
  EXPECT_FALSE(view_->IsBusy());
}

// Match mode: the other seats are shown as match players, the show-pane button is gone, and after
// a game the next one starts by itself when the countdown in the clock has run down.
TEST_F(UpViewTest, InMatchModeTheNextGameStartsByItselfAfterTheCountdown) {
  Server server;
  TableHost host(server, 2, 1, 13, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  // The enter data: 30 seconds a move, match mode, the next game 5 seconds after the last.
  const DWORD enter[8] = {0, 0, 0, 0, 30, 0, 1, 5};
  app.m_pEnterBlock1 = enter;
  app.m_dwEnterLength1 = sizeof enter;
  ASSERT_NE(Open(server), nullptr);
  EXPECT_EQ(Game().Doc().names[2], kMatchPlayerName);
  EXPECT_FALSE(view_->GetDlgItem(IDC_GAME_SHOW_PANE)->IsWindowVisible());
  ClickButton(IDC_GAME_START);
  // The game ends the quick way: the own clock runs out six times.
  ASSERT_TRUE(Play([&] { return Over(host); }, [&] {
    if (Game().InPlay() && Game().Turns().IsOwnTurn() && view_->Session()->Link().GetWaitDepth() == 0)
      tarvo::clock::Advance(100);
  }));
  EXPECT_FALSE(Game().InPlay());
  EXPECT_EQ(Game().MatchCountdown(), 5);
  auto connection = server.WaitConnection(0);
  auto layouts = [&] {
    int n = 0;
    for (const auto& r : connection->Records()) n += r.id == GM_LAYOUT;
    return n;
  };
  ASSERT_EQ(layouts(), 1);
  PumpFor(2000);
  EXPECT_TRUE(view_->MoveClock().IsWindowVisible());
  EXPECT_EQ(Game().MatchCountdown(), 3);
  PumpFor(3000);
  EXPECT_EQ(Game().MatchCountdown(), -1);
  ASSERT_TRUE(Play([&] { return layouts() == 2; }));
  EXPECT_FALSE(view_->GetDlgItem(IDC_GAME_START)->IsWindowVisible());
}

// The mouse over the board: over an own piece the hover mark and the hand; off the board neither.
// A click selects the piece, which then blinks.
TEST_F(UpViewTest, TheHoverAndCursorFollowTheMouseAndASelectedPieceBlinks) {
  Server server;
  TableHost host(server, 2, 1, 7, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  auto moveTo = [&](POINT at) {
    view_->ClientToScreen(&at);
    tarvo::user::InjectMouseMove(at.x, at.y);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  const BoardPoint own{8, 15};
  ASSERT_NE(Game().Board().GetBoardCell(own.y, own.x), 0);
  moveTo(view_->PointCentre(own));
  EXPECT_EQ(Game().CursorKind(), kCursorHand);
  EXPECT_EQ(Game().Hover().x, own.x);
  EXPECT_EQ(Game().Hover().y, own.y);
  EXPECT_NE(GetCursor(), arrow);
  EXPECT_NE(GetCursor(), nullptr);
  moveTo({2, 2});
  EXPECT_EQ(Game().CursorKind(), kCursorNone);
  EXPECT_EQ(Game().Hover().x, -1);
  EXPECT_EQ(GetCursor(), arrow);
  // The hover mark went with the mouse; the piece stayed.
  const POINT c = view_->PointCentre(own);
  const COLORREF empty = GetPixel(view_->Paint().BackBuffer(), c.x, c.y);
  HDC screen = ::GetDC(view_->m_hWnd);
  EXPECT_NE(GetPixel(screen, c.x, c.y), empty);
  ::ReleaseDC(view_->m_hWnd, screen);

  // A selected piece blinks: every 300 ms it is gone from its point, then back.
  ClickPoint(own);
  ASSERT_EQ(Game().Selected().x, own.x);
  std::vector<bool> shown;
  for (int i = 0; i < 4; ++i) {
    PumpFor(300);
    HDC screen = ::GetDC(view_->m_hWnd);
    shown.push_back(GetPixel(screen, c.x, c.y) != empty);
    ::ReleaseDC(view_->m_hWnd, screen);
  }
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_NE(shown[2], shown[3]);
}

// The server's end of the connection: the view stops its drawing and timers, marks the document
// closing and closes the main window.
TEST_F(UpViewTest, WhenTheConnectionEndsTheViewStopsAndClosesTheGame) {
  Server server;
  TableHost host(server, 2, 1, 11, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  const HWND frame = frame_->m_hWnd;
  CJumpDoc* doc = view_->GetDocument();
  bool closingSeen = false;
  server.WaitConnection(0)->Reset();
  ASSERT_TRUE(Play([&] {
    if (::IsWindow(frame) && view_->IsStopped()) closingSeen = doc->m_bClosing != 0;
    return !::IsWindow(frame);
  }));
  EXPECT_TRUE(closingSeen);
  EXPECT_EQ(g_pUpView, nullptr);
  frame_ = nullptr;
}

// The direction button turns the board the other way and names the turning it would give next;
// a second click restores both.
TEST_F(UpViewTest, TheDirectionButtonTurnsTheBoardAndBack) {
  Server server;
  TableHost host(server, 2, 1, 3, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  auto caption = [&] {
    char text[64] = "";
    view_->GetDlgItemTextA(IDC_GAME_DIRECTION, text, sizeof text);
    return std::string(text);
  };
  const bool clockWise = Game().Doc().clockWise;
  const BoardPoint corner{6, 16};
  const POINT at = view_->PointCentre(corner);
  const std::string first = caption();
  ClickButton(IDC_GAME_DIRECTION);
  EXPECT_NE(Game().Doc().clockWise, clockWise);
  EXPECT_EQ(view_->GetDocument()->m_bClockWise != 0, Game().Doc().clockWise != 0);
  EXPECT_EQ(caption(), clockWise ? "变成顺时针走棋" : "变成逆时针走棋");
  const POINT turned = view_->PointCentre(corner);
  EXPECT_TRUE(turned.x != at.x || turned.y != at.y) << "the board turned";
  ClickButton(IDC_GAME_DIRECTION);
  EXPECT_EQ(Game().Doc().clockWise, clockWise);
  EXPECT_EQ(caption(), first);
  EXPECT_EQ(view_->PointCentre(corner).x, at.x);
  EXPECT_EQ(view_->PointCentre(corner).y, at.y);
}

// The open-history button: the open dialog of histories, then the replayer from the install
// folder on the chosen file, not waited for; a cancelled dialog starts nothing, and a replayer
// that cannot start is told.
TEST_F(UpViewTest, TheOpenHistoryButtonStartsTheReplayerOnTheChosenFile) {
  Server server;
  TableHost host(server, 2, 1, 3, kJoining);
  TableApp app;
  app.Seat(Players(2), 0);
  ASSERT_NE(Open(server), nullptr);
  auto windowsPath = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  };
  const std::string chosen = tarvo::test::WriteFile(historyDir_ + "/a game.kxh", "history");
  tarvo::user::ResetCommonDialogs();
  tarvo::process::StartRecording();
  tarvo::user::ScriptCommonDialogAnswer(chosen);
  ClickButton(IDC_GAME_OPEN_HISTORY);
  tarvo::user::ScriptCommonDialogAnswer(std::nullopt);
  ClickButton(IDC_GAME_OPEN_HISTORY);
  const auto launches = tarvo::process::RecordedLaunches();
  tarvo::process::StopRecording();
  ASSERT_EQ(launches.size(), 1u);
  // "Path" under "Game\Tarvo" names the install folder.
  EXPECT_EQ(launches[0].program, historyDir_ + "\\Tarvo_Local.exe");
  EXPECT_EQ(launches[0].arguments, std::vector<std::string>{windowsPath(chosen)});
  const auto dialogs = tarvo::user::ShownCommonDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  for (const auto& d : dialogs) {
    EXPECT_EQ(d.kind, tarvo::user::CommonDialog::Open);
    EXPECT_EQ(d.filter, "History files(*.kxh)|*.kxh|All files(*.*)|*.*");
    EXPECT_TRUE(d.flags & OFN_FILEMUSTEXIST);
  }
  EXPECT_FALSE(Shown(IDS_GAME_REPLAYER_NOT_STARTED));

  // No replayer in that folder.
  tarvo::user::ScriptCommonDialogAnswer(chosen);
  ClickButton(IDC_GAME_OPEN_HISTORY);
  EXPECT_TRUE(Shown(IDS_GAME_REPLAYER_NOT_STARTED));
  EXPECT_FALSE(view_->IsBusy());
}
