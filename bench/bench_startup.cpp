// Start-up of the program Tarvo to its first painted board, entering a two-seat table of the test
// game server through the lobby double, headless and shown on an X server (Xvfb), and what the
// program holds in memory, by what holds it: headless at its first board, on Xvfb once it has
// watched the first moves of a game; each as a ratio to a minimal SDL program (minimal_sdl.cpp)
// started in turns with it.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lobby.h"
#include "server.h"
#include "table_host.h"
#include "test_env.h"
#include "turns.h"
#include "windows.h"
#include "xvfb.h"

namespace {

// The run-log line the board view writes at its first painted board.
constexpr char kBoardPainted[] = "[CUpView] board painted";
constexpr double kTimeLimit = 30;  // seconds a start may take before the benchmark gives up
// A game watched on Xvfb: its two layouts and first moves, one step each kStepPause seconds. The
// program shows a move at the pace of its effects, slower than this, and holds no more after.
constexpr int kGameSteps = 20;
constexpr double kStepPause = 0.1;

using bench::Now;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Serves this thread's messages: the lobby window answers the program's notices.
void ServeMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// What the program holds, from /proc/<pid>/status and smaps: resident and peak, and the resident
// part of each kind of mapping, in MB.
struct Memory {
  double resident = 0, peak = 0, threads = 0;
  double cpu = 0;        // the program's processor time so far, in ms (its own threads)
  double heap = 0;       // the C heap
  double blocks = 0;     // anonymous mappings of 1 MB or more: surfaces, back buffers, pictures
  double anonymous = 0;  // other anonymous memory: smaller allocations, stacks
  double shared = 0;     // shared memory: the lobby's records, the X server's image segments
  double program = 0;    // the program and its own modules (.dll, .ocx)
  double fonts = 0;
  double libraries = 0;  // the system's shared libraries
  double other = 0;      // other files mapped

  void Add(const Memory& m) {
    resident += m.resident, peak += m.peak, threads += m.threads, cpu += m.cpu, heap += m.heap;
    blocks += m.blocks, anonymous += m.anonymous, shared += m.shared, program += m.program, fonts += m.fonts;
    libraries += m.libraries, other += m.other;
  }
  static Memory Of(DWORD pid);
};

// The kind of a mapping, by its smaps header's path and its size.
double* KindOf(Memory& m, const std::string& path, size_t bytes, const std::string& install) {
  if (path.empty() || path.rfind("[anon", 0) == 0) return bytes >= (1u << 20) ? &m.blocks : &m.anonymous;
  if (path == "[stack]") return &m.anonymous;
  if (path == "[heap]") return &m.heap;
  if (path.rfind("/dev/shm/", 0) == 0 || path.rfind("/SYSV", 0) == 0 || path.rfind("/memfd:", 0) == 0)
    return &m.shared;
  if (path.rfind(install + "/", 0) == 0) return &m.program;
  if (path.find("/fonts/") != std::string::npos) return &m.fonts;
  if (path.find(".so") != std::string::npos) return &m.libraries;
  return &m.other;
}

double StatusFigure(const std::string& status, const char* name) {
  const size_t at = status.find(std::string("\n") + name + ":");
  return at == std::string::npos ? 0 : std::atof(status.c_str() + at + std::strlen(name) + 2);
}

// Adds each mapping's resident size of /proc/<pid>/smaps to its kind.
void AddMappings(Memory& m, const std::string& smapsPath) {
  std::ifstream smaps(smapsPath);
  double* kind = &m.other;
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind("Rss:", 0) == 0) {
      *kind += std::atof(line.c_str() + 4) / 1024;
      continue;
    }
    const size_t dash = line.find('-');
    if (line.empty() || !std::isxdigit(static_cast<unsigned char>(line[0])) || dash > line.find(' '))
      continue;
    // A mapping's header: "start-end perms offset dev inode [path]".
    std::istringstream fields(line);
    std::string range, skip, path;
    fields >> range;
    for (int i = 0; i < 4; ++i) fields >> skip;
    std::getline(fields >> std::ws, path);
    const size_t bytes = std::stoull(range.substr(dash + 1), nullptr, 16) - std::stoull(range.substr(0, dash), nullptr, 16);
    kind = KindOf(m, path, bytes, tarvo::test::InstallDir());
  }
}

