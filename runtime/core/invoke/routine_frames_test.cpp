// Frames and routine instances around script calls: nesting, the session's
// state while an event of the application object runs, the expression
// stack when the outermost call returns.
#include "invoke_fixture.h"
#include "ob_session.h"
#include "core/api/obconpool.h"
#include "core/api/obinst.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtdebug.h"
#include "core/api/rtexec.h"
#include "rtthread.h"
#include "core/api/rtvmstate.h"
#include "heapkit.h"
#include "shgrwblk.h"
#include "value_memory.h"

#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

uint32_t frames(obThis* ctx) { return ob_call_stack_count(ctx); }

TEST_F(InvokeTest, PushAndPopKeepTheCallersFrameAndRoutineInstance) {
  uint16_t slot = event("ue_a", "long");
  script(slot, {OT_LONG});
  OB_ROUTINE* record = &calc()->routlist->records[OB_ROUTINE_INDEX(proto(slot)->code)];
  ctx_->run_group = 3;
  ctx_->run_class = 0x8004;
  ctx_->pc = 17;
  OB_ROUTINE* outer = ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 5, OB_STYLE_FUNCTION, 0);
  ASSERT_NE(outer, nullptr);
  EXPECT_NE(outer, record);
  OB_ROUTINE* inner = ob_push_routine(ctx_, record, group()->subpool, 2, 0x8002, 6, OB_STYLE_EVENT, 1);
  ASSERT_NE(inner, nullptr);
  // Each instance shares the record's local table (names, attributes) and
  // has values of its own.
  EXPECT_EQ(+inner->locals.lookup, +record->locals.lookup);
  ASSERT_NE(+inner->value_slots, nullptr);
  EXPECT_NE(+inner->value_slots, +outer->value_slots);
  EXPECT_EQ(+inner->value_count, +record->locals.lookup->count);
  EXPECT_EQ(+ctx_->call_depth, 2u);
  OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx_);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(+frame->routine, inner);
  EXPECT_EQ(+frame->group_id, 2);
  EXPECT_EQ(+frame->class_id, 0x8002);
  EXPECT_EQ(+frame->routine_id, 6);
  EXPECT_EQ(+frame->call_style, OB_STYLE_EVENT);
  EXPECT_EQ(+frame->arg_count, 1u);
  EXPECT_EQ(+frame->caller, OB_HNDL(3, 0x8004));
  EXPECT_EQ(+frame->caller_pc, 17u);
  EXPECT_EQ(+frame->caller_code, +inner->code);
  EXPECT_EQ(ob_pop_routine(ctx_), outer);
  EXPECT_EQ(+ctx_->call_depth, 1u);
  EXPECT_EQ(ob_pop_routine(ctx_), nullptr);
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(ob_pop_routine(ctx_), nullptr);
  EXPECT_EQ(+ctx_->call_depth, 0u);
}

// Frames nested far deeper than the frame arena holds, and a frame taken
// off the stack and put back later while other calls come and go (as the
// debugger does): every routine instance keeps its own locals, and when the
// last frame is popped nothing is left allocated.
TEST_F(InvokeTest, DeepAndReorderedFramesKeepTheirLocals) {
  uint16_t slot = event("ue_a", "long", {{"long", "n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  OB_ROUTINE* record = &calc()->routlist->records[OB_ROUTINE_INDEX(proto(slot)->code)];
  auto local0 = [](OB_ROUTINE* inst) -> OT_DATA_NODE& { return *ob_local_value(ob_routine_locals(inst), 0); };
  // The call-stack list is made by the first push and kept.
  ASSERT_NE(ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 5, OB_STYLE_FUNCTION, 0), nullptr);
  const OB_ROUTINE_FRAME* first_frame = ob_call_stack_top(ctx_);
  ob_pop_routine(ctx_);
  const DWORD before = bytes_in_use();
  constexpr uint32_t kDepth = 300;
  std::vector<OB_ROUTINE*> insts;
  for (uint32_t i = 0; i < kDepth; ++i) {
    OB_ROUTINE* inst = ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 5, OB_STYLE_FUNCTION, 0);
    ASSERT_NE(inst, nullptr) << i;
    ASSERT_NE(ob_local_value(ob_routine_locals(inst), 0), nullptr);
    local0(inst).value = 1000 + i;
    insts.push_back(inst);
  }
  for (uint32_t i = 0; i < kDepth; ++i) ASSERT_EQ(+local0(insts[i]).value, 1000 + i) << i;
  for (uint32_t i = kDepth; i-- > 1;) ASSERT_EQ(ob_pop_routine(ctx_), insts[i - 1]) << i;

  // The newest frame (insts[0] below it) leaves the list, a call is pushed,
  // the frame comes back above it.
  OB_ROUTINE* held = ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 6, OB_STYLE_FUNCTION, 0);
  ASSERT_NE(held, nullptr);
  OB_ROUTINE_FRAME* frame = ob_call_stack_pop(ctx_);
  ctx_->call_depth--;
  OB_ROUTINE* other = ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 7, OB_STYLE_FUNCTION, 0);
  ASSERT_NE(other, nullptr);
  local0(other).value = 88;
  // Put back above the newer call: it is popped first.
  ASSERT_NE(ob_call_stack_push(ctx_, frame), 0);
  ctx_->call_depth++;
  EXPECT_EQ(ob_pop_routine(ctx_), other);
  EXPECT_EQ(+local0(other).value, 88u);
  OB_ROUTINE* again = ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 8, OB_STYLE_FUNCTION, 0);
  ASSERT_NE(again, nullptr);
  local0(again).value = 99;
  EXPECT_EQ(+local0(other).value, 88u);
  EXPECT_EQ(ob_pop_routine(ctx_), other);
  EXPECT_EQ(ob_pop_routine(ctx_), insts[0]);
  EXPECT_EQ(+local0(insts[0]).value, 1000u);
  EXPECT_EQ(ob_pop_routine(ctx_), nullptr);
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(bytes_in_use(), before);
  // The frame given back out of order went with the frames above it: the
  // next call's frame lies where the first one did.
  ASSERT_NE(ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, 5, OB_STYLE_FUNCTION, 0), nullptr);
  EXPECT_EQ(ob_call_stack_top(ctx_), first_frame);
  ob_pop_routine(ctx_);
}

