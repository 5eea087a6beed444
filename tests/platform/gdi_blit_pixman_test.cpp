// Blits that are pixman's operations by another name give pixman's bytes: copies (SRC), per-pixel
// alpha blends (premultiplied OVER) and enlargements by a power of two (nearest SRC, whose samples
// are the same), on seeded random frames of both row orders, through the fast paths at every
// width the processor has and through the general path.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "gdi_canvas.h"
#include "gdi_surface.h"

using tarvo::test::DibInfo;
using tarvo::test::MakeDibInfo;

namespace pixman_reference {
namespace {

// A memory DC over a DIB section of random pixels, and pixman's view of a copy of them (pixman
// works on its own buffer, so both start from the same bytes).
class Frame {
 public:
  Frame(int w, int h, int bpp, bool bottomUp, std::mt19937& rng) : h_(h) {
    DibInfo info = MakeDibInfo(w, bottomUp ? h : -h, bpp, bpp == 16 ? BI_BITFIELDS : BI_RGB);
    if (bpp == 16) tarvo::test::SetMasks(info, 0xF800, 0x07E0, 0x001F);
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bm_ = CreateDIBSection(dc_, info.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc_, bm_);
    BITMAP b{};
    GetObjectA(bm_, sizeof b, &b);
    pitch_ = b.bmWidthBytes;
    bits_ = static_cast<uint8_t*>(bits);
    for (int i = 0; i < pitch_ * h; ++i) bits_[i] = static_cast<uint8_t>(rng());
    copy_.assign(bits_, bits_ + pitch_ * h);
    const pixman_format_code_t format = bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_a8r8g8b8;
    image_ = pixman_image_create_bits(format, w, h, reinterpret_cast<uint32_t*>(copy_.data()), pitch_);
  }
  ~Frame() {
    pixman_image_unref(image_);
    DeleteDC(dc_);
    DeleteObject(bm_);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // A sprite's pixels, the same in both buffers: runs of clear, opaque and partly covered ones
  // (premultiplied, or not: a channel above its alpha saturates), so that every step of a row
  // kernel meets each kind alone and mixed.
  void MakeSprite(std::mt19937& rng) {
    auto* px = reinterpret_cast<uint32_t*>(bits_);
    for (size_t i = 0; i < static_cast<size_t>(pitch_ / 4 * h_);) {
      const unsigned kind = rng() % 4, run = 1 + rng() % 12;
      for (unsigned j = 0; j < run && i < static_cast<size_t>(pitch_ / 4 * h_); ++j, ++i) {
        const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
        uint32_t v = a << 24;
        for (int shift = 0; shift < 24; shift += 8) v |= (kind == 3 ? rng() % 256 : rng() % (a + 1)) << shift;
        px[i] = v;
      }
    }
    std::memcpy(copy_.data(), bits_, copy_.size());
  }
  HDC dc() const { return dc_; }
  pixman_image_t* image() const { return image_; }
  bool SameAsPixman() const { return std::memcmp(bits_, copy_.data(), copy_.size()) == 0; }

 private:
  int h_, pitch_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bm_ = nullptr;
  uint8_t* bits_ = nullptr;
  std::vector<uint8_t> copy_;
  pixman_image_t* image_ = nullptr;
};

enum class Op { kCopy, kAlpha, kEnlarge };

struct Case {
  Op op;
  int bpp;
};

// One seeded case at the current setting of the paths: frames of random size and row order, the
// destination as wide as the source or wider (so that rows fill a shared pitch or not), the blit
// and pixman's operation, the bytes compared.
::testing::AssertionResult MatchesPixman(const Case& c, unsigned seed) {
  std::mt19937 rng(seed);
  const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 9);
  const int scale = c.op == Op::kEnlarge ? 2 << (rng() % 2) : 1, wider = static_cast<int>(rng() % 2);
  // A bottom-up DIB is upside down to pixman: both frames are, so it sees the same operation.
  const bool bottomUp = rng() & 1;
  Frame src(w, h, c.bpp, bottomUp, rng), dst(w * scale + wider, h * scale, c.bpp, bottomUp, rng);
  if (c.op == Op::kAlpha) src.MakeSprite(rng);
  pixman_op_t op = PIXMAN_OP_SRC;
  if (c.op == Op::kCopy) {
    BitBlt(dst.dc(), 0, 0, w, h, src.dc(), 0, 0, SRCCOPY);
  } else if (c.op == Op::kAlpha) {
    AlphaBlend(dst.dc(), 0, 0, w, h, src.dc(), 0, 0, w, h, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    op = PIXMAN_OP_OVER;
  } else {
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    StretchBlt(dst.dc(), 0, 0, w * scale, h * scale, src.dc(), 0, 0, w, h, SRCCOPY);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_fixed_1 / scale, pixman_fixed_1 / scale);
    pixman_image_set_transform(src.image(), &t);
    pixman_image_set_filter(src.image(), PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  pixman_image_composite32(op, src.image(), nullptr, dst.image(), 0, 0, 0, 0, 0, 0, w * scale, h * scale);
  if (dst.SameAsPixman()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "seed " << seed << ": " << w << " x " << h << " differs from pixman";
}

// Every case of the table at each setting: fast paths at the baseline width, at the widest, and
// the general path.
TEST(GdiBlitsMatchPixman, CopiesAlphaBlendsAndEnlargementsGivePixmansBytes) {
  const Case cases[] = {{Op::kCopy, 32}, {Op::kCopy, 16}, {Op::kAlpha, 32}, {Op::kEnlarge, 32}, {Op::kEnlarge, 16}};
  struct Setting {
    const char* name;
    bool fast, wide;
  };
  const Setting settings[] = {{"baseline", true, false}, {"widest", true, true}, {"general", false, false}};
  tarvo::test::KernelWidth width;
  for (const Setting& s : settings) {
    tarvo::gdi::UseFastPaths(s.fast);
    tarvo::gdi::UseWideKernels(s.wide);
    for (const Case& c : cases)
      for (unsigned seed = 1; seed <= 100; ++seed)
        ASSERT_TRUE(MatchesPixman(c, seed)) << s.name << ", case " << static_cast<int>(c.op) << " at " << c.bpp << " bpp";
  }
}

}  // namespace
}  // namespace pixman_reference
