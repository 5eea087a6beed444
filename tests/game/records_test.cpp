// Game records: every record built and read byte for byte, the scrambles, and hostile records refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_records.h"
#include "golden.h"

namespace {

using golden::Bytes;

// Built from the value, the record is the golden bytes; read back and built again, still them.
// The body alone, as a framer delivers it, reads the same.
template <class R> void ExpectGolden(const R& record, const std::vector<BYTE>& expected) {
  // Records are compared through their bytes throughout, so a record type needs no equality
  // operator, and a mismatch shows in the form that goes over the wire.
  EXPECT_EQ(BuildRecord(record), expected);
  R parsed;
  // ASSERT returns from this helper only; the calling test goes on with its next record.
  ASSERT_TRUE(ParseRecord(expected.data(), expected.size(), &parsed));
  EXPECT_EQ(BuildRecord(parsed), expected);
  // Ids with the top bit set have a header of 12 bytes: id, body length and an answer word that
  // the length does not count. The others have 8 bytes, without the answer.
  const size_t header = HeaderBytes(R::kId);
  EXPECT_EQ(BuildRecordBody(record), std::vector<BYTE>(expected.begin() + header, expected.end()));
  // Puts the answer together from bytes 8 to 11, lowest first: 00 00 00 80 gives 0x80000000. The
  // cast keeps the top byte unsigned, since 0x80 shifted by 24 does not fit an int. A header of 8
  // bytes has no answer, so 0 is passed.
  DWORD answer = header == 12 ? expected[8] | expected[9] << 8 | expected[10] << 16 | static_cast<DWORD>(expected[11]) << 24 : 0;
  ASSERT_TRUE(ParseRecordBody(expected.data() + header, expected.size() - header, answer, &parsed));
  EXPECT_EQ(BuildRecord(parsed), expected);
}

// Fills a board so that a shifted or swapped cell shows. Each seventh cell looks like a piece,
// such as 308 at index 7 (seat 3, 1 + 7), and the others hold their negated index, which also
// tests negative values.
LONG CellAt(int i) { return i % 7 == 0 ? 100 * (i % 4) + 1 + i % 12 : -i; }

// The log sink is a plain function without a context argument, so this pointer leads it to the
// running test's log. It owns nothing and is null between tests.
std::vector<std::string>* g_log = nullptr;
void CaptureLog(const char* line) {
  if (g_log) g_log->push_back(line);
}

class RecordsTest : public testing::Test {
 protected:
  // The pointer is set before the sink is installed, and TearDown removes the sink before clearing
  // it, so a line logged in between never meets a log that is gone.
  void SetUp() override {
    g_log = &log_;
    SetGameLogSink(CaptureLog);
  }
  void TearDown() override {
    SetGameLogSink(nullptr);
    g_log = nullptr;
  }
  // Empty at the start of each test, because gtest builds a new fixture object for each. Tests of
  // acceptable records expect it to stay empty.
  std::vector<std::string> log_;
};

TEST_F(RecordsTest, RecordsTheClientSends) {
  LayoutRecord layout;
  layout.seat = 3;
  // The body is 1160 bytes: 4 for the seat and 289 cells of 4 bytes, which is 1156.
  for (int i = 0; i < kBoardCells; ++i) layout.cells[i] = CellAt(i);
  ExpectGolden(layout, Bytes().W(0x8000).W(1160).W(3).Cells(CellAt));

  SelectRecord select;
  select.seat = 2;
  // The scrambled words of the point (4, 11) sent by seat 2. The record carries them as they are;
  // scrambling and decoding happen outside it.
  select.point = {451383, 691902};
  ExpectGolden(select, Bytes().W(0x8001).W(12).W(2).W(451383).W(691902));

  MoveRecord move;
  move.seat = 1;
  move.target = {4, 10};
  // The path holds the points passed, without the target. The length follows from it: 4 for the
  // seat, 8 for the target, 4 for the count and 2 * 8 for the points make 32.
  move.path = {{4, 12}, {4, 11}};
  ExpectGolden(move, Bytes().W(0x8002).W(32).W(1).W(4).W(10).W(2).W(4).W(12).W(4).W(11));
  // The same move given as an array and a count must build the same bytes as the record filled by
  // hand.
  const BoardPoint passed[] = {{4, 12}, {4, 11}};
  ExpectGolden(MakeMoveRecord(1, {4, 10}, passed, 2),
               Bytes().W(0x8002).W(32).W(1).W(4).W(10).W(2).W(4).W(12).W(4).W(11));
  move.path.clear();
  ExpectGolden(move, Bytes().W(0x8002).W(16).W(1).W(4).W(10).W(0));

  AgreeRecord agree;
  agree.seatWord = SeatWord(2, 41);
  std::strcpy(agree.name, "玩家甲");
  ExpectGolden(agree, Bytes().W(0x8004).W(24).W(43 /* seat 2 XOR move count 41 */).T("玩家甲", 20));

  SettlementRecord settle;
  // Totals travel as plain numbers and only the values are scrambled. The two -1 entries are
  // expected as the literal 173, so the test does not rely on the scramble function alone.
  const LONG totals[4] = {100, -5, 0, 7}, values[4] = {1, -1, 1, -1};
  for (int s = 0; s < 4; ++s) {
    settle.totals[s] = totals[s];
    settle.values[s] = ScrambleSettlement(values[s]);
  }
  settle.runningSeat = 2;
  ExpectGolden(settle, Bytes().W(0x8005).W(36).W(100).W(-5).W(0).W(7)
                           .W(ScrambleSettlement(1)).W(173).W(ScrambleSettlement(1)).W(173).W(2));

  RuleChangeRecord rule;
  std::strcpy(rule.name, "lee");
  rule.ruleA = 1;
  rule.secondsPerMove = 45;
  ExpectGolden(rule, Bytes().W(0x8007).W(32).T("lee", 20).W(1).W(0).W(45));

  ExpectGolden(TimeoutRecord{}, Bytes().W(0x8008).W(0));
  GiveUpRecord giveUp;
  giveUp.seatWord = SeatWord(0, 20);
  std::strcpy(giveUp.name, "a");
  ExpectGolden(giveUp, Bytes().W(0x8009).W(24).W(20).T("a", 20));

  // The value of these answers sits in the third header word, so the announced length stays 0.
  ExpectGolden(AgreeAnswerRecord{1}, Bytes().W(0x80008004).W(0).W(1));
  ExpectGolden(RuleAnswerRecord{0}, Bytes().W(0x80008007).W(0).W(0));
  ExpectGolden(LookPermissionRecord{2 | kLookAllowedBit}, Bytes().W(0x8000800A).W(0).W(0x80000002));
  ExpectGolden(CanMoveAnswerRecord{1}, Bytes().W(0x8000800B).W(0).W(1));
  ExpectGolden(KeepAliveRecord{}, Bytes().W(513).W(0));

  WatcherPermitRecord permit;
  permit.allowed = 1;
  // Each name ends with its NUL and has no fixed width. The three characters of the second take
  // two bytes each, so the names fill 4 and 7 bytes; in a three-byte encoding the literal would no
  // longer match this length.
  permit.names = {"ann", "观战者"};
  ExpectGolden(permit, Bytes().W(562).W(4 + 4 + 7).H(1).H(2).Z("ann").Z("观战者"));
}

TEST_F(RecordsTest, RecordsTheServerSends) {
  BoardStateRecord state;
  state.runningSeat = 1;
  state.moveCount = 2;
  state.totals[0] = -3;
  state.playState = 1;
  state.selectedX = 6;
  state.selectedY = 11;
  state.ruleA = 1;
  state.secondsPerMove = 30;
  state.agreeLook[2] = 1;
  state.flagShown[3] = 1;
  state.out[1] = 1;
  // The record holds the cells already XORed with the running seat, here 1. Building and parsing
  // leave them so; EncodeCells and DecodeCells do the conversion.
  for (int i = 0; i < kBoardCells; ++i) state.cells[i] = CellAt(i) ^ 1;
  // Each move is four bytes after the fixed part, and a pass is four times 0xFF. The fixed part is
  // 24 words and 289 cells, 96 + 1156 = 1252 bytes, to which two moves add 8.
  state.moves = {{6, 11, 6, 10}, kPassEntry};
  ExpectGolden(state, Bytes().W(0x8006).W(1252 + 8).W(1).W(2).W(-3).W(0).W(0).W(0).W(1).W(6).W(11)
                          .W(1).W(0).W(30).W(0).W(0).W(1).W(0).W(0).W(0).W(0).W(1).W(0).W(1).W(0).W(0)
                          .Cells([](int i) { return CellAt(i) ^ 1; })
                          .B({6, 11, 6, 10, 0xFF, 0xFF, 0xFF, 0xFF}));

  MoveResultRecord result;
  result.target = {11, 5};
  result.outcome = MoveResultRecord::OUTCOME_TAKE;
  result.seatA = 3;
  result.seatB = 0;
  result.flagShownA = 1;
  result.followUp = 0;
  // The row of the first flag goes into bits 16 to 23 and its column into the top byte: row 5 and
  // column 11 give 0x0B050000.
  result.flagPlaces = MoveResultRecord::PackFlagPlaces(5, 11, 0, 0);
  result.path = {{12, 5}};
  ExpectGolden(result, Bytes().W(0x80008002).W(48).W(0).W(11).W(5).W(1).W(3).W(0).W(1).W(0).W(0)
                           .W(0x0B050000).W(1).W(12).W(5));
  MoveResultRecord read;
  auto bytes = BuildRecord(result);
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &read));
  EXPECT_EQ(read.FlagRowA(), 5);
  EXPECT_EQ(read.FlagColumnA(), 11);

  // Shares its id 0x8005 with the settlement the client sends, but has no running seat at the end:
  // 32 bytes instead of 36. The id alone does not tell the two apart; the reader chooses the type.
  CurrencyValuesRecord currency{{1, 2, 3, 4}, {-1, 1, -1, 1}};
  ExpectGolden(currency, Bytes().W(0x8005).W(32).W(1).W(2).W(3).W(4).W(-1).W(1).W(-1).W(1));
  StartBoardRecord start;
  for (int i = 0; i < kBoardCells; ++i) start.cells[i] = CellAt(i);
  ExpectGolden(start, Bytes().W(0x80008005).W(1156).W(0).Cells(CellAt));
  FullBoardRecord full;
  full.answer = kLookAllowedBit;
  ExpectGolden(full, Bytes().W(0x8000800A).W(1156).W(0x80000000).Cells([](int) { return 0; }));
  ExpectGolden(RuleChangeResultRecord{1, 0, 1, 20}, Bytes().W(0x80008007).W(12).W(1).W(0).W(1).W(20));
  ExpectGolden(CanMoveQueryRecord{0, {8, 8}}, Bytes().W(0x800B).W(12).W(0).W(8).W(8));
  ExpectGolden(DrawStepsRecord{7}, Bytes().W(0x800C).W(2).H(7));
  ExpectGolden(StepNumberRecord{300}, Bytes().W(0x800D).W(2).H(300));
  ExpectGolden(GameStartRecord{}, Bytes().W(0x8003).W(0));

  TableInfoRecord info;
  std::strcpy(info.title, "http://shop");
  info.tableValue = 50;
  info.tableFlag = 1;
  info.seatBase = 10;
  ExpectGolden(info, Bytes().W(0x800F).W(268).T("http://shop", 256).W(50).W(1).W(10));
  ExpectGolden(TableValuesRecord{{1, 2, 3, 4}, {5, 6, 7, 8}},
               Bytes().W(0x8010).W(32).W(1).W(2).W(3).W(4).W(5).W(6).W(7).W(8));
  ExpectGolden(TableMessageRecord{"closing soon"}, Bytes().W(0x8011).W(13).Z("closing soon"));

  // The pane's bytes fill a fixed field of 20, so three bytes are followed by 17 zeros.
  PaneDataRecord pane{1, {1, 2, 3}};
  ExpectGolden(pane, Bytes().W(0x80008012).W(20).W(1).B({1, 2, 3}).Zeros(17));
  PaneNoticeRecord notice{1};
  std::strcpy(notice.text, "notice");
  ExpectGolden(notice, Bytes().W(0x80008013).W(512).W(1).T("notice", 512));
  TableNoticeRecord tableNotice{1};
  ExpectGolden(tableNotice, Bytes().W(0x80008017).W(512).W(1).Zeros(512));

  // The first 1032 bytes are the count, the value and a header text of 1024. Each task adds
  // another 1032, so two tasks make 1032 + 2 * 1032.
  TaskListRecord tasks;
  tasks.value = 9;
  std::strcpy(tasks.header, "tasks");
  tasks.tasks.resize(2);
  tasks.tasks[1].bytes[0] = 0xAB;
  ExpectGolden(tasks, Bytes().W(0x80008014).W(1032 + 2 * 1032).W(0).W(2).W(9).T("tasks", 1024)
                          .Zeros(1032).B({0xAB}).Zeros(1031));
  ExpectGolden(TaskProgressRecord{1, 3, 4, 5}, Bytes().W(0x80008015).W(12).W(1).W(3).W(4).W(5));
  TaskTextsRecord texts;
  std::strcpy(texts.second, "b");
  ExpectGolden(texts, Bytes().W(0x80008016).W(2048).W(0).Zeros(1024).T("b", 1024));

  SeatValuesRecord seats;
  seats.entries.resize(1);
  std::strcpy(seats.entries[0].name, "ann");
  seats.entries[0].value = 4;
  ExpectGolden(seats, Bytes().W(0x8000022B).W(8 + 24).W(0).W(0).W(1).T("ann", 20).W(4));
  ExpectGolden(ServerCloseRecord{0, "ann"}, Bytes().W(0xFFFFFFFF).W(4).W(0).Z("ann"));
  ExpectGolden(PromptRecord{0, "hello"}, Bytes().W(0x113).W(10).W(0).Z("hello"));
  // Each line ends with its own NUL and one more NUL closes the list: 4 + 4 + 4 + 1 = 13 bytes
  // with the leading word.
  ExpectGolden(SkinDataRecord{{"a=1", "b=2"}}, Bytes().W(0x248).W(13).W(0).Z("a=1").Z("b=2").B({0}));
  ExpectGolden(SessionEndRecord{}, Bytes().W(0x80000202).W(0).W(0));
  EXPECT_TRUE(log_.empty());
}

