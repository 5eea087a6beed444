// The board view against a hostile game server over loopback: every game record in its bad forms
// (bodies shorter than their fields, counts past the body, 1000 and 1001 entries, coordinates and
// seats out of range, outcomes and play states out of range, texts without terminators, 60 KB
// texts) and a burst of small records. After each the client still answers the platform's address
// question, or leaves by the session's end.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <thread>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../framework/grid_pictures.h"
#include "platform_messages.h"
#include "table_host.h"
#include "view_on_server.h"
#include "win_files.h"
#include "win_message.h"

using namespace gametest;
using tarvo::testserver::Connection;
using tarvo::testserver::Frame;
using tarvo::testserver::Server;
using tarvo::testserver::TableHost;
using tarvo::testserver::U32;

namespace {

namespace pm = tarvo::testserver::platform;

// A record's id and the body its fields take when it is well formed (counts of 0).
struct Layout {
  DWORD id;
  size_t body;
};
template <class R> Layout LayoutOf() { return {R::kId, SizeOf(R{})}; }

// Every game record the client reads, but those that end the session.
const std::vector<Layout>& ReadLayouts() {
  static const std::vector<Layout> layouts = {
      LayoutOf<LayoutRecord>(),      LayoutOf<SelectRecord>(),          LayoutOf<GameStartRecord>(),
      LayoutOf<AgreeRecord>(),       LayoutOf<CurrencyValuesRecord>(),  LayoutOf<BoardStateRecord>(),
      LayoutOf<RuleChangeRecord>(),  LayoutOf<TimeoutRecord>(),         LayoutOf<GiveUpRecord>(),
      LayoutOf<CanMoveQueryRecord>(), LayoutOf<DrawStepsRecord>(),      LayoutOf<StepNumberRecord>(),
      LayoutOf<TableInfoRecord>(),   LayoutOf<TableValuesRecord>(),     LayoutOf<TableMessageRecord>(),
      LayoutOf<MoveResultRecord>(),  LayoutOf<AgreeAnswerRecord>(),     LayoutOf<StartBoardRecord>(),
      LayoutOf<RuleChangeResultRecord>(), LayoutOf<FullBoardRecord>(),  LayoutOf<PaneDataRecord>(),
      LayoutOf<PaneNoticeRecord>(),  LayoutOf<TaskListRecord>(),        LayoutOf<TaskProgressRecord>(),
      LayoutOf<TaskTextsRecord>(),   LayoutOf<TableNoticeRecord>(),     LayoutOf<SeatValuesRecord>(),
      LayoutOf<PromptRecord>(),      LayoutOf<SkinDataRecord>(),        LayoutOf<OverlayRecord>(),
      {MSG_ADVERT, 64},
  };
  return layouts;
}
// The records after which the server has nothing more to say.
const DWORD kEndingIds[] = {MSG_SERVER_ERROR, MSG_SESSION_END, MSG_SESSION_CLOSED};

constexpr size_t kLongText = 60 * 1024;

std::string Words(size_t bytes, DWORD word) {
  std::string body;
  while (body.size() < bytes) body += U32(word);
  return body;
}

// One bad form of a body of `n` bytes, and the third header word it goes with.
struct BadForm {
  const char* what;
  std::function<std::string(size_t n)> body;
  DWORD answer = 1;
};
const BadForm kBadForms[] = {
    {"empty", [](size_t) { return std::string(); }},
    {"one byte", [](size_t) { return std::string(1, '\1'); }},
    {"one byte short", [](size_t n) { return std::string(n ? n - 1 : 0, '\1'); }},
    {"every word -1", [](size_t n) { return Words(n + 16, 0xFFFFFFFF); }, 0xFFFFFFFF},
    {"every word 17", [](size_t n) { return Words(n + 16, 17); }},
    {"every word 9", [](size_t n) { return Words(n + 16, 9); }},
    {"texts without ends", [](size_t n) { return std::string(n + 16, 'A'); }},
    {"60 KB text", [](size_t) { return std::string(kLongText, 'A'); }},
};

// A move entry of four signed bytes, or a point, as words.
std::string Point(int x, int y) { return U32(static_cast<DWORD>(x)) + U32(static_cast<DWORD>(y)); }

// A move result at the target whose path is `n` points (to and fro between two points), with room
// in the body for `room` of them.
std::string MoveResultBody(BoardPoint target, DWORD outcome, DWORD followUp, DWORD n, DWORD room) {
  std::string body = Point(target.x, target.y) + U32(outcome) + U32(0) + U32(2) + U32(0) + U32(0) +
                     U32(followUp) + U32(0) + U32(n);
  for (DWORD i = 0; i < room; ++i) body += Point(8, 7 + static_cast<int>(i % 2));
  return body;
}

// A board state with running seat, move count, play state and selection as given, `moves` passes.
std::string BoardStateBody(DWORD running, DWORD count, DWORD playState, DWORD selectedX, DWORD moves) {
  std::string body = U32(running) + U32(count) + Words(16, 0) + U32(playState) + U32(selectedX) + U32(0) +
                     Words(12, 0) + Words(48, 0) + Words(kBoardCells * 4, 0);
  for (DWORD i = 0; i < moves; ++i) body += std::string(4, '\xFF');
  return body;
}

std::string SeatValues(DWORD count, const std::vector<std::pair<std::string, DWORD>>& entries) {
  std::string body = U32(0) + U32(count);
  for (const auto& [name, value] : entries) body += tarvo::testserver::Field(name, 20) + U32(value);
  return body;
}

// As a server does, whatever the client sends is answered, so that no wait of the client's runs
// into its time-out: a header-only reply under the record's id with bit 31 (the reply a wait takes
// unless it names another). Replies the table host sends as well only come twice.
class WaitAnswerer {
 public:
  explicit WaitAnswerer(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)), thread_([this] { Run(); }) {}
  ~WaitAnswerer() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    size_t answered = 0;
    while (!stop_) {
      const auto records = connection_->Records();
      for (; answered < records.size(); ++answered) {
        const DWORD id = records[answered].id;
        if (id != MSG_LOCAL_ADDRESS && id != MSG_KEEP_ALIVE) connection_->Send(Frame(id | GM_ANSWER, ""));
      }
      const timespec pause{0, 2000000};  // real time: the test's own clock is virtual
      nanosleep(&pause, nullptr);
    }
  }

  std::shared_ptr<Connection> connection_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A table's game under way with the test as its hostile server: the table host plays the other
