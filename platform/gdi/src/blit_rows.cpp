// Row kernels in 16-bit lanes: a channel times an alpha fits one lane, so no 32-bit multiply is
// needed (SSE2 has none). Four pixels a step on SSE2, eight on AVX2; the rest one by one.
#include "blit_rows.h"

#include <immintrin.h>

#include <atomic>

#include "gdi_surface.h"

namespace tarvo::gdi::rows {
namespace {

// floor(x / 255) in both 16-bit lanes of a word, exact for lanes up to 65152.
inline uint32_t Div255Pairs(uint32_t x) { return ((x + 0x00010001 + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF; }

// Lane sums above 255 become 255.
inline uint32_t SaturatePairs(uint32_t x) { return (x | (((x & 0x01000100) >> 8) * 0xFF)) & 0x00FF00FF; }

inline uint32_t OverPixel(uint32_t s, uint32_t d) {
  const uint32_t inv = 255 - (s >> 24);
  const uint32_t rb = Div255Pairs((d & 0x00FF00FF) * inv + 0x007F007F);
  const uint32_t ag = Div255Pairs(((d >> 8) & 0x00FF00FF) * inv + 0x007F007F);
  return SaturatePairs((s & 0x00FF00FF) + rb) | (SaturatePairs(((s >> 8) & 0x00FF00FF) + ag) << 8);
}

void OverTail(const uint32_t* s, uint32_t* d, int from, int n) {
  for (int i = from; i < n; ++i) d[i] = OverPixel(s[i], d[i]);
}

// Two pixels' channels, one a lane: s + floor((d * (255 - sa) + 127) / 255), not yet saturated
// (the pack that follows saturates). (t + 1 + (t >> 8)) >> 8 is floor(t / 255) for t <= 65152.
inline __m128i OverLanes(__m128i s, __m128i d) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i inv = _mm_xor_si128(alpha, _mm_set1_epi16(0xFF));
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, inv), _mm_set1_epi16(0x7F));
  const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
  return _mm_add_epi16(s, q);
}

// Opaque pixels replace the destination and clear ones (all zero) leave it, as the arithmetic
// gives; a step of only such pixels skips it.
void OverBaseline(const uint32_t* s, uint32_t* d, int n) {
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(sv, ones)) & 0x8888) == 0x8888) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(sv, zero)) == 0xFFFF) continue;
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = OverLanes(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = OverLanes(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
  }
  OverTail(s, d, i, n);
}

#define TARVO_AVX2 __attribute__((target("avx2")))

TARVO_AVX2 inline __m256i OverLanes(__m256i s, __m256i d) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i inv = _mm256_xor_si256(alpha, _mm256_set1_epi16(0xFF));
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(d, inv), _mm256_set1_epi16(0x7F));
  const __m256i q =
      _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(1)), _mm256_srli_epi16(t, 8)), 8);
  return _mm256_add_epi16(s, q);
}

TARVO_AVX2 void OverAvx2(const uint32_t* s, uint32_t* d, int n) {
  const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const unsigned opaque = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(sv, ones)));
    if ((opaque & 0x88888888u) == 0x88888888u) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(sv, zero)) == -1) continue;
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    // Unpacking and packing both work within each 128-bit half, so the pixels keep their order.
    const __m256i lo = OverLanes(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
    const __m256i hi = OverLanes(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  OverTail(s, d, i, n);
}

Width Detect() { return __builtin_cpu_supports("avx2") ? Width::kAvx2 : Width::kBaseline; }

std::atomic<Width> g_width{Detect()};

}  // namespace

Width Widest() {
  static const Width widest = Detect();
  return widest;
}

Width Current() { return g_width.load(std::memory_order_relaxed); }

void UseWidth(Width width) { g_width.store(width > Widest() ? Widest() : width, std::memory_order_relaxed); }

void Over(const uint32_t* s, uint32_t* d, int n) {
  if (Current() == Width::kAvx2) OverAvx2(s, d, n);
  else OverBaseline(s, d, n);
}

}  // namespace tarvo::gdi::rows

namespace tarvo::gdi {

void UseWideKernels(bool on) { rows::UseWidth(on ? rows::Width::kAvx2 : rows::Width::kBaseline); }

}  // namespace tarvo::gdi