TEST_F(RecordsTest, TextsAreCutToTheirFieldAndTerminated) {
  // A name of 20 bytes without a NUL reads as its first 19.
  auto bytes = Bytes().W(0x8009).W(24).W(1).T(std::string(20, 'n'), 20).Get();
  GiveUpRecord giveUp;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &giveUp));
  EXPECT_EQ(std::string(giveUp.name), std::string(19, 'n'));
  // A title filling its 256 bytes, and a tail text without its NUL.
  bytes = Bytes().W(0x800F).W(268).T(std::string(256, 't'), 256).W(1).W(2).W(3).Get();
  TableInfoRecord info;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &info));
  EXPECT_EQ(std::strlen(info.title), 255u);
  EXPECT_EQ(info.seatBase, 3);
  bytes = Bytes().W(0xFFFFFFFF).W(3).W(0).B({'a', 'b', 'c'}).Get();
  ServerCloseRecord close;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &close));
  EXPECT_EQ(close.text, "abc");
  // A tail text stops at its NUL and at its cap.
  bytes = Bytes().W(0x8011).W(2000).T(std::string(2000, 'm'), 2000).Get();
  TableMessageRecord message;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &message));
  // The cap is 1024 bytes with the terminator, so 1023 characters of the 2000 remain.
  EXPECT_EQ(message.text.size(), 1023u);
  // A cut never leaves half of a double-byte character.
  bytes = Bytes().W(0x8009).W(24).W(1).T(std::string(18, 'n') + "\xB6\xAB", 20).Get();
  // The 20-byte field has no NUL, so 19 bytes could stay. The 19th is the first half of the
  // character B6 AB, and the cut therefore moves back to 18.
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &giveUp));
  EXPECT_EQ(std::string(giveUp.name), std::string(18, 'n'));
  // A watcher name is cut to 19 bytes.
  bytes = Bytes().W(562).W(4 + 31).H(0).H(1).Z(std::string(30, 'w')).Get();
  WatcherPermitRecord permit;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &permit));
  // ASSERT, because the next line reads names[0].
  ASSERT_EQ(permit.names.size(), 1u);
  EXPECT_EQ(permit.names[0], std::string(19, 'w'));
}

