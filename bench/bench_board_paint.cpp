// The board view's drawing at 1024 x 768: a full redraw (back buffer rebuilt, erased into the
// window and every point drawn) in turns with a plain copy of the same pixels, and a move's redraw.
// Run from the install folder (scripts/bench.sh does), where the resource library lies.
#include <benchmark/benchmark.h>


#include "board_table.h"
#include "turns.h"
#include "windows.h"

namespace {

using bench::Ready;
using bench::Table;

constexpr int kW = 1024, kH = 768;

// A window's surface: a memory DC over a 32-bit DIB of the client size.
struct Window {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  Window() {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
  }
  ~Window() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// A full redraw taken in turns with a plain copy of the client's pixels (bench::InTurns).
void BM_BoardFullRedrawVsCopy(benchmark::State& state) {
  CBoardPaint paint;
  if (!Ready(state, paint)) return;
  Table table;
  Window window, copy;
  paint.RebuildBackBuffer({0, 0, kW, kH}, table.facts);
  bench::InTurns(
      state,
      [&] {
        paint.RebuildBackBuffer({0, 0, kW, kH}, table.facts);
        paint.EraseCopy(window.dc, {}, table.facts);
        paint.DrawBoard(window.dc, table.facts, {});
      },
      [&] { BitBlt(copy.dc, 0, 0, kW, kH, paint.BackBuffer(), 0, 0, SRCCOPY); });
}

// The redraw after a move as the view does it: the source point emptied, the target drawn, the
// last move's marks and the captions.
void BM_BoardMoveRedraw(benchmark::State& state) {
  CBoardPaint paint;
  if (!Ready(state, paint)) return;
  Table table;
  Window window;
  paint.RebuildBackBuffer({0, 0, kW, kH}, table.facts);
  paint.EraseCopy(window.dc, {}, table.facts);
  paint.DrawBoard(window.dc, table.facts, {});
  for (auto _ : state) {
    paint.DrawPointValue(window.dc, table.facts, 8, 11, 0);
    paint.DrawPoint(window.dc, table.facts, 8, 10);
    paint.DrawMark(window.dc, table.facts, {8, 11}, Mark::kLastFrom);
    paint.DrawMark(window.dc, table.facts, {8, 10}, Mark::kLastTo);
    paint.DrawCaptions(window.dc, table.facts);
    benchmark::ClobberMemory();
  }
}

void BM_BoardPlainCopy(benchmark::State& state) {
  CBoardPaint paint;
  if (!Ready(state, paint)) return;
  Table table;
  Window window;
  paint.RebuildBackBuffer({0, 0, kW, kH}, table.facts);
  for (auto _ : state) {
    BitBlt(window.dc, 0, 0, kW, kH, paint.BackBuffer(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_BoardFullRedrawVsCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardMoveRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardPlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