// A null frame is not put on the call stack: every reader of the stack
// (the collector's walk, the debugger's, a return to the caller) takes each
// frame on it as one.
TEST_F(InvokeTest, CallStackRefusesANullFrame) {
  const uint16_t slot = event("ue_a", "long");
  script(slot, {});
  OB_ROUTINE* inst = ob_push_routine(ctx_, record(slot), group()->subpool, 1, 0x8001, 5, OB_STYLE_FUNCTION, 0);
  ASSERT_NE(inst, nullptr);
  OB_ROUTINE_FRAME* pushed = ob_call_stack_top(ctx_);
  EXPECT_EQ(ob_call_stack_push(ctx_, nullptr), 0);
  EXPECT_EQ(ob_call_stack_count(ctx_), 1u);
  EXPECT_EQ(ob_call_stack_top(ctx_), pushed);
  // The pushed frame's return finds no caller below it.
  EXPECT_EQ(ob_pop_routine(ctx_), nullptr);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  EXPECT_EQ(+ctx_->call_depth, 0u);
}

// A routine whose record gives its string parameter a text of its own to
// start from: every call copies that text into its local, unless the
// argument takes the local over.
class HeldLocalTest : public InvokeTest {
 protected:
  void SetUp() override {
    InvokeTest::SetUp();
    slot_ = event("ue_s", "long", {{"string", "s", OB_PASS_VALUE}});
    script(slot_, {OT_STRING});
    record_ = record(slot_);
    OT_DATA_NODE& local = record_->locals.lookup->entries[0].value;
    initial_ = stringv("initial text");
    local.value = initial_.value;
    local.flags = static_cast<uint16_t>(OT_WITH_STYLE(local.flags & ~OT_FLAG_NULL, OT_STYLE_HEAP));
  }
  // Opens the routine with one string argument, which the call takes over.
  bool open_with(const char* text) {
    OT_DATA_NODE arg = stringv(text);
    if (ob_open_routine_inst(ctx_, group(), calc(), proto(slot_)->symbol, &arg, 1, OB_STYLE_EVENT)) return true;
    ot_free_val_ptr(ctx_, &arg);
    return false;
  }
  // The record's own text is there as it was.
  void expect_record_intact() {
    const OT_DATA_NODE& v = record_->locals.lookup->entries[0].value;
    EXPECT_EQ(v.value, initial_.value);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(v.value)), "initial text");
  }
  uint16_t slot_ = 0;
  OB_ROUTINE* record_ = nullptr;
  OT_DATA_NODE initial_{};
};

// Calls nested deeper than the frame arena holds take pool blocks: what
// the arguments took over is let go with each call, and nothing else stays
// behind.
TEST_F(HeldLocalTest, DeepCallsBindingTheirArgumentsLeaveNothingBehind) {
  ASSERT_TRUE(open_with("warm"));
  ob_close_routine_inst(ctx_);
  const DWORD before = bytes_in_use();
  constexpr uint32_t kDepth = 300;
  for (uint32_t i = 0; i < kDepth; ++i) {
    ASSERT_TRUE(open_with("argument")) << i;
    ASSERT_STREQ(reinterpret_cast<const char*>(
                     static_cast<uintptr_t>(ob_local_value(ob_routine_locals(ctx_->current_routine), 0)->value)),
                 "argument");
  }
  for (uint32_t i = 0; i < kDepth; ++i) ob_close_routine_inst(ctx_);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  EXPECT_EQ(bytes_in_use(), before);
  expect_record_intact();
}

// The texts that a call's locals took over are let go when it returns,
// wherever they lie among locals that hold none: the first local, a later
// one, or some of several.
TEST_F(InvokeTest, HeldLocalsAreLetGoWhereverTheyLie) {
  const struct {
    const char* name;
    std::vector<uint16_t> types;
  } cases[] = {
      {"ue_first", {OT_STRING, OT_LONG}},
      {"ue_last", {OT_LONG, OT_LONG, OT_STRING}},
      {"ue_between", {OT_LONG, OT_STRING, OT_LONG, OT_STRING}},
  };
  for (const auto& c : cases) {
    std::vector<Param> params;
    std::vector<std::string> names;
    for (size_t i = 0; i < c.types.size(); ++i) names.push_back("p" + std::to_string(i));
    for (size_t i = 0; i < c.types.size(); ++i)
      params.push_back({c.types[i] == OT_STRING ? "string" : "long", names[i].c_str(), OB_PASS_VALUE});
    const uint16_t slot = event(c.name, "long", params);
    script(slot, c.types);
    // The first call makes the session's frame storage, which stays.
    DWORD before = 0;
    for (int call = 0; call < 2; ++call) {
      if (call) before = bytes_in_use();
      std::vector<OT_DATA_NODE> args;
      for (uint16_t type : c.types) args.push_back(type == OT_STRING ? stringv("taken over") : longv(7));
      ASSERT_EQ(ob_open_routine_inst(ctx_, group(), calc(), proto(slot)->symbol, args.data(),
                                     static_cast<uint32_t>(args.size()), OB_STYLE_EVENT),
                1)
          << c.name;
      ob_close_routine_inst(ctx_);
    }
    EXPECT_EQ(bytes_in_use(), before) << c.name;
  }
}

// A bound local takes its argument's value and flags, and the type its
// routine declares; a local declared as any takes the argument's type.
TEST_F(InvokeTest, BoundLocalsTakeTheDeclaredTypeOrTheArgumentsForAny) {
  const uint16_t slot = event("ue_types", "long",
                              {{"any", "p0", OB_PASS_VALUE}, {"long", "p1", OB_PASS_VALUE}, {"any", "p2", OB_PASS_VALUE}});
  script(slot, {OT_ANY, OT_LONG, OT_ANY});
  OT_DATA_NODE integer = longv(-3);
  integer.type = OT_INTEGER;
  OT_DATA_NODE null_long = longv(0);
  null_long.flags = OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_U32);
  OT_DATA_NODE args[] = {longv(41), integer, null_long};
  ASSERT_EQ(ob_open_routine_inst(ctx_, group(), calc(), proto(slot)->symbol, args, 3, OB_STYLE_EVENT), 1);
  const struct {
    uint32_t value;
    uint16_t flags;
    uint16_t type;
  } expected[] = {
      {41, args[0].flags, OT_LONG},
      {static_cast<uint32_t>(-3), args[1].flags, OT_LONG},
      {0, args[2].flags, OT_LONG},
  };
  for (uint32_t i = 0; i < 3; ++i) {
    const OT_DATA_NODE* local = ob_local_value(ob_routine_locals(ctx_->current_routine), i);
    ASSERT_NE(local, nullptr) << i;
    EXPECT_EQ(local->value, expected[i].value) << i;
    EXPECT_EQ(local->flags, expected[i].flags) << i;
    EXPECT_EQ(local->type, expected[i].type) << i;
  }
  ob_close_routine_inst(ctx_);
  EXPECT_EQ(frames(ctx_), 0u);
}

