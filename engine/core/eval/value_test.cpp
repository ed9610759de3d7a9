// The value evaluators: literals, column reads by type and row, original
// values, statements with their constants, and counted texts.
#include <gtest/gtest.h>

#include <string>

#include "eval_fixture.h"
#include "shdec.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// Column numbers start at 1 and must follow the order of the type list given to Store below, since
// each name is used as the index of its column.
enum Column : uint16_t { TEXT = 1, NUMBER, DECIMAL, REAL, LONG, ULONG, DAY, TIME, STAMP };

// Row 0 holds a value of every type, row 1 the number 4 only.
struct ValueStore : evaltest::Store {
  // The two append() calls create rows 0 and 1. Items that are not set stay null, and the tests
  // rely on that for row 1.
  ValueStore()
      : Store({RZ_TYPE_CHAR, RZ_TYPE_NUMBER, RZ_TYPE_DECIMAL, RZ_TYPE_REAL, RZ_TYPE_LONG, RZ_TYPE_ULONG, RZ_TYPE_DATE,
               RZ_TYPE_TIME, RZ_TYPE_DATETIME}) {
    append();
    append();
    const double number = 2.5;
    SH_DEC decimal;
    // The fractions used here, such as 12.25, 2.5 and 1.5, are exact in binary, so the tests can
    // compare with plain equality.
    ConvAsciiToDecimal(&decimal, "12.25");
    const float real = 1.5f;
    const int32_t long_value = -7;
    // Larger than a signed 32-bit integer can hold: a signed read would give -294967296 and fail
    // the test.
    const uint32_t ulong_value = 4000000000u;
    const SH_TIME d = date(2003, 4, 1), t = tod(10, 30, 0, 123000), dt = datetime(2003, 4, 1, 8, 0, 0);
    set(0, TEXT, "first");
    set(0, NUMBER, &number);
    set(0, DECIMAL, &decimal);
    set(0, REAL, &real);
    set(0, LONG, &long_value);
    set(0, ULONG, &ulong_value);
    set(0, DAY, &d);
    set(0, TIME, &t);
    set(0, STAMP, &dt);
    const double four = 4;
    set(1, NUMBER, &four);
  }
};

