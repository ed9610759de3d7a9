// The return slot: each setter as a caller reads it back after the call
// level ended.
#include "core/api/obref.h"
#include "core/api/rtvmstate.h"
#include "sysfunc_fixture.h"

namespace {

// Runs a callee between the opening and closing of a call level, then reads the outcome through
// the getters as a caller would. The context's return slot and the return_set flag are the state
// they share: a setter fills the slot and raises the flag, and reading the value clears it. A
// value is therefore read once per call level, before anything else looks at it. Pool usage is
// held against baseline_ to show who ends up owning a block.
class ReturnSlotTest : public NativeCallTest {
 protected:
  // One call level: open its slot, let the callee set it, close it.
  template <class F>
  void call(F callee) {
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    // A flag left over from an earlier level would make a callee that sets nothing look as if it
    // had returned a value.
    rt_vm_state(ctx_)->return_set = 0;
    callee();
    ob_unset_curr_rtinst_and_return(ctx_);
  }
};

TEST_F(ReturnSlotTest, ValueIsCopiedWithItsGroup) {
  struct Case {
    const char* what;
    OT_DATA_NODE item;
    uint16_t want_group;
  };
  const uint16_t system = ctx_->system_group_id;
  // A plain type gets no group and a constant class reference the system group; another class type
  // gets the current group's id, which is OT_NO_GROUP while there is none.
  std::vector<Case> cases = {
      {"long", longv(99), OT_NO_GROUP},
      {"enumerated", OT_DATA_NODE{3, 0x0502, OB_SYSTEM_CLASS_ID(7)}, system},
      {"object without current group", OT_DATA_NODE{0, 0x0D01, OB_APPL_CLASS_ID(2)}, OT_NO_GROUP},
  };
  for (const Case& c : cases) {
    call([&] { ot_set_return_val(ctx_, &c.item); });
    uint16_t group = 0;
    OT_STACK_NODE* last = ot_get_return_value(ctx_, &group);
    ASSERT_NE(last, nullptr) << c.what;
    EXPECT_EQ(last->item.value, c.item.value) << c.what;
    EXPECT_EQ(last->item.type, c.item.type) << c.what;
    EXPECT_EQ(group, c.want_group) << c.what;
  }
}

TEST_F(ReturnSlotTest, DoubleAndDecimalLiveInTheSlot) {
  call([&] {
    OT_DATA_NODE d = doublev(6.25);
    ot_set_return_val(ctx_, &d);
  });
  EXPECT_EQ(bytes_in_use(), baseline_) << "the double's block was freed";
  double out = 0;
  uint16_t group = 0;
  OT_STACK_NODE* last = ot_get_return_double(ctx_, &out, &group);
  EXPECT_EQ(out, 6.25);
  EXPECT_EQ(last->item.value, word(last->room));

  call([&] {
    // The setter frees the pointer it is given, so the decimal must come from the pool and not
    // from the stack.
    SH_DEC* dec = static_cast<SH_DEC*>(kvstg_alc(pool_, sizeof(SH_DEC), nullptr));
    ConvLongToDecimal(dec, -12);
    ot_set_return_dec(ctx_, dec, 0);
  });
  EXPECT_EQ(bytes_in_use(), baseline_) << "the decimal's block was freed";
  SH_DEC dec{};
  ot_get_return_dec(ctx_, &dec, &group);
  double back = 0;
  ConvDecToDouble(&back, &dec);
  EXPECT_EQ(back, -12.0);
  EXPECT_EQ(ot_get_return_type(ctx_), OT_DECIMAL);

  // A null pointer counts as NULL even though the null argument is 0.
  call([&] { ot_set_return_double(ctx_, nullptr, 0); });
  // Preset to a wrong value, so that the 0.0 below can only come from the getter.
  out = 3;
  last = ot_get_return_double(ctx_, &out, &group);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(last->item.flags, OT_OWN_HEAP_FLAGS | OT_FLAG_NULL);
  EXPECT_EQ(last->item.type, OT_DOUBLE);
}

TEST_F(ReturnSlotTest, NoValueAndNull) {
  call([&] {
    OT_DATA_NODE v = longv(1);
    ot_set_return_val(ctx_, &v);
    ot_no_return_val(ctx_);
  });
  uint16_t group = 0;
  OT_STACK_NODE* last = ot_get_return_value(ctx_, &group);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->item.type, OT_VOID);

  call([&] { ot_set_return_null(ctx_, OT_STRING); });
  last = ot_get_return_value(ctx_, &group);
  EXPECT_EQ(last->item.type, OT_STRING);
  EXPECT_TRUE(last->item.flags & OT_FLAG_NULL);
  EXPECT_EQ(+rt_vm_state(ctx_)->return_set, 0u) << "reading the value clears the flag";
}

TEST_F(ReturnSlotTest, NodeCopiesInlineValuesIntoTheSlot) {
  OT_STACK_NODE node{};
  double d = 2.5;
  memcpy(node.room, &d, sizeof d);
  node.item = OT_DATA_NODE{word(node.room), 0x0D00, OT_DOUBLE};
  call([&] { ot_set_return_node(ctx_, &node, 9); });
  // With the source wiped, 2.5 can only come from the slot's own room.
  memset(node.room, 0, sizeof node.room);
  double out = 0;
  uint16_t group = 0;
  ot_get_return_double(ctx_, &out, &group);
  EXPECT_EQ(out, 2.5);
  EXPECT_EQ(group, 9);
}

TEST_F(ReturnSlotTest, NoLastReturn) {
  ctx_->last_return_slot = nullptr;
  uint16_t group = 0;
  EXPECT_EQ(ot_get_return_value(ctx_, &group), nullptr);
  EXPECT_EQ(group, OT_NO_GROUP);
  EXPECT_EQ(ot_get_return_type(ctx_), 0);
  SH_DEC dec;
  // The fill pattern shows that the getter zeroes the output even without a slot.
  memset(&dec, 0xAA, sizeof dec);
  ot_get_return_dec(ctx_, &dec, &group);
  EXPECT_EQ(dec.mag[0], 0);
}

}  // namespace
