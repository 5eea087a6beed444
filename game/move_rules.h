// The movement rules: whether the selected piece may reach a point and by which path, whether a
// seat can move at all, and the swaps allowed while a layout is arranged.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "board.h"
#include "windows.h"

constexpr int kMaxPathPoints = 1000;

/// The search state of one board: the selected point, the target and the path between them.
/// It reads the board's cells through GetBoardCell, or from plain cells its owner keeps in step
/// with the board, and keeps its visit marks to itself.
class CMoveRules {
 public:
  explicit CMoveRules(CBoard& board);

  /// The board's cells row by row (index y * kBoardSize + x) as plain values, which the owner
  /// keeps in step with every change of the board's cells while they are set: the searches read
  /// these rather than decoding the store. nullptr (as at first): read through the board.
  /// CheckLayoutSwap, which changes cells, always goes through the board.
  void ReadCellsFrom(const LONG* cells) { m_cells = cells; }

  /// The number of players at the table (the ally test applies to four) and rule flag A (the
  /// bomb turns freely on railways).
  void SetPlayerCount(int count) { m_playerCount = count; }
  void SetRuleFlagA(BOOL on) { m_ruleFlagA = on; }

  void SetSelected(BoardPoint point) { m_selected = point; }
  BoardPoint Selected() const { return m_selected; }
  BoardPoint Target() const { return m_target; }
  /// The points passed by the last successful search, neither end included.
  int PathLength() const { return m_pathLength; }
  const BoardPoint* Path() const { return m_path; }
  /// True when the last target asked about was not a point.
  BOOL NotAPoint() const { return m_notAPoint; }

  /// True when the piece at the selected point may move to (x, y); the path is then kept.
  BOOL CanMoveTo(int x, int y);
  /// Every point the piece at the selected point may move to, row by row from the top and left
  /// to right in a row, each as CanMoveTo would answer it, from one search per first direction
  /// rather than one per target. No path is kept; the target stays as it was.
  void MoveTargets(std::vector<BoardPoint>& targets);
  /// The points the last MoveTargets stepped onto, a bit per index y * kBoardSize + x in
  /// kPointWords words: with the selected point, every cell it read, so its answer stands while
  /// none of those cells changes.
  static constexpr int kPointWords = (kBoardCells + 63) / 64;
  const std::uint64_t* EnteredPoints() const { return m_entered; }
  /// Class 0: the best of the eight first directions; class 1 to 8: a step in that direction
  /// (1 up-left, clockwise to 8 left) from (x, y) and the search on from there.
  BOOL SearchRailPath(int x, int y, int directionClass);
  /// The depth-first search from (x, y) towards the target.
  BOOL FindRailPath(int x, int y);
  /// Whether one step from (x1, y1) to the neighbouring (x2, y2) is allowed in the current state;
  /// an allowed step is taken (its road or railway used, its direction kept). Every step of the
  /// searches is asked here.
  BOOL CanStep(int x1, int y1, int x2, int y2);
  /// True when no piece of `seat` can move. Leaves the selected point as it was.
  BOOL HasNoMove(int seat);
  /// The layout rules of swapping the selected piece with the own piece at (x, y); the two cells
  /// are exchanged when allowed.
  BOOL CheckLayoutSwap(int x, int y);

 private:
  struct StepState {
    LONG direction;
    BOOL roadUsed;
    BOOL railUsed;
  };
  // What one step from a point in one direction class asks and does, read once from the topology:
  // the kind of link (none, road, railway), the direction bits it needs (0: none tested) and the
  // direction it leaves (-1: unchanged).
  struct StepRule {
    signed char kind;
    LONG needs;
    LONG sets;
  };
  enum : signed char { kNoLink = 0, kRoadLink = 1, kRailLink = 2 };
  struct Topology {
    StepRule steps[kBoardCells][9];
    unsigned char linked[kBoardCells];  // bit k - 1: class k has a link from the point
    unsigned char railed[kBoardCells];  // bit k - 1: that link is a railway
    LONG types[kBoardCells];            // the point type
  };
  static const Topology& SharedTopology();
  static StepRule RuleOf(const CBoard& board, int x, int y, int directionClass);
  static StepRule StraightRule(LONG link, LONG road, LONG needs, LONG sets);
  static StepRule ArcRule(LONG link, LONG arcA, LONG needsA, LONG setsA, LONG arcB, LONG needsB,
                          LONG setsB);

