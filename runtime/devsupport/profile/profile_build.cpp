// Building the profile: every activation from its entry record to its exit
// record, nested activations on an explicit stack (a trace may nest as deep
// as its file is long), the model's figures finished at the end.
#include <shdbg.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <unordered_set>

#include "devsupport/api/trprofile.h"

namespace {

constexpr uint16_t kNoGroup = 0xFFFF;
constexpr int64_t kFailed = -1;

ProfileRoutine* new_routine(Profiling* model, uint32_t kind, uint16_t id, ProfileClass* cls, bool listed) {
  ProfileRoutine* r = new ProfileRoutine;
  r->kind = kind;
  r->id = id;
  r->cls = cls;
  r->model = model;
  if (listed) model->routines.push_back(r);
  return r;
}

ProfileRoutine* unknown_routine(Profiling* model) {
  if (!model->unknown) model->unknown = new_routine(model, PROF_ROUTINE, 0, nullptr, false);
  return model->unknown;
}

// The class of a record's first word, or null when its group index is no
// group of the trace (beyond the table or without a group record).
ProfileClass* class_of(Profiling* model, uint32_t word) {
  uint16_t g = (uint16_t)word, id = (uint16_t)(word >> 16);
  if (g >= model->groups.size() || !model->groups[g]) return nullptr;
  ProfGroup* group = model->groups[g];
  ProfileClass*& cls = group->classes[id & 0x3FFF];
  if (!cls) {
    cls = new ProfileClass;
    cls->id = id;
    cls->group = group;
    cls->model = model;
  }
  return cls;
}

// The routine that an activity stands for; the unknown routine for a group
// that the trace does not have.
ProfileRoutine* routine_for(Profiling* model, const TraceActivityRecord& a) {
  switch (a.kind) {
    case 1:
    case 5:
    case 6: {
      ProfileClass* cls = (uint16_t)a.words[0] == kNoGroup ? nullptr : class_of(model, a.words[0]);
      if (!cls) return unknown_routine(model);
      if (a.kind == 1) return prof_class_routine(cls, (uint16_t)a.words[1], PROF_ROUTINE);
      return prof_class_object_routine(cls, a.kind == 5);
    }
    case 4:
      if (!model->esql) {
        model->esql = new ProfileClass;
        model->esql->id = 0xFFFF;
        model->esql->model = model;
      }
      return prof_class_routine(model->esql, (uint16_t)a.words[0], PROF_ESQL);
    case 10:
      if (!model->gc) model->gc = new_routine(model, PROF_GARBAGE_COLLECT, 0, nullptr, true);
      return model->gc;
  }
  return unknown_routine(model);
}

// The next activity the profile uses: 1, or 0 at the end of the file.
int next_activity(Profiling* model, TraceActivityRecord* a) {
  while (trace_reader_next(&model->reader, a)) {
    if (model->debug && sh_dbg_query(sh_dbg_this(), 400))
      _sh_dbg_out(400, "%s\n", trace_activity_text(*a).c_str());
    int counted = model->step ? model->step(model->step_owner) : 1;
    if (!counted) continue;
    switch (a->kind) {
      case 1: case 2: case 4: case 5: case 6: case 10: return 1;
    }
  }
  return 0;
}

void add_min_max(int64_t v, int64_t* min, int64_t* max) {
  if (v < *min) *min = v;
  if (v > *max) *max = v;
}

void count(ProfStats* s, int64_t self, int64_t total) {
  ++s->hits;
  s->self += self;
  s->total += total;
  add_min_max(self, &s->min_self, &s->max_self);
  add_min_max(total, &s->min_total, &s->max_total);
}

// A tick difference: unsigned, read as signed.
int64_t elapsed(uint64_t from, uint64_t to) { return (int64_t)(to - from); }

// The incoming call of a routine for a calling line, made and kept in the
// three lists when missing.
ProfileCall* call_for(ProfileRoutine* r, ProfileLine* line) {
  for (ProfileCall* c : r->incoming)
    if (c->line == line) return c;
  ProfileCall* c = new ProfileCall;
  c->called = r;
  c->line = line;
  c->calling = line->routine;
  line->outgoing.push_back(c);
  line->routine->outgoing.push_back(c);
  r->incoming.push_back(c);
  return c;
}

// One open activation.
struct Frame {
  ProfileRoutine* routine;
  ProfileLine* calling;  // the line it was called from
  uint64_t entered;
  ProfileLine* line;  // the current line
  uint64_t line_start;
  int64_t line_children = 0, children = 0;
};

Frame open_frame(Profiling* model, const TraceActivityRecord& entry, ProfileLine* calling) {
  ProfileRoutine* r = routine_for(model, entry);
  ++r->depth;
  return Frame{r, calling, entry.time_stamp, prof_routine_line(r, 0), entry.time_stamp};
}

void close_line(Frame* f, uint64_t t) {
  int64_t e = elapsed(f->line_start, t);
  count(&f->line->stats, e - f->line_children, e);
}

// Whether an exit record closes the activation.
bool accepts(Profiling* model, const Frame& f, const TraceActivityRecord& exit) {
  if (f.routine == model->unknown) return true;
  ProfileRoutine* r = routine_for(model, exit);
  return r == f.routine || r == model->unknown;
}

void debug_line(Profiling* model, const char* text) {
  // The text is the format: its line end becomes the trace's line end.
  if (model->debug) _sh_dbg_out(0, text);
}

// One activation from its entry record, the activations nested in it
// included: its total time, or kFailed when the file ends inside it or an
// exit does not match (then *a holds the record at which it stopped, or
// *more is 0 at the end of the file).
int64_t accumulate(Profiling* model, TraceActivityRecord* a, int* more, ProfileLine* calling) {
  std::vector<Frame> stack;
  stack.push_back(open_frame(model, *a, calling));
  if (model->debug) sh_dbg_enter(sh_dbg_this(), 401, "Profiling::accumulateProfileData");
  *more = next_activity(model, a);
  for (;;) {
    Frame& f = stack.back();
    if (!*more) {
      debug_line(model, "Fell off end of trace file\n");
      break;
    }
    if (a->kind == 2) {
      ProfileLine* l = prof_routine_line(f.routine, a->words[0]);
      if (l != f.line) {
        close_line(&f, a->time_stamp);
        f.line = l;
        f.line_start = a->time_stamp;
        f.line_children = 0;
      }
      *more = next_activity(model, a);
      continue;
    }
    if (a->sub_kind == 1) {
      ProfileLine* from = f.line;
      stack.push_back(open_frame(model, *a, from));
      if (model->debug) sh_dbg_enter(sh_dbg_this(), 401, "Profiling::accumulateProfileData");
      *more = next_activity(model, a);
      continue;
    }
    if (!accepts(model, f, *a)) {
      debug_line(model, "Consistency error in trace file\n");
      break;
    }
    close_line(&f, a->time_stamp);
    int64_t total = std::max(elapsed(f.entered, a->time_stamp), f.children);
    ProfileRoutine* r = f.routine;
    if (r->depth) --r->depth;
    if (r != model->unknown) {
      ProfileCall* k = call_for(r, f.calling);
      count(&k->stats, total - f.children, total);
      if (!r->depth) k->outermost_total += total;
    }
    if (model->debug) sh_dbg_leave(sh_dbg_this(), 401, "Profiling::accumulateProfileData");
    stack.pop_back();
    *more = next_activity(model, a);
    if (stack.empty()) return total;
    stack.back().children += total;
    stack.back().line_children += total;
  }
  // Every open activation is abandoned; their depths stay raised.
  if (model->debug)
    for (size_t i = 0; i < stack.size(); ++i) sh_dbg_leave(sh_dbg_this(), 401, "Profiling::accumulateProfileData");
  return kFailed;
}

void finalize_routine(ProfileRoutine* r, int64_t m) {
  ProfStats s;
  for (ProfileCall* c : r->incoming) {
    s.hits += c->stats.hits;
    s.self += c->stats.self;
    s.total += c->outermost_total;
    s.min_self = std::min(s.min_self, c->stats.min_self);
    s.max_self = std::max(s.max_self, c->stats.max_self);
    s.min_total = std::min(s.min_total, c->stats.min_total);
    s.max_total = std::max(s.max_total, c->stats.max_total);
  }
  r->stats = s;
  if (m) {
    r->pct_self = prof_percent(s.self, m);
    r->pct_total = prof_percent(s.total, m);
  }
  for (ProfileCall* c : r->incoming) {
    if (s.self) c->pct_callee_self = prof_percent(c->stats.self, s.self);
    if (s.total) c->pct_callee_total = prof_percent(c->stats.total, s.total);
  }
  for (ProfileCall* c : r->outgoing)
    if (s.total) c->pct_caller_total = prof_percent(c->stats.total, s.total);
  for (ProfileLine* l : r->lines) {
    if (s.self) l->pct_self = prof_percent(l->stats.self, s.self);
    if (s.total) l->pct_total = prof_percent(l->stats.total, s.total);
  }
}

void finalize_model(Profiling* model, int64_t m) {
  for (ProfileRoutine* r : model->routines) finalize_routine(r, m);
  ProfStats& s = model->root->stats;
  s.hits = 1;
  s.self = s.min_self = s.max_self = 0;
  s.total = s.min_total = s.max_total = m;
  model->root->pct_self = 0.0;
  model->root->pct_total = 100.0;
}

void delete_routine(ProfileRoutine* r) {
  // The merged list holds records of its own and records of the per-line
  // list: each is deleted once, and none is read after.
  const std::unordered_set<ProfileCall*> per_line(r->outgoing.begin(), r->outgoing.end());
  for (ProfileCall* c : r->outgoing_by_routine)
    if (!per_line.count(c)) delete c;
  for (ProfileCall* c : r->outgoing) delete c;
  for (ProfileLine* l : r->lines) delete l;
  delete r;
}

}  // namespace

