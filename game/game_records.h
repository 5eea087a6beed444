// The wire records of every game message, each with its field list and the checks of its values.
#pragma once

#include <string>
#include <vector>

#include "game_messages.h"

// Offsets count from the record's first byte, header included. "name" is a 20-byte NUL-terminated
// text; cells are 289 signed 32-bit values, row-major. A reader cuts and terminates every text.

// 0x8000 layout, sent at the start and relayed to the table (only the seat's own cells count)
//   +0 id | +4 len 1160 | +8 seat | +12 cells[289]
struct LayoutRecord {
  static constexpr DWORD kId = GM_LAYOUT;
  DWORD seat = 0;
  LONG cells[kBoardCells] = {};
  bool Check() const { return IsSeat(seat); }
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.seat);
    io.Words(r.cells);
  }
};
static_assert(FixedSize<LayoutRecord>() == 1160);

// 0x8001 selection of an own piece, relayed to every seat with the sender
//   +0 id | +4 len 12 | +8 seat | +12 x' | +16 y'   (scrambled with the sender's seat)
struct SelectRecord {
  static constexpr DWORD kId = GM_SELECT;
  DWORD seat = 0;
  ScrambledPoint point;
  bool Check() const { return IsSeat(seat); }
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.seat);
    io.U32(r.point.x);
    io.U32(r.point.y);
  }
};
static_assert(FixedSize<SelectRecord>() == 12);

// Points on the board, each a pair of words, after a count of at most 1000 (a path that keeps to
// the board and passes no point twice holds far fewer: IsPathOnBoard).
template <class IO, class Self> void PathFields(IO& io, Self& path) {
  DWORD n = static_cast<DWORD>(path.size());
  io.Count(n, kMaxMoves, 8);
  io.Resize(path, n);
  for (auto& p : path) {
    io.U32(p.x);
    io.U32(p.y);
  }
}
// Every point on the board and none passed twice: no legal move's path does otherwise, and a
// longer one would hold the client animating it.
bool IsPathOnBoard(const std::vector<BoardPoint>& path);

// 0x8002 move (client -> server)
//   +0 id | +4 len 16+8n | +8 seat | +12 target x | +16 target y | +20 n | +24 n x (x, y) passed
struct MoveRecord {
  static constexpr DWORD kId = GM_MOVE;
  DWORD seat = 0;
  BoardPoint target;
  std::vector<BoardPoint> path;
  bool Check() const { return IsSeat(seat) && IsOnBoard(target.x, target.y) && IsPathOnBoard(path); }
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.seat);
    io.U32(r.target.x);
    io.U32(r.target.y);
    PathFields(io, r.path);
  }
};

// The move record of a seat's move to target by the path a search left.
MoveRecord MakeMoveRecord(DWORD seat, const BoardPoint& target, const BoardPoint* path, int length);

// 0x8004 proposal to end by agreement (client -> server, relayed); an empty body is an unnamed
// proposer.   +0 id | +4 len 24 | +8 seat ^ move count | +12 name
struct AgreeRecord {
  static constexpr DWORD kId = GM_AGREE;
  DWORD seatWord = 0;
  char name[kNameBytes] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    if (io.AtEnd()) return;
    io.U32(r.seatWord);
    io.Text(r.name);
  }
};

// 0x8009 give-up, no move left or the sixth time-out (client -> server, relayed)
//   +0 id | +4 len 24 | +8 seat ^ move count | +12 name
struct GiveUpRecord {
  static constexpr DWORD kId = GM_GIVE_UP;
  DWORD seatWord = 0;
  char name[kNameBytes] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.seatWord);
    io.Text(r.name);
  }
};
static_assert(FixedSize<GiveUpRecord>() == 24);

// 0x8005 settlement of a finished game (client -> server)
//   +0 id | +4 len 36 | +8 totals[4] | +24 per-game values[4] (scrambled) | +40 running seat
struct SettlementRecord {
  static constexpr DWORD kId = GM_SETTLE;
  LONG totals[kSeatCount] = {};
  DWORD values[kSeatCount] = {};  // ScrambleSettlement of each per-game value
  DWORD runningSeat = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Words(r.totals);
    io.Words(r.values);
    io.U32(r.runningSeat);
  }
};
static_assert(FixedSize<SettlementRecord>() == 36);