// A call whose frame finds no room on the call stack fails, and leaves the
// record's values and the pool as they were (the argument stays the
// caller's).
TEST_F(HeldLocalTest, FailedFramePushLeavesTheRecordsValues) {
  // Calls up to the call stack's first room, so that the next one must grow it.
  while (ob_call_stack_count(ctx_) == 0 || ob_call_stack_count(ctx_) % 32 != 0) ASSERT_TRUE(open_with("below"));
  const DWORD before = bytes_in_use();
  HK_ERROR_HANDLER installed = hk_set_error_handler(nullptr);
  const size_t limit = hk_pool_set_limit(pool_->kitpool, hk_pool_size(pool_->kitpool));
  std::vector<void*> filled;
  while (void* b = kvstg_alc(pool_, 64, nullptr)) filled.push_back(b);
  OT_DATA_NODE arg = longv(0);
  arg.type = OT_STRING;
  arg.flags = OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP);
  const int opened = ob_open_routine_inst(ctx_, group(), calc(), proto(slot_)->symbol, &arg, 1, OB_STYLE_EVENT);
  for (void* b : filled) kvstg_fee(pool_, b);
  hk_pool_set_limit(pool_->kitpool, limit);
  hk_set_error_handler(installed);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(ob_call_stack_count(ctx_), 32u);
  EXPECT_EQ(bytes_in_use(), before);
  expect_record_intact();
  while (ob_call_stack_count(ctx_)) ob_close_routine_inst(ctx_);
}

// A text, date, time or datetime that a variable passes by value (shared
// data) gives the callee a record of its own: what the callee stores in its
// parameter, as an INTO of embedded SQL does, never reaches the caller's
// record, and each record is freed once.
TEST_F(InvokeTest, AVariablePassedByValueGivesTheCalleeItsOwnRecord) {
  const struct {
    const char* name;
    uint16_t type;
  } cases[] = {{"string", OT_STRING}, {"date", OT_DATE}, {"time", OT_TIME}, {"datetime", OT_DATETIME}};
  const auto store = [this](uint16_t type, OT_REFPAK* packet, char* block) {
    switch (type) {
      case OT_STRING: return ot_assign_ref_string(ctx_, packet, block, 0);
      case OT_DATE: return ot_assign_ref_date(ctx_, packet, block, 0);
      case OT_TIME: return ot_assign_ref_time(ctx_, packet, block, 0);
      default: return ot_assign_ref_datetime(ctx_, packet, block, 0);
    }
  };
  const auto word = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
  const auto record_of = [](uint32_t value) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(value)); };
  auto* values = ctx_->value_subpool;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t slot = event((std::string("ue_by_value_") + c.name).c_str(), "long", {{c.name, "a", OB_PASS_VALUE}});
    script(slot, {c.type});
    // A first call makes what a session keeps for its calls.
    OT_DATA_NODE none{0, static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP)), c.type};
    ASSERT_TRUE(ob_open_routine_inst(ctx_, group(), calc(), proto(slot)->symbol, &none, 1, OB_STYLE_EVENT));
    ob_close_routine_inst(ctx_);
    char* mine = kvstg_strdup(pool_, "the caller's", values);  // twelve bytes and the end
    const DWORD before = bytes_in_use();
    OT_DATA_NODE arg{word(mine), static_cast<uint16_t>(OT_WITH_STYLE(OT_PASS_SHARED, OT_STYLE_HEAP)), c.type};
    ASSERT_TRUE(ob_open_routine_inst(ctx_, group(), calc(), proto(slot)->symbol, &arg, 1, OB_STYLE_EVENT));
    OT_DATA_NODE* local = ob_local_value(ob_routine_locals(ctx_->current_routine), 0);
    EXPECT_NE(local->value, word(mine));
    EXPECT_EQ(local->flags & OT_FLAG_REFMASK, 0);
    EXPECT_EQ(memcmp(record_of(local->value), "the caller's", 12), 0);
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, local, OB_NO_GROUP);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(store(c.type, packet, kvstg_strdup(pool_, "the callee's", values)), 1);
    ot_release_refpak(ctx_, packet);
    EXPECT_EQ(memcmp(record_of(local->value), "the callee's", 12), 0);
    ob_close_routine_inst(ctx_);
    EXPECT_STREQ(mine, "the caller's");
    EXPECT_EQ(bytes_in_use(), before);
    kvstg_fee(pool_, mine);
  }
}

// Frames are read by depth from the outermost, whatever room the stack
// took for them; beyond the newest there is none.
TEST_F(InvokeTest, CallStackAnswersFramesByDepth) {
  uint16_t slot = event("ue_a", "long");
  script(slot, {OT_LONG});
  OB_ROUTINE* record = &calc()->routlist->records[OB_ROUTINE_INDEX(proto(slot)->code)];
  for (uint32_t depth : {1u, 33u, 130u}) {
    for (uint32_t i = 0; i < depth; ++i)
      ASSERT_NE(ob_push_routine(ctx_, record, group()->subpool, 1, 0x8001, static_cast<uint16_t>(i),
                                OB_STYLE_FUNCTION, 0),
                nullptr);
    ASSERT_EQ(ob_call_stack_count(ctx_), depth);
    for (uint32_t i = 0; i < depth; ++i) EXPECT_EQ(ob_call_stack_frame(ctx_, i)->routine_id, i) << depth;
    EXPECT_EQ(ob_call_stack_frame(ctx_, depth), nullptr);
    EXPECT_EQ(ob_call_stack_top(ctx_), ob_call_stack_frame(ctx_, depth - 1));
    for (uint32_t i = depth; i-- > 0;) {
      ASSERT_EQ(ob_call_stack_top(ctx_)->routine_id, i) << depth;
      ob_pop_routine(ctx_);
    }
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(ob_call_stack_top(ctx_), nullptr);
    EXPECT_EQ(ob_call_stack_pop(ctx_), nullptr);
  }
}

// A routine that calls two routines of its class by turns, each more than
// once: the calls after the first of each run in the caller's loop by the
// route kept for their own slot, whichever ran before.
TEST_F(InvokeTest, CallsByTurnsInTheCallersLoopRunTheirOwnRoutines) {
  // The loop keeps its guards in the thread's slots; the session is the
  // thread's.
  obtest::bind_thread_slots();
  rt_move_thread(ctx_);
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t a = event("ue_a", "long", {{"long", "al_n", OB_PASS_VALUE}});
  const uint16_t b = event("ue_b", "long", {{"long", "al_n", OB_PASS_VALUE}});
  script(outer, {});
  // Each answers its argument plus a mark of its own; outer answers the
  // sum. No other call comes between them.
  script_plus(a, 100);
  script_plus(b, 200);
  const std::vector<uint16_t> take_result{SM_POP_N_TIMES, 1};
  const std::vector<uint16_t> add{SM_ADD_LONG};
  const uint16_t order[] = {a, a, b, b, a, b, a};
  std::vector<uint16_t> code;
  int32_t expected = 0;
  for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
    const int32_t arg = static_cast<int32_t>(i + 1);
    code = words(code, push_long(arg), call_op(order[i], 1), take_result);
    if (i) code = words(code, add);
    expected += arg + (order[i] == a ? 100 : 200);
  }
  set_code(outer, words(code, return_top()));
  // Called from outside the machine, as a host calls an event.
  ASSERT_EQ(rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, nullptr, 0, outer, RT_KIND_EVENT, 1), RT_EXEC_RAN);
  const OT_STACK_NODE* result = rtReturnValGet(ctx_);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(static_cast<int32_t>(result->item.value), expected);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  rt_add_task(nullptr);
}