TEST_F(RecordsTest, OptionalAndLongerBodies) {
  // An empty proposal stands for an unnamed proposer.
  auto bytes = Bytes().W(0x8004).W(0).Get();
  AgreeRecord agree;
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &agree));
  EXPECT_EQ(agree.name[0], 0);
  // The server reads the client's settlement values; the running seat after them is extra.
  SettlementRecord settle;
  settle.totals[1] = 8;
  bytes = BuildRecord(settle);
  CurrencyValuesRecord currency;
  // The settlement's body is 36 bytes and this type needs 32. The last four are ignored, not
  // refused.
  ASSERT_TRUE(ParseRecord(bytes.data(), bytes.size(), &currency));
  EXPECT_EQ(currency.totals[1], 8);
  // A count is one u16 and no more: the body that holds it is taken, as is one with two bytes after it.
  for (const auto& count : {Bytes().W(0x800D).W(2).H(12).Get(), Bytes().W(0x800D).W(4).H(12).H(9).Get()}) {
    StepNumberRecord step;
    ASSERT_TRUE(ParseRecord(count.data(), count.size(), &step));
    EXPECT_EQ(step.value, 12);
  }
  // Bytes after the body the header announces belong to the next record.
  bytes = Bytes().W(0x8003).W(0).W(0x8003).Get();
  GameStartRecord start;
  // The buffer holds 12 bytes but the header announces an empty body, so the record ends after 8.
  // The caller may pass a buffer that already contains the start of the next record.
  EXPECT_TRUE(ParseRecord(bytes.data(), bytes.size(), &start));
  EXPECT_TRUE(log_.empty());
}

