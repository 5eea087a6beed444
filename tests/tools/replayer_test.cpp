// The replayer Tarvo_Local: a finished game's history, written by the game's own writer, stepped
// through by keys and buttons injected at the top of the window system; refused files; and the
// program itself, started as the game starts it.
#include "replay_wnd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "history_file.h"
#include "resource_text.h"
#include "scripted_dialog.h"
#include "test_env.h"
#include "user_events.h"
#include "window_pixel.h"
#include "windows.h"

namespace {

using tarvo::test::PressKey;

const std::string kReplayer = tarvo::test::InstallDir() + "/Tarvo_Local";

// A covered piece of the north, as the south's client was shown it.
constexpr LONG kNorth = 2 * 100 + kPieceCovered;

struct Change {
  BoardPoint point;
  LONG value;
};
// One entry of the fixture game and the cells it leaves changed; a give-up clears its seat.
struct Entry {
  MoveEntry move;
  std::vector<Change> changes;
  const char* text;  // as the status line names it
  bool fight = false;
};

// Two players: the south (seat 0, its own layout) moves first, the north (seat 2) answers.
const std::vector<Entry>& Game() {
  static const std::vector<Entry> game = {
      {{6, 11, 6, 10}, {{{6, 11}, 0}, {{6, 10}, 5}}, "1. P7-N7"},
      {{8, 5, 8, 6}, {{{8, 5}, 0}, {{8, 6}, kNorth}}, "2. F9-G9"},
      {kPassEntry, {}, "3. Pass"},
      {{8, 6, 8, 10}, {{{8, 6}, 0}, {{8, 10}, kNorth}}, "4. G9-N9"},
      // Onto the north's piece, which the north moves on next: its piece stayed, the mover is gone.
      {{6, 10, 8, 10}, {{{6, 10}, 0}}, "5. N7-N9", true},
      {{8, 10, 10, 10}, {{{8, 10}, 0}, {{10, 10}, kNorth}}, "6. N9-N11"},
      // Onto the north's piece, which never moves again: the mover is shown where it went.
      {{10, 11, 10, 10}, {{{10, 11}, 0}, {{10, 10}, 5}}, "7. P11-N11", true},
      {{6, 5, 6, 6}, {{{6, 5}, 0}, {{6, 6}, kNorth}}, "8. F7-G7"},
      {kGiveUpEntry, {}, "9. GiveUp"},
  };
  return game;
}

// The start board: the south's default layout, the north's pieces covered on its mirror points.
void StartCells(LONG cells[kBoardCells]) {
  CBoard board;
  ASSERT_TRUE(board.RebuildCellStore());
  board.PlaceDefaultLayout();
  for (int i = 0; i < kBoardCells; ++i) cells[i] = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
  for (int row = 11; row < kBoardSize; ++row)
    for (int column = 6; column <= 10; ++column)
      if (cells[row * kBoardSize + column]) {
        const BoardPoint p = OwnViewToBoard(2, row, column);
        cells[p.y * kBoardSize + p.x] = kNorth;
      }
}

// The cells the board should show after the first `step` entries.
std::vector<LONG> Expected(int step) {
  LONG cells[kBoardCells];
  StartCells(cells);
  for (int i = 0; i < step; ++i) {
    for (const Change& c : Game()[i].changes) cells[c.point.y * kBoardSize + c.point.x] = c.value;
    if (Game()[i].move.IsGiveUp())
      for (LONG& cell : cells)
        if (cell > 0 && cell < 100) cell = 0;  // the south's turn: its pieces go
  }
  return {cells, cells + kBoardCells};
}

std::vector<LONG> Shown(const CReplay& replay) {
  std::vector<LONG> cells;
  for (int i = 0; i < kBoardCells; ++i) cells.push_back(replay.Board().GetBoardCell(i / kBoardSize, i % kBoardSize));
  return cells;
}

// The fixture game's history, written at its end by the game's own writer.
std::string WriteGame(const std::string& folder) {
  CGameRecord record;
  LONG cells[kBoardCells];
  StartCells(cells);
  record.SetStartBoard(cells, 0);
  for (const Entry& e : Game()) {
    if (e.move.IsGiveUp()) EXPECT_TRUE(record.RecordGiveUp());
    else EXPECT_TRUE(record.RecordMove(e.move.fromX, e.move.fromY, e.move.toX, e.move.toY, false));
  }
  HistoryContext context;
  context.names[0] = "south";
  context.names[2] = "north";
  context.playerCount = 2;
  context.gameValues[0] = -1;
  context.gameValues[2] = 1;
  const std::string path = folder + "/game.kxh";
  EXPECT_TRUE(SaveHistory(path.c_str(), record, context, [](UINT) { return std::string(); }));
  return path;
}

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

class Replayer : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = tarvo::test::MakeTempDir("replay");
    path_ = WriteGame(folder_);
    resources_ = LoadLibraryA(tarvo::test::kResDll.c_str());
    ASSERT_NE(resources_, nullptr);
    tarvo::user::ResetMessageBoxes();
  }
  void TearDown() override { FreeLibrary(resources_); }

  std::string folder_, path_;
  HMODULE resources_ = nullptr;
};

