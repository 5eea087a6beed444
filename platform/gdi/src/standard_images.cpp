// The standard cursors (drawn from small pictures and strokes) and the standard icons (drawn with
// shapes and text), made once and shared.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "icons.h"
#include "objects.h"

namespace tarvo::gdi {
namespace {

// A cursor picture: ' ' shows what is under it, '#' black, '.' white.
using Grid = std::array<std::array<char, kIconSize>, kIconSize>;

Grid Blank() {
  // The array starts out uninitialized, so the fill below is needed before anything reads it.
  Grid g;
  for (auto& row : g) row.fill(' ');
  return g;
}

// Copies the rows in at the top-left corner. Cells beyond a row's end keep their content, while a
// space inside a row overwrites. Columns are bounded but rows are not, so a picture may have at
// most kIconSize of them.
void Art(Grid& g, std::initializer_list<const char*> rows) {
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; row[x] && x < kIconSize; ++x) g[y][x] = row[x];
    ++y;
  }
}

void Dot(Grid& g, int x, int y) {
  // Points outside the grid are dropped, so Line may run past its edge.
  if (x >= 0 && y >= 0 && x < kIconSize && y < kIconSize) g[y][x] = '#';
}

void Line(Grid& g, int x0, int y0, int x1, int y1) {
  // One dot per step along the longer axis, both ends included. Dividing by at least 1 below lets
  // a line of zero length give a single dot, which the arrow tips use when k is 0.
  int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i)
    Dot(g, x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1));
}

// A double-headed horizontal arrow through the centre row.
void ArrowWE(Grid& g) {
  Line(g, 5, 15, 25, 15);
  // Each pass adds a column to both heads, from a single cell at the tips (columns 5 and 25) to
  // nine cells, rows 11 to 19, at columns 9 and 21.
  for (int k = 0; k < 5; ++k) {
    Line(g, 5 + k, 15 - k, 5 + k, 15 + k);
    Line(g, 25 - k, 15 - k, 25 - k, 15 + k);
  }
}

// A double-headed arrow along the falling diagonal.
void ArrowNWSE(Grid& g) {
  Line(g, 8, 8, 22, 22);
  // Short strokes across the diagonal fill a right-angled triangle at each end, with legs of six
  // cells.
  for (int k = 0; k < 6; ++k) {
    Line(g, 8, 8 + k, 8 + k, 8);
    Line(g, 22, 22 - k, 22 - k, 22);
  }
}

// Swaps rows and columns, so the tip at column 5, row 15 moves to column 15, row 5 and a
// horizontal arrow becomes a vertical one.
Grid Transposed(const Grid& g) {
  Grid t = Blank();
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) t[x][y] = g[y][x];
  return t;
}

// Flips left and right: column 8 moves to kIconSize - 9, which turns the falling diagonal into the
// rising one.
Grid Mirrored(const Grid& g) {
  Grid m = Blank();
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) m[y][kIconSize - 1 - x] = g[y][x];
  return m;
}

// Rings the black strokes with white so they show on any background.
void Outline(Grid& g) {
  Grid src = g;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // Just blank cells can turn white, when one of their eight neighbours is black; cells
      // already drawn stay as they are.
      if (src[y][x] != ' ') continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int yy = y + dy, xx = x + dx;
          if (yy >= 0 && xx >= 0 && yy < kIconSize && xx < kIconSize && src[yy][xx] == '#') g[y][x] = '.';
        }
    }
}

void ArrowPicture(Grid& g) {
  Art(g, {"#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#",
          "#........#", "#.....#####", "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#",
          "      ##"});
}

