// Results of synchronous calls: routines that are missing or have no code,
// the kinds of routine, the return value, a machine-code session's table.
#include <vector>

#include "invoke_fixture.h"
#include "kvplat_responder.h"
#include "windows.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/rterror.h"

namespace {

TEST_F(InvokeTest, MissingRoutineByNameIsToleratedOnlyForAnEvent) {
  event("ue_other", "long");
  const struct {
    uint32_t mode;
    int32_t code;
  } cases[] = {{OB_CALL_EVENT, OB_S_NO_SCRIPT}, {OB_CALL_FUNCTION, OB_E_NOT_FOUND}};
  for (const auto& c : cases) {
    OT_DATA_NODE result = longv(7);
    EXPECT_EQ(call_named(c.mode, "ue_missing", {}, &result), c.code) << c.mode;
    EXPECT_TRUE(is_null_of(result, OT_ANY)) << c.mode;
  }
}

TEST_F(InvokeTest, EventWithoutCodeFreesItsValueArgumentsAndAnswersNullOfItsType) {
  uint16_t warm = event("ue_warm", "long");
  uint16_t slot = event("ue_nocode", "long", {{"long", "n", OB_PASS_VALUE}, {"string", "s", OB_PASS_VALUE}});
  OT_DATA_NODE result{};
  ASSERT_EQ(call_event(warm, {}, &result), OB_S_NO_SCRIPT);
  DWORD before = bytes_in_use();
  OT_DATA_NODE text = stringv("a text the call takes over");
  ASSERT_GT(bytes_in_use(), before);
  result = longv(7);
  EXPECT_EQ(call_event(slot, {longv(3), text}, &result), OB_S_NO_SCRIPT);
  EXPECT_TRUE(is_null_of(result, OT_LONG));
  EXPECT_EQ(bytes_in_use(), before);
}

TEST_F(InvokeTest, ScriptRoutineAnswersTheLoopsCodeAndReturnValue) {
  uint16_t slot = event("ue_sum", "long", {{"long", "n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  const struct {
    std::vector<uint16_t> tail;  // after the probe's call
    int32_t answer;
    bool value;  // the result is the routine's return value
  } cases[] = {{words(push_long(42), return_top()), 0, true}, {fail_op(), RT_LOOP_STOPPED, false}};
  for (const auto& c : cases) {
    set_code(slot, words(probe_op(), c.tail));
    OT_DATA_NODE result{};
    EXPECT_EQ(call_event(slot, {longv(5)}, &result), c.answer);
    if (c.value)
      EXPECT_EQ(result.value, 42u);
    else
      EXPECT_TRUE(is_null_of(result, OT_ANY));
    ctx_->stop = 0;
  }
  ASSERT_EQ(probes_.size(), 2u);
  const ProbeRun& run = probes_[0];
  EXPECT_EQ(run.group_id, group()->group_id);
  EXPECT_EQ(run.class_id, OB_HNDL_CLASS(cls_));
  EXPECT_EQ(run.routine_id, proto(slot)->symbol);
  EXPECT_EQ(run.call_style, OB_STYLE_EVENT);
  ASSERT_EQ(run.args.size(), 1u);
  EXPECT_EQ(run.args[0].value, 5u);
  EXPECT_EQ(run.args[0].type, OT_LONG);
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(+ctx_->current_routine, nullptr);
}

TEST_F(InvokeTest, CallByNameRunsTheRoutineWithArgumentsOfTheDeclaredTypes) {
  uint16_t slot = event("ue_sum", "long", {{"long", "n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  // The routine answers its argument plus one.
  set_code(slot, words(probe_op(), push_local(0), push_long(1), std::vector<uint16_t>{SM_ADD_LONG}, return_top()));
  OT_DATA_NODE small{5, OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
  OT_DATA_NODE result{};
  EXPECT_EQ(call_named(OB_CALL_EVENT, "ue_sum", {small}, &result), 0);
  EXPECT_EQ(result.type, OT_LONG);
  EXPECT_EQ(result.value, 6u);
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(probes_[0].routine_id, proto(slot)->symbol);
  ASSERT_EQ(probes_[0].args.size(), 1u);
  EXPECT_EQ(probes_[0].args[0].type, OT_LONG);
  EXPECT_EQ(probes_[0].args[0].value, 5u);
}

TEST_F(InvokeTest, ArgumentsThatFindNoLocalStopTheCallBeforeItRuns) {
  uint16_t slot = event("ue_two", "long", {{"long", "a", OB_PASS_VALUE}, {"long", "b", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  set_code(slot, probe_op());
  OT_DATA_NODE result{};
  EXPECT_EQ(call_event(slot, {longv(1), longv(2)}, &result), OB_E_FAIL);
  EXPECT_TRUE(probes_.empty());
  EXPECT_EQ(+ctx_->call_depth, 0u);
}

TEST_F(InvokeTest, InstanceIsCurrentAndHeldWhileItsRoutineRuns) {
  uint16_t slot = event("ue_self", "long");
  script(slot, {});
  // The routine answers the current object.
  set_code(slot, words(probe_op(), std::vector<uint16_t>{SM_PUSH_THIS}, return_top()));
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(inst, nullptr);
  uint32_t holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  ob_insert_instance_ref(ctx_, inst, &holder);
  int32_t held = ob_object_reference_count(ctx_, inst);
  void* current_before = ctx_->curr_rtinst;
  int32_t held_during = 0;
  probe_hook_ = [&](obThis* ctx) { held_during = ob_object_reference_count(ctx, inst); };
  OT_DATA_NODE result{};
  EXPECT_EQ(ob_invoke_runtime_class(runtime(), ctx_, inst, slot, 0, nullptr, &result), 0);
  EXPECT_EQ(result.value, reinterpret_cast<uintptr_t>(inst));
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(probes_[0].instance, inst);
  // Held by the routine's call; the probe's call from it runs on the same
  // instance, which the running-instance stack keeps, and takes none.
  EXPECT_EQ(held_during, held + 1);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), held);
  EXPECT_EQ(+ctx_->curr_rtinst, current_before);

  // The last outside reference dropped inside that nested call: the
  // instance stays the routine's current object after the nested call has
  // returned, and the routine answers it.
  probes_.clear();
  probe_hook_ = [&](obThis* ctx) { ob_clear_instance_ref(ctx, &holder); };
  result = OT_DATA_NODE{};
  EXPECT_EQ(ob_invoke_runtime_class(runtime(), ctx_, inst, slot, 0, nullptr, &result), 0);
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(holder, 0u);
  EXPECT_EQ(result.value, reinterpret_cast<uintptr_t>(inst));
  EXPECT_EQ(+ctx_->curr_rtinst, current_before);
  ob_destroy_obinst(ctx_, inst);
}

// A call by slot keeps where it led: the calls after it skip the
// preparation. Each step below runs one call and says what it must see,
// the same as a prepared call would.
TEST_F(InvokeTest, RepeatedCallsBySlotRunWhatThePreparationFinds) {
  uint16_t first = event("ue_first", "long", {{"long", "n", OB_PASS_READONLY}, {"long", "m", OB_PASS_VALUE}});
  uint16_t second = event("ue_second", "long", {{"long", "n", OB_PASS_VALUE}, {"long", "m", OB_PASS_VALUE}});
  script(first, {OT_LONG, OT_LONG});
  script(second, {OT_LONG, OT_LONG});
  // Each routine answers its own mark plus its first argument.
  auto code = [&](int32_t mark) {
    return words(probe_op(), push_local(0), push_long(mark), std::vector<uint16_t>{SM_ADD_LONG}, return_top());
  };
  set_code(first, code(100));
  set_code(second, code(200));
  enum Change { kNone, kNewCode, kOtherRecord, kOtherRoutine, kNoScript };
  const struct {
    Change change;
    int32_t code;
    uint32_t answer;  // 0: no value
    uint16_t symbol_of;  // the slot whose routine runs
  } steps[] = {
      {kNone, OB_S_OK, 105, first},       // prepared, and kept
      {kNone, OB_S_OK, 105, first},       // kept: the same routine, frame and arguments
      {kNewCode, OB_S_OK, 305, first},    // the routine's new code runs
      {kOtherRecord, OB_S_OK, 205, first},  // the prototype's new routine record runs
      {kOtherRoutine, OB_S_OK, 205, second},  // the slot leads elsewhere after the tables changed
      {kNoScript, OB_E_FAIL, 0, 0},       // a routine of another kind is no script to run
  };
  int row = 0;
  for (const auto& s : steps) {
    if (s.change == kNewCode) set_code(first, code(300));
    if (s.change == kOtherRecord) ob_proto_set_routine(ctx_, calc(), calc()->vtable[first].proto, proto(second)->code);
    if (s.change == kOtherRoutine) {
      calc()->vtable[first].proto = calc()->vtable[second].proto;
      ob_group_generation_raise();
    }
    if (s.change == kNoScript) make_kind(first, OB_PKIND_REMOTE);
    probes_.clear();
    OT_DATA_NODE result{};
    EXPECT_EQ(call_event(first, {longv(5), longv(6)}, &result), s.code) << row;
    if (!s.answer) {
      EXPECT_TRUE(probes_.empty()) << row;
      ++row;
      continue;
    }
    EXPECT_EQ(result.value, s.answer) << row;
    ASSERT_EQ(probes_.size(), 1u) << row;
    const ProbeRun& run = probes_[0];
    // A kept route's frame says what the prepared call's says.
    EXPECT_EQ(run.group_id, group()->group_id) << row;
    EXPECT_EQ(run.routine_id, proto(s.symbol_of)->symbol) << row;
    EXPECT_EQ(run.class_id, OB_HNDL_CLASS(cls_)) << row;
    EXPECT_EQ(run.call_style, OB_STYLE_EVENT) << row;
    EXPECT_EQ(run.frames, 1u) << row;
    ASSERT_EQ(run.args.size(), 2u) << row;
    EXPECT_EQ(run.args[0].value, 5u) << row;
    EXPECT_EQ(run.args[1].value, 6u) << row;
    // A read-only parameter takes the caller's data, a value parameter its own.
    const bool readonly = s.symbol_of == first;
    EXPECT_EQ(run.args[0].flags & OT_FLAG_REFMASK, readonly ? OT_FLAG_REFMASK : 0u) << row;
    EXPECT_EQ(run.args[1].flags & OT_FLAG_REFMASK, 0u) << row;
    EXPECT_EQ(+ctx_->call_depth, 0u) << row;
    ++row;
  }
}

// A native function that checks the argument list it is called with.
int32_t g_native_answer = 1;
int32_t g_native_stop = 0;
uint32_t g_native_seen = 0;
int32_t OBAPI native_fn(obThis* ctx, uint32_t argc) {
  auto* list = ctx->arglist;
  g_native_seen = argc && list && list->args ? list->args[0].value : 0xFFFFFFFFu;
  ctx->stop = g_native_stop;
  return g_native_answer;
}

// Answers every assertion box with Ignore, counting them.
int g_assertions = 0;
int CALLBACK ignore_assertion(LPCSTR caption, LPCSTR, UINT, void*) {
  if (strcmp(caption, "Assertion Failure") == 0) ++g_assertions;
  return IDIGNORE;
}

TEST_F(InvokeTest, RoutineKindsThatDoNotRunAScript) {
  uint16_t slot = event("ue_kind", "long", {{"long", "n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  set_code(slot, probe_op());
  const struct {
    uint16_t kind;
    int32_t protected_session;
    bool bound;
    int32_t native_answer;
    int32_t native_stop;
    int32_t code;
    int error;     // runtime error raised, 0 none
    bool called;   // the native function ran with the argument
  } cases[] = {
      {OB_PKIND_SYSFUNC, 0, false, 1, 0, OB_E_SYSTEM_FUNC, 0, false},  // an internal error: asserts
      {OB_PKIND_REMOTE, 0, false, 1, 0, OB_E_FAIL, 0, false},
      {OB_PKIND_EXTERNAL, 1, false, 1, 0, OB_E_FAIL, 20570, false},
      {OB_PKIND_NATIVE, 0, true, 1, 0, OB_S_OK, 0, true},
      {OB_PKIND_NATIVE, 0, true, 7, 0, OB_S_OK, 0, true},
      {OB_PKIND_NATIVE, 0, true, 0, 0, OB_E_FAIL, 0, true},
      {OB_PKIND_NATIVE, 0, true, 1, 1, OB_E_FAIL, 0, true},
      // unbound and declared without a library: binding finds no library
      {OB_PKIND_NATIVE, 0, false, 1, 0, OB_E_FAIL, RT_ERR_DLL_OPEN, false},
      // a library function declared by the application, in a protected session
      {OB_PKIND_NATIVE, 1, true, 1, 0, OB_E_FAIL, 20570, false},
  };
  kvplat_set_responder(ignore_assertion, nullptr);
  g_assertions = 0;
  int row = 0;
  for (const auto& c : cases) {
    make_kind(slot, c.kind);
    calc()->proto_list[calc()->vtable[slot].proto].native = c.bound ? (void*)native_fn : nullptr;
    ctx_->protected_session = c.protected_session;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    g_native_answer = c.native_answer;
    g_native_stop = c.native_stop;
    g_native_seen = 0;
    void* arglist = ctx_->arglist;
    OT_DATA_NODE result = longv(1);
    EXPECT_EQ(call_event(slot, {longv(9)}, &result), c.code) << row;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << row;
    EXPECT_EQ(g_native_seen, c.called ? 9u : 0u) << row;
    EXPECT_EQ(+ctx_->arglist, arglist) << row;
    if (c.code < 0) {
      EXPECT_TRUE(is_null_of(result, OT_ANY)) << row;
    }
    EXPECT_EQ(g_assertions, c.kind == OB_PKIND_SYSFUNC ? 1 : 0) << row;
    g_assertions = 0;
    ++row;
  }
  kvplat_set_responder(nullptr, nullptr);
  ctx_->stop = 0;
  EXPECT_TRUE(probes_.empty()) << "the script of the slot never runs";
}

// What the native function of the next test sees of its instance: the
// holders counted while it runs; and the one outside holder it drops.
OB_OBJECT* g_held_inst = nullptr;
uint32_t* g_drop_holder = nullptr;
int32_t g_holders_seen = -1;
int32_t OBAPI holder_counting_native(obThis* ctx, uint32_t) {
  g_holders_seen = ob_object_reference_count(ctx, g_held_inst);
  if (g_drop_holder) ob_clear_instance_ref(ctx, g_drop_holder);
  // Still there, and still the current object, after its last outside
  // holder went.
  return ctx->curr_rtinst == g_held_inst && ob_object_reference_count(ctx, g_held_inst) >= 1 ? 1 : 0;
}

// A native routine called on an instance holds it for the call, nested in
// the first call and those its kept route takes: the count rises by one
// while the call runs and falls back after it, and an instance whose last
// outside holder goes inside the call lives until the call has returned,
// held by nothing after it.
TEST_F(InvokeTest, ANativeRoutineHoldsItsInstanceUntilItReturns) {
  const uint16_t slot = event("ue_held", "long");
  script(slot, {});
  make_kind(slot, OB_PKIND_NATIVE);
  calc()->proto_list[calc()->vtable[slot].proto].native = (void*)holder_counting_native;
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(inst, nullptr);
  uint32_t holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  ob_insert_instance_ref(ctx_, inst, &holder);
  const int32_t held = ob_object_reference_count(ctx_, inst);
  g_held_inst = inst;
  g_drop_holder = nullptr;
  OT_DATA_NODE result{};
  for (int round = 0; round < 2; ++round) {  // the first call and the kept route's
    g_holders_seen = -1;
    EXPECT_EQ(ob_invoke_runtime_class(runtime(), ctx_, inst, slot, 0, nullptr, &result), OB_S_OK) << round;
    EXPECT_EQ(g_holders_seen, held + 1) << round;
    EXPECT_EQ(ob_object_reference_count(ctx_, inst), held) << round;
  }
  // The last outside holder dropped inside the call.
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx_, OB_HNDL_GROUP(cls_));
  ASSERT_NE(entry, nullptr);
  const uint32_t live = entry->instance_count;
  g_drop_holder = &holder;
  EXPECT_EQ(ob_invoke_runtime_class(runtime(), ctx_, inst, slot, 0, nullptr, &result), OB_S_OK);
  EXPECT_EQ(holder, 0u);
  EXPECT_EQ(entry->instance_count, live) << "held by the call until it returned";
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 0) << "and by nothing after";
  // Nothing holds it: the next collection takes it.
  ctx_->runtime_flag = 1;
  ob_run_garbage_collection(ctx_, 1);
  EXPECT_EQ(entry->instance_count, live - 1);
  g_drop_holder = nullptr;
  g_held_inst = nullptr;
}

// What a native function was called with: its argument list's items and
// their groups.
struct NativeCall {
  std::vector<OT_DATA_NODE> args;
  std::vector<uint16_t> groups;
};
std::vector<NativeCall> g_native_calls;
int32_t OBAPI recording_native(obThis* ctx, uint32_t argc) {
  auto* list = ctx->arglist;
  NativeCall call;
  for (uint32_t i = 0; list && list->args && i < argc; ++i) {
    call.args.push_back(list->args[i]);
    call.groups.push_back(list->groups ? list->groups[i] : 0xBAD);
  }
  g_native_calls.push_back(call);
  return 1;
}

// A native routine called by slot again takes the route its first call
// kept: it gets its arguments and their groups as the preparation gave
// them, from the caller's array and from the expression stack, a read-only
// one marked as the caller's.
TEST_F(InvokeTest, ANativeRoutineCalledAgainBySlotGetsWhatThePreparationGave) {
  const uint16_t slot = event("ue_lib", "long",
                              {{"long", "n", OB_PASS_READONLY}, {"string", "s", OB_PASS_VALUE}, {"long", "m", OB_PASS_VALUE}});
  make_kind(slot, OB_PKIND_NATIVE);
  calc()->proto_list[calc()->vtable[slot].proto].native = (void*)recording_native;
  const std::vector<OT_DATA_NODE> args = {longv(9), stringv("text"), longv(4)};
  auto* stack = static_cast<OT_STACK_NODE*>(kvstg_alc(pool_, 4 * sizeof(OT_STACK_NODE), nullptr));
  ASSERT_NE(stack, nullptr);
  for (bool from_stack : {false, true}) {
    SCOPED_TRACE(from_stack ? "from the expression stack" : "from the caller's array");
    ob_group_generation_raise();  // the first call is prepared
    g_native_calls.clear();
    for (int i = 0; i < 3; ++i) {
      OT_DATA_NODE result{};
      if (!from_stack) {
        ASSERT_EQ(call_event(slot, args, &result), OB_S_OK);
        continue;
      }
      ctx_->expr_base = stack;
      ctx_->expr_capacity = 4;
      for (uint16_t a = 0; a < 3; ++a) stack[a] = OT_STACK_NODE{args[a], {}, static_cast<uint16_t>(40 + a)};
      ctx_->expr_top = stack + 3;
      ASSERT_EQ(ob_invoke_runtime_class(runtime(), ctx_, nullptr, slot, 3, nullptr, &result), OB_S_OK);
    }
    ASSERT_EQ(g_native_calls.size(), 3u);
    const NativeCall& prepared = g_native_calls[0];
    ASSERT_EQ(prepared.args.size(), 3u);
    EXPECT_EQ(prepared.args[0].flags & OT_FLAG_REFMASK, OT_FLAG_REFMASK);
    for (uint16_t a = 0; a < 3; ++a) EXPECT_EQ(prepared.args[a].value, args[a].value);
    if (from_stack) {
      EXPECT_EQ(prepared.groups, (std::vector<uint16_t>{40, 41, 42}));
    }
    for (size_t i = 1; i < g_native_calls.size(); ++i) {
      const NativeCall& again = g_native_calls[i];
      ASSERT_EQ(again.args.size(), prepared.args.size()) << i;
      for (size_t a = 0; a < again.args.size(); ++a) {
        EXPECT_EQ(again.args[a].value, prepared.args[a].value) << i << " " << a;
        EXPECT_EQ(again.args[a].flags, prepared.args[a].flags) << i << " " << a;
        EXPECT_EQ(again.args[a].type, prepared.args[a].type) << i << " " << a;
      }
      EXPECT_EQ(again.groups, prepared.groups) << i;
    }
  }
}

TEST_F(InvokeTest, MachineCodeSessionCallsTheSlotsNativeFunction) {
  uint16_t slot = event("ue_native", "long");
  probe_slot();  // declared before the table of natives is sized
  OB_RUNTIME_CLASS* rc = runtime();
  ASSERT_NE(rc, nullptr);
  ctx_->native_binding = 1;
  OT_DATA_NODE result = longv(1);
  EXPECT_EQ(ob_invoke_runtime_class(rc, ctx_, nullptr, slot, 0, nullptr, &result), OB_S_NO_SCRIPT);
  EXPECT_TRUE(is_null_of(result, OT_ANY));

  std::vector<void*> table(calc()->header->vtable_size, nullptr);
  table[slot] = (void*)native_fn;
  rc->natives = table.data();
  OT_DATA_NODE arg = longv(11);
  const struct {
    int32_t answer;
    int32_t stop;
    int32_t code;
  } cases[] = {{1, 0, OB_S_OK}, {0, 0, OB_E_FAIL}, {1, 1, OB_E_FAIL}};
  for (const auto& c : cases) {
    g_native_answer = c.answer;
    g_native_stop = c.stop;
    ctx_->stop = 0;
    EXPECT_EQ(ob_invoke_runtime_class(rc, ctx_, nullptr, slot, 1, &arg, &result), c.code) << c.answer << c.stop;
    EXPECT_EQ(g_native_seen, 11u);
  }
  // By name: the resolved slot's function; a call that fails is tolerated
  // only as an event. Resolution looks at slots that have a routine.
  script(slot, {});
  set_code(slot, probe_op());
  const struct {
    uint32_t mode;
    const char* name;
    int32_t answer;
    int32_t code;
    bool called;
  } named[] = {{OB_CALL_EVENT, "ue_native", 1, OB_S_OK, true},
               {OB_CALL_EVENT, "ue_native", 0, OB_S_OK, true},
               {OB_CALL_FUNCTION, "of_missing", 1, OB_E_FAIL, false},
               {OB_CALL_EVENT, "ue_missing", 1, OB_S_OK, false}};
  for (const auto& c : named) {
    g_native_answer = c.answer;
    g_native_stop = 0;
    g_native_seen = 0;
    ctx_->stop = 0;
    EXPECT_EQ(ob_invoke_runtime_class_by_name(rc, ctx_, nullptr, c.mode, c.name, 0, nullptr, &result), c.code)
        << c.name << c.answer;
    EXPECT_EQ(g_native_seen, c.called ? 0xFFFFFFFFu : 0u) << c.name << c.answer;
  }
  ctx_->stop = 0;
  rc->natives = nullptr;
  ctx_->native_binding = 0;
  EXPECT_TRUE(probes_.empty()) << "the script of the slot never runs";
}

}  // namespace
