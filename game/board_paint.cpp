// The board view's drawing: pictures loaded from the resource library, the back buffer, and the
// board's points, pieces, marks, seat labels and captions drawn from them.
#include "board_paint.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "resource_ids.h"

namespace {

// The view's 58 pictures in the order it loads them: the small topology pictures, the large ones
// with the mark strip, then the piece strips by size.
constexpr UINT kLoadOrder[] = {
    IDB_BOARD_SMALL_HEADQUARTERS, IDB_BOARD_SMALL_CAMP, IDB_BOARD_SMALL_STATION,
    IDB_BOARD_SMALL_ROAD_ACROSS, IDB_BOARD_SMALL_ROAD_ALONG, IDB_BOARD_SMALL_ROAD_FALL,
    IDB_BOARD_SMALL_ROAD_RISE, IDB_BOARD_SMALL_RAIL_ACROSS, IDB_BOARD_SMALL_RAIL_ALONG,
    IDB_BOARD_SMALL_ARC_FALL1, IDB_BOARD_SMALL_ARC_FALL2, IDB_BOARD_SMALL_ARC_RISE1,
    IDB_BOARD_SMALL_ARC_RISE2, IDB_BOARD_SMALL_FRONT_RAIL33, IDB_BOARD_SMALL_FRONT_RAIL29,
    IDB_BOARD_SMALL_FRONT_RAIL31, IDB_BOARD_SMALL_FRONT_RAIL27, IDB_BOARD_SMALL_FRONT_RAIL34,
    IDB_BOARD_SMALL_FRONT_RAIL30, IDB_BOARD_SMALL_FRONT_RAIL32, IDB_BOARD_SMALL_FRONT_RAIL28,
    IDB_BOARD_LARGE_HEADQUARTERS, IDB_BOARD_LARGE_CAMP, IDB_BOARD_LARGE_STATION,
    IDB_BOARD_LARGE_ROAD_ACROSS, IDB_BOARD_LARGE_ROAD_ALONG, IDB_BOARD_LARGE_ROAD_FALL,
    IDB_BOARD_LARGE_ROAD_RISE, IDB_BOARD_LARGE_RAIL_ACROSS, IDB_BOARD_LARGE_RAIL_ALONG,
    IDB_BOARD_LARGE_ARC_FALL1, IDB_BOARD_LARGE_ARC_FALL2, IDB_BOARD_LARGE_ARC_RISE1,
    IDB_BOARD_LARGE_ARC_RISE2, IDB_BOARD_LARGE_FRONT_RAIL33, IDB_BOARD_LARGE_FRONT_RAIL29,
    IDB_BOARD_LARGE_FRONT_RAIL31, IDB_BOARD_LARGE_FRONT_RAIL27, IDB_BOARD_LARGE_FRONT_RAIL34,
    IDB_BOARD_LARGE_FRONT_RAIL30, IDB_BOARD_LARGE_FRONT_RAIL32, IDB_BOARD_LARGE_FRONT_RAIL28,
    IDB_MARKS, IDB_PIECES_MIDDLE_0, IDB_PIECES_MIDDLE_1, IDB_PIECES_MIDDLE_1_GREEN,
    IDB_PIECES_MIDDLE_2, IDB_PIECES_MIDDLE_3, IDB_PIECES_SMALL_0, IDB_PIECES_SMALL_1,
    IDB_PIECES_SMALL_1_GREEN, IDB_PIECES_SMALL_2, IDB_PIECES_SMALL_3, IDB_PIECES_LARGE_0,
    IDB_PIECES_LARGE_1, IDB_PIECES_LARGE_1_GREEN, IDB_PIECES_LARGE_2, IDB_PIECES_LARGE_3};
static_assert(std::size(kLoadOrder) == 58);

// Piece strips by size, each in the colour variants slot 0, slot 1, slot 1 green, slot 2, slot 3.
constexpr UINT kStrips[3][5] = {
    {IDB_PIECES_SMALL_0, IDB_PIECES_SMALL_1, IDB_PIECES_SMALL_1_GREEN, IDB_PIECES_SMALL_2,
     IDB_PIECES_SMALL_3},
    {IDB_PIECES_MIDDLE_0, IDB_PIECES_MIDDLE_1, IDB_PIECES_MIDDLE_1_GREEN, IDB_PIECES_MIDDLE_2,
     IDB_PIECES_MIDDLE_3},
    {IDB_PIECES_LARGE_0, IDB_PIECES_LARGE_1, IDB_PIECES_LARGE_1_GREEN, IDB_PIECES_LARGE_2,
     IDB_PIECES_LARGE_3}};
constexpr int kVariants = 5;
constexpr int kStripFrames = 13;
constexpr int kMarkFrames = 6;
constexpr int kLossPictures = 14;  // the loss strip: each frame's picture, then its mask

// The topology pictures by grid value: value, small, large.
struct TilePictures {
  LONG value;
  UINT small, large;
};
constexpr TilePictures kTiles[] = {
    {1, IDB_BOARD_SMALL_HEADQUARTERS, IDB_BOARD_LARGE_HEADQUARTERS},
    {2, IDB_BOARD_SMALL_CAMP, IDB_BOARD_LARGE_CAMP},
    {3, IDB_BOARD_SMALL_STATION, IDB_BOARD_LARGE_STATION},
    {11, IDB_BOARD_SMALL_ROAD_ACROSS, IDB_BOARD_LARGE_ROAD_ACROSS},
    {12, IDB_BOARD_SMALL_ROAD_ALONG, IDB_BOARD_LARGE_ROAD_ALONG},
    {13, IDB_BOARD_SMALL_ROAD_FALL, IDB_BOARD_LARGE_ROAD_FALL},
    {14, IDB_BOARD_SMALL_ROAD_RISE, IDB_BOARD_LARGE_ROAD_RISE},
    {21, IDB_BOARD_SMALL_RAIL_ACROSS, IDB_BOARD_LARGE_RAIL_ACROSS},
    {22, IDB_BOARD_SMALL_RAIL_ALONG, IDB_BOARD_LARGE_RAIL_ALONG},
    {23, IDB_BOARD_SMALL_ARC_FALL1, IDB_BOARD_LARGE_ARC_FALL1},
    {24, IDB_BOARD_SMALL_ARC_FALL2, IDB_BOARD_LARGE_ARC_FALL2},
    {25, IDB_BOARD_SMALL_ARC_RISE1, IDB_BOARD_LARGE_ARC_RISE1},
    {26, IDB_BOARD_SMALL_ARC_RISE2, IDB_BOARD_LARGE_ARC_RISE2},
    {27, IDB_BOARD_SMALL_FRONT_RAIL27, IDB_BOARD_LARGE_FRONT_RAIL27},
    {28, IDB_BOARD_SMALL_FRONT_RAIL28, IDB_BOARD_LARGE_FRONT_RAIL28},
    {29, IDB_BOARD_SMALL_FRONT_RAIL29, IDB_BOARD_LARGE_FRONT_RAIL29},
    {30, IDB_BOARD_SMALL_FRONT_RAIL30, IDB_BOARD_LARGE_FRONT_RAIL30},
    {31, IDB_BOARD_SMALL_FRONT_RAIL31, IDB_BOARD_LARGE_FRONT_RAIL31},
    {32, IDB_BOARD_SMALL_FRONT_RAIL32, IDB_BOARD_LARGE_FRONT_RAIL32},
    {33, IDB_BOARD_SMALL_FRONT_RAIL33, IDB_BOARD_LARGE_FRONT_RAIL33},
    {34, IDB_BOARD_SMALL_FRONT_RAIL34, IDB_BOARD_LARGE_FRONT_RAIL34}};

constexpr int kTileCount = static_cast<int>(std::size(kTiles));

// The index in kTiles of a grid value's picture, -1 for none.
int TileOf(LONG value) {
  for (int i = 0; i < kTileCount; ++i)
    if (kTiles[i].value == value) return i;
  return -1;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

// Text in white over its black shadow one pixel right and down, on a transparent background.
void ShadowedText(HDC dc, int x, int y, const std::string& text) {
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, x + 1, y + 1, text.c_str(), static_cast<int>(text.size()));
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The line height of the seat labels' two texts.
constexpr int kLabelLine = 16;
constexpr int kLabelMargin = 4;

}  // namespace

// A memory DC holding a top-down 32-bit DIB section.
struct PaintSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  int w = 0, h = 0;

