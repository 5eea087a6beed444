// CBoardPaint: the board view's drawing without a window: the board's pictures, the back buffer and
// the board's geometry; the board, pieces, marks, seat labels and captions drawn into DCs; and the
// arithmetic of the view's layout on resize.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board.h"
#include "board_geometry.h"
#include "game_types.h"
#include "view_effects.h"
#include "windows.h"

class CGameTable;
class CJumpDoc;

/// What the drawing reads of the game and the settings; the view fills one (PaintFactsOf) before
/// drawing. Pointers are borrowed for the call only.
struct BoardPaintFacts {
  const CBoard* board = nullptr;  // topology, own seat, table state; cells once its store exists
  int playerCount = 4;
  BOOL clockWise = TRUE;
  bool matchMode = false;  // the own pieces take colour slot 0
  bool greenChg = false;   // slot 1 drawn with its green variant
  // The back buffer's background: the picture stretched when backPicture is set and it exists,
  // else backColor.
  bool backPicture = false;
  COLORREF backColor = 0x808000;
  HBITMAP backBitmap = nullptr;
  HPALETTE backPalette = nullptr;
  // Seat label texts, kSeatCount each (null: no labels): "[name]" below the second name.
  const std::string* names = nullptr;
  const std::string* secondNames = nullptr;
  // Marks drawn by DrawBoard: the last move's source always, its target with selectionShown.
  BoardPoint lastFrom, lastTo;
  bool selectionShown = false;
  // The captions: "第%d步", and the draw countdown's two lines while it is 1 to 10.
  int stepNumber = 0;
  int drawStepsLeft = 0;
};

/// The facts of the table's game and of the document (null: the document's defaults).
BoardPaintFacts PaintFactsOf(CGameTable& table, const CJumpDoc* doc);

/// Piece strip sizes (frames of 16, 24 and 36 pixels).
enum class PieceSize { kSmall, kMiddle, kLarge };

/// Where a seat's panel and label stand: its grid position and the side of the board.
/// Side 0 left, 1 right, 2 top, 3 bottom (the own seat).
struct SeatPlace {
  int seat = 0;
  int gx = 0;
  int gy = 0;
  int side = 0;
};

/// The seats' places around the board, own seat first: own + 1, + 2, + 3 (modulo 4) clockwise on
/// the left, top, right, or with clockWise off on the right, top, left; the left and right seats
/// only with more than two players. The view's resize places the panels with clockWise on.
std::vector<SeatPlace> SeatPlaces(int ownSeat, int playerCount, BOOL clockWise);
/// The place of one seat (as SeatPlaces); side -1 when that seat has no place at this table.
SeatPlace SeatPlaceOf(int seat, int ownSeat, int playerCount, BOOL clockWise);
/// The top-left corner of a seat panel at grid (gx, gy) on `side`: (X + gx w, Y + gy h), less 88
/// in y for side 0, less 61 in x for side 1, as is for side 2, less 64 in x and 88 in y for side 3.
POINT SeatPanelOrigin(const BoardGeometry& geometry, int gx, int gy, int side);

/// The game buttons' column: the top-left corner of row 1 to 4 (rows 6/5 of a button's height
/// apart from Y + 22h, at x = X + 21w + (7w - 64) / 2). Row 1 start and IDC_GAME_SPARE3; row 2
/// save, IDC_GAME_SPARE2 and give up; row 3 load, IDC_GAME_SPARE1 and leave request; row 4
/// IDC_GAME_SPARE4.
POINT GameButtonOrigin(const BoardGeometry& geometry, int row, SIZE button);
/// The other buttons, bottom up, each a button 12 pixels wider than `button`.
inline constexpr int kSideButtons[] = {IDC_GAME_ASSIGN_WATCHERS, IDC_GAME_SHOW_PANE,
                                       IDC_GAME_OPEN_HISTORY, IDC_GAME_DIRECTION, IDC_GAME_SHOP};
/// The rectangle of kSideButtons[index] in a client of cx x cy: the lowest 2 pixels above the
/// bottom and 14 left of the right edge, each 5 pixels above the one below.
RECT SideButtonRect(int cx, int cy, SIZE button, int index);

/// The caption area (the step caption and the draw countdown), restored before each drawing.
inline constexpr RECT kCaptionArea = {20, 20, 170, 80};

/// The board view's pictures and back buffer, and everything drawn from them. Coordinates given
/// as (x, y) are board points; they are turned to the screen for the own seat and clockWise.
class CBoardPaint {
 public:
  CBoardPaint();
  ~CBoardPaint();
  CBoardPaint(const CBoardPaint&) = delete;
  CBoardPaint& operator=(const CBoardPaint&) = delete;

