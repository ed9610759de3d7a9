// The boolean evaluator over a small store: one table of expressions and
// the answers they give for a row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eval_fixture.h"
#include "shdec.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// Column numbers start at 1 and follow the order of the types handed to Store in BoolStore, so
// NAME is the CHAR column and STAMP the DATETIME one. Both set() and the column nodes built by
// col() use them; a type moved in that list without its name here would make nodes read a column
// of another type.
enum Column : uint16_t { NAME = 1, AMOUNT, DAY, TIME, STAMP };

// Row 0 holds values, row 1 nulls only, row 2 "ABC" (new, selected), row 3
// "abc" (modified).
struct BoolStore : evaltest::Store {
  // Cells that are not set stay null, and many cases rely on that: row 1 gets no value at all, row
  // 2 has no dates or times, and row 3 has nothing but its name.
  BoolStore() : Store({RZ_TYPE_CHAR, RZ_TYPE_NUMBER, RZ_TYPE_DATE, RZ_TYPE_TIME, RZ_TYPE_DATETIME}) {
    // The rows must exist before set() and trailer() can reach them. Their number matters to the
    // table below: row 4 serves as a context outside the rows, and ISROWNEW(5) asks for one row
    // past the last.
    for (int i = 0; i < 4; ++i) append();
    const double five = 5, three = 3;
    // STAMP is midnight of the same day as DAY, so the two columns compare equal under RZX_DATE_EQ
    // although one is a plain date and the other a datetime.
    const SH_TIME d = date(2003, 4, 1), t = tod(10, 0, 0), dt = datetime(2003, 4, 1, 0, 0, 0);
    set(0, NAME, "abc  ");
    set(0, AMOUNT, &five);
    set(0, DAY, &d);
    set(0, TIME, &t);
    set(0, STAMP, &dt);
    set(2, NAME, "ABC");
    set(2, AMOUNT, &three);
    set(3, NAME, "abc");
    // Row 2 is new but not modified and row 3 is modified but not new, so a test that reads the
    // wrong flag gives a wrong answer on one of them.
    trailer(2)->status |= RZ_ROW_NEW;
    // The mark is one bit of a layout byte, set with OR so that the other bits of that byte keep
    // their values.
    trailer(2)->levels[0]->layout[5] |= 0x80;  // the selection mark
    trailer(3)->status |= RZ_ROW_MODIFIED;
  }
};

using Case = evaltest::Case<int16_t>;

