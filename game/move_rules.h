// The movement rules: whether the selected piece may reach a point and by which path, whether a
// seat can move at all, and the swaps allowed while a layout is arranged.
#pragma once

#include <bitset>
#include <vector>

#include "board.h"
#include "windows.h"

constexpr int kMaxPathPoints = 1000;

/// The search state of one board: the selected point, the target and the path between them.
/// It reads and marks the board's cells only through GetBoardCell and SetBoardCell.
class CMoveRules {
 public:
  explicit CMoveRules(CBoard& board) : m_board(board) {}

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
  /// Class 0: the best of the eight first directions; class 1 to 8: a step in that direction
  /// (1 up-left, clockwise to 8 left) from (x, y) and the search on from there.
  BOOL SearchRailPath(int x, int y, int directionClass);
  /// The depth-first search from (x, y) towards the target.
  BOOL FindRailPath(int x, int y);
  /// Whether one step from (x1, y1) to the neighbouring (x2, y2) is allowed in the current state.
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
  BOOL RunClass(int directionClass);
  BOOL StraightStep(LONG link, LONG road, LONG needs, LONG sets);
  BOOL ArcStep(LONG link, LONG arcA, LONG needsA, LONG setsA, LONG arcB, LONG needsB, LONG setsB);
  BOOL RoadStep();
  BOOL RailStep();
  BOOL AreAllies(LONG a, LONG b) const;

  CBoard& m_board;
  int m_playerCount = 2;
  BOOL m_ruleFlagA = FALSE;

  BoardPoint m_selected;
  BoardPoint m_target;
  int m_pathLength = 0;
  BoardPoint m_path[kMaxPathPoints];
  int m_visitedCount = 0;
  BoardPoint m_visited[kBoardCells];  // the points the current class search has marked
  // The points the searches stepped onto since the last move check began, as a set and as
  // indexes (y * kBoardSize + x) in the order first stepped onto.
  std::bitset<kBoardCells> m_entered;
  int m_enteredCount = 0;
  int m_enteredOrder[kBoardCells];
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
