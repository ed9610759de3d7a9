// Plain assignments on prepared stacks: which bits and flags reach the
// target, the double's own block, and the packet modes.
#include <cstring>

#include "../loop/loop_fixture.h"
#include "obfield.h"
#include "rterror.h"

namespace {

using looptest::long_item;

class Assign : public looptest::HandlerTest {
 protected:
  void push_target(OT_DATA_NODE* target) { push(OT_DATA_NODE{address_of(target), target->flags, target->type}); }
  static double double_at(const OT_DATA_NODE& item) {
    double d;
    std::memcpy(&d, reinterpret_cast<const void*>(static_cast<uintptr_t>(item.value)), sizeof d);
    return d;
  }
};

TEST_F(Assign, IntegerAndLongStoreTheirBitsAndTheNullFlag) {
  const struct {
    uint16_t op;
    OT_DATA_NODE target, value;
    uint32_t expected_value;
    uint16_t expected_flags;
  } cases[] = {
      // Integer: the low half only; the target's other flags and type stay.
      {SM_ASSIGN_INT, {0xABCD0001, 0x0504, OT_INTEGER}, {0x1234FFFF, 0x0500, OT_INTEGER}, 0xABCDFFFF, 0x0504},
      {SM_ASSIGN_INT, {7, 0x0501, OT_INTEGER}, {9, 0x0500, OT_INTEGER}, 9, 0x0500},
      {SM_ASSIGN_INT, {7, 0x0500, OT_INTEGER}, {9, 0x0501, OT_INTEGER}, 9, 0x0501},
      {SM_ASSIGN_LONG, {1, RT_FLAGS_WORD32, OT_LONG}, {0x80000001u, RT_FLAGS_WORD32, OT_LONG}, 0x80000001u,
       RT_FLAGS_WORD32},
      {SM_ASSIGN_LONG, {1, RT_FLAGS_WORD32, OT_LONG}, {5, RT_FLAGS_WORD32 | OT_FLAG_NULL, OT_LONG}, 5,
       RT_FLAGS_WORD32 | OT_FLAG_NULL},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE target = c.target;
    push_target(&target);
    push(c.value);
    EXPECT_EQ(exec({c.op, RT_ACCESS_ITEM}), 1);
    EXPECT_EQ(+target.value, c.expected_value) << rt_pcode_name_index(c.op);
    EXPECT_EQ(+target.flags, c.expected_flags) << rt_pcode_name_index(c.op);
    EXPECT_EQ(+target.type, +c.target.type);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  }
}

TEST_F(Assign, DoubleGoesIntoTheTargetsOwnBlock) {
  // A target without a block of its own gets one, style 3.
  OT_DATA_NODE target{0, 0x1000, OT_DOUBLE};  // style 4: a constant
  push_target(&target);
  push_double(2.5);
  EXPECT_EQ(exec({SM_ASSIGN_DOUBLE, RT_ACCESS_ITEM}), 1);
  ASSERT_NE(+target.value, 0u);
  EXPECT_EQ(OT_STYLE(target.flags), OT_STYLE_HEAP);
  EXPECT_EQ(double_at(target), 2.5);
  const uint32_t block = target.value;
  // The block is reused; a value held elsewhere (a variable's block) is read
  // there; NULL stores 0.0 and the flag.
  double* other = ob_alloc_double(ctx_);
  ASSERT_NE(other, nullptr);
  const double seven = -7.0;
  std::memcpy(other, &seven, sizeof seven);
  push_target(&target);
  push(OT_DATA_NODE{address_of(other), 0x0C00, OT_DOUBLE});
  EXPECT_EQ(exec({SM_ASSIGN_DOUBLE, RT_ACCESS_ITEM}), 1);
  EXPECT_EQ(+target.value, block);
  EXPECT_EQ(double_at(target), -7.0);
  push_target(&target);
  push_double(4.0, OT_FLAG_NULL);
  EXPECT_EQ(exec({SM_ASSIGN_DOUBLE, RT_ACCESS_ITEM}), 1);
  EXPECT_EQ(+target.value, block);
  EXPECT_EQ(double_at(target), 0.0);
  EXPECT_EQ(target.flags & OT_FLAG_NULL, OT_FLAG_NULL);
  EXPECT_EQ(rt_stack_depth(ctx_), 0u);
  kvstg_fee(static_cast<KVSTG_POOL*>(ctx_->pool), other);
  kvstg_fee(static_cast<KVSTG_POOL*>(ctx_->pool), reinterpret_cast<void*>(static_cast<uintptr_t>(block)));
}

TEST_F(Assign, PacketModesAreAnInternalError) {
  for (uint16_t op : {SM_ASSIGN_INT, SM_ASSIGN_LONG, SM_ASSIGN_DOUBLE}) {
    OT_DATA_NODE target = long_item(1);
    ctx_->rt_error_id = 0;
    push_target(&target);
    push(long_item(2));
    EXPECT_EQ(exec({op, RT_ACCESS_REFPAK}), 0);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_INTERNAL);
    EXPECT_EQ(+target.value, 1u);
    EXPECT_EQ(rt_stack_depth(ctx_), 0u);
    ctx_->stop = 0;
  }
}

}  // namespace
