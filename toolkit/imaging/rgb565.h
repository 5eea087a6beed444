// RGB565 pixel arithmetic shared by the memory bitmap's blits: colour conversions and blend steps.
#pragma once

#include <cstdint>

#include "win_types.h"

namespace tarvo::rgb565 {

constexpr int Red(uint32_t p) { return (p >> 11) & 31; }
constexpr int Green(uint32_t p) { return (p >> 5) & 63; }
constexpr int Blue(uint32_t p) { return p & 31; }
constexpr uint16_t Pack(int r, int g, int b) {
  return static_cast<uint16_t>(((r & 31) << 11) | ((g & 63) << 5) | (b & 31));
}

/// A COLORREF truncated to RGB565.
constexpr uint16_t FromColorRef(COLORREF c) {
  return Pack((c >> 3) & 31, (c >> 10) & 63, (c >> 19) & 31);
}

/// An RGB565 value widened to a COLORREF by repeating each channel's top bits.
constexpr COLORREF ToColorRef(uint32_t p) {
  const DWORD r = Red(p), g = Green(p), b = Blue(p);
  return ((r << 3) | (r >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((b << 3) | (b >> 2)) << 16);
}

// The paired step: the +64 bias keeps each difference positive so two pixels of a word share the
// arithmetic; it rounds a little differently from the single step, which callers rely on.
constexpr int PairChannel(int s, int d, int a) { return d + ((((s - d) + 64) * a) >> 8) - (a >> 2); }
constexpr int SingleChannel(int s, int d, int a) { return d + (((s - d) * a) >> 8); }

/// One pixel blended as one half of a pair, source weight `a` (0-255).
constexpr uint16_t BlendPair(uint32_t s, uint32_t d, int a) {
  return Pack(PairChannel(Red(s), Red(d), a), PairChannel(Green(s), Green(d), a),
              PairChannel(Blue(s), Blue(d), a));
}

/// One pixel blended alone, source weight `a` (0-255).
constexpr uint16_t BlendSingle(uint32_t s, uint32_t d, int a) {
  return Pack(SingleChannel(Red(s), Red(d), a), SingleChannel(Green(s), Green(d), a),
              SingleChannel(Blue(s), Blue(d), a));
}

constexpr int Sat(int v, int top) { return v > top ? top : v; }

/// Saturating sum of two pixels.
constexpr uint16_t Add(uint32_t s, uint32_t d) {
  return Pack(Sat(Red(s) + Red(d), 31), Sat(Green(s) + Green(d), 63), Sat(Blue(s) + Blue(d), 31));
}

/// d + s * a / 256 per channel, saturating.
constexpr uint16_t ScaledAdd(uint32_t s, uint32_t d, int a) {
  return Pack(Sat(Red(d) + ((Red(s) * a) >> 8), 31), Sat(Green(d) + ((Green(s) * a) >> 8), 63),
              Sat(Blue(d) + ((Blue(s) * a) >> 8), 31));
}

}  // namespace tarvo::rgb565
