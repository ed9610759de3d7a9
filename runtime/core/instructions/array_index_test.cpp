// Reading, addressing and referencing elements by programs run through the
// loop: the array is a local variable, the subscript is checked, and the
// index instruction leaves the element, its address or a packet.
#include "arrays_fixture.h"
#include "core/api/rtvmstate.h"

namespace {

using namespace arraytest;

class Index : public ArrayTest {
 protected:
  // Element s of local 0 through the one-based subscript check, then op.
  static Words element(Words subscript, uint16_t op) {
    return local(0) + subscript + Words{SM_CALC_UNBOUNDED_ARRAY_BOUND, op};
  }
  // Stores the long into element s of local 0.
  static Words store(Words subscript, int32_t value) {
    return element(subscript, SM_INDEX_LV) + push_long(value) + Words{SM_ASSIGN_LONG, RT_ACCESS_ITEM};
  }
};

TEST_F(Index, ReadsLongElementsAndNullWithoutElement) {
  OB_NARRAY* array = unbounded(OT_LONG, 3);
  set_longs(array, {10, 20, 30});
  looptest::Locals locals(ctx_, {array_item(array)});
  const struct {
    Words program;
    int32_t value;
    uint16_t null;
    int error;
  } cases[] = {
      {element(push_long(1), SM_INDEX), 10, 0, 0},
      {element(push_long(3), SM_INDEX_ERR_CHK), 30, 0, 0},
      {element(push_long(2), SM_INDEX_ANY), 20, 0, 0},
      {element(push_long(2), SM_INDEX_ERR_CHK_ANY), 20, 0, 0},
      // No element: the array node, NULL and without its array bit.
      {element(push_null(), SM_INDEX), 0, OT_FLAG_NULL, RT_ERR_BAD_SUBSCRIPT},
      {element(push_long(0), SM_INDEX_ERR_CHK), 0, OT_FLAG_NULL, RT_ERR_ARRAY_BOUNDS},
      {element(push_long(4), SM_INDEX_ERR_CHK), 0, OT_FLAG_NULL, RT_ERR_ARRAY_BOUNDS},
      {element(push_long(9), SM_INDEX_ERR_CHK_ANY), 0, OT_FLAG_NULL, RT_ERR_ARRAY_BOUNDS},
  };
  rt_vm_state(ctx_)->errors_absorbed = 1;
  for (const auto& c : cases) {
    ASSERT_EQ(run_words(c.program + ret()), RT_LOOP_DONE);
    EXPECT_EQ(+ctx_->rt_error_id, c.error);
    if (c.null) {
      EXPECT_EQ(+slot_.item.flags, (array_item(array).flags & ~OT_FLAG_ARRAY) | OT_FLAG_NULL);
    } else {
      EXPECT_EQ(static_cast<int32_t>(+slot_.item.value), c.value);
      EXPECT_EQ(+slot_.item.flags, +array->item_flags);  // the element's own words
    }
    EXPECT_EQ(+slot_.item.type, OT_LONG);
  }
  // Checked reads never grow the array.
  EXPECT_EQ(ot_array_num_items(ctx_, array), 3u);
}

// Element [s1, s2] of a [1 to 3, -1 to 2] array, first subscript fastest.
TEST_F(Index, TwoDimensionalElementsByTheirBounds) {
  OB_NARRAY* grid = bounded(OT_LONG, {{1, 3}, {-1, 2}});
  for (uint32_t i = 0; i < 12; ++i) ot_array_index(ctx_, grid, i)->value = 100 + i;
  looptest::Locals locals(ctx_, {array_item(grid)});
  auto read = [](int32_t s1, int32_t s2) {
    return local(0) + push_long(s1) + Words{SM_ARRAY_BOUND_INFO} + w32(3) + w32(1) + Words{SM_CALC_COMPLEX_ARRAY_BOUND} +
           w32(1) + Words{0} + push_long(s2) + Words{SM_ARRAY_BOUND_INFO} + w32(2) + w32(-1) +
           Words{SM_CALC_COMPLEX_ARRAY_BOUND} + w32(3) + Words{1, SM_INDEX_ERR_CHK} + ret();
  };
  const struct {
    int32_t s1, s2;
    uint32_t value;
  } cases[] = {{1, -1, 100}, {3, -1, 102}, {1, 0, 103}, {2, 1, 107}, {3, 2, 111}};
  for (const auto& c : cases) {
    ASSERT_EQ(run_words(read(c.s1, c.s2)), RT_LOOP_DONE);
    EXPECT_EQ(+slot_.item.value, c.value) << c.s1 << ", " << c.s2;
  }
  rt_vm_state(ctx_)->errors_absorbed = 1;
  ASSERT_EQ(run_words(read(1, 3)), RT_LOOP_DONE);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ARRAY_BOUNDS);
  EXPECT_NE(slot_.item.flags & OT_FLAG_NULL, 0);
}

