// Retrieval arguments from script values: each single value and each
// array becomes an entry of its kind with copies of the values in the
// session's pool, which the block's release gives back; an any array of
// mixed kinds is refused without an entry.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "core/native/sysfunc_fixture.h"
#include "shdt.h"
#include "shell/api/fnretrieveargs.h"

namespace {

class RetrieveArgs : public NativeCallTest {
 protected:
  KVSTG_SUBPOOL* lvalues() { return ctx_->lvalue_subpool; }
  static RZ_RETRIEVE_ARG entry(const RZ_RETRIEVE_ARGS* block, uint16_t i) {
    RZ_RETRIEVE_ARG e;
    memcpy(&e, reinterpret_cast<const uint8_t*>(block) + 2 + 7 * i, sizeof e);
    return e;
  }
  OT_DATA_NODE timev(uint16_t type, int16_t year, uint8_t hour) {
    SH_TIME t{};
    t.year = year;
    t.hour = hour;
    t.day = 9;
    return heap(type, &t, sizeof t);
  }
  // An unbounded array of the element type holding the items.
  OT_DATA_NODE array(uint16_t type, const std::vector<OT_DATA_NODE>& items, bool null = false) {
    OB_NARRAY* a = ob_narray_create_dynamic(ctx_, lvalues(), OB_HNDL(OB_NO_GROUP, type), sizeof(OT_DATA_NODE),
                                            OT_WITH_STYLE(0, OT_STYLE_HEAP), 0, 1, nullptr);
    for (uint32_t i = 0; i < items.size(); ++i) *ot_array_index(ctx_, a, i) = items[i];
    return OT_DATA_NODE{word(a), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_ARRAY | (null ? 1 : 0)), type};
  }
  static double number_at(const void* p) {
    double d = 0;
    memcpy(&d, p, sizeof d);
    return d;
  }
};

// Single values: the kind of every script type, the value copied (a
// number as a double), null and kindless values without a value.
TEST_F(RetrieveArgs, SingleValuesTakeTheirKindAndACopy) {
  SH_DEC d{};
  ConvLongToDecimal(&d, -42);
  struct Case {
    const char* what;
    OT_DATA_NODE item;
    uint8_t kind;
    double number;       // kind 2
    const char* text;    // kind 1
    int16_t year;        // kinds 3-5
    bool has_value;
  } cases[] = {
      {"integer", OT_DATA_NODE{static_cast<uint16_t>(-7), 0x0500, OT_INTEGER}, 2, -7, nullptr, 0, true},
      {"long", longv(100000), 2, 100000, nullptr, 0, true},
      {"double", doublev(2.5), 2, 2.5, nullptr, 0, true},
      {"decimal", heap(OT_DECIMAL, &d, sizeof d), 2, -42, nullptr, 0, true},
      {"boolean", OT_DATA_NODE{1, 0x0500, OT_BOOLEAN}, 2, 1, nullptr, 0, true},
      {"unsignedinteger", OT_DATA_NODE{65535, 0x0500, OT_UINT}, 2, 65535, nullptr, 0, true},
      {"unsignedlong", OT_DATA_NODE{4000000000u, 0x0900, OT_ULONG}, 2, 4000000000.0, nullptr, 0, true},
      {"string", stringv("O'Hara"), 1, 0, "O'Hara", 0, true},
      {"datetime", timev(OT_DATETIME, 2026, 13), 3, 0, nullptr, 2026, true},
      {"date", timev(OT_DATE, 1999, 0), 4, 0, nullptr, 1999, true},
      {"time", timev(OT_TIME, -32767, 23), 5, 0, nullptr, -32767, true},
      {"null string", nullv(OT_STRING), 1, 0, nullptr, 0, false},
      {"null long", nullv(OT_LONG), 2, 0, nullptr, 0, false},
      {"blob: no kind", heap(OT_BLOB, "\3\0\0\0abc", 7), OT_BLOB, 0, nullptr, 0, false},
  };
  const uint16_t n = sizeof cases / sizeof cases[0];
  RZ_RETRIEVE_ARGS* block = FN_RetrieveArgsAlloc(ctx_, n);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->count, n);
  for (uint16_t i = 0; i < n; ++i) FN_RetrieveArgValue(ctx_, block, i, &cases[i].item);
  for (uint16_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const RZ_RETRIEVE_ARG e = entry(block, i);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(+e.count, 0xFFFF);  // a packed field: compared as a copy
    ASSERT_EQ(e.value != nullptr, c.has_value);
    if (!c.has_value) continue;
    if (c.kind == 2) {
      EXPECT_EQ(number_at(e.value), c.number);
    } else if (c.kind == 1) {
      EXPECT_STREQ(static_cast<const char*>(e.value), c.text);
    } else {
      SH_TIME t{};
      memcpy(&t, e.value, sizeof t);
      EXPECT_EQ(t.year, c.year);
      EXPECT_EQ(t.day, 9);
    }
  }
  // The blob stays the caller's; every copy goes with the block.
  ot_free_out_node(ctx_, &cases[n - 1].item);
  FN_RetrieveArgsFree(ctx_, block, n);
  EXPECT_EQ(bytes_in_use(), baseline_);
}

