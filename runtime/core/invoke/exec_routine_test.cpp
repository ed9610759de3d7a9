// Calls of a class routine through the host interface: answers, return
// values, the ownership of the arguments, the session flags around a call.
#include <stdio.h>

#include <ostream>
#include <string>

#include "exec_fixture.h"
#include "hostfile.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/debugger/rtdbgstack.h"
#include "core/api/rtvmstate.h"
#include "value_memory.h"

namespace {

TEST_F(ExecTest, AnswerAndReturnValueOfACallBySlot) {
  uint16_t none = event("ue_none", "long", {{"long", "n", OB_PASS_VALUE}});
  uint16_t code = event("ue_code", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_LONG});
  const struct {
    const char* what;
    uint16_t slot;
    uint32_t kind;
    std::vector<uint16_t> body;  // the code of ue_code
    int32_t answer;
    uint16_t type;  // of the return value: a NULL one, but the 42 of a routine that returned
  } cases[] = {
      {"event without script", none, RT_KIND_EVENT, {}, RT_EXEC_NO_SCRIPT, OT_LONG},
      {"function without script", none, RT_KIND_FUNCTION, {}, RT_EXEC_NO_SCRIPT, OT_LONG},
      {"script that ran", code, RT_KIND_EVENT, words(push_long(42), return_top()), RT_EXEC_RAN, OT_LONG},
      {"script that stopped", code, RT_KIND_EVENT, words(push_long(42), fail_op()), RT_EXEC_FAILED, OT_ANY},
  };
  for (const auto& c : cases) {
    set_code(code, c.body);
    EXPECT_EQ(exec(c.slot, {longv(1)}, c.kind), c.answer) << c.what;
    const OT_STACK_NODE& ret = returned();
    EXPECT_EQ(ret.item.type, c.type) << c.what;
    if (c.answer == RT_EXEC_RAN) {
      EXPECT_EQ(ret.item.value, 42u) << c.what;
    } else {
      EXPECT_TRUE(ret.item.flags & OT_FLAG_NULL) << c.what;
    }
    ctx_->stop = 0;
    ctx_->rt_error_id = 0;
  }
  EXPECT_EQ(+ctx_->call_depth, 0u);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
}

// With routine calls traced, an event whose script runs is announced by
// its name, its object's class and its group's entry, upper-cased; an event
// without script and an untraced run write nothing.
TEST_F(ExecTest, TracedCallsAnnounceTheEventsThatRun) {
  uint16_t none = event("ue_none", "long");
  uint16_t code = event("ue_Code", "long");
  script(code, {});
  set_code(code, words(push_long(1), return_top()));
  const std::string path = lib_ + ".trace";
  const struct {
    const char* what;
    uint16_t slot;
    bool traced;
    const char* line;  // the trace's line, or null for none
  } cases[] = {
      {"event with script", code, true, "Executing event UE_CODE for class N_CALC, lib entry APP.PBG"},
      {"event without script", none, true, nullptr},
      {"trace off", code, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    if (c.traced) session_->trace_to(path, {RT_TRACE_CALLS});
    exec(c.slot, {});
    sh_dbg_off(trace_);
    sh_dbg_outfile(trace_, "nul");
    const std::string text = kvtest::read_file(path);
    EXPECT_EQ(text, c.line ? std::string(c.line) + "\r\n" : std::string());
  }
}

TEST_F(ExecTest, ValueArgumentsAreConsumedOnEveryPath) {
  uint16_t warm = event("ue_warm", "long");
  uint16_t none = event("ue_none", "long", {{"string", "s", OB_PASS_VALUE}});
  uint16_t code = event("ue_code", "long", {{"string", "s", OB_PASS_VALUE}});
  uint16_t readonly = event("ue_ro", "long", {{"string", "s", OB_PASS_READONLY}});
  uint16_t converting = event("ue_conv", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_STRING});
  script(readonly, {OT_STRING});
  script(converting, {OT_LONG});
  exec(warm, {});
  const struct {
    const char* what;
    uint16_t slot;
    int args;  // how many strings are passed
    int32_t answer;
  } cases[] = {
      {"no script", none, 1, RT_EXEC_NO_SCRIPT},
      {"script ran", code, 1, RT_EXEC_RAN},
      {"read-only parameter", readonly, 1, RT_EXEC_RAN},
      {"wrong argument count", code, 2, RT_EXEC_BAD_ARGS},
      {"double to a long parameter", converting, 1, RT_EXEC_RAN},
  };
  for (const auto& c : cases) {
    auto args = [&] {
      std::vector<OT_DATA_NODE> v;
      for (int i = 0; i < c.args; ++i) v.push_back(c.slot == converting ? doublev(2.5) : stringv("12"));
      return v;
    };
    // The first call of a path makes what the session keeps (the frame
    // list, the last error's text); the second one is measured.
    EXPECT_EQ(exec(c.slot, args(), RT_KIND_FUNCTION), c.answer) << c.what;
    DWORD before = bytes_in_use();
    EXPECT_EQ(exec(c.slot, args(), RT_KIND_FUNCTION), c.answer) << c.what;
    EXPECT_EQ(bytes_in_use(), before) << c.what;
  }
}

