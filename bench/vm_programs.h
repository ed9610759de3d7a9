// The execution loop's benchmark programs (a long-integer loop with mod, a
// double loop, calls of a two-argument function of the same class, the
// recursive fib(27), string concatenation, a dynamic array of long, fields
// of two instances, events dispatched one at a time) assembled from p-code
// text into one class, and the machine that runs them through the host
// interface timing process CPU time around the run only: shared by the
// loop benchmark (against Lua and Python) and the trace benchmark (against
// the same programs untraced).
#pragma once

#include <math.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <time.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fib_program.h"
#include "bench_session.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "peer_script.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"

namespace vmprograms {

enum class Result { kLong, kDouble, kLength };

// A program: a loop "for i = 1 to n" around the body, in p-code and in the
// peers' languages.
// What the host hands the looping routine beside the count: nothing, a
// new empty dynamic array of long (the call consumes it), or another
// instance of u_bench, which the host holds.
enum class Extra { kNone, kLongArray, kOtherInstance };

struct Program {
  const char* name;
  const char* routine;  // the looping routine of u_bench
  const char* type;     // its return type
  const char* locals;   // locals beside ll_i
  const char* init;     // p-code before the loop
  const char* body;     // p-code of one iteration
  const char* result;   // p-code pushing the result
  Result kind;
  int32_t iterations;
  const char* lua;  // Lua: a function run(n) returning the result
  const char* py;   // Python: the same
  Extra extra = Extra::kNone;
  // The host's own loop calls this event of u_bench (long al_i) once per
  // iteration through the routine-execution interface and adds up its long
  // results; routine and body are then unused.
  const char* dispatched = nullptr;
  // A program whose run takes about a millisecond runs this many times in a
  // round on every side (every other twice), the round's time being the best
  // of them: it is then not the one run that the scheduler left alone, and
  // the ratio stops swinging by half.
  int repetition_factor = 1;
  // The p-code instructions that the body's calls run beyond its own text
  // (a recursion's), when there are any.
  int (*called_pcode)() = nullptr;
};

// The callee of the call program: a - b, so that swapped arguments show.
const char* const kCallee = R"(
  function long of_diff(long al_a, long al_b)
    push_local_var al_a
    push_local_var al_b
    sub_long
    return 1, 0
  end
)";

// The argument of the fib program's call, in its p-code and its peers'.
#define KV_FIB_ARGUMENT "27"

// The p-code instructions fib(k) runs: 6 when k < 2 (the test, its jump,
// the push and the return), else 16 and those of both calls.
int fib_pcode(int k) { return k < 2 ? 6 : 16 + fib_pcode(k - 1) + fib_pcode(k - 2); }

// The event the dispatch program fires: the remainder of its argument by 7.
const char* const kHandler = R"(
  event long ue_tick(long al_i)
    push_local_var al_i
    push_const_long 7
    mod_long
    return 1, 0
  end
)";

// The loop's test and step, executed on every iteration with the body.
const char* const kLoopTest = R"(
    push_local_var ll_i
    push_local_var al_n
    le_long
    jumpfalse done
)";
const char* const kLoopStep = R"(
    push_local_var_lv ll_i
    incr_long 0, 0
    jump top
)";

// A field of u_bench named by its member record, on the object the first
// line pushes, and the field programs' long loop: the field set to 0
// before it, then field = field + mod(i, 7) in every iteration.
#define KV_FIELD(object, field) "\n    " object "\n    push_const_ref member u_bench." field
#define KV_LONG_FIELD_INIT(object) KV_FIELD(object, "il_f") "\ndot_lv 1\npush_const_long 0\nassign_long 2"
#define KV_LONG_FIELD_BODY(object)                                  \
  KV_FIELD(object, "il_f") "\n    dot_lv 1" KV_FIELD(object, "il_f") \
  "\n    dot 0\n    push_local_var ll_i\n    push_const_long 7\n    mod_long\n    add_long\n    assign_long 2\n"
#define KV_LUA_FIELD_LONG \
  "local function run(n) local o = {f = 0} for i = 1, n do o.f = o.f + i % 7 end return o.f end"
#define KV_PY_FIELD_LONG \
  "class O:\n  pass\n" \
  "def run(n):\n  o = O()\n  o.f = 0\n  for i in range(1, n + 1):\n    o.f = o.f + i % 7\n  return o.f\n"

