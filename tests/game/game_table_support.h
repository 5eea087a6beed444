// Doubles for the game table's tests: the board view's effects recorded, the connection recorded
// with a scripted server behind it, and records routed to the table's handlers by id.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "default_layout.h"
#include "effect_lines.h"
#include "game_table.h"
#include "registry_values.h"

namespace gametest {

// The board view's side, recorded as one line per effect.
class RecordingView : public CViewEffects {
 public:
  void PlaySound(UINT id) override { Add(SoundLine(id)); }
  // Each argument is followed by a space, then come a slash and the seconds. One argument "a" with
  // 10 seconds gives the tail "a /10"; without arguments it is "/10". Tests build the expected
  // line through the same MessageLine.
  int ShowMessage(UINT id, const std::vector<std::string>& args, UINT style, int seconds) override {
    std::string rest;
    for (const auto& a : args) rest += a + " ";
    Add(MessageLine(id, rest + "/" + std::to_string(seconds)));
    // The mask drops icon and default-button bits, so a yes/no box gets the scripted answer
    // whatever else its style carries. Other boxes return IDOK.
    return (style & MB_TYPEMASK) == MB_YESNO ? answer : IDOK;
  }
  int ShowText(const std::string& text, UINT, int seconds) override {
    Add("text " + text + " /" + std::to_string(seconds));
    return IDOK;
  }
  std::string ChooseHistoryPath(const std::string& proposedName) override {
    Add("save dialog " + proposedName);
    return historyPath;
  }
  void ShowWaitPopup() override { Add("wait popup"); }
  void CloseWaitPopup() override { Add("close popup"); }
  // Kept as the latest state per id and not as a line, so button changes do not disturb a test
  // that compares the calls in order. Reading an id that was never set through operator[] gives
  // false.
  void ShowButton(int id, bool shown) override { buttons[id] = shown; }
  void ShowTurnIndicator(bool shown) override { Add(shown ? "turn shown" : "turn hidden"); }
  // Effects with an empty body leave no trace, so they neither show up in a test nor upset an
  // exact comparison of the calls.
  void HideMoveClock() override {}
  void ShowClock(int) override {}
  void PlaceSeatLabels() override {}
  void BringToFront() override { Add("front"); }
  void RefreshLowerPane() override {}
  void RefreshLowerClock() override {}
  void RedrawPoint(BoardPoint p) override { Add("redraw " + Pt(p)); }
  void ClearPoint(BoardPoint p) override { Add("clear " + Pt(p)); }
  void DrawPiece(BoardPoint p, LONG value) override {
    Add("draw " + Pt(p) + " " + std::to_string(value));
  }
  void DrawMark(BoardPoint p, Mark mark) override {
    Add("mark " + std::to_string(int(mark)) + " " + Pt(p));
  }
  void RedrawBoard() override { Add("redraw board"); }
  void RedrawCaption() override {}
  void Wait(DWORD ms) override { Add("wait " + std::to_string(ms)); }
  void AnimateSeatOut(BoardPoint centre) override { Add("loss " + Pt(centre)); }
  void StopVideo() override { Add("stop video"); }
  void CloseGame() override { Add("close game"); }
  void ReportFault(const std::string& text) override { Add("fault " + text); }
  void AgreeLookSent(bool flag) override { Add(flag ? "agree look 1" : "agree look 0"); }

  static std::string Pt(BoardPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void Add(const std::string& line) { calls.push_back(line); }
  // Whole lines are compared, so "draw 6,8 5" does not match "draw 6,8 50". Each match adds the
  // comparison's result as 1.
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == line;
    return n;
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }

  int answer = IDYES;
  std::string historyPath;  // the history save dialog's answer; empty: cancelled
  std::vector<std::string> calls;
  std::map<int, bool> buttons;
};

// The connection: every record sent is kept; a scripted server answers sends.
class FakeLink : public CGameLink {
 public:
  // The server runs inside the call, so whatever it routes to the table has been handled before
  // the sender gets control back. The depth is raised around it, so handlers reached this way see
  // a wait in progress. The open flag is read last: a server that clears it makes this very send
  // report failure.
  bool SendAndWait(const std::vector<BYTE>& record, DWORD replyId) override {
    sent.push_back(record);
    replies.push_back(replyId);
    ++depth;
    if (server) server(record);
    --depth;
    return open;
  }
  bool Send(const std::vector<BYTE>& record) override {
    sent.push_back(record);
    // A marker is stored even though nothing is awaited, so that replies[i] belongs to sent[i] for
    // both ways of sending.
    replies.push_back(kNoWait);
    if (server) server(record);
    return open;
  }
  bool SendMsg(const std::vector<BYTE>& record) override { return Send(record); }
  void SuspendNotify() override { notify = false; }
  void ResumeNotify() override { notify = true; }
  int GetWaitDepth() override { return depth; }
  bool IsDispatching() override { return dispatching; }
  bool IsOpen() override { return open; }
  bool PumpOneMessage() override {
    ++pumps;
    if (pump) pump();
    // Read after the pump function has run, so a script can set quit and end the caller's wait in
    // the same step.
    return !quit;
  }
  void SendMessage515() override { left = true; }