TEST_F(ExecTest, WithoutMatchingArgumentsPassAsGiven) {
  uint16_t code = event("ue_code", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_ANY});  // the local takes the type of what it receives
  set_code(code, probe_op());
  OT_DATA_NODE small{5, OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
  EXPECT_EQ(exec(code, {small}, RT_KIND_EVENT, 0), RT_EXEC_RAN);
  ASSERT_EQ(probes_.size(), 1u);
  ASSERT_EQ(probes_[0].args.size(), 1u);
  EXPECT_EQ(probes_[0].args[0].type, OT_INTEGER);
  EXPECT_EQ(exec(code, {small}, RT_KIND_EVENT, 1), RT_EXEC_RAN);
  ASSERT_EQ(probes_.size(), 2u);
  ASSERT_EQ(probes_[1].args.size(), 1u);
  EXPECT_EQ(probes_[1].args[0].type, OT_LONG) << "matching converts to the declared type";
}

TEST_F(ExecTest, ConstantToAReferenceParameterDoesNotFit) {
  uint16_t slot = event("ue_ref", "long", {{"long", "n", OB_PASS_REF}});
  script(slot, {OT_LONG});
  set_code(slot, probe_op());
  EXPECT_EQ(exec(slot, {longv(3)}, RT_KIND_FUNCTION), RT_EXEC_BAD_ARGS);
  EXPECT_EQ(+ctx_->rt_error_id, 20551);
  ctx_->rt_error_id = 0;
  EXPECT_EQ(exec(slot, {longv(3)}, RT_KIND_EVENT), RT_EXEC_BAD_ARGS);
  EXPECT_EQ(+ctx_->rt_error_id, 0) << "an event's mismatch raises nothing";
  EXPECT_TRUE(probes_.empty());
}

TEST_F(ExecTest, ReferenceArgumentReachesTheCallersVariable) {
  uint16_t slot = event("ue_ref", "long", {{"long", "n", OB_PASS_REF}});
  script(slot, {OT_LONG});
  OT_DATA_NODE variable = longv(3);
  OT_DATA_NODE ref{};
  ASSERT_EQ(rtReferenceArgCreate(ctx_, &ref, &variable), 1);
  EXPECT_EQ(ref.flags & OT_FLAG_REFMASK, OT_FLAG_BYREF);
  // The routine probes and assigns 11 through its by-reference argument.
  set_code(slot, words(probe_op(), std::vector<uint16_t>{SM_PUSH_LOCAL_ARGREF_RP, 0}, push_long(11),
                      std::vector<uint16_t>{SM_ASSIGN_LONG, 1}));
  EXPECT_EQ(exec(slot, {ref}, RT_KIND_FUNCTION), RT_EXEC_RAN);
  ASSERT_EQ(probes_.size(), 1u);
  ASSERT_EQ(probes_[0].args.size(), 1u);
  EXPECT_EQ(probes_[0].args[0].value, ref.value) << "the routine receives the packet";
  EXPECT_EQ(variable.value, 11u);
  DWORD before = bytes_in_use();
  EXPECT_EQ(rtReferenceArgFree(ctx_, &ref), 1);
  EXPECT_LT(bytes_in_use(), before);
}