  ~PaintSurface() { Free(); }
  // A surface of that size; one of the same size is kept as it is (it is drawn over whole).
  bool Make(int width, int height) {
    if (dc && width == w && height == h) return true;
    Free();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
      Free();
      return false;
    }
    old = SelectObject(dc, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    w = width, h = height;
    return true;
  }
  void Free() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
    dc = nullptr, bitmap = nullptr, old = nullptr, w = h = 0;
  }
};

struct CBoardPaint::Impl {
  HMODULE resources = nullptr;
  std::array<HBITMAP, 256> bitmaps{};  // by resource id
  std::string fontFace = "宋体";
  HFONT font = nullptr;
  HBITMAP logo = nullptr;
  HDC scratch = nullptr;  // holds one source picture at a time
  PaintSurface back;
  PaintSurface pieces[kVariants];  // the chosen strip in each variant, at the piece's size
  PaintSurface marks;              // the mark strip at the point's size
  PaintSurface tiles;              // the topology pictures side by side at the cell's size
  // What the back buffer was last drawn from: a rebuild from the same background, logo and
  // topology at the same size draws again only what the last seat labels covered, where a whole
  // redraw would stretch both pictures again (and a kept copy of them would cost a second buffer).
  struct BackKey {
    int cx = 0, cy = 0;
    bool picture = false;
    HBITMAP background = nullptr;
    COLORREF color = 0;
    HPALETTE palette = nullptr;
    HBITMAP logo = nullptr;
    std::vector<int> tiles;  // the topology picture of each cell, row by row; empty without a board
    bool operator==(const BackKey&) const = default;
  };
  BackKey backKey;
  bool backDrawn = false;        // backKey holds what the back buffer shows
  std::vector<RECT> labelAreas;  // what the seat labels of the last rebuild covered
  SIZE piece = {0, 0};
  SIZE scaledFor = {0, 0};  // the half-spacings the strips were stretched for

