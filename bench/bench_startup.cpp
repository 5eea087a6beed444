// Start-up of the program Tarvo from its start to its first frame: headless, and shown on an X
// server (Xvfb) with what the program then holds in memory and threads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

extern "C" char** environ;

// An X server of the benchmark's own with a black root, its screen mapped from a file (XWD).
class XServer {
 public:
  XServer() : folder_(std::filesystem::temp_directory_path() / ("tarvo-bench-x" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]), dir = folder_.string();
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-fbdir", dir.c_str(),
                          "-br", "-nolisten", "tcp", nullptr};
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    close(fds[1]);
    char number[16] = {};
    if (pid_ > 0 && read(fds[0], number, sizeof number - 1) > 0) name_ = ":" + std::string(number, strcspn(number, "\n"));
    close(fds[0]);
    Map();
  }
  ~XServer() {
    if (screen_) munmap(const_cast<uint8_t*>(screen_), size_);
    if (pid_ > 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::string& Name() const { return name_; }
  bool Ready() const { return screen_ != nullptr; }
  // Whether anything shows on the black screen, looked at on a coarse grid of points.
  bool AnythingShown() const {
    for (size_t y = 8; y < height_; y += 16)
      for (size_t x = 8; x < width_; x += 16) {
        uint32_t p;
        std::memcpy(&p, screen_ + start_ + y * pitch_ + x * 4, 4);
        if (p & 0xFFFFFF) return true;
      }
    return false;
  }

 private:
  void Map() {
    int fd = open((folder_ / "Xvfb_screen0").c_str(), O_RDONLY);
    struct stat st{};
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 100) {
      if (fd >= 0) close(fd);
      return;
    }
    size_ = static_cast<size_t>(st.st_size);
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return;
    auto* bytes = static_cast<const uint8_t*>(mapped);
    auto field = [bytes](int i) {
      const uint8_t* p = bytes + i * 4;
      return size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
    };
    width_ = field(4), height_ = field(5), pitch_ = field(12);
    start_ = field(0) + field(19) * 12;  // past the header and the colour table
    if (field(11) != 32 || start_ + height_ * pitch_ > size_) {
      munmap(mapped, size_);
      return;
    }
    screen_ = bytes;
  }

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string name_;
  const uint8_t* screen_ = nullptr;
  size_t size_ = 0, width_ = 0, height_ = 0, pitch_ = 0, start_ = 0;
};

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
  static XServer server;
  if (!server.Ready()) {
    state.SkipWithError("Xvfb cannot start");
    return;
  }
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("TARVO_DISPLAY", "sdl", 1);
  std::string line = "\"" TARVO_INSTALL_DIR "/Tarvo\"";
  double rss = 0, hwm = 0, threads = 0;
  for (auto _ : state) {
    while (server.AnythingShown()) usleep(1000);  // the last start's window is gone
    const double start = Now();
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      state.SkipWithError("the program does not start");
      break;
    }
    bool shown = false;
    while (!(shown = server.AnythingShown()) && Now() - start < 30 && WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
      usleep(200);
    state.SetIterationTime(Now() - start);
    HWND game = shown ? tarvo::lobby::WaitForGameWindow(pi.hProcess, pi.dwProcessId, 30'000) : nullptr;
    if (game) SendMessageA(game, WM_NULL, 0, 0);
    rss += StatusFigure(pi.dwProcessId, "VmRSS") / 1024;
    hwm += StatusFigure(pi.dwProcessId, "VmHWM") / 1024;
    threads += StatusFigure(pi.dwProcessId, "Threads");
    if (game) PostMessageA(game, WM_CLOSE, 0, 0);
    else TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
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
