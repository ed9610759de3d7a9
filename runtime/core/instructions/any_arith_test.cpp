// Arithmetic on any-typed values: result types, wrap-around, overflow and
// zero-divisor errors with their substitute results, NULL propagation,
// decimals, joining strings and blobs, and the type errors with their texts.
#include <cfloat>
#include <cmath>

#include "any_fixture.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace anytest;

using Binary = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*, OT_DATA_NODE*);
using Unary = int(OBAPI*)(obThis*, OT_DATA_NODE*, OT_DATA_NODE*);

// Table rows drive the operators: each row names an operator, its operand values and the expected
// result as text, and the loops build fresh items with make, call the operator and compare show()
// of the result. Fresh items are needed because the operators free the data of the operands they
// accept. Other tests count the pool's blocks around a single call to prove which data was freed
// and which was made. Errors are mostly raised in the absorbed state, where an operator answers 1
// even after an error, so the tests read rt_error_id to tell success from failure.
struct BinaryCase {
  const char* name;
  Binary op;
  Value left, right;
  const char* result;  // show() of the result; "" when none is written
  int error;           // runtime error raised (absorbed), 0 for none
};

// Adds a check for operators whose result item is also their left operand; the large table below
// uses a separate result item instead.
class AnyArith : public AnyTest {
 protected:
  // Sharing the item works only if an operator has finished with the left operand before it writes
  // the result. join_strings, for example, makes the new text, releases both operands and fills in
  // the result last; in another order release_text would free the sum and mark it NULL.
  void run(const BinaryCase& c) {
    ctx_->rt_error_id = 0;
    OT_DATA_NODE left = make(c.left), right = make(c.right);
    // The result is the left operand's own item, as the instructions pass it.
    EXPECT_EQ(c.op(ctx_, &left, &left, &right), 1) << c.name;
    EXPECT_EQ(show(left), c.result) << c.name;
    // The unary plus hands over a promoted copy, since EXPECT_EQ binds its arguments by reference
    // and would otherwise bind to the member itself.
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.name;
  }
};