// The function pointer lets records of different types share one table: each row names the Parses
// instance for the type it is read as.
struct Hostile {
  const char* what;
  std::vector<BYTE> bytes;
  bool (*parse)(const std::vector<BYTE>&);
};

template <class R> bool Parses(const std::vector<BYTE>& bytes) {
  R record;
  return ParseRecord(bytes.data(), bytes.size(), &record);
}

// The words are the seat, the target's x and y, the path count and then the points. The length is
// computed from the words given, so the header is honest and the refusal must come from the body.
std::vector<BYTE> MoveWith(std::initializer_list<uint32_t> words) {
  Bytes b;
  b.W(0x8002).W(static_cast<uint32_t>(4 * words.size()));
  for (uint32_t w : words) b.W(w);
  return b;
}

// The move count is passed apart from the move bytes, so the two can disagree; the length follows
// the bytes. The 16 zeros are the four totals, and the 60 zeros are the 15 words between the
// selection and the cells.
std::vector<BYTE> BoardStateWith(uint32_t running, uint32_t m, uint32_t selX, uint32_t selY,
                                 std::initializer_list<int> moveBytes) {
  Bytes b;
  b.W(0x8006).W(static_cast<uint32_t>(1252 + moveBytes.size())).W(running).W(m).Zeros(16).W(1)
      .W(selX).W(selY).Zeros(60).Cells([](int) { return 0; }).B(moveBytes);
  return b;
}

