// The converter matrix over all 400 type pairs, every converter over a
// table of values (NULL keeping its flag), the character-array converters
// and the type check.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "argconv_fixture.h"
#include "kvstg.h"
#include "ob_session.h"
#include "core/api/obnarray.h"
#include "core/api/otargconv.h"
#include "shdec.h"

namespace {


// The converters by name, for the wiring of the cells.
const std::map<std::pair<uint16_t, uint16_t>, OT_ARGCNV_FN> kConverters = {
    {{OT_INTEGER, OT_LONG}, ot_argcnv_int_to_long},      {{OT_INTEGER, OT_REAL}, ot_argcnv_int_to_real},
    {{OT_INTEGER, OT_DOUBLE}, ot_argcnv_int_to_double},  {{OT_INTEGER, OT_DECIMAL}, ot_argcnv_int_to_dec},
    {{OT_INTEGER, OT_UINT}, ot_argcnv_int_to_uint},      {{OT_INTEGER, OT_ULONG}, ot_argcnv_int_to_ulong},
    {{OT_LONG, OT_INTEGER}, ot_argcnv_long_to_int},      {{OT_LONG, OT_REAL}, ot_argcnv_long_to_real},
    {{OT_LONG, OT_DOUBLE}, ot_argcnv_long_to_double},    {{OT_LONG, OT_DECIMAL}, ot_argcnv_long_to_dec},
    {{OT_LONG, OT_UINT}, ot_argcnv_long_to_uint},        {{OT_LONG, OT_ULONG}, ot_argcnv_long_to_ulong},
    {{OT_REAL, OT_INTEGER}, ot_argcnv_real_to_int},      {{OT_REAL, OT_LONG}, ot_argcnv_real_to_long},
    {{OT_REAL, OT_DOUBLE}, ot_argcnv_real_to_double},    {{OT_REAL, OT_DECIMAL}, ot_argcnv_real_to_dec},
    {{OT_REAL, OT_UINT}, ot_argcnv_real_to_uint},        {{OT_REAL, OT_ULONG}, ot_argcnv_real_to_ulong},
    {{OT_DOUBLE, OT_INTEGER}, ot_argcnv_double_to_int},  {{OT_DOUBLE, OT_LONG}, ot_argcnv_double_to_long},
    {{OT_DOUBLE, OT_REAL}, ot_argcnv_double_to_real},    {{OT_DOUBLE, OT_DECIMAL}, ot_argcnv_double_to_dec},
    {{OT_DOUBLE, OT_UINT}, ot_argcnv_double_to_uint},    {{OT_DOUBLE, OT_ULONG}, ot_argcnv_double_to_ulong},
    {{OT_DECIMAL, OT_INTEGER}, ot_argcnv_dec_to_int},    {{OT_DECIMAL, OT_LONG}, ot_argcnv_dec_to_long},
    {{OT_DECIMAL, OT_REAL}, ot_argcnv_dec_to_real},      {{OT_DECIMAL, OT_DOUBLE}, ot_argcnv_dec_to_double},
    {{OT_DECIMAL, OT_UINT}, ot_argcnv_dec_to_uint},      {{OT_DECIMAL, OT_ULONG}, ot_argcnv_dec_to_ulong},
    {{OT_UINT, OT_INTEGER}, ot_argcnv_uint_to_int},      {{OT_UINT, OT_LONG}, ot_argcnv_uint_to_long},
    {{OT_UINT, OT_REAL}, ot_argcnv_uint_to_real},        {{OT_UINT, OT_DOUBLE}, ot_argcnv_uint_to_double},
    {{OT_UINT, OT_DECIMAL}, ot_argcnv_uint_to_dec},      {{OT_UINT, OT_ULONG}, ot_argcnv_uint_to_ulong},
    {{OT_ULONG, OT_INTEGER}, ot_argcnv_ulong_to_int},    {{OT_ULONG, OT_LONG}, ot_argcnv_ulong_to_long},
    {{OT_ULONG, OT_REAL}, ot_argcnv_ulong_to_real},      {{OT_ULONG, OT_DOUBLE}, ot_argcnv_ulong_to_double},
    {{OT_ULONG, OT_DECIMAL}, ot_argcnv_ulong_to_dec},    {{OT_ULONG, OT_UINT}, ot_argcnv_ulong_to_uint},
    {{OT_STRING, OT_CHARACTER}, ot_argcnv_string_to_char}, {{OT_CHARACTER, OT_STRING}, ot_argcnv_char_to_string},
};

// The matrix as documented: row the argument's type code 0-19, column the
// parameter's; C a converter, = the identity, . an empty cell.
const char* const kGrid[OT_TYPE_COUNT] = {
    /*             v i l r d d s b a u u b d t d c p b c o */
    /* void    */ "....................",
    /* int     */ "..CCCC...CC.........",
    /* long    */ ".C.CCC...CC.........",
    /* real    */ ".CC.CC...CC.........",
    /* double  */ ".CCC.C...CC.........",
    /* decimal */ ".CCCC....CC.........",
    /* string  */ "..................C.",
    /* boolean */ "....................",
    /* any     */ "....................",
    /* uint    */ ".CCCCC....C.........",
    /* ulong   */ ".CCCCC...C..........",
    /* blob    */ "...........=........",
    /* date    */ "............=.......",
    /* time    */ ".............=......",
    /* dt      */ "..............=.....",
    /* cursor  */ "...............=....",
    /* dbproc  */ "................=...",
    /* basic   */ ".................=..",
    /* char    */ "......C.............",
    /* objh    */ "...................=",
};

// Walks all 20 by 20 pairs and compares each table cell with the letter in kGrid. The expected
// function comes from kConverters, so a cell wired to the wrong converter fails as surely as an
// empty one.
TEST(ArgconvMatrix, AllCellsAsDocumented) {
  // 42 numeric pairs (seven types, each to the six others) plus string to character and back.
  ASSERT_EQ(kConverters.size(), 44u);
  for (uint16_t from = 0; from < OT_TYPE_COUNT; from++) {
    // Each row must be exactly as long as the type count, or the inner loop would read beyond the
    // end of the string.
    ASSERT_EQ(strlen(kGrid[from]), (size_t)OT_TYPE_COUNT);
    for (uint16_t to = 0; to < OT_TYPE_COUNT; to++) {
      const OT_ARGCNV_FN cell = ot_argcnv_entry(from, to);
      switch (kGrid[from][to]) {
        case 'C':
          // The lookup with at() throws for a pair missing from kConverters, so a C added to the
          // grid needs its entry there as well.
          EXPECT_EQ(cell, kConverters.at({from, to})) << from << " -> " << to;
          break;
        case '=':
          EXPECT_EQ(cell, ot_argcnv_same_type) << from << " -> " << to;
          break;
        default:
          EXPECT_EQ(cell, nullptr) << from << " -> " << to;
      }
    }
  }
  // type words outside the table, class ids among them, have no cell
  EXPECT_EQ(ot_argcnv_entry(OT_TYPE_COUNT, OT_LONG), nullptr);
  EXPECT_EQ(ot_argcnv_entry(OT_LONG, OB_APPL_CLASS_ID(3)), nullptr);
}

// Builds items of a given type and number, reads them back, and frees their blocks. Tests use it
// to own both ends of a conversion: the converter neither frees the source block nor keeps the
// result.
class ArgconvValues : public ArgconvSession {
 protected:
  // Uses the same pool and subpool as the converters' own alloc, so release can free source and
  // result blocks in the same way.
  void* alloc(uint32_t size) {
    return kvstg_alc(session_.pool(), size, ctx_->lvalue_subpool);
  }

