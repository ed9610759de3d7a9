// The profiling model: per routine, line and call edge the hit counts and
// the self and total times (signed 64-bit timer ticks) of a trace, built
// from its activities in one pass. Names are not kept; the script layer
// asks the trace group map for them.
#pragma once

#include <stdint.h>

#include <map>
#include <vector>

#include "devsupport/api/trreader.h"

struct obThis;
struct TraceGroupMap;
struct ProfileRoutine;
struct ProfileLine;
struct ProfileClass;
struct Profiling;

// The start of every minimum.
constexpr int64_t kProfNoMinimum = INT64_C(0x7FFFFFFFFFFFFFFF);

// Counts and times shared by routines, lines and calls.
struct ProfStats {
  uint32_t hits = 0;
  int64_t self = 0, min_self = kProfNoMinimum, max_self = 0;
  int64_t total = 0, min_total = kProfNoMinimum, max_total = 0;
};

// Routine kinds.
enum : uint32_t {
  PROF_ROUTINE = 1,
  PROF_ESQL = 3,
  PROF_ROOT = 4,
  PROF_GARBAGE_COLLECT = 5,
  PROF_OBJECT_CREATE = 6,
  PROF_OBJECT_DESTROY = 7,
};

// An edge from a calling line (or, merged, a calling routine) to a routine.
struct ProfileCall {
  ProfStats stats;
  int64_t outermost_total = 0;  // the calls that left no activation of the callee open
  double pct_caller_total = 0, pct_callee_self = 0, pct_callee_total = 0;
  ProfileRoutine* called = nullptr;
  ProfileRoutine* calling = nullptr;
  ProfileLine* line = nullptr;  // null for a merged call
  int no_line = 0;
  uint32_t script = 0;  // the counted reference to its script object, made by the script layer
};

struct ProfileLine {
  std::vector<ProfileCall*> outgoing;  // not owned
  ProfStats stats;
  double pct_self = 0, pct_total = 0;  // of the routine's self and total time
  uint32_t number = 0;
  ProfileRoutine* routine = nullptr;
  uint32_t script = 0;
};

struct ProfileRoutine {
  std::vector<ProfileCall*> incoming;  // one per calling line, owned by the calling routine
  std::vector<ProfileCall*> incoming_by_routine;
  int incoming_built = 0, incoming_differs = 0;
  std::vector<ProfileCall*> outgoing;  // owned
  std::vector<ProfileCall*> outgoing_by_routine;  // the merged calls in it are owned
  int outgoing_built = 0, outgoing_differs = 0;
  std::vector<ProfileLine*> lines;  // ascending line number, owned
  int has_lines = 0;
  ProfStats stats;
  double pct_self = 0, pct_total = 0;
  uint32_t depth = 0;  // activations open while the trace is read
  uint32_t kind = PROF_ROUTINE;
  uint16_t id = 0;  // the virtual-table slot, or the statement code of an SQL routine
  ProfileClass* cls = nullptr;
  Profiling* model = nullptr;
  uint32_t script = 0;
};

struct ProfGroup;

struct ProfileClass {
  uint16_t id = 0;  // 0xFFFF for the SQL class
  ProfGroup* group = nullptr;  // null for the SQL class
  Profiling* model = nullptr;
  std::vector<ProfileRoutine*> routines;  // ascending routine id, owned by the model's list
  ProfileRoutine* create = nullptr;
  ProfileRoutine* destroy = nullptr;
  uint32_t script = 0;
};

struct ProfGroup {
  uint16_t index = 0;
  char* name = nullptr;  // own copy of the group table's name
  uint32_t mod_time = 0;
  std::map<uint16_t, ProfileClass*> classes;  // by class id & 0x3FFF, owned
};

// Reads one step of the progress: nonzero lets the activity in.
typedef int (*ProfStepFn)(void* owner);

struct Profiling {
  int64_t frequency = 0;  // ticks per second of the trace
  int built = 0;
  TRACE_READER reader = {};
  std::vector<ProfGroup*> groups;  // by trace group index, owned
  std::vector<ProfileRoutine*> routines;  // all but the unknown routine, in order of creation, owned
  ProfileRoutine* gc = nullptr;
  ProfileRoutine* unknown = nullptr;  // owned, never shown
  ProfileRoutine* root = nullptr;
  ProfileClass* esql = nullptr;  // owned
  ProfStepFn step = nullptr;  // none: every activity counts
  void* step_owner = nullptr;
  int debug = 0;  // write the build's debug-trace lines through the current trace context
  obThis* session = nullptr;  // the session that builds the model
  TraceGroupMap* map = nullptr;  // the names of the trace, made by the build (owned)
  uint32_t script = 0;  // the counted reference to the Profiling object
};

extern "C" {

// P(x, base): x · 100000 ÷ base in exact integer arithmetic (truncated
// towards zero, without overflow), times 0.001.
double prof_percent(int64_t x, int64_t base);

// Opens the trace to check it and take its frequency, then closes it: 1 or
// the reader's code.
int prof_set_trace_file(Profiling* model, const char* name);
// Reads the kept file into the model: 1, or the reader's open code. The
// file stays open; the group map comes from the caller (the script layer).
int prof_build_groups_and_open(Profiling* model);
// Accounts every activity from the first record; always 1.
int prof_build_activities(Profiling* model);
// Frees what the build made; the reader and its name stay.
void prof_destroy_model(Profiling* model);
// The model and its reader.
void prof_delete(Profiling* model);

// The routine of a routine id in a class (kind on creation), and the
// object routines.
ProfileRoutine* prof_class_routine(ProfileClass* cls, uint16_t id, uint32_t kind);
ProfileRoutine* prof_class_object_routine(ProfileClass* cls, int create);
ProfileLine* prof_routine_line(ProfileRoutine* routine, uint32_t number);

}  // extern "C"

// The calls that reached a routine and that it made: per calling line, or
// with by_routine set one per calling or called routine (the merged view,
// built on first request and kept).
const std::vector<ProfileCall*>& prof_incoming_calls(ProfileRoutine* routine, int by_routine);
const std::vector<ProfileCall*>& prof_outgoing_calls(ProfileRoutine* routine, int by_routine);
