// Start-up of the program Tarvo from its start to its first frame: headless, and shown on an X
// server (Xvfb) with what the program then holds in memory and threads.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "lobby.h"
#include "test_env.h"
#include "windows.h"
#include "xvfb.h"

namespace {

// <chrono> does not compile under the project's execution character set; the monotonic clock does.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The benchmark's own TARVO_HOME (the tests' one, removed at exit). The program keeps its install
// folder (its own folder): a profile "Path" elsewhere would leave it without its layout file.
struct Home {
  Home() {
    tarvo::test::Home();
    setenv("TARVO_DISPLAY", "headless", 1);
  }
};

// The command line of the program the build put in its install folder.
std::string ProgramLine() { return "\"" + tarvo::test::InstallDir() + "/Tarvo\""; }

bool StartProgram(std::string& line, PROCESS_INFORMATION* pi) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi);
}

// Closes the program through its window (or ends it when it has none) and waits for it.
void EndProgram(HWND game, PROCESS_INFORMATION& pi) {
  if (game) PostMessageA(game, WM_CLOSE, 0, 0);
  else TerminateProcess(pi.hProcess, 1);
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

// One start: the time until the frame is shown and the program's loop answers (its first paint
// has run by then), after which the program is closed and waited for outside the timing.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  static Home home;
  std::string line = ProgramLine();
  for (auto _ : state) {
    const double start = Now();
    PROCESS_INFORMATION pi{};
    if (!StartProgram(line, &pi)) {
      state.SkipWithError("the program does not start");
      return;
    }
    HWND game = tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 30'000);
    if (game) SendMessageA(game, WM_NULL, 0, 0);
    state.SetIterationTime(Now() - start);
    EndProgram(game, pi);
    if (!game) {
      state.SkipWithError("no game window");
      return;
    }
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Whether anything shows on the X server's black screen, looked at on a coarse grid of points.
bool AnythingShown(const tarvo::test::Xvfb& server) {
  for (int y = 8; y < 768; y += 16)
    for (int x = 8; x < 1024; x += 16)
      if (server.Pixel(x, y) != 0) return true;
  return false;
}

// A figure of /proc/<pid>/status ("VmRSS", "VmHWM" in kB, "Threads").
double StatusFigure(DWORD pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1));
  return 0;
}

// One start shown through the SDL presenter: the time until the X screen shows the program's first
// frame; then what the program holds once its window answers.
void BM_StartUpToFirstFrameOnAnXServer(benchmark::State& state) {
  static Home home;
  static tarvo::test::Xvfb server(tarvo::test::Xvfb::Root::kBlack);
  if (server.Pixel(0, 0) != 0) {  // not started, or its screen cannot be read
    state.SkipWithError("Xvfb cannot start");
    return;
  }
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("TARVO_DISPLAY", "sdl", 1);
  std::string line = ProgramLine();
  double rss = 0, hwm = 0, threads = 0;
  for (auto _ : state) {
    while (AnythingShown(server)) usleep(1000);  // the last start's window is gone
    const double start = Now();
    PROCESS_INFORMATION pi{};
    if (!StartProgram(line, &pi)) {
      state.SkipWithError("the program does not start");
      break;
    }
    bool shown = false;
    while (!(shown = AnythingShown(server)) && Now() - start < 30 && WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
      usleep(200);
    state.SetIterationTime(Now() - start);
    HWND game = shown ? tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 30'000) : nullptr;
    if (game) SendMessageA(game, WM_NULL, 0, 0);
    rss += StatusFigure(pi.dwProcessId, "VmRSS") / 1024;
    hwm += StatusFigure(pi.dwProcessId, "VmHWM") / 1024;
    threads += StatusFigure(pi.dwProcessId, "Threads");
    EndProgram(game, pi);
    if (!game) {
      state.SkipWithError("no frame on the X screen");
      break;
    }
  }
  unsetenv("DISPLAY");
  setenv("TARVO_DISPLAY", "headless", 1);
  const auto average = benchmark::Counter::kAvgIterations;
  state.counters["resident_MB"] = benchmark::Counter(rss, average);
  state.counters["peak_MB"] = benchmark::Counter(hwm, average);
  state.counters["threads"] = benchmark::Counter(threads, average);
}
BENCHMARK(BM_StartUpToFirstFrameOnAnXServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
