// Calls that the loop runs in its own dispatch, nested, and the event from
// outside whose block makes them: until a handler runs, their
// running-instance entries, the frames' places on the call stack and the
// call depth are not written. What a handler inside such calls sees
// (frames, entries, errors, a collection), and what a call whose locals
// hold data leaves when it returns, are those of calls that take the whole
// way.
#include "invoke_fixture.h"
#include "ob_session.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/rterror.h"
#include "core/api/rtexec.h"
#include "core/api/rtrunctl.h"
#include "rtthread.h"
#include "shgrwblk.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A frame's words, without the addresses of its storage, and what the
// readers beside the loop (the debugger's locals, the collector) read of
// its routine instance: the words before its values (its code, local table
// and constant pool among them) and its locals' items.
struct FrameWords {
  uint16_t group_id, class_id, routine_id;
  uint32_t call_style, arg_count, caller, caller_pc;
  const OB_PCODE_BLK* caller_code;
  uint32_t state1, state2, current_line, last_debug_line, last_trace_line;
  std::array<uint8_t, offsetof(OB_ROUTINE, value_slots)> routine_head;
  std::vector<uint64_t> locals;
  bool operator==(const FrameWords&) const = default;
};
struct EntryWords {
  uint32_t saved_instance, saved_args, saved_arg_count;
  bool operator==(const EntryWords&) const = default;
};
// What the readers beside the loop read of the calls in progress.
struct Records {
  uint32_t depth = 0;
  std::vector<FrameWords> frames;
  std::vector<EntryWords> entries;
  bool slot_is_newest_entrys = false;
  bool routine_is_newest_frames = false;
  const void* instance = nullptr;
  const void* args = nullptr;
  uint32_t arg_count = 0;
  bool operator==(const Records&) const = default;
};

Records records_of(obThis* ctx) {
  Records r;
  r.depth = ctx->call_depth;
  for (uint32_t i = 0; i < ob_call_stack_count(ctx); ++i) {
    const OB_ROUTINE_FRAME* f = ob_call_stack_frame(ctx, i);
    r.frames.push_back({f->group_id, f->class_id, f->routine_id, f->call_style, f->arg_count, f->caller,
                        f->caller_pc, f->caller_code, f->state1, f->state2, f->current_line, f->last_debug_line,
                        f->last_trace_line, {}, {}});
    FrameWords& words = r.frames.back();
    memcpy(words.routine_head.data(), f->routine, words.routine_head.size());
    for (uint32_t k = 0; k < f->routine->value_count; ++k) {
      static_assert(sizeof(OT_DATA_NODE) == sizeof(uint64_t), "an item in one word of 64 bits");
      uint64_t item;
      memcpy(&item, &f->routine->value_slots[k].value, sizeof item);
      words.locals.push_back(item);
    }
  }
  const auto* stack = ctx->rtinst_stack;
  const auto* entries = stack ? static_cast<const OB_RTINST_ENTRY*>(stack->data) : nullptr;
  for (uint32_t i = 0; entries && i < stack->count; ++i)
    r.entries.push_back({entries[i].saved_instance, entries[i].saved_args, entries[i].saved_arg_count});
  r.slot_is_newest_entrys = entries && stack->count && ctx->return_slot == &entries[stack->count - 1].return_slot;
  const OB_ROUTINE_FRAME* newest = ob_call_stack_top(ctx);
  r.routine_is_newest_frames = newest && ctx->current_routine == newest->routine;
  r.instance = ctx->curr_rtinst;
  r.args = ctx->curr_args;
  r.arg_count = ctx->curr_arg_count;
  return r;
}

