// The virtual machine's execution loop against Lua 5.4 and CPython 3 in the
// same run: small programs (a long-integer loop with mod, a double loop,
// calls of a two-argument function of the same class, the recursive
// fib(27) through a function of the same class, string concatenation, the
// elements of a dynamic array of long stored and summed, a field of the
// running instance and a long and a double one of another instance read and
// written, and events dispatched one at a time through the
// routine-execution interface), assembled from p-code text and run through
// the host interface in the real loop, and the same programs as Lua and
// Python scripts. All three sides are timed the
// same way: process CPU time around the program's loop only (os.clock in
// Lua, time.process_time in Python, CLOCK_PROCESS_CPUTIME_ID here).
//
// The speed of a shared machine swings over seconds, so the sides run
// interleaved in rounds: a round runs each side (a peer in a process of its
// own, its start-up outside the timed part), all on the processor the round
// starts on, the side that goes first rotating from round to round. In a
// round each side runs the program at least twice and keeps its best time:
// a peer's process is new in every round, while ours lives through all of
// them, so no side's time is the first run of a cold process.
// The ratio printed is the median of the rounds' ratios, each of two runs
// made a moment apart, beside the ratio of the best times. A ratio is
// printed only when the three results agree.
//
//   vm_loop_bench [rounds [name]]   all programs (or the one named),
//                                   default 5 rounds
//   vm_loop_bench --only <n> [name] one program (default the long loop) once
//                                   with n iterations, no peers (for callgrind)
//
// UNFINISHED: the calls (two_arg_calls 3.17-3.38x Lua, 1.21-1.46x CPython;
// fib(27) 2.78-2.92x, 1.24-1.26x, at a load of 27-60), other_double_field
// (2.04x: see member_inline.cpp) and event_dispatch (2.20-2.43x) are not yet
// within 2x of Lua and below CPython. Callgrind (vm_callgrind.sh; fib: one
// fib(27) less a run of none, over its 635,621 calls): 824 instructions an
// iteration of two_arg_calls, 648.5 a call of fib, 712 an event of
// event_dispatch (long_mod_loop 232, double_loop 271, string_concat 340.5,
// array_sum 586.4, field_access 426, other_field 475, other_double_field
// 486.1). Of fib's 648: the callee's block ~130; the call's opening ~270 and
// closing ~130 (call_in_loop, ob_loop_call_open and the lazy closing
// inlined into it), and the nested run's entry and exit with the call's
// form ~100. By source: the level's words, the caller's state and the block
// started (loop_run.cpp, loop_calls.h) ~135; the frame, the routine
// instance's head copied, its locals set up, bound and scanned at the close
// (routine_frames.cpp) ~190, one argument's binding ~35 of it; the frame
// arena's take and give back ~43; the route ~23; the return slot ~12; no
// source line costs more than ~10. Cuts of single steps have been taken
// (the entry's one test of the watch, stop and halt words, the lazy
// records' room measured once a run: 656 -> 640 in their own session) and
// did not show in the times: the goal needs ~30% less, from the opening and
// closing. The loop re-entered alone does not pay, tried three times: the
// callee's block run by the caller's run of the fast copy, its level
// keeping the caller's block words and scope (first form 851 an iteration
// of two_arg_calls against 812, 694 a call of fib against 656; again, with
// the level found once and the scope kept in the level, 740 and then 708 a
// call of fib against 648, 889 an iteration of two_arg_calls against 824,
// and every other program worse, long_mod_loop 232 -> 244, double_loop 271
// -> 282, array_sum 586 -> 607, field_access 426 -> 447, since the fast
// copy's block words are no longer arguments that stay in their slots).
// The nested run's entry and exit (~60 of a call) are then replaced by two
// calls, the opening and the closing apart, and by the caller's run words
// (block, end, next instruction, scope: 8 words) copied into the level and
// back (~40). The routine instance's head left to the making real when the
// arguments bind every local (only its constant pool written at the
// opening) saves little alone: 648.5 -> 645.5 a call of fib, backed out.
// Locals where the arguments lie need OB_LOCALS to carry its
// slots' stride (tried alone, the stride a word of OB_LOCALS that
// ob_local_value multiplies: 228 -> 236 instructions an iteration of
// long_mod_loop, 268 -> 273 of double_loop, 812 -> 825 of two_arg_calls,
// 581 -> 596 of array_sum, 656 -> 665 a call of fib). What is left is one
// record per call of the loop's own: the level, the frame, the routine
// instance's head and its values in one block of the frame arena (the
// level's words beside the frame's, no separate level array), written from
// a plan the route keeps (the frame's callee words, the instance's head, the
// locals' count and initial values, which arguments bind as plain values:
// no read-only, object or held data), so that the opening writes only what
// the callee's run and the lazy closing read and the readers beside the
// loop get the rest when the record is made real; the arguments' slots the
// expression-stack nodes they were pushed in (value slots of the nodes'
// size, read by the fast copy at a constant stride, the handlers and the
// other readers of value_slots through an accessor that knows both sizes,
// the callee's other locals made as nodes above its arguments), over an
// expression stack that does not move while records point into it (it
// grows by reallocation today, grow_stack: reserved up front or chunked).
// By the counts above such a record spares ~100-120 of fib's 648 (the
// binding and the close's scan of the bound locals ~50, most of the arena's
// bookkeeping, the words no reader on the loop's road reads ~20): ~530, so
// a call of 450 needs the nested run's entry and exit cheaper as well.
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

