// The board view's layout arithmetic: seats' places and panels, the button columns, and the facts
// the drawing reads of the game and the document.
#include "board_paint.h"
#include "game_table.h"
#include "jump_doc.h"

namespace {

// Grid positions of the four sides: left, right, top, bottom.
constexpr POINT kSideGrid[4] = {{0, 11}, {33, 22}, {22, 0}, {11, 33}};

}  // namespace

// Going round by seat number matches the turning of the board: for own seat 1 of four with
// clockWise on, seat 2 is at the left, 3 at the top and 0 at the right.
std::vector<SeatPlace> SeatPlaces(int ownSeat, int playerCount, BOOL clockWise) {
  std::vector<SeatPlace> places;
  auto add = [&](int step, int side) {
    const POINT grid = kSideGrid[side];
    places.push_back({(ownSeat + step) % kSeatCount, static_cast<int>(grid.x),
                      static_cast<int>(grid.y), side});
  };
  // With two players only the own seat and the one opposite, two steps on, have places.
  const bool sides = playerCount > 2;
  add(0, 3);
  if (sides) add(1, clockWise ? 0 : 1);
  add(2, 2);
  if (sides) add(3, clockWise ? 1 : 0);
  return places;
}

SeatPlace SeatPlaceOf(int seat, int ownSeat, int playerCount, BOOL clockWise) {
  for (const SeatPlace& place : SeatPlaces(ownSeat, playerCount, clockWise))
    if (place.seat == seat) return place;
  // Side -1 marks a seat without a place in this game.
  return {seat, 0, 0, -1};
}

// In an 800 x 600 view the bottom panel starts at (242, 492), 88 pixels above the board's lower
// edge at 580.
POINT SeatPanelOrigin(const BoardGeometry& g, int gx, int gy, int side) {
  POINT p{g.X + gx * g.w, g.Y + gy * g.h};
  switch (side) {
    case 0: p.y -= 88; break;
    case 1: p.x -= 61; break;
    case 3: p.x -= 64, p.y -= 88; break;
    default: break;
  }
  return p;
}

POINT GameButtonOrigin(const BoardGeometry& g, int row, SIZE button) {
  // Rows count from 1. Dividing last rounds the whole distance once: a height of 24 puts rows 2
  // and 3 at 28 and 57 pixels below row 1.
  return {g.X + 21 * g.w + (7 * g.w - 64) / 2, g.Y + 22 * g.h + (row - 1) * button.cy * 6 / 5};
}

// Index 0 is the lowest button and higher ones stack upwards with 5 pixels between them.
RECT SideButtonRect(int cx, int cy, SIZE button, int index) {
  const int width = button.cx + 12;
  RECT r;
  r.right = cx - 14;
  r.left = r.right - width;
  r.bottom = cy - 2 - index * (button.cy + 5);
  r.top = r.bottom - button.cy;
  return r;
}

BoardPaintFacts PaintFactsOf(CGameTable& table, const CJumpDoc* doc) {
  BoardPaintFacts f;
  const TableDocument& d = table.Doc();
  // The facts point at the table's own board, so they must not be used after the table is gone.
  f.board = &table.Board();
  f.playerCount = d.playerCount;
  f.clockWise = d.clockWise;
  f.matchMode = d.matchMode;
  f.names = d.names;
  f.secondNames = d.secondNames;
  f.lastFrom = table.LastFrom();
  f.lastTo = table.LastTo();
  f.selectionShown = table.SelectionShown();
  f.stepNumber = table.Turns().GetStepNumber();
  f.drawStepsLeft = table.Turns().GetDrawStepsLeft();
  // Without a document the background fields keep their initial values.
  if (doc) {
    f.greenChg = doc->m_bGreenChg != 0;
    f.backPicture = doc->m_bBmpBackground != 0;
    f.backColor = doc->m_crBackColor;
    f.backBitmap = static_cast<HBITMAP>(doc->m_bmpBackground.GetSafeHandle());
    f.backPalette = doc->m_bmpBackground.GetPalette();
  }
  return f;
}