class LoopLevels : public InvokeTest {
 protected:
  // The loop keeps its guards in the thread's slots; the session is the
  // thread's.
  void SetUp() override {
    InvokeTest::SetUp();
    obtest::bind_thread_slots();
    rt_move_thread(ctx_);
  }
  void TearDown() override {
    rt_add_task(nullptr);
    InvokeTest::TearDown();
  }
  // The slot's event run from outside, as a host runs it, for the object
  // when given (else for the class).
  int32_t run(uint16_t slot, std::vector<OT_DATA_NODE> args = {}, OB_OBJECT* object = nullptr) {
    return rtRoutineExec(ctx_, cls_, object, object ? RT_MODE_CLASS_OBJECT : RT_MODE_CLASS, 1,
                         args.empty() ? nullptr : args.data(), static_cast<uint16_t>(args.size()), slot,
                         RT_KIND_EVENT, 1);
  }
  int32_t result() {
    const OT_STACK_NODE* node = rtReturnValGet(ctx_);
    return node ? static_cast<int32_t>(node->item.value) : -1;
  }
  // outer calls middle twice (its argument 5), middle (one long local)
  // calls inner, inner (one long local) runs body. The first middle call
  // and the first inner call take the whole way and keep their routes; the
  // second middle call runs in outer's loop and its inner call in the same
  // loop, nested.
  void nest(const std::vector<uint16_t>& body) {
    declare("long", OT_LONG, "long", false);
    const std::vector<uint16_t> call_middle = words(push_long(5), call_op(middle_, 1), pop_call(1));
    set_code(outer_, words(call_middle, call_middle, push_long(1), return_top()));
    set_code(middle_, words(push_local(0), call_op(inner_, 1), pop_call(1), push_long(2), return_top()));
    set_code(inner_, body);
  }
  // ue_outer, ue_middle and ue_inner, answering a long (inner: inner_type),
  // with a local each that takes their one parameter by value, of the type
  // (outer's only when it takes one).
  void declare(const char* type, uint16_t ot, const char* inner_type, bool outer_takes_one) {
    const Param param{type, "a_p", OB_PASS_VALUE};
    outer_ = outer_takes_one ? event("ue_outer", "long", {param}) : event("ue_outer", "long");
    middle_ = event("ue_middle", "long", {param});
    inner_ = event("ue_inner", inner_type, {param});
    script(outer_, outer_takes_one ? std::vector<uint16_t>{ot} : std::vector<uint16_t>{});
    script(middle_, {ot});
    script(inner_, {ot});
  }
  static std::vector<uint16_t> pop_call(uint16_t n) { return {SM_POP_N_TIMES, n}; }
  // An event ue_f(long) of the class whose script counts its way down:
  // f(n): n > 0 ? f(n - 1) + 1 : (probe; 0), the probe at byte 58.
  uint16_t recursive_event() {
    const uint16_t f = event("ue_f", "long", {{"long", "al_n", OB_PASS_VALUE}});
    script(f, {OT_LONG});
    set_code(f, words(push_local(0), push_long(0), std::vector<uint16_t>{SM_GT_LONG},
                      std::vector<uint16_t>{SM_JUMPFALSE, 58}, push_local(0), push_long(1),
                      std::vector<uint16_t>{SM_SUB_LONG}, call_op(f, 1), pop_call(1), push_long(1),
                      std::vector<uint16_t>{SM_ADD_LONG}, return_top(), probe_op(), push_long(0), return_top()));
    return f;
  }
  uint32_t entry_count() const {
    const auto* entries = ctx_->rtinst_stack;
    return entries ? entries->count : 0;
  }
  // The session's return slot and running-instance entries outside every
  // call, before the runs.
  void note_outside() {
    slot_outside_ = ctx_->return_slot;
    instance_outside_ = ctx_->curr_rtinst;
    entries_outside_ = entry_count();
  }
  // No call is open any more: no frame, call depth, running routine or
  // expression-stack node is left, and the return slot, the current
  // instance and the entries are those outside every call.
  void expect_no_call_open() {
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(+ctx_->current_routine, nullptr);
    const void* const slot = ctx_->return_slot;  // copied: it lies unaligned in the session's record
    EXPECT_EQ(slot, slot_outside_);
    const void* const instance = ctx_->curr_rtinst;
    EXPECT_EQ(instance, instance_outside_);
    EXPECT_EQ(entry_count(), entries_outside_);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
  uint16_t outer_ = 0, middle_ = 0, inner_ = 0;
  const void* slot_outside_ = nullptr;
  const void* instance_outside_ = nullptr;
  uint32_t entries_outside_ = 0;
};

// A handler two calls deep sees the frames, the running-instance entries,
// the call depth and the current instance, routine and return slot that
// the calls taking the whole way left for it. The calls run for an object,
// whose address the entries and the frames' state words hold.
TEST_F(LoopLevels, AHandlerTwoCallsDeepSeesTheRecordsOfTheWholeWay) {
  nest(words(probe_op(), push_long(3), return_top()));
  std::vector<Records> seen;
  probe_hook_ = [&](obThis* ctx) { seen.push_back(records_of(ctx)); };
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(run(outer_, {}, object), RT_EXEC_RAN);
  EXPECT_EQ(result(), 1);
  ASSERT_EQ(seen.size(), 2u);
  const Records& whole_way = seen[0];
  const Records& in_loop = seen[1];
  ASSERT_EQ(whole_way.frames.size(), 3u);
  EXPECT_EQ(whole_way.depth, 3u);
  EXPECT_EQ(whole_way.frames[1].routine_id, proto(middle_)->symbol);
  EXPECT_EQ(whole_way.frames[2].routine_id, proto(inner_)->symbol);
  EXPECT_TRUE(whole_way.slot_is_newest_entrys);
  EXPECT_TRUE(whole_way.routine_is_newest_frames);
  EXPECT_EQ(in_loop.depth, whole_way.depth);
  ASSERT_EQ(in_loop.frames.size(), whole_way.frames.size());
  for (size_t i = 0; i < in_loop.frames.size(); ++i) {
    const bool second_middle_call = i == 1;
    FrameWords expected = whole_way.frames[i];
    // The second call of middle lies further on in outer's block.
    if (second_middle_call) expected.caller_pc = in_loop.frames[i].caller_pc;
    EXPECT_TRUE(in_loop.frames[i] == expected) << "frame " << i;
  }
  EXPECT_GT(in_loop.frames[1].caller_pc, whole_way.frames[1].caller_pc);
  EXPECT_TRUE(in_loop.entries == whole_way.entries) << in_loop.entries.size() << " entries";
  EXPECT_EQ(in_loop.slot_is_newest_entrys, true);
  EXPECT_EQ(in_loop.routine_is_newest_frames, true);
  EXPECT_EQ(in_loop.instance, object);
  EXPECT_EQ(in_loop.frames[2].state1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
  EXPECT_EQ(in_loop.instance, whole_way.instance);
  EXPECT_EQ(in_loop.args, whole_way.args);
  EXPECT_EQ(in_loop.arg_count, whole_way.arg_count);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  EXPECT_EQ(+ctx_->call_depth, 0u);
}

// Profiling of lines switched on by a handler inside a call that the loop
// runs in its own dispatch: the next call of the same block takes the whole
// way, whose blocks run in the debug copy, which counts their instructions
// (middle's five and inner's three); switched off again, the calls run in
// the loop and count none.
TEST_F(LoopLevels, ProfilingSwitchedOnInACallIsSeenByTheNextCall) {
  nest(words(probe_op(), push_long(3), return_top()));
  uint32_t profile[2] = {1, 1u << 2};  // running, with lines
  bool switch_on = false;
  probe_hook_ = [&](obThis* ctx) {
    if (switch_on && !ctx->profiling) ob_set_profiling(ctx, profile);
  };
  ASSERT_EQ(run(outer_), RT_EXEC_RAN);  // the routes are kept
  ctx_->instr_count = 0;
  switch_on = true;
  ASSERT_EQ(run(outer_), RT_EXEC_RAN);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(+ctx_->instr_count, 8u);
  ob_set_profiling(ctx_, nullptr);
  switch_on = false;
  ctx_->instr_count = 0;
  ASSERT_EQ(run(outer_), RT_EXEC_RAN);
  EXPECT_EQ(+ctx_->instr_count, 0u);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
}

// An event from outside whose route is kept opens lazily when nothing is
// watched. A handler in its own block, or one two calls deeper in its loop
// (the event's call and both calls then lazy), sees the records that the
// same run leaves when the event's call opens whole: with the session's
// watch word set, nothing attached behind it.
TEST_F(LoopLevels, AHandlerInAnEventFromOutsideSeesTheRecordsOfTheWholeWay) {
  declare("long", OT_LONG, "long", false);
  const std::vector<uint16_t> call_middle = words(push_long(5), call_op(middle_, 1), pop_call(1));
  set_code(middle_, words(push_local(0), call_op(inner_, 1), pop_call(1), push_long(2), return_top()));
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  std::vector<Records> seen;
  probe_hook_ = [&](obThis* ctx) { seen.push_back(records_of(ctx)); };
  note_outside();
  struct Layout {
    const char* name;
    std::vector<uint16_t> outer, inner;
    size_t frames;  // at the probe
  };
  const Layout layouts[] = {
      {"in the event's block", words(probe_op(), call_middle, push_long(1), return_top()),
       words(push_long(3), return_top()), 1},
      {"two calls deeper", words(call_middle, push_long(1), return_top()),
       words(probe_op(), push_long(3), return_top()), 3},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    set_code(outer_, layout.outer);
    set_code(inner_, layout.inner);
    // The first run keeps the routes; the second opens the event's call
    // whole, the third lazily.
    for (int run_no = 0; run_no < 3; ++run_no) {
      if (run_no == 1) seen.clear();
      ob_watch_set(ctx_, OB_WATCH_TRACE, run_no == 1);
      ASSERT_EQ(run(outer_, {}, object), RT_EXEC_RAN);
      EXPECT_EQ(result(), 1);
      expect_no_call_open();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].frames.size(), layout.frames);
    EXPECT_TRUE(seen[1] == seen[0]);
    EXPECT_EQ(seen[1].instance, object);
    EXPECT_TRUE(seen[1].slot_is_newest_entrys);
    EXPECT_TRUE(seen[1].routine_is_newest_frames);
  }
}

// An event from outside whose block another writer put in (not padded,
// which only the debug copy runs) is made real before its block runs: a
// handler in it sees the records of the run whose event's call opens
// whole.
TEST_F(LoopLevels, AnEventFromOutsideInTheDebugCopySeesTheRecordsOfTheWholeWay) {
  declare("long", OT_LONG, "long", false);
  set_code(outer_, words(probe_op(), push_long(1), return_top()));
  OB_PCODE_BLK* const block = record(outer_)->code;
  ASSERT_NE(block, nullptr);
  // The same words, without the padding, until the test ends.
  std::vector<uint16_t> by_hand(block->code, block->code + block->code_length / 2);
  struct ByHand {
    OB_PCODE_BLK* block;
    uint16_t* padded;
    ~ByHand() { block->code = padded; }
  } const restore{block, block->code};
  block->code = by_hand.data();
  ASSERT_FALSE(ob_pcode_padded(block));
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  std::vector<Records> seen;
  probe_hook_ = [&](obThis* ctx) { seen.push_back(records_of(ctx)); };
  note_outside();
  // The first run keeps the route; the second opens the event's call
  // whole, the third lazily.
  for (int run_no = 0; run_no < 3; ++run_no) {
    SCOPED_TRACE(run_no);
    ob_watch_set(ctx_, OB_WATCH_TRACE, run_no == 1);
    EXPECT_EQ(run(outer_, {}, object), RT_EXEC_RAN);
    EXPECT_EQ(result(), 1);
    expect_no_call_open();
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].frames.size(), 1u);
  EXPECT_TRUE(seen[2] == seen[1]);
  EXPECT_EQ(seen[2].instance, object);
}

