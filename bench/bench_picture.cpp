// Memory bitmap and picture blits of a full 800 x 600 frame, each beside pixman's nearest operation.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "mem_bitmap.h"
#include "tw_picture.h"

namespace {

// Times plain, keyed and blended blits of CTWMemBitmap and CTWPicture, with a pixman composite of
// the same frame size registered after each. The fill functions make the sources, with key pixels
// for the keyed runs, while Pixman draws between buffers held by PixmanPair. Setup stays outside
// the timed loops, and a destination keeps what the iteration before left in it.
constexpr int kW = 800, kH = 600;

// A source with a checker of key pixels, so keyed paths take both branches.
void FillMem(CTWMemBitmap& b, bool keyed) {
  b.Create(kW, kH);
  // Odd tiles of 16 x 16 get the key: at y = 0, x = 0 is plain and x = 16 is key. Plain values
  // reach at most 784 * 7 + 599 = 6087, below 0xF81F, so none is taken for the key.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; x += 16)
      b.FillRect(x, y, 16, 1, keyed && ((x / 16 + y / 16) % 2) ? 0xF81F : uint16_t(x * 7 + y));
}

void FillPicture(CTWPicture& p, int bpp, bool keyed) {
  p.Allocate(kW, kH, bpp);
  // Plain runs have blue 90 and the key has blue 255, so they cannot match, even though RGB keeps
  // only the low byte of x and y.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; x += 16)
      p.FillRect(x, y, 16, 1, keyed && ((x / 16 + y / 16) % 2) ? RGB(255, 0, 255) | 0xFF000000u
                                                                   : RGB(x, y, 90) | 0xFF000000u);
  if (keyed) p.SetBackgroundColor(RGB(255, 0, 255));
}

void MemCopy(benchmark::State& state) {
  CTWMemBitmap src, dst;
  FillMem(src, false);
  dst.Create(kW, kH);
  for (auto _ : state) dst.Copy(&src, nullptr, 0, 0);
  benchmark::DoNotOptimize(dst.GetBits());
}

void MemKeyed(benchmark::State& state) {
  CTWMemBitmap src, dst;
  FillMem(src, true);
  src.SetKeyColor565(0xF81F);
  dst.Create(kW, kH);
  for (auto _ : state) dst.CopyKeyed(&src, nullptr, 0, 0);
  benchmark::DoNotOptimize(dst.GetBits());
}

void MemAlpha(benchmark::State& state) {
  CTWMemBitmap src, dst;
  FillMem(src, false);
  // A blend reads its destination, so that is filled too.
  FillMem(dst, false);
  for (auto _ : state) dst.AlphaBlend(&src, nullptr, 0, 0, 100);
  benchmark::DoNotOptimize(dst.GetBits());
}

void PictureBlit(benchmark::State& state) {
  CTWPicture src, dst;
  FillPicture(src, static_cast<int>(state.range(0)), false);
  FillPicture(dst, static_cast<int>(state.range(0)), false);
  for (auto _ : state) dst.Blit(&src, nullptr, 0, 0);
}

void PictureKeyed(benchmark::State& state) {
  CTWPicture src, dst;
  FillPicture(src, static_cast<int>(state.range(0)), true);
  FillPicture(dst, static_cast<int>(state.range(0)), false);
  for (auto _ : state) dst.BlitKeyed(&src, nullptr, 0, 0);
}

void PictureAlpha(benchmark::State& state) {
  CTWPicture src, dst;
  FillPicture(src, static_cast<int>(state.range(0)), false);
  FillPicture(dst, static_cast<int>(state.range(0)), false);
  for (auto _ : state) dst.BlitAlpha(&src, nullptr, 0, 0, 100);
}

// pixman images over buffers of their own; `bpp` picks the formats.
struct PixmanPair {
  // The images draw straight on these vectors, which must neither resize nor go away before the
  // images are released.
  std::vector<uint32_t> a, b;
  pixman_image_t* src;
  pixman_image_t* dst;
  // Rows are rounded up to whole 32-bit words, as pixman wants strides in multiples of four bytes:
  // 800 pixels at 24 bits are 2400 bytes, or 600 words. Read as a1r5g5b5, the source fill
  // alternates 0x80FF and 0x00FF, opaque and clear, so the keyed 565 run meets both cases.
  PixmanPair(pixman_format_code_t sf, pixman_format_code_t df, int sbpp, int dbpp)
      : a(kH * ((kW * sbpp / 8 + 3) / 4), 0x80FF00FFu), b(kH * ((kW * dbpp / 8 + 3) / 4), 0x11223344u) {
    src = pixman_image_create_bits(sf, kW, kH, a.data(), (kW * sbpp / 8 + 3) / 4 * 4);
    dst = pixman_image_create_bits(df, kW, kH, b.data(), (kW * dbpp / 8 + 3) / 4 * 4);
  }
  ~PixmanPair() {
    pixman_image_unref(src);
    pixman_image_unref(dst);
  }
};

void Pixman(benchmark::State& state, pixman_op_t op, pixman_format_code_t sf, pixman_format_code_t df,
            int sbpp, int dbpp, bool mask) {
  PixmanPair p(sf, df, sbpp, dbpp);
  // Multiplying by 257 widens an 8-bit level to pixman's 16 bits, as 255 * 257 = 65535; 100
  // becomes 25700, about 39% opacity.
  pixman_color_t level{0, 0, 0, 100 * 257};
  pixman_image_t* m = mask ? pixman_image_create_solid_fill(&level) : nullptr;
  for (auto _ : state) pixman_image_composite32(op, p.src, m, p.dst, 0, 0, 0, 0, 0, 0, kW, kH);
  if (m) pixman_image_unref(m);
}

void PixmanCopy565(benchmark::State& s) { Pixman(s, PIXMAN_OP_SRC, PIXMAN_r5g6b5, PIXMAN_r5g6b5, 16, 16, false); }
void PixmanKeyed565(benchmark::State& s) { Pixman(s, PIXMAN_OP_OVER, PIXMAN_a1r5g5b5, PIXMAN_r5g6b5, 16, 16, false); }
void PixmanAlpha565(benchmark::State& s) { Pixman(s, PIXMAN_OP_OVER, PIXMAN_r5g6b5, PIXMAN_r5g6b5, 16, 16, true); }

// Neither format carries alpha, so under OVER the source is opaque and only the mask makes it
// blend.
pixman_format_code_t Plain(int bpp) { return bpp == 24 ? PIXMAN_r8g8b8 : PIXMAN_x8r8g8b8; }

void PixmanBlit(benchmark::State& s) {
  const int bpp = static_cast<int>(s.range(0));
  Pixman(s, PIXMAN_OP_SRC, Plain(bpp), Plain(bpp), bpp, bpp, false);
}
void PixmanKeyed(benchmark::State& s) {
  const int bpp = static_cast<int>(s.range(0));
  // The source stays at 32 bits whatever the destination's depth, because OVER needs its alpha
  // channel here.
  Pixman(s, PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, Plain(bpp), 32, bpp, false);
}
void PixmanAlpha(benchmark::State& s) {
  const int bpp = static_cast<int>(s.range(0));
  Pixman(s, PIXMAN_OP_OVER, Plain(bpp), Plain(bpp), bpp, bpp, true);
}

}  // namespace

BENCHMARK(MemCopy);
BENCHMARK(PixmanCopy565);
BENCHMARK(MemKeyed);
BENCHMARK(PixmanKeyed565);
BENCHMARK(MemAlpha);
BENCHMARK(PixmanAlpha565);
// Each Arg is a run of its own, read back through range(0) as the bits per pixel.
BENCHMARK(PictureBlit)->Arg(24)->Arg(32);
BENCHMARK(PixmanBlit)->Arg(24)->Arg(32);
BENCHMARK(PictureKeyed)->Arg(24)->Arg(32);
BENCHMARK(PixmanKeyed)->Arg(24)->Arg(32);
BENCHMARK(PictureAlpha)->Arg(24)->Arg(32);
BENCHMARK(PixmanAlpha)->Arg(24)->Arg(32);
BENCHMARK_MAIN();
