// Calls between compiled routines: once a call's route is kept, the called
// routine runs in the caller's loop, without a loop level of its own. What
// the routine sees, what an error or a halt inside it leaves and what the
// caller gets back are those of the call that ran it in a level of its own
// (the first call, or any call while a trace is on).
#include <math.h>
#include <setjmp.h>

#include <functional>
#include <string.h>
#include <string>

#include "exec_fixture.h"
#include "heapkit.h"
#include "ob_session.h"
#include "core/api/rtdebug.h"
#include "core/api/rtrunctl.h"
#include "rtthread.h"
#include "shdbg.h"

namespace {

// The loop levels guarded on the calling thread.
uint32_t guard_count() {
  uint32_t n = 0;
  for (auto* g = static_cast<RT_LOOP_GUARD*>(rt_get_current_task_info(0)); g; g = g->outer) ++n;
  return n;
}

// How a call runs: its first call takes the whole invoke path and keeps the
// route; a later one runs in the caller's loop unless a trace is on.
enum class Way { kFirst, kInLoop, kTraced };
const char* name_of(Way way) {
  switch (way) {
    case Way::kFirst:
      return "first call";
    case Way::kInLoop:
      return "in the caller's loop";
    default:
      return "traced";
  }
}

// Where a runtime error raised now would be reported: the record the
// error path builds from the session's current location.
struct Report {
  uint32_t line = 0;
  std::string group, class_name, routine;
  bool operator==(const Report&) const = default;
};
std::string text_of(const char* s) { return s ? s : "(none)"; }
Report report_here(obThis* ctx) {
  RT_ERROR_STRUCT* record = _rt_build_error_struct(ctx, RT_ERR_NO_RETURN_VALUE);
  if (!record) return Report{};
  Report r{record->line, text_of(record->group), text_of(record->class_name), text_of(record->routine)};
  rt_free_error_struct(ctx, record);
  return r;
}

class LoopCallTest : public ExecTest {
 protected:
  // The loop keeps its guards in the thread's slots; the session is the
  // thread's.
  void SetUp() override {
    ExecTest::SetUp();
    obtest::bind_thread_slots();
    rt_move_thread(ctx_);
    ASSERT_EQ(rt_get_current_this(), ctx_);
  }
  void TearDown() override {
    trace(false);
    probe_hook_ = nullptr;
    rt_add_task(nullptr);
    ExecTest::TearDown();
  }
  // A trace with one category on that no call writes: the calls then take
  // the whole way, and nothing else changes.
  void trace(bool on) {
    auto* context = ctx_->trace;
    if (!on) {
      if (tracing_) sh_dbg_off(context);
      tracing_ = false;
      return;
    }
    sh_dbg_outfile(context, (std::string(getenv("KVROOT") ? getenv("KVROOT") : "/tmp") + "/calls.trace").c_str());
    sh_dbg_set(context, 97);
    sh_dbg_on(context);
    tracing_ = true;
  }
  // Records the loop levels guarded at each probe.
  void count_guards() {
    probe_hook_ = [this](obThis*) { guards_.push_back(guard_count()); };
  }
  std::vector<uint32_t> guards_;
  bool tracing_ = false;
};

// inner(a) answers a; outer answers inner(7) - inner(8). The first inner
// call keeps the route, the second runs in outer's loop: both see the same
// frames, depth, instance and argument, and give their value back.
TEST_F(LoopCallTest, ASecondCallRunsInTheCallersLoopAndSeesWhatTheFirstSaw) {
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t inner = event("ue_inner", "long", {{"long", "al_a", OB_PASS_VALUE}});
  script(outer, {});
  script(inner, {OT_LONG});
  set_code(outer, words(push_long(7), call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, push_long(8),
                        call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1},
                        std::vector<uint16_t>{SM_SUB_LONG}, return_top()));
  set_code(inner, words(probe_op(), push_local(0), return_top()));
  count_guards();
  ASSERT_EQ(exec(outer, {}), RT_EXEC_RAN);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), -1);
  ASSERT_EQ(probes_.size(), 2u);
  ASSERT_EQ(guards_, (std::vector<uint32_t>{2, 1})) << "the second call has no loop level of its own";
  const ProbeRun& first = probes_[0];
  const ProbeRun& second = probes_[1];
  EXPECT_EQ(second.routine_id, proto(inner)->symbol);
  EXPECT_EQ(second.routine_id, first.routine_id);
  EXPECT_EQ(second.group_id, first.group_id);
  EXPECT_EQ(second.class_id, first.class_id);
  EXPECT_EQ(second.call_style, first.call_style);
  EXPECT_EQ(second.depth, 2u);
  EXPECT_EQ(second.depth, first.depth);
  EXPECT_EQ(second.frames, first.frames);
  EXPECT_EQ(second.instance, first.instance);
  ASSERT_EQ(first.args.size(), 1u);
  ASSERT_EQ(second.args.size(), 1u);
  EXPECT_EQ(first.args[0].value, 7u);
  EXPECT_EQ(second.args[0].value, 8u);
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
  EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
}

