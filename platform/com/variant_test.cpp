// VARIANT conversions, copies and references, dates, arrays and the
// thread's error object.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <string>
#include <thread>

#include "objbase.h"
#include "oleauto.h"

namespace {

// Each char becomes one UTF-16 unit with no decoding, so the texts passed in have to be plain
// ASCII.
std::u16string wide(const char* text) { return std::u16string(text, text + strlen(text)); }

VARIANT make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
VARIANT of_i4(LONG x) {
  VARIANT v = make(VT_I4);
  v.lVal = x;
  return v;
}
VARIANT of_r8(double x) {
  VARIANT v = make(VT_R8);
  v.dblVal = x;
  return v;
}
// The returned VARIANT owns a newly allocated BSTR. Whoever receives it must call VariantClear
// once, or the string leaks; plain assignment of the struct copies only the pointer.
VARIANT of_text(const char* text) {
  VARIANT v = make(VT_BSTR);
  v.bstrVal = SysAllocString(wide(text).c_str());
  return v;
}
// An automation boolean is a 16-bit value with true as -1, not 1, which is why the tests expect
// "BOOL -1" and "I4 -1".
VARIANT of_bool(bool b) {
  VARIANT v = make(VT_BOOL);
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
VARIANT of_date(double d) {
  VARIANT v = make(VT_DATE);
  v.date = d;
  return v;
}
// A CY is an integer count of ten-thousandths, so 25000 means 2.5 and -12345 means -1.2345.
VARIANT of_cy(long long ten_thousandths) {
  VARIANT v = make(VT_CY);
  v.cyVal.int64 = ten_thousandths;
  return v;
}

// The converted value as a comparable text: the VT and the value.
std::string shown(const VARIANT& v) {
  // Only the BSTR case can be of unbounded length, and it builds a std::string instead of using
  // this buffer.
  char text[96];
  switch (v.vt) {
    case VT_I1: snprintf(text, sizeof text, "I1 %d", v.cVal); break;
    case VT_UI1: snprintf(text, sizeof text, "UI1 %u", v.bVal); break;
    case VT_I2: snprintf(text, sizeof text, "I2 %d", v.iVal); break;
    case VT_UI2: snprintf(text, sizeof text, "UI2 %u", v.uiVal); break;
    // LONG is cast to long because %ld demands exactly that type, whatever LONG is defined as on
    // the host.
    case VT_I4: snprintf(text, sizeof text, "I4 %ld", (long)v.lVal); break;
    case VT_UI4: snprintf(text, sizeof text, "UI4 %lu", (unsigned long)v.ulVal); break;
    case VT_I8: snprintf(text, sizeof text, "I8 %lld", v.llVal); break;
    case VT_UI8: snprintf(text, sizeof text, "UI8 %llu", v.ullVal); break;
    case VT_R4: snprintf(text, sizeof text, "R4 %.9g", v.fltVal); break;
    // 17 significant digits tell any two doubles apart, so a slightly wrong result cannot pass.
    // The price is that expected values should be exact in binary: 0.75 prints as 0.75, but 0.1
    // would print as 0.10000000000000001.
    case VT_R8: snprintf(text, sizeof text, "R8 %.17g", v.dblVal); break;
    case VT_CY: snprintf(text, sizeof text, "CY %lld", v.cyVal.int64); break;
    case VT_DATE: snprintf(text, sizeof text, "DATE %.17g", v.date); break;
    case VT_BOOL: snprintf(text, sizeof text, "BOOL %d", v.boolVal); break;
    case VT_ERROR: snprintf(text, sizeof text, "ERROR %ld", (long)v.scode); break;
    case VT_NULL: return "NULL";
    case VT_EMPTY: return "EMPTY";
    case VT_BSTR: {
      std::string s = "BSTR ";
      // The length comes from the BSTR itself, not from a terminator. It is 0 for a null BSTR, so
      // null and empty texts both show as "BSTR ". Units are cut to one char, which keeps ASCII
      // only.
      for (UINT i = 0; i < SysStringLen(v.bstrVal); ++i) s += (char)v.bstrVal[i];
      return s;
    }
    // A type without a case shows its number and leaves the payload unread, so tracing an unusual
    // VARIANT cannot follow a bad pointer.
    default: snprintf(text, sizeof text, "vt %u", v.vt);
  }
  return text;
}

TEST(VariantChange, ConvertsBetweenTheValueTypesWithRangesAndRounding) {
  struct Case {
    VARIANT in;
    VARTYPE to;
    USHORT flags;
    HRESULT hr;
    const char* out;  // shown(), when hr is S_OK
  } cases[] = {
      // integers: range and rounding half to even
      {of_i4(300), VT_UI1, 0, DISP_E_OVERFLOW, nullptr},
      {of_i4(255), VT_UI1, 0, S_OK, "UI1 255"},
      {of_i4(-1), VT_UI4, 0, DISP_E_OVERFLOW, nullptr},
      {of_i4(-32768), VT_I2, 0, S_OK, "I2 -32768"},
      {of_i4(40000), VT_I2, 0, DISP_E_OVERFLOW, nullptr},
      {of_r8(2.5), VT_I4, 0, S_OK, "I4 2"},
      {of_r8(3.5), VT_I4, 0, S_OK, "I4 4"},
      {of_r8(-2.5), VT_I2, 0, S_OK, "I2 -2"},
      {of_r8(2147483647.4), VT_I4, 0, S_OK, "I4 2147483647"},
      {of_r8(2147483648.0), VT_I4, 0, DISP_E_OVERFLOW, nullptr},
      {of_r8(NAN), VT_I4, 0, DISP_E_OVERFLOW, nullptr},
      {of_r8(1e40), VT_R4, 0, DISP_E_OVERFLOW, nullptr},
      {of_i4(7), VT_I8, 0, S_OK, "I8 7"},
      {of_i4(7), VT_R8, 0, S_OK, "R8 7"},
      // currency: ten-thousandths, rounded half to even to integers
      {of_cy(25000), VT_I4, 0, S_OK, "I4 2"},
      {of_cy(35000), VT_I4, 0, S_OK, "I4 4"},
      {of_cy(-12345), VT_BSTR, 0, S_OK, "BSTR -1.2345"},
      {of_cy(20000), VT_BSTR, 0, S_OK, "BSTR 2"},
      {of_r8(1.23456), VT_CY, 0, S_OK, "CY 12346"},
      // booleans are -1 and 0
      {of_i4(5), VT_BOOL, 0, S_OK, "BOOL -1"},
      {of_bool(true), VT_I4, 0, S_OK, "I4 -1"},
      {of_bool(true), VT_BSTR, 0, S_OK, "BSTR -1"},
      {of_bool(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR False"},
      // texts
      {of_text(" 42 "), VT_I4, 0, S_OK, "I4 42"},
      {of_text("-1.5e2"), VT_R8, 0, S_OK, "R8 -150"},
      {of_text("12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
      {of_text(""), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
      {of_text("True"), VT_BOOL, 0, S_OK, "BOOL -1"},
      {of_text("#FALSE#"), VT_BOOL, 0, S_OK, "BOOL 0"},
      {of_text("0"), VT_BOOL, 0, S_OK, "BOOL 0"},
      {of_text("1899/12/29 6:00:00"), VT_DATE, 0, S_OK, "DATE -1.25"},
      {of_text("2000-01-01"), VT_DATE, 0, S_OK, "DATE 36526"},
      {of_text("18:00"), VT_DATE, 0, S_OK, "DATE 0.75"},
      {of_text("2000/02/30"), VT_DATE, 0, DISP_E_TYPEMISMATCH, nullptr},
      {of_r8(0.1), VT_BSTR, 0, S_OK, "BSTR 0.1"},
      {of_r8(1e20), VT_BSTR, 0, S_OK, "BSTR 1E+20"},
      {of_i4(-7), VT_BSTR, 0, S_OK, "BSTR -7"},
      // dates: -1.25 is 1899-12-29 06:00:00; NaN and out-of-range dates fail
      {of_date(-1.25), VT_BSTR, 0, S_OK, "BSTR 1899/12/29 6:00:00"},
      {of_date(36526), VT_BSTR, 0, S_OK, "BSTR 2000/01/01"},
      {of_date(0.5), VT_BSTR, 0, S_OK, "BSTR 12:00:00"},
      {of_r8(-1.25), VT_DATE, 0, S_OK, "DATE -1.25"},
      {of_r8(2958466.0), VT_DATE, 0, DISP_E_OVERFLOW, nullptr},
      {of_r8(-657435.0), VT_DATE, 0, DISP_E_OVERFLOW, nullptr},
      {of_date(NAN), VT_I4, 0, DISP_E_OVERFLOW, nullptr},
      {of_date(2.75), VT_I4, 0, S_OK, "I4 3"},
      // empty and null
      {make(VT_EMPTY), VT_I4, 0, S_OK, "I4 0"},
      {make(VT_EMPTY), VT_BSTR, 0, S_OK, "BSTR "},
      {make(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, nullptr},
      {make(VT_NULL), VT_NULL, 0, S_OK, "NULL"},
      {of_i4(3), VT_EMPTY, 0, S_OK, "EMPTY"},
      {of_text("x"), VT_ERROR, 0, DISP_E_TYPEMISMATCH, nullptr},
      // types no conversion reaches
      {of_i4(1), VT_VARIANT, 0, DISP_E_BADVARTYPE, nullptr},
      {of_i4(1), VT_I4 | VT_BYREF, 0, DISP_E_BADVARTYPE, nullptr},
      {of_i4(1), VT_I4 | VT_ARRAY, 0, DISP_E_TYPEMISMATCH, nullptr},
      {of_i4(1), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, nullptr},
  };
  // The rows are taken by non-const reference because each input is cleared at the end of its
  // turn.
  for (Case& c : cases) {
    // The trace names the row in a failure message. It is built here, while the input still holds
    // its value.
    SCOPED_TRACE(shown(c.in) + " to vt " + std::to_string(c.to));
    // The destination starts with a recognisable value, so a failed conversion that wrote to it
    // would show.
    VARIANT out = of_i4(99);
    EXPECT_EQ(c.hr, VariantChangeType(&out, &c.in, c.flags, c.to));
    // Failing rows have a null out, which must not be compared with a std::string, so the text is
    // looked at only for S_OK.
    if (c.hr == S_OK)
      EXPECT_EQ(c.out, shown(out));
    else
      EXPECT_EQ("I4 99", shown(out));  // a failed conversion leaves the destination
    // Both sides may own a BSTR: the input from of_text, the output from a conversion to VT_BSTR.
    VariantClear(&out);
    VariantClear(&c.in);
  }
}

TEST(VariantChange, ConvertsInPlaceAndThroughReferences) {
  VARIANT v = of_text("17");
  // Source and destination are the same VARIANT, so the text has to be read before the number
  // takes its place. Afterwards v owns nothing and needs no clearing.
  ASSERT_EQ(S_OK, VariantChangeType(&v, &v, 0, VT_I2));
  EXPECT_EQ("I2 17", shown(v));

  LONG target = 1234;
  // A VT_BYREF variant points at storage it does not own. target must outlive ref, and ref itself
  // needs no VariantClear.
  VARIANT ref = make(VT_I4 | VT_BYREF);
  ref.plVal = &target;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(S_OK, VariantChangeType(&out, &ref, 0, VT_BSTR));
  EXPECT_EQ("BSTR 1234", shown(out));
  VariantClear(&out);

  // VT_VARIANT references are followed up to eight deep.
  VARIANT chain[10];
  // chain[n] lies n references away from the value 5, because each further element points at the
  // one before it.
  chain[0] = of_i4(5);
  for (int i = 1; i < 10; ++i) {
    chain[i] = make(VT_VARIANT | VT_BYREF);
    chain[i].pvarVal = &chain[i - 1];
  }
  // chain[8] takes eight steps to reach the value and is the deepest that succeeds; chain[9] needs
  // a ninth and is refused. The limit also guarantees an end for references that form a loop.
  EXPECT_EQ(S_OK, VariantCopyInd(&out, &chain[8]));
  EXPECT_EQ("I4 5", shown(out));
  EXPECT_EQ(DISP_E_BADVARTYPE, VariantCopyInd(&out, &chain[9]));
  EXPECT_EQ(DISP_E_BADVARTYPE, VariantChangeType(&out, &chain[9], 0, VT_I4));
  // The type promises a LONG elsewhere, but no address is set. Both calls have to report that as
  // E_INVALIDARG instead of reading through it.
  VARIANT null_ref = make(VT_I4 | VT_BYREF);
  EXPECT_EQ(E_INVALIDARG, VariantCopyInd(&out, &null_ref));
  EXPECT_EQ(E_INVALIDARG, VariantChangeType(&out, &null_ref, 0, VT_I4));
  VariantClear(&out);

  // A copy of a text is a text of its own.
  VARIANT a = of_text("abc"), b;
  VariantInit(&b);
  ASSERT_EQ(S_OK, VariantCopy(&b, &a));
  // Distinct pointers matter because both variants are cleared below; a shared BSTR would be freed
  // twice.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ("BSTR abc", shown(b));
  VariantClear(&a);
  VariantClear(&b);
}

// Day 0 is 1899-12-30. The whole part of a date counts days and the fraction gives the time of day
// forward from midnight, even for negative dates: -1.25 is day -1, 1899-12-29, plus a quarter day,
// hence 06:00.
TEST(VariantDates, CalendarFieldsRoundTrip) {
  struct Case {
    // dow counts from Sunday as 0. The rows include both ends of the range, 0100-01-01 and
    // 9999-12-31. Date 60 is 1900-02-28: 1 January 1900 is day 2, 31 January is day 32, and 28
    // more days make 60.
    double date;
    WORD y, m, d, h, mi, s, dow;
  } cases[] = {
      {-1.25, 1899, 12, 29, 6, 0, 0, 5}, {0.0, 1899, 12, 30, 0, 0, 0, 6},   {36526.5, 2000, 1, 1, 12, 0, 0, 6},
      {-657434.0, 100, 1, 1, 0, 0, 0, 5}, {2958465.0, 9999, 12, 31, 0, 0, 0, 5}, {60.0, 1900, 2, 28, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    SYSTEMTIME st{};
    // A failure here ends the test, since the fields compared below would mean nothing.
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
    EXPECT_EQ(c.y, st.wYear);
    EXPECT_EQ(c.m, st.wMonth);
    EXPECT_EQ(c.d, st.wDay);
    EXPECT_EQ(c.h, st.wHour);
    EXPECT_EQ(c.mi, st.wMinute);
    EXPECT_EQ(c.s, st.wSecond);
    EXPECT_EQ(c.dow, st.wDayOfWeek);
    DATE back = 99;
    // The fields just checked are turned back into a date, so the two conversions must be inverses
    // of each other. back starts at 99, which is none of the dates in the table.
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &back));
    EXPECT_DOUBLE_EQ(c.date, back);
  }
  SYSTEMTIME st{};
  EXPECT_FALSE(VariantTimeToSystemTime(NAN, &st));
  // One day past the last valid date, 2958465.
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
  // The third member of SYSTEMTIME is the day of the week, so the 0 stands there and 29 is the day
  // of the month.
  SYSTEMTIME feb29 = {1900, 2, 0, 29, 0, 0, 0, 0};
  DATE d;
  EXPECT_FALSE(SystemTimeToVariantTime(&feb29, &d));  // 1900 was no leap year
  EXPECT_EQ(DISP_E_OVERFLOW, VarDateFromR8(NAN, &d));
  EXPECT_EQ(S_OK, VarDateFromR8(-1.25, &d));
}

// The array is filled through subscripts and then read as raw memory, which pins down the element
// order as well as the bounds. After that come subscripts outside the bounds and a resize.
TEST(SafeArray, BoundsAreCheckedAndTheFirstDimensionVariesFastest) {
  // Two rows of three: dimension 1 has 2 elements from 1, dimension 2 three from 0.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
  SAFEARRAY* a = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(2u, SafeArrayGetDim(a));
  EXPECT_EQ(4u, SafeArrayGetElemsize(a));
  LONG lo, hi;
  EXPECT_EQ(S_OK, SafeArrayGetLBound(a, 1, &lo));
  EXPECT_EQ(S_OK, SafeArrayGetUBound(a, 1, &hi));
  EXPECT_EQ(1, lo);
  EXPECT_EQ(2, hi);
  // An upper bound is the lower bound plus the count less one: 0 + 3 - 1 = 2 here, and 1 + 2 - 1 =
  // 2 for dimension 1.
  EXPECT_EQ(S_OK, SafeArrayGetUBound(a, 2, &hi));
  EXPECT_EQ(2, hi);
  // Dimensions are numbered from 1, so with two of them both 3 and 0 are refused.
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(a, 3, &lo));
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(a, 0, &lo));
  VARTYPE vt;
  EXPECT_EQ(S_OK, SafeArrayGetVartype(a, &vt));
  EXPECT_EQ(VT_I4, vt);

  // Subscripts name the last dimension first: (row, column) arrives as {column, row}.
  for (LONG row = 1; row <= 2; ++row)
    for (LONG col = 0; col <= 2; ++col) {
      // The value spells out its own position: row 2, column 1 holds 21.
      LONG at[2] = {col, row}, value = row * 10 + col;
      ASSERT_EQ(S_OK, SafeArrayPutElement(a, at, &value));
    }
  const LONG* data = nullptr;
  // Access locks the array, so the data pointer stays valid until the matching
  // SafeArrayUnaccessData.
  ASSERT_EQ(S_OK, SafeArrayAccessData(a, (void**)&data));
  // The row changes fastest: both rows of column 0 come first (10, 20), then those of column 1
  // (11, 21), then column 2 (12, 22).
  const LONG expected[6] = {10, 20, 11, 21, 12, 22};
  EXPECT_EQ(0, memcmp(expected, data, sizeof expected));
  // While the lock is held the array must refuse to go away, since data still points into it. The
  // call frees nothing, and the array is used again below.
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(a));
  ASSERT_EQ(S_OK, SafeArrayUnaccessData(a));

  // The first four pairs lie one step outside a bound. The last two use the largest and smallest
  // LONG, where careless offset arithmetic could wrap back into range.
  struct Bad {
    LONG col, row;
  } bad[] = {{3, 1}, {-1, 1}, {0, 0}, {0, 3}, {0x7FFFFFFF, 1}, {(LONG)0x80000000, 2}};
  for (const Bad& b : bad) {
    LONG at[2] = {b.col, b.row}, value = 0;
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(a, at, &value)) << b.col << "," << b.row;
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(a, at, &value));
  }

  // Growing the last dimension keeps every element.
  SAFEARRAYBOUND more = {4, 0};
  ASSERT_EQ(S_OK, SafeArrayRedim(a, &more));
  LONG at[2] = {2, 2}, value = 0;
  ASSERT_EQ(S_OK, SafeArrayGetElement(a, at, &value));
  EXPECT_EQ(22, value);
  // Column 3 exists only since the resize and must read as zero, not as leftover memory.
  at[0] = 3;
  ASSERT_EQ(S_OK, SafeArrayGetElement(a, at, &value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(S_OK, SafeArrayDestroy(a));
}

TEST(SafeArray, RefusesArraysBeyondTheByteLimitAndTypesItCannotHold) {
  SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};  // 2^32 elements: the count needs 64 bits
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_UI1, 2, huge));
  SAFEARRAYBOUND over = {0x20000001, 0};  // 2^31 + 4 bytes of longs
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_I4, 1, &over));
  SAFEARRAYBOUND one = {1, 0};
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_I4, 0, &one));
  // A record array needs a description of its record, which this call has no parameter for.
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_RECORD, 1, &one));
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_EMPTY, 1, &one));
  // A vector with no elements is valid, unlike an array with no dimensions. Its upper bound is 0 +
  // 0 - 1 = -1, so no subscript is in range, not even 0.
  SAFEARRAY* empty = SafeArrayCreateVector(VT_UI1, 0, 0);
  ASSERT_NE(nullptr, empty);
  LONG hi = 0;
  EXPECT_EQ(S_OK, SafeArrayGetUBound(empty, 1, &hi));
  EXPECT_EQ(-1, hi);
  LONG at = 0;
  BYTE b;
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(empty, &at, &b));
  SafeArrayDestroy(empty);
}