// Covers the type chosen for each pair of operands along with the value, since show() puts the
// type's name first. A row that expects "" means that the operator refused the operands and left
// the result item alone.
TEST_F(AnyArith, NumericOperatorsTable) {
  // Some rows worked through: 7 / 2 on longs is divided in double precision and gives 3.5, not 3.
  // 0x7FFFFFFF + 1 is 0x80000000, which reads as -2147483648 in a long. A NULL long still carries
  // the computed 2 + 3 = 5 under its NULL flag. 2^-1 is 0.5 and truncates to 0. The real power
  // 1e30^2 is 1e60, which fits a double but not a real, and leaves 0, whereas an overflowing real
  // product leaves infinity. The sum of two 3e38 reals also becomes infinite, but raises nothing.
  const BinaryCase cases[] = {
      // Result types of the pair; integer types wrap.
      {"int+int", ot_add_any, V(I(2)), V(I(3)), "long 5", 0},
      {"int/int", ot_div_any, V(I(2)), V(I(3)), "double 0.6666666666666666", 0},
      {"long/long", ot_div_any, V(L(7)), V(L(2)), "double 3.5", 0},
      {"long wraps", ot_add_any, V(L(0x7FFFFFFF)), V(L(1)), "long -2147483648", 0},
      {"uint*uint", ot_mul_any, V(U(65535)), V(U(2)), "unsignedlong 131070", 0},
      {"ulong wraps", ot_sub_any, V(UL(0)), V(L(1)), "unsignedlong 4294967295", 0},
      {"real+double", ot_add_any, V(R(1.5f)), D(2.25), "double 3.75", 0},
      {"real*decimal", ot_mul_any, V(R(1.5f)), X("2"), "real 3", 0},
      {"decimal+int", ot_add_any, X("1.10"), V(I(2)), "decimal 3.10", 0},
      {"decimal-decimal", ot_sub_any, X("1.5"), X("2.25"), "decimal -0.75", 0},
      {"decimal*decimal", ot_mul_any, X("1.5"), X("1.5"), "decimal 2.25", 0},
      {"decimal/decimal", ot_div_any, X("1"), X("4"), "decimal 0.250000000000000000", 0},
      // NULL propagates; a NULL decimal holds zero.
      {"NULL long", ot_add_any, V(Null(L(2))), V(L(3)), "NULL long 5", 0},
      {"NULL decimal", ot_add_any, X("1"), Null(X("2")), "NULL decimal 0.00", 0},
      // Overflow: 20525 keeps the value; a NULL result is 0.0 without error.
      {"double overflow", ot_mul_any, D(DBL_MAX), D(2.0), "double inf", RT_ERR_OVERFLOW},
      {"NULL overflow", ot_mul_any, Null(D(DBL_MAX)), D(2.0), "NULL double 0", 0},
      {"real product overflow", ot_mul_any, V(R(3e38f)), V(R(10.0f)), "real inf", RT_ERR_OVERFLOW},
      {"real sum unchecked", ot_add_any, V(R(3e38f)), V(R(3e38f)), "real inf", 0},
      // Division by zero leaves zero.
      {"long/0", ot_div_any, V(L(1)), V(L(0)), "double 0", RT_ERR_DIVIDE_BY_ZERO},
      {"double/0", ot_div_any, D(1.0), D(0.0), "double 0", RT_ERR_DIVIDE_BY_ZERO},
      {"double/NaN", ot_div_any, D(1.0), D(std::nan("")), "double 0", RT_ERR_DIVIDE_BY_ZERO},
      {"real/0", ot_div_any, V(R(1.0f)), V(R(0.0f)), "real 0", RT_ERR_DIVIDE_BY_ZERO},
      {"decimal/0", ot_div_any, X("1"), X("0.000"), "decimal 0.00", RT_ERR_DIVIDE_BY_ZERO},
      {"NULL/0", ot_div_any, V(Null(L(1))), V(L(0)), "NULL double 0", 0},
      // Powers: integers truncate, a negative base needs a whole exponent.
      {"2^-1", ot_pow_any, V(I(2)), V(I(-1)), "long 0", 0},
      {"(-2)^3", ot_pow_any, V(L(-2)), V(L(3)), "long -8", 0},
      {"(-8.0)^0.5", ot_pow_any, D(-8.0), D(0.5), "double 0", RT_ERR_NEGATIVE_POWER},
      {"(-8.0)^3.0", ot_pow_any, D(-8.0), D(3.0), "double -512", 0},
      {"real (-8)^0.5", ot_pow_any, V(R(-8.0f)), V(R(0.5f)), "real 0", RT_ERR_NEGATIVE_POWER},
      {"real overflow", ot_pow_any, V(R(1e30f)), V(R(2.0f)), "real 0", RT_ERR_OVERFLOW},
      {"decimal (-8)^0.5", ot_pow_any, X("-8"), X("0.5"), "decimal 0.00", RT_ERR_NEGATIVE_POWER},
      {"decimal 1.5^2", ot_pow_any, X("1.5"), X("2"), "decimal 2.25", 0},
      // Remainders carry the left operand's sign; a zero divisor gives NULL.
      {"7 mod -2", ot_mod_any, V(L(7)), V(L(-2)), "long 1", 0},
      {"-7 mod 2", ot_mod_any, V(L(-7)), V(L(2)), "long -1", 0},
      {"min mod -1", ot_mod_any, V(L(INT32_MIN)), V(L(-1)), "long 0", 0},
      {"mod 0", ot_mod_any, V(L(5)), V(L(0)), "NULL long 0", RT_ERR_DIVIDE_BY_ZERO},
      {"double mod", ot_mod_any, D(-7.5), D(2.0), "double -1.5", 0},
      {"real mod 0", ot_mod_any, V(R(7.5f)), V(R(0.0f)), "NULL real 0", RT_ERR_DIVIDE_BY_ZERO},
      {"decimal mod", ot_mod_any, X("7.5"), X("2"), "decimal 1.5", 0},
      {"mod of a string", ot_mod_any, S("7"), V(L(2)), "", 0},
      // Minimum and maximum take the right operand on a tie.
      {"min int double", ot_min_any, V(I(2)), D(2.0), "double 2", 0},
      {"max long", ot_max_any, V(L(-3)), V(L(5)), "long 5", 0},
      {"max ulong", ot_max_any, V(L(-1)), V(UL(1)), "unsignedlong 4294967295", 0},
      {"min decimal tie", ot_min_any, X("2.0"), X("2.000"), "decimal 2.000", 0},
      {"max decimal tie", ot_max_any, X("2.0"), X("2.000"), "decimal 2.000", 0},
      {"min NULL", ot_min_any, V(Null(L(1))), V(L(3)), "NULL long 0", 0},
      {"max of a boolean", ot_max_any, V(Bool(true)), V(L(3)), "", 0},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE left = make(c.left), right = make(c.right);
    const OT_DATA_NODE before = untouched();
    // An untouched item shows as "", so a refused row can prove that nothing was written to it.
    OT_DATA_NODE result = before;
    // Cleared for each row so that an error raised by an earlier row is not taken for this one's.
    ctx_->rt_error_id = 0;
    EXPECT_EQ(c.op(ctx_, &result, &left, &right), 1) << c.name;
    EXPECT_EQ(show(result), c.result) << c.name;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.name;
  }
}

