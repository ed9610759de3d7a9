// Reading items of every numeric type as every numeric width, the in-place
// conversions that free the data, and the result type of arithmetic.
#include <math.h>

#include <string>

#include "core/api/obroutine.h"
#include "shdec.h"
#include "values_fixture.h"

namespace {

// Builds items of each numeric type from a plain double and checks what the getters and the
// freeing conversions make of them. The fixture's builder puts a number either in the value word
// or in a heap block, and a test must end a heap item once, through the fixture's release or
// through a conversion. The getters leave the item as it was, so several can read the same one.
// Ownership is checked by comparing the pool's count of blocks in use before and after. The last
// test needs no items: it checks a table of result types for pairs of operands.
class ValueNumber : public ValuesTest {
 protected:
  // An item of the type holding the number: inline types in the value
  // word, a double or decimal in a heap block.
  OT_DATA_NODE make(uint16_t type, double x, bool null = false) {
    // Bit 0 marks the item NULL, but the data is still stored below. A NULL double made from 9.5
    // has a block holding 9.5, so reading 0 shows that the flag is tested before the data.
    OT_DATA_NODE item{0, static_cast<uint16_t>(null ? 1 : 0), type};
    switch (type) {
      case OT_REAL: {
        float f = static_cast<float>(x);
        // The float's bits are copied as they are; an assignment would convert the number to an
        // integer.
        memcpy(&item.value, &f, 4);
        item.flags |= 0x0900;
        break;
      }
      case OT_DOUBLE:
        item.value = word(heap_copy(&x, 8));
        item.flags |= 0x0D00;
        break;
      case OT_DECIMAL: {
        SH_DEC d;
        ConvDoubleToDecimal(&d, &x);
        item.value = word(heap_copy(&d, sizeof d));
        item.flags |= 0x0D00;
        break;
      }
      case OT_LONG:
      case OT_ULONG:
        // The step through int64_t keeps both ends of the range defined: -70000 becomes 0xFFFEEE90
        // and 4294967295.0 becomes 0xFFFFFFFF. A direct cast of a negative double to an unsigned
        // type is undefined.
        item.value = static_cast<uint32_t>(static_cast<int64_t>(x));
        item.flags |= 0x1D00;
        break;
      default:
        // Only the low 16 bits are kept, so -2 is stored as 0xFFFE with a zero upper half. The
        // getter restores the sign from the item's type.
        item.value = static_cast<uint16_t>(static_cast<int32_t>(x));
        item.flags |= 0x0500;
        break;
    }
    return item;
  }
  // Frees the block but leaves the value word, so it may run only once for an item, and not after
  // a conversion has freed the data. Inline items own nothing and are skipped.
  void release(OT_DATA_NODE& item) {
    if (item.type == OT_DOUBLE || item.type == OT_DECIMAL) kvstg_fee(pool_, address(item.value));
  }
};

// Narrowing cuts bits and does not clamp: 70000 read as 16 bits is 70000 - 65536 = 4464. Fractions
// go first, toward zero, so -2.7 becomes -2 and then 65534 as an unsigned 16-bit number.
TEST_F(ValueNumber, EveryTypeReadAsEveryWidth) {
  const struct {
    const char* what;
    uint16_t type;
    double value;
    bool null;
    int16_t as_int;
    uint16_t as_uint;
    int32_t as_long;
    uint32_t as_ulong;
    double as_double;
  } cases[] = {
      {"negative integer", OT_INTEGER, -2, false, -2, 65534, -2, 0xFFFFFFFEu, -2.0},
      {"boolean", OT_BOOLEAN, 1, false, 1, 1, 1, 1, 1.0},
      {"unsignedinteger above 32767", OT_UINT, 65535, false, -1, 65535, 65535, 65535, 65535.0},
      {"long beyond 16 bits", OT_LONG, 70000, false, 4464, 4464, 70000, 70000, 70000.0},
      {"unsignedlong maximum", OT_ULONG, 4294967295.0, false, -1, 65535, -1, 4294967295u, 4294967295.0},
      {"real 70000.7", OT_REAL, 70000.7, false, 4464, 4464, 70000, 70000, 70000.703125},
      {"negative real", OT_REAL, -2.5, false, -2, 65534, -2, 0xFFFFFFFEu, -2.5},
      {"negative double", OT_DOUBLE, -2.7, false, -2, 65534, -2, 0xFFFFFFFEu, -2.7},
      {"NULL double", OT_DOUBLE, 9.5, true, 0, 0, 0, 0, 0.0},
      {"whole decimal", OT_DECIMAL, 1234, false, 1234, 1234, 1234, 1234, 1234.0},
      {"NULL decimal", OT_DECIMAL, 77, true, 0, 0, 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item = make(c.type, c.value, c.null);
    EXPECT_EQ(ot_get_int_value(ctx_, &item), c.as_int) << c.what;
    EXPECT_EQ(ot_get_uint_value(ctx_, &item), c.as_uint) << c.what;
    EXPECT_EQ(ot_get_long_value(ctx_, &item), c.as_long) << c.what;
    EXPECT_EQ(ot_get_ulong_value(ctx_, &item), c.as_ulong) << c.what;
    EXPECT_DOUBLE_EQ(ot_get_double_value(ctx_, &item), c.as_double) << c.what;
    EXPECT_FLOAT_EQ(ot_get_float_value(ctx_, &item), static_cast<float>(c.as_double)) << c.what;
    EXPECT_EQ(item.flags & 1, c.null ? 1 : 0) << c.what << ": the getters leave the NULL flag alone";
    release(item);
  }
}

// The item's word holds an offset into the group's constant pool, not an address, so the test has
// nothing to release.
TEST_F(ValueNumber, ConstantDoubleIsReadFromTheCurrentGroupsPool) {
  const double x = 12345.75;
  // bit 31 marks a constant of the group's pool rather than a routine's
  const uint32_t offset =
      ob_add_const_data(ctx_, group_->conpool, &x, OB_CONST_DOUBLE, 1, 8) | OB_CONST_GROUP_BIT;
  OT_DATA_NODE item{offset, 0x1000, OT_DOUBLE};
  EXPECT_EQ(ot_get_valptr(ctx_, &item), OB_CONST_ADDR(group_->conpool, offset));
  EXPECT_EQ(ot_get_long_value(ctx_, &item), 12345);
  EXPECT_EQ(ot_get_group_valptr(ctx_, &item, group_), OB_CONST_ADDR(group_->conpool, offset));
  EXPECT_EQ(ot_value_data_size(ctx_, &item, nullptr), 8u);
  OT_DATA_NODE inline_long{5, 0x1C00, OT_LONG};
  // For an inline type the value word itself comes back as the pointer, here 5. It is compared and
  // must not be read through.
  EXPECT_EQ(ot_get_valptr(ctx_, &inline_long), address(5));
}

// The unsigned maximum shows that each type takes its own conversion: read as a signed long,
// 4294967295 would come back as -1.
TEST_F(ValueNumber, DecimalValueIsANewBlockOrNullForNull) {
  const struct {
    const char* what;
    uint16_t type;
    double value;
    bool null;
  } cases[] = {
      {"integer", OT_INTEGER, -300, false},   {"unsignedinteger", OT_UINT, 65535, false},
      {"long", OT_LONG, -70000, false},       {"unsignedlong", OT_ULONG, 4294967295.0, false},
      {"real", OT_REAL, 2.5, false},          {"double", OT_DOUBLE, -1.25, false},
      {"decimal", OT_DECIMAL, 99, false},     {"NULL long", OT_LONG, 5, true},
      {"NULL decimal", OT_DECIMAL, 5, true},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item = make(c.type, c.value, c.null);
    // Counted after the item is made, so the item's own block is not taken for the result's.
    const uint32_t before = blocks_in_use();
    SH_DEC* d = ot_get_dec_value(ctx_, &item);
    if (c.null) {
      EXPECT_EQ(d, nullptr) << c.what;
    } else {
      ASSERT_NE(d, nullptr) << c.what;
      EXPECT_EQ(blocks_in_use(), before + 1) << c.what;
      EXPECT_NE(static_cast<void*>(d), address(item.value)) << c.what << ": a copy, not the item's data";
      double back = 0;
      ConvDecToDouble(&back, d);
      EXPECT_DOUBLE_EQ(back, c.value) << c.what;
      // The caller owns the returned decimal, whatever becomes of the item.
      kvstg_fee(pool_, d);
    }
    release(item);
  }
}

// Each conversion has to read before it frees. 70000.9 is truncated to 70000 and cut to 4464, and
// only then does the block go and the value word become 0.
TEST_F(ValueNumber, ConversionsFreeTheItemsData) {
  const uint32_t start = blocks_in_use();
  OT_DATA_NODE dbl = make(OT_DOUBLE, 70000.9);
  EXPECT_EQ(ot_convert_to_int(ctx_, &dbl), 4464);
  EXPECT_EQ(dbl.value, 0u);
  OT_DATA_NODE dec = make(OT_DECIMAL, 42);
  EXPECT_DOUBLE_EQ(ot_convert_to_double(ctx_, &dec), 42.0);
  OT_DATA_NODE src = make(OT_DOUBLE, 8.5);
  SH_DEC* d = ot_convert_to_dec(ctx_, &src);
  ASSERT_NE(d, nullptr);
  // The decimal is a block of its own that outlives the source's data, so it is freed here for the
  // final count to match.
  kvstg_fee(pool_, d);
  // These three are inline and free nothing. They check the sign across widths: 0xFFFFFFFF read as
  // signed is -1, -1 read as unsigned is 0xFFFFFFFF, and -3.9 gives -3, then 65533.
  OT_DATA_NODE longs[] = {make(OT_ULONG, 4294967295.0), make(OT_INTEGER, -1), make(OT_REAL, -3.9)};
  EXPECT_EQ(ot_convert_to_long(ctx_, &longs[0]), -1);
  EXPECT_EQ(ot_convert_to_ulong(ctx_, &longs[1]), 0xFFFFFFFFu);
  EXPECT_EQ(ot_convert_to_uint(ctx_, &longs[2]), 65533);
  OT_DATA_NODE real = make(OT_DOUBLE, 0.1);
  EXPECT_FLOAT_EQ(ot_convert_to_float(ctx_, &real), 0.1f);
  EXPECT_EQ(blocks_in_use(), start) << "every converted item's data is freed";
}

// An instance's field keeps the flags its class declared it with, which
// name data held by pointer whatever the type; a dot pushes a copy of a
// long field with them. Its number is the value word: converted by any
// width, the item frees nothing, even where the word is the address of a
// block in use.
TEST_F(ValueNumber, ConversionsOfANumberInAFieldsItemFreeNothing) {
  constexpr uint16_t kFieldFlags = 0x0C3E;
  using Convert = void (*)(obThis*, OT_DATA_NODE*);
  // The lambdas drop the differing return types, so that one pointer type fits all six. The
  // decimal conversion is tested apart, because its result must be freed.
  const struct {
    const char* what;
    Convert convert;
  } conversions[] = {
      {"int", [](obThis* c, OT_DATA_NODE* i) { ot_convert_to_int(c, i); }},
      {"uint", [](obThis* c, OT_DATA_NODE* i) { ot_convert_to_uint(c, i); }},
      {"long", [](obThis* c, OT_DATA_NODE* i) { ot_convert_to_long(c, i); }},
      {"ulong", [](obThis* c, OT_DATA_NODE* i) { ot_convert_to_ulong(c, i); }},
      {"float", [](obThis* c, OT_DATA_NODE* i) { ot_convert_to_float(c, i); }},
      {"double", [](obThis* c, OT_DATA_NODE* i) { ot_convert_to_double(c, i); }},
  };
  const uint16_t types[] = {OT_INTEGER, OT_UINT, OT_LONG, OT_ULONG, OT_REAL, OT_BOOLEAN};
  const double x = 1.0;
  void* block = heap_copy(&x, sizeof x);
  // Counted with the block already in use: a conversion that took the value word for owned data
  // would lower the count by one.
  const uint32_t start = blocks_in_use();
  for (uint16_t type : types) {
    for (const auto& c : conversions) {
      // A fresh item each time, so that no conversion sees what an earlier one left in it.
      OT_DATA_NODE item{word(block), kFieldFlags, type};
      c.convert(ctx_, &item);
      // Stops the test at the first mismatch, since the later rounds and the final free still need
      // the block.
      ASSERT_EQ(blocks_in_use(), start) << c.what << " of type " << type;
    }
    OT_DATA_NODE item{word(block), kFieldFlags, type};
    SH_DEC* d = ot_convert_to_dec(ctx_, &item);
    ASSERT_NE(d, nullptr);
    kvstg_fee(pool_, d);
    ASSERT_EQ(blocks_in_use(), start) << "dec of type " << type;
  }
  OT_DATA_NODE field{word(block), kFieldFlags, OT_LONG};
  EXPECT_EQ(ot_convert_to_long(ctx_, &field), (int32_t)word(block)) << "the number is the value word";
  kvstg_fee(pool_, block);
}

// Double wins over real, real over decimal, and decimal over the integer types. Two 16-bit
// integers give a long, and a signed with an unsigned operand gives an unsigned long. Pairs listed
// in both orders have the same result.
TEST_F(ValueNumber, ArithmeticResultTypes) {
  const struct {
    uint16_t a, b, result;
  } cases[] = {
      {OT_INTEGER, OT_INTEGER, OT_LONG},   {OT_LONG, OT_INTEGER, OT_LONG},      {OT_INTEGER, OT_UINT, OT_ULONG},
      {OT_LONG, OT_UINT, OT_ULONG},        {OT_INTEGER, OT_LONG, OT_LONG},      {OT_INTEGER, OT_DOUBLE, OT_DOUBLE},
      {OT_REAL, OT_INTEGER, OT_REAL},      {OT_REAL, OT_DECIMAL, OT_REAL},      {OT_REAL, OT_ULONG, OT_REAL},
      {OT_REAL, OT_DOUBLE, OT_DOUBLE},     {OT_DOUBLE, OT_DECIMAL, OT_DOUBLE},  {OT_DOUBLE, OT_INTEGER, OT_DOUBLE},
      {OT_DECIMAL, OT_LONG, OT_DECIMAL},   {OT_DECIMAL, OT_ULONG, OT_DECIMAL},  {OT_DECIMAL, OT_REAL, OT_REAL},
      {OT_DECIMAL, OT_DOUBLE, OT_DOUBLE},  {OT_UINT, OT_INTEGER, OT_ULONG},     {OT_ULONG, OT_UINT, OT_ULONG},
      {OT_UINT, OT_ULONG, OT_ULONG},       {OT_ULONG, OT_DECIMAL, OT_DECIMAL},  {OT_ANY, OT_STRING, OT_STRING},
      {OT_STRING, OT_ANY, OT_STRING},      {OT_STRING, OT_INTEGER, OT_INTEGER}, {OT_BLOB, OT_LONG, OT_LONG},
      {OT_VOID, OT_REAL, OT_REAL},         {OT_INTEGER, OT_VOID, OT_INTEGER},   {OT_INTEGER, OT_BOOLEAN, OT_BOOLEAN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ot_math_type_convert(c.a, c.b), c.result) << c.a << " with " << c.b;
}

}  // namespace
