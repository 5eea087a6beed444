// The program Tarvo in another process, headless: its start-up, frame, lobby message and run log
// without a launch record, and its start-up from the lobby double with one; and its window on a
// real X server, also on the scene look.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "chat_side.h"
#include "enter_side.h"
#include "lobby.h"
#include "server.h"
#include "table_host.h"
#include "test_env.h"
#include "test_registry.h"
#include "win_files.h"
#include "windows_path.h"
#include "wire_ids.h"
#include "xvfb.h"

namespace {

using tarvo::test::MakeTempDir;
using tarvo::test::Lines;
using tarvo::test::ReadFile;
using Strings = std::vector<std::string>;

const std::string kProgram = tarvo::test::InstallDir() + "/Tarvo";


// A run-log time line: "year-month-day:hour-minute-second,<what>", no number zero-padded, a
// plausible date of the real clock the program runs on.
void ExpectTimeLine(const std::string& line, const std::string& what) {
  int y, mo, d, h, mi, s, used = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d-%d:%d-%d-%d,%n", &y, &mo, &d, &h, &mi, &s, &used), 6)
      << line;
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d-%d-%d:%d-%d-%d,", y, mo, d, h, mi, s);
  EXPECT_EQ(line.substr(0, used), stamp) << line;
  EXPECT_EQ(line.substr(used), what) << line;
  EXPECT_GE(y, 2024);
  EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h < 24 && mi < 60 && s < 61) << line;
}

bool Visible(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Sets environment variables for a scope and puts back what was there (or nothing).
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::vector<std::pair<std::string, std::string>> values) {
    for (auto& [name, value] : values) {
      const char* was = std::getenv(name.c_str());
      saved_.push_back({name, was ? std::optional<std::string>(was) : std::nullopt});
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Starts the program shown on an X server. The program inherits the environment set here; this
// process gets its own back at once.
PROCESS_INFORMATION StartOnXvfb(const tarvo::test::Xvfb& server) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string leaks = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  ScopedEnvironment environment({
      {"DISPLAY", server.Name()},
      {"TARVO_DISPLAY", "sdl"},
      {"SDL_VIDEODRIVER", "x11"},
      {"SDL_RENDER_DRIVER", "software"},  // the frame buffer file shows a frame as soon as X has it
      {"ASAN_OPTIONS", leaks},  // leaks are the headless tests' concern; SDL's X11 libraries keep some
  });
  return tarvo::test::StartProgram(std::string("\"") + kProgram + "\"");
}

// A failed check must not leave the program running on a server that is going away.
struct Ender {
  PROCESS_INFORMATION& program;
  ~Ender() {
    if (program.hProcess) TerminateProcess(program.hProcess, 1), tarvo::test::WaitForProgram(program);
  }
};

// Links the install folder's data (the layout file and its pictures) into another folder; the
// program and its modules stay where they are.
void LinkGameData(const std::string& to) {
  DIR* dir = opendir(tarvo::test::InstallDir().c_str());
  ASSERT_NE(dir, nullptr);
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == "Tarvo" || name.ends_with(".dll") || name.ends_with(".log")) continue;
    symlink((tarvo::test::InstallDir() + "/" + name).c_str(), (to + "/" + name).c_str());
  }
  closedir(dir);
}

// The program's profile under this test's TARVO_HOME points its install folder at a fresh
// folder holding the game's data, so its run log is this test's own.
class Program : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempDir("tarvo");
    LinkGameData(folder_);
    const std::string path = tarvo::test::Windows(folder_);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\tarvo", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key_, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    // Inherited by the program: headless, unless the environment names a display (a person may
    // run these tests under Xvfb with TARVO_DISPLAY=sdl).
    setenv("TARVO_DISPLAY", "headless", 0);
  }
  void TearDown() override { RegCloseKey(key_); }
  Strings Log() { return Lines(ReadFile(folder_ + "/tarvo.log")); }
  // Waits (real time, at most 30 seconds) for the board view's line that its first board is on
  // the screen.
  bool WaitForBoard() {
    for (int i = 0; i < 600; ++i) {
      for (const std::string& line : Log())
        if (line == kBoardPainted) return true;
      usleep(50'000);
    }
    return false;
  }
  static constexpr char kBoardPainted[] = "[CUpView] board painted";

  std::string folder_;
  HKEY key_ = nullptr;
};