// Each case holds a label, an expression tree, the zero-based context row and the expected answer.
// Row numbers inside an expression start at 1 instead: ISROWNEW(3) looks at row index 2, and
// ISROWMODIFIED(4.9) drops the fraction and looks at index 3.
TEST(BoolEval, EdgeCasesOverASmallStore) {
  BoolStore s;
  // Serves as constant, list element and range bound; it is the same day as the DAY column of row
  // 0, so comparisons between the two come out equal.
  const SH_TIME d0401 = date(2003, 4, 1);
  // The third argument of col() is a row offset: -1 on row 0 and 1 on row 3 both leave the store
  // and read null. Comparing with null gives 0 rather than null, which is why NOT (null = 1) is 1.
  // Trailing blanks are ignored by "=" but count in IN. BETWEEN on text goes by bytes: 'A' (0x41)
  // lies below 'a' (0x61), so 'ABC' is under the low bound 'abc'. RZX_ABS without an operand
  // stands in for a null expression.
  std::vector<Case> cases = {
      // strings: trailing blanks under both "=" paths, case, locale order
      {"'abc  ' = 'abc'", s.op(RZX_STR_EQ, {s.str("abc  "), s.str("abc")}), 0, 1},
      {"'abc' = 'ABC'", s.op(RZX_STR_EQ, {s.str("abc"), s.str("ABC")}), 0, 0},
      {"'abc' < 'abd'", s.op(RZX_STR_LT, {s.str("abc"), s.str("abd")}), 0, 1},
      {"'abd' >= 'abc  '", s.op(RZX_STR_GE, {s.str("abd"), s.str("abc  ")}), 0, 1},
      {"column 'abc  ' = 'abc'", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME), s.str("abc")}), 0, 1},
      {"column 'abc' = 'abc   '", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME), s.str("abc   ")}), 3, 1},
      {"column 'abc' = 'abc x'", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME), s.str("abc x")}), 3, 0},
      {"column 'ABC' = 'abc'", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME), s.str("abc")}), 2, 0},
      {"column null = ''", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME), s.str("")}), 1, 0},
      {"column of the row before the first", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME, -1), s.str("abc")}), 0, 0},
      {"column of the row after", s.op(RZX_STRCOL_EQ_CONST, {s.col(RZX_COL_STR, NAME, 1), s.str("abc")}), 3, 0},
      // numbers
      {"5 > 3", s.op(RZX_NUM_GT, {s.col(RZX_COL_NUM, AMOUNT), s.num(3)}), 0, 1},
      {"5 <= 4", s.op(RZX_NUM_LE, {s.col(RZX_COL_NUM, AMOUNT), s.num(4)}), 0, 0},
      {"NOT (null = 1)", s.op(RZX_NOT, {s.op(RZX_NUM_EQ, {s.col(RZX_COL_NUM, AMOUNT), s.num(1)})}), 1, 1},
      // dates against datetimes, times
      {"date = datetime at midnight", s.op(RZX_DATE_EQ, {s.col(RZX_COL_DATE, DAY), s.col(RZX_COL_DATETIME, STAMP)}), 0, 1},
      {"date < datetime 00:00:01",
       s.op(RZX_DATE_LT, {s.when(RZX_CONST_DATE, d0401), s.when(RZX_CONST_DATETIME, datetime(2003, 4, 1, 0, 0, 1))}), 0, 1},
      {"date <> datetime 00:00:01",
       s.op(RZX_DATE_NE, {s.when(RZX_CONST_DATE, d0401), s.when(RZX_CONST_DATETIME, datetime(2003, 4, 1, 0, 0, 1))}), 0, 1},
      {"date > the day before at 23:59",
       s.op(RZX_DATE_GT, {s.when(RZX_CONST_DATE, d0401), s.when(RZX_CONST_DATETIME, datetime(2003, 3, 31, 23, 59, 0))}), 0, 1},
      {"datetime microseconds decide",
       s.op(RZX_DATE_LT, {s.when(RZX_CONST_DATETIME, datetime(2003, 4, 1, 9, 0, 0, 1)), s.when(RZX_CONST_DATETIME, datetime(2003, 4, 1, 9, 0, 0, 2))}), 0, 1},
      {"10:00:00 = 10:00:00", s.op(RZX_TIME_EQ, {s.col(RZX_COL_TIME, TIME), s.when(RZX_CONST_TIME, tod(10, 0, 0))}), 0, 1},
      {"time microseconds decide",
       s.op(RZX_TIME_LT, {s.when(RZX_CONST_TIME, tod(10, 0, 0)), s.when(RZX_CONST_TIME, tod(10, 0, 0, 5))}), 0, 1},
      // AND and OR
      {"true AND false", s.op(RZX_AND, {s.op(RZX_NUM_EQ, {s.num(1), s.num(1)}), s.op(RZX_NUM_EQ, {s.num(1), s.num(2)})}), 0, 0},
      {"false OR true", s.op(RZX_OR, {s.op(RZX_NUM_EQ, {s.num(1), s.num(2)}), s.op(RZX_NUM_EQ, {s.num(1), s.num(1)})}), 0, 1},
      // IN
      {"3 IN (1, null, 3)", s.op(RZX_IN_NUM, {s.num(3), s.list(1, {s.num(1), s.col(RZX_COL_NUM, AMOUNT), s.num(3)})}), 1, 1},
      {"null IN (1, null, 3)", s.op(RZX_IN_NUM, {s.col(RZX_COL_NUM, AMOUNT), s.list(1, {s.num(1), s.col(RZX_COL_NUM, AMOUNT), s.num(3)})}), 1, 0},
      {"2 IN (1, 3)", s.op(RZX_IN_NUM, {s.num(2), s.list(1, {s.num(1), s.num(3)})}), 0, 0},
      {"'abc' IN ('abc  ') is exact", s.op(RZX_IN_STR, {s.str("abc"), s.list(0, {s.str("abc  ")})}), 0, 0},
      {"'x' IN (null, 'x')", s.op(RZX_IN_STR, {s.str("x"), s.list(0, {s.col(RZX_COL_STR, NAME), s.str("x")})}), 1, 1},
      {"null IN ('x')", s.op(RZX_IN_STR, {s.col(RZX_COL_STR, NAME), s.list(0, {s.str("x")})}), 1, 0},
      {"date IN (null, 2003-04-01)", s.op(RZX_IN_DATE, {s.col(RZX_COL_DATE, DAY), s.list(6, {s.col(RZX_COL_DATE, DAY, 1), s.when(RZX_CONST_DATE, d0401)})}), 0, 1},
      {"time IN (10:00:01)", s.op(RZX_IN_TIME, {s.col(RZX_COL_TIME, TIME), s.list(5, {s.when(RZX_CONST_TIME, tod(10, 0, 1))})}), 0, 0},
      // BETWEEN
      {"5 BETWEEN 1 AND 5", s.op(RZX_BETWEEN_NUM, {s.col(RZX_COL_NUM, AMOUNT), s.num(1), s.num(5)}), 0, 1},
      {"5 BETWEEN null AND 9", s.op(RZX_BETWEEN_NUM, {s.num(5), s.col(RZX_COL_NUM, AMOUNT), s.num(9)}), 1, 0},
      {"'ABC' BETWEEN 'abc' AND 'b' by bytes", s.op(RZX_BETWEEN_STR, {s.str("ABC"), s.str("abc"), s.str("b")}), 0, 0},
      {"'abd' BETWEEN 'abc' AND 'b'", s.op(RZX_BETWEEN_STR, {s.str("abd"), s.str("abc"), s.str("b")}), 0, 1},
      {"date BETWEEN 03-31 AND 04-01",
       s.op(RZX_BETWEEN_DATE, {s.col(RZX_COL_DATE, DAY), s.when(RZX_CONST_DATE, date(2003, 3, 31)), s.when(RZX_CONST_DATE, d0401)}), 0, 1},
      {"time BETWEEN 10:00:01 AND 11:00", s.op(RZX_BETWEEN_TIME, {s.col(RZX_COL_TIME, TIME), s.when(RZX_CONST_TIME, tod(10, 0, 1)), s.when(RZX_CONST_TIME, tod(11, 0, 0))}), 0, 0},
      // ISNULL and the IS-functions
      {"ISNULL(time)", s.op(RZX_ISNULL_DATE, {s.when(RZX_CONST_TIME, tod(1, 0, 0))}), 0, 0},
      {"ISNULL(date)", s.op(RZX_ISNULL_DATE, {s.when(RZX_CONST_DATE, d0401)}), 0, 0},
      {"ISNULL(datetime without date and time)", s.op(RZX_ISNULL_DATE, {s.col(RZX_COL_DATETIME, STAMP)}), 1, 1},
      {"ISNULL(null number)", s.op(RZX_ISNULL_NUM, {s.col(RZX_COL_NUM, AMOUNT)}), 1, 1},
      {"ISNULL(5)", s.op(RZX_ISNULL_NUM, {s.col(RZX_COL_NUM, AMOUNT)}), 0, 0},
      {"ISNULL('')", s.op(RZX_ISNULL_STR, {s.str("")}), 0, 0},
      {"ISNULL(null text)", s.op(RZX_ISNULL_STR, {s.col(RZX_COL_STR, NAME)}), 1, 1},
      {"ISNUMBER('12.5')", s.op(RZX_ISNUMBER, {s.str("12.5")}), 0, 1},
      {"ISNUMBER('12x')", s.op(RZX_ISNUMBER, {s.str("12x")}), 0, 0},
      {"ISNUMBER(null)", s.op(RZX_ISNUMBER, {s.col(RZX_COL_STR, NAME)}), 1, 0},
      {"ISDATE('2003/04/01')", s.op(RZX_ISDATE, {s.str("2003/04/01")}), 0, 1},
      {"ISDATE('2003/13/01')", s.op(RZX_ISDATE, {s.str("2003/13/01")}), 0, 0},
      {"ISTIME('10:30:00')", s.op(RZX_ISTIME, {s.str("10:30:00")}), 0, 1},
      {"ISTIME('25:00')", s.op(RZX_ISTIME, {s.str("25:00")}), 0, 0},
      {"datetime test", s.op(RZX_ISDATETIME, {s.str("2003/04/01 10:30:00")}), 0, 1},
      // row-state tests
      {"ISROWNEW(0)", s.op(RZX_ISROWNEW, {s.num(0)}), 2, 0},
      {"ISROWNEW(rowcount + 1)", s.op(RZX_ISROWNEW, {s.num(5)}), 2, 0},
      {"ISROWNEW(3)", s.op(RZX_ISROWNEW, {s.num(3)}), 0, 1},
      {"ISROWNEW() of the context row", s.op(RZX_ISROWNEW, {nullptr}), 2, 1},
      {"ISROWNEW(null) of the context row", s.op(RZX_ISROWNEW, {s.op(RZX_ABS, {nullptr})}), 2, 1},
      {"ISROWNEW() outside the rows", s.op(RZX_ISROWNEW, {nullptr}), 4, 0},
      {"ISROWMODIFIED(4.9)", s.op(RZX_ISROWMODIFIED, {s.num(4.9)}), 0, 1},
      {"ISROWMODIFIED() of a new row", s.op(RZX_ISROWMODIFIED, {nullptr}), 2, 0},
      {"ISSELECTED()", s.op(RZX_ISSELECTED, {nullptr}), 2, 1},
      {"ISSELECTED(1)", s.op(RZX_ISSELECTED, {s.num(1)}), 2, 0},
      // statements and nodes the evaluator does not take
      {"statement without tree", s.statement<RZ_STMT_BOOL_T>(RZX_STMT_BOOL, nullptr), 0, 0},
      {"statement with a tree", s.statement<RZ_STMT_BOOL_T>(RZX_STMT_BOOL, s.op(RZX_NUM_EQ, {s.num(2), s.num(2)})), 0, 1},
      {"no node", nullptr, 0, 0},
      {"a number node", s.num(1), 0, 0},
  };
  // A null operand under every comparison operator, in either position.
  struct Family {
    // The lowest opcode of the family. The loops add 0 to 5 to it, so the six comparison opcodes
    // of a family must stay adjacent and begin with "less than".
    uint16_t first;
    // A constant that is not null, so a result of 0 can be put down to the other operand.
    void* value;
    // A column of the family's type that is null on row 1, the row every case of this group runs
    // on.
    void* null;
  } families[] = {
      {RZX_NUM_LT, s.num(1), s.col(RZX_COL_NUM, AMOUNT)},
      {RZX_STR_LT, s.str("a"), s.col(RZX_COL_STR, NAME)},
      {RZX_TIME_LT, s.when(RZX_CONST_TIME, tod(1, 0, 0)), s.col(RZX_COL_TIME, TIME)},
      {RZX_DATE_LT, s.when(RZX_CONST_DATE, d0401), s.col(RZX_COL_DATE, DAY)},
  };
  // Four families, six operators and two operand positions add 48 cases. All expect 0, "not equal"
  // included: a null operand makes the comparison false whichever operator is used.
  for (const Family& f : families)
    for (uint16_t op = f.first; op < f.first + 6; ++op) {
      // The label carries the opcode's full number, since op starts at the family's first opcode
      // here.
      cases.push_back({"null right of " + std::to_string(op), s.op(op, {f.value, f.null}), 1, 0});
      // The same two nodes with their places swapped, so that a null check on just one operand
      // would show up.
      cases.push_back({"null left of " + std::to_string(op), s.op(op, {f.null, f.value}), 1, 0});
    }
  // The six operators of each family in opcode order, on values 1 against 2.
  const int16_t order[] = {1, 1, 1, 0, 0, 0};
  // Here op is the offset within a family, and order[op] is the answer for a smaller left operand.
  // The three operators that hold for 1 against 2 come first, the three that do not come last, and
  // the same row of answers must fit all four families.
  for (uint16_t op = 0; op < 6; ++op) {
    // The label shows the offset 0 to 5, not the opcode as in the null cases above.
    cases.push_back({"number operator " + std::to_string(op), s.op(RZX_NUM_LT + op, {s.num(1), s.num(2)}), 0, order[op]});
    cases.push_back({"string operator " + std::to_string(op), s.op(RZX_STR_LT + op, {s.str("a"), s.str("b")}), 0, order[op]});
    // Both values are plain times an hour apart, without a date.
    cases.push_back({"time operator " + std::to_string(op),
                     s.op(RZX_TIME_LT + op, {s.when(RZX_CONST_TIME, tod(1, 0, 0)), s.when(RZX_CONST_TIME, tod(2, 0, 0))}), 0, order[op]});
    // Neighbouring days without a time, so the date alone decides the answer.
    cases.push_back({"date operator " + std::to_string(op),
                     s.op(RZX_DATE_LT + op, {s.when(RZX_CONST_DATE, date(2003, 1, 1)), s.when(RZX_CONST_DATE, date(2003, 1, 2))}), 0, order[op]});
  }
  // Runs only after both loops have added their cases. The store must outlive this call, because
  // the trees were built through it and the answers are read from its rows.
  evaltest::expect_answers(s, cases, rzEvalBool);
}

