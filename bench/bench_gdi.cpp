// GDI blits of a full 800 x 600 frame, each taken in turns with pixman's same operation over the
// same buffers, or with memcpy of the same bytes: the figure is the ratio (bench::InTurns).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>

#include "turns.h"
#include "windows.h"

namespace {

// Times GDI blits on memory surfaces that GDI and pixman can both address. A Frame owns one DIB
// section and exposes its pixels three ways: a DC, a raw pointer and a pixman image. The comparing
// benchmarks build two Frames and hand bench::InTurns a GDI lambda and a reference lambda that
// write the same destination. The remaining ones run a plain timed loop and report bytes a second,
// with BlitBench as their shared body.
constexpr int kW = 800, kH = 600;

// A memory DC over a top-down DIB section, and pixman's view of the same pixels.
struct Frame {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  uint8_t* bits = nullptr;
  size_t bytes = 0;
  pixman_image_t* image = nullptr;
  Frame(int bpp, pixman_format_code_t format, int w = kW, int h = kH) {
    // BITMAPINFO has room for one colour entry, but BI_BITFIELDS reads three DWORD masks after the
    // header, hence this wider struct. The masks give 5-6-5 at 16 bits and go unused under BI_RGB.
    struct {
      BITMAPINFOHEADER h;
      DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), w, -h, 1, static_cast<WORD>(bpp), static_cast<DWORD>(bpp == 16 ? BI_BITFIELDS : BI_RGB),
            0, 0, 0, 0, 0},
           {0xF800, 0x07E0, 0x001F}};
    void* p = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bm = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
    SelectObject(dc, bm);
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    bits = static_cast<uint8_t*>(p);
    // The stride comes from GDI, so row padding is counted and pixman walks the same rows: 800
    // pixels at 16 bits give 1600 bytes a row, 960,000 in all.
    bytes = static_cast<size_t>(b.bmWidthBytes) * h;
    image = pixman_image_create_bits(format, w, h, reinterpret_cast<uint32_t*>(bits), b.bmWidthBytes);
    // Seeding by depth makes runs repeatable; two frames of equal depth and size start with
    // identical pixels.
    std::mt19937 rng(static_cast<unsigned>(bpp));
    for (size_t i = 0; i < bytes; ++i) bits[i] = static_cast<uint8_t>(rng());
  }
  // The order matters: the pixman image only borrows the DIB's pixels, and GDI won't delete a
  // bitmap still selected into a DC, so the DC goes before it.
  ~Frame() {
    pixman_image_unref(image);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// A sprite-like premultiplied source: runs of clear, opaque and partly covered pixels.
void FillSprite(Frame& f) {
  std::mt19937 rng(7);
  auto* px = reinterpret_cast<uint32_t*>(f.bits);
  for (size_t i = 0; i < f.bytes / 4; i += 16) {
    const unsigned kind = rng() % 3;
    for (size_t j = i; j < i + 16 && j < f.bytes / 4; ++j) {
      const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
      uint32_t v = a << 24;
      // No colour byte may exceed alpha, or the pixel isn't premultiplied: alpha 128 draws from 0
      // to 128, and alpha 0 forces 0.
      for (int shift = 0; shift < 24; shift += 8) v |= (rng() % (a + 1)) << shift;
      px[j] = v;
    }
  }
}

void Composite(pixman_op_t op, const Frame& src, const Frame& dst, int w = kW, int h = kH) {
  pixman_image_composite32(op, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, w, h);
}

void BM_CopyVsPixman(benchmark::State& state) {
  const bool wide = state.range(0) == 32;
  const pixman_format_code_t format = wide ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  Frame src(wide ? 32 : 16, format), dst(wide ? 32 : 16, format);
  bench::InTurns(
      state, [&] { BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY); },
      [&] { Composite(PIXMAN_OP_SRC, src, dst); });
}