  ~Impl() {
    // The font is selected into the back buffer, and a selected font cannot be deleted.
    back.Free();
    for (HBITMAP b : bitmaps)
      if (b) DeleteObject(b);
    if (logo) DeleteObject(logo);
    if (font) DeleteObject(font);
    if (scratch) DeleteDC(scratch);
  }
  // A picture of the resource library, loaded when first asked for.
  HBITMAP Bitmap(UINT id) {
    if (id >= bitmaps.size()) return nullptr;
    if (!bitmaps[id] && resources) bitmaps[id] = LoadBitmapA(resources, MAKEINTRESOURCEA(id));
    return bitmaps[id];
  }
  // Lets a picture go once it has been stretched to the board's size: another size loads it again.
  void Release(UINT id) {
    if (id >= bitmaps.size() || !bitmaps[id]) return;
    DeleteObject(bitmaps[id]);
    bitmaps[id] = nullptr;
  }
  // Draws (a part of) a picture stretched into (x, y, w, h) of dc.
  void Stretch(HDC dc, int x, int y, int w, int h, HBITMAP from, int sx, int sy, int sw, int sh,
               DWORD rop) {
    if (!from) return;
    const HGDIOBJ old = SelectObject(scratch, from);
    StretchBlt(dc, x, y, w, h, scratch, sx, sy, sw, sh, rop);
    SelectObject(scratch, old);
  }
  // A strip of `frames` frames stretched frame by frame to `frame` pixels each.
  void ScaleStrip(PaintSurface& to, HBITMAP strip, int frames, SIZE frame) {
    const SIZE size = BitmapSize(strip);
    if (!size.cx || !to.Make(frame.cx * frames, frame.cy)) return;
    const int fw = size.cx / frames;
    for (int i = 0; i < frames; ++i)
      Stretch(to.dc, i * frame.cx, 0, frame.cx, frame.cy, strip, i * fw, 0, fw, size.cy, SRCCOPY);
  }
};

CBoardPaint::CBoardPaint() : m_impl(std::make_unique<Impl>()) {
  m_impl->scratch = CreateCompatibleDC(nullptr);
}

CBoardPaint::~CBoardPaint() = default;

