// Copies of integer slots: the copy is a constant of its own with the old
// slot's text and values and the unit kind asked for; the old slot stays.
#include <gtest/gtest.h>

#include <string.h>

#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "core/api/rzstatement.h"
#include "rzcompile_fixture.h"

namespace {

// All cases run on one instance. A null text stands for a caller with no slot yet: the copy is
// then made from nothing, with constant 0, cached 0 and no source, but still with the unit kind
// asked for.
TEST(SlotCopy, ReplacesTheSlotByAnOwnConstantWithTheUnitKind) {
  rztest::Compiled c("release 7; table(column=(type=number name=a dbname=\"a\"))");
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  const struct {
    const char* text;  // null: no slot
    int horizontal;
    int32_t constant;
  } cases[] = {{"25", 1, 25}, {"7\ta * 2", 0, 7}, {nullptr, 0, 0}, {nullptr, 1, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text ? k.text : "(none)");
    RZ_STATEMENT* old = k.text ? rzParseExpr(in, k.text, RZX_STMT_INT) : nullptr;
    if (k.text) {
      ASSERT_NE(old, nullptr);
      // 41 is none of the constants in the table, so a copy that filled cached from its constant,
      // or left it at zero, would fail.
      reinterpret_cast<RZ_STMT_INT_T*>(old)->cached = 41;
    }
    RZ_STMT_INT_T before = {};
    // Taken after cached is set and before the copy, so the comparison at the end covers that
    // field too.
    if (old) before = *reinterpret_cast<RZ_STMT_INT_T*>(old);
    RZ_STATEMENT* slot = old;
    rzCopySlotXY(in, &slot, k.horizontal);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot, old);
    const RZ_STMT_INT_T* copy = reinterpret_cast<const RZ_STMT_INT_T*>(slot);
    EXPECT_EQ(copy->h.kind, RZX_STMT_INT);
    EXPECT_EQ(copy->h.tree, nullptr);
    EXPECT_EQ(copy->dynamic, 0);
    EXPECT_EQ(copy->shared, 0);
    EXPECT_EQ(copy->constant, k.constant);
    EXPECT_EQ(copy->cached, old ? 41 : 0);
    EXPECT_EQ(copy->unit_kind, k.horizontal ? RZ_UNIT_HORIZONTAL : RZ_UNIT_VERTICAL);
    if (old) {
      ASSERT_NE(copy->h.source, nullptr);
      // Equal text at a different address: the copy must not point into the old slot's source.
      EXPECT_NE(copy->h.source, old->source);
      EXPECT_STREQ(copy->h.source, old->source);
      EXPECT_EQ(0, memcmp(&before, old, sizeof before)) << "the old slot is left as it was";
    } else {
      EXPECT_EQ(copy->h.source, nullptr);
    }
  }
}

TEST(SlotCopy, TakesTheUnitKindGiven) {
  rztest::Compiled c("release 7; table(column=(type=number name=a dbname=\"a\"))");
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_STATEMENT* slot = rzParseExpr(c.instance, "3", RZX_STMT_INT);
  ASSERT_NE(slot, nullptr);
  // What one round leaves in slot is the input of the next, so the 3 has to survive three copies
  // in a row while the unit kind changes.
  for (uint16_t unit : {RZ_UNIT_NONE, RZ_UNIT_VERTICAL, RZ_UNIT_HORIZONTAL}) {
    rzCopySlotWithUnit(c.instance, &slot, unit);
    EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(slot)->unit_kind, unit);
    EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(slot)->constant, 3);
  }
}

}  // namespace