// A group loaded anew while a routine that the caller's loop runs is
// running gives the group a constant pool of its own: the caller reads its
// group's constants from that pool after the call.
TEST_F(InvokeTest, CallerReadsTheConstantsOfAGroupLoadedAnewDuringACallInItsLoop) {
  obtest::bind_thread_slots();
  rt_move_thread(ctx_);
  const uint16_t outer = event("ue_outer", "double");
  const uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  OB_CONPOOL* const loaded = group()->conpool;
  ASSERT_NE(loaded, nullptr);
  const double before = 1.5, after = 2.5;
  const uint32_t at = ob_add_const_data(ctx_, loaded, &before, OB_CONST_DOUBLE, 1, sizeof before);
  ASSERT_NE(at, OB_CONST_FAIL);
  // The reloaded pool: the same items, the constant changed.
  std::vector<uint8_t> data(loaded->data, loaded->data + loaded->data_used);
  memcpy(data.data() + at, &after, sizeof after);
  OB_CONPOOL reloaded = *loaded;
  reloaded.data = data.data();
  reloaded.data_capacity = static_cast<uint32_t>(data.size());
  // The first call of inner takes the whole way and keeps its route, the
  // second runs in the caller's loop; the group is loaded anew during it.
  set_code(inner, words(probe_op(), push_long(5), return_top()));
  const uint32_t offset = at | OB_CONST_GROUP_BIT;
  const std::vector<uint16_t> push_double{SM_PUSH_CONST_DOUBLE, static_cast<uint16_t>(offset),
                                          static_cast<uint16_t>(offset >> 16)};
  set_code(outer, words(call_op(inner), call_op(inner), push_double, return_top()));
  probe_hook_ = [&](obThis*) {
    if (probes_.size() != 2) return;
    group()->conpool = &reloaded;
    ob_group_generation_raise();
  };
  const int32_t ran = rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, nullptr, 0, outer, RT_KIND_EVENT, 1);
  const OT_STACK_NODE* result = rtReturnValGet(ctx_);
  double value = 0;
  if (result && result->item.type == OT_DOUBLE && result->item.value)
    memcpy(&value, reinterpret_cast<const void*>(static_cast<uintptr_t>(result->item.value)), sizeof value);
  group()->conpool = loaded;
  EXPECT_EQ(ran, RT_EXEC_RAN);
  EXPECT_EQ(probes_.size(), 2u);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(+result->item.type, OT_DOUBLE);
  EXPECT_EQ(value, after);
  rt_add_task(nullptr);
}

// Two routines whose slots are 64 apart share an entry of the session's
// routes. The loop keeps the route its last call took; a route of the other
// routine kept in that entry by a call from outside makes the loop look
// again: its next call runs its own routine, not the one the entry holds.
TEST_F(InvokeTest, ACallInTheLoopRunsItsOwnRoutineAfterAnotherRouteTookItsEntry) {
  obtest::bind_thread_slots();
  rt_move_thread(ctx_);
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t a = event("ue_a", "long", {{"long", "al_n", OB_PASS_VALUE}});
  std::vector<std::string> fillers;
  uint16_t b = a;
  while (b < a + 64) {
    fillers.push_back("ue_fill" + std::to_string(fillers.size()));
    b = event(fillers.back().c_str(), "long", {{"long", "al_n", OB_PASS_VALUE}});
  }
  ASSERT_EQ(b, a + 64);
  script(outer, {});
  script_plus(a, 100);
  script_plus(b, 200);
  // outer answers a(1) + a(2): the second call runs in the loop by the
  // route the first kept.
  const std::vector<uint16_t> take_result{SM_POP_N_TIMES, 1};
  set_code(outer, words(push_long(1), call_op(a, 1), take_result, push_long(2), call_op(a, 1), take_result,
                        std::vector<uint16_t>{SM_ADD_LONG}, return_top()));
  const auto run = [&](uint16_t slot, std::vector<OT_DATA_NODE> args) {
    EXPECT_EQ(rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, args.empty() ? nullptr : args.data(),
                            static_cast<uint16_t>(args.size()), slot, RT_KIND_EVENT, 1),
              RT_EXEC_RAN);
    const OT_STACK_NODE* result = rtReturnValGet(ctx_);
    return result ? static_cast<int32_t>(result->item.value) : -1;
  };
  EXPECT_EQ(run(outer, {}), 203);
  EXPECT_EQ(run(b, {longv(5)}), 205);
  EXPECT_EQ(run(outer, {}), 203);
  rt_add_task(nullptr);
}

