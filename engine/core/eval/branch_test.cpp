// IF and CASE: the branch chosen for the row, WHEN ranges and comparisons of
// every subject kind, null subjects and values, and the chosen result of
// every kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval_fixture.h"
#include "eval_local.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// Numbered from 1 in the order of the types given to Store: the number column first, then the text
// column.
enum Column : uint16_t { QTY = 1, NAME };

// Two rows that take different branches: row 0 has quantity 5 and a name, row 1 has quantity 20
// and a null name. The helpers build CASE nodes by hand, in the layout that rzCaseSelect and
// rzCaseChoice read.
struct BranchStore : evaltest::Store {
  BranchStore() : Store({RZ_TYPE_NUMBER, RZ_TYPE_CHAR}) {
    const double quantities[] = {5, 20};
    for (int r = 0; r < 2; ++r) {
      append();
      set(r, QTY, &quantities[r]);
    }
    set(0, NAME, "pear");
  }
  // CASE subject WHEN ... THEN ... [ELSE]: each branch a WHEN list and its
  // result.
  struct Branch {
    // The values are tried in order, and one match is enough to choose the branch.
    std::vector<void*> when;
    // May be null where just the branch index is checked, since rzCaseSelect does not look at
    // results.
    void* result;
  };
  // The opcode fixes the type of the result and kind the type in which the subject is compared.
  // The two are independent: RZX_CASE_DATE with kind 1 picks a date by comparing numbers.
  void* case_of(uint16_t opcode, uint16_t kind, void* subject, std::initializer_list<Branch> branches,
                void* otherwise = nullptr) {
    // The node ends in an array of branches, so its size depends on their number: 16 bytes of
    // header and 8 per branch, which makes 32 for two branches.
    auto* c = node<RZ_CASE_NODE>(static_cast<uint32_t>(16 + 8 * branches.size()), opcode);
    c->subject = subject;
    c->otherwise = otherwise;
    // rzCaseSelect loops up to this count, so it must equal the number of branch entries filled in
    // below.
    c->count = static_cast<uint16_t>(branches.size());
    c->kind = kind;
    int i = 0;
    for (const Branch& b : branches) {
      // Also sized by its contents: 8 bytes and 4 for each value, so 16 for a list of two.
      auto* values = node<RZ_VALUELIST_NODE>(static_cast<uint32_t>(8 + 4 * b.when.size()), RZX_VALUELIST);
      values->count = static_cast<uint16_t>(b.when.size());
      // rzCaseSelect compares by the kind of the CASE node and does not read this one; both are
      // set alike.
      values->kind = kind;
      for (size_t k = 0; k < b.when.size(); ++k) values->element[k] = b.when[k];
      c->branch[i].when = values;
      // The index moves on in this second assignment, after both fields of the entry have been
      // written.
      c->branch[i++].result = b.result;
    }
    return c;
  }
  // Both bounds belong to the range: 5 lies in the range from 5 to 5.
  void* range(void* low, void* high) { return op(RZX_WHEN_RANGE, {low, high}); }
  // Takes one of the RZX_WHEN comparison opcodes. A value without such a wrapper is tested for
  // equality.
  void* is(uint16_t opcode, void* value) { return op(opcode, {value}); }
  // Reads five rows past the context row, which lies outside a store of two rows, so it is null on
  // either row.
  void* null_num() { return col(RZX_COL_NUM, QTY, 5); }
  void* null_str() { return col(RZX_COL_STR, NAME, 5); }
};

// Wraps rzCaseSelect, which has C linkage, in a C++ function to pass to expect_answers.
uint16_t select_of(const void* node, const RZ_EVAL_CONTEXT* context) { return rzCaseSelect(node, context); }