// One row for each way of holding data: a decimal, a double and a text. In each, the left
// operand's old data has to be read before its item is overwritten with the result.
TEST_F(AnyArith, ResultMayBeTheLeftOperand) {
  const BinaryCase cases[] = {
      {"decimal", ot_add_any, X("1.25"), X("2"), "decimal 3.25", 0},
      {"double", ot_sub_any, D(5.5), V(I(2)), "double 3.5", 0},
      {"string", ot_add_any, S("ab"), S("cd"), "string abcd", 0},
  };
  for (const auto& c : cases) run(c);
}

// Operand and result are the same item in every row. The lowest integers have no positive
// counterpart in their width: negating -32768 gives 32768, which wraps back to -32768 in 16 bits.
// An unsigned 1 negates to 65536 - 1 = 65535.
TEST_F(AnyArith, UnaryOperatorsKeepTheOperandsType) {
  const struct {
    const char* name;
    Unary op;
    Value operand;
    const char* result;
  } cases[] = {
      {"neg int", ot_neg_any, V(I(5)), "integer -5"},
      {"neg lowest int", ot_neg_any, V(I(-32768)), "integer -32768"},
      {"neg uint", ot_neg_any, V(U(1)), "unsignedinteger 65535"},
      {"neg double", ot_neg_any, D(1.5), "double -1.5"},
      {"neg decimal", ot_neg_any, X("-2.50"), "decimal 2.50"},
      {"neg NULL decimal", ot_neg_any, Null(X("3")), "NULL decimal 0.00"},
      {"abs long", ot_abs_any, V(L(-5)), "long 5"},
      {"abs lowest long", ot_abs_any, V(L(INT32_MIN)), "long -2147483648"},
      {"abs uint", ot_abs_any, V(U(65535)), "unsignedinteger 65535"},
      {"abs real", ot_abs_any, V(R(-0.5f)), "real 0.5"},
      {"abs decimal", ot_abs_any, X("-1.25"), "decimal 1.25"},
      {"ceiling int", ot_ceiling_any, V(I(-7)), "integer -7"},
      {"ceiling real", ot_ceiling_any, V(R(1.25f)), "real 2"},
      {"ceiling double", ot_ceiling_any, D(-1.5), "double -1"},
      {"ceiling decimal", ot_ceiling_any, X("2.25"), "decimal 3.000000000000000000"},
      // Through a double: the nearest double of 2^53 + 0.5 is 2^53, whose
      // ceiling is itself, not the exact ceiling 2^53 + 1.
      {"ceiling wide decimal", ot_ceiling_any, X("9007199254740992.5"), "decimal 9007199254740992.000"},
      {"ceiling NULL decimal", ot_ceiling_any, Null(X("1.5")), "NULL decimal 0.00"},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE operand = make(c.operand);
    EXPECT_EQ(c.op(ctx_, &operand, &operand), 1) << c.name;
    EXPECT_EQ(show(operand), c.result) << c.name;
    // No row may raise an error, not even those where the lowest integer wraps.
    EXPECT_EQ(+ctx_->rt_error_id, 0) << c.name;
  }
}

