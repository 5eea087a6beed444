// Row kernels of the blit engine's fast paths: each for the SSE2 baseline and for AVX2, the widest
// the processor has taken on first use. Every width gives the same bytes.
#pragma once

#include <cstdint>

namespace tarvo::gdi::rows {

enum class Width : uint8_t { kBaseline, kAvx2 };

// The widest kernels this processor runs.
Width Widest();
// The width the kernels use (tests run every width the machine has); capped at Widest().
Width Current();
void UseWidth(Width width);

// Premultiplied source over the destination: per channel s + floor((d * (255 - sa) + 127) / 255),
// saturated at 255. The rows do not overlap.
void Over(const uint32_t* s, uint32_t* d, int n);

}  // namespace tarvo::gdi::rows
