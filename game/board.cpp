// The board model: topology grid, cell store, own-view turning and the text notation.
#include "board.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "layout_file.h"
#include "random.h"

namespace {

// The top arm, grid rows 0 to 10 over grid columns 12 to 20; the other arms are copies of it.
constexpr LONG kTopArm[11][9] = {
    {3, 11, 1, 11, 3, 11, 1, 11, 3},      {12, 0, 12, 0, 12, 0, 12, 0, 12},
    {3, 21, 3, 21, 3, 21, 3, 21, 3},      {22, 13, 12, 14, 12, 13, 12, 14, 22},
    {3, 11, 2, 11, 3, 11, 2, 11, 3},      {22, 14, 12, 13, 12, 14, 12, 13, 22},
    {3, 11, 3, 11, 2, 11, 3, 11, 3},      {22, 13, 12, 14, 12, 13, 12, 14, 22},
    {3, 11, 2, 11, 3, 11, 2, 11, 3},      {22, 14, 12, 13, 12, 14, 12, 13, 22},
    {3, 21, 3, 21, 3, 21, 3, 21, 3},
};

// The built-in layout in the own view, rows 11 to 16 over columns 6 to 10; 0 is a camp.
constexpr LONG kDefaultLayout[6][5] = {
    {5, 8, 1, 8, 5}, {7, 0, 6, 0, 7}, {2, 12, 0, 12, 2},
    {4, 0, 6, 0, 4}, {3, 10, 8, 3, 11}, {11, 9, 11, 7, 6},
};

// The transposed copies of the top arm exchange horizontal and vertical links.
LONG Transposed(LONG value) {
  // Exchanging rows and columns leaves a falling or rising diagonal as it was, so codes 13 and 14
  // pass through unchanged like the point types.
  switch (value) {
    case kRoadAcross: return kRoadAlong;
    case kRoadAlong: return kRoadAcross;
    case kRailAcross: return kRailAlong;
    case kRailAlong: return kRailAcross;
    default: return value;
  }
}

// Bytes of a store with storage offset k.
size_t StoreWords(LONG k) { return (static_cast<size_t>(k) * 10240 + 2608) / 4; }

}  // namespace

// The limits leave out 0, 100, 200 and 300, which are no piece; they get band -1, and the test for
// a band of at least 0 keeps two empty cells from counting as one owner's.
bool SameOwner(LONG a, LONG b) {
  auto band = [](LONG v) {
    if (v >= 1 && v <= 99) return 0;
    if (v >= 101 && v <= 199) return 1;
    if (v >= 201 && v <= 299) return 2;
    if (v > 300) return 3;
    return -1;
  };
  return band(a) >= 0 && band(a) == band(b);
}

CBoard::CBoard() { InitBoardTopology(); }

CBoard::~CBoard() = default;

void CBoard::InitBoardTopology() {
  for (auto& row : m_grid)
    for (LONG& v : row) v = 0;
  for (int r = 0; r <= 10; ++r)
    for (int c = 12; c <= 20; ++c) {
      const LONG v = kTopArm[r][c - 12];
      // One entry fills four places: itself, its half turn at the bottom, and the two transposed
      // copies at the left and right. Entry (10, 12) also sets (22, 20), (12, 10) and (20, 22).
      m_grid[r][c] = v;
      m_grid[32 - r][32 - c] = v;
      m_grid[c][r] = Transposed(v);
      m_grid[32 - c][32 - r] = Transposed(v);
    }
  // The centre: nine stations on a square of railways, joined to the four arms.
  m_grid[11][11] = kArcRise2;
  m_grid[11][12] = 28;
  m_grid[11][16] = kRailAlong;
  m_grid[11][20] = 30;
  m_grid[11][21] = kArcFall2;
  // Only columns 12, 16 and 20 are stations. Columns 14 and 18 lie on board points too, but hold
  // the railway code because a piece merely passes through them.
  for (int r : {12, 16, 20}) {
    for (int c = 12; c <= 20; ++c) m_grid[r][c] = (c % 4 == 0) ? LONG{kStation} : LONG{kRailAcross};
  }
  for (int r : {13, 14, 15, 17, 18, 19})
    for (int c : {12, 16, 20}) m_grid[r][c] = kRailAlong;
  m_grid[12][11] = 27;
  m_grid[12][21] = 29;
  m_grid[16][11] = kRailAcross;
  m_grid[16][21] = kRailAcross;
  m_grid[20][11] = 33;
  m_grid[20][21] = 31;
  m_grid[21][11] = kArcFall1;
  m_grid[21][12] = 34;
  m_grid[21][16] = kRailAlong;
  m_grid[21][20] = 32;
  m_grid[21][21] = kArcRise1;
}

BOOL CBoard::RebuildCellStore(LPCSTR arrayFile) {
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  const LONG k = utc.wSecond % 60 + 10;
  // The size grows with k because the places of cells and masks do: for k = 10 the cells start at
  // word 5122, the masks at 10242, and the store has 26252 words.
  const size_t words = StoreWords(k);
  std::unique_ptr<DWORD[]> store(new (std::nothrow) DWORD[words]);
  if (!store) {
    // The old cells go too: the board stands empty rather than showing the last game.
    m_store.reset();
    m_offset = 0;
    return FALSE;
  }
  // Random words make the cells hard to find in memory; the masks are part of each value.
  CRandom random(static_cast<DWORD>(time(nullptr)));
  for (size_t i = 0; i < words; ++i)
    store[i] = static_cast<DWORD>(random.Next()) * static_cast<DWORD>(random.Next());
  // Both words must be read before the new store moves in, since they come from the old store when
  // there is one and words 0 and 1 of the new one are still random.
  const Carried carried{TableState(), OwnSeat()};
  m_store = std::move(store);
  // The offset must match the store before any cell is touched, because it decides both where a
  // cell lies and how its value is coded.
  m_offset = k;
  SetTableState(carried.tableState);
  SetOwnSeat(carried.ownSeat);
  // Until this runs, the random words would decode as arbitrary cell values.
  ClearCells();
  if (TableState() == kTablePlaying && !LoadLayoutFile(*this, arrayFile)) PlaceDefaultLayout();
  return TRUE;
}