  // An item of a numeric type holding the number.
  OT_DATA_NODE make(uint16_t type, double number, bool null) {
    // The starting flags equal none of the sets flags_for returns, so a converter that left the
    // old flags in place would fail the comparison. A NULL item still gets its number, and its
    // block where the type has one.
    OT_DATA_NODE item{0, (uint16_t)(0x0100 | (null ? OT_FLAG_NULL : 0)), type};
    switch (type) {
      // The cast goes through the signed type because converting a negative double straight to an
      // unsigned type is undefined; -1 becomes 0xFFFF.
      case OT_INTEGER: item.value = (uint16_t)(int16_t)number; break;
      case OT_UINT: item.value = (uint16_t)number; break;
      case OT_LONG: item.value = (uint32_t)(int32_t)number; break;
      case OT_ULONG: item.value = (uint32_t)number; break;
      case OT_REAL: {
        float f = (float)number;
        // The float's bit pattern is stored, not its rounded integer value.
        memcpy(&item.value, &f, 4);
        break;
      }
      case OT_DOUBLE: {
        double* d = (double*)alloc(8);
        *d = number;
        // The item holds the address in 32 bits, so the block must lie where such an address can
        // reach it.
        item.value = (uint32_t)(uintptr_t)d;
        break;
      }
      case OT_DECIMAL: {
        SH_DEC* d = (SH_DEC*)alloc(16);
        // The decimal is built directly in the block, which therefore has to be large enough for a
        // whole SH_DEC.
        ConvDoubleToDecimal(d, &number);
        item.value = (uint32_t)(uintptr_t)d;
        break;
      }
    }
    return item;
  }

