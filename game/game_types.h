// Sizes and small value types the game's records, files and turn logic share beside the board's.
#pragma once

#include <cstdint>

#include "board.h"
#include "windows.h"

inline constexpr int kSeatCount = 4;
inline constexpr int kMaxMoves = 1000;  // entries of the game record, points of a path
inline constexpr int kNameBytes = 20;   // a player's name field, NUL included

// True for a seat 0 to 3.
constexpr bool IsSeat(LONG seat) { return seat >= 0 && seat < kSeatCount; }

// One move of the game record: from and to as signed bytes; all -1 is a pass, all -2 a give-up.
struct MoveEntry {
  int8_t fromX = 0, fromY = 0, toX = 0, toY = 0;

  constexpr bool IsPass() const { return fromX == -1 && fromY == -1 && toX == -1 && toY == -1; }
  constexpr bool IsGiveUp() const { return fromX == -2 && fromY == -2 && toX == -2 && toY == -2; }
  // A pass, a give-up, or two points on the board.
  bool IsValid() const {
    return IsPass() || IsGiveUp() || (IsOnBoard(fromX, fromY) && IsOnBoard(toX, toY));
  }
  bool operator==(const MoveEntry&) const = default;

  template <class IO, class Self> static constexpr void Fields(IO& io, Self& r) {
    io.U8(r.fromX);
    io.U8(r.fromY);
    io.U8(r.toX);
    io.U8(r.toY);
  }
};

inline constexpr MoveEntry kPassEntry{-1, -1, -1, -1};
inline constexpr MoveEntry kGiveUpEntry{-2, -2, -2, -2};

// A point as the records carry it: two unsigned 32-bit words.
struct WirePoint {
  DWORD x = 0, y = 0;
  bool operator==(const WirePoint&) const = default;
};