const Program kPrograms[] = {
    {"long_mod_loop", "of_mod_sum", "long", "local long ll_s",
     "push_local_var_lv ll_s\npush_const_long 0\nassign_long 0",
     R"(
    push_local_var_lv ll_s
    push_local_var ll_s
    push_local_var ll_i
    push_const_long 7
    mod_long
    add_long
    assign_long 0
)",
     "push_local_var ll_s", Result::kLong, 10000000,
     "local function run(n) local s = 0 for i = 1, n do s = s + i % 7 end return s end",
     "def run(n):\n  s = 0\n  for i in range(1, n + 1):\n    s = s + i % 7\n  return s\n"},
    {"double_loop", "of_double", "double", "local double ld_d",
     "push_local_var_lv ld_d\npush_const_double 0.0\nassign_double 0",
     R"(
    push_local_var_lv ld_d
    push_local_var_double ld_d
    push_const_double 1.0000001
    mult_double
    push_const_double 0.5
    add_double
    assign_double 0
)",
     "push_local_var_double ld_d", Result::kDouble, 10000000,
     "local function run(n) local d = 0.0 for i = 1, n do d = d * 1.0000001 + 0.5 end return d end",
     "def run(n):\n  d = 0.0\n  for i in range(1, n + 1):\n    d = d * 1.0000001 + 0.5\n  return d\n"},
    {"two_arg_calls", "of_calls", "long", "local long ll_s",
     "push_local_var_lv ll_s\npush_const_long 0\nassign_long 0",
     R"(
    push_local_var_lv ll_s
    push_local_var ll_i
    push_local_var ll_s
    eventcall u_bench.of_diff, 2, 0, 0
    pop_n_times 2
    assign_long 0
)",
     "push_local_var ll_s", Result::kLong, 1000000,
     "local function diff(a, b) return a - b end\n"
     "local function run(n) local s = 0 for i = 1, n do s = diff(i, s) end return s end",
     "def diff(a, b):\n  return a - b\n"
     "def run(n):\n  s = 0\n  for i in range(1, n + 1):\n    s = diff(i, s)\n  return s\n"},
    {"fib_recursion", "of_fib_sum", "long", "local long ll_s",
     "push_local_var_lv ll_s\npush_const_long 0\nassign_long 0",
     R"(
    push_local_var_lv ll_s
    push_local_var ll_s
    push_const_long )" KV_FIB_ARGUMENT R"(
    eventcall u_bench.of_fib, 1, 0, 0
    pop_n_times 1
    add_long
    assign_long 0
)",
     "push_local_var ll_s", Result::kLong, 1,
     "local function fib(k) if k < 2 then return k end return fib(k - 1) + fib(k - 2) end\n"
     "local function run(n) local s = 0 for i = 1, n do s = s + fib(" KV_FIB_ARGUMENT ") end return s end",
     "def fib(k):\n  if k < 2:\n    return k\n  return fib(k - 1) + fib(k - 2)\n"
     "def run(n):\n  s = 0\n  for i in range(1, n + 1):\n    s = s + fib(" KV_FIB_ARGUMENT ")\n  return s\n",
     Extra::kNone, nullptr, 1, [] { return fib_pcode(atoi(KV_FIB_ARGUMENT)); }},
    {"string_concat", "of_concat", "string", "local string ls_s",
     "push_local_var_lv ls_s\npush_const_string \"\"\ncopy_const_string 1\nassign_string 0",
     R"(
    push_local_var_lv ls_s
    push_local_var ls_s
    push_const_string "x"
    cat_string
    pop_pop
    assign_string 0
)",
     "push_local_var ls_s\ncopy_lvalue_string 1", Result::kLength, 100000,
     "local function run(n) local s = '' for i = 1, n do s = s .. 'x' end return #s end",
     "def run(n):\n  s = ''\n  for i in range(1, n + 1):\n    s = s + 'x'\n  return len(s)\n"},
    // a[i] = mod(i, 7), then s = s + a[i]: the array grows by one element
    // per iteration.
    {"array_sum", "of_array_sum", "long", "local long ll_s",
     "push_local_var_lv ll_s\npush_const_long 0\nassign_long 0",
     R"(
    push_local_var al_a
    push_local_var ll_i
    calc_unbounded_array_bound
    index_lv
    push_local_var ll_i
    push_const_long 7
    mod_long
    assign_long 0
    push_local_var_lv ll_s
    push_local_var ll_s
    push_local_var al_a
    push_local_var ll_i
    calc_unbounded_array_bound
    index
    add_long
    assign_long 0
)",
     "push_local_var ll_s", Result::kLong, 1000000,
     "local function run(n) local a, s = {}, 0 for i = 1, n do a[i] = i % 7 s = s + a[i] end return s end",
     "def run(n):\n  a, s = [], 0\n  for i in range(1, n + 1):\n    a.append(i % 7)\n    s = s + a[i - 1]\n  return s\n",
     Extra::kLongArray},
    // this.il_f = this.il_f + mod(i, 7): a field of the running instance
    // read and written through its member record.
    {"field_access", "of_fields", "long", "", KV_LONG_FIELD_INIT("push_this"), KV_LONG_FIELD_BODY("push_this"),
     KV_FIELD("push_this", "il_f") "\ndot 0", Result::kLong, 1000000, KV_LUA_FIELD_LONG, KV_PY_FIELD_LONG},
    // ao_o.il_f = ao_o.il_f + mod(i, 7): the same through another instance,
    // which a variable holds.
    {"other_field", "of_other_fields", "long", "", KV_LONG_FIELD_INIT("push_local_var ao_o"),
     KV_LONG_FIELD_BODY("push_local_var ao_o"), KV_FIELD("push_local_var ao_o", "il_f") "\ndot 0", Result::kLong,
     1000000, KV_LUA_FIELD_LONG, KV_PY_FIELD_LONG, Extra::kOtherInstance},
    // ao_o.id_d = ao_o.id_d * 1.0000001 + 0.5: a double field of another
    // instance, read as an inline double and stored through its packet.
    {"other_double_field", "of_other_double", "double", "",
     KV_FIELD("push_local_var ao_o", "id_d") "\ndot_lv 1\npush_const_double 0.0\nassign_double 2",
     KV_FIELD("push_local_var ao_o", "id_d") "\n    dot_lv 1" KV_FIELD("push_local_var ao_o", "id_d") R"(
    dot_double 0
    push_const_double 1.0000001
    mult_double
    push_const_double 0.5
    add_double
    assign_double 2
)",
     KV_FIELD("push_local_var ao_o", "id_d") "\ndot_double 0", Result::kDouble, 1000000,
     "local function run(n) local o = {d = 0.0} for i = 1, n do o.d = o.d * 1.0000001 + 0.5 end return o.d end",
     "class O:\n  pass\n"
     "def run(n):\n  o = O()\n  o.d = 0.0\n  for i in range(1, n + 1):\n    o.d = o.d * 1.0000001 + 0.5\n  return o.d\n",
     Extra::kOtherInstance},
    {"event_dispatch", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Result::kLong, 10000,
     "local function tick(i) return i % 7 end\n"
     "local function run(n) local s = 0 for i = 1, n do s = s + tick(i) end return s end",
     "def tick(i):\n  return i % 7\n"
     "def run(n):\n  s = 0\n  for i in range(1, n + 1):\n    s = s + tick(i)\n  return s\n",
     Extra::kNone, "ue_tick", 10},
};