BOOL CBoardPaint::LoadBitmaps(HMODULE resources) {
  Impl& d = *m_impl;
  d.resources = resources;
  char face[LF_FACESIZE] = {};
  if (LoadStringA(resources, IDS_BOARD_FONT_FACE, face, sizeof face) > 0) d.fontFace = face;
  // Each is loaded when the board is first stretched to a size that shows it.
  BOOL all = TRUE;
  for (UINT id : kLoadOrder)
    if (!FindResourceA(resources, MAKEINTRESOURCEA(id), RT_BITMAP)) all = FALSE;
  return all;
}

BOOL CBoardPaint::LoadLogo(LPCSTR path) {
  HBITMAP logo = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (!logo) return FALSE;
  if (m_impl->logo) DeleteObject(m_impl->logo);
  m_impl->logo = logo;
  return TRUE;
}

PieceSize CBoardPaint::StripSize(int w, int h) {
  const int across = (w - w / 5) * 2, down = (h - h / 5) * 2;
  if (across >= 28 || down >= 28) return PieceSize::kLarge;
  if (across < 20 || down < 20) return PieceSize::kSmall;
  return PieceSize::kMiddle;
}

int CBoardPaint::ColourSlot(LONG owner, int ownSeat, bool matchMode) {
  if (!matchMode) return static_cast<int>(owner);
  return static_cast<int>(((owner - ownSeat) % kSeatCount + kSeatCount) % kSeatCount);
}

int CBoardPaint::PieceFrame(LONG value) {
  if (value <= 0) return -1;
  const LONG code = CellCode(value);
  return code > 12 ? 0 : static_cast<int>(code);
}

std::vector<std::string> CBoardPaint::DrawCountdownLines(int stepsLeft) {
  if (stepsLeft < 1 || stepsLeft > 10) return {};
  char second[64];
  std::snprintf(second, sizeof second, "还有%d步就自动和棋。", stepsLeft);
  return {"在子力不接触的情况下", second};
}

void CBoardPaint::RebuildBackBuffer(const RECT& client, const BoardPaintFacts& facts) {
  Impl& d = *m_impl;
  const int cx = client.right - client.left, cy = client.bottom - client.top;
  LayOut(cx, cy);
  m_backDC = nullptr;
  m_backSize = {0, 0};
  if (d.back.w != cx || d.back.h != cy) d.backDrawn = false;  // a new buffer holds nothing yet
  if (!d.back.Make(cx, cy)) return;
  m_backDC = d.back.dc;
  m_backSize = {cx, cy};
  if (!d.font)
    d.font = CreateFontA(14, 7, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                         d.fontFace.c_str());
  SelectObject(m_backDC, d.font);
  SetBkMode(m_backDC, TRANSPARENT);
  ScalePictures();
  Impl::BackKey key{cx, cy, facts.backPicture, facts.backBitmap, facts.backColor, facts.backPalette, d.logo,
                    facts.board ? GridTiles(*facts.board) : std::vector<int>{}};
  // The same picture under other labels: only what the last labels covered is drawn again.
  const bool relabel = d.backDrawn && d.backKey == key;
  std::vector<RECT> redrawn = relabel ? d.labelAreas : std::vector<RECT>{};
  if (relabel) {
    for (const RECT& r : redrawn) DrawClipped(r, [&] { FillBackground(facts), DrawLogo(); });
  } else {
    FillBackground(facts);
    DrawLogo();
  }
  d.labelAreas.clear();
  if (facts.board && facts.board->HasCellStore() && facts.names && facts.secondNames)
    for (const SeatPlace& place :
         SeatPlaces(facts.board->OwnSeat(), facts.playerCount, facts.clockWise))
      DrawSeatLabel(facts, place);
  // The topology stands over the labels, as in a whole redraw.
  if (relabel) {
    redrawn.insert(redrawn.end(), d.labelAreas.begin(), d.labelAreas.end());
    for (const RECT& r : redrawn) DrawClipped(r, [&] { DrawGrid(*facts.board, &r); });
  } else if (facts.board) {
    DrawGrid(*facts.board);
  }
  d.backKey = std::move(key);
  d.backDrawn = true;
}