// An event from outside whose routine has fewer locals than arguments (a
// corrupt library) fails lazily as it fails when its call opens whole, and
// leaves no call open and the caller's instance current.
TEST_F(LoopLevels, AnEventFromOutsideWithFewerLocalsThanArgumentsFailsAsTheWholeWay) {
  outer_ = event("ue_outer", "long", {{"long", "a_p", OB_PASS_VALUE}});
  script(outer_, {});
  set_code(outer_, words(push_long(1), return_top()));
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  note_outside();
  std::vector<int32_t> answers;
  // The first run keeps the route, if any; the second opens the event's
  // call whole, the third lazily.
  for (int run_no = 0; run_no < 3; ++run_no) {
    SCOPED_TRACE(run_no);
    ob_watch_set(ctx_, OB_WATCH_TRACE, run_no == 1);
    answers.push_back(run(outer_, {longv(7)}, object));
    expect_no_call_open();
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
  }
  EXPECT_NE(answers[1], RT_EXEC_RAN);
  EXPECT_EQ(answers[2], answers[1]);
}

// An event from outside, kept route, that runs no handler stays lazy to
// its end (its calls in the loop as well): it hands its value back, and the
// caller's instance, return slot and entries are current again, each time.
TEST_F(LoopLevels, AnEventFromOutsideThatRunsNoHandlerClosesAsTheWholeWay) {
  nest(words(push_local(0), push_long(3), std::vector<uint16_t>{SM_ADD_LONG}, return_top()));
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  note_outside();
  for (int run_no = 0; run_no < 3; ++run_no) {
    SCOPED_TRACE(run_no);
    const DWORD bytes_before = bytes_in_use();
    ASSERT_EQ(run(outer_, {}, object), RT_EXEC_RAN);
    EXPECT_EQ(result(), 1);
    expect_no_call_open();
    if (run_no > 1) {
      EXPECT_EQ(bytes_in_use(), bytes_before);
    }
  }
}

