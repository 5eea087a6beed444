// The board model: cells kept in the cell store, the topology grid of points and links, the own
// view of a layout, the turning between board and screen, and a text notation of a position.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "windows.h"

constexpr int kBoardSize = 17;                      // points per row and per column
constexpr int kBoardCells = kBoardSize * kBoardSize;  // 289
constexpr int kGridSize = 2 * kBoardSize - 1;        // 33: points and the links between them

// Point types: the topology grid's value at [2y][2x].
enum : LONG { kNoPoint = 0, kHeadquarters = 1, kCamp = 2, kStation = 3 };

// Link codes of the topology grid.
enum : LONG {
  kRoadAcross = 11,  // horizontal road: one step only
  kRoadAlong = 12,   // vertical road
  kRoadFall = 13,    // camp diagonal joining (x, y) with (x + 1, y + 1)
  kRoadRise = 14,    // camp diagonal joining (x + 1, y) with (x, y + 1)
  kRailAcross = 21,  // horizontal railway, also a pass-through position of the centre
  kRailAlong = 22,   // vertical railway, likewise
  kArcFall1 = 23,    // corner arc (5, 10)-(6, 11)
  kArcFall2 = 24,    // corner arc (10, 5)-(11, 6)
  kArcRise1 = 25,    // corner arc (11, 10)-(10, 11)
  kArcRise2 = 26,    // corner arc (6, 5)-(5, 6)
  // 27, 29, 31, 33 horizontal and 28, 30, 32, 34 vertical railways between an arm's front
  // corner and the centre.
};

// Piece codes the rules know; the others differ only in their pictures and fights.
enum : LONG { kPieceEngineer = 8, kPieceFlag = 9, kPieceMine = 11, kPieceBomb = 12 };
// Another seat's piece whose kind this client is not told (any code above the bomb's).
constexpr LONG kPieceCovered = 13;

// A visit mark: a cell at or above it holds no piece. The move search keeps its own marks, so
// only a board written from outside can hold one.
constexpr LONG kVisitMark = 1000;

// Table states kept in the cell store (1: a table of the player's own, which entering replaces).
enum : LONG { kTableLocal = 1, kTablePlaying = 2, kTableWatching = 3 };

// The text reported as a fault when the cell store cannot be allocated.
inline constexpr char kCellStoreFaultText[] = "内存堆栈分配失败";

/// A board point: x the column, y the row, both 0 to 16; (-1, -1) for none.
struct BoardPoint {
  LONG x = -1;
  LONG y = -1;
  bool operator==(const BoardPoint&) const = default;
};

/// The seat of a cell value (value / 100) and its piece code (the rest).
inline LONG CellOwner(LONG value) { return value / 100; }
inline LONG CellCode(LONG value) { return value % 100; }
/// True when both values are pieces of one owner (a visit mark is nobody's).
bool SameOwner(LONG a, LONG b);
/// True for a point inside the 17 x 17 board.
inline bool IsOnBoard(int x, int y) { return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize; }

/// The board of one table: the cell values, their store and the topology of roads and railways.
class CBoard {
 public:
  /// Fills the topology grid; the board has no cell store until RebuildCellStore.
  CBoard();
  ~CBoard();
  CBoard(const CBoard&) = delete;
  CBoard& operator=(const CBoard&) = delete;

  /// Fills the topology grid: the top arm and the centre as written, the other arms copied.
  void InitBoardTopology();
  /// The topology grid's value at [row][column], 0 off the grid.
  LONG GridValue(int row, int column) const {
    if (row < 0 || row >= kGridSize || column < 0 || column >= kGridSize) return 0;
    return m_grid[row][column];
  }
  /// The point type of (x, y): kHeadquarters, kCamp, kStation, or 0 for no point (also off board).
  LONG PointType(int x, int y) const { return GridValue(2 * y, 2 * x); }