// The number of instructions in p-code text: lines that are neither empty,
// nor a label, nor a comment.
int instruction_count(const std::string& text) {
  int count = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';' || line.back() == ':') continue;
    ++count;
  }
  return count;
}
int per_iteration(const Program& p) {
  if (p.dispatched) return instruction_count(kHandler) - 2;  // without its event and end lines
  return instruction_count(kLoopTest) + instruction_count(p.body) + instruction_count(kLoopStep) +
         (p.called_pcode ? p.called_pcode() : 0);
}

std::string routine_text(const Program& p) {
  if (p.dispatched) return "";
  const char* extra = p.extra == Extra::kLongArray ? ", long al_a" : p.extra == Extra::kOtherInstance ? ", any ao_o" : "";
  return std::string("  function ") + p.type + " " + p.routine + "(long al_n" + extra + ")\n    local long ll_i\n    " +
         p.locals + "\n" + p.init + "\npush_local_var_lv ll_i\npush_const_long 1\nassign_long 0\n  top:\n" + kLoopTest +
         p.body + kLoopStep + "  done:\n" + p.result + "\n    return 1, 0\n  end\n";
}

// One side's outcome of a round: the result as a number and the best time
// of its runs; ok false when the program could not run.
struct Outcome {
  bool ok = false;
  double value = 0;
  double seconds = 0;
  std::string error;
};

