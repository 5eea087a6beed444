// What the benchmarks that draw the board share: a table in mid-game and the pictures it is drawn
// with, from the install folder (scripts/bench.sh runs the benchmarks there).
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "board_paint.h"
#include "windows.h"

namespace bench {

// Four seats' default layouts on one board, seen from seat 0, mid-game captions, the install
// folder's background picture.
struct Table {
  CBoard board;
  HBITMAP background = static_cast<HBITMAP>(
      LoadImageA(nullptr, "theme\\BK_0.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  std::string names[4] = {"Ann", "Bo", "Cy", "Di"};
  BoardPaintFacts facts;
  Table() {
    board.SetTableState(kTablePlaying);
    board.RebuildCellStore();
    for (int seat = 1; seat < 4; ++seat) {
      CBoard arm;
      arm.SetTableState(kTablePlaying);
      arm.SetOwnSeat(seat);
      arm.RebuildCellStore();
      arm.TurnOwnLayoutToArm();
      for (int y = 0; y < kBoardSize; ++y)
        for (int x = 0; x < kBoardSize; ++x)
          if (const LONG v = arm.GetBoardCell(y, x)) board.SetBoardCell(y, x, v);
    }
    facts.board = &board;
    facts.names = names;
    facts.secondNames = names;
    facts.lastFrom = {8, 11};
    facts.lastTo = {8, 10};
    facts.selectionShown = true;
    facts.stepNumber = 12;
    facts.drawStepsLeft = 4;
    facts.backBitmap = background;
    facts.backPicture = background != nullptr;
  }
  ~Table() { DeleteObject(background); }
};

// The resource library, loaded once.
inline HMODULE Resources() {
  static HMODULE module = LoadLibraryA("Tarvo_Res.dll");
  return module;
}

// The board's pictures; the benchmark stops with a message without them.
inline bool Ready(benchmark::State& state, CBoardPaint& paint) {
  if (Resources() && paint.LoadBitmaps(Resources()) && paint.LoadLogo("theme\\logo_0.bmp"))
    return true;
  state.SkipWithError("Tarvo_Res.dll or the theme pictures not found: run from the install folder");
  return false;
}

}  // namespace bench
