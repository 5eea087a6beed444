// DCs over a surface as the window calls make them: origin, visible region, damage reports; and a
// fixed drawing script checked step by step against reviewed pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi_canvas.h"
#include "gdi_surface.h"

using tarvo::test::Canvas;

// Draws through device contexts whose pixels the test can inspect and compares the result with
// exact expectations. The first test lends a pixel vector to a surface, ties a DC to it by origin
// and region, then retargets that same DC. The script test runs its steps in order on one canvas,
// so each picture builds on the pixels and DC state left by the step before. The last test
// installs window and colour hooks that outlive a single call, so it clears them again before it
// ends.
TEST(GdiDevice, DrawingStaysInsideTheVisibleRegionAtTheOrigin) {
  std::vector<uint32_t> pixels(16 * 12, 0);
  tarvo::gdi::Surface surface;
  surface.format = tarvo::gdi::PixelFormat::Bgra32;
  surface.width = 16;
  surface.height = 12;
  surface.top = reinterpret_cast<uint8_t*>(pixels.data());
  surface.pitch = 16 * 4;
  std::vector<RECT> damage;
  surface.onDamage = [&damage](const RECT& r) { damage.push_back(r); };

  // Placed at origin (10, 6), this 5 x 4 region covers surface columns 10..14 and rows 6..9, the
  // 20 pixels counted below.
  HRGN visible = CreateRectRgn(0, 0, 5, 4);  // device coordinates
  HDC dc = tarvo::gdi::CreateDeviceDC(&surface, POINT{10, 6}, visible);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
  EXPECT_EQ(tarvo::gdi::DCSurface(dc), &surface);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(box.bottom, 4);
  // Reaches far past the region on every side, so clipping alone decides what gets painted.
  RECT all{-100, -100, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int white = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      bool inside = x >= 10 && x < 15 && y >= 6 && y < 10;
      EXPECT_EQ(pixels[y * 16 + x] == 0xFFFFFF, inside) << x << "," << y;
      white += inside;
    }
  EXPECT_EQ(white, 20);
  // One fill gives one report, in surface coordinates: left is 10 + 0 and the exclusive bottom is
  // 6 + 4 = 10.
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].left, 10);
  EXPECT_EQ(damage[0].bottom, 10);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  // Column 5 is surface column 15, still on the surface but outside the region, so reads are
  // clipped too.
  EXPECT_EQ(GetPixel(dc, 5, 0), CLR_INVALID);

  // The window moved and grew: the same DC draws at the new place; the surface edge clips it.
  HRGN moved = CreateRectRgn(0, 0, 4, 12);
  tarvo::gdi::SetDeviceDCTarget(dc, &surface, POINT{14, 0}, moved);
  // Wipes the earlier white so that the checks see just the fill at the new place.
  std::fill(pixels.begin(), pixels.end(), 0);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(pixels[0 * 16 + 13], 0u);
  EXPECT_EQ(pixels[11 * 16 + 15], 0xFFFFFFu);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  // The region is 4 wide, but from origin 14 the 16-pixel surface has 2 columns left.
  EXPECT_EQ(box.right, 2);
  // Without a visible region the DC sees the whole surface.
  tarvo::gdi::SetDeviceDCTarget(dc, &surface, POINT{14, 0}, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // Surface column 0 is 14 columns left of the origin.
  EXPECT_EQ(box.left, -14);
  EXPECT_TRUE(DeleteDC(dc));
  // The test still owns both regions and deletes them once the DC is gone.
  DeleteObject(visible);
  DeleteObject(moved);
}