  // The id is the record's first word, little-endian, so the record needs at least four bytes. The
  // top byte is widened to DWORD before the shift, because a BYTE promotes to int and ids such as
  // 0x80008005 reach the sign bit.
  static DWORD Id(const std::vector<BYTE>& r) {
    return r[0] | r[1] << 8 | r[2] << 16 | DWORD(r[3]) << 24;
  }
  // Returns copies in sending order, which stay valid when later sends make the list grow.
  std::vector<std::vector<BYTE>> SentWith(DWORD id) const {
    std::vector<std::vector<BYTE>> out;
    for (const auto& r : sent)
      if (Id(r) == id) out.push_back(r);
    return out;
  }

  static constexpr DWORD kNoWait = 0xDEADDEAD;
  std::function<void(const std::vector<BYTE>&)> server;
  std::function<void()> pump;
  std::vector<std::vector<BYTE>> sent;
  std::vector<DWORD> replies;
  int depth = 0, pumps = 0;
  bool dispatching = false, open = true, notify = false, left = false;
  bool quit = false;  // the pump meets the program's quit
};

// Hands a record to the table's handler for its id, as the game's routing does.
inline void Route(CGameTable& table, const std::vector<BYTE>& r) {
  // The handlers get a pointer into the record, so it has to live until they return.
  const BYTE* d = r.data();
  const size_t n = r.size();
  switch (FakeLink::Id(r)) {
    case GM_LAYOUT:
      return table.OnSeatPieces(d, n);
    case GM_SELECT:
      return table.OnPeerSelect(d, n);
    case GM_START:
      return table.OnGameStart(d, n);
    case GM_AGREE:
      return table.OnAgreeRequest(d, n);
    case GM_BOARD_STATE:
      return table.OnBoardState(d, n);
    case GM_TIMEOUT:
      return table.OnPeerTimeout(d, n);
    case GM_GIVE_UP:
      return table.OnGiveUpNotice(d, n);
    case GM_MOVE_RESULT:
      return table.OnMoveResult(d, n);
    case GM_AGREE_ANSWER:
      return table.OnAgreeAnswer(d, n);
    case GM_START_BOARD:
      return table.OnStartBoard(d, n);
    case GM_CAN_MOVE:
      return table.OnCanMoveQuery(d, n);
    case GM_DRAW_STEPS:
      return table.OnDrawStepsLeft(d, n);
    case GM_STEP_NUMBER:
      return table.OnStepNumber(d, n);
    case GM_RULE_CHANGE:
      return table.OnRuleChangeRequest(d, n);
    case GM_RULE_ANSWER:
      return table.OnRuleChangeAnswer(d, n);
    case GM_FULL_BOARD:
      return table.OnFullBoard(d, n);
    case MSG_PROMPT:
      return table.OnPromptMsg(d, n);
    // An id without a case has no effect and raises no failure, so a test that routes one sees the
    // table unchanged.
    default:
      return;
  }
}

inline std::vector<BYTE> LayoutOf(int seat) { return BuildRecord(DefaultLayout(seat)); }

inline std::vector<BYTE> SelectOf(int seat, int x, int y) {
  SelectRecord select;
  select.seat = seat;
  // The point is scrambled together with the seat, so the table must decode it with that same
  // seat. Tests therefore make the seat the running one before they route the record.
  select.point = ScrambleSelection(x, y, seat);
  return BuildRecord(select);
}

// The fields for revealed flags keep the record's defaults. A test that reveals flags fills a
// MoveResultRecord itself.
inline std::vector<BYTE> ResultOf(int x, int y, DWORD outcome, DWORD seatA, DWORD seatB,
                                  DWORD followUp, std::vector<BoardPoint> path = {}) {
  MoveResultRecord result;
  result.target = {x, y};
  result.outcome = outcome;
  result.seatA = seatA;
  result.seatB = seatB;
  result.followUp = followUp;
  result.path = std::move(path);
  return BuildRecord(result);
}

// Points the history's folder and the install folder (where the automatic layout goes) at `dir`;
// an empty `dir` clears both again. The registry is the process's: other tests expect neither.
inline void SetSaveFolders(const std::string& dir) {
  // One more than size() stores the terminator too. An empty folder thus writes a single zero
  // byte: the value stays present but holds an empty text.
  for (const char* value : {"SavePath", "Path"})
    WriteTWRegistryValue("Game\\Tarvo", value, REG_SZ, reinterpret_cast<const BYTE*>(dir.c_str()),
                         static_cast<DWORD>(dir.size() + 1));
}

}  // namespace gametest
