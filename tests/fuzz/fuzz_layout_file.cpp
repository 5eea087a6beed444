// Fuzzes the layout-file reader on arbitrary bytes, then places what it accepted for every seat:
// the board must hold only pieces on points afterwards, and the automatic load only the arm's.
#include <cstdint>
#include <cstdlib>

#include "board.h"
#include "layout_file.h"
#include "windows.h"

namespace {

CBoard& Board() {
  static CBoard* board = [] {
    auto* b = new CBoard;
    if (!b->RebuildCellStore()) std::abort();
    return b;
  }();
  return *board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LONG cells[kBoardCells];
  const LayoutRead result = ParseLayoutFile(data, size, cells);
  if (result != LayoutRead::kLoaded) {
    if (size >= sizeof(TW_LAYOUT_FILE) && result == LayoutRead::kShort) std::abort();
    return 0;
  }
  CBoard& board = Board();
  for (LONG state : {LONG{kTablePlaying}, LONG{kTableWatching}})
    for (int seat = 0; seat < 4; ++seat) {
      board.SetTableState(state);
      board.SetOwnSeat(seat);
      board.ClearCells();
      const LONG other = (seat + 1) % 4 * 100 + kPieceFlag;
      board.SetBoardCell(8, 8, other);  // another seat's piece, kept only while playing
      PlaceLayout(board, cells);
      if (!board.IsConsistent()) std::abort();
      // The centre turns onto itself for every seat: an own piece of the file may stand there.
      const LONG centre = board.GetBoardCell(8, 8);
      const bool own = centre != 0 && CellOwner(centre) == seat;
      if (!own && (centre == other) != (state == kTablePlaying)) std::abort();
    }
  board.ClearCells();
  if (TakeArmLayout(board, cells)) {
    for (int r = 0; r < kBoardSize; ++r)
      for (int c = 0; c < kBoardSize; ++c) {
        const LONG v = board.GetBoardCell(r, c);
        if (v < 0 || v > kPieceBomb) std::abort();
        if (v && (r < 11 || c < 6 || c > 10 || board.PointType(c, r) == kCamp)) std::abort();
      }
  }
  return 0;
}