// Expected values are zero-based branch indexes, with 0xFFFF for no match. A null value matches
// nothing, not even under IS <>, because order_against returns false before the sign is looked at.
TEST(BranchEval, CaseSelectsTheFirstMatchingValue) {
  BranchStore s;
  // One node used as the subject of many trees: it gives 5 on row 0 and 20 on row 1.
  void* qty = s.col(RZX_COL_NUM, QTY);
  void* none = nullptr;
  // For subject 5 against the range 1 to 3, the low bound is passed but 5 is above 3, so the plain
  // 5 after it decides and branch 0 wins. Dates are compared together with their time, so a plain
  // date differs from midnight of that day and falls through to branch 1, unlike RZX_DATE_EQ in
  // the boolean evaluator. Text goes by bytes: 0x82 sorts above "z" (0x7A).
  const evaltest::Case<uint16_t> cases[] = {
      {"5 in the second value of the first list",
       s.case_of(RZX_CASE_NUM, 1, s.num(5), {{{s.range(s.num(1), s.num(3)), s.num(5)}, none}}), 0, 0},
      {"a range with both bounds", s.case_of(RZX_CASE_NUM, 1, qty, {{{s.num(1)}, none}, {{s.range(s.num(5), s.num(5))}, none}}), 0, 1},
      {"below a range", s.case_of(RZX_CASE_NUM, 1, s.num(0.5), {{{s.range(s.num(1), s.num(3))}, none}}), 0, 0xFFFF},
      {"above a range", s.case_of(RZX_CASE_NUM, 1, s.num(4), {{{s.range(s.num(1), s.num(3))}, none}}), 0, 0xFFFF},
      {"the subject per row", s.case_of(RZX_CASE_NUM, 1, qty, {{{s.is(RZX_WHEN_GT, s.num(10))}, none}}), 1, 0},
      {"the subject per row, not matched", s.case_of(RZX_CASE_NUM, 1, qty, {{{s.is(RZX_WHEN_GT, s.num(10))}, none}}), 0, 0xFFFF},
      {"IS > an equal value", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_GT, s.num(3))}, none}}), 0, 0xFFFF},
      {"IS >=", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_GE, s.num(3))}, none}}), 0, 0},
      {"IS <=", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_LE, s.num(2))}, none}, {{s.is(RZX_WHEN_LE, s.num(3))}, none}}), 0, 1},
      {"IS <", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_LT, s.num(3))}, none}, {{s.is(RZX_WHEN_LT, s.num(4))}, none}}), 0, 1},
      {"IS =", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_EQ, s.num(3))}, none}}), 0, 0},
      {"IS <>", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_NE, s.num(3))}, none}, {{s.is(RZX_WHEN_NE, s.num(1))}, none}}), 0, 1},
      {"the first of two matching branches", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.num(3)}, none}, {{s.num(3)}, none}}), 0, 0},
      {"a null subject", s.case_of(RZX_CASE_NUM, 1, s.null_num(), {{{s.is(RZX_WHEN_NE, s.num(1))}, none}}), 0, 0xFFFF},
      {"a null value, also for IS <>", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.is(RZX_WHEN_NE, s.null_num()), s.null_num()}, none}}), 0, 0xFFFF},
      {"a null low bound", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.range(s.null_num(), s.num(9))}, none}}), 0, 0xFFFF},
      {"a null high bound", s.case_of(RZX_CASE_NUM, 1, s.num(3), {{{s.range(s.num(1), s.null_num())}, none}}), 0, 0xFFFF},
      {"a subject kind without comparison", s.case_of(RZX_CASE_NUM, 3, s.num(3), {{{s.num(3)}, none}}), 0, 0xFFFF},
      {"equal texts that are two objects", s.case_of(RZX_CASE_STR, 0, s.str("abc"), {{{s.str("abd"), s.str("abc")}, none}}), 0, 0},
      {"a text column", s.case_of(RZX_CASE_STR, 0, s.col(RZX_COL_STR, NAME), {{{s.range(s.str("a"), s.str("q"))}, none}}), 0, 0},
      {"trailing blanks count", s.case_of(RZX_CASE_STR, 0, s.str("abc "), {{{s.str("abc")}, none}}), 0, 0xFFFF},
      {"double-byte text in byte order", s.case_of(RZX_CASE_STR, 0, s.str("\x82\xa0"), {{{s.is(RZX_WHEN_GT, s.str("z"))}, none}}), 0, 0},
      {"a null text subject", s.case_of(RZX_CASE_STR, 0, s.null_str(), {{{s.is(RZX_WHEN_NE, s.str("x"))}, none}}), 0, 0xFFFF},
      {"a null text value", s.case_of(RZX_CASE_STR, 0, s.str("x"), {{{s.is(RZX_WHEN_NE, s.null_str())}, none}}), 0, 0xFFFF},
      {"a time range",
       s.case_of(RZX_CASE_TIME, 5, s.when(RZX_CONST_TIME, tod(12, 0, 0)),
                 {{{s.range(s.when(RZX_CONST_TIME, tod(8, 0, 0)), s.when(RZX_CONST_TIME, tod(11, 59, 59, 999999)))}, none},
                  {{s.range(s.when(RZX_CONST_TIME, tod(12, 0, 0)), s.when(RZX_CONST_TIME, tod(18, 0, 0)))}, none}}),
       0, 1},
      {"a time by its clock, whatever its date",
       s.case_of(RZX_CASE_TIME, 5, s.when(RZX_CONST_DATETIME, datetime(2001, 1, 1, 9, 30, 0)),
                 {{{s.when(RZX_CONST_TIME, tod(9, 30, 0))}, none}}),
       0, 0},
      {"a date against a datetime of that day",
       s.case_of(RZX_CASE_DATE, 6, s.when(RZX_CONST_DATE, date(2001, 1, 1)),
                 {{{s.when(RZX_CONST_DATETIME, datetime(2001, 1, 1, 0, 0, 0))}, none}, {{s.when(RZX_CONST_DATE, date(2001, 1, 1))}, none}}),
       0, 1},
      {"a date before another", s.case_of(RZX_CASE_DATE, 6, s.when(RZX_CONST_DATE, date(2000, 12, 31)),
                                          {{{s.is(RZX_WHEN_LT, s.when(RZX_CONST_DATE, date(2001, 1, 1)))}, none}}),
       0, 0},
      {"a time subject without a time", s.case_of(RZX_CASE_TIME, 5, s.when(RZX_CONST_DATE, date(2001, 1, 1)),
                                                  {{{s.is(RZX_WHEN_NE, s.when(RZX_CONST_TIME, tod(1, 0, 0)))}, none}}),
       0, 0xFFFF},
      {"a date subject without a date", s.case_of(RZX_CASE_DATE, 6, s.when(RZX_CONST_TIME, tod(1, 0, 0)),
                                                  {{{s.is(RZX_WHEN_NE, s.when(RZX_CONST_DATE, date(2001, 1, 1)))}, none}}),
       0, 0xFFFF},
  };
  evaltest::expect_answers(s, cases, select_of);

  // The same text object as subject and value compares equal.
  void* same = s.str("same");
  RZ_EVAL_CONTEXT context = s.at(0);
  // When both evaluations return one object, order_against gives 0 without strcmp. The value's
  // reference is released there and the subject's in its destructor, so one object must stand two
  // releases.
  EXPECT_EQ(rzCaseSelect(s.case_of(RZX_CASE_STR, 0, same, {{{same}, none}}), &context), 0);
}

