// The by-routine views of a routine's calls: the per-line edges that join
// the same two routines from different lines merged into one call, built on
// first request and kept.
#include <algorithm>

#include "devsupport/api/trprofile.h"

namespace {

// Sums hits and times, and widens the minimum and maximum ranges. Percentages are left alone
// because they depend on the finished sums, which build_outgoing divides afterwards.
void merge_into(ProfileCall* into, const ProfileCall* c) {
  into->stats.hits += c->stats.hits;
  into->stats.self += c->stats.self;
  into->stats.total += c->stats.total;
  into->outermost_total += c->outermost_total;
  into->stats.min_self = std::min(into->stats.min_self, c->stats.min_self);
  into->stats.max_self = std::max(into->stats.max_self, c->stats.max_self);
  into->stats.min_total = std::min(into->stats.min_total, c->stats.min_total);
  into->stats.max_total = std::max(into->stats.max_total, c->stats.max_total);
}

// Merges the routine's outgoing calls by called routine; whether any two
// were merged.
int build_outgoing(ProfileRoutine* r) {
  // The flag makes the merge run once per routine, so an edge added to outgoing afterwards would
  // not reach the view.
  if (r->outgoing_built) return r->outgoing_differs;
  r->outgoing_built = 1;
  std::vector<ProfileCall*>& view = r->outgoing_by_routine;
  for (ProfileCall* c : r->outgoing) {
    auto same = std::find_if(view.begin(), view.end(), [c](ProfileCall* v) { return v->called == c->called; });
    if (same == view.end()) {
      view.push_back(c);
      continue;
    }
    // An entry with a line is an original edge that outgoing also holds, so a new edge takes its
    // place in the view and the per-line numbers stay intact. An entry without a line is already
    // merged, and a third edge just adds to it.
    if ((*same)->line) {
      ProfileCall* merged = new ProfileCall;
      merged->no_line = 1;
      merged->calling = r;
      merged->called = c->called;
      merge_into(merged, *same);
      *same = merged;
      r->outgoing_differs = 1;
    }
    merge_into(*same, c);
  }
  // Without a merge the view would repeat outgoing, so it is emptied and readers use outgoing.
  if (!r->outgoing_differs) {
    view.clear();
    return 0;
  }
  for (ProfileCall* m : view) {
    if (m->line) continue;
    const ProfileRoutine* callee = m->called;
    if (callee->stats.self) m->pct_callee_self = prof_percent(m->stats.self, callee->stats.self);
    if (callee->stats.total) m->pct_callee_total = prof_percent(m->stats.total, callee->stats.total);
    if (r->stats.total) m->pct_caller_total = prof_percent(m->stats.total, r->stats.total);
  }
  return 1;
}

ProfileRoutine* calling_routine(const ProfileCall* c) { return c->line ? c->line->routine : c->calling; }

void build_incoming(ProfileRoutine* r) {
  if (r->incoming_built) return;
  r->incoming_built = 1;
  // Every caller's view must exist before the second loop, which picks each caller's list by
  // outgoing_differs.
  for (ProfileCall* c : r->incoming)
    if (build_outgoing(calling_routine(c))) r->incoming_differs = 1;
  if (!r->incoming_differs) return;
  for (ProfileCall* c : r->incoming) {
    ProfileRoutine* caller = calling_routine(c);
    const std::vector<ProfileCall*>& calls = caller->outgoing_differs ? caller->outgoing_by_routine : caller->outgoing;
    for (ProfileCall* k : calls) {
      if (k->called != r) continue;
      // A caller that reaches r from two lines stands twice in incoming, so its edges are met
      // twice and kept once.
      if (std::find(r->incoming_by_routine.begin(), r->incoming_by_routine.end(), k) == r->incoming_by_routine.end())
        r->incoming_by_routine.push_back(k);
    }
  }
}

}  // namespace

const std::vector<ProfileCall*>& prof_incoming_calls(ProfileRoutine* routine, int by_routine) {
  if (by_routine) {
    build_incoming(routine);
    if (routine->incoming_differs) return routine->incoming_by_routine;
  }
  return routine->incoming;
}

const std::vector<ProfileCall*>& prof_outgoing_calls(ProfileRoutine* routine, int by_routine) {
  // outgoing_differs may also have been set through build_incoming of a called routine.
  if (by_routine && routine->has_lines) build_outgoing(routine);
  if (by_routine && routine->outgoing_differs) return routine->outgoing_by_routine;
  return routine->outgoing;
}
