// The system class's script methods as a script calls them: arguments in
// the session's argument list, the result read from the call level's slot.
#include <vector>

#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rtvmstate.h"
#include "values_fixture.h"

namespace {

// Runs each method through the same steps a script call needs, so the tests only supply arguments
// and look at the result.
class ValueSysMethods : public ValuesTest {
 protected:
  // OBAPI belongs to the pointer type, since a pointer with another calling convention could not
  // hold the exported methods.
  typedef int(OBAPI* Method)(obThis*, uint32_t);
  // Calls the method with the arguments; the returned item (type 0 when no
  // value was set).
  OT_DATA_NODE call(Method method, std::vector<OT_DATA_NODE> args = {}) {
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    // Cleared so that a value left by an earlier call is not mistaken for the result of this one.
    rt_vm_state(ctx_)->return_set = 0;
    EXPECT_EQ(method(ctx_, static_cast<uint32_t>(args.size())), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    OT_STACK_NODE* slot = ot_get_return_value(ctx_, &group);
    // The vector is a by-value copy which the method may write to; keeping it lets a test inspect
    // by-reference results after the call.
    args_ = args;
    return slot ? slot->item : OT_DATA_NODE{};
  }
  static OT_DATA_NODE longv(int32_t v) { return OT_DATA_NODE{static_cast<uint32_t>(v), 0x1D00, OT_LONG}; }
  std::vector<OT_DATA_NODE> args_;  // the arguments of the last call, as the method left them
};

TEST_F(ValueSysMethods, CollectionIntervalIsReadAndReplaced) {
  OT_DATA_NODE r = call(ot_GarbageCollectGetTimeLimit);
  EXPECT_EQ(r.type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(r.value), 500) << "a session starts with 500 ms";
  const struct {
    OT_DATA_NODE arg;
    bool null_result;
    uint32_t previous, after;
  } cases[] = {
      {longv(1200), false, 500, 1200},
      {OT_DATA_NODE{0, 0x1D01, OT_LONG}, true, 0, 1200},
      {longv(40), false, 1200, 40},
  };
  // The cases build on each other and must stay in order: 500 becomes 1200, the null argument
  // leaves 1200 in place, and the last case finds 1200 and sets 40.
  for (const auto& c : cases) {
    r = call(ot_GarbageCollectSetTimeLimit, {c.arg});
    EXPECT_EQ(r.flags & OT_FLAG_NULL, c.null_result ? OT_FLAG_NULL : 0);
    // A null result carries no previous interval, so the 0 in that row is only a filler.
    if (!c.null_result) {
      EXPECT_EQ(r.value, c.previous);
    }
    // The unary plus passes a plain value instead of binding the macro's reference parameter to
    // the session's field.
    EXPECT_EQ(+ctx_->gc_interval, c.after);
  }
}

TEST_F(ValueSysMethods, MemoryFiguresComeFromThePool) {
  // All three start out null, so the flag check below fails if a method stores the value without
  // clearing the flag.
  OT_DATA_NODE total{0, 0x1D01, OT_LONG}, used{0, 0x1D01, OT_LONG}, free{0, 0x1D01, OT_LONG};
  OT_DATA_NODE r = call(ot_system_memory, {total, used, free});
  KVSTG_STAT stat{};
  kvstg_stat(pool_, &stat);
  EXPECT_EQ(r.type, OT_LONG);
  EXPECT_EQ(r.value, stat.total_size);
  EXPECT_EQ(args_[0].value, stat.total_size);
  // Use is only required to be nonzero, while the total is compared exactly with the pool's own
  // figure.
  EXPECT_GT(args_[1].value, 0u);
  EXPECT_EQ(args_[0].flags & OT_FLAG_NULL, 0) << "the by-reference longs are set";
  // a variable reached through a reference packet
  OT_DATA_NODE variable{0, 0x1D01, OT_LONG};
  // The argument now holds the packet's address, so the figure has to land in the variable behind
  // it and not in the argument item.
  OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &variable, OB_NO_GROUP);
  ASSERT_NE(packet, nullptr);
  r = call(ot_system_memory, {OT_DATA_NODE{word(packet), 0x0C80, OT_LONG}, used, free});
  // Read afresh, because making the packet and the second call may have changed the pool's
  // figures.
  kvstg_stat(pool_, &stat);
  EXPECT_EQ(variable.value, stat.total_size);
  EXPECT_EQ(variable.value, r.value);
  ot_release_refpak(ctx_, packet);
}

TEST_F(ValueSysMethods, DebugHooksAnswerTheirLongs) {
  // The starting generation depends on what ran earlier, so only the step of one between two calls
  // is checked.
  const int32_t first = static_cast<int32_t>(call(ot_mem_dbg_nextGeneration).value);
  EXPECT_EQ(static_cast<int32_t>(call(ot_mem_dbg_nextGeneration).value), first + 1);
  const struct {
    Method method;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {{ot_mem_dbg_dumpLeaks, {longv(first)}}, {ot_mem_dbg_dumpHeap, {}}, {ot_cause_gpf, {}}};
  for (const auto& c : cases) {
    OT_DATA_NODE r = call(c.method, c.args);
    EXPECT_EQ(r.type, OT_LONG);
    EXPECT_EQ(r.value, 0u);
  }
  // These two are kept out of the table because they set no value: the returned item stays void
  // instead of a long 0.
  EXPECT_EQ(call(ot_GarbageCollect).type, OT_VOID) << "no value";
  EXPECT_EQ(call(ot_SetExternalEventHandler).type, OT_VOID);
}

}  // namespace
