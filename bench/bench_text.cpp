// Text with cached glyphs: DrawText of a 40-character line of mixed CJK and Latin text, and the
// measuring calls the layouts use, on a 32-bit canvas.
#include <benchmark/benchmark.h>

#include <cstring>

#include "windows.h"

namespace {

// 20 double-byte and 20 single-byte characters.
const char kLine[] = "军棋对局开始布阵 Army chess 吃子司令工兵 moves! 炸弹地雷军长";

// The line's drawing surface. The constructor selects the bitmap and font into the DC and both
// stay selected for its whole life, so a drawing call needs only dc.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HFONT font = nullptr;
  explicit Canvas(DWORD quality) {
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 640, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
    font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, quality, 0, "宋体");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~Canvas() {
    // The DC goes first, because GDI does not delete a bitmap or font that is still selected into
    // one.
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(font);
  }
};

void DrawLine(benchmark::State& state, DWORD quality, UINT format) {
  Canvas c(quality);
  RECT r{0, 0, 640, 40};
  DrawTextA(c.dc, kLine, -1, &r, format);  // fills the glyph cache
  for (auto _ : state) {
    // DrawText takes a writable rectangle, so each round starts from a fresh copy.
    RECT box = r;
    benchmark::DoNotOptimize(DrawTextA(c.dc, kLine, -1, &box, format));
  }
  // Items are characters, not bytes: 20 double-byte and 20 single-byte ones a round.
  state.SetItemsProcessed(state.iterations() * 40);
}

void BM_DrawTextCachedAntialiased(benchmark::State& state) {
  DrawLine(state, ANTIALIASED_QUALITY, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}
void BM_DrawTextCachedMono(benchmark::State& state) {
  DrawLine(state, NONANTIALIASED_QUALITY, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}
void BM_DrawTextCachedCentredEllipsis(benchmark::State& state) {
  DrawLine(state, ANTIALIASED_QUALITY, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
}

void BM_TextExtentCached(benchmark::State& state) {
  Canvas c(ANTIALIASED_QUALITY);
  SIZE size{};
  // The length is in bytes: 20 x 2 + 20 = 60 for the 40 characters.
  const int length = static_cast<int>(std::strlen(kLine));
  // One untimed call first, so that the loop measures with the glyphs already cached.
  GetTextExtentPoint32A(c.dc, kLine, length, &size);
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtentPoint32A(c.dc, kLine, length, &size));
  state.SetItemsProcessed(state.iterations() * 40);
}

// A font nobody has used before on every round: fontconfig's answer is cached, FreeType renders.
void BM_DrawTextColdGlyphs(benchmark::State& state) {
  Canvas c(ANTIALIASED_QUALITY);
  int height = 10;
  for (auto _ : state) {
    // The first round gives 10 % 200 + 10 = 20. Heights climb to 209, then go on from 10, so
    // neighbouring rounds differ in size.
    HFONT font = CreateFontA(-(height++ % 200 + 10), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             0, 0, ANTIALIASED_QUALITY, 0, "宋体");
    HGDIOBJ old = SelectObject(c.dc, font);
    RECT r{0, 0, 640, 40};
    benchmark::DoNotOptimize(DrawTextA(c.dc, kLine, -1, &r, DT_SINGLELINE));
    // The canvas's font goes back in before the round's own is deleted, since a selected font
    // cannot be deleted.
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
  state.SetItemsProcessed(state.iterations() * 40);
}

}  // namespace

BENCHMARK(BM_DrawTextCachedAntialiased);
BENCHMARK(BM_DrawTextCachedMono);
BENCHMARK(BM_DrawTextCachedCentredEllipsis);
BENCHMARK(BM_TextExtentCached);
BENCHMARK(BM_DrawTextColdGlyphs);
BENCHMARK_MAIN();
