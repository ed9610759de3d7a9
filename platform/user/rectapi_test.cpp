// Rectangle arithmetic: intersections, unions, subtraction and hit tests at
// the exclusive edges.
#include <gtest/gtest.h>

#include "winuser.h"

namespace {

// The edges stand in RECT's order, so the tables can be written as plain braces; rect() makes the
// RECT whose address the functions take.
struct R {
  LONG l, t, r, b;
  RECT rect() const { return RECT{l, t, r, b}; }
};

// Compares edge by edge, so a failure shows which edge is wrong and, through what, in which case.
void expect_rect(const R& want, const RECT& got, const char* what) {
  EXPECT_EQ(want.l, got.left) << what;
  EXPECT_EQ(want.t, got.top) << what;
  EXPECT_EQ(want.r, got.right) << what;
  EXPECT_EQ(want.b, got.bottom) << what;
}

TEST(RectApi, IntersectUnionAndSubtractAnswerTheRectangleAndWhetherItIsEmpty) {
  struct Case {
    const char* what;
    // WINAPI is part of the pointer's type, which must match the calling convention of the
    // functions in the table.
    BOOL(WINAPI* op)(LPRECT, const RECT*, const RECT*);
    R a, b, want;
    BOOL answer;
  } cases[] = {
      {"overlap", IntersectRect, {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE},
      {"touching edges share nothing", IntersectRect, {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE},
      {"apart", UnionRect, {0, 0, 2, 2}, {5, 6, 7, 8}, {0, 0, 7, 8}, TRUE},
      {"an empty one takes no part", UnionRect, {3, 3, 3, 9}, {5, 6, 7, 8}, {5, 6, 7, 8}, TRUE},
      {"both empty", UnionRect, {3, 3, 3, 9}, {1, 1, 1, 1}, {0, 0, 0, 0}, FALSE},
      {"cut the top", SubtractRect, {0, 0, 10, 10}, {-1, -1, 11, 4}, {0, 4, 10, 10}, TRUE},
      {"cut the right", SubtractRect, {0, 0, 10, 10}, {6, -5, 20, 20}, {0, 0, 6, 10}, TRUE},
      {"a hole leaves it whole", SubtractRect, {0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}, TRUE},
      {"a band through the middle leaves it whole", SubtractRect, {0, 0, 10, 10}, {0, 3, 10, 5}, {0, 0, 10, 10}, TRUE},
      {"covered", SubtractRect, {0, 0, 10, 10}, {-1, -1, 11, 11}, {0, 0, 0, 0}, FALSE},
  };
  for (const Case& c : cases) {
    // Filled with 99 so that a function which answers FALSE without writing its result is caught:
    // the empty results must be stored as zeros.
    RECT a = c.a.rect(), b = c.b.rect(), out{99, 99, 99, 99};
    EXPECT_EQ(c.answer, c.op(&out, &a, &b)) << c.what;
    expect_rect(c.want, out, c.what);
  }
}

TEST(RectApi, EdgesAreExclusiveAndNullArgumentsAnswerFalse) {
  RECT r;
  ASSERT_TRUE(SetRect(&r, 1, 2, 5, 6));
  EXPECT_TRUE(PtInRect(&r, POINT{1, 2}));
  EXPECT_TRUE(PtInRect(&r, POINT{4, 5}));
  // 5 is the right edge itself; 4,5 above is the last point inside.
  EXPECT_FALSE(PtInRect(&r, POINT{5, 5}));
  EXPECT_FALSE(PtInRect(&r, POINT{4, 6}));
  // The steps follow on from each other: {1,2,5,6} widens by 2 on both sides and loses 1 at top
  // and bottom, and the offset then moves that result.
  InflateRect(&r, 2, -1);
  expect_rect({-1, 3, 7, 5}, r, "inflate");
  OffsetRect(&r, 1, -3);
  expect_rect({0, 0, 8, 2}, r, "offset");
  RECT copy;
  CopyRect(&copy, &r);
  EXPECT_TRUE(EqualRect(&copy, &r));
  EXPECT_FALSE(IsRectEmpty(&r));
  // No width but a height of 5: one missing dimension is enough to be empty.
  SetRect(&r, 4, 4, 4, 9);
  EXPECT_TRUE(IsRectEmpty(&r));
  SetRectEmpty(&r);
  EXPECT_FALSE(EqualRect(&copy, &r));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(IntersectRect(&r, nullptr, &copy));
  // Two null pointers do not count as equal rectangles.
  EXPECT_FALSE(EqualRect(nullptr, nullptr));
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

}  // namespace
