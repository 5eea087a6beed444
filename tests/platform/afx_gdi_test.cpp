// The framework's value types and GDI classes: rectangle arithmetic, handle ownership, FromHandle,
// and the DC members that draw more than one call.
#include <gtest/gtest.h>

#include "afx.h"
#include "gdi_canvas.h"

namespace {

// Checks rectangle, point and size arithmetic by value, and pens, brushes, bitmaps and device
// contexts by what happens to their handles and to canvas pixels. Same compares the four edges
// directly, so the table of rectangle pairs doesn't lean on CRect's own operator. Two kinds of
// wrapper run through the GDI tests: one that created its object owns the handle and deletes it,
// while one that FromHandle makes for an unowned handle only borrows it and is gone after
// DeleteTempMap.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(AfxTypes, RectangleCombinationsAndTheirEmptyResults) {
  struct Case {
    const char* name;
    RECT a, b;
    // minus is a without b, and it shrinks only when b cuts off a full side: {2, -1, 9, 9} spans
    // the whole height of a, so the right edge drops to 2, while the corner overlap {2, 2, 6, 6}
    // leaves a whole, since what remains would not be a rectangle.
    RECT and_, or_, minus;
  };
  // The last row's b has no width, so the union ignores it: the bottom stays 4 rather than
  // stretching to 9.
  const Case cases[] = {
      {"overlap", {0, 0, 4, 4}, {2, 2, 6, 6}, {2, 2, 4, 4}, {0, 0, 6, 6}, {0, 0, 4, 4}},
      {"apart", {0, 0, 2, 2}, {5, 5, 6, 6}, {0, 0, 0, 0}, {0, 0, 6, 6}, {0, 0, 2, 2}},
      {"touching edges", {0, 0, 2, 2}, {2, 0, 4, 2}, {0, 0, 0, 0}, {0, 0, 4, 2}, {0, 0, 2, 2}},
      {"covers the right side", {0, 0, 4, 4}, {2, -1, 9, 9}, {2, 0, 4, 4}, {0, -1, 9, 9}, {0, 0, 2, 4}},
      {"covers the top side", {0, 0, 4, 4}, {-1, -1, 5, 1}, {0, 0, 4, 1}, {-1, -1, 5, 4}, {0, 1, 4, 4}},
      {"covers all", {1, 1, 2, 2}, {0, 0, 4, 4}, {1, 1, 2, 2}, {0, 0, 4, 4}, {0, 0, 0, 0}},
      {"empty b", {0, 0, 4, 4}, {3, 3, 3, 9}, {0, 0, 0, 0}, {0, 0, 4, 4}, {0, 0, 4, 4}},
  };
  for (const Case& c : cases) {
    CRect r;
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), !CRect(c.and_).IsRectEmpty()) << c.name;
    EXPECT_TRUE(Same(r, c.and_)) << c.name;
    r.UnionRect(&c.a, &c.b);
    EXPECT_TRUE(Same(r, c.or_)) << c.name;
    r.SubtractRect(&c.a, &c.b);
    EXPECT_TRUE(Same(r, c.minus)) << c.name;
    EXPECT_TRUE(Same(CRect(c.a) & c.b, c.and_)) << c.name;
    EXPECT_TRUE(Same(CRect(c.a) | c.b, c.or_)) << c.name;
  }
}