// seat, and the test sends what no server should.
class HostileServer : public ViewOnServer {
 protected:
  void SetUp() override {
    ViewOnServer::SetUp();
    app_.Seat(Players(2), 0);
    ASSERT_NE(Open(server_, RUNTIME_CLASS(CFrameWnd)), nullptr);
    connection_ = server_.WaitConnection(0);
    ASSERT_NE(connection_, nullptr);
    answerer_.emplace(connection_);
  }
  void TearDown() override {
    answerer_.reset();
    ViewOnServer::TearDown();
  }

  // The own seat in play with an own piece selected, as a person selects it; the move it was for.
  std::pair<BoardPoint, BoardPoint> SelectOwnPiece() {
    ClickButton(IDC_GAME_START);
    std::optional<std::pair<BoardPoint, BoardPoint>> move;
    EXPECT_TRUE(Play([&] {
      CGameTable& t = Game();
      return t.InPlay() && !t.InputLocked() && t.Turns().IsOwnTurn() && view_->Session()->Link().GetWaitDepth() == 0;
    }));
    std::mt19937 random(3);
    move = ChooseMove(Game(), random);
    if (!move) return {};
    ClickPoint(move->first);
    EXPECT_TRUE(Play([&] { return Game().Selected() == move->first; }));
    return *move;
  }

  size_t Answers() {
    size_t n = 0;
    for (const auto& r : connection_->Records()) n += r.id == MSG_LOCAL_ADDRESS;
    return n;
  }
  // The platform's address question: answered, and the view still there, waiting for nothing.
  bool Probe(const std::string& what) {
    const size_t before = Answers();
    connection_->Send(pm::QueryLocalAddress());
    if (!Play([&] { return Answers() > before && view_->Session()->Link().GetWaitDepth() == 0; })) {
      ADD_FAILURE() << "no answer after " << what;
      return false;
    }
    EXPECT_TRUE(::IsWindow(view_->m_hWnd)) << what;
    EXPECT_TRUE(GetGameSocket().IsOpen()) << what;
    return true;
  }
  void SendAndProbe(const std::string& what, DWORD id, const std::string& body, DWORD answer = 1) {
    connection_->Send(Frame(id, body, answer));
    Probe(what);
  }

  Server server_;
  TableHost host_{server_, 2, 1, 29, kJoining};
  TableApp app_;
  std::shared_ptr<Connection> connection_;
  std::optional<WaitAnswerer> answerer_;
};

std::string Named(DWORD id, const char* form) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%08X %s", static_cast<unsigned>(id), form);
  return text;
}

}  // namespace

TEST_F(HostileServer, EveryGameRecordInItsBadFormsLeavesTheClientAnswering) {
  // The table's every id but those ending the session has its layout here.
  for (const auto& route : CGameRouting::Routes()) {
    const bool ending = std::find(std::begin(kEndingIds), std::end(kEndingIds), route.id) != std::end(kEndingIds);
    const bool listed = std::any_of(ReadLayouts().begin(), ReadLayouts().end(),
                                    [&](const Layout& l) { return l.id == route.id; });
    EXPECT_NE(ending, listed) << std::hex << route.id;
  }
  SelectOwnPiece();
  for (const Layout& layout : ReadLayouts())
    for (const BadForm& form : kBadForms)
      SendAndProbe(Named(layout.id, form.what), layout.id, form.body(layout.body), form.answer);
}