TEST_F(InvokeTest, NestedCallsRunInFramesOfTheirOwn) {
  uint16_t outer = event("ue_outer", "long", {{"long", "n", OB_PASS_VALUE}});
  uint16_t inner = event("ue_inner", "long", {{"long", "n", OB_PASS_VALUE}});
  script(outer, {OT_LONG});
  script(inner, {OT_LONG});
  // The outer routine probes twice; its first probe calls the inner one
  // with the outer's argument plus one (arguments an instruction leaves on
  // the stack do not reach the routine yet), the inner one probes.
  set_code(outer, words(probe_op(), probe_op()));
  set_code(inner, probe_op());
  int32_t inner_code = -1;
  probe_hook_ = [&](obThis* ctx) {
    if (probes_.size() != 1) return;
    OT_DATA_NODE result{};
    OT_DATA_NODE arg = longv(static_cast<int32_t>(probes_[0].args.at(0).value) + 1);
    inner_code = ob_invoke_runtime_class(runtime(), ctx, nullptr, inner, 1, &arg, &result);
  };
  OT_DATA_NODE result{};
  EXPECT_EQ(call_event(outer, {longv(1)}, &result), 0);
  EXPECT_EQ(inner_code, 0);
  ASSERT_EQ(probes_.size(), 3u);
  const struct {
    uint16_t routine;
    uint32_t depth;
    uint32_t arg;
  } expected[] = {{proto(outer)->symbol, 1, 1}, {proto(inner)->symbol, 2, 2}, {proto(outer)->symbol, 1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(probes_[i].routine_id, expected[i].routine) << i;
    EXPECT_EQ(probes_[i].depth, expected[i].depth) << i;
    EXPECT_EQ(probes_[i].frames, expected[i].depth) << i;
    ASSERT_EQ(probes_[i].args.size(), 1u) << i;
    EXPECT_EQ(probes_[i].args[0].value, expected[i].arg) << i;
  }
  EXPECT_NE(probes_[0].routine, probes_[1].routine);
  EXPECT_EQ(probes_[2].routine, probes_[0].routine) << "back in the outer routine's own instance";
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(frames(ctx_), 0u);
  EXPECT_EQ(+ctx_->current_routine, nullptr);
}

// A call of a routine of the group that is current already leaves that
// group current when it returns, also when groups changed meanwhile (the
// group is then found again by its id), and the group stack as it was.
TEST_F(InvokeTest, CallInTheCurrentGroupLeavesItCurrent) {
  uint16_t outer = event("ue_outer", "long");
  uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  set_code(outer, probe_op());
  set_code(inner, probe_op());
  for (const bool groups_change : {false, true}) {
    probes_.clear();
    OB_GROUP* during = nullptr;
    OB_GROUP* after = nullptr;
    int32_t inner_code = -1;
    probe_hook_ = [&](obThis* ctx) {
      if (probes_.size() == 2) {
        during = static_cast<OB_GROUP*>(ctx->current_group);
        if (groups_change) ob_group_generation_raise();
        ctx->group_status = 7;
        return;
      }
      OT_DATA_NODE result{};
      inner_code = ob_invoke_runtime_class(runtime(), ctx, nullptr, inner, 0, nullptr, &result);
      after = static_cast<OB_GROUP*>(ctx->current_group);
    };
    ctx_->current_group = nullptr;
    OT_DATA_NODE result{};
    EXPECT_EQ(call_event(outer, {}, &result), 0) << groups_change;
    EXPECT_EQ(inner_code, 0) << groups_change;
    ASSERT_EQ(probes_.size(), 2u) << groups_change;
    EXPECT_EQ(during, group()) << groups_change;
    EXPECT_EQ(after, group()) << groups_change;
    EXPECT_EQ(+ctx_->group_status, 0) << groups_change;
    EXPECT_EQ(+ctx_->current_group, nullptr) << groups_change;
  }
}

// A call made while another group is current makes the routine's group
// current while it runs and the caller's current again when it returns,
// also when groups changed meanwhile (the caller's is then found again by
// its id), with the group status cleared.
TEST_F(InvokeTest, CallFromAnotherGroupMakesTheCallersCurrentAgain) {
  uint16_t outer = event("ue_outer", "long");
  script(outer, {});
  set_code(outer, probe_op());
  OB_GROUP* const other = group_of(system(ancestor_));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, group());
  for (const bool groups_change : {false, true}) {
    OB_GROUP* during = nullptr;
    probe_hook_ = [&](obThis* ctx) {
      during = static_cast<OB_GROUP*>(ctx->current_group);
      if (groups_change) ob_group_generation_raise();
      ctx->group_status = 7;
    };
    ctx_->current_group = other;
    OT_DATA_NODE result{};
    EXPECT_EQ(call_event(outer, {}, &result), 0) << groups_change;
    EXPECT_EQ(during, group()) << groups_change;
    EXPECT_EQ(+ctx_->current_group, other) << groups_change;
    EXPECT_EQ(+ctx_->group_status, 0) << groups_change;
  }
  ctx_->current_group = nullptr;
}

// A routine whose local starts from a text of its group's constant pool
// gets that text however it is entered: from outside while another group
// is current (the first call, a kept route opened lazily, one traced), from
// the loop of a routine of its own group (lazily) or of another group, and
// through the exported openings. The caller's group holds other text at
// the constant's offset.
TEST_F(InvokeTest, ALocalsConstantComesFromItsRoutinesGroupHoweverItIsEntered) {
  static const char kOwn[] = "the routine's own text";
  const uint16_t text = event("ue_text", "string");
  script(text, {OT_STRING});
  set_code(text, words(push_local(0), return_top()));
  const uint32_t offset =
      ob_add_const_data(ctx_, group()->conpool, kOwn, OB_CONST_TEXT, 1, static_cast<uint32_t>(sizeof kOwn));
  ASSERT_NE(offset, OB_CONST_FAIL);
  OT_DATA_NODE& initial = record(text)->locals.lookup->entries[0].value;
  initial.value = offset | OB_CONST_GROUP_BIT;
  initial.flags = static_cast<uint16_t>(OT_WITH_STYLE(initial.flags & ~OT_FLAG_NULL, OT_STYLE_CONST));

  // Another group whose pool holds other text at that offset, with a class
  // descending from n_calc (found by its name) whose event calls ue_text in
  // its loop.
  ASSERT_NO_FATAL_FAILURE(publish("n_calc", cls_, OB_SYS_USEROBJECT));
  OB_GROUP* const other = ob_new_group(ctx_, lib_.c_str(), "other.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
  ASSERT_NE(other, nullptr);
  const std::string filler(offset + sizeof kOwn, 'x');
  ASSERT_NE(ob_add_const_data(ctx_, other->conpool, filler.c_str(), OB_CONST_TEXT, 1,
                              static_cast<uint32_t>(filler.size() + 1)),
            OB_CONST_FAIL);
  const OB_CLASS_HNDL sub = ob_class_declare_inh(ctx_, other->group_id, "n_sub", cls_, OB_NO_CLASS);
  ASSERT_NE(OB_HNDL_CLASS(sub), OB_NO_CLASS);
  const uint16_t far = ob_new_event(ctx_, sub, "ue_far", nullptr, "string", 0, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(far, OB_NO_INDEX);
  give_routines(sub);
  OB_CLASS_DEF* const sub_def = def(sub);
  OB_ROUTINE* const far_record =
      &sub_def->routlist->records[OB_ROUTINE_INDEX(sub_def->proto_list[sub_def->vtable[far].proto].record->code)];
  // The call result of a call without arguments.
  const std::vector<uint16_t> take_result{SM_POP_N_TIMES, 0};
  ASSERT_TRUE(obtest::set_routine_code(ctx_, other, far_record,
                                       words(std::vector<uint16_t>{SM_EVENTCALL, text, 0, OB_HNDL_CLASS(sub), 0, 0},
                                             take_result, return_top())));
  // An event of n_calc that calls ue_text in its loop.
  const uint16_t near = event("ue_near", "string");
  script(near, {});
  set_code(near, words(call_op(text), take_result, return_top()));
  ASSERT_NE(sys_->conpool, nullptr);
  ASSERT_GT(sys_->conpool->data_used, offset + sizeof kOwn);

  // The text a call answers; empty when it answers none.
  auto answered = [&](OB_RUNTIME_CLASS* rc, uint16_t slot) {
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_runtime_class(rc, ctx_, nullptr, slot, 0, nullptr, &result), 0);
    std::string got;
    if (result.type == OT_STRING && !(result.flags & OT_FLAG_NULL) && result.value)
      got = reinterpret_cast<const char*>(static_cast<uintptr_t>(result.value));
    ot_free_val_ptr(ctx_, &result);
    return got;
  };
  obtest::Scratch scratch;
  const struct {
    const char* what;
    OB_GROUP* current;  // current at the call
    bool from_other;    // ue_far rather than ue_text or ue_near
    bool near;          // ue_near
    bool traced;
  } cases[] = {
      {"from outside, first call", sys_, false, false, false},
      {"from outside, kept route opened lazily", sys_, false, false, false},
      {"from outside, kept route traced", sys_, false, false, true},
      {"from outside, kept route, another group current", other, false, false, false},
      {"in the loop of its own group, first call", sys_, false, true, false},
      {"in the loop of its own group, lazily", sys_, false, true, false},
      {"in the loop of another group, first call", sys_, true, false, false},
      {"in the loop of another group, kept route", other, true, false, false},
      {"in the loop of another group, traced", sys_, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.traced) session_->trace_to(scratch.file("frames.log"), {20});
    ctx_->current_group = c.current;
    const std::string got =
        c.from_other ? answered(ob_get_runtime_class(ctx_, other, OB_HNDL_CLASS(sub)), far)
                     : answered(runtime(), c.near ? near : text);
    EXPECT_EQ(got, kOwn);
    EXPECT_EQ(+ctx_->current_group, c.current);
    EXPECT_EQ(+ctx_->call_depth, 0u);
    if (c.traced) {
      sh_dbg_off(session_->trace());
      sh_dbg_close(session_->trace());
    }
  }

  // The exported openings, told the routine's group or its id.
  ctx_->current_group = sys_;
  auto local_text = [&] {
    const OT_DATA_NODE* v = ob_local_value(ob_routine_locals(ctx_->current_routine), 0);
    return v && OT_STYLE(v->flags) == OT_STYLE_HEAP && v->value
               ? std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(v->value)))
               : std::string();
  };
  ASSERT_EQ(ob_open_routine_inst(ctx_, group(), calc(), proto(text)->symbol, nullptr, 0, OB_STYLE_EVENT), 1);
  EXPECT_EQ(local_text(), kOwn);
  ob_close_routine_inst(ctx_);
  ctx_->current_routine =
      ob_push_routine(ctx_, record(text), group()->subpool, group()->group_id, OB_HNDL_CLASS(cls_), 0, OB_STYLE_EVENT, 0);
  ASSERT_NE(+ctx_->current_routine, nullptr);
  EXPECT_EQ(local_text(), kOwn);
  ob_close_routine_inst(ctx_);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  ctx_->current_group = nullptr;
}