TEST_F(ExecTest, ByNameWithAWrongArgumentListAnswersFourAndNamesTheRoutine) {
  uint16_t slot = event("ue_sum", "long", {{"long", "n", OB_PASS_VALUE}});
  script(slot, {OT_LONG});
  set_code(slot, probe_op());
  const struct {
    const char* name;
    int args;
    uint32_t event;
  } cases[] = {{"ue_sum", 2, 1}, {"ue_sum", 2, 0}, {"ue_xyz", 0, 1}};  // names of one length: the kept
                                                                        // error texts take equal room
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    DWORD before = bytes_in_use();
    std::vector<OT_DATA_NODE> args;
    for (int i = 0; i < c.args; ++i) args.push_back(stringv("x"));
    EXPECT_EQ(by_name(c.name, args, c.event), RT_EXEC_BAD_ARGS) << c.name;
    EXPECT_EQ(+ctx_->rt_error_id, 20551) << c.name;
    ASSERT_NE(+rt_vm_state(ctx_)->rt_error_text, nullptr);
    EXPECT_NE(std::string(rt_vm_state(ctx_)->rt_error_text).find(c.name), std::string::npos) << +rt_vm_state(ctx_)->rt_error_text;
    EXPECT_EQ(bytes_in_use(), before) << c.name;
    EXPECT_EQ(+rt_vm_state(ctx_)->external_call, 0);
  }
  EXPECT_EQ(by_name("ue_sum", {longv(4)}), RT_EXEC_RAN);
  ASSERT_EQ(probes_.size(), 1u);
  ASSERT_EQ(probes_[0].args.size(), 1u);
  EXPECT_EQ(probes_[0].args[0].value, 4u);
}

// A host's call by the routine id of a search that found none, and a call
// or a search by a missing name, find no routine, however many routes the
// calls by slot before them kept: by slot the call answers as one of a slot
// without routine (a NULL return value, no error), by name as one whose
// arguments fit no routine; nothing runs and the arguments are consumed.
TEST_F(ExecTest, NoRoutineIdAndNoNameFindNoRoutine) {
  uint16_t code = event("ue_code", "long", {{"string", "s", OB_PASS_VALUE}});
  script(code, {OT_STRING});
  set_code(code, probe_op());
  for (int i = 0; i < 2; ++i) ASSERT_EQ(exec(code, {stringv("kept")}, RT_KIND_EVENT), RT_EXEC_RAN);
  probes_.clear();
  const struct {
    const char* what;
    bool by_name;
    uint32_t kind;
    int32_t answer;
    int32_t error;
  } cases[] = {
      {"event by no routine id", false, RT_KIND_EVENT, RT_EXEC_NO_SCRIPT, 0},
      {"function by no routine id", false, RT_KIND_FUNCTION, RT_EXEC_NO_SCRIPT, 0},
      {"event by no name", true, RT_KIND_EVENT, RT_EXEC_BAD_ARGS, 20551},
      {"function by no name", true, RT_KIND_FUNCTION, RT_EXEC_BAD_ARGS, 20551},
  };
  for (const auto& c : cases) {
    ctx_->rt_error_id = 0;
    DWORD before = bytes_in_use();
    EXPECT_EQ(c.by_name ? by_name(nullptr, {stringv("x")}, c.kind) : exec(RT_NO_ROUTINE, {stringv("x")}, c.kind),
              c.answer)
        << c.what;
    EXPECT_EQ(+ctx_->rt_error_id, c.error) << c.what;
    if (!c.by_name) {
      EXPECT_TRUE(returned().item.flags & OT_FLAG_NULL) << c.what;
    }
    EXPECT_EQ(bytes_in_use(), before) << c.what;
    EXPECT_EQ(+ctx_->call_depth, 0u) << c.what;
    EXPECT_EQ(+rt_vm_state(ctx_)->external_call, 0) << c.what;
    ctx_->stop = 0;
  }
  uint32_t id = 7;
  OT_DATA_NODE arg = stringv("x");
  EXPECT_EQ(rtRoutineSearch(ctx_, cls_, nullptr, RT_MODE_CLASS, 0, nullptr, &arg, 1, 1, &id), 0);
  EXPECT_EQ(id, RT_NO_ROUTINE);
  rtDataFree(ctx_, &arg);
  EXPECT_TRUE(probes_.empty());
}

