// The recorder's costs: grabbing and compressing one 800 x 600 frame, of a still screen and of one
// whose every pixel changed, against a plain copy of the same pixels; and the share of one core a
// recording at 8 frames a second takes, of the board changing a little each second and of a screen
// whose every pixel changes at every frame. Run from the install folder (scripts/bench.sh does).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "board_table.h"
#include "recorder_api.h"
#include "test_env.h"
#include "vfw.h"
#include "windows.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

enum class Change { kStill, kEveryPixel };
// The board changing a little each second is the screen of a game being recorded.
enum class Play { kBoardMoves, kEveryPixel };

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The screen recorded: a shown window of 800 x 600 with the board drawn in it, as the game draws it.
class Screen {
 public:
  Screen() {
    static const bool registered = [] {
      WNDCLASSA c{};
      c.lpfnWndProc = DefWindowProcA;
      c.lpszClassName = "BenchRecorded";
      return RegisterClassA(&c) != 0;
    }();
    (void)registered;
    window_ = CreateWindowExA(0, "BenchRecorded", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                              nullptr, nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    noiseDc_ = CreateCompatibleDC(nullptr);
    noise_ = CreateDIBSection(noiseDc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&noiseBits_), nullptr, 0);
    SelectObject(noiseDc_, noise_);
  }
  ~Screen() {
    DeleteDC(noiseDc_);
    DeleteObject(noise_);
    DestroyWindow(window_);
  }

  bool Draw(benchmark::State& state) {
    if (!bench::Ready(state, paint_)) return false;
    HDC dc = GetDC(window_);
    paint_.RebuildBackBuffer({0, 0, kWidth, kHeight}, table_.facts);
    paint_.EraseCopy(dc, {}, table_.facts);
    paint_.DrawBoard(dc, table_.facts, {});
    ReleaseDC(window_, dc);
    return true;
  }

  // A move as the board view redraws it: a piece steps forth (or back), the step count goes on.
  void Move() {
    HDC dc = GetDC(window_);
    const bool forth = moves_++ % 2 == 0;
    const BoardPoint from = forth ? BoardPoint{8, 11} : BoardPoint{8, 10};
    const BoardPoint to = forth ? BoardPoint{8, 10} : BoardPoint{8, 11};
    paint_.DrawPointValue(dc, table_.facts, from.x, from.y, 0);
    paint_.DrawPointValue(dc, table_.facts, to.x, to.y, piece_);
    paint_.DrawMark(dc, table_.facts, from, Mark::kLastFrom);
    paint_.DrawMark(dc, table_.facts, to, Mark::kLastTo);
    ++table_.facts.stepNumber;
    paint_.DrawCaptions(dc, table_.facts);
    ReleaseDC(window_, dc);
  }

  // Every pixel new: noise, which no block of the codec's codes without loss.
  void Noise() {
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
      seed_ ^= seed_ << 13;
      seed_ ^= seed_ >> 17;
      seed_ ^= seed_ << 5;
      noiseBits_[i] = seed_;
    }
    HDC dc = GetDC(window_);
    BitBlt(dc, 0, 0, kWidth, kHeight, noiseDc_, 0, 0, SRCCOPY);
    ReleaseDC(window_, dc);
  }

 private:
  HWND window_ = nullptr;
  CBoardPaint paint_;
  bench::Table table_;
  LONG piece_ = table_.board.GetBoardCell(11, 8);
  int moves_ = 0;
  HDC noiseDc_ = nullptr;
  HBITMAP noise_ = nullptr;
  uint32_t* noiseBits_ = nullptr;
  uint32_t seed_ = 2463534242u;
};