// The collection a handler starts two calls deep keeps what the locals of
// both calls hold.
TEST_F(LoopLevels, ACollectionTwoCallsDeepKeepsWhatTheirLocalsHold) {
  nest(words(probe_op(), push_long(3), return_top()));
  ctx_->runtime_flag = 1;
  const OB_GROUP_ENTRY* state = ob_find_group_state(ctx_, group()->group_id);
  ASSERT_NE(state, nullptr);
  std::vector<uint32_t> alive;
  probe_hook_ = [&](obThis* ctx) {
    ASSERT_EQ(ob_call_stack_count(ctx), 3u);
    const uint32_t before = state->instance_count;
    // Two objects held only by the locals of middle and inner, by
    // uncounted references.
    OB_OBJECT* held[2] = {ob_create_obinst(ctx, cls_), ob_create_obinst(ctx, cls_)};
    ASSERT_TRUE(held[0] && held[1]);
    OT_DATA_NODE saved[2];
    auto local = [ctx](uint32_t k) -> OT_DATA_NODE& {
      return ob_call_stack_frame(ctx, 1 + k)->routine->value_slots[0].value;
    };
    for (uint32_t k = 0; k < 2; ++k) {
      saved[k] = local(k);
      local(k) = OT_DATA_NODE{0, OT_WITH_STYLE(0, OT_STYLE_HEAP), OB_HNDL_CLASS(cls_)};
      ob_assign_obinst_ref(ctx, &local(k).value, held[k]);
    }
    ob_run_garbage_collection(ctx, 1);
    alive.push_back(state->instance_count - before);
    // Those the collection kept go now.
    const bool kept = alive.back() == 2;
    for (uint32_t k = 0; k < 2; ++k) {
      if (kept) ob_clear_instance_ref_no_del(ctx, &local(k).value);
      local(k) = saved[k];
      if (kept) ob_destroy_rtinst(ctx, held[k]);
    }
  };
  ASSERT_EQ(run(outer_), RT_EXEC_RAN);
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(alive, (std::vector<uint32_t>{2, 2})) << "the two the locals hold stay, each time";
}