void BM_CopyVsMemcpy(benchmark::State& state) {
  const bool wide = state.range(0) == 32;
  const pixman_format_code_t format = wide ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  Frame src(wide ? 32 : 16, format), dst(wide ? 32 : 16, format);
  bench::InTurns(
      state, [&] { BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY); },
      [&] { std::memcpy(dst.bits, src.bits, dst.bytes); });
}

// Per-pixel alpha at full constant alpha: pixman's OVER of premultiplied pixels.
void BM_AlphaBlendVsPixman(benchmark::State& state) {
  Frame src(32, PIXMAN_a8r8g8b8), dst(32, PIXMAN_a8r8g8b8);
  FillSprite(src);
  // Constant alpha 255 leaves the source's own alpha as the sole weight, which is what makes OVER
  // the matching operation.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  bench::InTurns(
      state, [&] { AlphaBlend(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, blend); },
      [&] { Composite(PIXMAN_OP_OVER, src, dst); });
}

// Colour on colour, 640 x 480 enlarged to 800 x 600: pixman's nearest-scaled SRC.
void BM_StretchBltVsPixman(benchmark::State& state) {
  constexpr int kSw = 640, kSh = 480;
  Frame src(32, PIXMAN_x8r8g8b8, kSw, kSh), dst(32, PIXMAN_x8r8g8b8);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  pixman_transform_t scale;
  // A pixman transform maps destination to source, so enlarging takes the inverse factor: 640 /
  // 800 = 0.8, not 1.25.
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(double{kSw} / kW), pixman_double_to_fixed(double{kSh} / kH));
  pixman_image_set_transform(src.image, &scale);
  pixman_image_set_filter(src.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
  bench::InTurns(
      state, [&] { StretchBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kSw, kSh, SRCCOPY); },
      [&] { Composite(PIXMAN_OP_SRC, src, dst); });
}

// The rest, in bytes a second beside memcpy's.
void BM_Memcpy800x600x32(benchmark::State& state) {
  Frame src(32, PIXMAN_x8r8g8b8), dst(32, PIXMAN_x8r8g8b8);
  for (auto _ : state) {
    std::memcpy(dst.bits, src.bits, dst.bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dst.bytes));
}

enum class Call { Bit, Transparent };

// `rop` matters only for Call::Bit. The rate counts destination bytes, so a 24-bit source is still
// credited with 1,920,000 a pass, though it holds 1,440,000.
void BlitBench(benchmark::State& state, int srcBpp, DWORD rop, Call call = Call::Bit) {
  Frame src(srcBpp, srcBpp == 24 ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8), dst(32, PIXMAN_x8r8g8b8);
  for (auto _ : state) {
    // With random source bytes about one pixel in 16.7 million equals the key colour, so the
    // transparent case copies nearly every pixel.
    if (call == Call::Bit) BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, rop);
    else TransparentBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, kW, kH, RGB(0x5A, 0x5A, 0x5A));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dst.bytes));
}

void BM_BitBltCopy24To32(benchmark::State& s) { BlitBench(s, 24, SRCCOPY); }
// SRCINVERT is an XOR into the destination, so each second pass restores the earlier pixels.
void BM_BitBltInvert32(benchmark::State& s) { BlitBench(s, 32, SRCINVERT); }
void BM_TransparentBlt32(benchmark::State& s) { BlitBench(s, 32, 0, Call::Transparent); }

}  // namespace

BENCHMARK(BM_CopyVsPixman)->Arg(32)->Arg(16);
BENCHMARK(BM_CopyVsMemcpy)->Arg(32)->Arg(16);
BENCHMARK(BM_AlphaBlendVsPixman);
BENCHMARK(BM_StretchBltVsPixman);
BENCHMARK(BM_Memcpy800x600x32);
BENCHMARK(BM_BitBltCopy24To32);
BENCHMARK(BM_BitBltInvert32);
BENCHMARK(BM_TransparentBlt32);
BENCHMARK_MAIN();