// The arguments a called routine's locals take, by the first parameter's
// pass mode: the call in the caller's loop binds them where they lie on the
// expression stack, and they carry what the first call's prepared copies
// carry (a read-only argument is marked as the caller's data).
TEST_F(LoopCallTest, ACallInTheCallersLoopBindsItsArgumentsAsTheFirstCallDoes) {
  const struct {
    const char* outer;
    const char* inner;
    int32_t mode;
    uint32_t marked;  // the mark of the first argument
  } cases[] = {{"ue_by_value", "ue_value", OB_PASS_VALUE, 0},
               {"ue_by_readonly", "ue_readonly", OB_PASS_READONLY, OT_FLAG_REFMASK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inner);
    const uint16_t outer = event(c.outer, "long");
    const uint16_t inner = event(c.inner, "long", {{"long", "al_a", c.mode}, {"long", "al_b", OB_PASS_VALUE}});
    script(outer, {});
    script(inner, {OT_LONG, OT_LONG});
    const std::vector<uint16_t> call =
        words(push_long(7), push_long(8), call_op(inner, 2), std::vector<uint16_t>{SM_POP_N_TIMES, 2});
    set_code(outer, words(call, call, push_long(1), return_top()));
    set_code(inner, words(probe_op(), push_long(2), return_top()));
    count_guards();
    probes_.clear();
    guards_.clear();
    ASSERT_EQ(exec(outer, {}), RT_EXEC_RAN);
    ASSERT_EQ(probes_.size(), 2u);
    ASSERT_EQ(guards_, (std::vector<uint32_t>{2, 1})) << "the second call runs in the caller's loop";
    for (const ProbeRun& run : probes_) {
      ASSERT_EQ(run.args.size(), 2u);
      EXPECT_EQ(run.args[0].value, 7u);
      EXPECT_EQ(run.args[1].value, 8u);
      EXPECT_EQ(run.args[0].flags & OT_FLAG_REFMASK, c.marked);
      EXPECT_EQ(run.args[1].flags & OT_FLAG_REFMASK, 0u);
    }
    EXPECT_EQ(probes_[1].args[0].flags, probes_[0].args[0].flags);
    EXPECT_EQ(probes_[1].args[1].flags, probes_[0].args[1].flags);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

// A runtime error in a called routine: outer probes, calls inner, probes
// again; inner probes and fails. Each way stops both routines, reports the
// same error and gives back every frame, entry and block.
TEST_F(LoopCallTest, AnErrorInACalledRoutineReportsAndUnwindsTheSameEveryWay) {
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(inner, {});
  set_code(outer, words(probe_op(), call_op(inner), probe_op(), push_long(1), return_top()));
  set_code(inner, words(probe_op(), fail_op()));
  Report report;  // as the probe in inner saw it
  probe_hook_ = [&](obThis* ctx) {
    guards_.push_back(guard_count());
    if (probes_.back().routine_id == proto(inner)->symbol) report = report_here(ctx);
  };
  struct Seen {
    int32_t answer;
    int32_t error;
    Report report;
    uint32_t inner_depth;
    uint32_t inner_guards;
  };
  std::vector<Seen> seen;
  for (Way way : {Way::kFirst, Way::kInLoop, Way::kTraced}) {
    trace(way == Way::kTraced);
    probes_.clear();
    guards_.clear();
    ctx_->rt_error_id = 0;
    report = Report{};
    void* const instance_before = ctx_->curr_rtinst;
    void* const group_before = ctx_->current_group;
    const DWORD bytes_before = bytes_in_use();
    const int32_t answer = exec(outer, {});
    ASSERT_EQ(probes_.size(), 2u) << name_of(way) << ": outer went on after the error";
    seen.push_back({answer, +ctx_->rt_error_id, report, probes_[1].depth, guards_[1]});
    EXPECT_EQ(+ctx_->call_depth, 0u) << name_of(way);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u) << name_of(way);
    EXPECT_EQ(+ctx_->current_routine, nullptr) << name_of(way);
    EXPECT_EQ(+ctx_->curr_rtinst, instance_before) << name_of(way);
    EXPECT_EQ(+ctx_->current_group, group_before) << name_of(way);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base) << name_of(way);
    if (way != Way::kFirst) {
      EXPECT_EQ(bytes_in_use(), bytes_before) << name_of(way);
    }
    ctx_->stop = 0;
  }
  EXPECT_EQ(seen[0].inner_guards, 2u);
  EXPECT_EQ(seen[1].inner_guards, 1u) << "the kept route runs inner in outer's loop";
  EXPECT_EQ(seen[2].inner_guards, 2u);
  EXPECT_NE(seen[0].error, 0);
  EXPECT_EQ(seen[0].report.routine, "ue_inner") << "a report names the running routine";
  EXPECT_EQ(seen[0].report.class_name, "n_calc");
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].answer, seen[0].answer) << i;
    EXPECT_EQ(seen[i].error, seen[0].error) << i;
    EXPECT_TRUE(seen[i].report == seen[0].report) << i << ": " << seen[i].report.routine << " line "
                                                  << seen[i].report.line;
    EXPECT_EQ(seen[i].inner_depth, seen[0].inner_depth) << i;
  }
}