// A take on (3, 3) with an empty path, 10 words in all. Only the fields that rows vary are
// parameters: the first seat, its flag mark, the follow-up and the packed flag places.
std::vector<BYTE> ResultWith(uint32_t seatA, uint32_t flagA, uint32_t follow, uint32_t places) {
  return Bytes().W(0x80008002).W(40).W(0).W(3).W(3).W(1).W(seatA).W(0).W(flagA).W(0).W(follow)
      .W(places).W(0);
}

// A move result whose path passes the given points.
std::vector<BYTE> ResultPath(std::initializer_list<std::pair<uint32_t, uint32_t>> path) {
  // Count and length both follow the points given, so a refusal can only come from the points
  // themselves.
  Bytes b;
  b.W(0x80008002).W(static_cast<uint32_t>(40 + 8 * path.size())).W(0).W(3).W(3).W(1).W(0).W(0).W(0)
      .W(0).W(0).W(0).W(static_cast<uint32_t>(path.size()));
  for (const auto& [x, y] : path) b.W(x).W(y);
  return b;
}

TEST_F(RecordsTest, HostileRecordsAreRefusedWithALogLine) {
  // Board coordinates run from 0 to 16, so 17 is the first value outside: the packed places
  // 0x01110000 hold row 0x11 = 17 and column 1. The row past the frame limit really carries its
  // 70000 bytes, so it is refused for its size and not as cut short.
  const Hostile cases[] = {
      {"shorter than a header", {0x02, 0x80, 0, 0, 0}, Parses<SelectRecord>},
      {"body past the bytes", Bytes().W(0x8001).W(12).W(0).W(0), Parses<SelectRecord>},
      {"body past the frame limit", Bytes().W(0x8011).W(70000).Zeros(70000), Parses<TableMessageRecord>},
      {"wrong id", Bytes().W(0x8008).W(12).W(0).W(0).W(0), Parses<SelectRecord>},
      {"layout one byte short", Bytes().W(0x8000).W(1159).W(0).Zeros(1155), Parses<LayoutRecord>},
      {"layout of seat 4", Bytes().W(0x8000).W(1160).W(4).Zeros(1156), Parses<LayoutRecord>},
      {"selection of seat 9", Bytes().W(0x8001).W(12).W(9).W(0).W(0), Parses<SelectRecord>},
      {"path count past the body", MoveWith({0, 4, 4, 3, 4, 5, 4, 6}), Parses<MoveRecord>},
      {"path count past 1000", MoveWith({0, 4, 4, 1001}), Parses<MoveRecord>},
      {"path count of all bits", MoveWith({0, 4, 4, 0xFFFFFFFF}), Parses<MoveRecord>},
      {"path point off the board", MoveWith({0, 4, 4, 1, 17, 4}), Parses<MoveRecord>},
      {"path passing a point twice", MoveWith({0, 4, 4, 3, 4, 5, 4, 6, 4, 5}), Parses<MoveRecord>},
      {"move target off the board", MoveWith({0, 4, 0xFFFFFFFF, 0}), Parses<MoveRecord>},
      {"moves past the body", BoardStateWith(0, 3, 0xFFFFFFFF, 0, {1, 1, 1, 2, 1, 2, 1, 3}),
       Parses<BoardStateRecord>},
      {"more than 1000 moves", BoardStateWith(0, 1001, 0xFFFFFFFF, 0, {}), Parses<BoardStateRecord>},
      {"running seat 4", BoardStateWith(4, 0, 0xFFFFFFFF, 0, {}), Parses<BoardStateRecord>},
      {"selection off the board", BoardStateWith(0, 0, 3, 17, {}), Parses<BoardStateRecord>},
      {"replayed move half a pass", BoardStateWith(0, 1, 0xFFFFFFFF, 0, {0xFF, 0xFF, 0xFF, 0}),
       Parses<BoardStateRecord>},
      {"replayed move off the board", BoardStateWith(0, 1, 0xFFFFFFFF, 0, {1, 1, 1, 17}),
       Parses<BoardStateRecord>},
      {"flag row off the board", ResultWith(1, 1, 0, 0x01110000), Parses<MoveResultRecord>},
      {"flag of seat 7", ResultWith(7, 1, 0, 0x01010000), Parses<MoveResultRecord>},
      {"seat 5 out", ResultWith(5, 0, 5, 0), Parses<MoveResultRecord>},
      {"result path back and forth", ResultPath({{4, 5}, {4, 6}, {4, 5}}), Parses<MoveResultRecord>},
      {"task count past the body", Bytes().W(0x80008014).W(1032 + 1032).W(1).W(2).W(0).Zeros(1024 + 1032),
       Parses<TaskListRecord>},
      {"seat values past the body", Bytes().W(0x8000022B).W(8 + 24).W(0).W(0).W(2).T("a", 20).W(1),
       Parses<SeatValuesRecord>},
      {"watcher name without its NUL", Bytes().W(562).W(7).H(1).H(1).B({'a', 'b', 'c'}),
       Parses<WatcherPermitRecord>},
      {"more watcher names than bytes", Bytes().W(562).W(6).H(1).H(3).B({'a', 0}),
       Parses<WatcherPermitRecord>},
      {"pane notice short", Bytes().W(0x80008013).W(100).W(1).Zeros(100), Parses<PaneNoticeRecord>},
      {"steps short", Bytes().W(0x800C).W(1).B({5}), Parses<DrawStepsRecord>},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so the size of 1 below counts this row's line alone: a refusal logs
    // once, neither silently nor twice.
    log_.clear();
    EXPECT_FALSE(c.parse(c.bytes)) << c.what;
    ASSERT_EQ(log_.size(), 1u) << c.what;
    EXPECT_NE(log_[0].find("refused"), std::string::npos) << c.what;
  }
}