#include "bench_session.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "peer_script.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include "vm_programs.h"

using namespace vmprograms;

namespace {

// Runs the peer's script and reads "result seconds".
Outcome run_peer(const std::string& interpreter, const std::string& path, const std::string& script, int32_t n,
                 int repetitions) {
  Outcome out;
  std::string line;
  if (!run_peer_script(interpreter, path, script, n, repetitions, &line) ||
      sscanf(line.c_str(), "%lf %lf", &out.value, &out.seconds) != 2) {
    out.error = line;
    return out;
  }
  out.ok = true;
  return out;
}

std::string lua_script(const Program& p) {
  return lua_peer_script(p.lua, "string.format('%.17g %.9f', result, best)");
}
std::string python_script(const Program& p) { return python_peer_script(p.py, "'%.17g %.9f' % (result, best)"); }

// Results agree: integers and lengths exactly; doubles to a relative 1e-9,
// since the peers may round intermediate values differently.
bool agree(Result kind, double a, double b) {
  if (kind != Result::kDouble) return a == b;
  return fabs(a - b) <= 1e-9 * fmax(fabs(a), fabs(b));
}

enum Side { kOurs, kLua, kPython, kSides };
const char* const kSideNames[kSides] = {"ours", "lua5.4", "python3"};

// One side's rounds of a program: the time of each round and the result.
// The error is set once a round failed or gave another result than the
// first; the side then runs no more rounds.
struct Series {
  std::vector<double> seconds;
  double value = 0;
  std::string error;