// The settlement of a finished game. With three players each board seat's per-game value goes to
// the slot of its lobby seat (lobbySeats[board seat]) and the lobby seat not at the table gets 0;
// otherwise the slots are the board seats.
SettlementRecord MakeSettlement(const LONG totals[kSeatCount], const LONG values[kSeatCount],
                                DWORD runningSeat, int playerCount, const int lobbySeats[3]);

// 0x8005 currency values (server -> client), copied into the document in this order
//   +0 id | +4 len 32 | +8 totals[4] | +24 per-game values[4]
struct CurrencyValuesRecord {
  static constexpr DWORD kId = GM_SETTLE;
  LONG totals[kSeatCount] = {};
  LONG values[kSeatCount] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Words(r.totals);
    io.Words(r.values);
  }
};
static_assert(FixedSize<CurrencyValuesRecord>() == 32);

// 0x8007 rule change proposal (client -> server, relayed)
//   +0 id | +4 len 32 | +8 name | +28 rule flag A | +32 rule flag B | +36 seconds per move
struct RuleChangeRecord {
  static constexpr DWORD kId = GM_RULE_CHANGE;
  char name[kNameBytes] = {};
  DWORD ruleA = 0, ruleB = 0, secondsPerMove = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Text(r.name);
    io.U32(r.ruleA);
    io.U32(r.ruleB);
    io.U32(r.secondsPerMove);
  }
};
static_assert(FixedSize<RuleChangeRecord>() == 32);

// A record of no body: 0x8003 game start, 0x8008 time-out, 513 keep-alive, 0x206 overlay.
//   +0 id | +4 len 0
template <DWORD Id> struct EmptyRecord {
  static constexpr DWORD kId = Id;
  template <class IO, class Self> static constexpr void Fields(IO&, Self&) {}
};
static_assert(!HasAnswerWord(GM_START) && !HasAnswerWord(GM_TIMEOUT));
using GameStartRecord = EmptyRecord<GM_START>;
using TimeoutRecord = EmptyRecord<GM_TIMEOUT>;
using KeepAliveRecord = EmptyRecord<MSG_KEEP_ALIVE>;
using OverlayRecord = EmptyRecord<MSG_OVERLAY>;

// An answer of header only: 0x80008004 agreement, 0x80008007 rule change, 0x8000800A look
// permission (own seat, bit 31 = watchers may look), 0x8000800B can-move answer; 0x80000202 and
// 0x8000022E session end.   +0 id | +4 len 0 | +8 answer
template <DWORD Id> struct AnswerRecord {
  static constexpr DWORD kId = Id;
  DWORD answer = 0;
  template <class IO, class Self> static constexpr void Fields(IO&, Self&) {}
};
using AgreeAnswerRecord = AnswerRecord<GM_AGREE_ANSWER>;
using RuleAnswerRecord = AnswerRecord<GM_RULE_ANSWER>;
using LookPermissionRecord = AnswerRecord<GM_FULL_BOARD>;
using CanMoveAnswerRecord = AnswerRecord<GM_CAN_MOVE_ANSWER>;
using SessionEndRecord = AnswerRecord<MSG_SESSION_END>;
using SessionClosedRecord = AnswerRecord<MSG_SESSION_CLOSED>;

inline constexpr DWORD kLookAllowedBit = 0x80000000;

// 562 watcher permissions (client -> server)
//   +0 id | +4 len 4+names | +8 u16 allowed | +10 u16 count | +12 count NUL-terminated names
struct WatcherPermitRecord {
  static constexpr DWORD kId = MSG_WATCHER_PERMIT;
  WORD allowed = 0;
  std::vector<std::string> names;  // each at most 19 bytes
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U16(r.allowed);
    WORD n = static_cast<WORD>(r.names.size());
    io.Count(n, 0xFFFF, 1);
    io.Resize(r.names, n);
    for (auto& name : r.names) io.ZText(name, kNameBytes - 1);
  }
};

