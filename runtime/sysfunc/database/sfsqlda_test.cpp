// The methods of a dynamic description area on an object of the system
// class: what SetDynamicParm writes, what the getters read, and the
// neutral answers outside the arrays' bounds.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/otvars.h"
#include "core/api/rtsql.h"
#include "runtime_group.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdec.h"

namespace {

using Handler = int32_t(OBAPI*)(obThis*, uint32_t);

constexpr uint32_t kSize = 3;  // elements of every array of the fixture

// Each test gets its own session and its own description area, so nothing written by one test is
// seen by the next. Values go in through put or fnSetDynamicParm and come out through call or at.
class DescriptionArea : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here ends SetUp and gtest then skips the test body, but TearDown still runs.
    ASSERT_TRUE(session_.opened());
    ctx_ = session_.ctx();
    const uint16_t cls = kvtest::system_class(ctx_, "dynamicdescriptionarea");
    ASSERT_NE(cls, OB_NO_CLASS);
    area_ = ob_create_obinst(ctx_, OB_HNDL(ctx_->system_group_id, cls));
    ASSERT_NE(area_, nullptr);
    // Every array gets kSize elements.
    for (uint32_t field = RT_DA_INPARMTYPE; field <= RT_DA_OUTDATETIME; ++field) {
      // This field lies inside the numeric range of the array fields but is not treated as an
      // array.
      if (field == RT_DA_NUMOUTPUTS) continue;
      OT_DATA_NODE* array = ot_get_field_lv(ctx_, area_, field);
      ASSERT_NE(array, nullptr) << field;
      // The null node carries the array's own type and that type's default flags, so one loop
      // serves arrays of different types.
      const uint16_t flags = ot_type_default_flags(ctx_, OB_HNDL(ctx_->system_group_id, array->type));
      OT_DATA_NODE null{0, static_cast<uint16_t>(flags | OT_FLAG_NULL), array->type};
      // Storing at index kSize is what raises the upper bound to 3. Elements 1 and 2 are not
      // written here and read as NULL until a test fills them.
      ASSERT_EQ(ot_set_obinst_array_item(ctx_, area_, field, kSize, &null), 1) << field;
    }
  }
  void TearDown() override {
    // area_ is still null when SetUp stopped before creating the object.
    if (area_) ob_destroy_obinst(ctx_, area_);
  }

  // Runs a handler as a method of area_. The object must be made current before the handler runs,
  // because the handler looks it up through the context, and it is unset again before the result
  // is read. The vector is taken by value so that the argument nodes stay alive during the call.
  // The node returned is a copy, but for strings, doubles and times its value is still an address.
  OT_STACK_NODE call(Handler h, std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, area_);
    EXPECT_EQ(h(ctx_, static_cast<uint32_t>(args.size())), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return *ot_get_return_value(ctx_, &group);
  }
  // Copies the bytes into the context's pool and puts the address into the 32-bit value word, so
  // the node owns its block and can be handed to a handler or an array.
  OT_DATA_NODE heap(uint16_t type, const void* bytes, size_t n) {
    void* p = kvstg_alc(ctx_->pool, static_cast<DWORD>(n), nullptr);
    memcpy(p, bytes, n);
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)), OT_OWN_HEAP_FLAGS, type};
  }
  // The cast through uint16_t keeps a negative index in the low half only: -1 becomes 0xFFFF.
  static OT_DATA_NODE index(int16_t i) { return OT_DATA_NODE{static_cast<uint16_t>(i), 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE null_of(uint16_t type, uint16_t flags) { return OT_DATA_NODE{0, (uint16_t)(flags | 1), type}; }
  // Element i (1-based) of an array field.
  OT_DATA_NODE* at(uint32_t field, uint32_t i) { return ot_get_field_item_lv(ctx_, area_, field, i - 1); }
  // The ASSERT leaves only this helper, not the calling test, so a test goes on after a failed
  // put.
  void put(uint32_t field, uint32_t i, OT_DATA_NODE value) {
    ASSERT_EQ(ot_set_obinst_array_item(ctx_, area_, field, i, &value), 1) << field;
  }
  static bool is_null(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_NULL) != 0; }
  // For a result that is not NULL, the value word holds the address of the double, since eight
  // bytes do not fit in it.
  static double double_of(const OT_STACK_NODE& r) {
    double d = 0;
    memcpy(&d, reinterpret_cast<const void*>(static_cast<uintptr_t>(r.item.value)), sizeof d);
    return d;
  }

  // Declared first and therefore destroyed last. ctx_ comes from it, and TearDown still needs it
  // to destroy area_.
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obThis* ctx_ = nullptr;
  OB_OBJECT* area_ = nullptr;
};

