// The rules of the self-drawn cells: a check box's next value and shown
// state, the radio buttons' layout and the index a click or key asks for,
// the drop-down button's size and where drop-downs open.
#include <gtest/gtest.h>

#include <string>

#include "checkbox_local.h"

namespace {

TEST(CheckboxRules, AClickGivesTheNextValue) {
  char on[] = "Y", off[] = "N", other[] = "?";
  // The fields are text, on, off and other. A null value means the box does not define it, which
  // is what sets the three boxes apart.
  const RZ_CHECKBOX three = {nullptr, on, off, other}, two = {nullptr, on, off, nullptr};
  const RZ_CHECKBOX no_on = {nullptr, nullptr, off, nullptr};
  const struct {
    const RZ_CHECKBOX* box;
    const char* item;
    const char* next;  // null: the null value
  } cases[] = {
      {&three, "Y", "N"}, {&three, "y", "N"}, {&three, "N", "?"}, {&three, "?", "Y"}, {&three, "Z", "Y"},
      {&two, "Y", "N"},   {&two, "N", "Y"},   {&two, "null!", "Y"}, {&no_on, "N", nullptr}, {&no_on, "Q", nullptr},
  };
  // The cycle runs on, off, other and back to on, leaving out other where it is null. The y case
  // shows that the match ignores case, and an unmatched item goes to on. Where on itself is null,
  // the next value is the null value.
  for (const auto& k : cases) {
    const char* next = checkbox::next_value(k.box, k.item);
    EXPECT_STREQ(next ? next : "<null>", k.next ? k.next : "<null>") << k.item;
  }
}

TEST(CheckboxRules, TheStateShown) {
  char on[] = "Y", off[] = "N", other[] = "?";
  const RZ_CHECKBOX three = {nullptr, on, off, other}, only_on = {nullptr, on, nullptr, nullptr};
  const struct {
    const RZ_CHECKBOX* box;
    const char* item;
    int state;
  } cases[] = {{&three, "Y", 1}, {&three, "N", 0}, {&three, "?", 2}, {&three, "y", 0},
               {&three, "Z", 0}, {&only_on, "Z", 1}, {&only_on, "Y", 1}};
  // Unlike next_value, the shown state respects case: y shows 0 although a click on it moves on to
  // N. An unmatched item shows unchecked where an off value exists, but checked where only on is
  // defined.
  for (const auto& k : cases) EXPECT_EQ(checkbox::shown_state(k.box, k.item), k.state) << k.item;
}

TEST(RadioRules, FiveButtonsInTwoColumns) {
  const RECT cell = {10, 20, 110, 80};  // 100 wide, 60 high
  checkbox::RadioLayout layout;
  // Rows round up, so 5 buttons in 2 columns need 3 rows; 60 / 3 gives the height of 20 and 100 /
  // 2 the width of 50.
  ASSERT_TRUE(checkbox::radio_layout(5, 2, cell, &layout));
  EXPECT_EQ(layout.rows, 3);
  EXPECT_EQ(layout.item_height, 20);
  EXPECT_EQ(layout.column_width, 50);
  const struct {
    int32_t current, x, y, index;
    const char* why;
  } cases[] = {
      {0, 60, 21, 3, "the top row of the second column: the fourth button"},
      {0, 60, 61, -1, "its third row is past the list"},
      {0, 11, 45, 1, "the second row of the first column"},
      {3, 60, 21, -1, "the current button"},
      {4, -2, -2, -1, "next on the last"},
      {0, -1, -1, -1, "previous on the first"},
      {5, -1, -1, 0, "previous without a current button"},
      {5, -2, -2, 0, "next without a current button"},
      {2, -2, -2, 3, "next"},
      {2, -1, -1, 1, "previous"},
      {0, -3, 4, 4, "by index"},
      {0, -3, 5, -1, "an index past the list"},
  };
  // Buttons run down each column first, so the index is column * rows + row. The point (60, 21)
  // lies in column (60 - 10) / 50 = 1 and row (21 - 20) / 20 = 0, which is 3; (60, 61) lies in row
  // 2, which gives 5 and is refused.
  for (const auto& k : cases)
    EXPECT_EQ(checkbox::radio_new_index(k.current, 5, layout, cell, k.x, k.y), k.index) << k.why;
  EXPECT_FALSE(checkbox::radio_layout(5, 0, cell, &layout));
  // 100 pixels over 200 columns divide to a width of 0, by which a click's position could not be
  // divided.
  EXPECT_FALSE(checkbox::radio_layout(5, 200, cell, &layout)) << "columns narrower than a pixel";
}

TEST(DropdownRules, WhereADropDownOpens) {
  const struct {
    RECT edit;
    int32_t width, height;
    POINT at;
    const char* why;
  } cases[] = {
      {{100, 100, 200, 120}, 100, 200, {100, 120}, "below the edit"},
      {{100, 600, 200, 620}, 100, 200, {100, 398}, "above it near the bottom of the screen"},
      {{100, 100, 200, 120}, 100, 740, {100, 0}, "never above the screen"},
      {{950, 100, 1020, 120}, 100, 200, {924, 120}, "ending at the screen's right edge"},
  };
  // The screen is 1024 by 768. An edit ending at 620 with a list of 200 would reach 820, so the
  // list moves to 600 - 200 - 2 = 398. A left of 950 with a width of 100 would reach 1050, so it
  // becomes 924.
  for (const auto& k : cases) {
    const POINT at = checkbox::dropdown_origin(k.edit, k.width, k.height, 1024, 768);
    EXPECT_EQ(at.x, k.at.x) << k.why;
    EXPECT_EQ(at.y, k.at.y) << k.why;
  }
  const struct {
    RECT edit;
    int32_t height;
    uint16_t percent;
    RECT placed;
    const char* why;
  } places[] = {
      {{100, 100, 200, 120}, 50, 0, {99, 120, 203, 171}, "below, overlapping the edit's grown bottom"},
      {{100, 100, 200, 120}, 50, 150, {99, 120, 252, 171}, "a width percentage of the grown edit"},
      {{100, 700, 200, 720}, 50, 0, {99, 648, 203, 699}, "above near the bottom"},
      {{1000, 100, 1022, 120}, 50, 0, {998, 120, 1024, 171}, "kept on the screen"},
      {{0, 100, 1020, 120}, 50, 200, {0, 120, 1024, 171}, "wider than the screen"},
  };
  // The edit grows by a pixel on each side, from 100..200 to 99..201, so 150 percent of 102 is 153
  // and the right edge is 252. Percent 0 means no percentage: the width is then 102 + 2. Near the
  // bottom, 720 + 51 passes 768 and the list ends at the grown top, 699.
  for (const auto& k : places) {
    const RECT r = checkbox::dropdown_place_rect(k.edit, k.height, k.percent, 1024, 768);
    EXPECT_EQ(r.left, k.placed.left) << k.why;
    EXPECT_EQ(r.top, k.placed.top) << k.why;
    EXPECT_EQ(r.right, k.placed.right) << k.why;
    EXPECT_EQ(r.bottom, k.placed.bottom) << k.why;
  }
}

TEST(DropdownRules, TheButtonOfACellHeight) {
  RZ_INSTANCE in{};
  const int32_t width = GetSystemMetrics(SM_CXVSCROLL);
  const struct {
    int32_t cell, height, edge;
  } cases[] = {{1, 1, 0}, {3, 1, 0}, {4, 2, 0}, {5, 3, 1}, {6, 4, 1}, {7, 5, 2}, {22, 20, 2}};
  // The height is the cell's less 2 but at least 1. The edge is at most 2 and shrinks so that an
  // inner row remains: a height of 3 takes an edge of 1, a height of 2 takes none.
  for (const auto& k : cases) {
    RZ_DROPDOWN_BUTTON b{};
    rzDropdownButtonMetrics(&in, k.cell, &b);
    EXPECT_EQ(b.width, width) << k.cell;
    EXPECT_EQ(b.height, k.height) << k.cell;
    EXPECT_EQ(b.edge, k.edge) << k.cell;
    EXPECT_EQ(b.inner_width, width - 2 * k.edge) << k.cell;
    EXPECT_EQ(b.inner_height, k.height - 2 * k.edge) << k.cell;
  }
}

}  // namespace
