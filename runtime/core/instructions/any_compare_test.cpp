// Comparisons and logic of any-typed values: numeric comparison in the
// pair's result type, texts, characters, dates and times, blobs, the types
// without an order, NULL results, type mismatches; AND, OR and NOT.
#include <cmath>

#include "any_fixture.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace anytest;

using Binary = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*, OT_DATA_NODE*);

// Operands are held as descriptions, so a table can be written without allocating anything and
// check builds them when the row runs.
struct Case {
  const char* name;
  Binary op;
  Value left, right;
  const char* result;  // show() of the result; "" when none is written
  int error;
};

class AnyCompare : public AnyTest {
 protected:
  void check(const Case& c) {
    ctx_->rt_error_id = 0;
    // Both operands are built anew for each row, because a comparison frees the data it has read.
    // The result starts with the type word 0xFFFF, which show turns into an empty text, so a row
    // expecting "" proves that the operator wrote nothing.
    OT_DATA_NODE left = make(c.left), right = make(c.right), result = untouched();
    // Errors are absorbed in this fixture, so even a mismatch answers 1, and the error number has
    // to be checked separately.
    EXPECT_EQ(c.op(ctx_, &result, &left, &right), 1) << c.name;
    EXPECT_EQ(show(result), c.result) << c.name;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.name;
  }
};

TEST_F(AnyCompare, ComparisonTable) {
  const double nan = std::nan("");
  // Some rows go against intuition. An int -1 exceeds a uint 1 because the pair is compared as
  // unsigned, where -1 turns into a large positive number. The NaN rows are settled before any
  // ordering is computed. The two dates with different hours are equal, since the hour plays no
  // part for a date, and times 0.75 seconds apart are equal because only whole seconds count.
  const Case cases[] = {
      // Numbers in the result type of the pair.
      {"2 < 2.5", ot_lt_any, V(L(2)), D(2.5), "boolean true", 0},
      {"uint 65535 > int 1", ot_gt_any, V(U(65535)), V(I(1)), "boolean true", 0},
      {"int -1 > uint 1 (unsigned)", ot_gt_any, V(I(-1)), V(U(1)), "boolean true", 0},
      {"long -1 < long 1", ot_lt_any, V(L(-1)), V(L(1)), "boolean true", 0},
      {"decimal 1.50 = 1.5", ot_eq_any, X("1.50"), X("1.5"), "boolean true", 0},
      {"decimal 2 >= long 3", ot_ge_any, X("2"), V(L(3)), "boolean false", 0},
      {"real 0.5 <= double 0.5", ot_le_any, V(R(0.5f)), D(0.5), "boolean true", 0},
      // Not a number: =, > and >= answer true; <>, < and <= false.
      {"NaN = 1", ot_eq_any, D(nan), D(1.0), "boolean true", 0},
      {"NaN >= 1", ot_ge_any, D(nan), D(1.0), "boolean true", 0},
      {"NaN <> 1", ot_ne_any, D(nan), D(1.0), "boolean false", 0},
      {"1 < NaN", ot_lt_any, D(1.0), D(nan), "boolean false", 0},
      // Texts, case-sensitive, trailing blanks count.
      {"abc = abc ", ot_eq_any, S("abc"), S("abc "), "boolean false", 0},
      {"abc <> abc ", ot_ne_any, S("abc"), S("abc "), "boolean true", 0},
      {"a < b", ot_lt_any, S("a"), S("b"), "boolean true", 0},
      {"abc = abc", ot_eq_any, S("abc"), S("abc"), "boolean true", 0},
      // A string against a character: the string's first character.
      {"abc = 'a'", ot_eq_any, S("abc"), V(Char('a')), "boolean true", 0},
      {"'b' > abc", ot_gt_any, V(Char('b')), S("abc"), "boolean true", 0},
      {"'a' < 'b'", ot_lt_any, V(Char('a')), V(Char('b')), "boolean true", 0},
      // Dates by whole days, times by seconds, date-times by both.
      {"dates ignore the time", ot_eq_any, Date("2024-01-31 08:00:00.0"), Date("2024-01-31 23:00:00.0"),
       "boolean true", 0},
      {"dates ordered", ot_lt_any, Date("2024-01-31"), Date("2024-02-01"), "boolean true", 0},
      {"times ignore microseconds", ot_eq_any, Time("13:45:07.250000"), Time("13:45:07.999999"), "boolean true", 0},
      {"times ordered", ot_gt_any, Time("13:45:08.0"), Time("13:45:07.0"), "boolean true", 0},
      {"datetimes by time on the same day", ot_lt_any, DateTime("2024-01-31 10:00:00.0"),
       DateTime("2024-01-31 10:00:01.0"), "boolean true", 0},
      {"datetimes by day first", ot_gt_any, DateTime("2024-02-01 00:00:00.0"), DateTime("2024-01-31 23:59:59.0"),
       "boolean true", 0},
      {"date against datetime", ot_eq_any, Date("2024-01-31"), DateTime("2024-01-31 00:00:00.0"), "",
       RT_ERR_ANY_MISMATCH},
      // Blobs compare for equality only.
      {"blobs equal", ot_eq_any, Blob(std::string("a\0b", 3)), Blob(std::string("a\0b", 3)), "boolean true", 0},
      {"blobs differ in length", ot_ne_any, Blob("ab"), Blob("abc"), "boolean true", 0},
      {"blobs have no order", ot_lt_any, Blob("a"), Blob("b"), "", 0},
      // Types without an order: equality of the value words only.
      {"booleans equal", ot_eq_any, V(Bool(true)), V(Bool(true)), "boolean true", 0},
      {"booleans have no order", ot_gt_any, V(Bool(true)), V(Bool(false)), "", 0},
      // NULL results.
      {"NULL long", ot_eq_any, V(Null(L(1))), V(L(1)), "NULL boolean false", 0},
      {"NULL string", ot_lt_any, S("a"), Null(S("b")), "NULL boolean false", 0},
      // Mismatched types.
      {"string = long", ot_eq_any, S("1"), V(L(1)), "", RT_ERR_ANY_MISMATCH},
      {"boolean = long", ot_eq_any, V(Bool(true)), V(L(1)), "", RT_ERR_ANY_MISMATCH},
  };
  // A row's name is printed with each failed expectation, which is how a failure is traced back to
  // its row.
  for (const auto& c : cases) check(c);
}