template <class Draw>
void CBoardPaint::DrawClipped(const RECT& area, Draw draw) {
  const int saved = SaveDC(m_backDC);
  IntersectClipRect(m_backDC, area.left, area.top, area.right, area.bottom);
  draw();
  RestoreDC(m_backDC, saved);
}

std::vector<int> CBoardPaint::GridTiles(const CBoard& board) {
  std::vector<int> tiles(static_cast<size_t>(kGridSize) * kGridSize);
  for (int gy = 0; gy < kGridSize; ++gy)
    for (int gx = 0; gx < kGridSize; ++gx) tiles[static_cast<size_t>(gy) * kGridSize + gx] = TileOf(board.GridValue(gy, gx));
  return tiles;
}

void CBoardPaint::FillBackground(const BoardPaintFacts& facts) {
  Impl& d = *m_impl;
  const SIZE picture = BitmapSize(facts.backBitmap);
  if (facts.backPicture && picture.cx > 0) {
    if (facts.backPalette) {
      SelectPalette(m_backDC, facts.backPalette, FALSE);
      RealizePalette(m_backDC);
    }
    d.Stretch(m_backDC, 0, 0, m_backSize.cx, m_backSize.cy, facts.backBitmap, 0, 0, picture.cx,
              picture.cy, SRCCOPY);
    return;
  }
  const RECT all = {0, 0, m_backSize.cx, m_backSize.cy};
  const HBRUSH brush = CreateSolidBrush(facts.backColor);
  FillRect(m_backDC, &all, brush);
  DeleteObject(brush);
}

void CBoardPaint::DrawLogo() {
  // The logo is the board's backing: stretched under the whole board, the margins of its edge
  // points included, so the board stands out from the view's background.
  const SIZE size = BitmapSize(m_impl->logo);
  const BoardGeometry& g = m_geometry;
  if (!size.cx || g.w <= 0) return;
  m_impl->Stretch(m_backDC, g.X - g.w / 2, g.Y - g.h / 2, g.W + g.w, g.H + g.h, m_impl->logo, 0, 0,
                  size.cx, size.cy, SRCCOPY);
}

void CBoardPaint::DrawSeatLabel(const BoardPaintFacts& facts, const SeatPlace& place) {
  const POINT panel = SeatPanelOrigin(m_geometry, place.gx, place.gy, place.side);
  const std::string lines[2] = {facts.secondNames[place.seat], "[" + facts.names[place.seat] + "]"};
  for (int i = 0; i < 2; ++i) {
    int x = panel.x + 66, y = panel.y + i * kLabelLine;
    if (place.side == 1) x = panel.x + 62, y += 90;
    SIZE extent{};
    GetTextExtentPoint32A(m_backDC, lines[i].c_str(), static_cast<int>(lines[i].size()), &extent);
    // The own panel stands at the board's bottom edge: its texts end 2 pixels left of it, so
    // the panel never covers them.
    if (place.side == 3) x = panel.x - 2 - extent.cx;
    // White one pixel up and left of its black shadow.
    ShadowedText(m_backDC, x - 1, y - 1, lines[i]);
    // What the text and its shadow cover, with a margin for glyphs that reach past their advance.
    m_impl->labelAreas.push_back(RECT{x - 1 - kLabelMargin, y - 1 - kLabelMargin, x + extent.cx + kLabelMargin,
                                      y + extent.cy + kLabelMargin});
  }
}

void CBoardPaint::DrawGrid(const CBoard& board, const RECT* area) {
  const BoardGeometry& g = m_geometry;
  const PaintSurface& tiles = m_impl->tiles;
  if (g.w <= 0 || !tiles.dc) return;
  // The cells that reach into `area`, or every cell.
  int x0 = 0, y0 = 0, x1 = kGridSize, y1 = kGridSize;
  if (area) {
    x0 = std::max(0, (area->left - g.X) / g.w - 1), x1 = std::min(kGridSize, (area->right - g.X) / g.w + 1);
    y0 = std::max(0, (area->top - g.Y) / g.h - 1), y1 = std::min(kGridSize, (area->bottom - g.Y) / g.h + 1);
  }
  for (int gy = y0; gy < y1; ++gy)
    for (int gx = x0; gx < x1; ++gx) {
      const int tile = TileOf(board.GridValue(gy, gx));
      if (tile >= 0)
        BitBlt(m_backDC, g.X + gx * g.w, g.Y + gy * g.h, g.w, g.h, tiles.dc, tile * g.w, 0, SRCCOPY);
    }
}

