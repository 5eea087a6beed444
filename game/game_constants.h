// The game's own fixed values that every client, the test game server and the replayer share.
#pragma once

#include <cstdint>

// Changing any of these splits the clients of one system: a selection, a settlement or a history
// written by one would read as garbage in another.

// Selection point scramble: x' = (x ^ (seat + a)) * b, y' = (y ^ (seat + c)) * d.
inline constexpr uint32_t kSelectOffsetX = 0x3B;       // a, below 256
inline constexpr uint32_t kSelectMultiplierX = 7919;   // b, four decimal digits
inline constexpr uint32_t kSelectOffsetY = 0xA7;       // c, below 256
inline constexpr uint32_t kSelectMultiplierY = 4271;   // d, four decimal digits

// Settlement value scramble: v' = (v + e) ^ f.
inline constexpr uint32_t kSettleOffset = 613;         // e, below 1024
inline constexpr uint32_t kSettleMask = 0x2C9;         // f, below 1024

// History file chaining: byte i = (byte i + byte i-1) ^ k from byte 101 on.
inline constexpr uint8_t kHistoryChainByte = 0x5D;     // k

static_assert(kSelectOffsetX < 256 && kSelectOffsetY < 256);
static_assert(kSelectMultiplierX >= 1000 && kSelectMultiplierX <= 9999);
static_assert(kSelectMultiplierY >= 1000 && kSelectMultiplierY <= 9999);
static_assert(kSettleOffset < 1024 && kSettleMask < 1024);