TEST(Scrambles, SelectionComesBackOnlyWithTheSendersSeat) {
  // Seat 2 selects (4, 11): the golden words, decoded by a receiver whose running seat is 2.
  ScrambledPoint sent = ScrambleSelection(4, 11, 2);
  EXPECT_EQ(sent, (ScrambledPoint{451383, 691902}));
  EXPECT_EQ(UnscrambleSelection(sent, 2), (ScrambledPoint{4, 11}));
  // Goes through each seat and each of the 17 * 17 points. With a wrong seat both coordinates must
  // come out different, not just one of them. ASSERT stops at the first mismatch instead of
  // reporting thousands.
  for (DWORD seat = 0; seat < 4; ++seat)
    for (DWORD x = 0; x < 17; ++x)
      for (DWORD y = 0; y < 17; ++y) {
        ScrambledPoint s = ScrambleSelection(x, y, seat);
        ASSERT_EQ(UnscrambleSelection(s, seat), (ScrambledPoint{x, y}));
        for (DWORD other = 0; other < 4; ++other) {
          if (other == seat) continue;
          ScrambledPoint wrong = UnscrambleSelection(s, other);
          ASSERT_NE(wrong.x, x);
          ASSERT_NE(wrong.y, y);
        }
      }
}

TEST(Scrambles, SelectionDecodedOnlyOntoTheBoard) {
  BoardPoint point;
  ASSERT_TRUE(DecodeSelection(ScrambleSelection(16, 0, 3), 3, &point));
  EXPECT_EQ(point, (BoardPoint{16, 0}));
  // Decoded with another seat, the point lands off the board and is refused untouched.
  point = {};
  EXPECT_FALSE(DecodeSelection(ScrambleSelection(16, 0, 3), 0, &point));
  EXPECT_EQ(point, BoardPoint{});
  // Words that no board point gives are refused as well.
  EXPECT_FALSE(DecodeSelection({0xFFFFFFFF, 0xFFFFFFFF}, 0, &point));
}

