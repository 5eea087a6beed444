// Turn order, the move clock on the virtual clock, the limits and the per-game values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_lines.h"
#include "game_records.h"
#include "turn_order.h"
#include "windows.h"

namespace {

// The board view's side, recorded: each effect is one line, each send its whole record.
class FakeView : public CTurnHost {
 public:
  bool IsViewStopped() override { return stopped; }
  bool MayCountDown() override { return counting; }
  bool HasNoMove() override { return noMove; }
  // Does not wait. It logs the send, keeps the record and its time, and with a relay set runs
  // OnPeerTimeout before returning, so the turn order is re-entered from inside its own send.
  // Logging comes first, so the send stands ahead of whatever the relay causes.
  void SendAndWait(const std::vector<BYTE>& record, DWORD replyId, bool notify) override {
    RecordHeader h;
    ReadRecordHeader(record.data(), record.size(), &h);
    calls.push_back("send " + Hex(h.id) + " wait " + Hex(replyId) + (notify ? " notify" : ""));
    sent.push_back(record);
    sentAt.push_back(GetTickCount());
    if (relay && h.id == GM_TIMEOUT) relay->OnPeerTimeout();  // the server relays it to everyone
  }
  void PlaceSeatLabels() override {}
  void BringToFront() override { calls.push_back("front"); }
  void BringToFrontIfFlagged() override {}
  void ShowClock(int seconds) override { shown.push_back(seconds); }
  void RefreshLowerClock() override {}
  void PlaySound(UINT id) override { calls.push_back(SoundLine(id)); }
  void ShowMessage(UINT id, const char* arg, UINT, int closeSeconds) override {
    // The argument, if there is one, precedes the closing time, as in "seat3 10". A null argument
    // leaves the number alone.
    calls.push_back(MessageLine(id, (arg ? std::string(arg) + " " : "") + std::to_string(closeSeconds)));
  }
  void HideGiveUpAndLeave() override { calls.push_back("hide buttons"); }
  BoardPoint GetSelectedPoint() override { return selected; }
  // A selection of -1, -1 means that no point is selected.
  void ClearSelection() override { selected = {-1, -1}; }
  std::string SeatName(int seat) override { return "seat" + std::to_string(seat); }

  // Upper-case hex without a prefix, which is why the expected lines read "send 8008 wait 8008".
  static std::string Hex(DWORD v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(v));
    return text;
  }
  // Counts lines equal to the whole text, so a send with " notify" at its end is not counted as
  // one without.
  size_t Count(const std::string& call) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

  bool stopped = false, counting = true, noMove = false;
  // Null stands for a server that relays nothing: a time-out is then sent but the turn does not
  // pass.
  CTurnOrder* relay = nullptr;
  BoardPoint selected{-1, -1};
  std::vector<std::string> calls;
  std::vector<std::vector<BYTE>> sent;
  std::vector<DWORD> sentAt;
  std::vector<int> shown;
};

// A window whose clock timer drives the turn order, as the board view's does.
CTurnOrder* g_timed = nullptr;
// Clock timers reach the turn order only while g_timed is set; otherwise they go to the default
// procedure.
LRESULT CALLBACK ClockWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kTimerMoveClock && g_timed) {
    g_timed->OnClockTimer();
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

class TurnOrderTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ClockWindowProc;
    wc.lpszClassName = "TurnClockTest";
    // The class stays registered for the whole process, so from the second test on this call fails
    // and its result is ignored. The window check below is the one that matters.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "TurnClockTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    g_timed = &turns_;
    view_.relay = &turns_;
    record_.Reset();
  }
  void TearDown() override {
    // The turn order is a member of the fixture, so the global pointer must be cleared before the
    // fixture goes away.
    g_timed = nullptr;
    DestroyWindow(window_);
  }
  // Runs the clock timer `ticks` times through the message loop; the virtual clock moves to each.
  void Tick(int ticks) {
    CTurnOrder::StartClockTimer(window_);
    for (int i = 0; i < ticks;) {
      MSG msg;
      ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
      // Only clock ticks advance the count. Any other message is dispatched as well, but does not
      // use up a tick.
      if (msg.message == WM_TIMER && msg.wParam == kTimerMoveClock) ++i;
      DispatchMessageA(&msg);
    }
  }
  // Starts a game with 30 seconds on the clocks and no seat out, whatever the test did before.
  // State 2 is a player's table; 3 is passed below for a watcher's.
  void Table(int own, int players, int state = 2) {
    turns_.SetTable(own, state, players, "me");
    turns_.SetSecondsPerMove(30);
    turns_.ResetForGame();
  }

  HWND window_ = nullptr;
  CGameRecord record_;
  FakeView view_;
  // Holds references to the record and the view, so it is declared after them: it is built last
  // and destroyed first.
  CTurnOrder turns_{record_, view_};
};