TEST_F(DescriptionArea, SetDynamicParmStoresTheTypeAndTheValue) {
  // The length 4 counts the terminating NUL.
  OT_STACK_NODE r = call(fnSetDynamicParm, {index(1), heap(OT_STRING, "abc", 4)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(at(RT_DA_INPARMTYPE, 1)->value & 0xFFFF, RT_PARM_STRING);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(at(RT_DA_INPUTS + RT_PARM_STRING, 1)->value)),
               "abc");

  // A NULL long: its type and a NULL element.
  put(RT_DA_INPUTS + RT_PARM_LONG, 2, OT_DATA_NODE{9, 0x0900, OT_LONG});
  // The element held 9 before, so a NULL found afterwards can only come from this call. A NULL
  // value still has a known type, which is why the result is 1.
  r = call(fnSetDynamicParm, {index(2), null_of(OT_LONG, 0x0900)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), 1);
  EXPECT_EQ(at(RT_DA_INPARMTYPE, 2)->value & 0xFFFF, RT_PARM_LONG);
  EXPECT_TRUE(is_null(*at(RT_DA_INPUTS + RT_PARM_LONG, 2)));

  // A type without a parameter type leaves typeunknown.
  put(RT_DA_INPARMTYPE, 3, OT_DATA_NODE{RT_PARM_LONG, RT_PARMTYPE_FLAGS, RT_PARMTYPE_CLASS});
  // The six bytes are a four-byte length of 2 followed by two data bytes.
  const uint32_t length = 2;
  char blob[6] = {};
  memcpy(blob, &length, 4);
  // The handler writes the parameter type before it looks at whether the type is known. The
  // RT_PARM_LONG put in above is therefore overwritten even though the call answers -1.
  r = call(fnSetDynamicParm, {index(3), heap(OT_BLOB, blob, sizeof blob)});
  EXPECT_EQ(static_cast<int16_t>(r.item.value), -1);
  EXPECT_EQ(at(RT_DA_INPARMTYPE, 3)->value & 0xFFFF, RT_PARM_UNKNOWN);
}

TEST_F(DescriptionArea, SetDynamicParmOutsideTheBoundsWritesNothing) {
  // Tries both sides of the valid range 1 to 3: 0 and -1 below it, 4 above it.
  for (int16_t i : {int16_t{0}, int16_t{-1}, static_cast<int16_t>(kSize + 1)}) {
    OT_STACK_NODE r = call(fnSetDynamicParm, {index(i), OT_DATA_NODE{7, 0x0500, OT_INTEGER}});
    EXPECT_EQ(static_cast<int16_t>(r.item.value), -1) << i;
    EXPECT_FALSE(is_null(r.item)) << i;
  }
  // An assignment at index 4 would have raised the bound, so an unchanged 3 shows that neither
  // array was touched.
  EXPECT_EQ(rt_sql_array_bound(ctx_, area_, RT_DA_ININT), static_cast<int32_t>(kSize));
  EXPECT_EQ(rt_sql_array_bound(ctx_, area_, RT_DA_INPARMTYPE), static_cast<int32_t>(kSize));
  // A NULL index answers NULL.
  OT_STACK_NODE r = call(fnSetDynamicParm, {null_of(OT_INTEGER, 0x0500), OT_DATA_NODE{7, 0x0500, OT_INTEGER}});
  EXPECT_TRUE(is_null(r.item));
}

TEST_F(DescriptionArea, GetDynamicNumberReadsTheArrayOfTheColumnsType) {
  SH_DEC dec{};
  ConvAsciiToDecimal(&dec, "-12.5");
  float real = 2.5f;
  uint32_t real_bits = 0;
  memcpy(&real_bits, &real, 4);
  double d = 0.25;
  // The same bits under different types show the sign handling: 0xFFFB is -5 as an integer and
  // 65531 as an unsigned one, and 0xFFFFFFFF as an unsigned long must not turn into -1. A real
  // travels as its bits in the word, while decimal and double travel as addresses.
  const struct {
    uint16_t parmtype;
    OT_DATA_NODE value;
    double want;
  } cases[] = {
      {RT_PARM_ULONG, {0xFFFFFFFFu, 0x0900, OT_ULONG}, 4294967295.0},
      {RT_PARM_LONG, {0xFFFFFFFEu, 0x0900, OT_LONG}, -2.0},
      {RT_PARM_INTEGER, {0xFFFB, 0x0500, OT_INTEGER}, -5.0},
      {RT_PARM_UINT, {0xFFFB, 0x0500, OT_UINT}, 65531.0},
      {RT_PARM_BOOLEAN, {1, 0x0500, OT_BOOLEAN}, 1.0},
      {RT_PARM_REAL, {real_bits, 0x0900, OT_REAL}, 2.5},
      {RT_PARM_DECIMAL, heap(OT_DECIMAL, &dec, sizeof dec), -12.5},
      {RT_PARM_DOUBLE, heap(OT_DOUBLE, &d, sizeof d), 0.25},
  };
  // Column 2 is reused in each round and earlier values stay in their arrays, so the stored
  // parameter type alone decides which one is read.
  for (const auto& c : cases) {
    put(RT_DA_OUTPARMTYPE, 2, OT_DATA_NODE{c.parmtype, RT_PARMTYPE_FLAGS, RT_PARMTYPE_CLASS});
    put(RT_DA_OUTPUTS + c.parmtype, 2, c.value);
    const OT_STACK_NODE r = call(fnGetDynamicNumber, {index(2)});
    ASSERT_FALSE(is_null(r.item)) << c.parmtype;
    EXPECT_EQ(double_of(r), c.want) << c.parmtype;
  }
  // Above the bound -1.0, not NULL; a NULL element NULL.
  OT_STACK_NODE r = call(fnGetDynamicNumber, {index(kSize + 1)});
  // Index 4 has no type element, and the getter answers that with a plain number.
  EXPECT_FALSE(is_null(r.item));
  EXPECT_EQ(double_of(r), -1.0);
  put(RT_DA_OUTPARMTYPE, 1, OT_DATA_NODE{RT_PARM_LONG, RT_PARMTYPE_FLAGS, RT_PARMTYPE_CLASS});
  put(RT_DA_OUTPUTS + RT_PARM_LONG, 1, null_of(OT_LONG, 0x0900));
  EXPECT_TRUE(is_null(call(fnGetDynamicNumber, {index(1)}).item));
}