TEST(AfxTypes, PointSizeAndRectangleArithmetic) {
  CRect r(10, 20, 50, 80);
  EXPECT_EQ(r.Width(), 40);
  EXPECT_EQ(r.Height(), 60);
  EXPECT_TRUE(r.Size() == CSize(40, 60));
  EXPECT_TRUE(r.CenterPoint() == CPoint(30, 50));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(50, 20)));  // the right edge is outside
  // TopLeft refers into r itself, so this moves the corner to (15, 25) and leaves right and bottom
  // alone. The later results build on it: the inflated one is 15 - 1, 25 - 2, 50 + 1 and 80 + 2.
  r.TopLeft() += CSize(5, 5);
  EXPECT_EQ(r.left, 15);
  r.InflateRect(1, 2);
  EXPECT_TRUE(r == CRect(14, 23, 51, 82));
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_TRUE(r == CRect(15, 25, 48, 78));
  r.OffsetRect(CPoint(-15, -25));
  EXPECT_TRUE(r == CRect(0, 0, 33, 53));
  r.MoveToXY(1, 1);
  EXPECT_TRUE(r == CRect(1, 1, 34, 54));
  CRect flipped(5, 5, 1, 1);
  EXPECT_TRUE(flipped.IsRectEmpty());
  flipped.NormalizeRect();
  EXPECT_TRUE(flipped == CRect(1, 1, 5, 5));
  EXPECT_TRUE(CRect(CPoint(1, 2), CSize(3, 4)) == CRect(1, 2, 4, 6));
  EXPECT_TRUE(CRect(0, 0, 2, 2) + CPoint(1, 1) == CRect(1, 1, 3, 3));
  const RECT margins{1, 1, 1, 1};
  EXPECT_TRUE(CRect(0, 0, 4, 4) - &margins == CRect(1, 1, 3, 3));

  CPoint p(3, 4);
  EXPECT_TRUE(p - CPoint(1, 1) == CSize(2, 3));
  EXPECT_TRUE(p + CSize(1, 1) == CPoint(4, 5));
  EXPECT_TRUE(-p == CPoint(-3, -4));
  EXPECT_TRUE(CPoint(static_cast<DWORD>(0xFFFE0005)) == CPoint(5, -2));  // packed, signed halves
  CSize s(2, 3);
  s += CSize(1, 1);
  EXPECT_TRUE(s == CSize(3, 4));
  EXPECT_TRUE(s + CPoint(1, 1) == CPoint(4, 5));
}

TEST(AfxGdi, WrappersOwnTheirHandlesAndFromHandleFindsThem) {
  HGDIOBJ handle = nullptr;
  {
    CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
    handle = pen.m_hObject;
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(handle)), &pen);
    LOGPEN lp{};
    EXPECT_EQ(pen.GetLogPen(&lp), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0));  // already holds one
  }
  EXPECT_EQ(GetObjectType(handle), 0u);  // deleted with its wrapper

  CBrush brush(RGB(9, 9, 9));
  // Detach passes the brush to the test, which has to delete raw itself at the end.
  HBRUSH raw = static_cast<HBRUSH>(brush.Detach());
  EXPECT_EQ(brush.m_hObject, nullptr);
  // A handle nobody owns gets a temporary wrapper, the same one each time, that never deletes it.
  CBrush* temp = CBrush::FromHandle(raw);
  EXPECT_EQ(temp, CBrush::FromHandle(raw));
  EXPECT_EQ(temp->m_hObject, raw);
  // temp is dangling from here on; only raw may still be used.
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
  DeleteObject(raw);
}

TEST(AfxGdi, DeviceContextSelectsAndDraws) {
  tarvo::test::Canvas canvas(6, 6);
  CDC* dc = CDC::FromHandle(canvas.dc());
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(dc));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 32, nullptr));
  CBitmap* old = mem.SelectObject(&bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(mem.GetCurrentBitmap(), &bitmap);
  mem.FillSolidRect(0, 0, 2, 2, RGB(0, 0, 200));
  EXPECT_EQ(mem.GetBkColor(), RGB(0, 0, 200));  // FillSolidRect leaves its colour behind
  EXPECT_TRUE(dc->BitBlt(1, 1, 2, 2, &mem, 0, 0, SRCCOPY));
  EXPECT_TRUE(canvas.RectIs(RECT{1, 1, 3, 3}, RGB(0, 0, 200), RGB(0, 0, 0)));
  // bitmap is destroyed before mem, so the old one goes back in first; a bitmap should not be
  // deleted while a DC has it selected.
  mem.SelectObject(old);

  canvas.Fill(0);
  dc->Draw3dRect(0, 0, 4, 3, RGB(255, 255, 255), RGB(128, 128, 128));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(3, 0), RGB(128, 128, 128));  // the right edge owns the top-right corner
  EXPECT_EQ(canvas.At(0, 2), RGB(128, 128, 128));  // the bottom edge owns the bottom-left corner
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
  // The outline of a 4 by 3 box has 2 * (4 + 3) - 4 = 10 pixels, here 4 white and 6 grey; a corner
  // drawn twice counts once.
  EXPECT_EQ(canvas.Count(RGB(255, 255, 255)) + canvas.Count(RGB(128, 128, 128)), 10);

  CPoint was = dc->SetViewportOrg(2, 2);
  EXPECT_TRUE(was == CPoint(0, 0));
  EXPECT_TRUE(dc->GetViewportOrg() == CPoint(2, 2));
  dc->SetViewportOrg(0, 0);
  CDC::DeleteTempMap();
  EXPECT_EQ(GetObjectType(canvas.dc()), static_cast<DWORD>(OBJ_MEMDC));  // a temporary never deletes
}