TEST_F(Program, StartsHeadlessAnswersTheLobbyAndClosesOnWmClose) {
  PROCESS_INFORMATION pi = tarvo::test::StartProgram(std::string("\"") + kProgram + "\"");
  ASSERT_NE(pi.hProcess, nullptr);
  HWND game = tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 60'000);
  ASSERT_NE(game, nullptr);
  // Without a launch record the board of the demonstration table is shown.
  ASSERT_TRUE(WaitForBoard());
  ASSERT_EQ(Log().size(), 3u);
  ExpectTimeLine(Log()[1], "启动程序");

  // The lobby hides and shows the game's window; other values change nothing.
  EXPECT_EQ(tarvo::lobby::SendShowGame(game, 0), 0);
  EXPECT_FALSE(Visible(game));
  EXPECT_EQ(tarvo::lobby::SendShowGame(game, 2), 0);
  EXPECT_FALSE(Visible(game));
  EXPECT_EQ(tarvo::lobby::SendShowGame(game, 1), 0);
  EXPECT_TRUE(Visible(game));
  EXPECT_EQ(tarvo::lobby::SendShowGame(game, 2), 0);
  EXPECT_TRUE(Visible(game));

  ASSERT_TRUE(PostMessageA(game, WM_CLOSE, 0, 0));
  EXPECT_EQ(tarvo::test::WaitForProgram(pi), 0u);
  EXPECT_FALSE(IsWindow(game));
  Strings log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "");
  ExpectTimeLine(log[1], "启动程序");
  EXPECT_EQ(log[2], kBoardPainted);
  ExpectTimeLine(log[3], "结束程序");
}