LONG CBoard::TableState() const {
  return m_store ? static_cast<LONG>(m_store[0]) : m_carried.tableState;
}

// Writing both copies keeps m_carried current, so the state survives when the store is freed or a
// new one cannot be allocated.
void CBoard::SetTableState(LONG state) {
  m_carried.tableState = state;
  if (m_store) m_store[0] = static_cast<DWORD>(state);
}

LONG CBoard::OwnSeat() const { return m_store ? static_cast<LONG>(m_store[1]) : m_carried.ownSeat; }

void CBoard::SetOwnSeat(LONG seat) {
  m_carried.ownSeat = seat;
  if (m_store) m_store[1] = static_cast<DWORD>(seat);
}

void CBoard::ClearCells() {
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) SetBoardCell(r, c, 0);
}

// An own layout not yet turned to its arm has values 1 to 99, so it counts as seat 0's here.
void CBoard::ClearSeat(int seat) {
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const LONG v = GetBoardCell(r, c);
      if (v > seat * 100 && v < seat * 100 + 100) SetBoardCell(r, c, 0);
    }
}

void CBoard::PlaceDefaultLayout() {
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) SetBoardCell(11 + r, 6 + c, kDefaultLayout[r][c]);
}

// Seat 0 needs no turning, as its arm is the own view itself. For seat 1, a 9 at row 16, column 7
// goes to point (0, 7) and becomes 109.
void CBoard::TurnOwnLayoutToArm() {
  const int seat = OwnSeat();
  if (seat == 0) return;
  LONG own[6][5];
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) {
      const LONG v = GetBoardCell(11 + r, 6 + c);
      // Values of 100 and more already carry a seat and stay where they are.
      own[r][c] = (v >= 1 && v <= 99) ? v : 0;
      if (own[r][c]) SetBoardCell(11 + r, 6 + c, 0);
    }
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) {
      if (!own[r][c]) continue;
      const BoardPoint p = OwnViewToBoard(seat, 11 + r, 6 + c);
      SetBoardCell(p.y, p.x, own[r][c] + seat * 100);
    }
}

std::string CBoard::ToText() const {
  std::string text;
  char entry[32];
  for (int r = 0; r < kBoardSize; ++r)
    for (int c = 0; c < kBoardSize; ++c) {
      const LONG v = GetBoardCell(r, c);
      if (!v) continue;
      // The column comes before the row, the reverse of the cell accessors' order: 109 in row 7,
      // column 0 is written as 109@0,7.
      std::snprintf(entry, sizeof entry, "%s%d@%d,%d", text.empty() ? "" : " ", static_cast<int>(v),
                    c, r);
      text += entry;
    }
  return text;
}

// A null or empty text is a valid empty position. A point named twice keeps its last value, and
// values are not checked here; IsConsistent does that.
bool CBoard::FromText(const char* text) {
  ClearCells();
  const char* p = text ? text : "";
  while (*p) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    int value = 0, x = 0, y = 0, used = 0;
    // The %n is not counted in the result, so 3 means all the numbers were read. The character at
    // p[used] must end the entry, which rejects text such as 5@1,2x.
    if (std::sscanf(p, "%d@%d,%d%n", &value, &x, &y, &used) != 3 || !IsOnBoard(x, y) ||
        (p[used] != ' ' && p[used] != '\0')) {
      ClearCells();
      return false;
    }
    SetBoardCell(y, x, value);
    p += used;
  }
  return true;
}

bool CBoard::IsConsistent() const {
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x) {
      const LONG v = GetBoardCell(y, x);
      if (v == 0) continue;
      // The code test catches 100, 200 and 300, which are within the range but name a seat without
      // a piece.
      if (v < 1 || v >= 400 || CellCode(v) == 0 || PointType(x, y) == kNoPoint) return false;
    }
  return true;
}

// This undoes TurnToScreen with clockWise on. Row 11, column 6 becomes (6, 11), (5, 6), (10, 5)
// and (11, 10) for seats 0 to 3.
BoardPoint OwnViewToBoard(int seat, int row, int column) {
  switch (seat) {
    case 1: return {16 - row, column};
    case 2: return {16 - column, 16 - row};
    case 3: return {row, 16 - column};
    default: return {column, row};
  }
}

void TurnToScreen(int seat, BOOL clockWise, LONG& x, LONG& y) {
  const LONG bx = x, by = y;
  switch (seat) {
    case 1: x = by, y = 16 - bx; break;
    case 2: x = 16 - bx, y = 16 - by; break;
    case 3: x = 16 - by, y = bx; break;
    default: break;
  }
  // The mirroring comes after the turn because it acts on the screen's columns, not the board's.
  if (!clockWise) x = 16 - x;
}

void TurnToBoard(int seat, BOOL clockWise, LONG& x, LONG& y) {
  TurnToScreen(seat, clockWise, x, y);
  // All the other cases are their own inverse. An unmirrored quarter turn is not, and applied
  // twice it makes a half turn, which is taken back here: for seat 1, screen (6, 11) gives (11,
  // 10), then (5, 6).
  if (clockWise && (seat == 1 || seat == 3)) {
    x = 16 - x;
    y = 16 - y;
  }
}
