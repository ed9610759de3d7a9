// The decimal value: arithmetic through the interface, the failure codes of
// the operations, places of Round and Truncate, creation and copy.
#include <gtest/gtest.h>
#include <string.h>

#include "timevalues_testing.h"

namespace {

// These tests drive the decimal value through its interface table. Small helpers turn literals
// into values, call one operation and bring its result or failure code back as text. The
// table-driven arithmetic case runs on that path. The unary and creation cases call the table and
// the creators directly, releasing each result before its variable is reused. Output variables are
// often preset to values a correct call must overwrite, or must leave alone.
IValueDecimal* dec(const char* text) {
  IValueDecimal* v = nullptr;
  EXPECT_EQ(CreateDecimalFromLPTSTR(text, &v), S_OK) << text;
  return v;
}

// The calling convention is part of the pointer type, so only table slots declared with this exact
// signature can be listed as a binary operation.
typedef HRESULT(STDMETHODCALLTYPE* BinaryOp)(IValueDecimal*, IValueDecimal*, IValueDecimal**);

// a op b as text, or the code of the failure.
std::string apply(const char* a, BinaryOp IValueDecimalVtbl::*op, const char* b, HRESULT* hr_out = nullptr) {
  IValueDecimal* x = dec(a);
  IValueDecimal* y = dec(b);
  // The result starts as a non-null dummy, so the null check in the failure branch passes only if
  // the operation itself cleared the pointer.
  IValueDecimal* r = reinterpret_cast<IValueDecimal*>(1);
  // The member pointer picks the slot out of the table that x carries, so the call takes the same
  // route as any client's call.
  HRESULT hr = (x->lpVtbl->*op)(x, y, &r);
  if (hr_out) *hr_out = hr;
  std::string s;
  if (hr == S_OK) {
    s = tvtest::to_string(r);
    r->lpVtbl->Release(r);
  } else {
    EXPECT_EQ(r, nullptr) << "a failed operation leaves no result";
    char code[16];
    // The failure code becomes eight upper-case hex digits, which lets one expected-text column
    // hold both results and codes.
    snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
    s = code;
  }
  x->lpVtbl->Release(x);
  y->lpVtbl->Release(y);
  return s;
}

// Division yields 18 places, so 10 / 4 prints as 2.5 padded with zeros, and the remainder takes
// the sign of the dividend: -7.5 modulo 2 is -1.5. Failures fall into two groups: multiply and
// divide report 80042C40, while add, subtract, modulo and exponentiate report 80042C41.
TEST(DecimalArithmetic, ComputesAndReportsFailuresWithTheirCodes) {
  struct Case {
    const char* a;
    BinaryOp IValueDecimalVtbl::*op;
    const char* b;
    const char* result;
  } cases[] = {
      {"1.25", &IValueDecimalVtbl::Add, "2.5", "3.75"},
      {"1.25", &IValueDecimalVtbl::Subtract, "2.5", "-1.25"},
      {"1.5", &IValueDecimalVtbl::Multiply, "-0.25", "-0.375"},
      {"10", &IValueDecimalVtbl::Divide, "4", "2.500000000000000000"},
      {"-7.5", &IValueDecimalVtbl::Modulo, "2", "-1.5"},
      {"2", &IValueDecimalVtbl::Exponentiate, "10", "1024"},
      {"1", &IValueDecimalVtbl::Divide, "0", "80042C40"},
      {"9000000000000000000", &IValueDecimalVtbl::Multiply, "10", "80042C40"},
      {"9000000000000000000", &IValueDecimalVtbl::Add, "9000000000000000000", "80042C41"},
      {"-9000000000000000000", &IValueDecimalVtbl::Subtract, "9000000000000000000", "80042C41"},
      {"5", &IValueDecimalVtbl::Modulo, "0", "80042C41"},
      {"0", &IValueDecimalVtbl::Exponentiate, "0", "80042C41"},
  };
  for (const Case& c : cases) EXPECT_EQ(apply(c.a, c.op, c.b), c.result) << c.a << " with " << c.b;
}

TEST(DecimalUnary, RoundTruncateAbsNegate) {
  IValueDecimal* v = dec("-2.3456");
  IValueDecimal* r = nullptr;
  ULONG places = 0;
  // The same input separates the two operations: to two places -2.3456 rounds to -2.35 but
  // truncates to -2.34, toward zero.
  ASSERT_EQ(v->lpVtbl->Round(v, &r, 2), S_OK);
  EXPECT_EQ(tvtest::to_string(r), "-2.35");
  r->lpVtbl->Release(r);
  ASSERT_EQ(v->lpVtbl->Truncate(v, &r, 2), S_OK);
  EXPECT_EQ(tvtest::to_string(r), "-2.34");
  r->lpVtbl->Release(r);
  // 18 is the largest number of places and larger requests behave like it. 0xFFFFFFFF matters
  // because it would turn into -1 if it were narrowed to 16 bits before being limited.
  for (ULONG asked : {18u, 19u, 25u, 0xFFFFFFFFu}) {
    ASSERT_EQ(v->lpVtbl->Round(v, &r, asked), S_OK) << asked;
    EXPECT_EQ(r->lpVtbl->Precision(r, &places), S_OK);
    EXPECT_EQ(places, 18u) << asked;
    r->lpVtbl->Release(r);
    ASSERT_EQ(v->lpVtbl->Truncate(v, &r, asked), S_OK) << asked;
    EXPECT_EQ(tvtest::to_string(r), "-2.345600000000000000") << asked;
    r->lpVtbl->Release(r);
  }
  ASSERT_EQ(v->lpVtbl->Abs(v, &r), S_OK);
  EXPECT_EQ(tvtest::to_string(r), "2.3456");
  IValueDecimal* n = nullptr;
  ASSERT_EQ(r->lpVtbl->Negate(r, &n), S_OK);
  // 9 is no possible comparison answer, so an output that was never written would show up.
  LONG order = 9;
  // Negating the absolute value of -2.3456 gives back the starting number, hence 0. The next two
  // comparisons swap their operands and must give opposite signs.
  EXPECT_EQ(n->lpVtbl->Compare(n, v, &order), S_OK);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(r->lpVtbl->Compare(r, v, &order), S_OK);
  EXPECT_EQ(order, 1);
  EXPECT_EQ(v->lpVtbl->Compare(v, r, &order), S_OK);
  EXPECT_EQ(order, -1);
  double x = 0;
  EXPECT_EQ(n->lpVtbl->ToDouble(n, &x), S_OK);
  EXPECT_DOUBLE_EQ(x, -2.3456);
  // The source still has its four places after all the operations, because each of them answers a
  // new value and leaves its operand as it was.
  EXPECT_EQ(v->lpVtbl->Precision(v, &places), S_OK);
  EXPECT_EQ(places, 4u);
  n->lpVtbl->Release(n);
  r->lpVtbl->Release(r);
  v->lpVtbl->Release(v);
}

TEST(DecimalCreate, FromEachSourceAndRefusesWhatDoesNotConvert) {
  IValueDecimal* v = nullptr;
  ASSERT_EQ(CreateDecimal(&v), S_OK);
  EXPECT_EQ(tvtest::to_string(v), "0.00");
  v->lpVtbl->Release(v);
  // The smallest LONG is written as a subtraction because 2147483648 does not fit a 32-bit long
  // before the minus sign is applied.
  ASSERT_EQ(CreateDecimalFromLong(-2147483647 - 1, &v), S_OK);
  EXPECT_EQ(tvtest::to_string(v), "-2147483648");
  v->lpVtbl->Release(v);
  ASSERT_EQ(CreateDecimalFromDouble(2.5, &v), S_OK);
  double x = 0;
  EXPECT_EQ(v->lpVtbl->ToDouble(v, &x), S_OK);
  // 2.5 has an exact binary form, so plain equality is enough here, unlike the -2.3456 case above.
  EXPECT_EQ(x, 2.5);
  SH_DEC d;
  // The pattern fill makes sure the record that is read back came from the copy call and not from
  // leftover zeros.
  memset(&d, 0x5A, sizeof d);
  EXPECT_EQ(CopyDecimalToPSH_DEC(v, &d), S_OK);
  IValueDecimal* copy = nullptr;
  ASSERT_EQ(CreateDecimalFromPSH_DEC(&d, &copy), S_OK);
  LONG order = 9;
  EXPECT_EQ(copy->lpVtbl->Compare(copy, v, &order), S_OK);
  EXPECT_EQ(order, 0);
  copy->lpVtbl->Release(copy);
  v->lpVtbl->Release(v);

  // Text or numbers that do not convert must clear the output as well as fail. A null source is a
  // different error, E_INVALIDARG.
  v = reinterpret_cast<IValueDecimal*>(1);
  EXPECT_EQ(CreateDecimalFromLPTSTR("12x", &v), KV_E_DECIMAL_CONVERT);
  EXPECT_EQ(v, nullptr);
  v = reinterpret_cast<IValueDecimal*>(1);
  EXPECT_EQ(CreateDecimalFromDouble(1e30, &v), KV_E_DECIMAL_CONVERT);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(CreateDecimalFromLPTSTR(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(CreateDecimalFromPSH_DEC(nullptr, &v), E_INVALIDARG);
  EXPECT_EQ(CreateDecimal(nullptr), E_INVALIDARG);

  // Copying from a null value succeeds and must leave the caller's record as it was, which the
  // byte comparison confirms.
  memset(&d, 0x5A, sizeof d);
  SH_DEC before = d;
  EXPECT_EQ(CopyDecimalToPSH_DEC(nullptr, &d), S_OK);
  EXPECT_EQ(memcmp(&d, &before, sizeof d), 0);
}

}  // namespace