// Draws the picture for one id and sets its hot spot, which is (15,15) unless a case changes it.
// Pictures made of bare black strokes finish with Outline; the hourglass, the hand and the arrow
// carry their own white cells and skip it.
Grid CursorPicture(int id, POINT* hot) {
  Grid g = Blank();
  *hot = POINT{15, 15};
  switch (id) {
    case 32513:  // I-beam
      Art(g, {"### ###", "   #", "   #", "   #", "   #", "   #", "   #", "   #", "   #", "   #",
              "   #", "   #", "   #", "   #", "   #", "### ###"});
      *hot = POINT{3, 8};
      Outline(g);
      break;
    case 32514:  // hourglass
      Art(g, {"###########", "#.........#", " #.......#", "  #.....#", "   #...#", "    #.#",
              "   #...#", "  #.....#", " #.......#", "#.........#", "###########"});
      *hot = POINT{5, 5};
      break;
    case 32515: Line(g, 15, 5, 15, 25), Line(g, 5, 15, 25, 15), Outline(g); break;
    case 32516:  // up arrow
      Line(g, 15, 5, 15, 25);
      for (int k = 0; k < 5; ++k) Line(g, 15 - k, 5 + k, 15 + k, 5 + k);
      *hot = POINT{15, 5};
      Outline(g);
      break;
    case 32644: ArrowWE(g), Outline(g); break;
    case 32645: ArrowWE(g), g = Transposed(g), Outline(g); break;
    case 32642: ArrowNWSE(g), Outline(g); break;
    case 32643: ArrowNWSE(g), g = Mirrored(g), Outline(g); break;
    case 32640:
    case 32646: {  // four arrows
      ArrowWE(g);
      Grid t = g;
      t = Transposed(t);
      // Lays the vertical arrow over the horizontal one. Copying black cells alone keeps the
      // blanks of one from erasing the other.
      for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
          if (t[y][x] == '#') g[y][x] = '#';
      Outline(g);
      break;
    }
    case 32648:  // no entry: a ring crossed out
      for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
          // Squared distance from the centre, so the ring spans radius 8 to 10: column 23 on the
          // centre row gives 64 and is in, column 22 gives 49 and is out.
          int d = (x - 15) * (x - 15) + (y - 15) * (y - 15);
          if (d >= 64 && d <= 100) g[y][x] = '#';
        }
      Line(g, 9, 9, 21, 21);
      Outline(g);
      break;
    case 32649:  // hand
      Art(g, {"     ##", "    #..#", "    #..#", "    #..#", "    #..###", "    #..#..###",
              " ## #..#..#..##", "#..##..#..#..#.#", "#...#........#.#", " #..#..........#",
              "  #............#", "  #...........#", "   #..........#", "   #.........#",
              "    #........#", "    #.......#", "    #########"});
      *hot = POINT{5, 0};
      break;
    default:  // the arrow, also for the busy-arrow, help and icon ids
      ArrowPicture(g);
      *hot = POINT{0, 0};
  }
  return g;
}

// Packs the picture into a monochrome bitmap of double height, AND mask above and XOR mask below.
// A blank sets AND alone and keeps the screen, white sets XOR alone, and black sets neither.
HCURSOR MakeCursor(const Grid& g, POINT hot) {
  const int stride = static_cast<int>(DdbStride(kIconSize, 1));
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kIconSize * 2, 0);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with bit 0x20.
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (g[y][x] == ' ') bits[static_cast<size_t>(y) * stride + x / 8] |= bit;                // AND
      if (g[y][x] == '.') bits[static_cast<size_t>(y + kIconSize) * stride + x / 8] |= bit;  // XOR
    }
  HBITMAP mask = CreateBitmap(kIconSize, 2 * kIconSize, 1, 1, bits.data());
  return AddIcon(false, hot, mask, nullptr, true);
}

// Marks the background while an icon is drawn. No picture here may use this colour, or those
// pixels would turn transparent. Red and blue are equal, so the value reads the same in either
// channel order.
constexpr COLORREF kKey = RGB(255, 0, 255);

void Symbol(HDC dc, const char* text, COLORREF color) {
  // Smoothing is turned off because a pixel blended with the key colour would no longer match it
  // and would stay as a coloured fringe.
  HFONT font = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           NONANTIALIASED_QUALITY, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT r{0, 0, kIconSize, kIconSize};
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void Disc(HDC dc, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, 1, 1, 31, 31);
  // The brush has to leave the DC before it is deleted. The pen is a stock object and is not
  // deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
}