// A halt on the thread (from a native routine that the called routine
// calls) resumes at the only loop guard when the called routine runs in
// the caller's loop: every call it had open is closed as after a halt in a
// level of its own.
TEST_F(LoopCallTest, AnExternalHaltInsideACalledRoutineClosesEveryOpenCall) {
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t middle = event("ue_middle", "long");
  const uint16_t inner = event("ue_inner", "long");
  script(outer, {});
  script(middle, {});
  script(inner, {});
  // outer calls middle twice, middle calls inner, inner probes: the probe
  // halts on its given run.
  set_code(outer, words(call_op(middle), call_op(middle), push_long(1), return_top()));
  set_code(middle, words(call_op(inner), push_long(2), return_top()));
  set_code(inner, words(probe_op(), push_long(3), return_top()));
  struct Case {
    size_t halt_at;  // the probe run that halts
    uint32_t guards;  // loop levels guarded there
  } cases[] = {{0, 3}, {1, 1}};
  for (const Case& c : cases) {
    probes_.clear();
    guards_.clear();
    probe_hook_ = [this, c](obThis*) {
      guards_.push_back(guard_count());
      if (probes_.size() == c.halt_at + 1) rt_external_halt();
    };
    void* const instance_before = ctx_->curr_rtinst;
    void* const group_before = ctx_->current_group;
    const DWORD bytes_before = bytes_in_use();
    exec(outer, {});
    ASSERT_EQ(probes_.size(), c.halt_at + 1) << c.halt_at << ": a routine went on after the halt";
    EXPECT_EQ(guards_.back(), c.guards) << c.halt_at;
    EXPECT_NE(+ctx_->halted, 0) << c.halt_at;
    EXPECT_NE(+ctx_->stop, 0) << c.halt_at;
    EXPECT_EQ(guard_count(), 0u) << c.halt_at;
    EXPECT_EQ(+ctx_->call_depth, 0u) << c.halt_at;
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u) << c.halt_at;
    EXPECT_EQ(+ctx_->current_routine, nullptr) << c.halt_at;
    EXPECT_EQ(+ctx_->curr_rtinst, instance_before) << c.halt_at;
    EXPECT_EQ(+ctx_->current_group, group_before) << c.halt_at;
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base) << c.halt_at;
    if (c.halt_at) {
      EXPECT_EQ(bytes_in_use(), bytes_before) << c.halt_at;
    }
    ctx_->stop = 0;
    ctx_->halted = 0;
  }
}

