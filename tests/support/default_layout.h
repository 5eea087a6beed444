// A seat's built-in default layout in its arm, as its client sends it at the start of a game.
// For the tests of the game and of the test server, which link the game.
#pragma once

#include "board.h"
#include "game_records.h"

inline LayoutRecord DefaultLayout(int seat) {
  CBoard board;
  board.SetTableState(kTablePlaying);
  board.SetOwnSeat(seat);
  board.RebuildCellStore();
  board.TurnOwnLayoutToArm();
  LayoutRecord layout;
  layout.seat = seat;
  for (int i = 0; i < kBoardCells; ++i) layout.cells[i] = board.GetBoardCell(i / kBoardSize, i % kBoardSize);
  return layout;
}