// Compares raw bytes, so fields without meaning for a value, such as the date of a pure time, must
// match as well.
bool same_time(const SH_TIME& a, const SH_TIME& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(ValueEval, NumbersOfEveryColumnTypeAndRow) {
  ValueStore s;
  // Each case gives a label, a node, the context row and the expected answer. The third argument
  // of col() is a row offset: -1 from row 1 reads the 2.5 of row 0, while 2 from row 0 lands past
  // the last row.
  const evaltest::Case<double> cases[] = {
      {"number", s.col(RZX_COL_NUM, NUMBER), 0, 2.5},
      {"decimal", s.col(RZX_COL_NUM, DECIMAL), 0, 12.25},
      {"real", s.col(RZX_COL_NUM, REAL), 0, 1.5},
      {"long", s.col(RZX_COL_NUM, LONG), 0, -7},
      {"unsigned long", s.col(RZX_COL_NUM, ULONG), 0, 4000000000.0},
      {"a text column read as a number", s.col(RZX_COL_NUM, TEXT), 0, RZ_NULL_NUMBER},
      {"a null item", s.col(RZX_COL_NUM, DECIMAL), 1, RZ_NULL_NUMBER},
      {"the row before", s.col(RZX_COL_NUM, NUMBER, -1), 1, 2.5},
      {"before the first row", s.col(RZX_COL_NUM, NUMBER, -1), 0, RZ_NULL_NUMBER},
      {"after the last row", s.col(RZX_COL_NUM, NUMBER, 2), 0, RZ_NULL_NUMBER},
      {"a negative context row", s.col(RZX_COL_NUM, NUMBER), -1, RZ_NULL_NUMBER},
      {"a column beyond the table", s.col(RZX_COL_NUM, 10), 0, RZ_NULL_NUMBER},
      {"literal", s.num(-3.25), 0, -3.25},
      {"no node", nullptr, 0, RZ_NULL_NUMBER},
      {"an opcode the number evaluator does not handle", s.op(RZX_XTABMIN_STR), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

TEST(ValueEval, OriginalValuesOnlyWhereKept) {
  ValueStore s;
  // Row 0 keeps an original value for NUMBER only; the others are unchanged.
  const double before = 1.0;
  // The array is indexed by column number, so nine columns need ten cells and cell 0 belongs to
  // none.
  auto* original = static_cast<RZ_ITEM_CELL*>(kvstg_alc(s.instance.pool, 10 * sizeof(RZ_ITEM_CELL), nullptr));
  // Marks every column as unchanged first, so that only the cell filled next holds an original
  // value.
  for (int c = 0; c < 10; ++c) original[c] = RZ_ORIGINAL_UNCHANGED;
  // The cell holds the address of a copy in the pool, not the number itself.
  original[NUMBER] = static_cast<RZ_ITEM_CELL>(reinterpret_cast<uintptr_t>(rzItemValueCopy(s.instance.pool, nullptr, RZ_TYPE_NUMBER, &before)));
  s.trailer(0)->original = original;
  RZ_EVAL_CONTEXT context = s.at(0);
  // The fourth argument of col() asks for the original value. Without it, the next check reads the
  // current 2.5 from the same item.
  EXPECT_EQ(rzEvalNumber(s.col(RZX_COL_NUM, NUMBER, 0, 1), &context), 1.0);
  EXPECT_EQ(rzEvalNumber(s.col(RZX_COL_NUM, NUMBER), &context), 2.5);
  EXPECT_EQ(rzEvalNumber(s.col(RZX_COL_NUM, LONG, 0, 1), &context), -7) << "never changed: the current value";
  // A row without original values gives the current one.
  EXPECT_EQ(rzEvalNumber(s.col(RZX_COL_NUM, NUMBER, 1, 1), &context), 4.0);
}

TEST(ValueEval, DateTimesAndTheirStatements) {
  ValueStore s;
  RZ_EVAL_CONTEXT context = s.at(0);
  SH_TIME t;
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, s.col(RZX_COL_DATE, DAY), &context), date(2003, 4, 1)));
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, s.col(RZX_COL_TIME, TIME), &context), tod(10, 30, 0, 123000)));
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, s.col(RZX_COL_DATETIME, STAMP), &context), datetime(2003, 4, 1, 8, 0, 0)));
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, s.when(RZX_CONST_TIME, tod(1, 2, 3)), &context), tod(1, 2, 3)));
  // The null value has both marks, no date and no time, which the comparisons below need because
  // they look at every byte.
  const SH_TIME null{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};
  context.row = 1;
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, s.col(RZX_COL_DATE, DAY), &context), null));
  context.row = 0;
  // A date-time statement gives its tree's value only, never its constant.
  auto* stmt = s.statement<RZ_STMT_TIME_T>(RZX_STMT_DATETIME, nullptr);
  // A date found nowhere else in the test, so an evaluator that fell back to the constant would be
  // noticed.
  stmt->constant = datetime(1999, 1, 1, 0, 0, 0);
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, stmt, &context), null));
  stmt->h.tree = s.col(RZX_COL_DATETIME, STAMP);
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, stmt, &context), datetime(2003, 4, 1, 8, 0, 0)));
  // A number node handed to the date-time evaluator answers null and does not keep the value left
  // in t by the check before.
  EXPECT_TRUE(same_time(*rzEvalDateTime(&t, s.num(1), &context), null));
}

