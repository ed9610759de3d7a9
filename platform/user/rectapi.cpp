// The rectangle functions of the window layer.
#include <algorithm>

#include "rects.h"
#include "winuser.h"

namespace {

// The smallest rectangle around both. Callers must sort out empty ones first, because their edges
// would still stretch the result: {3,3,3,9} with {5,6,7,8} would give {3,3,7,9}.
RECT bounds(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

// Negative amounts shrink the rectangle. Edges that cross are stored as they come out.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  *lprc = RECT{lprc->left - dx, lprc->top - dy, lprc->right + dx, lprc->bottom + dy};
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  *lprc = rect_offset(*lprc, dx, dy);
  return TRUE;
}

// A null pointer counts as empty, while the other functions here answer FALSE for one.
BOOL WINAPI IsRectEmpty(const RECT* lprc) { return !lprc || rect_empty(*lprc); }

BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
  return lprc1 && lprc2 && lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
         lprc1->bottom == lprc2->bottom;
}

// The right and bottom edges lie outside: {0,0,10,10} holds 9,9 but not 10,10.
BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  *lprcDst = rect_intersect(*lprcSrc1, *lprcSrc2);
  return !rect_empty(*lprcDst);
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  const bool e1 = rect_empty(*lprcSrc1), e2 = rect_empty(*lprcSrc2);
  *lprcDst = e1 && e2 ? RECT{0, 0, 0, 0} : e1 ? *lprcSrc2 : e2 ? *lprcSrc1 : bounds(*lprcSrc1, *lprcSrc2);
  return !rect_empty(*lprcDst);
}

BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  RECT r = *lprcSrc1;
  // The overlap never reaches beyond r, so comparing edges for equality is enough to tell which
  // sides are covered.
  const RECT cut = rect_intersect(r, *lprcSrc2);
  if (!rect_empty(cut)) {
    // What remains is one rectangle only if the cut spans r completely in one direction and
    // touches an edge in the other. {0,0,10,10} less {-1,-1,11,4} has the cut {0,0,10,4}, so top
    // moves to 4. A corner, a hole or a middle band leaves r whole.
    const bool spans_x = cut.left == r.left && cut.right == r.right;
    const bool spans_y = cut.top == r.top && cut.bottom == r.bottom;
    if (spans_x && spans_y) {
      r = RECT{0, 0, 0, 0};
    } else if (spans_x) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    } else if (spans_y) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    }
  }
  *lprcDst = r;
  return !rect_empty(r);
}