// Checks LIKE and MATCH on constant texts, then the compiled LIKE pattern itself, then null
// operands. A pattern that does not compile makes LIKE false: "a%%" fails to match even the text
// "a%%", and "a!" with the escape "!" fails because nothing follows the escape.
TEST(BoolEval, LikeAndMatchPatterns) {
  // No columns and no rows are needed, as none of the trees refers to a column.
  evaltest::Store s({});
  struct Pattern {
    // In "abc" against "%_c" the "_" settles on "a", the next unit is "b" and not "c", and no
    // later start is tried, so the answer is 0; "bc" fits at once. A part at the end of the
    // pattern is held to the end of the text instead: "abab" matches "%ab".
    const char* text;
    // The two operators differ on double-byte text: LIKE needs "__" for one such character, while
    // in MATCH a single "." takes both bytes, so "^..$" fails on it.
    const char* pattern;
    const char* escape;  // null: no escape
    // A like of -1 likewise skips LIKE, on the rows meant for MATCH.
    int16_t like, match;  // match -1: not tried
  } cases[] = {
      {"A", "A%", nullptr, 1, -1},
      {"Abc", "A%", nullptr, 1, -1},
      {"bAc", "A%", nullptr, 0, -1},
      {"abc", "%b%", nullptr, 1, -1},
      {"ac", "%b%", nullptr, 0, -1},
      {"a", "a%%", nullptr, 0, -1},
      {"a%%", "a%%", nullptr, 0, -1},
      {"a%", "a!%", "!", 1, -1},
      {"ab", "a!%", "!", 0, -1},
      {"a!", "a!", "!", 0, -1},
      {"xxab", "%ab", nullptr, 1, -1},
      {"abxx", "%ab", nullptr, 0, -1},
      {"abab", "%ab", nullptr, 1, -1},
      {"xa", "%ab", nullptr, 0, -1},
      {"abc", "a_c", nullptr, 1, -1},
      {"abc", "a_", nullptr, 0, -1},
      // the first place that fits is taken, never a later one
      {"abc", "%_c", nullptr, 0, -1},
      {"bc", "%_c", nullptr, 1, -1},
      {"", "%", nullptr, 1, -1},
      {"", "", nullptr, 1, -1},
      {"a", "", nullptr, 0, -1},
      {"a_b", "a\\_b", "\\", 1, -1},
      {"axb", "a\\_b", "\\", 0, -1},
      // double-byte characters are units: the trail byte 0x61 is no "a"
      {"\x82\x61", "%a", nullptr, 0, -1},
      {"x\x82\xa0", "%\x82\xa0", nullptr, 1, -1},
      {"\x82\xa0x", "_x", nullptr, 0, -1},
      {"\x82\xa0x", "__x", nullptr, 1, -1},
      // MATCH
      {"abc", "^a", nullptr, -1, 1},
      {"cab", "^a", nullptr, -1, 0},
      {"abbbc", "b+", nullptr, -1, 1},
      {"abc", "[a", nullptr, -1, 0},
      {"abc", "*a", nullptr, -1, 0},
      {"\x82\xa0\x82\xa2", "^\x82\xa0.$", nullptr, -1, 1},
      {"\x82\xa0", "^..$", nullptr, -1, 0},
  };
  for (const Pattern& c : cases) {
    // All patterns share the same EXPECT lines, so a failure names its text and pattern through
    // this trace.
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    RZ_EVAL_CONTEXT context = s.at(0);
    if (c.like >= 0) {
      // A missing escape is a null operand pointer. That differs from an escape expression that
      // evaluates to null, which makes LIKE false, as checked at the end of this test.
      void* node = s.op(RZX_LIKE, {s.str(c.text), s.str(c.pattern), c.escape ? s.str(c.escape) : nullptr});
      EXPECT_EQ(rzEvalLike(node, &context), c.like);
      // The same node goes through the general evaluator too, which must hand RZX_LIKE on and
      // return the same answer.
      EXPECT_EQ(rzEvalBool(node, &context), c.like);
    }
    if (c.match >= 0) {
      EXPECT_EQ(rzEvalBool(s.op(RZX_MATCH, {s.str(c.text), s.str(c.pattern)}), &context), c.match);
    }
  }
  // The compiled form and its failures.
  struct Compiled {
    // Compiled with "!" as the escape throughout, so "ab!" ends in an escape with nothing after it
    // and fails. In the expected forms a literal "b" or "ab" stands in a string of its own after
    // "\x02", because those letters are hex digits and would otherwise be read as part of the
    // escape sequence.
    const char* pattern;
    const char* compiled;  // null: the compile fails
  } forms[] = {
      {"%b%", "\x02" "b\x03\x04"}, {"%ab", "\x02" "ab\x03"}, {"a%", "a\x04"}, {"a_%b", "a\x01\x02" "b\x03"},
      {"%_", "\x02\x03\x01"},      {"a%%", nullptr},          {"%x%%", nullptr}, {"ab!", nullptr},
  };
  for (const Compiled& f : forms) {
    char* compiled = rzLikeCompile(&s.instance, f.pattern, '!');
    // A failed compile returns null, so there is nothing to compare or give back.
    if (!f.compiled) {
      EXPECT_EQ(compiled, nullptr) << f.pattern;
      continue;
    }
    // ASSERT leaves the test on null, so the lines below work on a real string.
    ASSERT_NE(compiled, nullptr) << f.pattern;
    EXPECT_STREQ(compiled, f.compiled) << f.pattern;
    // The caller owns the compiled pattern and returns it to the instance's pool it came from.
    kvstg_fee(s.instance.pool, compiled);
  }
  // A null operand of LIKE or MATCH is false.
  RZ_EVAL_CONTEXT context = s.at(0);
  // The pattern is null here; the plain nullptr after it only means that no escape is given.
  EXPECT_EQ(rzEvalBool(s.op(RZX_LIKE, {s.str("a"), s.op(RZX_ABS, {nullptr}), nullptr}), &context), 0);
  // Text and pattern are equal and contain no escape, so without the null escape this would be 1.
  EXPECT_EQ(rzEvalBool(s.op(RZX_LIKE, {s.str("a"), s.str("a"), s.op(RZX_ABS, {nullptr})}), &context), 0);
  EXPECT_EQ(rzEvalBool(s.op(RZX_MATCH, {s.op(RZX_ABS, {nullptr}), s.str("a")}), &context), 0);
}

}  // namespace