  /// Finds the 58 pictures in the resource library; FALSE when one is missing (a missing picture
  /// is not drawn). Each is loaded when the board is stretched to a size that shows it and let go
  /// once stretched. Keeps the module for them and the loss strip, and the font's face name
  /// (string 108).
  BOOL LoadBitmaps(HMODULE resources);
  /// The logo picture (a bitmap file), the board's backing: the back buffer has it stretched under
  /// the whole board, its edge points' margins included. FALSE when it does not load.
  BOOL LoadLogo(LPCSTR path);

  /// Lays the board out for a client of cx x cy (RebuildBackBuffer does it too).
  void LayOut(int cx, int cy) { m_geometry = BoardGeometry::ForClient(cx, cy); }
  /// Lays the board out for a client of `client`'s size and remakes the back buffer: the
  /// background, the logo, the seat labels (when the board has its cells), every topology cell.
  void RebuildBackBuffer(const RECT& client, const BoardPaintFacts& facts);
  const BoardGeometry& Geometry() const { return m_geometry; }
  /// The back buffer's memory DC (null before the first rebuild); its bitmap is a 32-bit DIB.
  HDC BackBuffer() const { return m_backDC; }
  SIZE BackBufferSize() const { return m_backSize; }

  /// Copies the back buffer to dc, except the `excluded` rectangles (overlay, prompt window,
  /// seat panels), then draws the captions: the view's erase.
  void EraseCopy(HDC dc, const std::vector<RECT>& excluded, const BoardPaintFacts& facts);
  /// Every point drawn row by row, then the last move's marks; `excluded` stays untouched.
  void DrawBoard(HDC dc, const BoardPaintFacts& facts, const std::vector<RECT>& excluded);
  /// Point (x, y) restored from the back buffer, then its cell's piece drawn.
  void DrawPoint(HDC dc, const BoardPaintFacts& facts, int x, int y);
  /// The same with `value` drawn in place of the cell (0: the empty point; a value no seat 0 to 3
  /// owns draws no piece).
  void DrawPointValue(HDC dc, const BoardPaintFacts& facts, int x, int y, LONG value);
  /// A mark from the mark strip over point (x, y), as it stands (masked).
  void DrawMark(HDC dc, const BoardPaintFacts& facts, BoardPoint point, Mark mark);
  /// Point (x, y) copied from the back buffer (removes a piece or mark drawn there).
  BOOL BlitPoint(HDC dc, const BoardPaintFacts& facts, int x, int y);
  /// The caption area restored from the back buffer, then the captions drawn.
  void DrawCaptions(HDC dc, const BoardPaintFacts& facts);

  /// The loss animation of a seat's arm centred on board point `centre`: its rectangle, one of
  /// its 7 frames (the loss strip loaded on first use), and the area drawn back from the board.
  RECT LossRect(const BoardPaintFacts& facts, BoardPoint centre) const;
  void DrawLossFrame(HDC dc, const BoardPaintFacts& facts, BoardPoint centre, int frame);
  void RestoreArea(HDC dc, const BoardPaintFacts& facts, const RECT& area);

  /// The strip for half-spacings w x h: large when (w - w/5) x 2 or (h - h/5) x 2 reaches 28,
  /// else small when either is below 20, else middle.
  static PieceSize StripSize(int w, int h);
  /// The colour slot of a piece of `owner`: the owner, or in match mode (owner - own) mod 4.
  static int ColourSlot(LONG owner, int ownSeat, bool matchMode);
  /// The strip frame of a cell value: its code, frame 0 (covered) for codes above 12, -1 for 0
  /// and below.
  static int PieceFrame(LONG value);
  /// The draw countdown's two lines, empty unless 1 to 10 steps are left.
  static std::vector<std::string> DrawCountdownLines(int stepsLeft);

 private:
  // Draws into the back buffer clipped to `area`.
  template <class Draw> void DrawClipped(const RECT& area, Draw draw);
  // The topology picture (index, or -1) of each cell of the board's grid, row by row.
  static std::vector<int> GridTiles(const CBoard& board);
  void FillBackground(const BoardPaintFacts& facts);
  void DrawLogo();
  void DrawSeatLabel(const BoardPaintFacts& facts, const SeatPlace& place);
  // Every topology cell, or those that reach into `area`.
  void DrawGrid(const CBoard& board, const RECT* area = nullptr);
  // The piece strips, the mark strip and the topology pictures stretched once per board size.
  void ScalePictures();
  RECT ScreenRect(const BoardPaintFacts& facts, int x, int y) const;

  struct Impl;
  std::unique_ptr<Impl> m_impl;
  BoardGeometry m_geometry;
  HDC m_backDC = nullptr;
  SIZE m_backSize = {0, 0};
};