TEST_F(Replayer, StepsThroughEveryEntryByKeysAndButtons) {
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(path_.c_str(), &block));
  CReplayWnd window;
  ASSERT_TRUE(window.Open(block, "game.kxh", resources_, false));
  Pump();
  const CReplay& replay = window.Replay();
  const int count = static_cast<int>(Game().size());
  ASSERT_EQ(replay.Count(), count);
  EXPECT_EQ(Shown(replay), Expected(0));
  auto status = [&] {
    char text[256] = "";
    GetDlgItemTextA(window.Handle(), kReplayStatusId, text, sizeof text);
    return std::string(text);
  };
  for (int step = 1; step <= count; ++step) {
    PressKey(VK_RIGHT);
    Pump();
    ASSERT_EQ(replay.Step(), step);
    EXPECT_EQ(Shown(replay), Expected(step)) << "after entry " << step;
    const Entry& e = Game()[step - 1];
    EXPECT_EQ(replay.StepText(), e.text);
    EXPECT_EQ(status().find(std::to_string(step) + "/" + std::to_string(count) + "  " + e.text), 0u) << status();
    EXPECT_EQ(status().find("交战") != std::string::npos, e.fight) << status();
    if (!e.move.IsPass() && !e.move.IsGiveUp()) {
      EXPECT_EQ(replay.LastFrom(), (BoardPoint{e.move.fromX, e.move.fromY}));
      EXPECT_EQ(replay.LastTo(), (BoardPoint{e.move.toX, e.move.toY}));
    }
  }
  EXPECT_NE(status().find("lose. by south"), std::string::npos) << status();
  // Past the end and before the start the board stays.
  PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(replay.Step(), count);
  PressKey(VK_HOME);
  Pump();
  EXPECT_EQ(Shown(replay), Expected(0));
  PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(replay.Step(), 0);
  PressKey(VK_END);
  Pump();
  EXPECT_EQ(Shown(replay), Expected(count));

  // The buttons, and the keys again after a click.
  tarvo::test::ClickItem(window.Handle(), kReplayPrevId);
  Pump();
  EXPECT_EQ(Shown(replay), Expected(count - 1));
  tarvo::test::ClickItem(window.Handle(), kReplayPrevId);
  tarvo::test::ClickItem(window.Handle(), kReplayNextId);
  tarvo::test::ClickItem(window.Handle(), kReplayPrevId);
  Pump();
  EXPECT_EQ(Shown(replay), Expected(count - 2));
  PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(Shown(replay), Expected(count - 3));
  EXPECT_TRUE(tarvo::user::ShownMessageBoxes().empty());
}