// A runtime error in a routine that a routine called on its own object
// stops both levels: nothing after the inner call runs, and every frame,
// running-instance entry, group and reference the calls took is given back.
TEST_F(InvokeTest, RuntimeErrorInACalledRoutineUnwindsBothLevels) {
  uint16_t outer = event("ue_outer", "long");
  uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  set_code(outer, words(probe_op(), call_op(inner), probe_op(), push_long(1), return_top()));
  set_code(inner, words(probe_op(), fail_op()));
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(inst, nullptr);
  uint32_t holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  ob_insert_instance_ref(ctx_, inst, &holder);
  const int32_t held = ob_object_reference_count(ctx_, inst);
  void* const current_before = ctx_->curr_rtinst;
  void* const group_before = ctx_->current_group;
  OT_DATA_NODE result{};
  EXPECT_EQ(ob_invoke_runtime_class(runtime(), ctx_, inst, outer, 0, nullptr, &result), RT_LOOP_STOPPED);
  EXPECT_TRUE(is_null_of(result, OT_ANY));
  ASSERT_EQ(probes_.size(), 2u) << "the outer routine went on after the error";
  EXPECT_EQ(probes_[0].routine_id, proto(outer)->symbol);
  EXPECT_EQ(probes_[1].routine_id, proto(inner)->symbol);
  EXPECT_EQ(probes_[1].depth, 2u);
  EXPECT_EQ(probes_[1].instance, inst);
  EXPECT_NE(+ctx_->stop, 0);
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(frames(ctx_), 0u);
  EXPECT_EQ(+ctx_->current_routine, nullptr);
  EXPECT_EQ(+ctx_->curr_rtinst, current_before);
  EXPECT_EQ(+ctx_->current_group, group_before);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), held);
  EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  ctx_->stop = 0;
  ob_clear_instance_ref(ctx_, &holder);
}

TEST_F(InvokeTest, ExpressionStackIsEmptiedOnlyWhenTheOutermostCallReturns) {
  uint16_t outer = event("ue_outer", "long");
  uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  // Each routine leaves a node on the stack; the outer one probes after
  // the inner one returned.
  set_code(outer, words(push_long(7), call_op(inner), probe_op()));
  set_code(inner, push_long(8));
  auto* stack = static_cast<OT_STACK_NODE*>(kvstg_alc(pool_, 4 * sizeof(OT_STACK_NODE), nullptr));
  ASSERT_NE(stack, nullptr);
  ctx_->expr_base = stack;
  ctx_->expr_capacity = 4;
  ctx_->expr_top = stack + 1;
  uint32_t depth_after_inner = 0;
  probe_hook_ = [&](obThis* ctx) { depth_after_inner = rt_stack_depth(ctx); };
  OT_DATA_NODE result{};
  EXPECT_EQ(call_event(outer, {}, &result), 0);
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(depth_after_inner, 3u) << "the node below, the outer's and the inner's";
  EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  EXPECT_EQ(+ctx_->call_depth, 0u);
}