  // The number an item of a numeric type holds.
  static double number(const OT_DATA_NODE& item) {
    switch (item.type) {
      // The cast back to the signed width restores the sign: a stored 0xFFFF reads as -1 here and
      // as 65535 in the unsigned case below.
      case OT_INTEGER: return (int16_t)item.value;
      case OT_UINT: return (uint16_t)item.value;
      case OT_LONG: return (int32_t)item.value;
      case OT_ULONG: return item.value;
      case OT_REAL: {
        float f;
        memcpy(&f, &item.value, 4);
        return f;
      }
      case OT_DOUBLE: return *(const double*)(uintptr_t)item.value;
      case OT_DECIMAL: {
        double d;
        return *ConvDecToDouble(&d, (const SH_DEC*)(uintptr_t)item.value);
      }
    }
    // NAN compares unequal to everything, itself included, so an item left with an unexpected type
    // cannot match an expected number by chance.
    return NAN;
  }

  // Tells whether the item's value is an address. flags_for and release both depend on it, so a
  // new type held by pointer must be added here.
  static bool by_pointer(uint16_t type) { return type == OT_DOUBLE || type == OT_DECIMAL || type == OT_STRING; }
  // The flags a converted item must carry, without the NULL bit. The last return serves the 16-bit
  // types: integer, unsignedinteger and character.
  static uint16_t flags_for(uint16_t type) {
    if (by_pointer(type)) return 0x0D00;
    if (type == OT_REAL) return 0x0900;
    if (type == OT_LONG || type == OT_ULONG) return 0x1D00;
    return 0x0500;
  }