// Turns a text result into a std::string that expect_answers can compare.
std::string text_of(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* t = rzEvalString(node, context);
  // The characters are copied before the release below, which may free them. The marker keeps a
  // null result apart from an empty text.
  const std::string out = t ? t->text : "<null>";
  rzCountedTextRelease(context->instance, t);
  return out;
}

// Goes one step past rzCaseSelect: the chosen node is evaluated as a number, text or date, and a
// choice that leads to no node gives the null of that type.
TEST(BranchEval, IfAndCaseGiveTheChosenResult) {
  BranchStore s;
  void* qty = s.col(RZX_COL_NUM, QTY);
  // False on row 0 (5) and true on row 1 (20), so the row alone decides which side of each IF is
  // taken.
  void* big = s.op(RZX_NUM_GT, {qty, s.num(10)});
  // A missing condition counts as false and gives the second result. A null CASE subject matches
  // no branch and so reaches ELSE, giving 0 here.
  const evaltest::Case<double> numbers[] = {
      {"IF true", s.op(RZX_IF_NUM, {big, qty, s.num(-1)}), 1, 20},
      {"IF false", s.op(RZX_IF_NUM, {big, qty, s.num(-1)}), 0, -1},
      {"IF without a condition", s.op(RZX_IF_NUM, {nullptr, s.num(1), s.num(2)}), 0, 2},
      {"IF choosing a null", s.op(RZX_IF_NUM, {big, s.null_num(), s.num(2)}), 1, RZ_NULL_NUMBER},
      {"CASE's branch", s.case_of(RZX_CASE_NUM, 1, qty, {{{s.num(20)}, s.num(2)}, {{s.num(5)}, s.num(1)}}, s.num(0)), 0, 1},
      {"CASE's ELSE", s.case_of(RZX_CASE_NUM, 1, s.null_num(), {{{s.num(20)}, s.num(2)}}, s.num(0)), 0, 0},
      {"CASE without ELSE", s.case_of(RZX_CASE_NUM, 1, qty, {{{s.num(1)}, s.num(2)}}), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, numbers, rzEvalNumber);

  // NAME is null on row 1, so the same CASE gives "fruit" on row 0 and its ELSE text on row 1.
  const evaltest::Case<std::string> texts[] = {
      {"IF on text", s.op(RZX_IF_STR, {big, s.str("many"), s.col(RZX_COL_STR, NAME)}), 0, "pear"},
      {"IF on text, true", s.op(RZX_IF_STR, {big, s.str("many"), s.col(RZX_COL_STR, NAME)}), 1, "many"},
      {"CASE on text", s.case_of(RZX_CASE_STR, 0, s.col(RZX_COL_STR, NAME), {{{s.str("pear")}, s.str("fruit")}}, s.str("?")), 0, "fruit"},
      {"CASE on text, ELSE", s.case_of(RZX_CASE_STR, 0, s.col(RZX_COL_STR, NAME), {{{s.str("pear")}, s.str("fruit")}}, s.str("?")), 1, "?"},
      {"CASE on text without ELSE", s.case_of(RZX_CASE_STR, 0, s.str("x"), {{{s.str("y")}, s.str("fruit")}}), 0, "<null>"},
  };
  evaltest::expect_answers(s, texts, text_of);

  SH_TIME t;
  // On row 1 the condition holds and the quantity is 20, so the trees below choose the datetime
  // node, except for the last one.
  RZ_EVAL_CONTEXT context = s.at(1);
  const SH_TIME stamp = datetime(2002, 3, 4, 5, 6, 7);
  void* when = s.when(RZX_CONST_DATETIME, stamp);
  rzEvalDateTime(&t, s.op(RZX_IF_DATE, {big, when, nullptr}), &context);
  // memcmp covers the whole structure, so the spare field and the fraction of a second must agree
  // as well.
  EXPECT_EQ(memcmp(&t, &stamp, sizeof t), 0) << "IF on dates keeps the date and time";
  rzEvalDateTime(&t, s.op(RZX_IF_TIME, {big, when, nullptr}), &context);
  EXPECT_EQ(memcmp(&t, &stamp, sizeof t), 0) << "IF on times takes the value as it is";
  // The subject is a number (kind 1) although the result is a date; the date and time come through
  // whole.
  rzEvalDateTime(&t, s.case_of(RZX_CASE_DATE, 1, qty, {{{s.num(20)}, when}}), &context);
  EXPECT_EQ(memcmp(&t, &stamp, sizeof t), 0);
  rzEvalDateTime(&t, s.case_of(RZX_CASE_TIME, 1, qty, {{{s.num(20)}, when}}), &context);
  EXPECT_EQ(t.year, SH_NO_DATE) << "CASE on times drops the date";
  EXPECT_EQ(t.spare, 0);
  EXPECT_EQ(t.hour, 5);
  EXPECT_EQ(t.second, 7);
  // The subject 20 does not match 1. Since t still holds hour 5 from the call before, the check
  // below passes only if this call writes the null time itself.
  rzEvalDateTime(&t, s.case_of(RZX_CASE_TIME, 1, qty, {{{s.num(1)}, when}}), &context);
  EXPECT_EQ(t.hour, SH_NO_TIME) << "no branch and no ELSE";
}

}  // namespace