TEST(Scrambles, BoardStateCellsAndTheSettlement) {
  LONG board[kBoardCells], back[kBoardCells];
  for (int i = 0; i < kBoardCells; ++i) board[i] = CellAt(i);
  BoardStateRecord state;
  // Each cell is XORed with the running seat: cell 7 holds 308, which becomes 311 with seat 3.
  // Applying the same seat again restores it, so decoding needs the seat used for encoding.
  state.EncodeCells(board, 3);
  EXPECT_EQ(state.cells[7], board[7] ^ 3);
  state.DecodeCells(3, back);
  EXPECT_EQ(std::vector<LONG>(back, back + kBoardCells), std::vector<LONG>(board, board + kBoardCells));

  const LONG totals[4] = {10, 20, 30, 40}, values[4] = {-2, 3, -2, 0};
  const int lobby[3] = {1, 3, 0};  // board seats 0, 1, 2 sit at lobby seats 1, 3, 0
  // Values are moved to the lobby seats, while the totals keep their places. Board seat 1 sits at
  // lobby seat 3, so values[3] carries its 3, but totals[3] is still 40. Lobby seat 2 has no
  // player and gets a scrambled 0.
  SettlementRecord three = MakeSettlement(totals, values, 2, 3, lobby);
  EXPECT_EQ(three.totals[3], 40);
  EXPECT_EQ(UnscrambleSettlement(three.values[1]), -2);
  EXPECT_EQ(UnscrambleSettlement(three.values[3]), 3);
  EXPECT_EQ(UnscrambleSettlement(three.values[0]), -2);
  EXPECT_EQ(UnscrambleSettlement(three.values[2]), 0);
  // With four players no lobby map is given, and each value stays at its own index.
  SettlementRecord four = MakeSettlement(totals, values, 1, 4, nullptr);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(UnscrambleSettlement(four.values[s]), values[s]);
  EXPECT_EQ(four.runningSeat, 1u);
}

TEST(Scrambles, SettlementAndSeatWords) {
  EXPECT_EQ(ScrambleSettlement(-1), 173u);
  // The last two are the largest and smallest LONG. The smallest is written as a subtraction
  // because 0x80000000 would be an unsigned literal.
  for (LONG v : {-2, -1, 0, 1, 2, 3, 0x7FFFFFFF, -0x7FFFFFFF - 1})
    EXPECT_EQ(UnscrambleSettlement(ScrambleSettlement(v)), v);
  // The receiver XORs with its own move count: equal counts give the seat back.
  EXPECT_EQ(SeatWord(SeatWord(3, 57), 57), 3u);
  // Seat 3 at count 57 is sent as 58. A receiver at count 56 gets 58 XOR 56 = 2, which is a
  // possible seat but the wrong one, so a range check alone would not notice.
  EXPECT_NE(SeatWord(SeatWord(3, 57), 56), 3u);
}

}  // namespace
