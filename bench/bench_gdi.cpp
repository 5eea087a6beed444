// GDI blits of a full 800 x 600 frame against memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "windows.h"

namespace {

// <chrono> does not compile under the project's execution character set; the monotonic clock does.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kW = 800, kH = 600;

struct Frame {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  void* bits = nullptr;
  explicit Frame(int bpp) {
    struct {
      BITMAPINFOHEADER h;
      DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), kW, -kH, 1, static_cast<WORD>(bpp), bpp == 16 ? BI_BITFIELDS : BI_RGB,
            0, 0, 0, 0, 0},
           {0xF800, 0x07E0, 0x001F}};
    dc = CreateCompatibleDC(nullptr);
    bm = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bm);
    std::memset(bits, 0x5A, static_cast<size_t>(kW) * kH * bpp / 8);
  }
  ~Frame() {
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// Seconds per memcpy of `bytes`, best of a few rounds (the yardstick of the ratios).
double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    double t0 = Now();
    for (int i = 0; i < 20; ++i) {
      std::memcpy(b.data(), a.data(), bytes);
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, (Now() - t0) / 20);
  }
  return best;
}

enum class Call { Bit, Transparent, Alpha };

void BlitBench(benchmark::State& state, int srcBpp, int dstBpp, DWORD rop, Call call = Call::Bit) {
  Frame src(srcBpp), dst(dstBpp);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  double yardstick = MemcpySeconds(static_cast<size_t>(kW) * kH * dstBpp / 8);
  double total = 0;
  for (auto _ : state) {
    double t0 = Now();
    if (call == Call::Bit) BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, rop);
    else if (call == Call::Transparent) TransparentBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, RGB(0x5A, 0x5A, 0x5A));
    else AlphaBlend(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, blend);
    benchmark::ClobberMemory();
    total += (Now() - t0);
  }
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / yardstick;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * dstBpp / 8);
}

void BM_Memcpy800x600x32(benchmark::State& state) {
  std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 4, 1), b(a.size(), 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}

void BM_BitBltCopy32(benchmark::State& s) { BlitBench(s, 32, 32, SRCCOPY); }
void BM_BitBltCopy565(benchmark::State& s) { BlitBench(s, 16, 16, SRCCOPY); }
void BM_BitBltCopy24To32(benchmark::State& s) { BlitBench(s, 24, 32, SRCCOPY); }
void BM_BitBltInvert32(benchmark::State& s) { BlitBench(s, 32, 32, SRCINVERT); }
void BM_TransparentBlt32(benchmark::State& s) { BlitBench(s, 32, 32, 0, Call::Transparent); }
void BM_AlphaBlend32(benchmark::State& s) { BlitBench(s, 32, 32, 0, Call::Alpha); }

}  // namespace

// Enlarging a frame by a quarter on each axis (what a resized window's picture takes).
void BM_StretchBlt32(benchmark::State& state) {
  Frame src(32), dst(32);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  for (auto _ : state) {
    StretchBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW * 4 / 5, kH * 4 / 5, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}

BENCHMARK(BM_Memcpy800x600x32);
BENCHMARK(BM_StretchBlt32);
BENCHMARK(BM_BitBltCopy32);
BENCHMARK(BM_BitBltCopy565);
BENCHMARK(BM_BitBltCopy24To32);
BENCHMARK(BM_BitBltInvert32);
BENCHMARK(BM_TransparentBlt32);
BENCHMARK(BM_AlphaBlend32);
BENCHMARK_MAIN();