TEST_F(AnyArith, StringSumFreesBothTextsAndLeavesTheOperandsNull) {
  OT_DATA_NODE left = make(S("Any ")), right = make(S("sum"));
  // Counted after both operands are made, so their two texts are included in the number.
  const uint32_t before = blocks();
  OT_DATA_NODE result = untouched();
  EXPECT_EQ(ot_add_any(ctx_, &result, &left, &right), 1);
  EXPECT_EQ(show(result), "string Any sum");
  EXPECT_EQ(+result.flags, OT_FLAGS_ANY_HEAP);
  // Two texts freed, one made.
  EXPECT_EQ(blocks(), before - 1);
  // The NULL flag records that the operand's text is gone; release_text returns at once for such
  // an item and does not free it twice.
  EXPECT_TRUE(left.flags & OT_FLAG_NULL);
  EXPECT_TRUE(right.flags & OT_FLAG_NULL);
  ot_free_val_ptr(ctx_, &result);
  // With the sum freed as well, none of the three texts is left.
  EXPECT_EQ(blocks(), before - 2);
}

// A NULL operand makes the whole join NULL, while two empty strings give an empty string that is
// not NULL. The blob rows pass explicit lengths because a plain literal would end at its embedded
// zero: "blob " is 5 characters and the joined body 5 more, hence 10.
TEST_F(AnyArith, JoiningTextsAndBlobs) {
  const struct {
    Value left, right;
    std::string result;
  } joins[] = {
      {Null(S("a")), S("b"), "NULL string -"},
      {S(""), S(""), "string "},
      {Blob(std::string("a\0b", 3)), Blob("cd"), std::string("blob a\0bcd", 10)},
      {Blob("ab"), Null(Blob("cd")), "NULL blob -"},
  };
  for (const auto& j : joins) {
    OT_DATA_NODE left = make(j.left), right = make(j.right);
    OT_DATA_NODE result = untouched();
    EXPECT_EQ(ot_add_any(ctx_, &result, &left, &right), 1);
    EXPECT_EQ(show(result), j.result);
  }
  // Blob operands keep their flags; their bodies are freed.
  OT_DATA_NODE left = make(Blob("x")), right = make(Blob("y"));
  // The rows above have left blocks of their own in the pool, so the count is taken anew once
  // these two operands exist.
  const uint32_t before = blocks();
  OT_DATA_NODE result = untouched();
  ot_add_any(ctx_, &result, &left, &right);
  // Two bodies are freed and one joined body is made, a net loss of one block.
  EXPECT_EQ(blocks(), before - 1);
  // Unlike the strings, a joined blob operand is not marked NULL: join_blobs saves the flags
  // before it consumes the operand and puts them back afterwards.
  EXPECT_EQ(+left.flags, OT_FLAGS_ANY_HEAP);
}