TEST_F(DescriptionArea, GetDynamicStringCopiesTheText) {
  put(RT_DA_OUTPUTS + RT_PARM_STRING, 1, heap(OT_STRING, "row one", 8));
  OT_STACK_NODE r = call(fnGetDynamicString, {index(1)});
  ASSERT_FALSE(is_null(r.item));
  const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(r.item.value));
  EXPECT_STREQ(text, "row one");
  // Different addresses prove that the result is a copy and does not point into the object's own
  // element.
  EXPECT_NE(r.item.value, at(RT_DA_OUTPUTS + RT_PARM_STRING, 1)->value);
  EXPECT_TRUE(is_null(call(fnGetDynamicString, {index(2)}).item));
  // Outside the bounds the value is 0 but the null flag stays clear, unlike the unset element 2
  // just above.
  r = call(fnGetDynamicString, {index(kSize + 1)});
  EXPECT_FALSE(is_null(r.item));
  EXPECT_EQ(r.item.value, 0u);
}

TEST_F(DescriptionArea, TimeGettersReadTheirOwnArrayAndMarkWhatTheyDoNotCarry) {
  // The spare field is nonzero here, so the time getter has to clear it for the check below to
  // pass.
  const SH_TIME dt{5, 124, 0, 31, 13, 45, 7, 9};  // 2024-01-31 13:45:07
  SH_TIME date = dt;
  // A different day makes the date array's element distinguishable from the datetime's.
  date.day = 1;
  // The column is typed as a datetime, yet the date and time getters answer too: they only need a
  // type element to exist at the index and do not compare its value.
  put(RT_DA_OUTPARMTYPE, 1, OT_DATA_NODE{RT_PARM_DATETIME, RT_PARMTYPE_FLAGS, RT_PARMTYPE_CLASS});
  put(RT_DA_OUTPUTS + RT_PARM_DATETIME, 1, heap(OT_DATETIME, &dt, sizeof dt));
  put(RT_DA_OUTPUTS + RT_PARM_DATE, 1, heap(OT_DATE, &date, sizeof date));
  put(RT_DA_OUTPUTS + RT_PARM_TIME, 1, heap(OT_TIME, &dt, sizeof dt));
  auto record = [](const OT_STACK_NODE& r) { return *reinterpret_cast<const SH_TIME*>(static_cast<uintptr_t>(r.item.value)); };

  OT_STACK_NODE r = call(fnGetDynamicDate, {index(1)});
  EXPECT_EQ(r.item.type, OT_DATE);
  SH_TIME got = record(r);
  EXPECT_EQ(got.day, 1);  // the date array's element, not the datetime's
  EXPECT_EQ(got.hour, SH_NO_TIME);

  r = call(fnGetDynamicTime, {index(1)});
  got = record(r);
  EXPECT_EQ(got.year, SH_NO_DATE);
  EXPECT_EQ(got.spare, 0);
  EXPECT_EQ(got.hour, 13);

  r = call(fnGetDynamicDateTime, {index(1)});
  got = record(r);
  // The datetime getter changes nothing, so the whole record is compared, spare included.
  EXPECT_EQ(memcmp(&got, &dt, sizeof dt), 0);

  // Above the bound: a record holding neither a date nor a time, not NULL.
  r = call(fnGetDynamicDateTime, {index(kSize + 1)});
  ASSERT_FALSE(is_null(r.item));
  got = record(r);
  EXPECT_EQ(got.year, SH_NO_DATE);
  EXPECT_EQ(got.hour, SH_NO_TIME);
  // A NULL element or index: NULL.
  EXPECT_TRUE(is_null(call(fnGetDynamicDate, {index(2)}).item));
  EXPECT_TRUE(is_null(call(fnGetDynamicTime, {null_of(OT_INTEGER, 0x0500)}).item));
}

}  // namespace