TEST_F(AnyCompare, ComparedTextsAreFreed) {
  OT_DATA_NODE left = make(S("abc")), right = make(S("abd"));
  // Counted once both strings exist, so that only the comparison itself can change the number.
  const uint32_t before = blocks();
  OT_DATA_NODE result = untouched();
  ASSERT_EQ(ot_lt_any(ctx_, &result, &left, &right), 1);
  EXPECT_EQ(show(result), "boolean true");
  // Exactly two blocks fewer: one for each string, while the boolean result sits in the item's
  // value word and takes none.
  EXPECT_EQ(blocks(), before - 2);
}

TEST_F(AnyCompare, ArraysCompareAsArraysOrAsText) {
  // Value has no kind for arrays, so this helper builds the finished item directly from a text.
  auto chars = [&](const char* text) {
    OT_DATA_NODE item{};
    // An ASSERT macro returns without a value and would not compile in a lambda that returns an
    // item, hence EXPECT.
    EXPECT_EQ(ot_create_chararray_from_string(ctx_, text, &item), 1);
    return item;
  };
  // The rows hold finished items, not descriptions, so their data is allocated while the table is
  // being initialised and each row can be run only once. The two rows with RT_ERR_ANY_ARRAY still
  // show a false boolean, because compare writes it before raising the error; a type mismatch
  // writes no result.
  const struct {
    const char* name;
    Binary op;
    OT_DATA_NODE left, right;
    const char* result;
    int error;
  } cases[] = {
      {"equal arrays", ot_eq_any, chars("ab"), chars("ab"), "boolean true", 0},
      {"different arrays", ot_ne_any, chars("ab"), chars("ac"), "boolean true", 0},
      {"arrays have no order", ot_lt_any, chars("ab"), chars("ac"), "boolean false", RT_ERR_ANY_ARRAY},
      {"character array = string", ot_eq_any, chars("abc"), make(S("abc")), "boolean true", 0},
      {"string < character array", ot_lt_any, make(S("abc")), chars("abd"), "boolean true", 0},
      {"array against a number", ot_eq_any, chars("1"), V(L(1)).item, "boolean false", RT_ERR_ANY_ARRAY},
  };
  // Taken by value because the operators need pointers to items they may change, and the table is
  // const.
  for (auto c : cases) {
    ctx_->rt_error_id = 0;
    OT_DATA_NODE result = untouched();
    EXPECT_EQ(c.op(ctx_, &result, &c.left, &c.right), 1) << c.name;
    EXPECT_EQ(show(result), c.result) << c.name;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.name;
  }
}