// A call whose class handle or object leads to no class runs nothing and
// answers that there is no script; a value argument is consumed when the
// call matches its arguments, as by a call that found its class, and is
// the caller's still when it does not.
TEST_F(ExecTest, ACallWithoutClassRunsNothingAndConsumesAsAMatchedCall) {
  uint16_t code = event("ue_code", "long", {{"string", "s", OB_PASS_VALUE}});
  script(code, {OT_STRING});
  set_code(code, probe_op());
  ASSERT_EQ(exec(code, {stringv("kept")}), RT_EXEC_RAN);  // the call's route and class are kept
  probes_.clear();
  const uint32_t no_group = OB_HNDL(0x7FF0u, OB_HNDL_CLASS(cls_));
  const struct {
    const char* what;
    uint32_t handle;
    uint32_t mode;
    uint32_t match;
  } cases[] = {
      {"a group that is not there", no_group, RT_MODE_CLASS, 1},
      {"a group that is not there, with an object", no_group, RT_MODE_CLASS_OBJECT, 0},
      {"no object", cls_, RT_MODE_OBJECT, 1},
      {"no object, unmatched", cls_, RT_MODE_OBJECT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DWORD before = bytes_in_use();
    OT_DATA_NODE arg = stringv("x");
    EXPECT_EQ(rtRoutineExec(ctx_, c.handle, nullptr, c.mode, 1, &arg, 1, code, RT_KIND_EVENT, c.match),
              RT_EXEC_NO_SCRIPT);
    if (!c.match) {
      EXPECT_EQ(rtDataFree(ctx_, &arg), 1) << "the caller's still";
    }
    EXPECT_EQ(bytes_in_use(), before);
    EXPECT_EQ(+ctx_->call_depth, 0u);
    EXPECT_EQ(+rt_vm_state(ctx_)->external_call, 0);
  }
  EXPECT_TRUE(probes_.empty());
  EXPECT_EQ(exec(code, {stringv("again")}), RT_EXEC_RAN);
  EXPECT_EQ(probes_.size(), 1u);
}

TEST_F(ExecTest, SearchFindsTheSlotOfAFittingRoutine) {
  event("ue_none", "long");
  uint16_t code = event("ue_code", "long", {{"long", "n", OB_PASS_VALUE}});
  script(code, {OT_LONG});
  set_code(code, probe_op());
  const struct {
    const char* name;
    std::vector<OT_DATA_NODE> args;
    uint32_t event;
    int32_t found;
    uint32_t slot;
  } cases[] = {
      {"ue_code", {longv(1)}, 1, 1, code},
      {"ue_code", {}, 1, 0, RT_NO_ROUTINE},
      {"ue_none", {}, 1, 0, RT_NO_ROUTINE},  // an event without script
  };
  for (const auto& c : cases) {
    uint32_t id = 7;
    std::vector<OT_DATA_NODE> args = c.args;
    EXPECT_EQ(rtRoutineSearch(ctx_, cls_, nullptr, RT_MODE_CLASS, 0, c.name, args.empty() ? nullptr : args.data(),
                              static_cast<uint32_t>(args.size()), c.event, &id),
              c.found)
        << c.name << c.event;
    EXPECT_EQ(id, c.slot) << c.name << c.event;
  }
  EXPECT_TRUE(probes_.empty()) << "a search runs nothing";
}

TEST_F(ExecTest, FlagsOfTheSessionAroundACall) {
  uint16_t code = event("ue_code", "long");
  script(code, {});
  set_code(code, probe_op());
  int32_t external_during = -1;
  probe_hook_ = [&](obThis* ctx) { external_during = rt_vm_state(ctx)->external_call; };
  ctx_->stop = 1;
  rt_vm_state(ctx_)->external_call = 0;
  EXPECT_EQ(exec(code, {}, RT_KIND_EVENT, 1, 1), RT_EXEC_RAN);
  EXPECT_EQ(external_during, 1);
  ASSERT_EQ(probes_.size(), 1u);
  EXPECT_EQ(probes_[0].stop, 0) << "the error flag is cleared for the call";
  EXPECT_EQ(+ctx_->stop, 1) << "and restored after it";
  EXPECT_EQ(+rt_vm_state(ctx_)->external_call, 0);
  ctx_->stop = 0;
}

TEST_F(ExecTest, PostedExecutionIsNoEntryPoint) { EXPECT_EQ(rtRoutineExecPosted(ctx_), RT_EXEC_FAILED); }

// What one call from outside leaves for its caller to see.
struct CallEnd {
  int32_t answer;
  uint16_t ret_type, ret_flags;
  uint32_t ret_value;
  int32_t error, stop, external;
  uint32_t depth, frames;
  bool stack_empty, instance_back;
  // As the event's probe saw the session: the event's first local, the
  // call depth and frames, the stop flag and whether the call's own
  // instance was the current one.
  size_t probes;
  OT_DATA_NODE arg;
  uint32_t probe_depth, probe_frames;
  int32_t probe_stop;
  bool probe_on_target;
  // Inside the event: the caller the debugger's call-stack view shows (its
  // instance the call's own, its argument array, the frames left) and
  // whether the session was as before once the view went back; whether
  // the running-instance stack held the call's instance and the collector
  // kept it.
  bool view_on_target, view_args, view_back;
  uint32_t view_frames;
  bool held, kept;
  bool operator==(const CallEnd& o) const {
    return answer == o.answer && ret_type == o.ret_type && ret_flags == o.ret_flags && ret_value == o.ret_value &&
           error == o.error && stop == o.stop && external == o.external && depth == o.depth && frames == o.frames &&
           stack_empty == o.stack_empty && instance_back == o.instance_back && probes == o.probes &&
           arg.value == o.arg.value && arg.flags == o.arg.flags && arg.type == o.arg.type &&
           probe_depth == o.probe_depth && probe_frames == o.probe_frames && probe_stop == o.probe_stop &&
           probe_on_target == o.probe_on_target && view_on_target == o.view_on_target &&
           view_args == o.view_args && view_back == o.view_back && view_frames == o.view_frames &&
           held == o.held && kept == o.kept;
  }
};
std::ostream& operator<<(std::ostream& out, const CallEnd& e) {
  return out << "answer " << e.answer << ", returned " << e.ret_type << "/" << e.ret_flags << "/" << e.ret_value
             << ", error " << e.error << ", stop " << e.stop << ", external " << e.external << ", depth " << e.depth
             << ", frames " << e.frames << ", stack empty " << e.stack_empty << ", instance back "
             << e.instance_back << ", probes " << e.probes << ", arg " << e.arg.value << "/" << e.arg.flags << "/"
             << e.arg.type << ", probe depth " << e.probe_depth << ", frames " << e.probe_frames << ", stop "
             << e.probe_stop << ", on target " << e.probe_on_target << ", view on target " << e.view_on_target
             << ", args " << e.view_args << ", back " << e.view_back << ", frames " << e.view_frames << ", held "
             << e.held << ", kept " << e.kept;
}

// The calls of an event by slot after the first take the route that the
// first one kept, without a preparation of their own, when the arguments
// fit their parameters as they are; every shape of call ends the same way
// on each call, looks the same from inside to the debugger's call-stack
// view and to the collector, and the later calls hold on to no memory.
TEST_F(ExecTest, LaterCallsOfAnEventEndAsTheFirstDid) {
  const uint16_t nested = event("ue_nested", "long");
  script(nested, {});
  set_code(nested, words(push_long(9), return_top()));
  OT_DATA_NODE small{5, OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
  enum class Arg { kNone, kLong, kInteger, kString };
  enum class Around { kNothing, kNestedEvent, kDebugging, kLetGo, kCallerView, kCollect };
  const struct Shape {
    const char* what;
    Arg arg;           // passed to the one parameter (none: no parameter)
    const char* type;  // of the parameter
    int32_t mode;
    uint16_t local;  // the type of the local that takes it
    bool fails;      // the event stops with a runtime error after its probe
    uint32_t match;
    Around around;
  } shapes[] = {
      {"long by value", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, false, 1, Around::kNothing},
      {"long read-only", Arg::kLong, "long", OB_PASS_READONLY, OT_LONG, false, 1, Around::kNothing},
      {"integer passed as given", Arg::kInteger, "long", OB_PASS_VALUE, OT_ANY, false, 0, Around::kNothing},
      {"integer matched to a long", Arg::kInteger, "long", OB_PASS_VALUE, OT_LONG, false, 1, Around::kNothing},
      {"string by value", Arg::kString, "string", OB_PASS_VALUE, OT_STRING, false, 1, Around::kNothing},
      {"string read-only", Arg::kString, "string", OB_PASS_READONLY, OT_STRING, false, 1, Around::kNothing},
      {"no arguments", Arg::kNone, nullptr, 0, 0, false, 1, Around::kNothing},
      {"runtime error inside", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, true, 1, Around::kNothing},
      {"another event called from inside", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, false, 1,
       Around::kNestedEvent},
      {"under the debugger", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, false, 1, Around::kDebugging},
      {"instance let go inside its own event", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, false, 1,
       Around::kLetGo},
      {"the caller viewed from inside", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, false, 1,
       Around::kCallerView},
      {"collection inside the event", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, false, 1,
       Around::kCollect},
      {"collection and runtime error inside", Arg::kLong, "long", OB_PASS_VALUE, OT_LONG, true, 1,
       Around::kCollect},
  };
  int n = 0;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const std::string name = "ue_shape" + std::to_string(n++);
    std::vector<Param> params;
    if (shape.arg != Arg::kNone) params.push_back({shape.type, "a0", shape.mode});
    const uint16_t slot = event(name.c_str(), "long", params);
    script(slot, shape.arg != Arg::kNone ? std::vector<uint16_t>{shape.local} : std::vector<uint16_t>{});
    set_code(slot, shape.fails ? words(probe_op(), fail_op()) : words(probe_op(), push_long(42), return_top()));
    auto arguments = [&] {
      switch (shape.arg) {
        case Arg::kLong:
          return std::vector<OT_DATA_NODE>{longv(5)};
        case Arg::kInteger:
          return std::vector<OT_DATA_NODE>{small};
        case Arg::kString:
          return std::vector<OT_DATA_NODE>{stringv("text")};
        default:
          return std::vector<OT_DATA_NODE>{};
      }
    };
    OB_OBJECT* inst = nullptr;
    uint32_t holder = 0;
    int32_t nested_answer = -1;
    // The text a string argument's local holds, read while the event runs.
    std::string text;
    bool view_on_target = false, view_args = false, view_back = false, held = false, kept = false;
    uint32_t view_frames = 0;
    const bool let_go = shape.around == Around::kLetGo;
    probe_hook_ = [&](obThis* ctx) {
      const ProbeRun& run = probes_.back();
      if (shape.arg == Arg::kString && !run.args.empty() && run.args[0].value)
        text = reinterpret_cast<const char*>(static_cast<uintptr_t>(run.args[0].value));
      if (shape.around == Around::kNestedEvent) nested_answer = exec(nested, {});
      if (let_go) ob_clear_instance_ref(ctx, &holder);
      held = ob_rtinst_stack_holds(ctx, inst) != 0;
      if (shape.around == Around::kCollect) {
        // Only a session that runs an application collects.
        const int32_t running = ctx->runtime_flag;
        ctx->runtime_flag = 1;
        ob_run_garbage_collection(ctx, 1);
        ctx->runtime_flag = running;
        kept = inst->is_marked() != 0;
      }
      if (shape.around == Around::kCallerView) {
        void* const instance = ctx->curr_rtinst;
        void* const slot = ctx->return_slot;
        const uint32_t frames = ob_call_stack_count(ctx);
        EXPECT_EQ(ob_dbg_pop_call_stack_ntimes(ctx, 1), 1);
        view_on_target = ctx->curr_rtinst == inst;
        view_args = ctx->curr_args != nullptr;
        view_frames = ob_call_stack_count(ctx);
        EXPECT_EQ(ob_dbg_push_call_stack_ntimes(ctx, 1), 1);
        view_back = ctx->curr_rtinst == instance && ctx->return_slot == slot && ob_call_stack_count(ctx) == frames;
      }
    };
    auto call = [&] {
      probes_.clear();
      text.clear();
      view_on_target = view_args = view_back = held = kept = false;
      view_frames = 0;
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      rt_vm_state(ctx_)->external_call = 0;
      void* const instance_before = ctx_->curr_rtinst;
      if (let_go || shape.around == Around::kCallerView || shape.around == Around::kCollect) {
        inst = ob_create_obinst(ctx_, cls_);
        EXPECT_NE(inst, nullptr);
        holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
        ob_insert_instance_ref(ctx_, inst, &holder);
      }
      if (shape.around == Around::kDebugging) ob_set_debugging(ctx_, 1);
      std::vector<OT_DATA_NODE> args = arguments();
      const int32_t answer =
          rtRoutineExec(ctx_, cls_, inst, inst ? RT_MODE_OBJECT : RT_MODE_CLASS, 1,
                        args.empty() ? nullptr : args.data(), static_cast<uint32_t>(args.size()), slot,
                        RT_KIND_EVENT, shape.match);
      ob_set_debugging(ctx_, 0);
      const OT_STACK_NODE& ret = returned();
      CallEnd end{answer, ret.item.type, ret.item.flags, ret.item.value, +ctx_->rt_error_id, +ctx_->stop,
                  +rt_vm_state(ctx_)->external_call, +ctx_->call_depth, ob_call_stack_count(ctx_),
                  ctx_->expr_top == ctx_->expr_base, ctx_->curr_rtinst == instance_before, probes_.size(),
                  OT_DATA_NODE{}, 0, 0, 0, false, view_on_target, view_args, view_back, view_frames, held,
                  kept};
      if (!probes_.empty()) {
        const ProbeRun& run = probes_[0];
        if (!run.args.empty()) end.arg = run.args[0];
        end.probe_depth = run.depth;
        end.probe_frames = run.frames;
        end.probe_stop = run.stop;
        end.probe_on_target = run.instance == inst;
      }
      // A value in the heap lies elsewhere on each call: its text must not.
      if (shape.arg == Arg::kString) {
        EXPECT_EQ(text, "text");
        end.arg.value = 0;
      }
      rtReturnValFree(ctx_);
      if (let_go) {
        // The instance outlived its last reference while its event ran;
        // the test ends it.
        EXPECT_EQ(holder, 0u);
      }
      if (inst) {
        if (holder) ob_clear_instance_ref_no_del(ctx_, &holder);
        ob_destroy_obinst(ctx_, inst);
        inst = nullptr;
      }
      ctx_->stop = 0;
      ctx_->rt_error_id = 0;
      return end;
    };
    const CallEnd first = call();
    EXPECT_EQ(first.answer, shape.fails ? RT_EXEC_FAILED : RT_EXEC_RAN) << first;
    EXPECT_EQ(first.probes, 1u) << first;
    EXPECT_TRUE(first.held) << first;
    if (shape.around == Around::kCollect) {
      EXPECT_TRUE(first.kept) << first;
    }
    if (shape.around == Around::kCallerView) {
      // The caller of an event run from outside is the host's level, with
      // the event's instance current and no arguments.
      EXPECT_TRUE(first.view_on_target && !first.view_args && first.view_back) << first;
      EXPECT_EQ(first.view_frames, first.probe_frames - 1) << first;
    }
    if (shape.around == Around::kNestedEvent) {
      EXPECT_EQ(nested_answer, RT_EXEC_RAN);
      nested_answer = -1;
    }
    const CallEnd second = call();
    const DWORD bytes = bytes_in_use();
    const CallEnd third = call();
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_EQ(bytes_in_use(), bytes);
    if (shape.around == Around::kNestedEvent) {
      EXPECT_EQ(nested_answer, RT_EXEC_RAN);
    }
  }
  probe_hook_ = nullptr;
}

}  // namespace