// A double with a decimal is added as doubles, 1.5 + 2 = 3.5. Both operands keep their values in
// pool blocks, so the count shows whether each was released.
TEST_F(AnyArith, NumericOperandsAreConsumed) {
  OT_DATA_NODE left = make(D(1.5)), right = make(X("2"));
  const uint32_t before = blocks();
  OT_DATA_NODE result = untouched();
  ASSERT_EQ(ot_add_any(ctx_, &result, &left, &right), 1);
  EXPECT_EQ(show(result), "double 3.5");
  EXPECT_EQ(blocks(), before - 1);  // two operand blocks freed, one result made
}

// Strings and blobs are joined only with their own type, so a string with a long falls through to
// the numeric check and fails there. Two dates fail as well although their types agree, because
// neither is numeric, and the message then names the same type twice.
TEST_F(AnyArith, TypeErrorsNameTheTypes) {
  const struct {
    Binary op;
    Value left, right;
    const char* text;
  } cases[] = {
      {ot_add_any, S("a"), V(L(1)), "式の中の Any データ型の不一致 : string と long"},
      {ot_add_any, Date("2024-01-31"), Date("2024-02-01"), "式の中の Any データ型の不一致 : date と date"},
      {ot_mul_any, V(Bool(true)), V(I(2)), "式の中の Any データ型の不一致 : boolean と integer"},
      {ot_div_any, V(L(1)), Blob("x"), "式の中の Any データ型の不一致 : long と blob"},
  };
  for (const auto& c : cases) {
    // Absorbed, the operator answers 1 and writes no result; otherwise 0.
    for (int absorbed : {1, 0}) {
      // The setting decides the operator's answer and nothing else here: the error id, the message
      // and the untouched result must be the same in both rounds.
      rt_vm_state(ctx_)->errors_absorbed = absorbed;
      // Both the stop mark and the error id are cleared so that every round starts from the same
      // state.
      ctx_->stop = 0;
      ctx_->rt_error_id = 0;
      OT_DATA_NODE left = make(c.left), right = make(c.right), result = untouched();
      EXPECT_EQ(c.op(ctx_, &result, &left, &right), absorbed) << c.text;
      EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_MISMATCH) << c.text;
      // The expected text is converted with cp932 before the comparison, because the message is
      // compared in that encoding and not in the source file's.
      EXPECT_EQ(error_text(), cp932(c.text));
      EXPECT_EQ(show(result), "");
    }
  }
  // The loop ends with absorption switched off, so it is switched on again; otherwise ot_neg_any
  // would not answer 1. With a single operand the error is a different one and names one type.
  rt_vm_state(ctx_)->errors_absorbed = 1;
  OT_DATA_NODE text = make(S("a")), result = untouched();
  EXPECT_EQ(ot_neg_any(ctx_, &result, &text), 1);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_UNSUITABLE);
  EXPECT_EQ(error_text(), cp932("式の中の Any データ型が不適切です : string"));
}

TEST_F(AnyArith, ArraysAreRefused) {
  // The type alone would pass as numeric, so an operator has to test for an array before it looks
  // at the types. The value is 0, so there is no array data behind the item to read.
  OT_DATA_NODE array{0, static_cast<uint16_t>(0x2D00), OT_LONG};
  OT_DATA_NODE other = L(1);
  // Addition is a case of its own, since it tries the string and blob joins before the shared
  // operand check and must keep arrays out of both.
  for (Binary op : {ot_add_any, ot_sub_any, ot_mul_any, ot_div_any, ot_pow_any, ot_mod_any, ot_min_any}) {
    ctx_->rt_error_id = 0;
    OT_DATA_NODE result = untouched();
    EXPECT_EQ(op(ctx_, &result, &array, &other), 1);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_ARRAY);
    EXPECT_EQ(show(result), "");
  }
  ctx_->rt_error_id = 0;
  OT_DATA_NODE result = untouched();
  // The unary operators refuse an array with the same error as the binary ones, and its message
  // names no type.
  EXPECT_EQ(ot_abs_any(ctx_, &result, &array), 1);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ANY_ARRAY);
  EXPECT_EQ(error_text(), cp932("Any 型変数では配列は期待されていません"));
}

}  // namespace