TEST(ValueEval, StatementsTakeTheirConstantForANullTree) {
  ValueStore s;
  RZ_EVAL_CONTEXT row0 = s.at(0), row1 = s.at(1);
  auto* num = s.statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, nullptr);
  // The statement has no tree yet, so the first check gets the constant. Once the tree is set, row
  // 0 gives the column's 1.5, and row 1, where REAL is null, gives 7 again.
  num->constant = 7;
  EXPECT_EQ(rzEvalNumber(num, &row0), 7);
  num->h.tree = s.col(RZX_COL_NUM, REAL);
  EXPECT_EQ(rzEvalNumber(num, &row0), 1.5);
  EXPECT_EQ(rzEvalNumber(num, &row1), 7) << "a null value takes the constant";
  auto* integer = s.statement<RZ_STMT_INT_T>(RZX_STMT_INT, s.col(RZX_COL_NUM, REAL));
  integer->constant = 9;
  // The integer statement does not round its tree's value: 1.5 comes back whole.
  EXPECT_EQ(rzEvalNumber(integer, &row0), 1.5);
  EXPECT_EQ(rzEvalNumber(integer, &row1), 9);

  // Texts: the tree's, a fresh copy of the constant, or none.
  struct TextCase {
    uint16_t kind;
    // Tells whether the TEXT column becomes the statement's tree. That column holds "first" in row
    // 0 and is null in row 1, so the row decides between the tree's text and the constant.
    bool tree;
    const char* constant;
    int32_t row;
    const char* text;  // null: no text
  } texts[] = {
      {RZX_STMT_STR, true, "const", 0, "first"},   {RZX_STMT_STR, true, "const", 1, "const"},
      {RZX_STMT_STR, false, "const", 0, "const"},  {RZX_STMT_STR, false, nullptr, 0, nullptr},
      {RZX_STMT_STR, true, nullptr, 1, nullptr},   {RZX_STMT_FORMAT, true, "[general]", 1, "[general]"},
      {RZX_STMT_FORMAT, true, "[general]", 0, "first"}, {RZX_STMT_POINTER, false, "HourGlass!", 0, "HourGlass!"},
      {RZX_STMT_POINTER, true, "HourGlass!", 1, "HourGlass!"},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.constant ? c.constant : "-"));
    // The three kinds keep the constant at the same place.
    auto* stmt = s.statement<RZ_STMT_POINTER_T>(c.kind, c.tree ? s.col(RZX_COL_STR, TEXT) : nullptr);
    stmt->constant = c.constant ? kvstg_strdup(s.instance.pool, c.constant, nullptr) : nullptr;
    RZ_EVAL_CONTEXT context = s.at(c.row);
    RZ_COUNTED_TEXT* text = rzEvalString(stmt, &context);
    if (!c.text) {
      EXPECT_EQ(text, nullptr);
      continue;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text, c.text);
    // A count of 1 makes the caller the only holder, so the release at the end of the loop body
    // gives the text up completely.
    EXPECT_EQ(text->count, 1u);
    // The text must not point into the statement, because the constant stays there after the text
    // is released.
    EXPECT_NE(text->text, stmt->constant);
    rzCountedTextRelease(&s.instance, text);
  }
  // A bitmap statement has its tree's text only.
  auto* bitmap = s.statement<RZ_STMT_BITMAP_T>(RZX_STMT_BITMAP, nullptr);
  EXPECT_EQ(rzEvalString(bitmap, &row0), nullptr);

  // A text statement read as a number: the locale's separators normalised.
  auto* str = s.statement<RZ_STMT_STR_T>(RZX_STMT_STR, s.str("1,234.5"));
  // The comma is taken as a grouping mark and dropped, which needs a locale with that separator
  // and a decimal point.
  EXPECT_EQ(rzEvalNumber(str, &row0), 1234.5);
  str->h.tree = nullptr;
  EXPECT_EQ(rzEvalNumber(str, &row0), RZ_NULL_NUMBER);
}