Memory Memory::Of(DWORD pid) {
  Memory m;
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string status = ReadAll(proc + "/status");
  m.resident = StatusFigure(status, "VmRSS") / 1024;
  m.peak = StatusFigure(status, "VmHWM") / 1024;
  m.threads = StatusFigure(status, "Threads");
  // /proc/<pid>/stat: user and system time are fields 14 and 15, counted after the command's ")".
  const std::string stat = ReadAll(proc + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  double user = 0, system = 0;
  for (int field = 3; field < 14; ++field) fields >> skip;
  fields >> user >> system;
  m.cpu = (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  AddMappings(m, proc + "/smaps");
  return m;
}

void Report(benchmark::State& state, const Memory& sum) {
  const auto average = benchmark::Counter::kAvgIterations;
  const std::pair<const char*, double> figures[] = {
      {"resident_MB", sum.resident}, {"peak_MB", sum.peak},         {"threads", sum.threads},
      {"program_cpu_ms", sum.cpu},   {"heap_MB", sum.heap},         {"blocks_MB", sum.blocks},
      {"anon_MB", sum.anonymous},    {"shared_MB", sum.shared},     {"program_MB", sum.program},
      {"fonts_MB", sum.fonts},       {"libs_MB", sum.libraries},    {"other_MB", sum.other}};
  for (const auto& [name, value] : figures) state.counters[name] = benchmark::Counter(value, average);
}

// One start of the program at a table of its own: seat 1 of two, the other the server's; or, as
// a watcher of seat 1, at a table whose every seat the server plays at the caller's pace.
class Start {
 public:
  enum class Seat { kPlayer, kWatcher };
  explicit Start(Seat seat = Seat::kPlayer) : host_(server_, 2, seat == Seat::kPlayer ? 1 : 2, 7) {
    unlink(LogPath().c_str());
    TW_LAUNCH_REC record{};
    record.Seat = seat == Seat::kPlayer ? 0 : kSeatCount;  // seats 4 to 7 watch seats 0 to 3
    std::strcpy(record.UserName, "Player1");
    std::strcpy(record.NickName, "Player1");
    std::strcpy(record.GameServerAddress, "127.0.0.1");
    record.GameServerPort = server_.Port();
    started_ = Now();
    running_ = lobby_.IsOpen() &&
               lobby_.StartClient(tarvo::test::InstallDir() + "/Tarvo", record, tarvo::lobby::Handover::CommandLine);
  }
  ~Start() { Close(); }

  /// Waits, serving the lobby, until the run log says the board is painted and `shown` holds:
  /// the seconds since the start, or a negative number when the program ended or took too long.
  template <class Shown> double WaitForBoard(Shown shown) {
    while (running_ && !Ended() && Now() - started_ < kTimeLimit) {
      if (ReadAll(LogPath()).find(kBoardPainted) != std::string::npos && shown()) return Now() - started_;
      ServeMessages();
      usleep(1000);
    }
    return -1;
  }
  Memory Held() const { return Memory::Of(lobby_.ClientProcessId()); }
  /// Ends the program at once: a box of the game it shows would hold a close for seconds.
  void End() {
    if (!running_) return;
    TerminateProcess(lobby_.ClientProcess(), 1);
    WaitForSingleObject(lobby_.ClientProcess(), INFINITE);
    running_ = false;
  }

  /// A watcher's table: `steps` layouts and moves of the server's seats, one each kStepPause,
  /// serving the lobby and answering the program's boxes meanwhile. False when the program ended.
  bool Watch(int steps) {
    for (int i = 0; i < steps && !Ended(); ++i) {
      host_.Step();
      for (const double since = Now(); Now() - since < kStepPause; usleep(1000)) ServeMessages();
      AnswerBoxes();
    }
    return !Ended();
  }

 private:
  // Answers the boxes the program shows (a game starts) as a person would, with OK: the view
  // holds the table's records while one is open. A box is a shown window of the program's own
  // with a dialog's modal frame.
  void AnswerBoxes() const {
    EnumWindows(
        [](HWND window, LPARAM process) {
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == static_cast<DWORD>(process) && (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) &&
              (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME))
            PostMessageA(window, WM_COMMAND, IDOK, 0);
          return TRUE;
        },
        static_cast<LPARAM>(lobby_.ClientProcessId()));
  }
  static std::string LogPath() { return tarvo::test::InstallDir() + "/tarvo.log"; }
  bool Ended() const { return WaitForSingleObject(lobby_.ClientProcess(), 0) == WAIT_OBJECT_0; }
  // Closes the program through its window and waits for it; ends it when it does not close.
  void Close() {
    if (!running_) return;
    if (HWND game = tarvo::lobby::FindGameWindow(lobby_.ClientProcessId())) PostMessageA(game, WM_CLOSE, 0, 0);
    for (double asked = Now(); !Ended() && Now() - asked < 5;) {
      ServeMessages();
      usleep(1000);
    }
    if (!Ended()) TerminateProcess(lobby_.ClientProcess(), 1);
    WaitForSingleObject(lobby_.ClientProcess(), INFINITE);
  }

  tarvo::testserver::Server server_;
  tarvo::testserver::TableHost host_;
  tarvo::lobby::Lobby lobby_;
  double started_ = 0;
  bool running_ = false;
};

// The reference program, started with its output and input on pipes: it says "painted" once its
// picture is presented and ends when its input does.
class Reference {
 public:
  Reference() {
    int out[2], in[2];
    if (pipe(out) != 0) return;
    if (pipe(in) != 0) {
      close(out[0]), close(out[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(TARVO_MINIMAL_SDL), nullptr};
    started_ = Now();
    if (posix_spawn(&pid_, TARVO_MINIMAL_SDL, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]), close(out[1]);
    output_ = out[0], input_ = in[1];
  }
  ~Reference() {
    close(output_), close(input_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  /// As Start::WaitForBoard, to its line "painted".
  template <class Shown> double WaitForPicture(Shown shown) {
    char line[16] = {};
    pollfd ready{output_, POLLIN, 0};
    if (pid_ <= 0 || poll(&ready, 1, static_cast<int>(kTimeLimit * 1000)) != 1 || read(output_, line, sizeof line - 1) <= 0 ||
        std::strncmp(line, "painted", 7) != 0)
      return -1;
    while (!shown())
      if (Now() - started_ > kTimeLimit) return -1;
      else usleep(1000);
    return Now() - started_;
  }
  Memory Held() const { return Memory::Of(static_cast<DWORD>(pid_)); }

 private:
  pid_t pid_ = -1;
  int output_ = -1, input_ = -1;
  double started_ = 0;
};

// Start-up and what is held then, the program's and the reference's, each turn's two figures.
struct Turns {
  std::vector<double> ratios, peakRatios, mine, theirs, theirPeaks;
  Memory sum;
};

// Counters: "ratio" (the median over the turns of the program's start / the reference's),
// "peak_ratio" (the same of their peak resident memory: the reference's at its picture, the
// program's at its first board headless, during a game on Xvfb), "ms" and
// "ref_ms", "ref_peak_MB", and the program's memory by kind (Report).
void ReportTurns(benchmark::State& state, const Turns& turns) {
  Report(state, turns.sum);
  state.counters["ratio"] = bench::Median(turns.ratios);
  state.counters["peak_ratio"] = bench::Median(turns.peakRatios);
  state.counters["ms"] = bench::Median(turns.mine);
  state.counters["ref_ms"] = bench::Median(turns.theirs);
  state.counters["ref_peak_MB"] = bench::Median(turns.theirPeaks);
}

// Whether anything shows on the X server's black screen, looked at on a coarse grid of points. The
// pointer's cursor, which the server draws into its screen once no window is left, covers at most
// one point.
bool AnythingShown(const tarvo::test::Xvfb& server) {
  int lit = 0;
  for (int y = 8; y < 768; y += 16)
    for (int x = 8; x < 1024; x += 16)
      if (server.Pixel(x, y) != 0 && ++lit > 1) return true;
  return false;
}

// On the screen, the program watching the first moves of a game, after the last start's window
// has gone: what it then holds, its peak since it started included, in `held`. False on a failure.
bool WatchGame(const tarvo::test::Xvfb& screen, Memory& held) {
  for (const double since = Now(); AnythingShown(screen); usleep(1000))
    if (Now() - since > kTimeLimit) return false;
  Start game(Start::Seat::kWatcher);
  if (game.WaitForBoard([&screen] { return AnythingShown(screen); }) < 0 || !game.Watch(kGameSteps)) return false;
  held = game.Held();
  game.End();
  return true;
}

// One turn on `screen` (none headless): the program's start and the reference's, in the order
// given, the program's followed on the screen by a game it watches; false on a failure, reported
// to `state`.
bool Turn(benchmark::State& state, Turns& turns, bool programFirst, const tarvo::test::Xvfb* screen) {
  const auto shown = [screen] { return !screen || AnythingShown(*screen); };
  double mine = 0, theirs = 0;
  Memory held, theirHeld;
  for (int i = 0; i < 2; ++i) {
    // The last start's window must be gone, or the new one would be seen at once.
    for (const double since = Now(); screen && AnythingShown(*screen); usleep(1000))
      if (Now() - since > kTimeLimit) return state.SkipWithError("the last window stays on the X screen"), false;
    if ((i == 0) == programFirst) {
      {
        Start start;
        mine = start.WaitForBoard(shown);
        held = start.Held();
      }
      if (screen && mine >= 0 && !WatchGame(*screen, held))
        return state.SkipWithError("the program watching a game ended or painted no board"), false;
    } else {
      Reference reference;
      theirs = reference.WaitForPicture(shown);
      theirHeld = reference.Held();
    }
  }
  if (mine < 0 || theirs <= 0)
    return state.SkipWithError(mine < 0 ? "no board painted (see the run log in the install folder)"
                                        : "the minimal SDL program showed nothing"),
           false;
  state.SetIterationTime(mine);
  turns.mine.push_back(mine * 1e3), turns.theirs.push_back(theirs * 1e3);
  turns.ratios.push_back(mine / theirs);
  turns.theirPeaks.push_back(theirHeld.peak);
  if (theirHeld.peak > 0) turns.peakRatios.push_back(held.peak / theirHeld.peak);
  turns.sum.Add(held);
  return true;
}

// Headless: the program until its run log says the board is painted, the reference on SDL's
// dummy video driver until it says it presented.
void BM_StartUpVsMinimalSdlHeadless(benchmark::State& state) {
  tarvo::test::Home();  // the TARVO_HOME of this run, which the program inherits (removed at exit)
  setenv("TARVO_DISPLAY", "headless", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Turns turns;
  bool programFirst = true;
  for (auto _ : state) {
    if (!Turn(state, turns, programFirst, nullptr)) break;
    programFirst = !programFirst;
  }
  unsetenv("SDL_VIDEODRIVER");
  ReportTurns(state, turns);
}
BENCHMARK(BM_StartUpVsMinimalSdlHeadless)->Name("BM_StartUpVsMinimalSdl/headless")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(7);

// On an X server (Xvfb), both through SDL's X11 driver: each until its picture shows on the screen.
void BM_StartUpVsMinimalSdlOnXvfb(benchmark::State& state) {
  tarvo::test::Home();
  static tarvo::test::Xvfb server(tarvo::test::Xvfb::Root::kBlack);
  if (server.Pixel(0, 0) == 0xFFFFFFFF) {  // not started, or its screen cannot be read
    state.SkipWithError("Xvfb cannot start");
    return;
  }
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("TARVO_DISPLAY", "sdl", 1);
  Turns turns;
  bool programFirst = true;
  for (auto _ : state) {
    if (!Turn(state, turns, programFirst, &server)) break;
    programFirst = !programFirst;
  }
  unsetenv("DISPLAY");
  setenv("TARVO_DISPLAY", "headless", 1);
  ReportTurns(state, turns);
}
BENCHMARK(BM_StartUpVsMinimalSdlOnXvfb)->Name("BM_StartUpVsMinimalSdl/xvfb")->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
