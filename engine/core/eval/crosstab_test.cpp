// The crosstab functions over the value columns of crosstab rows: which
// columns a value group and a label select, nulls skipped, the strict
// comparisons of MIN and MAX, and the text, date and time variants that
// have no value.
#include <float.h>

#include <vector>

#include "core/api/rzcrosstab.h"
#include "eval_fixture.h"
#include "rzcompile_fixture.h"
#include "shdec.h"

namespace {

using evaltest::Case;

// Short name for the null number, the expected answer wherever a function has no value.
const double N = RZ_NULL_NUMBER;

// Column 1 the row's label (text), then the values: 2 number and 3 long in
// group 1, 4 real and 5 number in group 2, 6 decimal in group 3. Row 0
// holds 10, 20, 1.5, null, 2.25; row 1 nulls in group 1, the most negative
// double in column 5 and 4 in column 6; row 2 the largest double in
// column 5.
struct CrosstabStore : evaltest::Store {
  // Kept apart from the instance so that a test can hand the same map to another instance.
  RZ_CROSSTAB_COLUMNS* map = nullptr;

  CrosstabStore()
      : Store({RZ_TYPE_CHAR, RZ_TYPE_NUMBER, RZ_TYPE_LONG, RZ_TYPE_REAL, RZ_TYPE_NUMBER, RZ_TYPE_DECIMAL}) {
    // Cells that are not set below stay null, and many cases rely on that: row 1 has nothing in
    // columns 2 and 3, the numeric part of group 1.
    for (int i = 0; i < 3; ++i) append();
    const double ten = 10, lowest = -DBL_MAX, highest = DBL_MAX;
    const int32_t twenty = 20;
    const float half = 1.5f;
    const double quarter_value = 2.25, four_value = 4;
    SH_DEC quarter{}, four{};
    ConvDoubleToDecimal(&quarter, &quarter_value);
    ConvDoubleToDecimal(&four, &four_value);
    // Column 1 also belongs to group 1, so a count of 2 there shows that its text is passed over.
    for (int r = 0; r < 3; ++r) set(r, 1, "east");
    set(0, 2, &ten);
    set(0, 3, &twenty);
    set(0, 4, &half);
    set(0, 6, &quarter);
    set(1, 5, &lowest);
    set(1, 6, &four);
    set(2, 5, &highest);
    // The struct carries entry 0, and six more follow for columns 1 to 6.
    map = static_cast<RZ_CROSSTAB_COLUMNS*>(kvstg_alc(instance.pool, sizeof(RZ_CROSSTAB_COLUMNS) + 6 * sizeof(RZ_CROSSTAB_COLUMN), nullptr));
    // Clearing leaves the labels of columns 1 and 6 null; such columns can be found by group but
    // not by label.
    memset(map, 0, sizeof(RZ_CROSSTAB_COLUMNS) + 6 * sizeof(RZ_CROSSTAB_COLUMN));
    // One more than the last column, because column numbers index the map directly and a column at
    // or above the count is refused.
    map->count = 7;
    // Indexed by column number; the leading 0 fills the unused entry.
    const uint16_t groups[] = {0, 1, 1, 1, 2, 2, 3};
    for (int c = 1; c <= 6; ++c) map->column[c].group = groups[c];
    map->column[2].labels = labels({"east", "2001"});
    map->column[3].labels = labels({"west", "2001"});
    map->column[4].labels = labels({"a", "b", "c"});
    map->column[5].labels = labels({"a", "b", "d"});
    instance.crosstab_columns = map;
  }
  // Keeps the texts in the order given, outermost first. Levels are counted from the end of this
  // list, so the order decides which label a level selects.
  RZ_CROSSTAB_LABELS* labels(std::initializer_list<const char*> texts) {
    auto* l = static_cast<RZ_CROSSTAB_LABELS*>(
        kvstg_alc(instance.pool, sizeof(RZ_CROSSTAB_LABELS) + texts.size() * sizeof(char*), nullptr));
    l->count = static_cast<uint16_t>(texts.size());
    int i = 0;
    for (const char* t : texts) l->text[i++] = kvstg_strdup(instance.pool, t, nullptr);
    return l;
  }
  // CROSSTABxxx(group) with a row offset.
  void* x(uint16_t opcode, uint16_t group, int16_t offset = 0) {
    // The operands are placed by byte offset: the group at 4, the row offset at 6.
    auto* n = node<uint8_t>(RZ_NODE_SIZE_XTABSUM, opcode);
    memcpy(n + 4, &group, 2);
    memcpy(n + 6, &offset, 2);
    return n;
  }
  // CROSSTABxxx(group, level, label).
  void* x3(uint16_t opcode, uint16_t group, uint16_t level, const char* label) {
    // Same start as the short form, but the level takes the place of the row offset and the label
    // pointer follows at 8. It is stored in 4 bytes, so the layout relies on 32-bit pointers.
    auto* n = node<uint8_t>(RZ_NODE_SIZE_XTABSUM3, opcode);
    char* text = kvstg_strdup(instance.pool, label, nullptr);
    memcpy(n + 4, &group, 2);
    memcpy(n + 6, &level, 2);
    memcpy(n + 8, &text, 4);
    return n;
  }
};

double number(const void* node, const RZ_EVAL_CONTEXT* context) { return rzEvalNumber(node, context); }

// Each case gives a description, a node, the row and the expected answer. In row 0 group 1 holds
// 10 and 20: sum 30, average 15, count 2. Without usable cells, sum and count answer 0 while
// average, minimum and maximum are null. A row outside the store makes even sum and count null, so
// the two situations must stay distinct.
TEST(CrosstabEval, OneArgumentForms) {
  CrosstabStore s;
  const std::vector<Case<double>> cases = {
      {"sum of group 1", s.x(RZX_XTABSUM, 1), 0, 30},
      {"avg of group 1", s.x(RZX_XTABAVG, 1), 0, 15},
      {"count of group 1: the text column does not count", s.x(RZX_XTABCOUNT, 1), 0, 2},
      {"min of group 1", s.x(RZX_XTABMIN_NUM, 1), 0, 10},
      {"max of group 1", s.x(RZX_XTABMAX_NUM, 1), 0, 20},
      {"sum of group 1 whose cells are all null", s.x(RZX_XTABSUM, 1), 1, 0},
      {"avg of group 1 whose cells are all null", s.x(RZX_XTABAVG, 1), 1, N},
      {"count of group 1 whose cells are all null", s.x(RZX_XTABCOUNT, 1), 1, 0},
      {"min of group 1 whose cells are all null", s.x(RZX_XTABMIN_NUM, 1), 1, N},
      {"max of group 1 whose cells are all null", s.x(RZX_XTABMAX_NUM, 1), 1, N},
      {"group 2 skips the null cell", s.x(RZX_XTABAVG, 2), 0, 1.5},
      {"count of group 2", s.x(RZX_XTABCOUNT, 2), 0, 1},
      {"a decimal column", s.x(RZX_XTABSUM, 3), 0, 2.25},
      {"max is strictly above the most negative double", s.x(RZX_XTABMAX_NUM, 2), 1, N},
      {"min takes the most negative double", s.x(RZX_XTABMIN_NUM, 2), 1, -DBL_MAX},
      {"min is strictly below the largest double", s.x(RZX_XTABMIN_NUM, 2), 2, N},
      {"count takes the largest double", s.x(RZX_XTABCOUNT, 2), 2, 1},
      {"a group without columns", s.x(RZX_XTABSUM, 4), 0, 0},
      {"avg of a group without columns", s.x(RZX_XTABAVG, 4), 0, N},
      {"group 0 holds no column", s.x(RZX_XTABCOUNT, 0), 0, 0},
      {"the next row", s.x(RZX_XTABSUM, 3, 1), 0, 4},
      {"the previous row", s.x(RZX_XTABSUM, 1, -1), 1, 30},
      {"a row after the last", s.x(RZX_XTABSUM, 1, 1), 2, N},
      {"a row before the first", s.x(RZX_XTABCOUNT, 1), -1, N},
  };
  evaltest::expect_answers(s, cases, number);
}

// With two labels, a level selects the text at 2 - level: level 2 is "east" or "west", level 1 is
// "2001", which both columns carry, hence 10 + 20 = 30. With three labels the texts from 0 to 3 -
// level are joined: level 2 gives "ab" for columns 4 and 5, level 1 gives "abc" and "abd".
TEST(CrosstabEval, ThreeArgumentFormsSelectByLabel) {
  CrosstabStore s;
  const std::vector<Case<double>> cases = {
      // Two labels: the one at count - level alone.
      {"level 2 picks the outer label", s.x3(RZX_XTABSUM3, 1, 2, "east"), 0, 10},
      {"level 1 picks the inner label", s.x3(RZX_XTABSUM3, 1, 1, "2001"), 0, 30},
      {"level 1 does not match the outer label", s.x3(RZX_XTABCOUNT3, 1, 1, "east"), 0, 0},
      {"a level beyond the labels", s.x3(RZX_XTABCOUNT3, 1, 3, "east"), 0, 0},
      {"level 0", s.x3(RZX_XTABCOUNT3, 1, 0, "2001"), 0, 0},
      {"the group must match too", s.x3(RZX_XTABCOUNT3, 2, 2, "east"), 0, 0},
      {"label case matters", s.x3(RZX_XTABCOUNT3, 1, 2, "East"), 0, 0},
      // Three labels: the first count - level + 1 joined.
      {"level 1 joins all three", s.x3(RZX_XTABMAX3_NUM, 2, 1, "abc"), 0, 1.5},
      {"level 2 joins the first two", s.x3(RZX_XTABMIN3_NUM, 2, 2, "ab"), 1, -DBL_MAX},
      {"level 3 is the first alone", s.x3(RZX_XTABCOUNT3, 2, 3, "a"), 0, 1},
      {"a joined text of another column", s.x3(RZX_XTABAVG3, 2, 1, "abd"), 0, N},
      {"no matching column sums to 0", s.x3(RZX_XTABSUM3, 2, 1, "abx"), 0, 0},
      {"a row outside", s.x3(RZX_XTABSUM3, 1, 1, "2001"), 3, N},
  };
  evaltest::expect_answers(s, cases, number);
}

// The answers are the same as for a group without columns: 0 for sum and count, null for the
// others.
TEST(CrosstabEval, WithoutABuildNoColumnBelongsToAGroup) {
  CrosstabStore s;
  s.instance.crosstab_columns = nullptr;
  const std::vector<Case<double>> cases = {
      {"sum", s.x(RZX_XTABSUM, 1), 0, 0},
      {"count", s.x(RZX_XTABCOUNT, 1), 0, 0},
      {"avg", s.x(RZX_XTABAVG, 1), 0, N},
      {"min", s.x(RZX_XTABMIN_NUM, 1), 0, N},
      {"max", s.x3(RZX_XTABMAX3_NUM, 1, 1, "2001"), 0, N},
  };
  evaltest::expect_answers(s, cases, number);
}

// The text, date and time forms of CROSSTABMIN and CROSSTABMAX have no
// value, though the group holds a text column and values.
TEST(CrosstabEval, TypedMinAndMaxAreNull) {
  CrosstabStore s;
  RZ_EVAL_CONTEXT context = s.at(0);
  for (uint16_t op : {RZX_XTABMIN_STR, RZX_XTABMAX_STR}) {
    EXPECT_EQ(rzEvalString(s.x(op, 1), &context), nullptr) << op;
  }
  // The label does match columns 2 and 3, so the null does not come from a failed selection.
  EXPECT_EQ(rzEvalString(s.x3(RZX_XTABMIN3_STR, 1, 1, "2001"), &context), nullptr);
  for (uint16_t op : {RZX_XTABMIN_DATE, RZX_XTABMIN_TIME, RZX_XTABMAX_DATE, RZX_XTABMAX_TIME}) {
    SH_TIME t;
    rzEvalDateTime(&t, s.x(op, 1), &context);
    // A null date-time lacks both halves, so both markers are checked.
    EXPECT_TRUE(t.year == SH_NO_DATE && t.hour == SH_NO_TIME) << op;
    // The same typed nodes are null when asked for a number, too.
    EXPECT_EQ(rzEvalNumber(s.x(op, 1), &context), N) << op;
  }
}

// A control that shows another control's rows asks the crosstab of the
// control that owns them.
TEST(CrosstabEval, ASharingControlAsksTheShareOwner) {
  // The owner has a single column of its own, so the values 10 and 20 can come only from the
  // sharing store; the owner supplies nothing but the column map.
  rztest::Compiled owner(
      "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20 )\r\n"
      "table(column=(type=number name=v dbname=\"v\" ) )\r\n");
  ASSERT_NE(owner.instance, nullptr) << owner.error;
  // The store refers to its owner by window handle, so the owner needs a real window that is
  // created with its instance.
  HWND window = rzCreateWindow(nullptr, "owner", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, owner.instance);
  ASSERT_NE(window, nullptr);
  CrosstabStore s;
  owner.instance->crosstab_columns = s.map;
  // Without a map of its own, the sharing control can get 30 only by way of the owner.
  s.instance.crosstab_columns = nullptr;
  s.store->shareOwner = window;
  RZ_EVAL_CONTEXT context = s.at(0);
  EXPECT_EQ(rzEvalNumber(s.x(RZX_XTABSUM, 1), &context), 30);
  EXPECT_EQ(rzEvalNumber(s.x3(RZX_XTABCOUNT3, 1, 1, "2001"), &context), 2);
  // Unlinked again, the control falls back on its own instance, which has no map, so the sum is 0.
  // This also removes the handle from the store before the window is destroyed.
  s.store->shareOwner = nullptr;
  EXPECT_EQ(rzEvalNumber(s.x(RZX_XTABSUM, 1), &context), 0);
  DestroyWindow(window);
}

}  // namespace