// Arrays: the element count and a copy per element (null elements and
// the elements of a null array without one), the kind from the element
// type or from the elements of an any array; the empty array has no
// list; mixed kinds leave the entry unwritten and report the mismatch.
TEST_F(RetrieveArgs, ArraysTakeTheirElementsOrReportMixedKinds) {
  OT_DATA_NODE longs = array(OT_LONG, {longv(1), nullv(OT_LONG), longv(-3)});
  OT_DATA_NODE texts = array(OT_STRING, {stringv("a,b"), stringv("'c'")});
  OT_DATA_NODE any_texts = array(OT_ANY, {stringv("x"), stringv("y")});
  OT_DATA_NODE any_numbers = array(OT_ANY, {OT_DATA_NODE{5, 0x0500, OT_INTEGER}, doublev(0.25)});
  OT_DATA_NODE null_array = array(OT_STRING, {stringv("gone")}, true);
  OT_DATA_NODE empty = array(OT_LONG, {});
  OT_DATA_NODE mixed = array(OT_ANY, {OT_DATA_NODE{1, 0x0500, OT_INTEGER}, stringv("two")});
  RZ_RETRIEVE_ARGS* block = FN_RetrieveArgsAlloc(ctx_, 7);
  ASSERT_NE(block, nullptr);
  OT_DATA_NODE* items[] = {&longs, &texts, &any_texts, &any_numbers, &null_array, &empty, &mixed};
  int32_t mismatch[7] = {};
  for (uint16_t i = 0; i < 7; ++i) FN_RetrieveArgArray(ctx_, block, i, items[i], &mismatch[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mismatch[i], 0) << i;
  EXPECT_EQ(mismatch[6], 1);
  // Every script array went with its conversion.
  for (OT_DATA_NODE* item : items) EXPECT_EQ(item->value, 0u);

  auto list = [&](uint16_t i) { return static_cast<void**>(entry(block, i).value); };
  EXPECT_EQ(entry(block, 0).kind, 2);
  ASSERT_EQ(+entry(block, 0).count, 3);
  EXPECT_EQ(number_at(list(0)[0]), 1);
  EXPECT_EQ(list(0)[1], nullptr);
  EXPECT_EQ(number_at(list(0)[2]), -3);
  EXPECT_EQ(entry(block, 1).kind, 1);
  ASSERT_EQ(+entry(block, 1).count, 2);
  EXPECT_STREQ(static_cast<const char*>(list(1)[0]), "a,b");
  EXPECT_STREQ(static_cast<const char*>(list(1)[1]), "'c'");
  EXPECT_EQ(entry(block, 2).kind, 1);
  EXPECT_STREQ(static_cast<const char*>(list(2)[1]), "y");
  EXPECT_EQ(entry(block, 3).kind, 2);
  EXPECT_EQ(number_at(list(3)[0]), 5);
  EXPECT_EQ(number_at(list(3)[1]), 0.25);
  EXPECT_EQ(entry(block, 4).kind, 1);
  ASSERT_EQ(+entry(block, 4).count, 1);
  EXPECT_EQ(list(4)[0], nullptr);
  EXPECT_EQ(entry(block, 5).kind, 2);
  EXPECT_EQ(+entry(block, 5).count, 0);
  EXPECT_EQ(list(5), nullptr);
  // The refused entry is as the block was made.
  EXPECT_EQ(entry(block, 6).kind, 0);
  EXPECT_EQ(+entry(block, 6).count, 0);
  EXPECT_EQ(list(6), nullptr);
  FN_RetrieveArgsFree(ctx_, block, 6);
  EXPECT_EQ(bytes_in_use(), baseline_);
}

}  // namespace
