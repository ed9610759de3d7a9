// Rectangle lists: what adding a rectangle to an update region leaves there.
#include <gtest/gtest.h>

#include <string>

#include "rects.h"

namespace {

// Each case adds one rectangle to a list with rects_add and checks the result in two ways: by the
// number of rectangles and by the points of a grid they cover. The wanted cover comes from the old
// list plus the new rectangle, where overlaps do no harm; in the result no point may be counted
// twice. Cases have to stay within 0..40 in both directions, since points outside the grid are not
// looked at.
constexpr int kGrid = 40;

// How many rectangles of the list cover each point of the grid, row by row.
std::string coverage(const RectList& list) {
  std::string out;
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x) {
      int n = 0;
      // Right and bottom edges are exclusive, so rectangles that only touch share no point.
      for (const RECT& r : list) n += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      out += (char)('0' + n);
    }
  return out;
}

TEST(RectLists, AnAddedRectangleAddsWhatTheListLacksAndOneOfTheSameRowsOrColumnsGrowsTheOneItMeets) {
  struct Case {
    const char* what;
    RectList have;
    RECT add;
    size_t count;  // rectangles in the list afterwards
  } cases[] = {
      {"into an empty list", {}, {1, 1, 5, 5}, 1},
      {"inside one", {{0, 0, 10, 10}}, {2, 2, 8, 8}, 1},
      {"apart", {{0, 0, 10, 10}}, {20, 20, 30, 30}, 2},
      {"same rows, overlapping", {{0, 0, 10, 10}}, {5, 0, 20, 10}, 1},
      {"same rows, from the left", {{5, 0, 20, 10}}, {0, 0, 10, 10}, 1},
      {"same columns, overlapping", {{0, 0, 10, 10}}, {0, 5, 10, 20}, 1},
      {"same rows beside another", {{0, 0, 10, 10}, {0, 20, 10, 30}}, {5, 0, 15, 10}, 2},
      {"other rows, overlapping", {{0, 0, 10, 10}}, {5, 2, 20, 12}, 3},
      {"meeting two of the same rows", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {5, 0, 25, 10}, 3},
  };
  for (const Case& c : cases) {
    RectList want = c.have;
    want.push_back(c.add);
    const std::string union_of = coverage(want);
    RectList list = c.have;
    rects_add(&list, c.add);
    // For "other rows, overlapping" the new {5, 2, 20, 12} loses its part inside the old one and
    // leaves {5, 10, 20, 12} and {10, 2, 20, 10}, three with the old one.
    EXPECT_EQ(list.size(), c.count) << c.what;
    const std::string got = coverage(list);
    EXPECT_EQ(got.find_first_of("23456789"), std::string::npos) << c.what << ": no point twice";
    for (size_t i = 0; i < got.size(); ++i)
      if ((got[i] != '0') != (union_of[i] != '0')) {
        ADD_FAILURE() << c.what << ": the list is not the union at (" << i % kGrid << ", " << i / kGrid << ")";
        break;
      }
  }
}

}  // namespace