// One frame as the recorder takes it: the screen rectangle blitted into a bitmap, read as a
// 32-bit DIB, and written through the Video 1 stream.
void BM_GrabAndCompressFrame(benchmark::State& state) {
  const auto change = static_cast<Change>(state.range(0));
  Screen screen;
  if (!screen.Draw(state)) return;
  const std::string path = tarvo::test::MakeTempDir("bench_rec") + "/a.avi";
  AVIFileInit();
  PAVIFILE file = nullptr;
  AVIFileOpenA(&file, tarvo::path::FromHost(path).c_str(), OF_WRITE | OF_CREATE, nullptr);
  AVISTREAMINFOA info{};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 8;
  PAVISTREAM stream = nullptr, compressed = nullptr;
  AVIFileCreateStreamA(file, &stream, &info);
  AVICOMPRESSOPTIONS options{streamtypeVIDEO, mmioFOURCC('M', 'S', 'V', 'C'), 25, 5800};
  AVIMakeCompressedStream(&compressed, stream, &options, nullptr);
  BITMAPINFOHEADER header{sizeof header, kWidth, kHeight, 1, 32, BI_RGB, kWidth * kHeight * 4};
  AVIStreamSetFormat(compressed, 0, &header, sizeof header);
  std::vector<uint8_t> bits(header.biSizeImage);
  // The recorder makes its bitmap once a recording.
  HDC screenDc = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screenDc);
  HBITMAP bitmap = CreateCompatibleBitmap(screenDc, kWidth, kHeight);
  ReleaseDC(nullptr, screenDc);
  LONG position = 0;
  for (auto _ : state) {
    if (change == Change::kEveryPixel) {
      state.PauseTiming();
      screen.Noise();
      state.ResumeTiming();
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER h = header;
    GetDIBits(memory, bitmap, 0, kHeight, bits.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    AVIStreamWrite(compressed, position++, 1, bits.data(), static_cast<LONG>(bits.size()), 0, nullptr, nullptr);
    ReleaseDC(nullptr, dc);
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  AVIStreamRelease(compressed);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  AVIFileExit();
}
BENCHMARK(BM_GrabAndCompressFrame)
    ->ArgName("every_pixel_changed")
    ->Arg(static_cast<int>(Change::kStill))
    ->Arg(static_cast<int>(Change::kEveryPixel))
    ->Unit(benchmark::kMillisecond);

// The floor: the same pixels copied once.
void BM_PlainCopyOfAFrame(benchmark::State& state) {
  std::vector<uint8_t> from(kWidth * kHeight * 4, 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_PlainCopyOfAFrame)->Unit(benchmark::kMillisecond);

void Report(void* done, int) { *static_cast<volatile bool*>(done) = true; }

// A recording of the screen through the library, on the real clock, while this thread changes the
// screen: the process's CPU time, less this thread's, over the time recorded, as a share of one
// core. A short recording first loads the video library, as an earlier recording would have; a
// game's recording lasts minutes, so the measured one is long enough that its start is not all.
void BM_RecordingCpuShare(benchmark::State& state) {
  const auto play = static_cast<Play>(state.range(0));
  Screen screen;
  if (!screen.Draw(state)) return;
  HMODULE library = LoadLibraryA((tarvo::test::InstallDir() + "/Rekkam.dll").c_str());
  auto start = rekkam::Bind<rekkam::StartRecordFn>(GetProcAddress(library, rekkam::kStartRecord));
  auto stop = rekkam::Bind<rekkam::StopRecordFn>(GetProcAddress(library, rekkam::kStopRecord));
  const std::string path = tarvo::path::FromHost(tarvo::test::MakeTempDir("bench_rec2") + "/b.avi");
  // Often enough that no two grabs see one picture.
  const int stepMs = play == Play::kBoardMoves ? 1000 : 20;
  auto record = [&](int ms) {
    volatile bool done = false;
    start(0, 0, kWidth, kHeight, 1, 0, path.c_str(), &Report, const_cast<bool*>(&done));
    for (int waited = 0; waited < ms; waited += stepMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
      play == Play::kBoardMoves ? screen.Move() : screen.Noise();
    }
    stop(rekkam::kStateIdle);
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  record(1000);
  for (auto _ : state) {
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID), painter = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const double begin = Seconds(CLOCK_MONOTONIC);
    record(20000);
    const double wall = Seconds(CLOCK_MONOTONIC) - begin;
    const double recorder = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu - (Seconds(CLOCK_THREAD_CPUTIME_ID) - painter);
    state.SetIterationTime(wall);
    state.counters["core_share_percent"] = 100.0 * recorder / wall;
  }
  FreeLibrary(library);
}
BENCHMARK(BM_RecordingCpuShare)
    ->ArgName("every_pixel_changes")
    ->Arg(static_cast<int>(Play::kBoardMoves))
    ->Arg(static_cast<int>(Play::kEveryPixel))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