// 0x8006 board state (server -> client entering or restarting)
//   +0 id | +4 len 1252+4m | +8 running seat | +12 m | +16 totals[4] | +32 play state
//   +36 selected x (0xFFFFFFFF none) | +40 selected y | +44 rule A | +48 rule B | +52 seconds
//   +56 AgreeLook[4] | +72 flag shown[4] | +88 out[4] | +104 cells[289] ^ receiver's running seat
//   +1260 m moves of 4 signed bytes
struct BoardStateRecord {
  static constexpr DWORD kId = GM_BOARD_STATE;
  static constexpr DWORD kNoSelection = 0xFFFFFFFF;
  DWORD runningSeat = 0;
  DWORD moveCount = 0;
  LONG totals[kSeatCount] = {};
  DWORD playState = 0;
  DWORD selectedX = kNoSelection, selectedY = 0;
  DWORD ruleA = 0, ruleB = 0, secondsPerMove = 0;
  DWORD agreeLook[kSeatCount] = {}, flagShown[kSeatCount] = {}, out[kSeatCount] = {};
  LONG cells[kBoardCells] = {};  // as sent: XORed with the receiver's running seat
  std::vector<MoveEntry> moves;
  bool Check() const;
  // The server's side: the board's cells for a receiver whose running seat is as given.
  void EncodeCells(const LONG board[kBoardCells], DWORD receiverRunningSeat);
  // The receiver's side, with its running seat as it stands before the record is applied.
  void DecodeCells(DWORD receiverRunningSeat, LONG board[kBoardCells]) const;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.runningSeat);
    io.U32(r.moveCount);
    io.Words(r.totals);
    io.U32(r.playState);
    io.U32(r.selectedX);
    io.U32(r.selectedY);
    io.U32(r.ruleA);
    io.U32(r.ruleB);
    io.U32(r.secondsPerMove);
    io.Words(r.agreeLook);
    io.Words(r.flagShown);
    io.Words(r.out);
    io.Words(r.cells);
    if constexpr (IO::kReading)
      io.Require(r.moveCount <= static_cast<DWORD>(kMaxMoves) && r.moveCount <= io.Left() / 4);
    io.Resize(r.moves, r.moveCount);
    for (auto& m : r.moves) MoveEntry::Fields(io, m);
  }
};

// 0x800B can-move query (server -> client)   +0 id | +4 len 12 | +8 seat | +12 x | +16 y
struct CanMoveQueryRecord {
  static constexpr DWORD kId = GM_CAN_MOVE;
  DWORD seat = 0;
  BoardPoint point;  // any value: off the board simply cannot be reached
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.seat);
    io.U32(r.point.x);
    io.U32(r.point.y);
  }
};
static_assert(FixedSize<CanMoveQueryRecord>() == 12);

// 0x800C steps left before the automatic draw, 0x800D step number (server -> client)
//   +0 id | +4 len 2 | +8 u16 value   (a longer body is taken; its rest is not read)
template <DWORD Id> struct CountRecord {
  static constexpr DWORD kId = Id;
  WORD value = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.U16(r.value); }
};
using DrawStepsRecord = CountRecord<GM_DRAW_STEPS>;
using StepNumberRecord = CountRecord<GM_STEP_NUMBER>;
static_assert(FixedSize<DrawStepsRecord>() == 2);

// 0x800F table information (server -> client)
//   +0 id | +4 len 268 | +8 title[256] | +264 table value | +268 table flag | +272 per-seat base
struct TableInfoRecord {
  static constexpr DWORD kId = GM_TABLE_INFO;
  char title[256] = {};
  LONG tableValue = 0, tableFlag = 0, seatBase = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Text(r.title);
    io.U32(r.tableValue);
    io.U32(r.tableFlag);
    io.U32(r.seatBase);
  }
};
static_assert(FixedSize<TableInfoRecord>() == 268);

// 0x8010 table values (server -> client)   +0 id | +4 len 32 | +8 set 1[4] | +24 set 2[4]
struct TableValuesRecord {
  static constexpr DWORD kId = GM_TABLE_VALUES;
  LONG set1[kSeatCount] = {}, set2[kSeatCount] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Words(r.set1);
    io.Words(r.set2);
  }
};
static_assert(FixedSize<TableValuesRecord>() == 32);

// 0x8011 table message (server -> client)   +0 id | +4 len | +8 text to the body's end
struct TableMessageRecord {
  static constexpr DWORD kId = GM_TABLE_MESSAGE;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.TailText(r.text, 1023); }
};

