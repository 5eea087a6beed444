// CPoint, CSize and CRect: the framework's value types over POINT, SIZE and RECT.
#pragma once

#include <algorithm>

#include "windows.h"

// Adds integer arithmetic, comparison and conversions to plain coordinate structures, and moves,
// margins, intersection, union and subtraction to rectangles. The types differ in role: a point or
// size moves a rectangle, while a pointer to a rectangle added to or subtracted from one is read
// as four margins. The named rectangle methods change the object in place, and the binary
// operators work on a copy and return it. The types refer to each other, so the operators that
// need a later class are only declared inside the class and are defined at the end.
class CSize;
class CRect;

// Adds no fields or virtual functions to POINT. CRect::TopLeft and BottomRight depend on that,
// because they view pairs of RECT fields as a CPoint.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: converts implicitly, as the framework's class does
  CPoint(SIZE s) : POINT{s.cx, s.cy} {}  // NOLINT
  // A packed point (a message's coordinates): x in the low word, y in the high word, signed.
  explicit CPoint(DWORD packed)
      : POINT{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}

  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(POINT p) { Offset(p.x, p.y); }
  void Offset(SIZE s) { Offset(s.cx, s.cy); }
  void SetPoint(int nx, int ny) { x = nx, y = ny; }

  BOOL operator==(POINT p) const { return x == p.x && y == p.y; }
  BOOL operator!=(POINT p) const { return !(*this == p); }
  // Two points of this class match these exactly, so C++20's reversed forms of the above are no
  // rival for them.
  BOOL operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  BOOL operator!=(const CPoint& p) const { return !(*this == p); }
  void operator+=(SIZE s) { Offset(s); }
  void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) { Offset(p); }
  void operator-=(POINT p) { Offset(-p.x, -p.y); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The difference of two points is a size, whereas a point less a size stays a point.
  inline CSize operator-(POINT p) const;
  inline CRect operator+(const RECT* r) const;
  inline CRect operator-(const RECT* r) const;
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx, int cy) : SIZE{cx, cy} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
  CSize(POINT p) : SIZE{p.x, p.y} {}  // NOLINT
  // The words are sign-extended: 0x0005FFFF gives cx -1 and cy 5. Being explicit, it keeps a plain
  // integer from silently turning into a size.
  explicit CSize(DWORD packed)
      : SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}

  void SetSize(int w, int h) { cx = w, cy = h; }
  BOOL operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  BOOL operator!=(SIZE s) const { return !(*this == s); }
  BOOL operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }  // as CPoint's
  BOOL operator!=(const CSize& s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CPoint operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
  CPoint operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
  inline CRect operator+(const RECT* r) const;
  inline CRect operator-(const RECT* r) const;
};

