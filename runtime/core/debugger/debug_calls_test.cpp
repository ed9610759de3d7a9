// Calls whose route is kept run in the caller's loop while nothing watches
// them. Each aid turned on afterwards (a trace, profiling, the debugger) is
// seen by the next call all the same, whoever turns it on, and once it is
// off again the calls see nothing of it.
#include <cstdio>
#include <functional>
#include <string>

#include "debug_fixture.h"
#include "hostfile.h"
#include "core/api/obmgr.h"

namespace {

// The lines of the text that begin with the first part and end with the
// second.
size_t lines_of(const std::string& text, const std::string& begin, const std::string& end) {
  size_t n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t stop = text.find("\r\n", at);
    if (stop == std::string::npos) stop = text.size();
    const std::string line = text.substr(at, stop - at);
    if (line.find(begin) != std::string::npos && line.size() >= end.size() &&
        line.compare(line.size() - end.size(), end.size(), end) == 0)
      ++n;
    at = stop + 2;
  }
  return n;
}

// The category of the frame lines ("Pushing ..." and "Popping ...").
constexpr long kFrameCategory = 20;

TEST_F(DebugTest, EachAidTurnedOnIsSeenByCallsWhoseRouteIsKept) {
  auto* trace = ctx_->trace;
  const std::string path = lib_ + ".calls.trace";
  const std::string callee = "Mod_id = " + std::to_string(routine("of_callee").symbol);
  // Options of a profiling run: the first word says whether it runs.
  uint32_t profile[2] = {0, 0};
  // What a run of of_twice leaves behind.
  struct Seen {
    size_t callee_frames_traced = 0;
    uint32_t instructions_counted = 0;  // by the loop's debug copy
    std::vector<uint32_t> lines_told;   // to the debugger
  };
  auto run_twice = [&] {
    std::remove(path.c_str());
    ctx_->instr_count = 0;
    told_.clear();
    EXPECT_EQ(run_main("of_twice"), RT_EXEC_RAN);
    EXPECT_EQ(static_cast<int32_t>(returned().item.value), 14);
    Seen seen;
    // The trace's file is written by the time the run is over; it is let go
    // so that it can be read.
    sh_dbg_outfile(trace, "nul");
    seen.callee_frames_traced = lines_of(kvtest::read_file(path), "Pushing Group_id", callee);
    seen.instructions_counted = ctx_->instr_count;
    seen.lines_told = lines();
    return seen;
  };
  const struct {
    const char* what;
    std::function<void()> on, off;
    Seen while_on;
  } cases[] = {
      {"a trace switched on through its context",
       [&] {
         sh_dbg_outfile(trace, path.c_str());
         sh_dbg_set(trace, kFrameCategory);
         sh_dbg_on(trace);
       },
       [&] {
         sh_dbg_off(trace);
         sh_dbg_del(trace, kFrameCategory);
       },
       Seen{2, 0, {}}},
      // of_twice's six instructions and two of of_callee's per call.
      // Only profiled lines need the debug copy; profiled routines take
      // every call the whole way, in the fast copy.
      {"profiling running with lines", [&] { profile[0] = 1, profile[1] = 1u << 2, ob_set_profiling(ctx_, profile); },
       [&] { profile[0] = 0, ob_set_profiling(ctx_, nullptr); }, Seen{0, 10, {}}},
      {"profiling running without lines",
       [&] { profile[0] = 1, profile[1] = (1u << 1) | (1u << 4) | (1u << 7), ob_set_profiling(ctx_, profile); },
       [&] { profile[0] = 0, ob_set_profiling(ctx_, nullptr); }, Seen{0, 0, {}}},
      {"profiling options attached but not running", [&] { ob_set_profiling(ctx_, profile); },
       [&] { ob_set_profiling(ctx_, nullptr); }, Seen{0, 0, {}}},
      {"the debugger with a breakpoint in the callee",
       [&] {
         start();
         ASSERT_EQ(set_break("of_callee", 20), 1);
       },
       [&] { rt_stop_debug(ctx_); }, Seen{0, 10, {20, 20}}},
  };
  // The first call of of_callee keeps its route, the second runs in the
  // caller's loop: from now on both do.
  const Seen unseen = run_twice();
  ASSERT_EQ(unseen.callee_frames_traced, 0u);
  ASSERT_EQ(unseen.instructions_counted, 0u);
  ASSERT_TRUE(unseen.lines_told.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.on();
    const Seen on = run_twice();
    EXPECT_EQ(on.callee_frames_traced, c.while_on.callee_frames_traced);
    EXPECT_EQ(on.instructions_counted, c.while_on.instructions_counted);
    EXPECT_EQ(on.lines_told, c.while_on.lines_told);
    c.off();
    const Seen off = run_twice();
    EXPECT_EQ(off.callee_frames_traced, 0u);
    EXPECT_EQ(off.instructions_counted, 0u);
    EXPECT_TRUE(off.lines_told.empty());
    EXPECT_EQ(ob_watched(ctx_), 0u) << "nothing is left to look at";
  }
}

}  // namespace
