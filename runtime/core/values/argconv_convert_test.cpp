// One argument converted through the matrix for its parameter: numbers,
// empty cells that fail the argument, and the character-array forms.
#include <string.h>

#include <string>

#include "argconv_fixture.h"
#include "core/api/obnarray.h"
#include "core/api/otargconv.h"
#include "core/api/otvalue.h"

namespace {

class ArgconvConvert : public ArgconvSession {
 protected:
  void* copy(const void* bytes, uint32_t n) {
    void* p = kvstg_alc(session_.pool(), n, ctx_->lvalue_subpool);
    memcpy(p, bytes, n);
    return p;
  }
  static uint32_t word(const void* p) { return (uint32_t)(uintptr_t)p; }
  static void* address(uint32_t w) { return (void*)(uintptr_t)w; }
};

TEST_F(ArgconvConvert, NumbersTakeTheParametersType) {
  const double minus = -2.7;
  const struct {
    const char* what;
    uint16_t from, to;
    uint32_t value;
    bool heap_double;
    double expected;
  } cases[] = {
      {"unsignedlong maximum to double", OT_ULONG, OT_DOUBLE, 0xFFFFFFFFu, false, 4294967295.0},
      {"long 70000 to integer", OT_LONG, OT_INTEGER, 70000, false, 4464},
      {"double -2.7 to long", OT_DOUBLE, OT_LONG, 0, true, -2},
      {"integer -1 to unsignedlong", OT_INTEGER, OT_ULONG, 0xFFFF, false, 4294967295.0},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item{c.value, (uint16_t)(c.heap_double ? 0x0D00 : 0x1D00), c.from};
    void* source = c.heap_double ? copy(&minus, 8) : nullptr;
    if (source) item.value = word(source);
    ASSERT_EQ(ot_argcnv_convert(ctx_, &item, c.from, 0, c.to, 0), 1) << c.what;
    EXPECT_EQ(item.type, c.to) << c.what;
    double got = 0;
    switch (c.to) {
      case OT_DOUBLE:
        got = *(const double*)address(item.value);
        kvstg_fee(session_.pool(), address(item.value));
        break;
      case OT_INTEGER: got = (int16_t)item.value; break;
      case OT_LONG: got = (int32_t)item.value; break;
      default: got = item.value; break;
    }
    EXPECT_DOUBLE_EQ(got, c.expected) << c.what;
    if (source) kvstg_fee(session_.pool(), source);
  }
}

TEST_F(ArgconvConvert, EmptyCellsFailAndLeaveTheItem) {
  const struct {
    const char* what;
    uint16_t from, to;
  } cases[] = {
      {"boolean to integer", OT_BOOLEAN, OT_INTEGER}, {"date to datetime", OT_DATE, OT_DATETIME},
      {"string to long", OT_STRING, OT_LONG},         {"any to string", OT_ANY, OT_STRING},
      {"class to objhandle", OB_APPL_CLASS_ID(1), OT_OBJHANDLE},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE item{1, 0x0500, c.from};
    EXPECT_EQ(ot_argcnv_convert(ctx_, &item, c.from, 0, c.to, 0), 0) << c.what;
    EXPECT_EQ(item.value, 1u) << c.what;
    EXPECT_EQ(item.flags, 0x0500) << c.what;
    EXPECT_EQ(item.type, c.from) << c.what;
  }
}

TEST_F(ArgconvConvert, StringAndCharacterForms) {
  char* text = (char*)copy("hey", 4);
  // a string for a character-array parameter
  OT_DATA_NODE item{word(text), 0x0D00, OT_STRING};
  ASSERT_EQ(ot_argcnv_convert(ctx_, &item, OT_STRING, 0, OT_CHARACTER, 1), 1);
  EXPECT_EQ(item.flags, 0x2D00);
  EXPECT_EQ(item.type, OT_CHARACTER);
  char* spelled = ot_get_string_from_chararray(ctx_, &item);
  ASSERT_NE(spelled, nullptr);
  EXPECT_STREQ(spelled, "hey");
  // that character array for a string parameter
  OT_DATA_NODE array_item = item;
  ASSERT_EQ(ot_argcnv_convert(ctx_, &item, OT_CHARACTER, 1, OT_STRING, 0), 1);
  EXPECT_EQ(item.flags, 0x0D00);
  EXPECT_EQ(item.type, OT_STRING);
  EXPECT_STREQ((const char*)address(item.value), "hey");
  kvstg_fee(session_.pool(), address(item.value));
  ot_free_out_node(ctx_, &array_item);
  // a string for a character parameter: its first byte
  OT_DATA_NODE scalar{word(text), 0x0D00, OT_STRING};
  ASSERT_EQ(ot_argcnv_convert(ctx_, &scalar, OT_STRING, 0, OT_CHARACTER, 0), 1);
  EXPECT_EQ(scalar.value, (uint32_t)'h');
  EXPECT_EQ(scalar.flags, 0x0500);
  kvstg_fee(session_.pool(), spelled);
  kvstg_fee(session_.pool(), text);
}

}  // namespace