void CBoardPaint::ScalePictures() {
  Impl& d = *m_impl;
  const BoardGeometry& g = m_geometry;
  if (d.scaledFor.cx == g.w && d.scaledFor.cy == g.h && d.marks.dc) return;
  d.scaledFor = {g.w, g.h};
  d.piece = {2 * (g.w - g.w / 5), 2 * (g.h - g.h / 5)};
  const int size = static_cast<int>(StripSize(g.w, g.h));
  // The pictures are let go once stretched: only the stretched copies are drawn from.
  for (int v = 0; v < kVariants; ++v) {
    d.ScaleStrip(d.pieces[v], d.Bitmap(kStrips[size][v]), kStripFrames, d.piece);
    d.Release(kStrips[size][v]);
  }
  d.ScaleStrip(d.marks, d.Bitmap(IDB_MARKS), kMarkFrames, {2 * g.w, 2 * g.h});
  d.Release(IDB_MARKS);
  // Small topology pictures when both half-spacings are below 16.
  const bool small = g.w < 16 && g.h < 16;
  if (!d.tiles.Make(g.w * kTileCount, g.h)) return;
  for (int i = 0; i < kTileCount; ++i) {
    const UINT id = small ? kTiles[i].small : kTiles[i].large;
    const HBITMAP picture = d.Bitmap(id);
    const SIZE size = BitmapSize(picture);
    d.Stretch(d.tiles.dc, i * g.w, 0, g.w, g.h, picture, 0, 0, size.cx, size.cy, SRCCOPY);
    d.Release(id);
  }
}

RECT CBoardPaint::ScreenRect(const BoardPaintFacts& facts, int x, int y) const {
  LONG sx = x, sy = y;
  TurnToScreen(facts.board ? facts.board->OwnSeat() : 0, facts.clockWise, sx, sy);
  return m_geometry.PointRect(sx, sy);
}

BOOL CBoardPaint::BlitPoint(HDC dc, const BoardPaintFacts& facts, int x, int y) {
  if (!m_backDC || !IsOnBoard(x, y)) return FALSE;
  return ::BlitPoint(dc, m_backDC, m_geometry, facts.board ? facts.board->OwnSeat() : 0,
                     facts.clockWise, x, y);
}

void CBoardPaint::DrawPoint(HDC dc, const BoardPaintFacts& facts, int x, int y) {
  DrawPointValue(dc, facts, x, y, facts.board ? facts.board->GetBoardCell(y, x) : 0);
}

void CBoardPaint::DrawPointValue(HDC dc, const BoardPaintFacts& facts, int x, int y, LONG value) {
  if (!BlitPoint(dc, facts, x, y)) return;
  const int frame = PieceFrame(value);
  const LONG owner = CellOwner(value);
  if (frame < 0 || owner >= kSeatCount) return;
  const int own = facts.board ? static_cast<int>(facts.board->OwnSeat()) : 0;
  const int slot = ColourSlot(owner, own, facts.matchMode);
  // Variants: slot 0, slot 1, slot 1 green, slot 2, slot 3.
  const int variant = slot == 0 ? 0 : slot == 1 ? (facts.greenChg ? 2 : 1) : slot + 1;
  const PaintSurface& strip = m_impl->pieces[variant];
  if (!strip.dc) return;
  const RECT r = ScreenRect(facts, x, y);
  const SIZE piece = m_impl->piece;
  BitBlt(dc, r.left + m_geometry.w / 5, r.top + m_geometry.h / 5, piece.cx, piece.cy, strip.dc,
         frame * piece.cx, 0, SRCCOPY);
}

void CBoardPaint::DrawMark(HDC dc, const BoardPaintFacts& facts, BoardPoint point, Mark mark) {
  const PaintSurface& marks = m_impl->marks;
  if (!marks.dc || !IsOnBoard(point.x, point.y)) return;
  const RECT r = ScreenRect(facts, point.x, point.y);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int picture = 2 * static_cast<int>(mark);
  BitBlt(dc, r.left, r.top, w, h, marks.dc, (picture + 1) * w, 0, SRCAND);
  BitBlt(dc, r.left, r.top, w, h, marks.dc, picture * w, 0, SRCPAINT);
}