  bool ok() const { return error.empty(); }
  void add(Result kind, const Outcome& o) {
    if (!o.ok) {
      error = o.error;
    } else if (!seconds.empty() && !agree(kind, value, o.value)) {
      char text[160];
      snprintf(text, sizeof text, "round %zu gave %.17g, round 1 %.17g", seconds.size() + 1, o.value, value);
      error = text;
    } else {
      value = o.value;
      seconds.push_back(o.seconds);
    }
  }
};

// Keeps this process, and the peers' processes it starts, on the processor
// it runs on now, until destroyed: the virtual processors of a shared
// machine differ in speed by up to 2x from moment to moment, and the sides
// of a round must meet the same one.
class SameProcessor {
 public:
  SameProcessor() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~SameProcessor() {
    if (pinned_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  SameProcessor(const SameProcessor&) = delete;
  SameProcessor& operator=(const SameProcessor&) = delete;

 private:
  cpu_set_t saved_;
  bool pinned_ = false;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The runs of the program in a round on every side.
int runs_in_round(const Program& p) { return std::max(2, p.repetition_factor); }

void report(const Program& p, int rounds, const Series (&series)[kSides]) {
  printf("%-18s n=%-9d p-code/iteration %d  rounds %d x %d run(s)\n", p.name, p.iterations, per_iteration(p), rounds,
         runs_in_round(p));
  for (int side = 0; side < kSides; ++side) {
    const Series& s = series[side];
    if (s.ok())
      printf("  %-8s result %.17g  cpu best %.4f s, median %.4f s  (best %.1f ns per iteration)\n", kSideNames[side],
             s.value, least(s.seconds), median(s.seconds), least(s.seconds) * 1e9 / p.iterations);
    else
      printf("  %-8s FAILED: %s\n", kSideNames[side], s.error.c_str());
  }
  const Series& ours = series[kOurs];
  if (!ours.ok()) {
    printf("  FAILURE: our program did not run, no ratio\n");
    return;
  }
  for (const Side side : {kLua, kPython}) {
    const Series& peer = series[side];
    if (!peer.ok()) continue;
    if (!agree(p.kind, ours.value, peer.value)) {
      printf("  FAILURE: result %.17g differs from %s's %.17g, no ratio\n", ours.value, kSideNames[side], peer.value);
      continue;
    }
    // Both sides ran every round: the ratio of each round compares two runs
    // made a moment apart, in whatever spell the machine was then.
    std::vector<double> ratios;
    for (size_t r = 0; r < ours.seconds.size(); ++r) ratios.push_back(ours.seconds[r] / peer.seconds[r]);
    printf("  ratio ours / %-8s median of rounds = %.3f (rounds %.3f-%.3f), best / best = %.3f\n", kSideNames[side],
           median(ratios), least(ratios), *std::max_element(ratios.begin(), ratios.end()),
           least(ours.seconds) / least(peer.seconds));
  }
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);  // the lines show while the programs run
  Machine machine;
  std::string error;
  if (!machine.open(&error)) {
    fprintf(stderr, "vm_loop_bench: %s\n", error.c_str());
    return 1;
  }
  if (argc >= 3 && strcmp(argv[1], "--only") == 0) {
    const int32_t n = atoi(argv[2]);
    const Program* p = &kPrograms[0];
    for (const Program& q : kPrograms)
      if (argc > 3 && strcmp(q.name, argv[3]) == 0) p = &q;
    const Outcome o = machine.run(*p, n, 1);
    printf("%s n=%d result %.17g p-code/iteration %d %s\n", p->name, n, o.value, per_iteration(*p), o.error.c_str());
    return o.ok ? 0 : 1;
  }
  const int rounds = argc > 1 ? atoi(argv[1]) : 5;
  if (rounds < 1) {
    fprintf(stderr, "usage: vm_loop_bench [rounds [name]] | --only <n> [name]\n");
    return 1;
  }
  printf("%d rounds of every program; a round runs ours, lua5.4 and python3 (each at least twice, its best "
         "kept) on one processor, the first side rotating\n",
         rounds);
  char dir[] = "/tmp/vmbench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const char* only = argc > 2 ? argv[2] : nullptr;
  for (const Program& p : kPrograms) {
    if (only && strcmp(p.name, only) != 0) continue;
    const std::string lua_path = std::string(dir) + "/" + p.name + ".lua";
    const std::string py_path = std::string(dir) + "/" + p.name + ".py";
    const std::string lua = lua_script(p), py = python_script(p);
    const int times = runs_in_round(p);
    Series series[kSides];
    for (int r = 0; r < rounds && series[kOurs].error.empty(); ++r) {
      const SameProcessor pin;
      for (int k = 0; k < kSides; ++k) {
        const Side side = static_cast<Side>((r + k) % kSides);
        if (!series[side].error.empty()) continue;
        series[side].add(p.kind, side == kOurs  ? machine.run(p, p.iterations, times)
                                 : side == kLua ? run_peer("lua5.4", lua_path, lua, p.iterations, times)
                                                : run_peer("python3", py_path, py, p.iterations, times));
      }
    }
    report(p, rounds, series);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