  void ResetState();
  void ForgetEntered();
  // The piece `a` at the selected point moves at all: a piece, not a mine, not in a headquarters.
  bool PieceMoves(LONG a) const;
  // The piece `a` may end a move on a point of `type` holding `b`, whatever the way there.
  bool MayEndOn(LONG a, LONG type, LONG b) const;
  // The piece `a` may turn at any point of a railway run.
  bool TurnsFreely(LONG a) const;
  void ClearVisitMarks();
  StepState Keep() const { return {m_direction, m_roadUsed, m_railUsed}; }
  void Restore(const StepState& s);
  inline BOOL TakeStep(const StepRule& rule);
  BOOL SearchClass(int x, int y, int directionClass);
  BOOL SearchBestClass(int x, int y);
  BOOL FindFreePath(int at, bool onRail);
  void EnterFreeReach(int x, int y, int directionClass);
  void Enter(int at) {
    if (m_keepEntered) m_entered[at / 64] |= std::uint64_t{1} << (at % 64);
  }
  bool Entered(int at) const { return m_entered[at / 64] >> (at % 64) & 1; }
  // The cell at a point on the board, by its index; at (x, y), 0 off the board.
  LONG CellAt(int at) const {
    return m_cells ? m_cells[at] : m_board.GetBoardCell(at / kBoardSize, at % kBoardSize);
  }
  LONG Cell(int x, int y) const {
    if (!m_cells) return m_board.GetBoardCell(y, x);
    return IsOnBoard(x, y) ? m_cells[y * kBoardSize + x] : 0;
  }
  BOOL AreAllies(LONG a, LONG b) const;

  CBoard& m_board;
  const LONG* m_cells = nullptr;
  const Topology& m_topology;
  int m_playerCount = 2;
  BOOL m_ruleFlagA = FALSE;

  BoardPoint m_selected;
  BoardPoint m_target;
  int m_targetIndex = -1;  // y * kBoardSize + x of the target, -1 for none
  int m_pathLength = 0;
  BoardPoint m_path[kMaxPathPoints];
  BoardPoint m_bestPath[kBoardCells];  // a class search's path visits each point at most once
  // The points the current class search has visited: stamped with its number, so that forgetting
  // them all is one increment; listed too, for the free search's shortcut.
  unsigned m_visitStamp[kBoardCells] = {};
  unsigned m_searchNumber = 1;
  int m_visitedCount = 0;
  int m_visited[kBoardCells];
  // The points the searches stepped onto since MoveTargets began, a bit per index
  // (y * kBoardSize + x); only MoveTargets keeps them.
  bool m_keepEntered = false;
  std::uint64_t m_entered[kPointWords] = {};
  LONG m_direction = -1;
  BOOL m_roadUsed = FALSE;
  BOOL m_railUsed = FALSE;
  BOOL m_freeTurn = FALSE;
  BOOL m_notAPoint = FALSE;
};

/// The direction class of each step: 1 (-1, -1), 2 (0, -1), 3 (1, -1), 4 (1, 0), 5 (1, 1),
/// 6 (0, 1), 7 (-1, 1), 8 (-1, 0); index 0 unused.
inline constexpr int kClassDx[9] = {0, -1, 0, 1, 1, 1, 0, -1, -1};
inline constexpr int kClassDy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
/// The direction class of a step by [dy + 1][dx + 1]; 0 for no step.
inline constexpr int kClassOfStep[3][3] = {{1, 2, 3}, {8, 0, 4}, {7, 6, 5}};

// A step tests the direction (unless the piece turns freely), then takes the road or railway.
inline BOOL CMoveRules::TakeStep(const StepRule& rule) {
  if (rule.kind == kNoLink) return FALSE;
  if (rule.needs && !m_freeTurn && !(m_direction & rule.needs)) return FALSE;
  if (rule.kind == kRoadLink) {
    if (m_roadUsed || m_railUsed) return FALSE;
    m_roadUsed = TRUE;
  } else {
    if (m_roadUsed) return FALSE;
    m_railUsed = TRUE;
  }
  if (rule.sets != -1) m_direction = rule.sets;
  return TRUE;
}

// Every step of the searches comes here (in the header, so that it is part of each step rather
// than a call). A neighbour off the board has no link in the topology, so only the point stepped
// from is looked at; unsigned, a coordinate below 0 is beyond the board too.
inline BOOL CMoveRules::CanStep(int x1, int y1, int x2, int y2) {
  const unsigned dx = static_cast<unsigned>(x2) - static_cast<unsigned>(x1) + 1u;
  const unsigned dy = static_cast<unsigned>(y2) - static_cast<unsigned>(y1) + 1u;
  if (static_cast<unsigned>(x1) >= kBoardSize || static_cast<unsigned>(y1) >= kBoardSize || dx > 2u ||
      dy > 2u)
    return FALSE;
  const int k = kClassOfStep[dy][dx];
  return k != 0 && TakeStep(m_topology.steps[y1 * kBoardSize + x1][k]);
}