// A runtime error raised two calls deep reports the routine it stands in
// and stops every routine, as the whole way does; every frame, entry and
// block is given back.
TEST_F(LoopLevels, AnErrorTwoCallsDeepReportsAndUnwindsAsTheWholeWay) {
  nest(words(probe_op(), push_local(0), fail_op()));
  std::vector<std::string> reported;
  probe_hook_ = [&](obThis* ctx) {
    RT_ERROR_STRUCT* record = _rt_build_error_struct(ctx, RT_ERR_NO_RETURN_VALUE);
    ASSERT_NE(record, nullptr);
    reported.push_back(record->routine ? record->routine : "(none)");
    rt_free_error_struct(ctx, record);
  };
  note_outside();
  for (int run_no = 0; run_no < 2; ++run_no) {
    SCOPED_TRACE(run_no);
    probes_.clear();
    ctx_->rt_error_id = 0;
    const DWORD bytes_before = bytes_in_use();
    run(outer_);
    EXPECT_EQ(probes_.size(), 1u) << "outer went on after the error";
    EXPECT_NE(+ctx_->rt_error_id, 0);
    expect_no_call_open();
    if (run_no) {
      EXPECT_EQ(bytes_in_use(), bytes_before);
    }
    ctx_->stop = 0;
  }
  // The first run's second call of middle is never made: the second run
  // makes both calls in outer's loop.
  EXPECT_EQ(reported, (std::vector<std::string>{"ue_inner", "ue_inner"}));
}