  void release(OT_DATA_NODE& item) {
    // For the other types the value is the number itself and must not reach kvstg_fee as an
    // address. A NULL item without a block is skipped too.
    if (by_pointer(item.type) && item.value) kvstg_fee(session_.pool(), (void*)(uintptr_t)item.value);
    // Clearing the value makes a second release of the same item harmless; copies of the item
    // still hold the old address.
    item.value = 0;
  }
};

// Runs one chosen value through each numeric converter, once plain and once NULL, and checks type,
// flags and number. Many values sit at an edge: 65537 to 16 bits leaves 1, -1.5 truncates to -1
// and then wraps to 65535, and 4294967295 as a float rounds up to 4294967296.
TEST_F(ArgconvValues, NumericConvertersKeepValueAndWidth) {
  // The input and the expected output are both doubles, which hold each 16-bit and 32-bit integer
  // exactly, so one table serves all the types.
  struct Case {
    uint16_t from, to;
    double in, out;
  } cases[] = {
      {OT_ULONG, OT_DOUBLE, 4294967295.0, 4294967295.0},
      {OT_ULONG, OT_REAL, 4294967295.0, 4294967296.0},
      {OT_ULONG, OT_DECIMAL, 4294967295.0, 4294967295.0},
      {OT_ULONG, OT_INTEGER, 70000, 4464},
      {OT_ULONG, OT_UINT, 65537, 1},
      {OT_ULONG, OT_LONG, 4294967295.0, -1},
      {OT_LONG, OT_INTEGER, 70000, 4464},
      {OT_LONG, OT_UINT, -1, 65535},
      {OT_LONG, OT_ULONG, -2, 4294967294.0},
      {OT_LONG, OT_REAL, -8, -8},
      {OT_LONG, OT_DOUBLE, -123456, -123456},
      {OT_LONG, OT_DECIMAL, -123456, -123456},
      {OT_INTEGER, OT_LONG, -5, -5},
      {OT_INTEGER, OT_ULONG, -1, 4294967295.0},
      {OT_INTEGER, OT_UINT, -1, 65535},
      {OT_INTEGER, OT_REAL, -300, -300},
      {OT_INTEGER, OT_DOUBLE, -300, -300},
      {OT_INTEGER, OT_DECIMAL, -300, -300},
      {OT_UINT, OT_INTEGER, 65535, -1},
      {OT_UINT, OT_LONG, 65535, 65535},
      {OT_UINT, OT_ULONG, 65535, 65535},
      {OT_UINT, OT_REAL, 65535, 65535},
      {OT_UINT, OT_DOUBLE, 65535, 65535},
      {OT_UINT, OT_DECIMAL, 65535, 65535},
      {OT_DOUBLE, OT_LONG, -2.7, -2},
      {OT_DOUBLE, OT_INTEGER, 70000.7, 4464},
      {OT_DOUBLE, OT_UINT, -1.5, 65535},
      {OT_DOUBLE, OT_ULONG, 3000000000.9, 3000000000.0},
      {OT_DOUBLE, OT_REAL, 0.1, (double)0.1f},
      {OT_DOUBLE, OT_DECIMAL, -12.25, -12.25},
      {OT_REAL, OT_INTEGER, 70000.7, 4464},
      {OT_REAL, OT_LONG, -2.7, -2},
      {OT_REAL, OT_UINT, 3.9, 3},
      {OT_REAL, OT_ULONG, 100.5, 100},
      {OT_REAL, OT_DOUBLE, 0.1, (double)0.1f},
      {OT_REAL, OT_DECIMAL, 2.5, 2.5},
      {OT_DECIMAL, OT_INTEGER, -42, -42},
      {OT_DECIMAL, OT_LONG, 100000, 100000},
      {OT_DECIMAL, OT_REAL, 1.5, 1.5},
      {OT_DECIMAL, OT_DOUBLE, -7.125, -7.125},
      {OT_DECIMAL, OT_UINT, 65535, 65535},
      {OT_DECIMAL, OT_ULONG, 3000000000.0, 3000000000.0},
  };
  // Collects the pairs that really ran. Being a set, it counts a pair listed twice once, so a
  // duplicate row cannot hide a missing one.
  std::set<std::pair<uint16_t, uint16_t>> covered;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " of " << c.in);
    covered.insert({c.from, c.to});
    // The converter is fetched from the table and not called by name, so the wiring is exercised
    // together with the conversion.
    OT_ARGCNV_FN fn = ot_argcnv_entry(c.from, c.to);
    ASSERT_NE(fn, nullptr);
    for (bool null : {false, true}) {
      OT_DATA_NODE item = make(c.from, c.in, null);
      // The converter overwrites the item, so this copy keeps the only remaining address of the
      // source block for the check and the release below.
      OT_DATA_NODE source = item;
      ASSERT_EQ(fn(ctx_, &item), 1);
      EXPECT_EQ(item.type, c.to);
      // The whole flag word is compared: the flags of the new type plus the NULL bit carried over
      // from the source.
      EXPECT_EQ(item.flags, flags_for(c.to) | (null ? OT_FLAG_NULL : 0));
      // The number under a NULL is left unchecked because it depends on the source: NULL doubles
      // and decimals read as 0, while the integer and real readers still deliver the stored
      // number.
      if (!null) {
        EXPECT_EQ(number(item), c.out);
      }
      // the source's data is the caller's: never freed, never reused
      if (by_pointer(c.to)) {
        // Both blocks are still allocated at this point, so equal addresses could only mean that
        // the source's block was reused.
        EXPECT_NE(item.value, source.value);
      }
      // Result and source are freed separately; for types stored in the item itself release only
      // clears the value.
      release(item);
      release(source);
    }
  }
  // 7 source types times 6 other targets gives 42; the two string and character converters have
  // their own test.
  EXPECT_EQ(covered.size(), 42u) << "every numeric pair has a case";
}

// Covers NULL items whose address is 0. The readers must answer zero before they touch the data,
// or these calls would read from a null pointer.
TEST_F(ArgconvValues, NullDoubleAndDecimalReadAsZero) {
  for (uint16_t from : {OT_DOUBLE, OT_DECIMAL}) {
    for (uint16_t to : {OT_INTEGER, OT_LONG, OT_ULONG}) {
      OT_DATA_NODE item{0, 0x0D01, from};  // NULL without data
      ASSERT_EQ(ot_argcnv_entry(from, to)(ctx_, &item), 1);
      // Zero is expected in the value even though the item is NULL, so no leftover bits of the
      // source remain beside the flag.
      EXPECT_EQ(item.value, 0u);
      EXPECT_EQ(item.flags, flags_for(to) | OT_FLAG_NULL);
    }
  }
}