// A rectangle whose right and bottom edges lie outside it. Operations that combine rectangles
// give the empty rectangle (all zero) when nothing is left, as the platform's rectangle calls do.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  // NULL gives the all-zero rectangle. The methods that take a RECT pointer read through it
  // directly, so they need a valid one.
  CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}  // NOLINT
  // A negative size gives right < left or bottom < top, which counts as empty until NormalizeRect
  // swaps the edges.
  CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Negative when the edges are reversed; nothing here normalizes first.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // A live view of left and top, not a copy: writing to it moves that corner alone and so changes
  // the size. It relies on the two fields being adjacent and in the order of POINT's x and y.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() { std::swap(left, right); }

  operator LPRECT() { return this; }  // NOLINT
  operator LPCRECT() const { return this; }  // NOLINT

  // Reversed edges count as empty too. {5, 5, 5, 9} is empty, yet IsRectNull is false for it
  // because its edges are not all zero.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // The left and top edges are inside, the right and bottom edges outside, so adjoining rectangles
  // never both hold a point. A rectangle with reversed edges holds none.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT* r) { *static_cast<RECT*>(this) = *r; }
  BOOL EqualRect(const RECT* r) const {
    // Compares the edges themselves, so two empty rectangles at different places are unequal.
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  // Both sides move, so the width grows by 2 * dx and the height by 2 * dy.
  void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // The argument holds four margins, not a position: {1, 2, 3, 4} turns {10, 10, 20, 20} into {9,
  // 8, 23, 24}.
  void InflateRect(const RECT* r) { left -= r->left, top -= r->top, right += r->right, bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  // Too large a margin reverses the edges instead of giving zeros: {0, 0, 10, 10} deflated by 6 is
  // {6, 6, 4, 4}.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(const RECT* r) { left += r->left, top += r->top, right -= r->right, bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // The right edge must be computed first, while left still holds the old value. Moving edges 10
  // and 30 to 15 gives right 35, then left 15, so the width stays 20.
  void MoveToX(int x) { right += x - left, left = x; }
  void MoveToY(int y) { bottom += y - top, top = y; }
  void MoveToXY(int x, int y) { MoveToX(x), MoveToY(y); }
  void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

  // The common part of a and b; FALSE (and empty) when they do not overlap.
  BOOL IntersectRect(const RECT* a, const RECT* b) {
    // Built in a local, so a or b may be this object, as operator&= needs. {0, 0, 10, 10} and {5,
    // 5, 20, 20} give {5, 5, 10, 10}.
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    // Rectangles that only touch end here: right edge 10 against left edge 10 leaves no width.
    if (r.IsRectEmpty()) r.SetRectEmpty();
    *this = r;
    return !IsRectEmpty();
  }
  // The smallest rectangle holding both; an empty one does not count.
  BOOL UnionRect(const RECT* a, const RECT* b) {
    // Emptiness is tested first because min and max would otherwise stretch the result to an empty
    // rectangle's stray coordinates.
    bool ea = CRect(a).IsRectEmpty(), eb = CRect(b).IsRectEmpty();
    if (ea && eb) SetRectEmpty();
    else if (ea) *this = *b;
    else if (eb) *this = *a;
    else SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom));
    return !IsRectEmpty();
  }
  // a less b when that leaves a rectangle (b covers a whole side of a); else a itself.
  BOOL SubtractRect(const RECT* a, const RECT* b) {
    // Copying a first lets this object be either operand.
    CRect r(a), cut;
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    if (cut.IntersectRect(a, b)) {
      // The cut lies within a, so matching top and bottom means it spans the full height. From {0,
      // 0, 10, 10}, removing {0, 0, 4, 10} leaves {4, 0, 10, 10}. A middle strip such as {4, 0, 6,
      // 10} touches neither side and would leave two pieces, so a stays whole.
      if (cut.top == r.top && cut.bottom == r.bottom) {
        if (cut.left == r.left) r.left = cut.right;
        else if (cut.right == r.right) r.right = cut.left;
      } else if (cut.left == r.left && cut.right == r.right) {
        if (cut.top == r.top) r.top = cut.bottom;
        else if (cut.bottom == r.bottom) r.bottom = cut.top;
      }
    }
    // When b covers all of a, the left edge was moved onto the right one, and the result becomes
    // all zero.
    if (r.IsRectEmpty()) r.SetRectEmpty();
    *this = r;
    return !IsRectEmpty();
  }

  CRect& operator=(const RECT& r) {
    *static_cast<RECT*>(this) = r;
    return *this;
  }
  BOOL operator==(const RECT& r) const { return EqualRect(&r); }
  BOOL operator!=(const RECT& r) const { return !EqualRect(&r); }
  BOOL operator==(const CRect& r) const { return EqualRect(&r); }  // as CPoint's
  BOOL operator!=(const CRect& r) const { return !EqualRect(&r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator+=(SIZE s) { OffsetRect(s); }
  // Grows by margins, unlike the POINT and SIZE forms above, which move.
  void operator+=(const RECT* r) { InflateRect(r); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  void operator-=(const RECT* r) { DeflateRect(r); }
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const { return Moved(p.x, p.y); }
  CRect operator-(POINT p) const { return Moved(-p.x, -p.y); }
  CRect operator+(SIZE s) const { return Moved(s.cx, s.cy); }
  CRect operator-(SIZE s) const { return Moved(-s.cx, -s.cy); }
  CRect operator+(const RECT* r) const {
    CRect c(*this);
    c.InflateRect(r);
    return c;
  }
  CRect operator-(const RECT* r) const {
    CRect c(*this);
    c.DeflateRect(r);
    return c;
  }
  CRect operator&(const RECT& r) const {
    CRect c;
    c.IntersectRect(this, &r);
    return c;
  }
  CRect operator|(const RECT& r) const {
    CRect c;
    c.UnionRect(this, &r);
    return c;
  }

 private:
  CRect Moved(int dx, int dy) const {
    CRect c(*this);
    c.OffsetRect(dx, dy);
    return c;
  }
};

inline CSize CPoint::operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
inline CRect CPoint::operator+(const RECT* r) const { return CRect(r) + *this; }
// Despite the operand order, this moves the rectangle by the negated point: (2, 3) less {10, 10,
// 20, 20} gives {8, 7, 18, 17}. A NULL rectangle counts as all zero.
inline CRect CPoint::operator-(const RECT* r) const { return CRect(r) - *this; }
inline CRect CSize::operator+(const RECT* r) const { return CRect(r) + *this; }
inline CRect CSize::operator-(const RECT* r) const { return CRect(r) - *this; }