// Calls whose locals hold text when they return, two deep in the loop with
// nothing but inline forms in their blocks: the text is released once,
// each time, and each call hands back its value.
TEST_F(LoopLevels, CallsWhoseLocalsHoldTextReleaseItOnce) {
  declare("string", OT_STRING, "long", true);
  const std::vector<uint16_t> take{SM_POP_N_TIMES, 1};
  const std::vector<uint16_t> add{SM_ADD_LONG};
  // outer answers middle(s) + middle(s) + middle(s), middle answers
  // inner(s) + 10, inner answers 1.
  const std::vector<uint16_t> call_middle = words(push_local(0), call_op(middle_, 1), take);
  set_code(outer_, words(call_middle, call_middle, add, call_middle, add, return_top()));
  set_code(middle_, words(push_local(0), call_op(inner_, 1), take, push_long(10), add, return_top()));
  set_code(inner_, words(push_long(1), return_top()));
  // A block released twice would lower the pool's bytes, one kept would
  // raise them; the first run keeps the routes and makes the session's
  // stores.
  std::vector<DWORD> bytes;
  for (int run_no = 0; run_no < 4; ++run_no) {
    SCOPED_TRACE(run_no);
    ASSERT_EQ(run(outer_, {stringv("a text the calls copy")}), RT_EXEC_RAN);
    EXPECT_EQ(result(), 33);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->call_depth, 0u);
    bytes.push_back(bytes_in_use());
  }
  EXPECT_EQ(bytes[2], bytes[1]);
  EXPECT_EQ(bytes[3], bytes[1]);
}

// A halt that another thread asks for while a call two deep spins in a
// loop of backward jumps, with no handler between: the run stops, and
// every call closes and gives back what it took, as when the calls take
// the whole way (the first run, which keeps the routes).
TEST_F(LoopLevels, AHaltAskedForTwoCallsDeepClosesEveryCall) {
  nest(words(std::vector<uint16_t>{SM_JUMP, 0}));
  const OB_PCODE_BLK* const spinning = record(inner_)->code;
  note_outside();
  for (int run_no = 0; run_no < 3; ++run_no) {
    SCOPED_TRACE(run_no);
    const DWORD bytes_before = bytes_in_use();
    // Asked for once inner runs; a run that never reaches inner is halted
    // after a while all the same, and fails the test.
    bool reached = false;
    std::thread halter([this, spinning, &reached] {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!reached && std::chrono::steady_clock::now() < give_up) {
        const OB_ROUTINE* running = __atomic_load_n(&ctx_->current_routine, __ATOMIC_ACQUIRE);
        reached = running && running->code == spinning;
        std::this_thread::yield();
      }
      rt_request_halt(ctx_);
    });
    run(outer_);
    halter.join();
    EXPECT_TRUE(reached) << "inner never ran";
    EXPECT_NE(+ctx_->halted, 0);
    EXPECT_EQ(+ctx_->halt_request, 0);
    expect_no_call_open();
    if (run_no) {
      EXPECT_EQ(bytes_in_use(), bytes_before);
    }
    ctx_->stop = 0;
    ctx_->halted = 0;
  }
}