// Checks both directions with a value and with NULL. A string gives its first character, so "xyz"
// becomes 'x', and a character gives a new one-letter string.
TEST_F(ArgconvValues, StringAndCharacter) {
  char* text = (char*)alloc(4);
  strcpy(text, "xyz");
  struct Case {
    OT_DATA_NODE in;
    uint16_t to;
    const char* text;  // expected string, or null
    uint32_t value;    // expected character
  } cases[] = {
      {{(uint32_t)(uintptr_t)text, 0x0D00, OT_STRING}, OT_CHARACTER, nullptr, 'x'},
      {{0, 0x0D01, OT_STRING}, OT_CHARACTER, nullptr, 0},
      {{'q', 0x0500, OT_CHARACTER}, OT_STRING, "q", 0},
      {{'q', 0x0501, OT_CHARACTER}, OT_STRING, nullptr, 0},
  };
  for (Case& c : cases) {
    // Works on a copy, because the original flags in c.in are needed afterwards for the expected
    // NULL bit.
    OT_DATA_NODE item = c.in;
    ASSERT_EQ(ot_argcnv_entry(item.type, c.to)(ctx_, &item), 1);
    EXPECT_EQ(item.type, c.to);
    EXPECT_EQ(item.flags, flags_for(c.to) | (c.in.flags & OT_FLAG_NULL));
    if (c.to == OT_STRING) {
      if (c.text)
        EXPECT_STREQ((const char*)(uintptr_t)item.value, c.text);
      else
        EXPECT_EQ(item.value, 0u);
      // Only the new string is freed here. For the NULL row the value is 0 and release does
      // nothing.
      release(item);
    } else {
      EXPECT_EQ(item.value, c.value);
    }
  }
  // string_to_char reads the text without freeing it, so the test still owns it and frees it once,
  // after the loop.
  kvstg_fee(session_.pool(), text);
}

// Turns a string into a character array and back, then reads a bounded array with a gap, then NULL
// in both directions. Each step checks the flag word, which differs between a plain string
// (0x0D00) and a character array (0x2D00).
TEST_F(ArgconvValues, CharacterArraysRoundTrip) {
  // The empty string must give a real array with no elements, not a null one, and come back as an
  // empty string.
  for (const char* s : {"abc", ""}) {
    char* text = (char*)alloc((uint32_t)strlen(s) + 1);
    strcpy(text, s);
    OT_DATA_NODE item{(uint32_t)(uintptr_t)text, 0x0D00, OT_STRING};
    ASSERT_EQ(ot_argcnv_string_to_chararray(ctx_, &item), 1);
    EXPECT_EQ(item.type, OT_CHARACTER);
    EXPECT_EQ(item.flags, 0x2D00);
    // The pointer is kept because the conversion back replaces item.value, and the array is freed
    // through it afterwards.
    OB_NARRAY* array = (OB_NARRAY*)(uintptr_t)item.value;
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->kind, OB_NARRAY_UNBOUNDED);
    OB_DYNARRAY* store = (OB_DYNARRAY*)array->items;
    // The terminating 0 is not an element: "abc" gives three. A mismatch has to stop the test
    // here, since the loop below indexes s by usedSize.
    ASSERT_EQ(store->usedSize, strlen(s));
    for (uint32_t i = 0; i < store->usedSize; i++) {
      const OT_DATA_NODE* e = (const OT_DATA_NODE*)ob_dynarray_index(ctx_, store, i, 0);
      // Elements of an unbounded array are fetched through the dynamic array's index call, while
      // the bounded array further down is read as plain consecutive nodes.
      EXPECT_EQ(e->value, (uint8_t)s[i]);
      EXPECT_EQ(e->type, OT_CHARACTER);
      EXPECT_EQ(e->flags, 0x0500);
    }
    ASSERT_EQ(ot_argcnv_chararray_to_string(ctx_, &item), 1);
    EXPECT_EQ(item.type, OT_STRING);
    EXPECT_EQ(item.flags, 0x0D00);
    // The text is compared before anything is freed, and then the new string, the array and the
    // original text are freed one by one, as none of them owns another.
    EXPECT_STREQ((const char*)(uintptr_t)item.value, s);
    release(item);
    ob_narray_free(ctx_, array);
    kvstg_fee(session_.pool(), text);
  }
  // a bounded array stops at its first 0 element
  OB_ARRAY_DIM dim{1, 4};
  // Four elements for the bounds 1 to 4. The test relies on a fresh element reading as 0, since
  // items[2] is never set.
  OB_NARRAY* bounded = ob_narray_create_static(ctx_, ctx_->lvalue_subpool, 4,
                                               OB_HNDL(OB_NO_GROUP, OT_CHARACTER), 8, 1, &dim, 0x0500, 0, 1, nullptr);
  ASSERT_NE(bounded, nullptr);
  OT_DATA_NODE* items = (OT_DATA_NODE*)bounded->items;
  items[0].value = 'h';
  items[1].value = 'i';
  // This letter lies beyond the gap at items[2], so a conversion that ran over the full bounds
  // would not end at "hi".
  items[3].value = 'x';
  OT_DATA_NODE item{(uint32_t)(uintptr_t)bounded, 0x2D00, OT_CHARACTER};
  ASSERT_EQ(ot_argcnv_chararray_to_string(ctx_, &item), 1);
  EXPECT_STREQ((const char*)(uintptr_t)item.value, "hi");
  release(item);
  ob_narray_free(ctx_, bounded);
  // NULL keeps its flag and gives no data either way
  OT_DATA_NODE null_string{0, 0x0D01, OT_STRING};
  // No array is built for a NULL string; the item only changes its type and flags, so there is
  // nothing to free.
  ASSERT_EQ(ot_argcnv_string_to_chararray(ctx_, &null_string), 1);
  EXPECT_EQ(null_string.flags, 0x2D01);
  EXPECT_EQ(null_string.value, 0u);
  OT_DATA_NODE null_array{0, 0x2D01, OT_CHARACTER};
  ASSERT_EQ(ot_argcnv_chararray_to_string(ctx_, &null_array), 1);
  EXPECT_EQ(null_array.flags, 0x0D01);
  EXPECT_EQ(null_array.value, 0u);
}

