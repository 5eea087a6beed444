// The recorder's costs: grabbing and compressing one 800 x 600 frame against a plain copy of the
// same pixels, and the share of one core that a recording at 8 frames a second takes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <thread>
#include <vector>

#include "recorder_api.h"
#include "test_env.h"
#include "vfw.h"
#include "windows.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// A shown window of 800 x 600 with some pictures in it, so that the codec has work to do.
HWND Window() {
  static HWND window = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "BenchRecorded";
    RegisterClassA(&c);
    HWND h = CreateWindowExA(0, "BenchRecorded", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
    HDC dc = GetDC(h);
    for (int i = 0; i < 40; ++i) {
      HBRUSH b = CreateSolidBrush(RGB(i * 6, 255 - i * 5, (i * 37) & 0xFF));
      RECT r{(i * 53) % kWidth, (i * 29) % kHeight, (i * 53) % kWidth + 120, (i * 29) % kHeight + 90};
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    ReleaseDC(h, dc);
    return h;
  }();
  return window;
}

// One frame as the recorder takes it: the screen rectangle blitted into a bitmap, read as a
// 32-bit DIB, and written through the Video 1 stream.
void BM_GrabAndCompressFrame(benchmark::State& state) {
  Window();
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
  LONG position = 0;
  for (auto _ : state) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER h = header;
    GetDIBits(memory, bitmap, 0, kHeight, bits.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    AVIStreamWrite(compressed, position++, 1, bits.data(), static_cast<LONG>(bits.size()), 0, nullptr, nullptr);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  AVIStreamRelease(compressed);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  AVIFileExit();
}
BENCHMARK(BM_GrabAndCompressFrame)->Unit(benchmark::kMillisecond);

// The floor: the same pixels copied once.
void BM_PlainCopyOfAFrame(benchmark::State& state) {
  std::vector<uint8_t> from(kWidth * kHeight * 4, 0x5A), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_PlainCopyOfAFrame)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Report(void* done, int) { *static_cast<volatile bool*>(done) = true; }

// A recording of the window through the library, on the real clock: the process's CPU time over
// the time recorded, as a share of one core.
void BM_RecordingCpuShare(benchmark::State& state) {
  Window();
  HMODULE library = LoadLibraryA((tarvo::test::InstallDir() + "/Rekkam.dll").c_str());
  auto start = rekkam::Bind<rekkam::StartRecordFn>(GetProcAddress(library, rekkam::kStartRecord));
  auto stop = rekkam::Bind<rekkam::StopRecordFn>(GetProcAddress(library, rekkam::kStopRecord));
  const std::string path = tarvo::path::FromHost(tarvo::test::MakeTempDir("bench_rec2") + "/b.avi");
  for (auto _ : state) {
    volatile bool done = false;
    const double cpu = CpuSeconds();
    const DWORD begin = GetTickCount();
    start(0, 0, kWidth, kHeight, 1, 0, path.c_str(), &Report, const_cast<bool*>(&done));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    stop(rekkam::kStateIdle);
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double wall = (GetTickCount() - begin) / 1000.0;
    state.SetIterationTime(wall);
    state.counters["core_share_percent"] = 100.0 * (CpuSeconds() - cpu) / wall;
  }
  FreeLibrary(library);
}
BENCHMARK(BM_RecordingCpuShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