// What a called routine hands back reaches the caller the same whether the
// call took the whole way or ran in the caller's loop: a value of each kind
// a return leaves in its value word (a number, a real, one beyond the range
// of reals, which is an overflow error, a NULL), and no value at all, with a
// return or without. inner returns its argument (or nothing); outer returns
// inner's result.
TEST_F(LoopCallTest, ACallInTheCallersLoopHandsBackWhatTheFirstCallHandsBack) {
  auto realv = [](float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return OT_DATA_NODE{bits, OT_WITH_STYLE(0, OT_STYLE_U32), OT_REAL};
  };
  enum class Ends { kReturnsArgument, kReturnsNothing, kFallsOffItsEnd };
  const struct {
    const char* name;
    const char* type;
    uint16_t ot;
    Ends ends;
    std::function<OT_DATA_NODE()> arg;
  } cases[] = {
      {"long", "long", OT_LONG, Ends::kReturnsArgument, [] { return longv(-42); }},
      {"real", "real", OT_REAL, Ends::kReturnsArgument, [realv] { return realv(0.25f); }},
      {"infinite", "real", OT_REAL, Ends::kReturnsArgument, [realv] { return realv(INFINITY); }},
      {"null", "long", OT_LONG, Ends::kReturnsArgument,
       [] { return OT_DATA_NODE{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_U32), OT_LONG}; }},
      {"nothing", "long", OT_LONG, Ends::kReturnsNothing, [] { return longv(5); }},
      {"no return", "long", OT_LONG, Ends::kFallsOffItsEnd, [] { return longv(5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string suffix = c.name;
    const uint16_t outer = event(("ue_outer_" + suffix).c_str(), c.type, {{c.type, "a_a", OB_PASS_VALUE}});
    const uint16_t inner = event(("ue_inner_" + suffix).c_str(), c.type, {{c.type, "a_a", OB_PASS_VALUE}});
    script(outer, {c.ot});
    script(inner, {c.ot});
    set_code(outer,
             words(push_local(0), call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, return_top()));
    switch (c.ends) {
      case Ends::kReturnsArgument:
        set_code(inner, words(probe_op(), push_local(0), return_top()));
        break;
      case Ends::kReturnsNothing:
        set_code(inner, words(probe_op(), std::vector<uint16_t>{SM_RETURN, 0, 0}));
        break;
      case Ends::kFallsOffItsEnd:
        set_code(inner, probe_op());
        break;
    }
    count_guards();
    guards_.clear();
    struct Seen {
      int32_t answer, error;
      uint16_t type, flags;
      uint32_t value;
    } seen[2];
    for (Seen& s : seen) {
      s.answer = exec(outer, {c.arg()});
      s.error = ctx_->rt_error_id;
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      const OT_DATA_NODE item = returned().item;
      s.type = item.type;
      s.flags = item.flags;
      s.value = item.value;
    }
    ASSERT_EQ(guards_, (std::vector<uint32_t>{2, 1})) << "the second call runs in the caller's loop";
    EXPECT_EQ(seen[1].answer, seen[0].answer);
    EXPECT_EQ(seen[1].error, seen[0].error);
    EXPECT_EQ(seen[1].type, seen[0].type);
    EXPECT_EQ(seen[1].flags, seen[0].flags);
    EXPECT_EQ(seen[1].value, seen[0].value);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

// A text or double that a caller pushes from its local (a double in the
// node's room or as shared data, a text as shared data), passes by value and
// gets back from the routine it calls belongs to one holder at a time: the
// caller's local keeps its block, the callee's local releases nothing of the
// caller's, and the value handed back is the callee's to give. The first
// call (the whole way) and the later ones hand back the same value, the
// caller's local still holds its own afterwards, and repeated calls leave
// the pool's bytes where they were (a block released twice would lower
// them, one kept would raise them). outer(a) answers inner(a), joined with a
// second read of a where the case has a join; inner(a) answers a.
TEST_F(LoopCallTest, ATextOrDoubleLocalPassedByValueAndHandedBackIsReleasedOnce) {
  const struct {
    const char* name;
    uint16_t ot;
    uint16_t push;                // the push of the local
    std::vector<uint16_t> join;  // what joins inner's result and a second read of a, if anything
    const char* answer;
  } cases[] = {
      {"text", OT_STRING, SM_PUSH_LOCAL_VAR, {}, "handed back"},
      {"double in the node's room", OT_DOUBLE, SM_PUSH_LOCAL_VAR_DOUBLE, {SM_ADD_DOUBLE}, "5"},
      {"double as shared data", OT_DOUBLE, SM_PUSH_LOCAL_VAR, {}, "2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string suffix = c.name;
    const char* type = c.ot == OT_STRING ? "string" : "double";
    const uint16_t outer = event(("ue_outer_" + suffix).c_str(), type, {{type, "a_a", OB_PASS_VALUE}});
    const uint16_t inner = event(("ue_inner_" + suffix).c_str(), type, {{type, "a_a", OB_PASS_VALUE}});
    script(outer, {c.ot});
    script(inner, {c.ot});
    const std::vector<uint16_t> push{c.push, 0};
    const std::vector<uint16_t> join = c.join.empty() ? c.join : words(push, c.join);
    set_code(outer, words(push, call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, join, return_top()));
    set_code(inner, words(probe_op(), push, return_top()));
    count_guards();
    guards_.clear();
    std::vector<std::string> seen;
    std::vector<DWORD> bytes;
    for (int run = 0; run < 4; ++run) {
      ASSERT_EQ(exec(outer, {c.ot == OT_STRING ? stringv("handed back") : doublev(2.5)}), RT_EXEC_RAN);
      EXPECT_EQ(+ctx_->rt_error_id, 0);
      const OT_DATA_NODE item = returned().item;
      ASSERT_EQ(item.type, c.ot);
      ASSERT_FALSE(item.flags & OT_FLAG_NULL);
      const void* data = ot_get_valptr(ctx_, &item);
      ASSERT_NE(data, nullptr);
      if (c.ot == OT_STRING) {
        seen.push_back(static_cast<const char*>(data));
      } else {
        double d;
        memcpy(&d, data, sizeof d);
        char text[32];
        snprintf(text, sizeof text, "%g", d);
        seen.push_back(text);
      }
      rtReturnValFree(ctx_);  // the host's to let go
      bytes.push_back(bytes_in_use());
    }
    EXPECT_EQ(guards_.size(), 4u);
    EXPECT_EQ(seen, std::vector<std::string>(4, c.answer));
    EXPECT_EQ(bytes[2], bytes[1]);
    EXPECT_EQ(bytes[3], bytes[1]);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

}  // namespace

// Which calls run in the caller's loop and which take the whole way every
// time, and that both end alike: outer calls inner three times and answers
// the sum of what the calls hand back. A routine with a local of its own
// beside its argument runs in the loop from the second call on and finds
// that local as its declaration starts it, not as the call before left it;
// more arguments than a route keeps, and the debugger on, send every call
// the whole way.
TEST_F(LoopCallTest, TheShapesOfCallThatRunInTheCallersLoopAndThoseThatDoNot) {
  const std::vector<uint16_t> add{SM_ADD_LONG};
  const struct {
    const char* name;
    uint16_t args;           // long arguments pushed, 1 to args
    uint16_t locals;         // long locals of inner, its arguments first
    bool debugging;
    std::vector<uint32_t> guards;  // loop levels guarded at inner's probe, per call
    int32_t answer;          // the sum of the three results
  } cases[] = {
      // inner answers local 1 (its own, 0 on entry) plus its argument, then
      // sets local 1 to 100.
      {"a local beside its argument", 1, 2, false, {2, 1, 1}, 3},
      // inner answers its last argument minus its first.
      {"nine arguments", 9, 9, false, {2, 2, 2}, 24},
      {"the debugger on", 1, 2, true, {2, 2, 2}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string suffix = c.name;
    std::vector<Param> params;
    std::vector<uint16_t> types(c.locals, OT_LONG);
    static const char* const kNames[] = {"al_1", "al_2", "al_3", "al_4", "al_5", "al_6", "al_7", "al_8", "al_9"};
    for (uint16_t i = 0; i < c.args; ++i) params.push_back({"long", kNames[i], OB_PASS_VALUE});
    const uint16_t outer = event(("ue_outer_" + suffix).c_str(), "long");
    const uint16_t inner = event(("ue_inner_" + suffix).c_str(), "long", params);
    script(outer, {});
    script(inner, types);
    std::vector<uint16_t> call;
    for (uint16_t i = 1; i <= c.args; ++i) call = words(call, push_long(i));
    call = words(call, call_op(inner, c.args), std::vector<uint16_t>{SM_POP_N_TIMES, c.args});
    set_code(outer, words(call, call, add, call, add, return_top()));
    if (c.args == 1) {
      set_code(inner, words(probe_op(), push_local(1), push_local(0), add,
                            std::vector<uint16_t>{SM_PUSH_LOCAL_VAR_LV, 1}, push_long(100),
                            std::vector<uint16_t>{SM_ASSIGN_LONG, 0}, return_top()));
    } else {
      set_code(inner, words(probe_op(), push_local(c.args - 1), push_local(0), std::vector<uint16_t>{SM_SUB_LONG},
                            return_top()));
    }
    count_guards();
    probes_.clear();
    guards_.clear();
    ob_set_debugging(ctx_, c.debugging ? 1 : 0);
    const int32_t ran = exec(outer, {});
    ob_set_debugging(ctx_, 0);
    ASSERT_EQ(ran, RT_EXEC_RAN);
    EXPECT_EQ(+ctx_->rt_error_id, 0);
    EXPECT_EQ(static_cast<int32_t>(returned().item.value), c.answer);
    EXPECT_EQ(guards_, c.guards);
    ASSERT_EQ(probes_.size(), 3u);
    for (const ProbeRun& run : probes_) {
      EXPECT_EQ(run.depth, probes_[0].depth);
      EXPECT_EQ(run.frames, probes_[0].frames);
      ASSERT_EQ(run.args.size(), c.args);
      for (uint16_t i = 0; i < c.args; ++i) EXPECT_EQ(run.args[i].value, i + 1u);
    }
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

// The application object's destroy event ends debugger stepping whichever
// way it is called: outer calls it twice (the first call takes the whole way
// and keeps the route, the second runs in outer's loop), then a call from
// outside takes the kept route. The routed calls find the event's name
// through the route.
TEST_F(LoopCallTest, TheApplicationsDestroyEventEndsSteppingOnEveryWay) {
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t destroy = event("destroy", "long");
  script(outer, {});
  script(destroy, {});
  const std::vector<uint16_t> take_result{SM_POP_N_TIMES, 0};
  set_code(outer, words(call_op(destroy), take_result, call_op(destroy), take_result,
                        std::vector<uint16_t>{SM_SUB_LONG}, return_top()));
  set_code(destroy, words(probe_op(), push_long(5), return_top()));
  std::vector<uint32_t> stepping;
  probe_hook_ = [this, &stepping](obThis* ctx) {
    guards_.push_back(guard_count());
    stepping.push_back(rt_debug_state(ctx)->step_mode);
    rt_debug_state(ctx)->step_mode = 1;
  };
  ctx_->app_class = cls_;
  rt_debug_state(ctx_)->step_mode = 1;
  ASSERT_EQ(exec(outer, {}), RT_EXEC_RAN);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 0);
  ASSERT_EQ(exec(destroy, {}), RT_EXEC_RAN);
  EXPECT_EQ(static_cast<int32_t>(returned().item.value), 5);
  EXPECT_EQ(guards_, (std::vector<uint32_t>{2, 1, 1})) << "the second call runs in outer's loop";
  EXPECT_EQ(stepping, (std::vector<uint32_t>{0, 0, 0}));
  ctx_->app_class = 0;
}

namespace {

// The shapes of call whose callee's block the caller's run of the loop goes
// on in: each runs three times (the first call takes the whole way and keeps
// the route, the second runs in the caller's loop, the third is traced and
// takes the whole way again), and every later run ends as the first: the
// same answer, error and value, the caller's own locals, stack and records
// as they were, and no loop level of the callee's own in the caller's loop.
TEST_F(LoopCallTest, CalleesRunInTheCallersLoopEndAsTheWholeWayEnds) {
  const std::vector<uint16_t> add{SM_ADD_LONG};
  const std::vector<uint16_t> pop1{SM_POP_N_TIMES, 1};
  const auto set_local = [](uint16_t local, int32_t v) {
    return words(std::vector<uint16_t>{SM_PUSH_LOCAL_VAR_LV, local}, push_long(v),
                 std::vector<uint16_t>{SM_ASSIGN_LONG, 0});
  };
  enum class Shape {
    kFallsOffItsEnd,
    kCallEndsTheCaller,
    kGrowsTheStack,
    kRecursion,
    kFailsAfterACall,
    kFailsTwoCallsDeep,
    kFailsBelowTheLevels,
  };
  const struct {
    const char* name;
    Shape shape;
    bool error;      // the run raises an error
    int32_t answer;  // the value handed back, when there is no error
  } cases[] = {
      // inner sets its own local 0 and falls off its end; outer then reads
      // its local 0, which must be its own.
      {"the callee falls off its end", Shape::kFallsOffItsEnd, false, 5},
      // outer's last instruction is the call: its block ends on inner's
      // return, and outer hands back no value of its own.
      {"the call is the caller's last instruction", Shape::kCallEndsTheCaller, false, 0},
      // inner pushes 100 nodes, more than the stack holds for outer: the
      // stack moves under outer's own node.
      {"the callee grows the stack", Shape::kGrowsTheStack, false, 1000 + 5050},
      // fib(12) through two calls a level, deeper than one open call.
      {"a recursion of two calls a level", Shape::kRecursion, false, 144},
      // outer calls middle, which calls inner (which returns) and then
      // fails: outer does not go on.
      {"an error after a call returned", Shape::kFailsAfterACall, true, 0},
      // outer calls middle, which calls inner, which fails: neither middle
      // nor outer goes on past its call.
      {"an error two calls deep", Shape::kFailsTwoCallsDeep, true, 0},
      // a count-down recursion 100 calls deep, more than one run of the loop
      // holds open, fails at its bottom: no level above goes on.
      {"an error below a recursion deeper than the levels", Shape::kFailsBelowTheLevels, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string suffix = c.name;
    const uint16_t outer = event(("ue_outer_" + suffix).c_str(), "long");
    const uint16_t middle = event(("ue_middle_" + suffix).c_str(), "long");
    const uint16_t inner = event(("ue_inner_" + suffix).c_str(), "long", {{"long", "al_k", OB_PASS_VALUE}});
    script(outer, {OT_LONG});
    script(middle, {});
    script(inner, {OT_LONG});
    switch (c.shape) {
      case Shape::kFallsOffItsEnd:
        set_code(outer, words(set_local(0, 5), push_long(1), call_op(inner, 1), pop1, push_local(0),
                              return_top()));
        set_code(inner, words(probe_op(), set_local(0, 3)));
        break;
      case Shape::kCallEndsTheCaller:
        set_code(outer, words(push_long(4), call_op(inner, 1)));
        set_code(inner, words(probe_op(), push_local(0), return_top()));
        break;
      case Shape::kGrowsTheStack: {
        std::vector<uint16_t> sum = probe_op();
        for (int32_t i = 1; i <= 100; ++i) sum = words(sum, push_long(i));
        for (int32_t i = 1; i < 100; ++i) sum = words(sum, add);
        set_code(outer, words(push_long(1000), push_long(0), call_op(inner, 1), pop1, add, return_top()));
        set_code(inner, words(sum, return_top()));
        break;
      }
      case Shape::kRecursion: {
        // inner(k): k < 2 ? k : inner(k - 1) + inner(k - 2), the return of
        // k at byte 80.
        const std::vector<uint16_t> minus{SM_SUB_LONG};
        set_code(outer, words(probe_op(), push_long(12), call_op(inner, 1), pop1, return_top()));
        set_code(inner, words(push_local(0), push_long(2), std::vector<uint16_t>{SM_LT_LONG},
                              std::vector<uint16_t>{SM_JUMPTRUE, 80}, push_local(0), push_long(1), minus,
                              call_op(inner, 1), pop1, push_local(0), push_long(2), minus, call_op(inner, 1), pop1,
                              add, return_top(), push_local(0), return_top()));
        break;
      }
      case Shape::kFailsAfterACall:
        set_code(outer, words(call_op(middle), probe_op(), push_long(1), return_top()));
        set_code(middle, words(push_long(2), call_op(inner, 1), pop1, fail_op()));
        set_code(inner, words(probe_op(), push_local(0), return_top()));
        break;
      case Shape::kFailsTwoCallsDeep:
        set_code(outer, words(call_op(middle), probe_op(), push_long(1), return_top()));
        set_code(middle, words(push_long(2), call_op(inner, 1), pop1, probe_op(), push_long(7), return_top()));
        set_code(inner, words(probe_op(), fail_op()));
        break;
      case Shape::kFailsBelowTheLevels: {
        // inner(k): k < 1 ? (the probe, a failure) : inner(k - 1), and the
        // probe once more after each call, which no level reaches.
        set_code(outer, words(push_long(100), call_op(inner, 1), pop1, probe_op(), return_top()));
        const std::vector<uint16_t> test = words(push_local(0), push_long(1), std::vector<uint16_t>{SM_LT_LONG},
                                                 std::vector<uint16_t>{SM_JUMPTRUE, 0});
        const std::vector<uint16_t> recurse = words(push_local(0), push_long(1), std::vector<uint16_t>{SM_SUB_LONG},
                                                    call_op(inner, 1), pop1, probe_op(), return_top());
        std::vector<uint16_t> code = words(test, recurse, probe_op(), fail_op());
        code[test.size() - 1] = static_cast<uint16_t>((test.size() + recurse.size()) * 2);  // the bottom's offset
        set_code(inner, code);
        break;
      }
    }
    struct Seen {
      int32_t answer;
      int32_t error;
      int32_t value;
      size_t probes;
      uint32_t guards;
    };
    std::vector<Seen> seen;
    count_guards();
    for (Way way : {Way::kFirst, Way::kInLoop, Way::kTraced}) {
      SCOPED_TRACE(name_of(way));
      trace(way == Way::kTraced);
      probes_.clear();
      guards_.clear();
      ctx_->rt_error_id = 0;
      void* const instance_before = ctx_->curr_rtinst;
      void* const group_before = ctx_->current_group;
      const DWORD bytes_before = bytes_in_use();
      const int32_t answer = exec(outer, {});
      const int32_t error = ctx_->rt_error_id;
      seen.push_back({answer, error, error ? 0 : static_cast<int32_t>(returned().item.value), probes_.size(),
                      guards_.empty() ? 0u : guards_.back()});
      EXPECT_EQ(+ctx_->call_depth, 0u);
      EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
      EXPECT_EQ(+ctx_->current_routine, nullptr);
      EXPECT_EQ(+ctx_->curr_rtinst, instance_before);
      EXPECT_EQ(+ctx_->current_group, group_before);
      EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
      if (way != Way::kFirst) {
        EXPECT_EQ(bytes_in_use(), bytes_before);
      }
      ctx_->stop = 0;
    }
    trace(false);
    EXPECT_EQ(seen[0].error != 0, c.error);
    if (!c.error) {
      EXPECT_EQ(seen[0].value, c.answer);
    }
    ASSERT_EQ(seen[0].probes, 1u) << "outer went on after the error, or a probe was not reached";
    for (size_t i = 1; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].answer, seen[0].answer) << i;
      EXPECT_EQ(seen[i].error, seen[0].error) << i;
      EXPECT_EQ(seen[i].value, seen[0].value) << i;
      EXPECT_EQ(seen[i].probes, seen[0].probes) << i;
    }
    // The probe runs inside the call in the caller's loop, in the outer
    // call's one level, except in the recursions: in the one it runs before
    // the first call, in the other below the levels one run holds open.
    if (c.shape != Shape::kRecursion && c.shape != Shape::kFailsBelowTheLevels) {
      EXPECT_EQ(seen[1].guards, 1u) << "the callee has a loop level of its own";
      EXPECT_EQ(seen[2].guards, seen[0].guards);
    }
  }
}

// A recursion deeper than the calls one run of the loop holds open: at its
// bottom the call stack that the debugger walks holds every frame, outer's
// and each of inner's, in the order of the calls, on every way.
TEST_F(LoopCallTest, TheCallStackHoldsEveryFrameOfADeepRecursionOnEveryWay) {
  constexpr int32_t kDepth = 150;
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t inner = event("ue_inner", "long", {{"long", "al_k", OB_PASS_VALUE}});
  script(outer, {});
  script(inner, {OT_LONG});
  set_code(outer, words(push_long(kDepth), call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, return_top()));
  // inner(k): k < 1 ? (the probe, 0) : inner(k - 1).
  const std::vector<uint16_t> test =
      words(push_local(0), push_long(1), std::vector<uint16_t>{SM_LT_LONG}, std::vector<uint16_t>{SM_JUMPTRUE, 0});
  const std::vector<uint16_t> recurse = words(push_local(0), push_long(1), std::vector<uint16_t>{SM_SUB_LONG},
                                              call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, return_top());
  std::vector<uint16_t> code = words(test, recurse, probe_op(), push_long(0), return_top());
  code[test.size() - 1] = static_cast<uint16_t>((test.size() + recurse.size()) * 2);  // the probe's byte offset
  set_code(inner, code);
  std::vector<uint16_t> stack;  // the routine of each frame at the probe, oldest first
  probe_hook_ = [&](obThis* ctx) {
    stack.clear();
    for (uint32_t i = 0; i != ob_call_stack_count(ctx); ++i) stack.push_back(ob_call_stack_frame(ctx, i)->routine_id);
  };
  std::vector<uint16_t> expected{proto(outer)->symbol};
  expected.insert(expected.end(), kDepth + 1, proto(inner)->symbol);
  for (Way way : {Way::kFirst, Way::kInLoop, Way::kTraced}) {
    SCOPED_TRACE(name_of(way));
    trace(way == Way::kTraced);
    stack.clear();
    ASSERT_EQ(exec(outer, {}), RT_EXEC_RAN);
    EXPECT_EQ(static_cast<int32_t>(returned().item.value), 0);
    // The probe is a call of its own, whose frame may lie on top.
    ASSERT_GE(stack.size(), expected.size());
    EXPECT_EQ(std::vector<uint16_t>(stack.begin(), stack.begin() + static_cast<ptrdiff_t>(expected.size())), expected);
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
  }
}

// A recursion without end runs until the session's pool has no room for
// the next call (the expression stack, which grows by whole blocks, is the
// first to find none): every way ends it as the whole way of a traced call
// ends it, with the same error, the outer call failed and each call it
// opened unwound.
TEST_F(LoopCallTest, ARecursionThatFillsThePoolRaisesTheSameErrorAsTheWholeWay) {
  const uint16_t outer = event("ue_outer", "long");
  const uint16_t inner = event("ue_inner", "long", {{"long", "al_k", OB_PASS_VALUE}});
  script(outer, {});
  script(inner, {OT_LONG});
  set_code(outer, words(push_long(0), call_op(inner, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, probe_op(),
                        return_top()));
  set_code(inner, words(push_local(0), push_long(1), std::vector<uint16_t>{SM_ADD_LONG}, call_op(inner, 1),
                        std::vector<uint16_t>{SM_POP_N_TIMES, 1}, return_top()));
  // One ceiling for every way: the stacks that a way grew stay grown.
  const size_t ceiling = hk_pool_size(pool_->kitpool) + 96 * 1024;
  struct Seen {
    int32_t answer;
    int32_t error;
  };
  std::vector<Seen> seen;
  for (Way way : {Way::kFirst, Way::kInLoop, Way::kTraced}) {
    SCOPED_TRACE(name_of(way));
    trace(way == Way::kTraced);
    probes_.clear();
    ctx_->rt_error_id = 0;
    HK_ERROR_HANDLER installed = hk_set_error_handler(nullptr);
    const size_t limit = hk_pool_set_limit(pool_->kitpool, ceiling);
    const int32_t answer = exec(outer, {});
    hk_pool_set_limit(pool_->kitpool, limit);
    hk_set_error_handler(installed);
    seen.push_back({answer, +ctx_->rt_error_id});
    EXPECT_EQ(answer, RT_EXEC_FAILED);
    EXPECT_TRUE(probes_.empty()) << "outer went on after the failed call";
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(ob_call_stack_count(ctx_), 0u);
    EXPECT_EQ(+ctx_->current_routine, nullptr);
    EXPECT_EQ(+ctx_->expr_top, +ctx_->expr_base);
    ctx_->stop = 0;
  }
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].error, seen[0].error) << i;
  }
}

}  // namespace