// A recursion deeper than the loop's levels: a call past the deepest level
// takes the handler's way, which makes the lazy levels real first, and its
// block's run opens levels of its own. A handler at the bottom sees every
// frame and entry, for the object, as the first run (whose calls take the
// whole way) saw them.
TEST_F(LoopLevels, ARecursionDeeperThanTheLevelsSeesTheRecordsOfTheWholeWay) {
  const uint16_t f = recursive_event();
  const int32_t depth = 150;  // more than twice the levels one run of the loop holds
  std::vector<Records> seen;
  probe_hook_ = [&](obThis* ctx) { seen.push_back(records_of(ctx)); };
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  note_outside();
  for (int run_no = 0; run_no < 3; ++run_no) {
    SCOPED_TRACE(run_no);
    ASSERT_EQ(run(f, {longv(depth)}, object), RT_EXEC_RAN);
    EXPECT_EQ(result(), depth);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->call_depth, 0u);
  }
  ASSERT_EQ(seen.size(), 3u);
  for (size_t k = 0; k < seen.size(); ++k) {
    SCOPED_TRACE(k);
    const Records& r = seen[k];
    ASSERT_EQ(r.frames.size(), depth + 1u);
    EXPECT_EQ(r.depth, depth + 1u);
    EXPECT_TRUE(r.slot_is_newest_entrys);
    EXPECT_TRUE(r.routine_is_newest_frames);
    for (size_t i = 1; i < r.frames.size(); ++i) {
      EXPECT_EQ(r.frames[i].caller_pc, 40u) << "frame " << i;
      EXPECT_EQ(r.frames[i].caller_code, record(f)->code) << "frame " << i;
      EXPECT_EQ(r.frames[i].state1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object))) << "frame " << i;
      EXPECT_EQ(r.frames[i].state2, 0u) << "frame " << i;
    }
    EXPECT_TRUE(r.frames == seen[0].frames);
    // The first run's host call takes the whole way, with an entry more
    // than the kept route's.
    if (k > 1) {
      EXPECT_TRUE(r.entries == seen[1].entries);
    }
  }
}

// A recursion that the levels of one run hold, in a new session, whose
// running-instance and call stacks have room for fewer calls than it goes
// deep: the lazy calls stop where the room does, and the calls past it are
// made real first, so that a handler at the bottom finds every frame and
// entry within its stack's room, each run.
TEST_F(LoopLevels, ALazyRecursionPastTheStacksRoomKeepsEveryRecordWithinIt) {
  const uint16_t f = recursive_event();
  const int32_t depth = 40;  // fewer than the levels, more than the stacks' first room
  int probed = 0;
  probe_hook_ = [&](obThis* ctx) {
    ++probed;
    const auto* entries = ctx->rtinst_stack;
    ASSERT_NE(entries, nullptr);
    EXPECT_LE(entries->count, entries->capacity);
    EXPECT_LE(ctx->call_stack->count, ctx->call_stack->capacity);
    EXPECT_EQ(ob_call_stack_count(ctx), depth + 1u);
  };
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  note_outside();
  ASSERT_LT(ctx_->rtinst_stack ? ctx_->rtinst_stack->capacity : 0u, static_cast<uint32_t>(depth));
  for (int run_no = 0; run_no < 3; ++run_no) {
    SCOPED_TRACE(run_no);
    ASSERT_EQ(run(f, {longv(depth)}, object), RT_EXEC_RAN);
    EXPECT_EQ(result(), depth);
    expect_no_call_open();
  }
  EXPECT_EQ(probed, 3);
}

// A recursion many times deeper than the levels of one run: every 64th call
// takes the handler's way into a run of its own, and each such run hands its
// result back through the calls it holds. The sum comes out whole and every
// frame is gone after it, the first time (the whole way from outside) and
// after the route is kept.
TEST_F(LoopLevels, ARecursionThousandsDeepNestsRunsOfTheLoopAndUnwindsThemAll) {
  const uint16_t f = recursive_event();
#ifdef __SANITIZE_ADDRESS__
  const int32_t depth = 1000;  // the sanitizer's frames fill the thread's stack sooner
#else
  const int32_t depth = 5000;  // some 78 runs of the loop nested
#endif
  int probed = 0;
  probe_hook_ = [&](obThis* ctx) { probed += ctx->call_depth == depth + 1u; };
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  note_outside();
  for (int run_no = 0; run_no < 2; ++run_no) {
    SCOPED_TRACE(run_no);
    ASSERT_EQ(run(f, {longv(depth)}, object), RT_EXEC_RAN);
    EXPECT_EQ(result(), depth);
    expect_no_call_open();
  }
  EXPECT_EQ(probed, 2);
}