TEST_F(Program, OnAnXServerItsWindowIsOnTheScreenAndClosesCleanly) {
  tarvo::test::Xvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "Xvfb cannot start";
  PROCESS_INFORMATION pi = StartOnXvfb(server);
  ASSERT_NE(pi.hProcess, nullptr);
  Ender ender{pi};
  HWND game = tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 60'000);
  ASSERT_NE(game, nullptr);

  // The skinned frame shows on the X screen: its title strip, drawn by the program itself, is a
  // run of one colour (not the black of an undrawn picture) along a row of the top rows.
  // The frame stands at the screen's top-left corner (nothing remembered where it was).
  auto titleShown = [&] {
    int w = 0, h = 0;
    std::vector<uint32_t> screen = server.Screen(&w, &h);
    for (int y = 0; y < std::min(24, h); ++y) {
      int run = 0;
      for (int x = 1; x < w; ++x) {
        const uint32_t p = screen[static_cast<size_t>(y) * w + x];
        run = (p != 0 && p == screen[static_cast<size_t>(y) * w + x - 1]) ? run + 1 : 0;
        if (run >= 100) return true;
      }
    }
    return false;
  };
  bool shown = false;
  for (int tries = 0; tries < 300 && !(shown = titleShown()); ++tries) usleep(100'000);
  EXPECT_TRUE(shown) << "no title strip on " << server.Name();
  EXPECT_TRUE(WaitForBoard());

  ASSERT_TRUE(PostMessageA(game, WM_CLOSE, 0, 0));
  EXPECT_EQ(tarvo::test::WaitForProgram(pi), 0u);
  Strings log = Log();
  ASSERT_EQ(log.size(), 4u);
  ExpectTimeLine(log.back(), "结束程序");
}

// Named as the platform's shared folder, the scene look's folder gives the window its layout:
// the "game" area shows the scene (the emblem's red star, the gold corners) instead of the board.
TEST_F(Program, OnTheSceneLookTheGameAreaShowsItsScene) {
  tarvo::test::SetRegistryText("Software\\Tessarwind\\Game\\Share", "Path",
                               tarvo::path::FromHost(tarvo::test::BinaryDir() + "/share-scene").c_str());
  tarvo::test::Xvfb server;
  if (server.Name().empty()) GTEST_SKIP() << "Xvfb cannot start";
  PROCESS_INFORMATION pi = StartOnXvfb(server);
  ASSERT_NE(pi.hProcess, nullptr);
  Ender ender{pi};
  HWND game = tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 60'000);
  ASSERT_NE(game, nullptr);
  // The star of the emblem: a patch of its red, which nothing of the board has.
  auto starShown = [&] {
    int w = 0, h = 0, red = 0;
    std::vector<uint32_t> screen = server.Screen(&w, &h);
    for (uint32_t p : screen) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      red += r > 180 && r < 215 && g > 25 && g < 55 && b > 45 && b < 75;
    }
    return red > 1000;
  };
  bool shown = false;
  for (int tries = 0; tries < 300 && !(shown = starShown()); ++tries) usleep(100'000);
  EXPECT_TRUE(shown) << "no scene on " << server.Name();
  ASSERT_TRUE(PostMessageA(game, WM_CLOSE, 0, 0));
  EXPECT_EQ(tarvo::test::WaitForProgram(pi), 0u);
  const std::string log = ReadFile(folder_ + "/tarvo.log");
  EXPECT_EQ(log.find("[LoadScene]"), std::string::npos) << log;
  EXPECT_EQ(log.find(kBoardPainted), std::string::npos) << log;  // no board behind the scene
}

// Without its layout file the game window cannot be made: start-up ends, saying why, and the
// program does not stay behind without a window.
TEST_F(Program, WithoutItsWindowTheProgramEnds) {
  ASSERT_EQ(unlink((folder_ + "/tarvo_bk.bgd").c_str()), 0);
  PROCESS_INFORMATION pi = tarvo::test::StartProgram(std::string("\"") + kProgram + "\"");
  ASSERT_NE(pi.hProcess, nullptr);
  tarvo::test::WaitForProgram(pi);
  Strings log = Log();
  ASSERT_GE(log.size(), 4u);
  ExpectTimeLine(log[1], "启动程序");
  EXPECT_NE(std::find(log.begin(), log.end(), "[InitInstance] create mainfram fail!"), log.end());
  ExpectTimeLine(log.back(), "结束程序");
}

TEST_F(Program, ALaunchRecordFromTheLobbyEndsStartUpAtTheEnterStep) {
  using tarvo::lobby::Handover;
  for (Handover how : {Handover::CommandLine, Handover::CommandLineWithMode, Handover::SharedMemory}) {
    tarvo::lobby::Lobby lobby;
    ASSERT_TRUE(lobby.IsOpen());
    TW_LAUNCH_REC record{};
    record.Seat = 1;
    std::strcpy(record.UserName, "Zhang");
    std::strcpy(record.NickName, "张三");
    std::strcpy(record.GameServerAddress, "127.0.0.1");
    record.GameServerPort = 9;
    record.LaunchMode = 1;
    ASSERT_TRUE(lobby.StartClient(kProgram, record, how));
    lobby.WaitForClient();
    EXPECT_EQ(tarvo::lobby::FindGameWindow(lobby.ClientProcessId()), nullptr);
    Strings log = Log();
    ASSERT_EQ(log.size(), 5u) << static_cast<int>(how);
    EXPECT_EQ(log[0], "");
    ExpectTimeLine(log[1], "启动程序");
    EXPECT_EQ(log[2], "[ReadPlayerList] enter game channel fail!");
    EXPECT_EQ(log[3], "[InitInstance] read player list fail!");
    ExpectTimeLine(log[4], "结束程序");
  }
}

TEST_F(Program, StartedByTheLobbyItPlaysAtItsTableKeepsAliveAndLeavesWith514OnClose) {
  // The shortest keep-alive interval taken (seconds), so that one comes while the test watches.
  HKEY share = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\Share", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &share, nullptr),
            ERROR_SUCCESS);
  const DWORD seconds = 10;
  RegSetValueExA(share, "IdleSecond", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds), sizeof seconds);
  RegCloseKey(share);

  // A table of two: the program's seat and a computer's.
  tarvo::testserver::Server server;
  tarvo::testserver::TableHost table(server, 2, 1, 5);
  tarvo::lobby::Lobby lobby;
  ASSERT_TRUE(lobby.IsOpen());
  TW_LAUNCH_REC record{};
  record.Seat = 0;
  std::strcpy(record.UserName, "Zhang");
  std::strcpy(record.NickName, "张三");
  std::strcpy(record.EnterKey, "k");
  std::strcpy(record.GameServerAddress, "127.0.0.1");
  record.GameServerPort = server.Port();
  record.LaunchMode = 1;
  ASSERT_TRUE(lobby.StartClient(kProgram, record, tarvo::lobby::Handover::CommandLineWithMode));
  HWND game = tarvo::lobby::WaitForGameWindow(lobby.ClientProcess(), lobby.ClientProcessId(), 60'000);
  ASSERT_NE(game, nullptr) << tarvo::text::Cp936ToUtf8(ReadFile(folder_ + "/tarvo.log"));
  EXPECT_TRUE(Visible(game));
  EXPECT_TRUE(WaitForBoard());
  std::shared_ptr<tarvo::testserver::Connection> conn = server.WaitConnection(0);
  ASSERT_NE(conn, nullptr);
  // The board view says the table its look permission once it is at it (0x8000800A); a keep-alive.
  auto has = [&](uint32_t id) {
    for (const auto& r : conn->Records())
      if (r.id == id) return true;
    return false;
  };
  for (int i = 0; i < 400 && !(has(GM_FULL_BOARD) && has(MSG_KEEP_ALIVE)); ++i) usleep(50'000);
  EXPECT_TRUE(has(GM_FULL_BOARD));
  EXPECT_TRUE(has(MSG_KEEP_ALIVE));

  // Closing in the layout phase leaves the table with 514, without a question.
  ASSERT_TRUE(PostMessageA(game, WM_CLOSE, 0, 0));
  EXPECT_EQ(lobby.WaitForClient(), 0u);
  EXPECT_TRUE(conn->WaitPeerClosed());
  std::vector<tarvo::testserver::Record> in = conn->Records();
  ASSERT_GE(in.size(), 3u);
  EXPECT_EQ(in.front().id, static_cast<uint32_t>(MSG_ENTER));
  EXPECT_EQ(in.back().id, static_cast<uint32_t>(MSG_LOGOUT));
  Strings log = Log();
  ASSERT_GE(log.size(), 3u) << tarvo::text::Cp936ToUtf8(ReadFile(folder_ + "/tarvo.log"));
  ExpectTimeLine(log[1], "启动程序");
  ExpectTimeLine(log.back(), "结束程序");
}

// The columns of a member's join (u32 size | u32 count | u32 width each | titles | own row): the
// count and the own row's last field.
std::pair<DWORD, std::string> JoinShape(const std::string& join) {
  DWORD count = 0, width = 0, total = 0;
  if (join.size() < 8) return {0, ""};
  std::memcpy(&count, join.data() + 4, 4);
  for (DWORD i = 0; i < count && 12 + 4 * i <= join.size(); ++i) {
    std::memcpy(&width, join.data() + 8 + 4 * i, 4);
    total += width;
  }
  if (total > join.size() || width > total) return {count, ""};
  const std::string last = join.substr(join.size() - width, width);
  return {count, last.substr(0, last.find('\0'))};
}

// A player and a watcher started from their launch records meet at the table's chat server: the
// player's row has four columns, the watcher's five, its last naming the watched seat's player.
TEST_F(Program, APlayerAndAWatcherMeetAtTheTablesChatServer) {
  tarvo::testserver::Server server;
  tarvo::testserver::TableHost table(server, 2, 1, 5);
  std::unique_ptr<tarvo::testserver::ChatSide> chat;  // goes after the server that calls into it
  tarvo::testserver::Server chatServer;
  chat = std::make_unique<tarvo::testserver::ChatSide>(chatServer);
  TW_LAUNCH_REC record{};
  std::strcpy(record.UserName, "Zhang");
  std::strcpy(record.NickName, "张三");
  std::strcpy(record.GameServerAddress, "127.0.0.1");
  record.GameServerPort = server.Port();
  std::strcpy(record.ChatServerAddress, "127.0.0.1");
  record.ChatServerPort = chatServer.Port();
  tarvo::lobby::Lobby lobby;
  ASSERT_TRUE(lobby.StartClient(kProgram, record, tarvo::lobby::Handover::CommandLine));
  HWND game = tarvo::lobby::WaitForGameWindow(lobby.ClientProcess(), lobby.ClientProcessId(), 60'000);
  ASSERT_NE(game, nullptr) << tarvo::text::Cp936ToUtf8(ReadFile(folder_ + "/tarvo.log"));

  // The watcher of seat 0, started as the lobby starts it.
  record.Seat = 4;
  std::strcpy(record.UserName, "Li");
  std::strcpy(record.NickName, "李四");
  std::string line = tarvo::lobby::LaunchCommandLine(kProgram, record, tarvo::lobby::Handover::CommandLine, "");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION watcher{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &watcher));
  CloseHandle(watcher.hThread);
  HWND watching = tarvo::lobby::WaitForGameWindow(watcher.hProcess, watcher.dwProcessId, 60'000);
  EXPECT_NE(watching, nullptr);
  for (int i = 0; i < 600 && chat->MemberCount() < 2; ++i) usleep(50'000);
  const std::vector<std::string> joins = chat->Joins();
  ASSERT_EQ(joins.size(), 2u);
  EXPECT_EQ(JoinShape(joins[0]).first, 4u);
  EXPECT_EQ(JoinShape(joins[1]), (std::pair<DWORD, std::string>{5, "Zhang"}));

  // The watcher leaves; the player's window closes too.
  if (watching) PostMessageA(watching, WM_CLOSE, 0, 0);
  bool ended = false;  // in real time: the test's own clock is virtual
  for (int i = 0; i < 600 && !ended; ++i) {
    ended = WaitForSingleObject(watcher.hProcess, 0) == WAIT_OBJECT_0;
    if (!ended) usleep(50'000);
  }
  EXPECT_TRUE(ended);
  DWORD code = 1;
  GetExitCodeProcess(watcher.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(watcher.hProcess);
  for (int i = 0; i < 200 && chat->MemberCount() > 1; ++i) usleep(50'000);
  EXPECT_EQ(chat->MemberCount(), 1u);
  PostMessageA(game, WM_CLOSE, 0, 0);
  lobby.WaitForClient();
}

}  // namespace