// What the window shows at a board point's centre (the south's view: not turned).
COLORREF PixelAt(const CReplayWnd& window, BoardPoint p) {
  const RECT r = window.Paint().Geometry().PointRect(p.x, p.y);
  return tarvo::test::WindowPixel(window.Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Each step is drawn: the first move's piece leaves its point for the next, and comes back.
TEST_F(Replayer, TheBoardIsDrawnAnewAtEachStep) {
  HistoryBlock block;
  ASSERT_TRUE(ReadHistoryFile(path_.c_str(), &block));
  CReplayWnd window;
  ASSERT_TRUE(window.Open(block, "game.kxh", resources_, false));
  Pump();
  const BoardPoint from{6, 11}, to{6, 10};
  const COLORREF piece = PixelAt(window, from), empty = PixelAt(window, to);
  ASSERT_NE(piece, empty);
  PressKey(VK_RIGHT);
  Pump();
  EXPECT_NE(PixelAt(window, from), piece);
  EXPECT_NE(PixelAt(window, to), empty);
  PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(PixelAt(window, from), piece);
  EXPECT_EQ(PixelAt(window, to), empty);
}

// The bytes of the fixture history as plain fields (unchained), changed, and chained back.
std::string Tampered(const std::string& path, const std::function<void(BYTE*)>& change) {
  std::string bytes = tarvo::test::ReadFile(path);
  auto* data = reinterpret_cast<BYTE*>(bytes.data());
  UnchainHistory(data, bytes.size());
  change(data);
  ChainHistory(data, bytes.size());
  return bytes;
}

void PutU32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

TEST_F(Replayer, RefusesWhatIsNoWholeHistoryWithAMessage) {
  const std::string good = tarvo::test::ReadFile(path_);
  ASSERT_EQ(good.size(), kHistoryFileBytes);
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    const char* message;
  } cases[] = {
      {"missing", "", "找不到棋谱文件"},
      {"one byte", "\n", "不是完整的棋谱文件"},
      {"short", good.substr(0, 5000), "不是完整的棋谱文件"},
      {"long", good + "x", "不是完整的棋谱文件"},
      {"layout", Tampered(path_, [](BYTE* d) { d[6] = 0xCF; }), "不是完整的棋谱文件"},  // another kind
      {"count", Tampered(path_, [](BYTE* d) { PutU32(d + 200, 1001); }), "不是完整的棋谱文件"},
      {"rows", Tampered(path_, [](BYTE* d) { PutU32(d + 4204, 16); }), "不是完整的棋谱文件"},
      // Whole and headed right, but not a game: a move off the board or to no point (the centre's
      // (7, 7)), a seat of 7, 5 players, a first mover of 4.
      {"move", Tampered(path_, [](BYTE* d) { d[204] = 17; }), "棋谱无法回放"},
      {"no point", Tampered(path_, [](BYTE* d) { d[206] = d[207] = 7; }), "棋谱无法回放"},
      {"cell", Tampered(path_, [](BYTE* d) { PutU32(d + 4212 + 4 * 270, 713); }), "棋谱无法回放"},
      {"players", Tampered(path_, [](BYTE* d) { PutU32(d + 180, 5); }), "棋谱无法回放"},
      {"first mover", Tampered(path_, [](BYTE* d) { PutU32(d + 188, 4); }), "棋谱无法回放"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder_ + "/" + c.name + ".kxh";
    if (!c.bytes.empty()) tarvo::test::WriteFile(file, c.bytes);
    tarvo::user::ResetMessageBoxes();
    EXPECT_EQ(RunReplayer(file.c_str()), 1);
    const auto boxes = tarvo::user::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.find(c.message), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(file), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].icon, UINT(MB_ICONERROR));
  }
  tarvo::user::ResetMessageBoxes();
  EXPECT_EQ(RunReplayer(nullptr), 2);
  EXPECT_EQ(tarvo::user::ShownMessageBoxes().size(), 1u);
}

// The shown top-level window of another process, waited for (real time, at most 30 seconds).
HWND WaitForWindowOf(PROCESS_INFORMATION& program) {
  for (int tries = 0; tries < 600; ++tries) {
    struct Search {
      DWORD process;
      HWND found = nullptr;
    } search{program.dwProcessId};
    EnumWindows(
        [](HWND window, LPARAM param) {
          auto* s = reinterpret_cast<Search*>(param);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner != s->process || !(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE)) return TRUE;
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (WaitForSingleObject(program.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
    usleep(50'000);
  }
  return nullptr;
}

// The program from the install folder, headless, with the quoted path as the game starts it (a
// name the save dialog proposes: the players' names, spaces between): a history shows until its
// window is closed; a file that is not one ends it with code 1.
TEST_F(Replayer, TheProgramShowsAHistoryAndRefusesAMissingOne) {
  setenv("TARVO_DISPLAY", "headless", 0);
  const std::string named = folder_ + "/张三 vs 李四.kxh";
  ASSERT_TRUE(CopyFileA(path_.c_str(), named.c_str(), FALSE));
  PROCESS_INFORMATION program = tarvo::test::StartProgram("\"" + kReplayer + "\" \"" + named + "\"");
  ASSERT_NE(program.hProcess, nullptr);
  const HWND window = WaitForWindowOf(program);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
  EXPECT_EQ(tarvo::test::WaitForProgram(program), 0u);

  EXPECT_EQ(tarvo::test::RunProgram("\"" + kReplayer + "\" \"" + folder_ + "/none.kxh\""), 1u);
  EXPECT_EQ(tarvo::test::RunProgram("\"" + kReplayer + "\""), 2u);
}

}  // namespace