TEST(SafeArray, TextsAndVariantsAreCopiedAndFreedWithTheArray) {
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(nullptr, texts);
  BSTR word = SysAllocString(u"cell");
  LONG at = 1;
  // For VT_BSTR the put call takes the BSTR itself, not its address, whereas SafeArrayGetElement
  // below takes the address of a BSTR to fill.
  ASSERT_EQ(S_OK, SafeArrayPutElement(texts, &at, word));
  SysFreeString(word);  // the array holds its own copy
  ASSERT_EQ(S_OK, SafeArrayPutElement(texts, &at, nullptr));  // replaced: the copy is freed
  BSTR again = SysAllocString(u"row");
  ASSERT_EQ(S_OK, SafeArrayPutElement(texts, &at, again));
  SysFreeString(again);
  BSTR got = nullptr;
  // The element comes out as a fresh copy that the caller must free.
  ASSERT_EQ(S_OK, SafeArrayGetElement(texts, &at, &got));
  EXPECT_EQ(std::u16string(u"row"), std::u16string(got));
  SysFreeString(got);

  VARIANT holder;
  VariantInit(&holder);
  // From here holder owns the array. Clearing it destroys texts, so there is no SafeArrayDestroy
  // for texts.
  holder.vt = VT_ARRAY | VT_BSTR;
  holder.parray = texts;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(S_OK, VariantCopy(&copy, &holder));
  // Copying a VARIANT that holds an array duplicates the array with its strings. That is what
  // allows both variants to be cleared below.
  EXPECT_NE(holder.parray, copy.parray);
  ASSERT_EQ(S_OK, SafeArrayGetElement(copy.parray, &at, &got));
  EXPECT_EQ(std::u16string(u"row"), std::u16string(got));
  SysFreeString(got);
  EXPECT_EQ(S_OK, VariantClear(&holder));
  EXPECT_EQ(S_OK, VariantClear(&copy));

  SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT text = of_text("kept");
  at = 0;
  ASSERT_EQ(S_OK, SafeArrayPutElement(values, &at, &text));
  // The original goes before the element is read back, so "kept" can come only from the array's
  // own copy.
  VariantClear(&text);
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(S_OK, SafeArrayGetElement(values, &at, &out));
  EXPECT_EQ("BSTR kept", shown(out));
  // out holds a further copy, separate from the one that SafeArrayDestroy frees with the array.
  VariantClear(&out);
  SafeArrayDestroy(values);
}