// A path no move takes is refused: the selected piece stays where it stood, and the client is not
// held animating it.
TEST_F(HostileServer, MoveResultsOutOfRangeAreRefusedAndTheGameGoesOn) {
  const auto [from, to] = SelectOwnPiece();
  ASSERT_TRUE(Game().Selected() == from);
  const int moves = Game().Record().GetMoveCount();
  const LONG piece = Game().Board().GetBoardCell(from.y, from.x);
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"1000 points, to and fro", MoveResultBody(to, 0, 0, 1000, 1000)},
      {"1001 points", MoveResultBody(to, 0, 0, 1001, 1001)},
      {"1000 points, 3 in the body", MoveResultBody(to, 0, 0, 1000, 3)},
      {"target at 17", MoveResultBody({17, 3}, 0, 0, 0, 0)},
      {"target at -1", MoveResultBody({-1, 3}, 0, 0, 0, 0)},
      {"seat 9 out", MoveResultBody(to, 1, MoveResultRecord::FOLLOW_SEAT_OUT, 0, 0).replace(12, 4, U32(9))},
      {"seat -1 shows its flag", MoveResultBody(to, 1, 0, 0, 0).replace(12, 4, U32(0xFFFFFFFF)).replace(20, 4, U32(1))},
  };
  const DWORD clock = GetTickCount();
  for (const Case& c : cases) {
    SendAndProbe(c.what, GM_MOVE_RESULT, c.body, 0);
    EXPECT_TRUE(Game().Selected() == from) << c.what;
    EXPECT_EQ(Game().Record().GetMoveCount(), moves) << c.what;
    EXPECT_EQ(Game().Board().GetBoardCell(from.y, from.x), piece) << c.what;
  }
  // Not one step of any of those paths was shown.
  EXPECT_LT(GetTickCount() - clock, 5000u);
  // Outcomes and follow-ups past their values are read as the values they fall to: the move goes
  // on, the target taken.
  SendAndProbe("outcome 7, follow-up 9", GM_MOVE_RESULT, MoveResultBody(to, 7, 9, 1, 1), 0);
  EXPECT_EQ(Game().Record().GetMoveCount(), moves + 1);
  EXPECT_EQ(Game().Board().GetBoardCell(to.y, to.x), piece);
  EXPECT_EQ(Game().Board().GetBoardCell(from.y, from.x), 0);
}

TEST_F(HostileServer, BoardStatesAndListsPastTheirCounts) {
  SelectOwnPiece();
  struct Case {
    const char* what;
    DWORD id;
    std::string body;
    DWORD answer = 0;
  } cases[] = {
      {"1001 moves", GM_BOARD_STATE, BoardStateBody(0, 1001, 1, 0xFFFFFFFF, 1001)},
      {"1000 moves, 3 in the body", GM_BOARD_STATE, BoardStateBody(0, 1000, 1, 0xFFFFFFFF, 3)},
      {"moves of all bits", GM_BOARD_STATE, BoardStateBody(0, 0xFFFFFFFF, 1, 0xFFFFFFFF, 3)},
      {"running seat 9", GM_BOARD_STATE, BoardStateBody(9, 0, 1, 0xFFFFFFFF, 0)},
      {"running seat -1", GM_BOARD_STATE, BoardStateBody(0xFFFFFFFF, 0, 1, 0xFFFFFFFF, 0)},
      {"selection at 17", GM_BOARD_STATE, BoardStateBody(0, 0, 1, 17, 0)},
      {"play state 3", GM_BOARD_STATE, BoardStateBody(0, 0, 3, 0xFFFFFFFF, 0)},
      {"play state -1", GM_BOARD_STATE, BoardStateBody(0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0)},
      {"1000 moves", GM_BOARD_STATE, BoardStateBody(0, 1000, 1, 0xFFFFFFFF, 1000)},
      {"1000 seat values, 1 in the body", MSG_SEAT_VALUES, SeatValues(1000, {{"north", 1}}), 1},
      {"seat values of all bits", MSG_SEAT_VALUES, SeatValues(0xFFFFFFFF, {{"north", 1}}), 1},
      {"1001 tasks", GM_TASK_LIST, U32(1001) + U32(0) + std::string(1024, 'A'), 1},
      {"a prompt of 60 KB", MSG_PROMPT, U32(0) + std::string(kLongText, 'p')},
      {"a prompt of kind -1", MSG_PROMPT, U32(0xFFFFFFFF) + "text"},
      {"a can-move question at -1", GM_CAN_MOVE, U32(0) + Point(-1, -1)},
      {"a layout of seat -1", GM_LAYOUT, U32(0xFFFFFFFF) + Words(kBoardCells * 4, 150)},
  };
  for (const Case& c : cases) SendAndProbe(c.what, c.id, c.body, c.answer);
}