TEST(ValueEval, StringLiteralsAreSharedAndCounted) {
  ValueStore s;
  RZ_EVAL_CONTEXT context = s.at(0);
  auto* literal = static_cast<uint8_t*>(s.str("shared"));
  RZ_COUNTED_TEXT* own;
  // The node keeps the pointer to its counted text at byte 4. Copying it out with memcpy makes no
  // demand on alignment.
  memcpy(&own, literal + 4, sizeof own);
  void* column_node = s.col(RZX_COL_STR, TEXT);
  // Taken after both nodes are built, so that later differences come from evaluation alone.
  const DWORD blocks = s.blocks();
  RZ_COUNTED_TEXT* a = rzEvalString(literal, &context);
  RZ_COUNTED_TEXT* b = rzEvalString(literal, &context);
  EXPECT_EQ(a, own);
  EXPECT_EQ(b, own);
  // One count for the literal node itself and one for each of the two evaluations. No block is
  // allocated for them, as the check after the releases confirms.
  EXPECT_EQ(own->count, 3u);
  rzCountedTextRelease(&s.instance, a);
  rzCountedTextRelease(&s.instance, b);
  EXPECT_EQ(own->count, 1u);
  EXPECT_EQ(s.blocks(), blocks);
  // A column text is a fresh copy; its last release frees it.
  RZ_COUNTED_TEXT* column = rzEvalString(column_node, &context);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->count, 1u);
  EXPECT_EQ(s.blocks(), blocks + 1);
  // Raises the count to 2, so the first release below keeps the block and only the second returns
  // it.
  rzCountedTextRetain(column);
  rzCountedTextRelease(&s.instance, column);
  EXPECT_EQ(s.blocks(), blocks + 1);
  rzCountedTextRelease(&s.instance, column);
  EXPECT_EQ(s.blocks(), blocks);
  // Release and retain both accept null, which lets evaluators release operands without testing
  // them.
  rzCountedTextRelease(&s.instance, nullptr);
  EXPECT_EQ(rzCountedTextRetain(nullptr), nullptr);
}

TEST(ValueEval, DateTimeAndTimeOrders) {
  struct Case {
    SH_TIME a, b;
    // The expected signs differ where the date decides: 1 January 2004 at 1:00 is later than 31
    // December 2003 at 2:00 as a date-time, but earlier as a time.
    int sign_datetime, sign_time;
  } cases[] = {
      {datetime(2003, 4, 1, 0, 0, 0), datetime(2003, 4, 1, 0, 0, 0), 0, 0},
      {datetime(2003, 4, 1, 0, 0, 0, 1), datetime(2003, 4, 1, 0, 0, 0, 900000), -1, -1},
      {datetime(2004, 1, 1, 1, 0, 0), datetime(2003, 12, 31, 2, 0, 0), 1, -1},
      {datetime(2003, 5, 1, 0, 0, 0), datetime(2003, 4, 30, 0, 0, 0), 1, 0},
      {datetime(2003, 4, 2, 23, 0, 0), datetime(2003, 4, 2, 22, 59, 59), 1, 1},
      {tod(10, 0, 1), tod(10, 0, 2), -1, -1},
  };
  for (const Case& c : cases) {
    const int dt = rzCompareDateTime(&c.a, &c.b), t = rzCompareTime(&c.a, &c.b);
    // Reduced to its sign, because these cases check only the direction of the order and not the
    // size of the result.
    EXPECT_EQ((dt > 0) - (dt < 0), c.sign_datetime);
    EXPECT_EQ((t > 0) - (t < 0), c.sign_time);
  }
  // Microseconds give -1 or 1 whatever their difference.
  const SH_TIME a = tod(1, 0, 0, 5), b = tod(1, 0, 0, 900000);
  // Here the exact result matters: 5 against 900000 microseconds must give -1, not the difference
  // of -899995.
  EXPECT_EQ(rzCompareTime(&a, &b), -1);
  EXPECT_EQ(rzCompareTime(&b, &a), 1);
}

}  // namespace