// The test follows the reference count of one error object through creation, handing to the thread
// and fetching back, and ends by checking that the last Release brings it to 0.
TEST(ErrorInfo, TheThreadsErrorObjectIsHandedOverOnce) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(S_OK, CreateErrorInfo(&create));
  create->lpVtbl->SetSource(create, (LPOLESTR)u"8084");
  create->lpVtbl->SetDescription(create, (LPOLESTR)u"the row is gone");
  create->lpVtbl->SetHelpContext(create, 5007);
  IErrorInfo* info = nullptr;
  // The object is filled through one interface and handed on through another. QueryInterface adds
  // a reference, so releasing create afterwards leaves the object alive through info.
  ASSERT_EQ(S_OK, create->lpVtbl->QueryInterface(create, &IID_IErrorInfo, (void**)&info));
  create->lpVtbl->Release(create);
  ASSERT_EQ(S_OK, SetErrorInfo(0, info));
  // The thread's slot holds its own reference now, and this drops the test's last one.
  info->lpVtbl->Release(info);

  // The thread is joined at once, so its checks finish before this thread takes the object out of
  // its own slot.
  std::thread([] {
    IErrorInfo* other = nullptr;
    EXPECT_EQ(S_FALSE, GetErrorInfo(0, &other));  // each thread has its own
    EXPECT_EQ(nullptr, other);
  }).join();

  IErrorInfo* got = nullptr;
  // Fetching passes the slot's reference to the caller and empties the slot, which is why a second
  // fetch below gives S_FALSE.
  ASSERT_EQ(S_OK, GetErrorInfo(0, &got));
  BSTR source = nullptr, description = nullptr;
  DWORD context = 0;
  got->lpVtbl->GetSource(got, &source);
  got->lpVtbl->GetDescription(got, &description);
  got->lpVtbl->GetHelpContext(got, &context);
  EXPECT_EQ(std::u16string(u"8084"), std::u16string(source));
  EXPECT_EQ(std::u16string(u"the row is gone"), std::u16string(description));
  EXPECT_EQ(5007u, context);
  SysFreeString(source);
  SysFreeString(description);
  EXPECT_EQ(0u, got->lpVtbl->Release(got));  // the thread kept no reference
  EXPECT_EQ(S_FALSE, GetErrorInfo(0, &got));
  // The first argument is reserved and has to be 0.
  EXPECT_EQ(E_INVALIDARG, SetErrorInfo(1, nullptr));
}

}  // namespace