// A recursion that would spend the thread's own stack (a million calls,
// where some 100,000 fill it) is stopped by the internal runtime error
// before the stack runs out, reported first, in the recursive routine: the
// run fails, every call it opened is closed, and the session runs the same
// recursion at a depth that fits.
std::vector<std::pair<int, std::string>> g_raised;
void OBAPI record_raised(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  g_raised.emplace_back(record->id, record->routine ? record->routine : "(none)");
  *show = 0;
  *action = 2;
}

TEST_F(LoopLevels, ARecursionThatWouldSpendTheThreadsStackIsStoppedByAnError) {
  const uint16_t f = recursive_event();
  int probed = 0;
  probe_hook_ = [&](obThis*) { ++probed; };
  OB_OBJECT* object = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(object, nullptr);
  const int32_t mode = ctx_->run_mode;
  ctx_->run_mode = OB_MODE_EXECUTABLE;
  ctx_->error_hook = &record_raised;
  g_raised.clear();
  note_outside();
  EXPECT_NE(run(f, {longv(1000000)}, object), RT_EXEC_RAN);
  ASSERT_FALSE(g_raised.empty());
  EXPECT_EQ(g_raised[0], std::make_pair(int{RT_ERR_INTERNAL}, std::string("ue_f")));
  EXPECT_EQ(probed, 0) << "the deepest call ran";
  expect_no_call_open();
  ctx_->stop = 0;
  ctx_->halted = 0;
  g_raised.clear();
  ASSERT_EQ(run(f, {longv(300)}, object), RT_EXEC_RAN);
  EXPECT_EQ(result(), 300);
  EXPECT_EQ(probed, 1);
  EXPECT_TRUE(g_raised.empty());
  expect_no_call_open();
  ctx_->error_hook = nullptr;
  ctx_->run_mode = mode;
}

// The routine an error is reported in, as the host's error hook gets it;
// the run goes on.
std::vector<std::string> g_reported;
void OBAPI record_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  g_reported.push_back(record && record->routine ? record->routine : "(none)");
  *show = 0;
  *action = 1;
}

// A real beyond the range of reals handed back two calls deep is an
// overflow, reported in the routine that takes it, as when the calls take
// the whole way (the first run).
TEST_F(LoopLevels, AnOverflowHandedBackTwoCallsDeepIsReportedWhereTheWholeWayReportsIt) {
  declare("real", OT_REAL, "real", true);
  const std::vector<uint16_t> call_middle = words(push_local(0), call_op(middle_, 1), pop_call(1));
  set_code(outer_, words(call_middle, call_middle, push_long(1), return_top()));
  set_code(middle_, words(push_local(0), call_op(inner_, 1), pop_call(1), push_long(2), return_top()));
  set_code(inner_, words(push_local(0), return_top()));
  const float infinite = INFINITY;
  uint32_t bits;
  memcpy(&bits, &infinite, sizeof bits);
  // A session that runs an application offers its errors to the hook.
  const int32_t mode = ctx_->run_mode;
  ctx_->run_mode = OB_MODE_EXECUTABLE;
  ctx_->error_hook = &record_error;
  note_outside();
  std::vector<std::string> reported[2];
  for (std::vector<std::string>& seen : reported) {
    g_reported.clear();
    run(outer_, {OT_DATA_NODE{bits, OT_WITH_STYLE(0, OT_STYLE_U32), OT_REAL}});
    seen = g_reported;
    ctx_->stop = 0;
    expect_no_call_open();
  }
  ctx_->error_hook = nullptr;
  ctx_->run_mode = mode;
  // The overflow, then the failed call of middle in outer.
  EXPECT_EQ(reported[0], (std::vector<std::string>{"ue_middle", "ue_outer"}));
  EXPECT_EQ(reported[1], reported[0]);
}

}  // namespace