TEST_F(Index, WritingPastTheEndGrowsAnUnboundedArrayWithDefaults) {
  OB_NARRAY* array = unbounded(OT_LONG, 3);
  set_longs(array, {1, 2, 3});
  looptest::Locals locals(ctx_, {array_item(array)});
  ASSERT_EQ(run_words(store(push_long(10), 77) + Words{SM_RETURN, 0, 0}), RT_LOOP_DONE);
  ASSERT_EQ(ot_array_num_items(ctx_, array), 10u);
  EXPECT_EQ(long_at(array, 9), 77);
  EXPECT_EQ(long_at(array, 2), 3);
  for (uint32_t i = 3; i < 9; ++i) {
    EXPECT_EQ(long_at(array, i), 0) << i;
    EXPECT_EQ(+ot_array_index(ctx_, array, i)->flags, +array->item_flags) << i;
  }
  // A checked read past the new end raises 20503 and does not grow it.
  rt_vm_state(ctx_)->errors_absorbed = 1;
  ASSERT_EQ(run_words(element(push_long(11), SM_INDEX_ERR_CHK) + ret()), RT_LOOP_DONE);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ARRAY_BOUNDS);
  EXPECT_EQ(ot_array_num_items(ctx_, array), 10u);
}

TEST_F(Index, AStoreWithoutElementChangesNothing) {
  OB_NARRAY* array = bounded(OT_LONG, {{1, 3}});
  set_longs(array, {1, 2, 3});
  const OB_NARRAY before = *array;
  looptest::Locals locals(ctx_, {array_item(array)});
  rt_vm_state(ctx_)->errors_absorbed = 1;
  for (const Words& subscript : {push_null(), push_long(0)}) {
    ASSERT_EQ(run_words(store(subscript, 99) + Words{SM_RETURN, 0, 0}), RT_LOOP_DONE);
    EXPECT_NE(+ctx_->rt_error_id, 0);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(long_at(array, i), static_cast<int32_t>(i + 1));
    EXPECT_EQ(+locals[0].value, address_of(array));
    EXPECT_EQ(std::memcmp(array, &before, sizeof before), 0);  // nor the descriptor
  }
  // Not absorbed, the error stops the program before the store.
  rt_vm_state(ctx_)->errors_absorbed = 0;
  EXPECT_EQ(run_words(store(push_null(), 99)), RT_LOOP_STOPPED);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_BAD_SUBSCRIPT);
}