// Small records by the thousand: handled as they come, drawn together.
TEST_F(HostileServer, ABurstOfSmallRecordsIsDrawnTogether) {
  static HWND view;
  static int paintedAtOnce;
  view = view_->m_hWnd;
  paintedAtOnce = 0;
  const HHOOK hook = SetWindowsHookExA(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(l);
        if (sent->message == WM_PAINT && sent->hwnd == view) ++paintedAtOnce;
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  std::string burst;
  for (DWORD i = 1; i <= 1000; ++i) {
    burst += Frame(MSG_SEAT_VALUES, SeatValues(1, {{"north", i % 4}}), 1);
    burst += Frame(GM_STEP_NUMBER, std::string(reinterpret_cast<const char*>(&i), 2));
    burst += Frame(GM_TABLE_VALUES, Words(32, i));
    burst += Frame(GM_PANE_DATA, std::string(20, 'd'), 1);
    burst += Frame(GM_TASK_PROGRESS, Words(12, 0), 1);
  }
  connection_->Send(burst);
  Probe("a burst of 5000 records");
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(Game().Doc().statusWords[2], 1000u % 4);
  EXPECT_EQ(Game().Turns().GetStepNumber(), 1000);
  EXPECT_EQ(Game().Doc().tableValues1[0], 1000);
  // A thousand changes of the seats' words are painted by the loop, not one by one.
  EXPECT_LT(paintedAtOnce, 10);
  // The last word stands on the screen once the loop has painted: north dropped.
  SendAndProbe("north dropped", MSG_SEAT_VALUES, SeatValues(1, {{"north", kStatusDropped}}));
  PumpFor(100);
  if (const char* path = std::getenv("TARVO_HOSTILE_PNG")) Shoot(path);
}

// The skin list reaches the shared list file whole: every line, in a section ended as it must be.
TEST_F(HostileServer, TheServersSkinListIsWrittenWholeHoweverItEnds) {
  const std::string share = tarvo::test::MakeTempDir("share");
  tarvo::test::MakeTempDir("share/skin");
  const std::string winShare = gridtest::Win(share);
  ASSERT_TRUE(WriteTWRegistryValue("Game\\share", "Path", REG_SZ, reinterpret_cast<const BYTE*>(winShare.c_str()),
                                   static_cast<DWORD>(winShare.size())));
  ASSERT_EQ(app_.m_skinManager.Init("Tarvo", "Tarvo_skin_1"), 1);
  const std::string list = winShare + "\\skin\\GameClientSkin.ini";
  std::string many;
  std::vector<std::string> manyLines;
  for (int i = 0; many.size() < kLongText - 100; ++i) {
    manyLines.push_back("k" + std::to_string(i) + "=0," + std::string(80, 'v'));
    many += manyLines.back() + '\0';
  }
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"three lines", std::string("a=1\0b=2\0c=3\0\0", 13), {"a=1", "b=2", "c=3"}},
      {"no final empty line", std::string("a=1\0b=2\0", 8), {"a=1", "b=2"}},
      {"no NUL at all", "a=1", {"a=1"}},
      {"60 KB of lines", many, manyLines},
  };
  for (const Case& c : cases) {
    SendAndProbe(c.what, MSG_SKIN_DATA, U32(0) + c.text);
    std::vector<char> section(kLongText + 4096);
    const DWORD n = GetPrivateProfileSectionA("Tarvo", section.data(), static_cast<DWORD>(section.size()), list.c_str());
    std::vector<std::string> read;
    for (const char* line = section.data(); *line && line < section.data() + n; line += std::strlen(line) + 1)
      read.emplace_back(line);
    EXPECT_EQ(read, c.lines) << c.what;
  }
}

class HostileEnding : public HostileServer, public testing::WithParamInterface<DWORD> {};

// The records that end the session, however they come, end it: the document closes.
TEST_P(HostileEnding, TheSessionsEndInItsBadFormsClosesTheGame) {
  connection_->Send(Frame(GetParam(), std::string(kLongText, 'A'), 0xFFFFFFFF));
  ASSERT_TRUE(Play([&] { return view_->GetDocument()->m_bClosing == 1; }));
  EXPECT_LE(Game().ServerText().size(), 255u);
}

INSTANTIATE_TEST_SUITE_P(Ids, HostileEnding, testing::ValuesIn(kEndingIds));