// With two players only seat 0 leads to 2. Seats 1, 2 and 3 all lead to 0, so even a seat nobody
// holds steps back into the game.
TEST(TurnSeats, StepAndMinimumByPlayerCount) {
  struct Case {
    int players, from, to;
  } cases[] = {{2, 0, 2}, {2, 2, 0}, {2, 1, 0}, {2, 3, 0}, {3, 0, 1}, {3, 1, 2}, {3, 2, 0},
               {4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CTurnOrder::StepSeat(c.from, c.players), c.to) << c.players << " players from " << c.from;
  EXPECT_EQ(CTurnOrder::MinimumMoveCount(2), 20);
  EXPECT_EQ(CTurnOrder::MinimumMoveCount(3), 30);
  EXPECT_EQ(CTurnOrder::MinimumMoveCount(4), 50);
}

TEST_F(TurnOrderTest, NextTurnSkipsSeatsThatAreOut) {
  Table(0, 4);
  turns_.SetRunningSeat(1);
  turns_.SetSeatOut(2, true);
  turns_.NextTurn();
  EXPECT_EQ(turns_.GetRunningSeat(), 3);
  // Every seat out: the turn stays where one round of advancing ends.
  for (int s = 0; s < 4; ++s) turns_.SetSeatOut(s, true);
  // With nobody left to find, the search has to end by itself: from 3 it passes 0, 1 and 2 and is
  // back at 3.
  turns_.NextTurn();
  EXPECT_EQ(turns_.GetRunningSeat(), 3);
  // Three players with seat 1 out: 0, 2, 0.
  Table(0, 3);
  turns_.SetRunningSeat(0);
  turns_.SetSeatOut(1, true);
  turns_.NextTurn();
  EXPECT_EQ(turns_.GetRunningSeat(), 2);
  turns_.NextTurn();
  EXPECT_EQ(turns_.GetRunningSeat(), 0);
}

// Each seat lets its clock run out in turn. The own client sends 0x8008 after exactly the seconds
// per move on the platform's clock and the relayed time-out passes; other seats' clocks do nothing
// locally until their own client's time-out is relayed.
TEST_F(TurnOrderTest, TimeOutsPassTheTurnForTwoThreeAndFourSeats) {
  struct Case {
    int players, own;
    std::vector<int> order;
  } cases[] = {{2, 2, {0, 2, 0, 2}}, {3, 1, {0, 1, 2, 0}}, {4, 3, {0, 1, 2, 3, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.players);
    record_.Reset();
    view_.sent.clear();
    view_.sentAt.clear();
    Table(c.own, c.players);
    turns_.SetRunningSeat(0);
    std::vector<int> seen;
    for (size_t turn = 0; turn + 1 < c.order.size(); ++turn) {
      seen.push_back(turns_.GetRunningSeat());
      DWORD start = GetTickCount();
      // Stops one second short, with the clock at 1, so that the next single tick is the one that
      // expires.
      Tick(29);
      EXPECT_EQ(turns_.GetClock(turns_.GetRunningSeat()), 1);
      size_t sends = view_.sent.size();
      Tick(1);
      // For the own seat the fake server has already relayed the time-out during the send, so the
      // turn has passed by now and OnPeerTimeout must not be called again.
      if (seen.back() == c.own) {
        ASSERT_EQ(view_.sent.size(), sends + 1);
        EXPECT_EQ(view_.sent.back(), BuildRecord(TimeoutRecord{}));
        // Thirty ticks of one second on the virtual clock, measured from the start of this turn.
        EXPECT_EQ(view_.sentAt.back() - start, 30000u);
      } else {
        EXPECT_EQ(view_.sent.size(), sends);
        EXPECT_EQ(turns_.GetRunningSeat(), seen.back());
        turns_.OnPeerTimeout();
      }
    }
    seen.push_back(turns_.GetRunningSeat());
    EXPECT_EQ(seen, c.order);
    // Each expired clock recorded one pass, so four players with the order 0, 1, 2, 3, 0 leave
    // four entries.
    ASSERT_EQ(record_.GetMoveCount(), static_cast<int>(c.order.size()) - 1);
    for (int i = 0; i < record_.GetMoveCount(); ++i) EXPECT_TRUE(record_.GetMove(i).IsPass());
    // Only the own time-outs are counted, and in each case the own seat runs out once.
    EXPECT_EQ(turns_.GetTimeoutCount(), 1);
    EXPECT_EQ(turns_.GetClock(turns_.GetRunningSeat()), 30);
  }
}

TEST_F(TurnOrderTest, OwnClockTicksAloudBelowSixSeconds) {
  Table(0, 2);
  turns_.SetRunningSeat(0);
  Tick(24);  // 30 -> 6
  EXPECT_EQ(view_.Count(SoundLine(IDW_CLOCK_TICK)), 0u);
  Tick(1);  // 5
  EXPECT_EQ(view_.Count(SoundLine(IDW_CLOCK_TICK)), 1u);
  // The clock is shown before it is counted down: the tick that takes it from 6 to 5 shows 6 and
  // is the first to sound.
  EXPECT_EQ(view_.shown.back(), 6);
  // Another seat's clock never ticks aloud.
  turns_.SetRunningSeat(2);
  turns_.ReloadClocks();
  Tick(29);
  EXPECT_EQ(view_.Count(SoundLine(IDW_CLOCK_TICK)), 1u);
  // In match mode another seat's clock is not shown.
  size_t shown = view_.shown.size();
  turns_.SetMatchMode(true);
  turns_.ReloadClocks();
  Tick(3);
  EXPECT_EQ(view_.shown.size(), shown);
}

TEST_F(TurnOrderTest, TheClockStandsWhileItMayNotCount) {
  Table(0, 2);
  turns_.SetRunningSeat(0);
  view_.counting = false;  // a send-and-wait, a handled message, not in play, or no connection
  // Forty ticks are more than the 30 seconds on the clock, so a clock that kept counting would
  // have run out and sent a time-out.
  Tick(40);
  view_.counting = true;
  view_.stopped = true;  // the view stopped drawing
  Tick(40);
  EXPECT_EQ(turns_.GetClock(0), 30);
  EXPECT_TRUE(view_.sent.empty());
}

TEST_F(TurnOrderTest, FifthTimeOutWarnsAndSixthGivesUp) {
  Table(1, 4);
  view_.relay = nullptr;  // no relay: each expiry is reported and the clock keeps running out
  turns_.SetRunningSeat(1);
  // Expiries are called directly. As nothing is relayed, seat 1 stays on turn and its time-outs
  // add up.
  for (int i = 1; i <= 4; ++i) turns_.OnClockExpired();
  EXPECT_EQ(view_.Count(MessageLine(IDS_GAME_TIMEOUT_WARNING, "10")), 0u);
  turns_.OnClockExpired();
  EXPECT_EQ(view_.Count("send 8008 wait 8008"), 5u);
  EXPECT_EQ(view_.Count(MessageLine(IDS_GAME_TIMEOUT_WARNING, "10")), 1u);
  record_.RecordMove(1, 1, 1, 2, false);
  record_.RecordMove(1, 2, 1, 3, false);
  turns_.OnClockExpired();
  // The sixth expiry sends no further time-out; the give-up goes out in its place.
  EXPECT_EQ(view_.Count("send 8008 wait 8008"), 5u);
  EXPECT_EQ(view_.Count("hide buttons"), 1u);
  EXPECT_EQ(view_.calls.back(), "send 8009 wait 8009");
  GiveUpRecord giveUp;
  ASSERT_TRUE(ParseRecord(view_.sent.back().data(), view_.sent.back().size(), &giveUp));
  // The word is built from the own seat, 1, and a 2, with two moves in the record.
  EXPECT_EQ(giveUp.seatWord, SeatWord(1, 2));
  EXPECT_STREQ(giveUp.name, "me");
  // Another seat's expiry, or a watcher's, reports nothing.
  size_t calls = view_.calls.size();
  turns_.SetRunningSeat(2);
  turns_.OnClockExpired();
  // State 3 makes this a watcher's table, where even the expiry of its own seat number sends
  // nothing.
  Table(1, 4, 3);
  turns_.SetRunningSeat(1);
  turns_.OnClockExpired();
  EXPECT_EQ(view_.calls.size(), calls);
}

TEST_F(TurnOrderTest, OwnTurnWithNoMoveGivesUpAndKeepsTheClocks) {
  Table(2, 2);
  turns_.SetRunningSeat(0);
  turns_.ReloadClocks();
  Tick(10);
  view_.noMove = true;
  turns_.NextTurn();
  EXPECT_EQ(turns_.GetRunningSeat(), 2);
  EXPECT_EQ(view_.calls.back(), "send 8009 wait 8009 notify");
  // Seat 0 had used 10 of its 30 seconds. A turn that ends in a give-up for want of a move skips
  // the reload, so 20 remain.
  EXPECT_EQ(turns_.GetClock(0), 20);
  // With a move the clocks reload.
  view_.noMove = false;
  // Two steps, from 2 to 0 and back to 2, this time with a move to make.
  turns_.NextTurn();
  turns_.NextTurn();
  EXPECT_EQ(turns_.GetClock(0), 30);
}

TEST_F(TurnOrderTest, RelayedTimeOutPassesWithItsMessage) {
  Table(0, 4);
  turns_.SetRunningSeat(3);
  view_.selected = {6, 11};
  turns_.OnPeerTimeout();
  EXPECT_EQ(view_.selected.x, -1);
  ASSERT_EQ(record_.GetMoveCount(), 1);
  EXPECT_TRUE(record_.GetMove(0).IsPass());
  EXPECT_EQ(turns_.GetRunningSeat(), 0);
  // The message names seat 3, whose clock ran out, although the turn has already moved on to seat
  // 0.
  EXPECT_EQ(view_.Count(MessageLine(IDS_GAME_PEER_TIMEOUT, "seat3 10")), 1u);
  EXPECT_EQ(view_.Count(SoundLine(IDW_PEER_TIMEOUT)), 1u);
}

TEST_F(TurnOrderTest, TheThousandthMoveIsRefused) {
  Table(0, 2);
  // The record does not check moves against a board, so the same move can fill it.
  for (int i = 0; i < 998; ++i) ASSERT_TRUE(record_.RecordMove(6, 11, 6, 10, false));
  view_.selected = {6, 10};
  EXPECT_TRUE(turns_.CommitMove(6, 9, 0));  // 998 allows one
  EXPECT_EQ(record_.GetMoveCount(), 999);
  // CommitMove is given only the target. The start comes from the selected point, so 6, 10 leads
  // to 6, 9.
  EXPECT_EQ(record_.GetMove(998), (MoveEntry{6, 10, 6, 9}));
  int running = turns_.GetRunningSeat();
  // The cap counts passes like moves: at 999 entries a pass is refused as well, with one message
  // and no change of turn.
  EXPECT_FALSE(turns_.CommitMove(0, 0, kCommitPass));  // 999 refuses, the turn stays
  EXPECT_EQ(record_.GetMoveCount(), 999);
  EXPECT_EQ(turns_.GetRunningSeat(), running);
  EXPECT_EQ(view_.Count(MessageLine(IDS_GAME_MOVE_CAP, "10")), 1u);
  // A give-up is recorded without the move cap, up to the record's 1000 entries and no further.
  EXPECT_TRUE(record_.RecordGiveUp());
  EXPECT_EQ(record_.GetMoveCount(), 1000);
  EXPECT_TRUE(record_.GetMove(999).IsGiveUp());
  EXPECT_FALSE(record_.RecordGiveUp());
  EXPECT_EQ(record_.GetMoveCount(), 1000);
  EXPECT_EQ(record_.Block().rows, 17u);
}

TEST_F(TurnOrderTest, MinimumMovesStepsAndDrawCountdown) {
  Table(0, 2);
  for (int i = 0; i < 19; ++i) record_.RecordMove(6, 11, 6, 10, false);
  EXPECT_FALSE(turns_.HasMinimumMoves());
  record_.RecordMove(6, 11, 6, 10, false);
  // The minimum is inclusive: with two players 19 moves are too few and the 20th is enough.
  EXPECT_TRUE(turns_.HasMinimumMoves());
  Table(0, 3);
  EXPECT_EQ(turns_.GetMinimumMoveCount(), 30);
  turns_.SetStepNumber(31);
  // The round is the step number divided by the players, rounded down: 31 / 3 gives 10.
  EXPECT_EQ(turns_.GetRound(), 10);
  Table(0, 0);
  turns_.SetStepNumber(40);
  EXPECT_EQ(turns_.GetStepNumber(), 40);
  // Without players there is nothing to divide by, so the round is 0 while the step number is
  // kept.
  EXPECT_EQ(turns_.GetRound(), 0);
  turns_.SetDrawStepsLeft(7);
  turns_.OnFight();
  EXPECT_EQ(turns_.GetDrawStepsLeft(), 0);
}

// Two players end with the first seat out, four only when both opposite seats are out, three when
// one seat is left. With three, seat 1 loses 1 or wins 3, while seats 0 and 2 lose 2 or win 2, so
// the values do not add up to zero.
TEST(GameValues, ForTwoThreeAndFourPlayers) {
  struct Case {
    int players, seat;
    std::vector<int> outSeats;
    bool over;
    std::vector<LONG> values;
  } cases[] = {
      {2, 0, {0}, true, {-1, 0, 1, 0}},
      {2, 2, {2}, true, {1, 0, -1, 0}},
      {4, 0, {0}, false, {}},
      {4, 2, {0, 2}, true, {-1, 1, -1, 1}},
      {4, 1, {3, 1}, true, {1, -1, 1, -1}},
      {3, 0, {0}, false, {}},
      {3, 2, {0, 2}, true, {-2, 3, -2, 0}},
      {3, 1, {1, 0}, true, {-2, -1, 2, 0}},
      {3, 2, {1, 2}, true, {2, -1, -2, 0}},
  };
  for (const auto& c : cases) {
    bool out[4] = {};
    for (int s : c.outSeats) out[s] = true;
    SCOPED_TRACE(testing::Message() << c.players << " players, seat " << c.seat);
    EXPECT_EQ(CTurnOrder::IsGameOver(c.seat, c.players, out), c.over);
    // An unfinished game has no values to compare.
    if (!c.over) continue;
    LONG values[4];
    CTurnOrder::GameValues(c.seat, c.players, out, false, values);
    EXPECT_EQ(std::vector<LONG>(values, values + 4), c.values);
    // The array still holds the values of the first call, so the flag has to write all four zeros,
    // not just leave the array alone.
    CTurnOrder::GameValues(c.seat, c.players, out, true, values);
    EXPECT_EQ(std::vector<LONG>(values, values + 4), (std::vector<LONG>{0, 0, 0, 0}));
  }
}

}  // namespace