// 0x80008002 move result (server -> every client)
//   +0 id | +4 len 40+8n | +8 answer (unused) | +12 target x | +16 target y | +20 outcome
//   +24 seat A | +28 seat B | +32 A's flag shown | +36 B's flag shown | +40 follow-up
//   +44 flag places: bits 16-31 for A, 0-15 for B, each row in the low byte, column in the high
//   +48 n | +52 n x (x, y) passed
struct MoveResultRecord {
  static constexpr DWORD kId = GM_MOVE_RESULT;
  enum : DWORD { OUTCOME_NONE = 0, OUTCOME_TAKE = 1, OUTCOME_STAYS = 2, OUTCOME_BOTH = 3 };
  enum : DWORD { FOLLOW_DRAW_ONLY = 4, FOLLOW_SEAT_OUT = 5 };
  DWORD answer = 0;
  BoardPoint target;
  DWORD outcome = 0;
  DWORD seatA = 0, seatB = 0;
  DWORD flagShownA = 0, flagShownB = 0;
  DWORD followUp = 0;
  DWORD flagPlaces = 0;
  std::vector<BoardPoint> path;
  // Where seat A's (B's) flag stands: (row, column) from its 16-bit word.
  int FlagRowA() const { return (flagPlaces >> 16) & 0xFF; }
  int FlagColumnA() const { return (flagPlaces >> 24) & 0xFF; }
  int FlagRowB() const { return flagPlaces & 0xFF; }
  int FlagColumnB() const { return (flagPlaces >> 8) & 0xFF; }
  static DWORD PackFlagPlaces(int rowA, int columnA, int rowB, int columnB) {
    return (static_cast<DWORD>(columnA & 0xFF) << 24) | (static_cast<DWORD>(rowA & 0xFF) << 16) |
           (static_cast<DWORD>(columnB & 0xFF) << 8) | static_cast<DWORD>(rowB & 0xFF);
  }
  bool Check() const;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.target.x);
    io.U32(r.target.y);
    io.U32(r.outcome);
    io.U32(r.seatA);
    io.U32(r.seatB);
    io.U32(r.flagShownA);
    io.U32(r.flagShownB);
    io.U32(r.followUp);
    io.U32(r.flagPlaces);
    PathFields(io, r.path);
  }
};

// 0x80008005 start board of the game just finished (server -> client)
//   +0 id | +4 len 1156 | +8 answer | +12 cells[289]
struct StartBoardRecord {
  static constexpr DWORD kId = GM_START_BOARD;
  DWORD answer = 0;
  LONG cells[kBoardCells] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.Words(r.cells); }
};
static_assert(FixedSize<StartBoardRecord>() == 1156);

// 0x80008007 rule change result (server -> client)
//   +0 id | +4 len 12 | +8 1 accepted | +12 rule A | +16 rule B | +20 seconds per move
struct RuleChangeResultRecord {
  static constexpr DWORD kId = GM_RULE_ANSWER;
  DWORD answer = 0;
  DWORD ruleA = 0, ruleB = 0, secondsPerMove = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.ruleA);
    io.U32(r.ruleB);
    io.U32(r.secondsPerMove);
  }
};
static_assert(FixedSize<RuleChangeResultRecord>() == 12);

// 0x8000800A full board (server -> client)
//   +0 id | +4 len 1156 | +8 bit 31 the AgreeLook state | +12 cells[289] as they stand
struct FullBoardRecord {
  static constexpr DWORD kId = GM_FULL_BOARD;
  DWORD answer = 0;
  LONG cells[kBoardCells] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.Words(r.cells); }
};
static_assert(FixedSize<FullBoardRecord>() == 1156);

// 0x80008012 pane data   +0 id | +4 len 20 | +8 valid | +12 data[20]
struct PaneDataRecord {
  static constexpr DWORD kId = GM_PANE_DATA;
  DWORD answer = 0;
  uint8_t data[20] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.Bytes(r.data); }
};
static_assert(FixedSize<PaneDataRecord>() == 20);