// Checks the answer of ot_check_types for a receiving type a and a given type b, each either
// scalar or array. The rows cover pairs with and without a converter, any as receiver, a string
// against a character array, mixed scalar and array, and a missing class on either side.
TEST(ArgconvCheck, TypeCheckAnswers) {
  obtest::Session session;
  obThis* ctx = session.ctx();
  struct Case {
    uint16_t type_a;
    int array_a;
    uint16_t type_b;
    int array_b;
    int answer;
  } cases[] = {
      {OT_LONG, 0, OT_INTEGER, 0, OT_CHECK_OK},
      {OT_LONG, 0, OT_ANY, 0, OT_CHECK_OK},
      {OT_LONG, 0, OT_STRING, 0, OT_CHECK_SCALARS},
      {OT_INTEGER, 0, OT_BOOLEAN, 0, OT_CHECK_SCALARS},
      {OT_DATETIME, 0, OT_DATE, 0, OT_CHECK_SCALARS},
      {OT_BLOB, 0, OT_BLOB, 0, OT_CHECK_OK},
      {OT_BOOLEAN, 0, OT_INTEGER, 0, OT_CHECK_SCALARS},
      {OT_STRING, 0, OT_CHARACTER, 0, OT_CHECK_OK},
      {OT_ANY, 0, OT_BLOB, 0, OT_CHECK_OK},
      {OT_CHARACTER, 1, OT_STRING, 0, OT_CHECK_OK},
      {OT_STRING, 0, OT_CHARACTER, 1, OT_CHECK_OK},
      {OT_LONG, 1, OT_ANY, 0, OT_CHECK_OK},
      {OT_LONG, 1, OT_LONG, 0, OT_CHECK_ARRAY_ONE},
      {OT_STRING, 1, OT_CHARACTER, 1, OT_CHECK_OK},
      {OT_LONG, 1, OT_INTEGER, 1, OT_CHECK_OK},
      {OT_LONG, 1, OT_STRING, 1, OT_CHECK_ARRAYS},
      {OB_NO_CLASS, 0, OT_LONG, 0, OT_CHECK_NOCLASS},
      {OT_LONG, 0, OB_NO_CLASS, 0, OT_CHECK_NOCLASS},
  };
  for (const Case& c : cases) {
    // Starts at a value the check below does not accept, so the final 0 proves that the call
    // really wrote the relation.
    int relation = -1;
    // Both group arguments are null, as the rows use built-in type codes or OB_NO_CLASS and no
    // class of a particular group.
    EXPECT_EQ(ot_check_types(ctx, nullptr, c.type_a, c.array_a, nullptr, c.type_b, c.array_b, &relation), c.answer)
        << c.type_a << "/" << c.array_a << " <- " << c.type_b << "/" << c.array_b;
    EXPECT_EQ(relation, 0);
  }
}

}  // namespace