// A host's call that finds no memory for its running-instance entry runs
// nothing and answers that it failed: the caller's entry and return slot
// stay as they were, no earlier return is left to be read as the call's,
// and its arguments are consumed all the same. Tried twice: before any
// route is kept (prepared) and on a kept route (which leaves it to the
// prepared way).
TEST_F(ExecTest, CallWithoutMemoryForItsRunningInstanceEntryRunsNothing) {
  const uint16_t code = event("ue_code", "long", {{"string", "s", OB_PASS_VALUE}});
  script(code, {OT_STRING});
  set_code(code, probe_op());
  OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
  ASSERT_NE(inst, nullptr);
  for (const bool kept : {false, true}) {
    for (int i = 0; kept && i < 2; ++i) ASSERT_EQ(exec(code, {stringv("keep")}, RT_KIND_EVENT), RT_EXEC_RAN);
    probes_.clear();
    const DWORD depth = kvtest::fill_rtinst_stack(ctx_, inst);
    ASSERT_NE(depth, 0u);
    void* const return_slot = ctx_->return_slot;
    OT_DATA_NODE arg = stringv("consumed");
    DWORD before = bytes_in_use();
    int32_t answer = RT_EXEC_RAN;
    int pushed = 1;
    {
      kvtest::NoValueMemory exhausted(ctx_);
      pushed = ob_set_curr_rtinst_and_return(ctx_, inst);
      answer = rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, &arg, 1, code, RT_KIND_EVENT, 1);
    }
    EXPECT_EQ(pushed, 0) << kept;
    EXPECT_EQ(answer, RT_EXEC_FAILED) << kept;
    EXPECT_TRUE(probes_.empty()) << kept;
    EXPECT_EQ(rtReturnValGet(ctx_), nullptr) << kept;
    auto* stack = ctx_->rtinst_stack;
    EXPECT_EQ(stack->count, depth) << kept;
    const void* const return_slot_after = ctx_->return_slot;
    const void* const current_after = ctx_->curr_rtinst;
    EXPECT_EQ(return_slot_after, return_slot) << kept;
    EXPECT_EQ(current_after, inst) << kept;
    EXPECT_LT(bytes_in_use(), before) << kept;  // the argument's text went
    EXPECT_EQ(+rt_vm_state(ctx_)->external_call, 0) << kept;
    while (stack->count) ob_unset_curr_rtinst_and_return(ctx_);
  }
  ob_destroy_rtinst(ctx_, inst);
}