// Doubles and decimals are copied into the node's room; without element,
// and for a NULL element, the result is a NULL zero.
TEST_F(Index, DoubleAndDecimalElementsGoIntoTheRoom) {
  OB_NARRAY* doubles = bounded(OT_DOUBLE, {{1, 3}});
  set_doubles(doubles, {1.5, -2.25});
  ot_array_index(ctx_, doubles, 2)->flags |= OT_FLAG_NULL;
  const struct {
    uint16_t op;
    uint32_t index;
    double value;
    uint16_t null;
  } cases[] = {
      {SM_INDEX_DOUBLE, 0, 1.5, 0},
      {SM_INDEX_ERR_CHK_DBL, 1, -2.25, 0},
      {SM_INDEX_ANY, 1, -2.25, 0},
      {SM_INDEX_DOUBLE, 2, 0.0, OT_FLAG_NULL},
      {SM_INDEX_ERR_CHK_ANY, 2, 0.0, OT_FLAG_NULL},
      {SM_INDEX_DOUBLE, OT_NO_ELEMENT, 0.0, OT_FLAG_NULL},
      {SM_INDEX_ERR_CHK_DBL, 3, 0.0, OT_FLAG_NULL},
      {SM_INDEX_ANY, OT_NO_ELEMENT, 0.0, OT_FLAG_NULL},
  };
  rt_vm_state(ctx_)->errors_absorbed = 1;
  for (const auto& c : cases) {
    push(array_item(doubles, OT_DOUBLE))->group = 7;
    push(index_item(c.index));
    std::memset(rt_stack_node(ctx_, 2)->room, 0x5A, 16);  // stale room bytes
    EXPECT_EQ(exec({c.op}), 1);
    ASSERT_EQ(rt_stack_depth(ctx_), 1u);
    const OT_STACK_NODE* r = rt_stack_pop(ctx_);
    EXPECT_EQ(rt_node_get_double(r), c.value) << rt_pcode_name_index(c.op) << " " << c.index;
    EXPECT_EQ(+r->item.value, address_of(r->room));
    EXPECT_EQ(+r->item.flags, RT_FLAGS_INROOM | c.null);
    EXPECT_EQ(+r->item.type, OT_DOUBLE);
    EXPECT_EQ(+r->group, 7u);
  }
  // The decimal forms copy all 16 bytes; the element keeps its own data.
  OB_NARRAY* decimals = bounded(OT_DECIMAL, {{1, 1}});
  OT_DATA_NODE* e = ot_array_index(ctx_, decimals, 0);
  SH_DEC* d = static_cast<SH_DEC*>(alloc(sizeof(SH_DEC)));
  *d = SH_DEC{0, 2, {12345, 0, 0, 0, 0}, 0};
  ot_free_val_ptr(ctx_, e);
  e->value = address_of(d);
  e->flags = static_cast<uint16_t>(OT_WITH_STYLE(e->flags, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
  for (uint16_t op : {SM_INDEX_DEC, SM_INDEX_ERR_CHK_DEC, SM_INDEX_ANY}) {
    push(array_item(decimals, OT_DECIMAL));
    push(index_item(0));
    EXPECT_EQ(exec({op}), 1);
    const OT_STACK_NODE* r = rt_stack_pop(ctx_);
    EXPECT_EQ(std::memcmp(r->room, d, sizeof *d), 0) << rt_pcode_name_index(op);
    EXPECT_EQ(+r->item.flags, RT_FLAGS_INROOM);
    EXPECT_EQ(+r->item.type, OT_DECIMAL);
  }
  EXPECT_EQ(+e->value, address_of(d));
}

TEST_F(Index, AnyTypedReadsOwnTheirData) {
  OB_NARRAY* strings = bounded(OT_STRING, {{1, 2}});
  set_strings(strings, {"abc", "xyz"});
  looptest::Locals locals(ctx_, {array_item(strings, OT_STRING)});
  const OT_DATA_NODE* e = ot_array_index(ctx_, strings, 1);
  for (uint16_t op : {SM_INDEX, SM_INDEX_ANY}) {
    ASSERT_EQ(run_words(element(push_long(2), op) + ret()), RT_LOOP_DONE);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(slot_.item.value)), "xyz");
    // The plain read shares the element's text, of which the return hands
    // back a copy; the any read has a copy of its own.
    EXPECT_NE(+slot_.item.value, +e->value);
    ot_free_val_ptr(ctx_, &slot_.item);
  }
}

TEST_F(Index, ReferencePacketsAddressTheElement) {
  OB_NARRAY* array = bounded(OT_LONG, {{1, 3}});
  looptest::Locals locals(ctx_, {array_item(array)});
  ASSERT_EQ(run_words(element(push_long(2), SM_INDEX_RP) + ret()), RT_LOOP_DONE);
  OT_REFPAK* packet = reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(slot_.item.value));
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(+packet->kind, OT_REFPAK_VARIABLE);
  EXPECT_EQ(address_of(packet->item), address_of(ot_array_index(ctx_, array, 1)));
  EXPECT_EQ(slot_.item.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
  EXPECT_EQ(+slot_.item.type, OT_LONG);
  ot_release_refpak(ctx_, packet);
  // Without element there is nothing to refer to: the loop stops even
  // when errors are absorbed.
  rt_vm_state(ctx_)->errors_absorbed = 1;
  EXPECT_EQ(run_words(element(push_null(), SM_INDEX_RP) + ret()), RT_LOOP_STOPPED);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ARRAY_SUBSCRIPT);
}

}  // namespace
