// The profiling model over traces with known ticks: hit counts, self and
// total times with their minima and maxima, lines, calls per line and merged
// per routine, recursion, the root, and the traces that do not pair up.
#include "devsupport/api/trprofile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "ob_session.h"
#include "trace_bytes.h"

namespace {

using tracetest::TraceBytes;

// kApp is the group slot that closed() fills with app.grp, so records naming it resolve to a real
// group.
constexpr uint16_t kApp = 1, kClass = 5, kF = 1, kG = 2;

// A model built from the trace's bytes written to a file of its own.
struct Built {
  // The path depends on the process id alone, so two Built objects alive at once would share one
  // file. Each case therefore keeps its own in a separate scope. The EXPECT checks record a
  // failure but let construction go on.
  explicit Built(TraceBytes& t) : path("/tmp/profmodel" + std::to_string(getpid()) + ".trc") {
    t.write(path);
    EXPECT_EQ(1, prof_set_trace_file(model, path.c_str()));
    EXPECT_EQ(1, prof_build_groups_and_open(model));
    EXPECT_EQ(1, prof_build_activities(model));
  }
  // Records obtained through routine() or line() belong to the model and must not be used after
  // this.
  ~Built() {
    prof_delete(model);
    unlink(path.c_str());
  }
  // Compares kind and id only, not class or group, so a trace that uses one id in two classes
  // would get whichever comes first. SQL statements, object creation and the root are of other
  // kinds and are not found here.
  ProfileRoutine* routine(uint16_t id) {
    for (ProfileRoutine* r : model->routines)
      if (r->kind == PROF_ROUTINE && r->id == id) return r;
    return nullptr;
  }
  ProfileLine* line(ProfileRoutine* r, uint32_t n) {
    for (ProfileLine* l : r->lines)
      if (l->number == n) return l;
    return nullptr;
  }
  Profiling* model = new Profiling;
  std::string path;
};

// Finishes the trace with a group table of slots 0 and 1. A case that needs other slots writes its
// own table and passes the trace to Built directly.
TraceBytes& closed(TraceBytes& t) { return t.group(0, "_typedef.grp").group(kApp, "app.grp").close(); }

void expect_stats(const ProfStats& s, uint32_t hits, int64_t self, int64_t min_self, int64_t max_self, int64_t total,
                  int64_t min_total, int64_t max_total) {
  EXPECT_EQ(hits, s.hits);
  EXPECT_EQ(self, s.self);
  EXPECT_EQ(min_self, s.min_self);
  EXPECT_EQ(max_self, s.max_self);
  EXPECT_EQ(total, s.total);
  EXPECT_EQ(min_total, s.min_total);
  EXPECT_EQ(max_total, s.max_total);
}

// g runs once and calls f from two of its lines.
TraceBytes two_calls() {
  TraceBytes t;
  t.text_record(9, 1, 0, 0, "run")
      .routine(1, 100, kApp, kClass, kG)
      .line(110, 10)
      .routine(1, 120, kApp, kClass, kF)
      .line(125, 3)
      .routine(2, 150, kApp, kClass, kF)
      .line(160, 11)
      .routine(1, 170, kApp, kClass, kF)
      .routine(2, 200, kApp, kClass, kF)
      .routine(2, 210, kApp, kClass, kG)
      .text_record(7, 3, 250, 1, "ignored by the profile")
      .record(9, 2, 300);
  return t;
}

TEST(ProfileModel, RoutinesLinesAndCallsOfTwoCallsFromTwoLines) {
  TraceBytes t = two_calls();
  Built b(closed(t));
  Profiling* m = b.model;
  ASSERT_EQ(3u, m->routines.size());  // root, g, f in the order of first reference
  EXPECT_EQ(m->root, m->routines[0]);
  ProfileRoutine* g = b.routine(kG);
  ProfileRoutine* f = b.routine(kF);
  ASSERT_TRUE(g && f);
  EXPECT_EQ(g, m->routines[1]);
  // g takes 210 - 100 = 110 ticks in total, and the two runs of f use 60 of them, which leaves 50
  // for g itself.
  expect_stats(g->stats, 1, 50, 50, 50, 110, 110, 110);
  expect_stats(f->stats, 2, 60, 30, 30, 60, 30, 30);
  // 50 of 110 is 45.4545 percent, cut to three decimals and not rounded up.
  EXPECT_DOUBLE_EQ(45.454, g->pct_self);
  EXPECT_DOUBLE_EQ(100.0, g->pct_total);
  EXPECT_DOUBLE_EQ(54.545, f->pct_total);
  // The time before a routine's first line record is its line 0.
  expect_stats(b.line(g, 0)->stats, 1, 10, 10, 10, 10, 10, 10);
  expect_stats(b.line(g, 10)->stats, 1, 20, 20, 20, 50, 50, 50);
  expect_stats(b.line(g, 11)->stats, 1, 20, 20, 20, 50, 50, 50);
  expect_stats(b.line(f, 0)->stats, 2, 35, 5, 30, 35, 5, 30);
  expect_stats(b.line(f, 3)->stats, 1, 25, 25, 25, 25, 25, 25);
  // A line's self share is taken of its routine's self time, here 20 of 50.
  EXPECT_DOUBLE_EQ(40.0, b.line(g, 10)->pct_self);
  EXPECT_DOUBLE_EQ(45.454, b.line(g, 10)->pct_total);
  EXPECT_EQ(1, g->has_lines);

  // Per line: two calls of f; merged by routine: one with the sums.
  const auto& per_line = prof_incoming_calls(f, 0);
  ASSERT_EQ(2u, per_line.size());
  EXPECT_EQ(b.line(g, 10), per_line[0]->line);
  EXPECT_EQ(b.line(g, 11), per_line[1]->line);
  // Each edge holds 30 of f's 60 self ticks, and 30 of g's 110 total ticks give 27.272.
  EXPECT_DOUBLE_EQ(50.0, per_line[0]->pct_callee_self);
  EXPECT_DOUBLE_EQ(27.272, per_line[0]->pct_caller_total);
  const auto& merged = prof_incoming_calls(f, 1);
  ASSERT_EQ(1u, merged.size());
  EXPECT_EQ(nullptr, merged[0]->line);
  EXPECT_EQ(g, merged[0]->calling);
  expect_stats(merged[0]->stats, 2, 60, 30, 30, 60, 30, 30);
  EXPECT_DOUBLE_EQ(100.0, merged[0]->pct_callee_total);
  EXPECT_DOUBLE_EQ(54.545, merged[0]->pct_caller_total);
  ASSERT_EQ(1u, prof_outgoing_calls(g, 1).size());
  // Both merged views hold the same edge object, not two equal copies.
  EXPECT_EQ(merged[0], prof_outgoing_calls(g, 1)[0]);
  // Building the merged view must leave the per-line list as it was.
  EXPECT_EQ(2u, prof_outgoing_calls(g, 0).size());
  EXPECT_EQ(1u, b.line(g, 10)->outgoing.size());

  // The root: one hit, the model total, 100 percent; its call's share 0.
  expect_stats(m->root->stats, 1, 0, 0, 0, 110, 110, 110);
  EXPECT_DOUBLE_EQ(100.0, m->root->pct_total);
  ASSERT_EQ(1u, m->root->outgoing.size());
  EXPECT_EQ(g, m->root->outgoing[0]->called);
  EXPECT_DOUBLE_EQ(0.0, m->root->outgoing[0]->pct_caller_total);
  EXPECT_DOUBLE_EQ(0.0, b.line(m->root, 0)->pct_total);
}

// Depth 3 of one routine: every activation counts in hits and self time,
// only the outermost in the routine's total; the edges count all.
TEST(ProfileModel, RecursionCountsOutermostTotals) {
  TraceBytes t;
  t.routine(1, 0, kApp, kClass, kF)
      .routine(1, 10, kApp, kClass, kF)
      .routine(1, 20, kApp, kClass, kF)
      .routine(2, 30, kApp, kClass, kF)
      .routine(2, 40, kApp, kClass, kF)
      .routine(2, 50, kApp, kClass, kF);
  Built b(closed(t));
  ProfileRoutine* f = b.routine(kF);
  // The activations last 10, 30 and 50 ticks from the inside out, with 10, 20 and 20 of their own.
  // Self times add up to 50, and the total is 50 and not 90 because only the outermost counts. The
  // minimum and maximum totals still cover all three.
  expect_stats(f->stats, 3, 50, 10, 20, 50, 10, 50);
  ASSERT_EQ(2u, f->incoming.size());
  // The innermost activation closes first and makes its edge first.
  ProfileCall* inner = f->incoming[0];
  ProfileCall* outer = f->incoming[1];
  EXPECT_EQ(f, inner->calling);
  EXPECT_EQ(b.model->root, outer->calling);
  expect_stats(outer->stats, 1, 20, 20, 20, 50, 50, 50);
  EXPECT_EQ(50, outer->outermost_total);
  // This edge gathers the two nested activations: self 10 + 20, total 10 + 30.
  expect_stats(inner->stats, 2, 30, 10, 20, 40, 10, 30);
  // Neither nested activation was the outermost of f, so the edge has nothing to add here.
  EXPECT_EQ(0, inner->outermost_total);
  EXPECT_EQ(0u, f->depth);
  EXPECT_EQ(50, b.model->root->stats.total);
}

// The Parts' edge cases, each a trace and what it must give.
TEST(ProfileModel, EdgeCases) {
  {
    SCOPED_TRACE("an empty trace: the root alone");
    TraceBytes t;
    t.text_record(9, 1, 0, 0, "").record(9, 2, 5);
    Built b(closed(t));
    ASSERT_EQ(1u, b.model->routines.size());
    expect_stats(b.model->root->stats, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(100.0, b.model->root->pct_total);
  }
  {
    SCOPED_TRACE("a routine met only in a mismatched exit keeps its start minima");
    TraceBytes t;
    t.routine(1, 0, kApp, kClass, kG)
        .routine(2, 5, kApp, kClass, 9)
        .routine(1, 10, kApp, kClass, kF)
        .routine(2, 20, kApp, kClass, kF);
    Built b(closed(t));
    ProfileRoutine* r = b.routine(9);
    ASSERT_TRUE(r);
    // The exit creates the record for routine 9, but no activation of it ever completes. The
    // minima therefore keep the start value that a first real time would replace.
    expect_stats(r->stats, 0, 0, kProfNoMinimum, 0, 0, kProfNoMinimum, 0);
    EXPECT_EQ(10, b.routine(kF)->stats.total);
  }
  {
    SCOPED_TRACE("a repeated line record is no new hit");
    TraceBytes t;
    t.routine(1, 0, kApp, kClass, kF).line(1, 5).line(2, 5).line(3, 5).line(4, 6).routine(2, 10, kApp, kClass, kF);
    Built b(closed(t));
    expect_stats(b.line(b.routine(kF), 5)->stats, 1, 3, 3, 3, 3, 3, 3);
  }
  {
    SCOPED_TRACE("nested time above the measured time: total raised, self 0");
    TraceBytes t;
    t.routine(1, 100, kApp, kClass, kG)
        .routine(1, 100, kApp, kClass, kF)
        .routine(2, 200, kApp, kClass, kF)
        .routine(2, 150, kApp, kClass, kG);
    Built b(closed(t));
    // g measures only 150 - 100 = 50 ticks, but f inside it took 100. The total becomes 100 so
    // that self time does not go negative.
    expect_stats(b.routine(kG)->stats, 1, 0, 0, 0, 100, 100, 100);
  }
  {
    SCOPED_TRACE("ticks that wrap: differences unsigned, read as signed");
    TraceBytes t;
    t.routine(1, UINT64_MAX - 9, kApp, kClass, kF).routine(2, 5, kApp, kClass, kF);
    Built b(closed(t));
    // Entry comes 10 ticks before the counter wraps to 0 and exit at 5, so the unsigned difference
    // is 15.
    EXPECT_EQ(15, b.routine(kF)->stats.total);
  }
  {
    SCOPED_TRACE("the file ends inside an activation: it adds nothing");
    TraceBytes t;
    t.routine(1, 0, kApp, kClass, kG).routine(1, 1, kApp, kClass, kF).routine(2, 3, kApp, kClass, kF);
    Built b(closed(t));
    EXPECT_EQ(1, b.model->built);
    EXPECT_EQ(0u, b.routine(kG)->stats.hits);
    EXPECT_EQ(1u, b.routine(kF)->stats.hits);
    // The root gains time when an activation directly under it completes. g never does, and f's 2
    // ticks lie inside g.
    EXPECT_EQ(0, b.model->root->stats.total);
  }
  {
    SCOPED_TRACE("a mismatched exit abandons the open activations; reading goes on");
    TraceBytes t;
    t.routine(1, 0, kApp, kClass, kG)
        .routine(2, 5, kApp, kClass, kF)
        .routine(1, 10, kApp, kClass, kF)
        .routine(2, 17, kApp, kClass, kF);
    Built b(closed(t));
    // An abandoned activation is dropped without being closed, so g's depth stays at 1 and it gets
    // no hit.
    EXPECT_EQ(1u, b.routine(kG)->depth);
    EXPECT_EQ(0u, b.routine(kG)->stats.hits);
    expect_stats(b.routine(kF)->stats, 1, 7, 7, 7, 7, 7, 7);
    // With g abandoned, f's run from 10 to 17 counts as a call from the root.
    EXPECT_EQ(7, b.model->root->stats.total);
  }
  {
    SCOPED_TRACE("a group index beyond the table or without a group is the unknown routine");
    TraceBytes t;
    t.routine(1, 0, 40, kClass, kF)
        .routine(1, 1, 0xFFFF, 0xFFFF, 0xFFFF)
        .routine(1, 2, 0, kClass, kG)  // slot 0 holds a group; slot 2 would not
        .routine(2, 3, 2, kClass, kF)
        .routine(2, 4, kApp, kClass, kF)
        .routine(2, 9, 7, 1, 1);
    t.group(0, "_typedef.grp").group(kApp, "app.grp").group(3, "far.grp").close();
    // The trace already has its own group table with slots 0, 1 and 3, so closed() must not add
    // another.
    Built b(t);
    ASSERT_TRUE(b.model->unknown);
    // The unknown routine is kept apart from the routine list, so scripts that list routines do
    // not meet it.
    for (ProfileRoutine* r : b.model->routines) EXPECT_NE(b.model->unknown, r);
    // Slot 2 was never written and stays null, so code that walks the groups has to test each one.
    EXPECT_EQ(nullptr, b.model->groups[2]);
    // No exit names the routine it closes, yet each closes one level because the unknown routine
    // stands on one side of every pair. The outermost entry at 0 ends at 9.
    EXPECT_EQ(9, b.model->root->stats.total);  // the unknown routine's exit is accepted
  }
  {
    SCOPED_TRACE("SQL statements are routines of the SQL class by statement code");
    TraceBytes t;
    t.routine(1, 0, kApp, kClass, kF)
        .record(4, 1, 10, {15})
        .record(4, 2, 14, {15})
        .record(4, 1, 20, {15})
        .record(4, 2, 30, {15})
        .record(10, 1, 31)
        .record(10, 2, 33)
        .record(5, 1, 40, {(uint32_t)kClass << 16 | kApp, 77})
        .record(5, 2, 45, {(uint32_t)kClass << 16 | kApp, 77})
        .routine(2, 50, kApp, kClass, kF);
    Built b(closed(t));
    ASSERT_TRUE(b.model->esql);
    ASSERT_EQ(1u, b.model->esql->routines.size());
    ProfileRoutine* select = b.model->esql->routines[0];
    EXPECT_EQ(PROF_ESQL, select->kind);
    EXPECT_EQ(15, select->id);
    // Code 15 runs from 10 to 14 and from 20 to 30, so two hits of 4 and 10 ticks share one
    // routine.
    expect_stats(select->stats, 2, 14, 4, 10, 14, 4, 10);
    expect_stats(b.model->gc->stats, 1, 2, 2, 2, 2, 2, 2);
    ProfileClass* cls = b.model->groups[kApp]->classes[kClass];
    ASSERT_TRUE(cls && cls->create);
    EXPECT_EQ(nullptr, cls->destroy);
    EXPECT_EQ(5, cls->create->stats.total);
    // f lasts 50 ticks. SQL takes 14, garbage collection 2 and object creation 5, which leaves 29.
    expect_stats(b.routine(kF)->stats, 1, 29, 29, 29, 50, 50, 50);
  }
}

// The debug trace of a build: each activity's text form (400), the
// activations entered and left (401), and the file ending inside one (0).
TEST(ProfileModel, DebugTraceOfTheBuild) {
  obtest::Session session;
  obtest::Scratch scratch;
  std::string log = scratch.file("build.log");
  session.trace_to(log, {0, 400, 401});
  TraceBytes t;
  t.routine(1, 0x10, kApp, kClass, kG).line(0x11, 4).routine(1, 0x12, kApp, kClass, kF);
  // Built is not used because debug has to be set before the build starts.
  Profiling* m = new Profiling;
  m->debug = 1;
  std::string path = scratch.file("t.trc");
  closed(t).write(path);
  ASSERT_EQ(1, prof_set_trace_file(m, path.c_str()));
  ASSERT_EQ(1, prof_build_groups_and_open(m));
  ASSERT_EQ(1, prof_build_activities(m));
  prof_delete(m);
  // The trace is switched off before the log is read back.
  sh_dbg_off(session.trace());
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both activations are still open when the file ends. The end is reported once, by the inner
  // one, and then each open level is left in turn.
  EXPECT_EQ("Routine Entry 0000000000000010 1 0005 2 00000000\r\n"
            "Entering Profiling::accumulateProfileData\r\n"
            "Line  0000000000000011 4\r\n"
            "Routine Entry 0000000000000012 1 0005 1 00000000\r\n"
            "Entering Profiling::accumulateProfileData\r\n"
            "Fell off end of trace file\r\n"
            "Leaving Profiling::accumulateProfileData\r\n"
            "Leaving Profiling::accumulateProfileData\r\n",
            text);
}

// Nesting 10^6 deep builds on the explicit stack.
TEST(ProfileModel, DeepNestingNeedsNoCallStack) {
  TraceBytes t;
  const int depth = 1000000;
  for (int i = 0; i < depth; ++i) t.routine(1, (uint64_t)i, kApp, kClass, kF);
  for (int i = 0; i < depth; ++i) t.routine(2, (uint64_t)(depth + i), kApp, kClass, kF);
  Built b(closed(t));
  EXPECT_EQ((uint32_t)depth, b.routine(kF)->stats.hits);
  // The outermost entry is at tick 0 and its exit is the last record, at depth + depth - 1 =
  // 1999999.
  EXPECT_EQ(2 * depth - 1, b.routine(kF)->stats.total);
}

TEST(ProfileModel, PercentagesSplitTheQuotientExactly) {
  struct Case {
    int64_t x, base;
    double want;
  };
  const Case cases[] = {
      {1, 3, 33.333},
      {2, 3, 66.666},  // truncated, not rounded
      {-1, 3, -33.333},
      {1, -3, -33.333},
      {5, 5, 100.0},
      {0, 7, 0.0},
      {INT64_MAX / 2, INT64_MAX, 49.999},  // x · 100000 overflows 64 bits
      {INT64_MAX, INT64_MIN, -99.999},
      {INT64_MIN, INT64_MIN, 100.0},
      {INT64_MAX, 3, 307445734561825860233.333},  // beyond 64 bits as a whole number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " / " + std::to_string(c.base));
    EXPECT_DOUBLE_EQ(c.want, prof_percent(c.x, c.base));
  }
  // Where the plain product does not overflow the answer is the same bits.
  uint64_t s = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    // A fixed seed gives the same 20000 pairs on every run, so a failure can be repeated.
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    // x stays within 2^43 either way, and 100000 is below 2^17, so x * 100000 stays under 2^60 and
    // the plain product is a valid reference.
    int64_t x = (int64_t)(s >> 20) - (int64_t)(1ll << 43);
    int64_t base = (int64_t)(s % 1000003) + 1;
    // Compares with exact equality, where the table above allows the small tolerance of
    // EXPECT_DOUBLE_EQ.
    ASSERT_EQ((double)(x * 100000 / base) * 0.001, prof_percent(x, base)) << x << " " << base;
  }
}

}  // namespace