extern "C" {

ProfileRoutine* prof_class_routine(ProfileClass* cls, uint16_t id, uint32_t kind) {
  auto at = std::lower_bound(cls->routines.begin(), cls->routines.end(), id,
                             [](const ProfileRoutine* r, uint16_t v) { return r->id < v; });
  if (at != cls->routines.end() && (*at)->id == id) return *at;
  ProfileRoutine* r = new_routine(cls->model, kind, id, cls, true);
  cls->routines.insert(at, r);
  return r;
}

ProfileRoutine* prof_class_object_routine(ProfileClass* cls, int create) {
  ProfileRoutine*& r = create ? cls->create : cls->destroy;
  if (!r) r = new_routine(cls->model, create ? PROF_OBJECT_CREATE : PROF_OBJECT_DESTROY, 0, cls, true);
  return r;
}

ProfileLine* prof_routine_line(ProfileRoutine* routine, uint32_t number) {
  auto at = std::lower_bound(routine->lines.begin(), routine->lines.end(), number,
                             [](const ProfileLine* l, uint32_t v) { return l->number < v; });
  if (at != routine->lines.end() && (*at)->number == number) return *at;
  ProfileLine* l = new ProfileLine;
  l->number = number;
  l->routine = routine;
  if (number) routine->has_lines = 1;
  routine->lines.insert(at, l);
  return l;
}

int prof_set_trace_file(Profiling* model, const char* name) {
  return trace_reader_check(&model->reader, name, &model->frequency);
}

int prof_build_groups_and_open(Profiling* model) {
  int rc = trace_reader_open(&model->reader, model->reader.name);
  if (rc != 1) return rc;
  TRACE_PARSER* p = &model->reader.parser;
  model->groups.assign(p->header.group_slots, nullptr);
  TRACE_GROUP_RECORD g;
  for (int more = trace_parse_first_group(p, &g); more; more = trace_parse_next_group(p, &g)) {
    if (model->groups[g.group_id]) continue;  // the first record of an index holds
    ProfGroup* group = new ProfGroup;
    group->index = g.group_id;
    group->name = trace_copy_text(g.name, g.name_length);
    group->mod_time = g.modification_time;
    model->groups[g.group_id] = group;
  }
  return 1;
}

int prof_build_activities(Profiling* model) {
  trace_reader_rewind(&model->reader);
  model->root = new_routine(model, PROF_ROOT, 0, nullptr, true);
  ProfileLine* l0 = prof_routine_line(model->root, 0);
  int64_t m = 0;
  TraceActivityRecord a;
  int more = next_activity(model, &a);
  while (more) {
    if (a.sub_kind == 1 && a.kind != 2) {
      int64_t t = accumulate(model, &a, &more, l0);
      if (t != kFailed) m += t;
      continue;
    }
    more = next_activity(model, &a);
  }
  finalize_model(model, m);
  model->built = 1;
  return 1;
}

void prof_destroy_model(Profiling* model) {
  for (ProfileRoutine* r : model->routines) delete_routine(r);
  model->routines.clear();
  if (model->unknown) delete_routine(model->unknown);
  for (ProfGroup* g : model->groups) {
    if (!g) continue;
    for (auto& c : g->classes) delete c.second;
    free(g->name);
    delete g;
  }
  model->groups.clear();
  delete model->esql;
  model->esql = nullptr;
  model->unknown = model->root = model->gc = nullptr;
  model->built = 0;
}

void prof_delete(Profiling* model) {
  prof_destroy_model(model);
  trace_reader_release(&model->reader);
  delete model;
}

}  // extern "C"