class Machine {
 public:
  bool open(std::string* error) {
    if (!session_.open()) {
      *error = "the session could not be set up";
      return false;
    }
    rt_attach_sequence(nullptr, nullptr, 0);  // the loop keeps its guards in the thread's slots
    sh_dbg_set_this(session_.trace);
    rt_vm_state(ctx())->error_no_box = 1;
    std::string text = "group \"" + session_.dir + "/vmbench.kvl\" \"vmbench.pbg\"\nclass u_bench : nonvisualobject\n";
    text += "  field long il_f\n  field double id_d\n";
    text += kCallee;
    text += "\n" + fib_routine("u_bench");
    text += kHandler;
    for (const Program& p : kPrograms) text += routine_text(p);
    text += "endclass\n";
    asm_ = pasm_assemble(ctx(), text, error);
    if (!asm_.ok) return false;
    cls_ = OB_HNDL(asm_.group_id, asm_.classes.at("u_bench"));
    self_ = ob_create_obinst(ctx(), cls_);
    other_ = ob_create_obinst(ctx(), cls_);
    if (!self_ || !other_) {
      *error = "no instance of u_bench";
      return false;
    }
    other_holder_ = word_of(other_);
    ob_insert_instance_ref(ctx(), other_, &other_holder_);
    return true;
  }
  ~Machine() {
    if (other_holder_) ob_clear_instance_ref(ctx(), &other_holder_);
    if (self_) ob_destroy_rtinst(ctx(), self_);
  }

  // The session the programs run in.
  obThis* session_context() { return ctx(); }

  Outcome run(const Program& p, int32_t n, int repetitions) {
    if (p.dispatched) return dispatch(p, n, repetitions);
    Outcome out;
    // The long array goes to a parameter declared long, the instance to one
    // declared any: both are passed as they are, without matching.
    OT_DATA_NODE args[2] = {count_item(n), count_item(0)};
    const uint16_t count = p.extra == Extra::kNone ? 1 : 2;
    const uint32_t match = p.extra == Extra::kNone ? 1 : 0;
    if (p.extra == Extra::kOtherInstance) args[1] = other_item();
    uint32_t slot = RT_NO_ROUTINE;
    if (!find(p.routine, args, count, 0, &slot, &out)) return out;
    for (int r = 0; r < repetitions; ++r) {
      ctx()->rt_error_id = 0;
      ctx()->stop = 0;
      // The call consumes its arguments.
      args[0] = count_item(n);
      if (p.extra == Extra::kLongArray) args[1] = long_array();
      if (p.extra == Extra::kOtherInstance) args[1] = other_item();
      const double start = cpu_seconds();
      const int32_t answer =
          rtRoutineExec(ctx(), cls_, self_, RT_MODE_CLASS_OBJECT, 1, args, count, slot, RT_KIND_FUNCTION, match);
      const double seconds = cpu_seconds() - start;
      if (!take_result(p.kind, answer, &out)) return out;
      if (r == 0 || seconds < out.seconds) out.seconds = seconds;
    }
    out.ok = true;
    return out;
  }

  // The host's loop: the event once per iteration with the iteration's
  // number, its long results added up. Each event's answer and result are
  // checked in line, as a host reads them; only a failure goes to
  // take_result, which words the error.
  Outcome dispatch(const Program& p, int32_t n, int repetitions) {
    Outcome out;
    if (p.kind != Result::kLong) {
      out.error = "a dispatched event's results are added up as long";
      return out;
    }
    OT_DATA_NODE arg = count_item(1);
    uint32_t slot = RT_NO_ROUTINE;
    if (!find(p.dispatched, &arg, 1, 1, &slot, &out)) return out;
    obThis* const session = ctx();
    for (int r = 0; r < repetitions; ++r) {
      session->rt_error_id = 0;
      session->stop = 0;
      int32_t sum = 0;
      const double start = cpu_seconds();
      for (int32_t i = 1; i <= n; ++i) {
        arg = count_item(i);
        const int32_t answer =
            rtRoutineExec(session, cls_, self_, RT_MODE_CLASS_OBJECT, 1, &arg, 1, slot, RT_KIND_EVENT, 1);
        const OT_STACK_NODE* ret = rtReturnValGet(session);
        if (__builtin_expect(answer != RT_EXEC_RAN || !ret || !non_null_of(ret, OT_LONG), 0)) {
          take_result(p.kind, answer, &out);
          return out;
        }
        sum += static_cast<int32_t>(ret->item.value);
        rtReturnValFree(session);
      }
      const double seconds = cpu_seconds() - start;
      out.value = sum;
      if (r == 0 || seconds < out.seconds) out.seconds = seconds;
    }
    out.ok = true;
    return out;
  }