TEST_F(InvokeTest, HaltedSessionStillRunsTheApplicationsCloseEvent) {
  uint16_t close = event("close", "long");
  uint16_t destroy = event("destroy", "long");
  uint16_t other = event("ue_other", "long");
  script(close, {});
  script(destroy, {});
  script(other, {});
  for (uint16_t slot : {close, destroy, other}) set_code(slot, probe_op());
  const struct {
    bool application;
    int32_t halted;
    uint16_t slot;
    int32_t stop_during;
    int32_t nesting_during;
    int32_t stop_after;
    int32_t step_after;
  } cases[] = {
      {true, 1, close, 0, 1, 1, 1},   {true, 1, other, 1, 0, 1, 1},  {false, 1, close, 1, 0, 1, 1},
      {true, 0, close, 0, 0, 0, 1},   {true, 0, destroy, 0, 0, 0, 0}, {false, 0, destroy, 0, 0, 0, 1},
      {true, 1, destroy, 1, 0, 1, 0},
  };
  int row = 0;
  for (const auto& c : cases) {
    ctx_->app_class = c.application ? cls_ : OB_HNDL(group()->group_id, OB_NO_CLASS);
    ctx_->halted = c.halted;
    ctx_->stop = c.halted;
    rt_debug_state(ctx_)->step_mode = 1;
    size_t before = probes_.size();
    OT_DATA_NODE result{};
    // A halted session's loop runs the first instruction (the probe) and
    // stops after it while the stop flag is set.
    EXPECT_EQ(call_event(c.slot, {}, &result), c.stop_during ? RT_LOOP_STOPPED : 0) << row;
    ASSERT_EQ(probes_.size(), before + 1) << row;
    EXPECT_EQ(probes_.back().stop, c.stop_during) << row;
    EXPECT_EQ(probes_.back().close_nesting, c.nesting_during) << row;
    EXPECT_EQ(+ctx_->stop, c.stop_after) << row;
    EXPECT_EQ(+rt_vm_state(ctx_)->close_nesting, 0) << row;
    EXPECT_EQ(+rt_debug_state(ctx_)->step_mode, c.step_after) << row;
    ++row;
  }
  ctx_->stop = 0;
}

TEST_F(InvokeTest, CloseEventCalledFromTheCloseEventKeepsTheSessionRunningUntilTheOuterReturns) {
  uint16_t close = event("close", "long");
  script(close, {});
  ctx_->app_class = cls_;
  ctx_->halted = 1;
  ctx_->stop = 1;
  set_code(close, probe_op());
  int32_t stop_after_inner = -1;
  int32_t inner_code = -1;
  // The probe of the outer run calls the close event once more.
  probe_hook_ = [&](obThis* ctx) {
    if (probes_.size() != 1) return;
    OT_DATA_NODE result{};
    inner_code = ob_invoke_runtime_class(runtime(), ctx, nullptr, close, 0, nullptr, &result);
    stop_after_inner = ctx->stop;
  };
  OT_DATA_NODE result{};
  EXPECT_EQ(call_event(close, {}, &result), 0);
  EXPECT_EQ(inner_code, 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].depth, 2u);
  EXPECT_EQ(probes_[1].close_nesting, 2);
  EXPECT_EQ(probes_[1].stop, 0);
  EXPECT_EQ(stop_after_inner, 0);
  EXPECT_EQ(+ctx_->stop, 1);
  EXPECT_EQ(+rt_vm_state(ctx_)->close_nesting, 0);
  ctx_->stop = 0;
}

TEST_F(InvokeTest, FramesAreTracedAsTheyArePushedAndPopped) {
  uint16_t outer = event("ue_outer", "long");
  uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  set_code(outer, call_op(inner));
  obtest::Scratch scratch;
  std::string file = scratch.file("frames.log");
  session_->trace_to(file, {20});
  OT_DATA_NODE result{};
  EXPECT_EQ(call_event(outer, {}, &result), 0);
  sh_dbg_close(session_->trace());
  auto line = [&](const char* verb, uint16_t slot) {
    char text[128];
    snprintf(text, sizeof text, "%s Group_id = %d, Class_id = %04x, Mod_id = %d", verb, group()->group_id,
             OB_HNDL_CLASS(cls_), proto(slot)->symbol);
    return std::string(text);
  };
  std::vector<std::string> frames_seen;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();  // the trace writes CR LF
    if (l.rfind("Pushing", 0) == 0 || l.rfind("Popping", 0) == 0) frames_seen.push_back(l);
  }
  std::vector<std::string> expected = {line("Pushing", outer), line("Pushing", inner), line("Popping", inner),
                                       line("Popping", outer)};
  EXPECT_EQ(frames_seen, expected);
}

// With the frame trace on, the calls after the first of a routine, whose
// route is kept and which the caller's loop runs in its own dispatch
// otherwise, push and pop traced frames as the first does.
TEST_F(InvokeTest, TracedFramesOfCallsWhoseRouteIsKept) {
  obtest::bind_thread_slots();
  rt_move_thread(ctx_);
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t inner = event("ue_inner", "long", {{"long", "al_n", OB_PASS_VALUE}});
  script(outer, {});
  script(inner, {OT_LONG});
  set_code(inner, words(push_local(0), return_top()));
  const std::vector<uint16_t> take_result{SM_POP_N_TIMES, 1};
  const std::vector<uint16_t> add{SM_ADD_LONG};
  set_code(outer, words(push_long(1), call_op(inner, 1), take_result, push_long(2), call_op(inner, 1), take_result,
                        add, push_long(3), call_op(inner, 1), take_result, add, return_top()));
  obtest::Scratch scratch;
  const std::string file = scratch.file("frames.log");
  session_->trace_to(file, {20});
  EXPECT_EQ(rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, nullptr, 0, outer, RT_KIND_EVENT, 1), RT_EXEC_RAN);
  sh_dbg_close(session_->trace());
  const OT_STACK_NODE* result = rtReturnValGet(ctx_);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(static_cast<int32_t>(result->item.value), 6);
  size_t pushed = 0, popped = 0;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) {
    pushed += l.rfind("Pushing", 0) == 0;
    popped += l.rfind("Popping", 0) == 0;
  }
  EXPECT_EQ(pushed, 4u);
  EXPECT_EQ(popped, 4u);
  rt_add_task(nullptr);
}

// A call from outside whose route is kept opens its frame unwatched when
// nothing is traced, and traces the frame's push and pop and the event as
// the first call does when the trace is on at the call.
TEST_F(InvokeTest, KeptRouteCallsFromOutsideTraceOnlyWhenTheTraceIsOn) {
  uint16_t slot = 0;
  ASSERT_EQ(kept_event(&slot), 0);  // keeps the route
  obtest::Scratch scratch;
  const struct {
    const char* what;
    bool traced;
    size_t frame_lines;
    size_t event_lines;
  } cases[] = {{"untraced", false, 0, 0}, {"traced", true, 2, 1}, {"untraced again", false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = scratch.file(std::string(c.what) + ".log");
    if (c.traced) session_->trace_to(file, {20, RT_TRACE_CALLS});
    OT_DATA_NODE args[1] = {longv(5)};
    int32_t code = -1;
    EXPECT_EQ(ob_invoke_kept_route(runtime(), ctx_, nullptr, slot, 1, args, 0, &code), 1);
    EXPECT_EQ(code, RT_LOOP_DONE);
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    if (c.traced) {
      sh_dbg_off(session_->trace());
      sh_dbg_close(session_->trace());
    }
    size_t frame_lines = 0, event_lines = 0;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) {
      frame_lines += l.rfind("Pushing", 0) == 0 || l.rfind("Popping", 0) == 0;
      event_lines += l.rfind("Executing event UE_KEPT", 0) == 0;
    }
    EXPECT_EQ(frame_lines, c.frame_lines);
    EXPECT_EQ(event_lines, c.event_lines);
  }
}