namespace {

// The canvas as text, one character per pixel, by a key of colours.
std::vector<std::string> Picture(const Canvas& c) {
  const struct {
    COLORREF color;
    char ch;
  } key[] = {{RGB(0, 0, 0), '.'}, {RGB(255, 255, 255), '#'}, {RGB(255, 0, 0), 'r'},
             {RGB(0, 0, 255), 'b'}, {RGB(0, 255, 255), 'c'}, {RGB(255, 255, 0), 'y'}};
  std::vector<std::string> rows;
  for (int y = 0; y < c.height(); ++y) {
    std::string row;
    for (int x = 0; x < c.width(); ++x) {
      // A colour missing from the key stays '?', which no expected picture contains, so it fails
      // the comparison.
      char ch = '?';
      for (const auto& k : key)
        if (c.At(x, y) == k.color) ch = k.ch;
      row += ch;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(GdiScript, EachStepMatchesItsReviewedPicture) {
  Canvas c(12, 6);
  HDC dc = c.dc();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  struct Step {
    const char* what;
    void (*draw)(HDC dc, HBRUSH red, HPEN blue);
    std::vector<std::string> picture;
  };
  const Step steps[] = {
      {"a red rectangle with a blue outline",
       [](HDC dc, HBRUSH red, HPEN blue) {
         SelectObject(dc, red);
         SelectObject(dc, blue);
         // Right and bottom are exclusive: the outline runs over columns 1..6 and rows 1..4.
         Rectangle(dc, 1, 1, 7, 5);
       },
       {"............",  //
        ".bbbbbb.....",  //
        ".brrrrb.....",  //
        ".brrrrb.....",  //
        ".bbbbbb.....",  //
        "............"}},
      {"a white ellipse without pen, clipped to the right half",
       [](HDC dc, HBRUSH, HPEN) {
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         SelectObject(dc, GetStockObject(NULL_PEN));
         IntersectClipRect(dc, 6, 0, 12, 6);
         Ellipse(dc, 4, 0, 13, 7);
         // Lifts the clip, which would otherwise carry over into the mirroring step.
         SelectClipRgn(dc, nullptr);
       },
       {"......####..",  //
        ".bbbbb#####.",  //
        ".brrrr######",  //
        ".brrrr######",  //
        ".bbbbb#####.",  //
        "......####.."}},
      {"the left half mirrored onto the right half",
       [](HDC dc, HBRUSH, HPEN) { StretchBlt(dc, 12, 0, -6, 6, dc, 0, 0, 6, 6, SRCCOPY); },
       {"............",  //
        ".bbbbbbbbbb.",  //
        ".brrrrrrrrb.",  //
        ".brrrrrrrrb.",  //
        ".bbbbbbbbbb.",  //
        "............"}},
      {"a horizontal line inverted across the middle",
       [](HDC dc, HBRUSH, HPEN) {
         // R2_NOT ignores the pen's colour and inverts what is there: black turns white, blue
         // yellow and red cyan.
         SetROP2(dc, R2_NOT);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         MoveToEx(dc, 0, 3, nullptr);
         // LineTo leaves out its end point, so ending at 12 paints columns 0..11.
         LineTo(dc, 12, 3);
         SetROP2(dc, R2_COPYPEN);
       },
       {"............",  //
        ".bbbbbbbbbb.",  //
        ".brrrrrrrrb.",  //
        "#yccccccccy#",  //
        ".bbbbbbbbbb.",  //
        "............"}},
  };
  for (const Step& s : steps) {
    s.draw(dc, red, blue);
    EXPECT_EQ(Picture(c), s.picture) << s.what;
  }
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  DeleteObject(blue);
}

namespace {

HDC g_windowDc = nullptr;
HWND g_released = nullptr;

// Ignores its arguments, so GetDC and GetWindowDC both answer with the canvas DC.
HDC FakeGetDC(HWND, bool) { return g_windowDc; }
int FakeReleaseDC(HWND window, HDC) {
  g_released = window;
  return 1;
}
COLORREF AllBlue(int) { return RGB(0, 0, 255); }

}  // namespace

TEST(GdiDevice, WindowCallsAnswerForWindowsThroughTheirHooks) {
  HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
  EXPECT_EQ(GetDC(window), nullptr);  // no window calls yet
  Canvas c(2, 2);
  g_windowDc = c.dc();
  tarvo::gdi::SetWindowDcHooks({FakeGetDC, FakeReleaseDC});
  EXPECT_EQ(GetDC(window), c.dc());
  EXPECT_EQ(GetWindowDC(window), c.dc());
  EXPECT_EQ(ReleaseDC(window, c.dc()), 1);
  EXPECT_EQ(g_released, window);
  // The screen stays GDI's own.
  HDC screen = GetDC(nullptr);
  EXPECT_NE(screen, c.dc());
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  tarvo::gdi::SetWindowDcHooks({});

  // The shades of edges come from the installed system colours.
  tarvo::gdi::SetSysColorSource(AllBlue);
  RECT r{0, 0, 2, 2};
  DrawEdge(c.dc(), &r, EDGE_SUNKEN, BF_RECT);
  // In a 2 x 2 rectangle each pixel lies on an edge, so all four take the installed blue.
  EXPECT_EQ(c.Count(RGB(0, 0, 255)), 4);
  tarvo::gdi::SetSysColorSource(nullptr);
}