TEST_F(AnyCompare, MismatchNamesBothTypes) {
  // With absorption off, the error reaches the caller as an answer of 0 instead of 1.
  rt_vm_state(ctx_)->errors_absorbed = 0;
  // Both stand for the same day, the second at midnight, so the type words alone cause the
  // mismatch.
  OT_DATA_NODE left = make(Date("2024-01-31")), right = make(DateTime("2024-01-31 00:00:00.0"));
  OT_DATA_NODE result = untouched();
  EXPECT_EQ(ot_eq_any(ctx_, &result, &left, &right), 0);
  // The message names the left operand's type first, then the right one's.
  EXPECT_EQ(error_text(), cp932("式の中の Any データ型の不一致 : date と datetime"));
}

TEST_F(AnyCompare, LogicTable) {
  // NULL does not follow the three-valued logic of SQL here. NULL and false gives NULL, where SQL
  // gives false; NULL or false gives false, where SQL gives NULL. OR yields NULL only in the row
  // where both operands are NULL. The error also depends on the operator: a long beside a boolean
  // is a mismatch for AND, but an unsuitable type for OR.
  const Case cases[] = {
      {"true and false", ot_and_any, V(Bool(true)), V(Bool(false)), "boolean false", 0},
      {"true and true", ot_and_any, V(Bool(true)), V(Bool(true)), "boolean true", 0},
      {"NULL and false", ot_and_any, V(Null(Bool(false))), V(Bool(false)), "NULL boolean false", 0},
      {"false or true", ot_or_any, V(Bool(false)), V(Bool(true)), "boolean true", 0},
      {"NULL or false", ot_or_any, V(Null(Bool(true))), V(Bool(false)), "boolean false", 0},
      {"NULL or true", ot_or_any, V(Null(Bool(false))), V(Bool(true)), "boolean true", 0},
      {"NULL or NULL", ot_or_any, V(Null(Bool(true))), V(Null(Bool(true))), "NULL boolean false", 0},
      {"boolean and long", ot_and_any, V(Bool(true)), V(L(1)), "", RT_ERR_ANY_MISMATCH},
      {"long or boolean", ot_or_any, V(L(1)), V(Bool(true)), "", RT_ERR_ANY_UNSUITABLE},
  };
  for (const auto& c : cases) check(c);
  // NOT turns the value over and keeps the NULL flag, so a NULL false becomes a NULL true. The
  // string is refused, and its empty text shows that no result was written.
  const struct {
    Value operand;
    const char* result;
    int error;
  } negations[] = {
      {V(Bool(true)), "boolean false", 0},
      {V(Null(Bool(false))), "NULL boolean true", 0},
      {S("x"), "", RT_ERR_ANY_UNSUITABLE},
  };
  for (const auto& n : negations) {
    // This loop repeats the steps of check, since NOT takes a single operand and does not fit the
    // Binary signature.
    ctx_->rt_error_id = 0;
    OT_DATA_NODE operand = make(n.operand), result = untouched();
    EXPECT_EQ(ot_not_any(ctx_, &result, &operand), 1);
    EXPECT_EQ(show(result), n.result);
    EXPECT_EQ(+ctx_->rt_error_id, n.error);
  }
  // The operand named in OR's message is the one that is not a boolean.
  OT_DATA_NODE left = V(Bool(true)).item, right = make(S("x")), result = untouched();
  ot_or_any(ctx_, &result, &left, &right);
  EXPECT_EQ(error_text(), cp932("式の中の Any データ型が不適切です : string"));
}

}  // namespace