void IconPicture(HDC dc, int id) {
  switch (id) {
    case 32513: Disc(dc, RGB(208, 0, 0)), Symbol(dc, "X", RGB(255, 255, 255)); break;
    case 32514: Disc(dc, RGB(0, 64, 200)), Symbol(dc, "?", RGB(255, 255, 255)); break;
    case 32516: Disc(dc, RGB(0, 64, 200)), Symbol(dc, "i", RGB(255, 255, 255)); break;
    case 32515: {
      HBRUSH brush = CreateSolidBrush(RGB(255, 208, 0));
      HGDIOBJ old = SelectObject(dc, brush);
      POINT corners[3] = {{15, 1}, {30, 29}, {1, 29}};
      Polygon(dc, corners, 3);
      SelectObject(dc, old);
      DeleteObject(brush);
      Symbol(dc, "!", RGB(0, 0, 0));
      break;
    }
    default: {  // a window
      RECT frame{2, 4, 30, 28}, title{3, 5, 29, 10};
      // The black rectangle is partly covered by the title bar (rows 5 to 9) and the white area
      // (rows 10 to 26), which leaves a one-pixel black border.
      FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      RECT inside{3, 10, 29, 27};
      FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
      FillRect(dc, &title, blue);
      DeleteObject(blue);
    }
  }
}

// Paints the picture over a key-coloured background through a DC, then derives the mask by reading
// the pixels straight from `bits`.
HICON MakeIcon(int id) {
  uint32_t* bits = nullptr;
  HBITMAP color = NewColorBitmap(kIconSize, kIconSize, &bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  HBRUSH key = CreateSolidBrush(kKey);
  RECT all{0, 0, kIconSize, kIconSize};
  FillRect(dc, &all, key);
  DeleteObject(key);
  IconPicture(dc, id);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Key-coloured pixels become transparent: mask 1, colour black.
  const int stride = static_cast<int>(DdbStride(kIconSize, 1));
  std::vector<uint8_t> maskBits(static_cast<size_t>(stride) * kIconSize, 0);
  for (int i = 0; i < kIconSize * kIconSize; ++i) {
    // The top byte is masked off, so just the colour channels are compared.
    if ((bits[i] & 0xFFFFFF) != 0xFF00FF) continue;
    bits[i] = 0;
    // Using i % 8 for the bit works because rows are kIconSize pixels long, which must stay a
    // multiple of 8.
    maskBits[static_cast<size_t>(i / kIconSize) * stride + (i % kIconSize) / 8] |= 0x80 >> (i % 8);
  }
  HBITMAP mask = CreateBitmap(kIconSize, kIconSize, 1, 1, maskBits.data());
  return AddIcon(true, POINT{}, mask, color, true);
}

template <class Make>
HICON Shared(std::map<int, HICON>& made, int id, Make&& make) {
  // A static in a template exists once per instantiation, so cursors and icons have separate
  // locks, each guarding its own map. `make` runs with the lock held and must not ask for another
  // image of the same kind.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  auto [it, added] = made.try_emplace(id, nullptr);
  // A null result is stored as well, so a failed creation isn't tried again.
  if (added) it->second = make();
  return it->second;
}

int IdOf(LPCSTR id) {
  // A real string name gives -1, which both range checks below turn into a null result.
  return IS_INTRESOURCE(id) ? static_cast<int>(reinterpret_cast<uintptr_t>(id)) : -1;
}

}  // namespace

HCURSOR StandardCursor(LPCSTR name) {
  int id = IdOf(name);
  // Accepts 32512 to 32516 and 32640 to 32651 except 32647. Ids in range without a picture of
  // their own get the arrow.
  if (id < 32512 || id > 32651 || (id > 32516 && id < 32640) || id == 32647) return nullptr;
  static std::map<int, HICON> made;
  return Shared(made, id, [id] {
    POINT hot{};
    Grid g = CursorPicture(id, &hot);
    return MakeCursor(g, hot);
  });
}

HICON StandardIcon(LPCSTR name) {
  int id = IdOf(name);
  if (id < 32512 || id > 32517) return nullptr;
  static std::map<int, HICON> made;
  return Shared(made, id, [id] { return MakeIcon(id); });
}

}  // namespace tarvo::gdi