// 0x80008013 pane notice, 0x80008017 table notice   +0 id | +4 len 512 | +8 valid | +12 text[512]
template <DWORD Id> struct NoticeRecord {
  static constexpr DWORD kId = Id;
  DWORD answer = 0;
  char text[512] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.Text(r.text); }
};
using PaneNoticeRecord = NoticeRecord<GM_PANE_NOTICE>;
using TableNoticeRecord = NoticeRecord<GM_TABLE_NOTICE>;
static_assert(FixedSize<PaneNoticeRecord>() == 512);

// 0x80008014 task list
//   +0 id | +4 len 1032+1032n | +8 answer | +12 n | +16 value | +20 header text[1024]
//   +1044 n task records of 1032 bytes
struct TaskListRecord {
  static constexpr DWORD kId = GM_TASK_LIST;
  static constexpr size_t kTaskBytes = 1032;
  struct Task {
    uint8_t bytes[kTaskBytes] = {};
  };
  DWORD answer = 0;
  LONG value = 0;
  char header[1024] = {};
  std::vector<Task> tasks;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    DWORD n = static_cast<DWORD>(r.tasks.size());
    io.Count(n, kMaxMoves, kTaskBytes);
    io.U32(r.value);
    io.Text(r.header);
    io.Resize(r.tasks, n);
    for (auto& task : r.tasks) io.Bytes(task.bytes);
  }
};

// 0x80008015 task progress   +0 id | +4 len 12 | +8 valid | +12 a | +16 b | +20 c
struct TaskProgressRecord {
  static constexpr DWORD kId = GM_TASK_PROGRESS;
  DWORD answer = 0;
  LONG a = 0, b = 0, c = 0;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.a);
    io.U32(r.b);
    io.U32(r.c);
  }
};
static_assert(FixedSize<TaskProgressRecord>() == 12);

// 0x80008016 task texts   +0 id | +4 len 2048 | +8 answer | +12 text[1024] | +1036 text[1024]
struct TaskTextsRecord {
  static constexpr DWORD kId = GM_TASK_TEXTS;
  DWORD answer = 0;
  char first[1024] = {}, second[1024] = {};
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Text(r.first);
    io.Text(r.second);
  }
};
static_assert(FixedSize<TaskTextsRecord>() == 2048);

// 0x8000022B seat values (status words)
//   +0 id | +4 len 8+24n | +8 answer | +12 unused | +16 n | +20 n x (name, u32 value)
struct SeatValuesRecord {
  static constexpr DWORD kId = MSG_SEAT_VALUES;
  struct Entry {
    char name[kNameBytes] = {};
    DWORD value = 0;
  };
  DWORD answer = 0;
  std::vector<Entry> entries;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Pad(4);
    DWORD n = static_cast<DWORD>(r.entries.size());
    io.Count(n, kMaxMoves, 24);
    io.Resize(r.entries, n);
    for (auto& e : r.entries) {
      io.Text(e.name);
      io.U32(e.value);
    }
  }
};

// 0xFFFFFFFF the server closes the connection   +0 id | +4 len | +8 answer | +12 text to the end
struct ServerCloseRecord {
  static constexpr DWORD kId = MSG_SERVER_ERROR;
  DWORD answer = 0;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) { io.TailText(r.text, 255); }
};

// 0x113 prompt   +0 id | +4 len 4+text | +8 kind | +12 text to the end (kind 0 only)
struct PromptRecord {
  static constexpr DWORD kId = MSG_PROMPT;
  DWORD kind = 0;
  std::string text;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U32(r.kind);
    io.TailText(r.text, 1023);
  }
};

// The lines of a profile section's text: each ended by a NUL, the section by an empty line; a last
// line without its NUL ends at the text's end.
std::vector<std::string> SectionLines(const std::string& text);

// 0x248 skin data   +0 id | +4 len 4+text | +8 unused | +12 profile section to the body's end:
//   "key=value" lines, each ended by a NUL, then an empty line
struct SkinDataRecord {
  static constexpr DWORD kId = MSG_SKIN_DATA;
  std::vector<std::string> lines;
  // The section as the profile writer reads it: every line with its NUL, then the empty line.
  std::string Section() const;
  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.Pad(4);
    if constexpr (IO::kReading) {
      std::string text;
      io.Blob(text, io.Left());
      r.lines = SectionLines(text);
    } else {
      for (const auto& line : r.lines) io.ZText(line, line.size());
      io.Pad(1);
    }
  }
};