 private:
  obThis* ctx() { return session_.ctx; }
  // The iteration count as a long argument passed by value.
  static OT_DATA_NODE count_item(int32_t n) { return OT_DATA_NODE{static_cast<uint32_t>(n), 0x0900, OT_LONG}; }
  // An empty dynamic array of long, passed by value: the callee's local
  // owns it.
  OT_DATA_NODE long_array() {
    OB_NARRAY* a = ob_narray_create_dynamic(ctx(), ctx()->lvalue_subpool,
                                            OB_HNDL(OB_NO_GROUP, OT_LONG), sizeof(OT_DATA_NODE),
                                            OT_WITH_STYLE(0, OT_STYLE_WORD), 0, 1, nullptr);
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)),
                        static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP)), OT_LONG};
  }
  // The other instance as an object argument.
  OT_DATA_NODE other_item() const { return OT_DATA_NODE{word_of(other_), 0x0C00, OB_HNDL_CLASS(cls_)}; }
  static uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  bool find(const char* routine, OT_DATA_NODE* args, uint16_t count, uint32_t event, uint32_t* slot, Outcome* out) {
    if (rtRoutineSearch(ctx(), cls_, self_, RT_MODE_CLASS_OBJECT, 0, routine, args, count, event, slot) == 1)
      return true;
    out->error = std::string("routine not found: ") + routine;
    return false;
  }
  // Whether the result is a value of the type, not NULL.
  static bool non_null_of(const OT_STACK_NODE* ret, uint16_t type) {
    return ret->item.type == type && !(ret->item.flags & OT_FLAG_NULL);
  }
  // The call's answer and its result read into out; false with the error.
  __attribute__((noinline)) bool take_result(Result kind, int32_t answer, Outcome* out) {
    const OT_STACK_NODE* ret = rtReturnValGet(ctx());
    if (answer != RT_EXEC_RAN || !ret) {
      out->error = "the routine failed (answer " + std::to_string(answer) + ", runtime error " +
                   std::to_string(+ctx()->rt_error_id) + ")";
      return false;
    }
    if (!read_result(kind, ret, out)) return false;
    rtReturnValFree(ctx());
    return true;
  }
  bool read_result(Result kind, const OT_STACK_NODE* ret, Outcome* out) {
    const char* expected = kind == Result::kLong ? "long" : kind == Result::kDouble ? "double" : "string";
    const uint16_t type = kind == Result::kLong ? OT_LONG : kind == Result::kDouble ? OT_DOUBLE : OT_STRING;
    if (!non_null_of(ret, type)) {
      out->error = std::string("the result is no ") + expected + " (type " + std::to_string(ret->item.type) + ")";
      return false;
    }
    if (kind == Result::kLong) {
      out->value = static_cast<int32_t>(ret->item.value);
      return true;
    }
    const void* data = ot_get_valptr(ctx(), &ret->item);
    if (!data) {
      out->error = std::string("the ") + expected + " result has no data";
      return false;
    }
    if (kind == Result::kDouble) {
      double d = 0;
      memcpy(&d, data, sizeof d);
      out->value = d;
      return true;
    }
    // The text must be the pieces joined, not only as long.
    const char* text = static_cast<const char*>(data);
    const size_t length = strlen(text);
    if (strspn(text, "x") != length) {
      out->error = "the joined text holds other characters than the pieces";
      return false;
    }
    out->value = static_cast<double>(length);
    return true;
  }

  BenchSession session_;
  obtest::Assembly asm_;
  OB_CLASS_HNDL cls_ = 0;
  OB_OBJECT* self_ = nullptr;
  OB_OBJECT* other_ = nullptr;  // held by other_holder_
  uint32_t other_holder_ = 0;
};

}  // namespace vmprograms
