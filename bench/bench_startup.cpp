// Start-up of the program Tarvo, headless, from its start to its first painted frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "lobby.h"
#include "windows.h"

namespace {

// <chrono> does not compile under the project's execution character set; the monotonic clock does.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A TARVO_HOME of the benchmark's own, whose profile puts the program's run log there too.
struct Home {
  std::string folder;
  Home() {
    char templ[] = "/tmp/tarvo-bench-XXXXXX";
    folder = mkdtemp(templ) ? templ : "/tmp";
    setenv("TARVO_HOME", folder.c_str(), 1);
    setenv("TARVO_DISPLAY", "headless", 1);
    std::string path = "C:" + folder;
    for (char& c : path)
      if (c == '/') c = '\\';
    HKEY key;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tessarwind\\Game\\tarvo", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegCloseKey(key);
  }
  ~Home() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// One start: the time until the frame is shown and the program's loop answers (its first paint
// has run by then), after which the program is closed and waited for outside the timing.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  static Home home;
  std::string line = "\"" TARVO_INSTALL_DIR "/Tarvo\"";
  for (auto _ : state) {
    const double start = Now();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      state.SkipWithError("the program does not start");
      return;
    }
    HWND game = tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 30'000);
    if (game) SendMessageA(game, WM_NULL, 0, 0);
    state.SetIterationTime(Now() - start);
    if (game) PostMessageA(game, WM_CLOSE, 0, 0);
    else TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    if (!game) {
      state.SkipWithError("no game window");
      return;
    }
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