namespace {

// An object a routine destroys through its parameter: the parameter is one
// of the instance's holders, so that the destruction clears it as it clears
// the host's, and the release of the routine's locals after the call reads
// no freed instance. Passed by the host straight to the routine, and by the
// host to a routine that passes it on by a call in the loop.
TEST_F(ExecTest, AnObjectDestroyedThroughItsParameterLeavesTheParameterEmpty) {
  const uint16_t type = OB_HNDL_CLASS(cls_);
  const uint16_t take = event("ue_take", "long", {{"n_calc", "ao_take", OB_PASS_VALUE}});
  script(take, {type});
  set_code(take, words(push_local(0), std::vector<uint16_t>{SM_DESTROY}, probe_op(), push_long(7), return_top()));
  const uint16_t pass = event("ue_pass", "long", {{"n_calc", "ao_pass", OB_PASS_VALUE}});
  script(pass, {type});
  set_code(pass, words(push_local(0), call_op(take, 1), std::vector<uint16_t>{SM_POP_N_TIMES, 1}, probe_op(),
                       push_long(8), return_top()));
  struct Case {
    const char* name;
    uint16_t slot;
    int32_t result;
    size_t probes;
  };
  for (const Case& c : {Case{"from the host", take, 7, 1}, Case{"passed on in the loop", pass, 8, 2}}) {
    SCOPED_TRACE(c.name);
    // Twice: the second call takes the routes the first one kept.
    for (int run_no = 0; run_no < 2; ++run_no) {
      probes_.clear();
      OB_OBJECT* inst = ob_create_obinst(ctx_, cls_);
      ASSERT_NE(inst, nullptr);
      uint32_t holder = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
      ob_insert_instance_ref(ctx_, inst, &holder);
      OT_DATA_NODE arg{holder, OT_WITH_STYLE(0, OT_STYLE_HEAP), type};
      ASSERT_EQ(rtRoutineExec(ctx_, cls_, nullptr, RT_MODE_CLASS, 1, &arg, 1, c.slot, RT_KIND_EVENT, 1),
                RT_EXEC_RAN);
      EXPECT_EQ(static_cast<int32_t>(returned().item.value), c.result);
      EXPECT_EQ(holder, 0u) << "the destruction clears the host's holder";
      ASSERT_EQ(probes_.size(), c.probes);
      for (const ProbeRun& run : probes_) {
        ASSERT_EQ(run.args.size(), 1u);
        EXPECT_EQ(run.args[0].value, 0u) << "a parameter still names the destroyed instance";
      }
      rtReturnValFree(ctx_);
    }
  }
}

}  // namespace
