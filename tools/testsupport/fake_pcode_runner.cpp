// Test support: the recording stand-in for the interpreter's block runner.
#include "fake_pcode_runner.h"

#include "oblookup.h"
#include "obroutlist.h"
#include "otvalue.h"
#include "shlist.h"

namespace {
// The installed runner is a plain function with no state of its own, so it reaches the living fake
// through this pointer; one fake at a time.
obtest::FakePcodeRunner* g_active = nullptr;

// The runner the fake installs in the execution loop's place.
int32_t OBAPI fake_block_runner(obThis* ctx, OB_CLASS_DEF* def, OB_PCODE_BLK* block) {
  return g_active ? g_active->run(ctx, def, block) : OB_E_FAIL;
}
}

namespace obtest {

FakePcodeRunner::FakePcodeRunner() : previous_(ob_set_pcode_runner(fake_block_runner)) { g_active = this; }

FakePcodeRunner::~FakePcodeRunner() {
  g_active = nullptr;
  ob_set_pcode_runner(previous_);
}

int32_t FakePcodeRunner::run(obThis* ctx, OB_CLASS_DEF*, OB_PCODE_BLK* block) {
  FakeRun r{};
  auto* stack = static_cast<SH_LIST*>(ctx->call_stack);
  auto* frame = stack ? static_cast<OB_ROUTINE_FRAME*>(shlist_get_last(stack)) : nullptr;
  if (!quiet_) {
    r.depth = ctx->call_depth;
    r.frames = stack ? shlist_get_count(stack) : 0;
    r.stop = ctx->stop;
    r.close_nesting = ctx->close_nesting;
    r.block = block;
    if (frame) {
      r.group_id = frame->group_id;
      r.class_id = frame->class_id;
      r.routine_id = frame->routine_id;
      r.call_style = frame->call_style;
      OB_LOOKUP* locals = frame->routine ? frame->routine->locals.lookup : nullptr;
      // Bounded by both counts: with three arguments and two locals, two values are recorded.
      for (uint32_t i = 0; locals && i < frame->arg_count && i < locals->count; ++i)
        r.args.push_back(locals->entries[i].value);
    }
    // Stored before the body runs, so an outer run precedes its nested ones. The body gets the
    // local record, which stays valid when nested runs grow the vector.
    runs_.push_back(r);
  }
  // Read before the body, which may change the session's return slot.
  auto* slot = static_cast<OT_STACK_NODE*>(ctx->return_slot);
  int32_t code = body_ ? body_(ctx, r) : answer_;
  if (has_return_) {
    if (slot) slot->item = return_value_;
    // Set whatever the code, even without a slot to fill.
    ctx->returning = 1;
  }
  return code;
}

}  // namespace obtest