  /// Makes a new cell store (all cells 0), keeping the table state and own seat. In table state 2
  /// then places the own layout: the layout file at arrayFile, else the built-in default. FALSE
  /// when the store cannot be allocated: the board then has no cells (report
  /// kCellStoreFaultText).
  BOOL RebuildCellStore(LPCSTR arrayFile = nullptr);
  bool HasCellStore() const { return m_store != nullptr; }
  /// Frees the cell store (the window is going); table state and own seat are kept.
  void FreeCellStore() {
    m_store.reset();
    m_offset = 0;
  }
  /// The storage offset of the current store (10 to 69; 0 without a store).
  LONG StorageOffset() const { return m_offset; }

  /// The cell at (row, column); 0 off the board or without a store.
  LONG GetBoardCell(int row, int column) const {
    if (!m_store || !IsOnBoard(column, row)) return 0;
    const DWORD stored = m_store[CellIndex(m_offset, row, column)];
    const DWORD mask = m_store[MaskIndex(m_offset, row, column)];
    const DWORD plain = ((stored - mask) ^ static_cast<DWORD>(row * column)) -
                        static_cast<DWORD>(m_offset);
    return static_cast<LONG>(plain);
  }
  /// Stores a cell; a point off the board or a board without a store is left alone.
  void SetBoardCell(int row, int column, LONG value) {
    if (!m_store || !IsOnBoard(column, row)) return;
    const DWORD mask = m_store[MaskIndex(m_offset, row, column)];
    m_store[CellIndex(m_offset, row, column)] =
        ((static_cast<DWORD>(value) + static_cast<DWORD>(m_offset)) ^
         static_cast<DWORD>(row * column)) +
        mask;
  }

  LONG TableState() const;
  void SetTableState(LONG state);
  LONG OwnSeat() const;
  void SetOwnSeat(LONG seat);

  /// Sets every cell to 0.
  void ClearCells();
  /// Removes the pieces of one seat (cells strictly between seat x 100 and seat x 100 + 100).
  void ClearSeat(int seat);

  /// Places the built-in default layout in the own view (owner 0, rows 11 to 16).
  void PlaceDefaultLayout();
  /// Turns the own layout (rows 11 to 16, columns 6 to 10, values 1 to 99) into the own arm with
  /// the owner added. Nothing for seat 0.
  void TurnOwnLayoutToArm();

  /// The position as text: "value@x,y" for every non-empty cell, row by row, space-separated.
  std::string ToText() const;
  /// Clears the board and sets the cells the text names. False, with the board cleared, on a
  /// malformed text or a point off the board.
  bool FromText(const char* text);
  /// True when every cell is empty or a piece (owner 0 to 3, code 1 to 99) standing on a point.
  bool IsConsistent() const;

 private:
  // Where the cells and their masks lie in a store with storage offset k, in words.
  static size_t CellIndex(LONG k, int row, int column) { return k * 512 + 2 + row * kBoardSize + column; }
  static size_t MaskIndex(LONG k, int row, int column) {
    return k * 1024 + 2 + 2 * (row * kBoardSize + column);
  }
  struct Carried {
    LONG tableState = 0;
    LONG ownSeat = 0;
  };
  LONG m_grid[kGridSize][kGridSize];
  std::unique_ptr<DWORD[]> m_store;  // words 0 and 1: table state and own seat; then cells, masks
  LONG m_offset = 0;
  Carried m_carried;  // the two words while there is no store
};

/// The board point (x, y) of own-view point (row, column) for own seat `seat` (0 to 3).
BoardPoint OwnViewToBoard(int seat, int row, int column);

/// Turns board point (x, y) of own seat `seat` to the screen grid, the own arm at the bottom;
/// with clockWise off the screen is mirrored left to right.
void TurnToScreen(int seat, BOOL clockWise, LONG& x, LONG& y);
/// The inverse of TurnToScreen.
void TurnToBoard(int seat, BOOL clockWise, LONG& x, LONG& y);