void CBoardPaint::DrawBoard(HDC dc, const BoardPaintFacts& facts,
                            const std::vector<RECT>& excluded) {
  if (!m_backDC || !facts.board) return;
  const int saved = SaveDC(dc);
  SetStretchBltMode(dc, COLORONCOLOR);
  for (const RECT& r : excluded) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x)
      if (facts.board->PointType(x, y) != kNoPoint) DrawPoint(dc, facts, x, y);
  DrawMark(dc, facts, facts.lastFrom, Mark::kLastFrom);
  if (facts.selectionShown) DrawMark(dc, facts, facts.lastTo, Mark::kLastTo);
  RestoreDC(dc, saved);
}

void CBoardPaint::EraseCopy(HDC dc, const std::vector<RECT>& excluded,
                            const BoardPaintFacts& facts) {
  if (!m_backDC) return;
  const int saved = SaveDC(dc);
  for (const RECT& r : excluded) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  BitBlt(dc, 0, 0, m_backSize.cx, m_backSize.cy, m_backDC, 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  DrawCaptions(dc, facts);
}

void CBoardPaint::DrawCaptions(HDC dc, const BoardPaintFacts& facts) {
  if (!m_backDC) return;
  const RECT& a = kCaptionArea;
  BitBlt(dc, a.left, a.top, a.right - a.left, a.bottom - a.top, m_backDC, a.left, a.top, SRCCOPY);
  const int saved = SaveDC(dc);
  SelectObject(dc, m_impl->font);
  SetBkMode(dc, TRANSPARENT);
  char step[32];
  std::snprintf(step, sizeof step, "第%d步", facts.stepNumber);
  ShadowedText(dc, 20, 20, step);
  const std::vector<std::string> lines = DrawCountdownLines(facts.drawStepsLeft);
  for (size_t i = 0; i < lines.size(); ++i) ShadowedText(dc, 20, 40 + 20 * static_cast<int>(i), lines[i]);
  RestoreDC(dc, saved);
}

RECT CBoardPaint::LossRect(const BoardPaintFacts& facts, BoardPoint centre) const {
  // Three points each way: the arm's middle and its neighbours.
  RECT r = ScreenRect(facts, centre.x, centre.y);
  r.left -= 2 * m_geometry.w, r.right += 2 * m_geometry.w;
  r.top -= 2 * m_geometry.h, r.bottom += 2 * m_geometry.h;
  return r;
}

void CBoardPaint::DrawLossFrame(HDC dc, const BoardPaintFacts& facts, BoardPoint centre,
                                int frame) {
  Impl& d = *m_impl;
  if (frame < 0 || frame >= kLossPictures / 2 || !IsOnBoard(centre.x, centre.y)) return;
  const HBITMAP strip = d.Bitmap(IDB_LOSS);
  const SIZE size = BitmapSize(strip);
  if (!size.cx) return;
  const int fw = size.cx / kLossPictures;
  const RECT r = LossRect(facts, centre);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int saved = SaveDC(dc);
  SetStretchBltMode(dc, COLORONCOLOR);
  d.Stretch(dc, r.left, r.top, w, h, strip, (2 * frame + 1) * fw, 0, fw, size.cy, SRCAND);
  d.Stretch(dc, r.left, r.top, w, h, strip, 2 * frame * fw, 0, fw, size.cy, SRCPAINT);
  RestoreDC(dc, saved);
}

void CBoardPaint::RestoreArea(HDC dc, const BoardPaintFacts& facts, const RECT& area) {
  if (!m_backDC || !facts.board) return;
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, m_backDC,
         area.left, area.top, SRCCOPY);
  for (int y = 0; y < kBoardSize; ++y)
    for (int x = 0; x < kBoardSize; ++x) {
      const RECT r = ScreenRect(facts, x, y);
      const bool overlaps = r.left < area.right && area.left < r.right && r.top < area.bottom &&
                            area.top < r.bottom;
      if (overlaps && facts.board->GetBoardCell(y, x) != 0) DrawPoint(dc, facts, x, y);
    }
}