// The host's argument count reaches the kept route whole: a count whose
// low half is the route's count is not the route's, and the call is left
// to the preparation with nothing done.
TEST_F(InvokeTest, KeptRouteTakesOnlyItsOwnArgumentCount) {
  uint16_t slot = 0;
  ASSERT_EQ(kept_event(&slot), 0);  // keeps the route
  std::vector<OT_DATA_NODE> args(0x10001u, longv(5));
  const struct {
    uint32_t count;
    int taken;
  } cases[] = {{1, 1}, {0x10001u, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    int32_t code = -1;
    EXPECT_EQ(ob_invoke_kept_route(runtime(), ctx_, nullptr, slot, c.count, args.data(), 0, &code), c.taken);
    EXPECT_EQ(code, c.taken ? RT_LOOP_DONE : -1);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  }
}

// Runs of native_done, for the tests that must see that a native routine
// did not run.
int g_native_runs = 0;
int32_t OBAPI native_done(obThis*, uint32_t) {
  ++g_native_runs;
  return 1;
}

// A call that finds no memory for its running-instance entry does not run:
// its return would take the caller's entry off and leave the caller's
// instance and return slot to the caller's caller. A call from outside
// whose route is kept leaves it to the whole way, which fails it; a native
// routine's call takes off no entry but one it made.
TEST_F(InvokeTest, CallWithoutMemoryForItsRunningInstanceEntryLeavesTheCallersEntries) {
  const uint16_t slot = event("ue_entry", "long", {{"long", "al_n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  set_code(slot, words(push_local(0), return_top()));
  const uint16_t native = event("ue_native", "long");
  bind_native(native, native_done);
  OT_DATA_NODE result{};
  ASSERT_EQ(call_event(slot, {longv(1)}, &result), 0);  // keeps the route, makes the frame storage
  ASSERT_EQ(call_event(native, {}, &result), 0);
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  OB_OBJECT* other = ob_create_obinst(ctx_, cls_);
  ASSERT_TRUE(inst && other);
  // Entries up to the stack's room, so that the call's must grow it.
  const DWORD depth = kvtest::fill_rtinst_stack(ctx_, inst);
  auto* stack = ctx_->rtinst_stack;
  ASSERT_NE(stack, nullptr);
  void* const return_slot = ctx_->return_slot;
  OT_DATA_NODE args[1] = {longv(5)};
  int32_t code = 0;
  int kept = 0;
  int32_t invoked = 0;
  DWORD depth_after_kept = 0, depth_after_script = 0;
  int32_t native_call = 0;
  int native_runs = 0;
  {
    kvtest::NoValueMemory exhausted(ctx_);
    kept = ob_invoke_kept_route(runtime(), ctx_, inst, slot, 1, args, 0, &code);
    depth_after_kept = stack->count;
    invoked = ob_invoke_runtime_class(runtime(), ctx_, inst, slot, 1, args, &result);
    depth_after_script = stack->count;
    g_native_runs = 0;
    // On another object than the current one: run, it would run for the
    // current one.
    native_call = ob_invoke_runtime_class(runtime(), ctx_, other, native, 0, nullptr, &result);
    native_runs = g_native_runs;
  }
  EXPECT_LT(native_call, 0);
  EXPECT_EQ(native_runs, 0);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(depth_after_kept, depth);
  EXPECT_LT(invoked, 0);
  EXPECT_EQ(depth_after_script, depth);
  EXPECT_EQ(stack->count, depth);
  // The session's words copied: they lie unaligned in its record.
  const void* const return_slot_after = ctx_->return_slot;
  const void* const current_after = ctx_->curr_rtinst;
  EXPECT_EQ(return_slot_after, return_slot);
  EXPECT_EQ(current_after, inst);
  EXPECT_EQ(frames(ctx_), 0u);
  while (stack->count) ob_unset_curr_rtinst_and_return(ctx_);
  ob_destroy_rtinst(ctx_, other);
  ob_destroy_rtinst(ctx_, inst);
}

// The frame of a call keeps the caller's current instance and argument
// array, which a debugger looking at the caller makes current again.
TEST_F(InvokeTest, FrameKeepsTheCallersInstanceAndArguments) {
  uint16_t outer = event("ue_outer", "long");
  uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  set_code(outer, probe_op());
  set_code(inner, probe_op());
  OB_OBJECT* caller = ob_create_obinst(ctx_, cls_);
  OB_OBJECT* callee = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(caller, nullptr);
  ASSERT_NE(callee, nullptr);
  OT_DATA_NODE caller_args[1] = {longv(7)};
  struct Seen {
    uint32_t state1 = 0xFFFFFFFFu, state2 = 0xFFFFFFFFu;
  } outer_frame, inner_frame;
  auto last_frame = [](obThis* ctx) {
    OB_ROUTINE_FRAME* frame = ob_call_stack_top(ctx);
    return frame ? Seen{frame->state1, frame->state2} : Seen{};
  };
  probe_hook_ = [&](obThis* ctx) {
    if (probes_.size() == 1) {
      outer_frame = last_frame(ctx);
      // The caller's routine works on an argument array of its own.
      ctx->curr_args = caller_args;
      ctx->curr_arg_count = 1;
      OT_DATA_NODE result{};
      ob_invoke_runtime_class(runtime(), ctx, callee, inner, 0, nullptr, &result);
    } else {
      inner_frame = last_frame(ctx);
    }
  };
  OT_DATA_NODE result{};
  EXPECT_EQ(ob_invoke_runtime_class(runtime(), ctx_, caller, outer, 0, nullptr, &result), 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[0].instance, caller);
  EXPECT_EQ(probes_[1].instance, callee);
  // The outermost call was made with no current instance.
  EXPECT_EQ(outer_frame.state1, 0u);
  EXPECT_EQ(outer_frame.state2, 0u);
  EXPECT_EQ(inner_frame.state1, reinterpret_cast<uintptr_t>(caller));
  EXPECT_EQ(inner_frame.state2, reinterpret_cast<uintptr_t>(caller_args));
  ob_destroy_rtinst(ctx_, callee);
  ob_destroy_rtinst(ctx_, caller);
}

}  // namespace
