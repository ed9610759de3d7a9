// A collection that starts while a returning call releases its locals (the
// destructor of an object a local held last asks for one) sees the call's
// other locals and what it returns.
#include "invoke_fixture.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "kvsysslots.h"

namespace {

bool g_collect = false;

// n_calc's destructor while the test asks: a collection.
int32_t OBAPI collect(obThis* ctx, uint32_t) {
  if (g_collect) ob_run_garbage_collection(ctx, 1);
  return 1;
}

uint32_t word_of(const OB_OBJECT* o) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)); }

// ue_r's first local holds the only counted reference to one object, its
// second the only (uncounted) reference to another, as a by-reference
// write-back of a posted call leaves it; ue_r returns the second. The
// outermost call's release of the first destroys it, and the destructor's
// collection must keep the second, which the call hands back.
TEST_F(InvokeTest, ACollectionInAClosingCallsReleaseSeesItsOtherLocalsAndItsReturn) {
  // The class's first two events are its constructor and destructor.
  ASSERT_EQ(event("create", "long"), KV_SYSSLOT_KORVOBJECT_CREATE);
  ASSERT_EQ(event("destroy", "long"), KV_SYSSLOT_KORVOBJECT_DESTROY);
  const uint16_t r = event("ue_r", "any");
  script(r, {OT_ANY, OT_ANY});
  set_code(r, words(probe_op(), push_local(1), return_top()));
  bind_native(KV_SYSSLOT_KORVOBJECT_DESTROY, &collect);
  ctx_->runtime_flag = 1;
  OB_OBJECT* const first = ob_create_obinst(ctx_, cls_);
  OB_OBJECT* const second = ob_create_obinst(ctx_, cls_);
  ASSERT_TRUE(first && second);
  const uint16_t type = OB_HNDL_CLASS(cls_);
  probe_hook_ = [&](obThis* ctx) {
    OB_ROUTINE* running = ob_call_stack_top(ctx)->routine;
    OT_DATA_NODE& a = running->value_slots[0].value;
    OT_DATA_NODE& b = running->value_slots[1].value;
    a = OT_DATA_NODE{word_of(first), OT_WITH_STYLE(0, OT_STYLE_HEAP), type};
    ob_insert_instance_ref(ctx, first, &a.value);
    b = OT_DATA_NODE{0, OT_WITH_STYLE(0, OT_STYLE_HEAP), type};
    ob_assign_obinst_ref(ctx, &b.value, second);
  };
  g_collect = true;
  OT_DATA_NODE result{};
  EXPECT_EQ(call_event(r, {}, &result), OB_S_OK);
  g_collect = false;
  EXPECT_EQ(result.value, word_of(second)) << "the returned object went with the collection";
  const OB_GROUP_ENTRY* state = ob_find_group_state(ctx_, group()->group_id);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->instance_count, 1u) << "the first object goes, the second stays";
  if (result.value == word_of(second)) second->destroy(1, 1);
}

}  // namespace
