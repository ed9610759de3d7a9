// The trace group map: the group, class and routine identities of a trace
// turned into names through a model session of its own over the trace's
// library list. The session reads the libraries as data only: it binds no
// native code, runs no script, and takes a library for present only when
// its attributes say it is a file (a named pipe is never opened).
#pragma once

#include <stdint.h>

#include <vector>

#include "devsupport/api/trreader.h"

struct obThis;
struct KVSTG_POOL;

struct TraceGroupMapGroup {
  uint16_t id = 0xFFFF;  // the group's id in the model session, 0xFFFF while unresolved
  char* name = nullptr;  // as the trace's group table names it (own copy)
};

struct TraceGroupMap {
  obThis* model = nullptr;  // the model session
  obThis* caller = nullptr;
  KVSTG_POOL* pool = nullptr;  // the model session's pool
  std::vector<TraceGroupMapGroup> groups;  // by trace group index
};

#define TRACE_MAP_E_FAIL ((int32_t)0x80004005)

extern "C" {

// A map for the reader's group table with its model session: 0, or
// TRACE_MAP_E_FAIL when a library of the trace's list is missing or is no
// file, or no session can be made (*out is then null).
int32_t CreateTraceGroupMap(obThis* caller, TRACE_READER* reader, TraceGroupMap** out);
// Ends the model session, binds the calling session to the thread again.
void trace_group_map_delete(TraceGroupMap* map);

// Names of a trace group (0xFFFF, an index beyond the table or a group that
// cannot be found or loaded: ""). Texts of the model session, valid while
// the map lives.
const char* trace_map_library_name(TraceGroupMap* map, uint16_t group);
const char* trace_map_group_name(TraceGroupMap* map, uint16_t group);
const char* trace_map_class_name(TraceGroupMap* map, uint16_t group, uint16_t cls);

// New texts in the calling session's pool (its value sub-pool): the class
// as "group`class" (the class alone in the system type group or when it is
// named like its group), the routine's name and its signature; a routine
// that does not resolve is "<unknown>".
char* trace_map_qualified_class_name(TraceGroupMap* map, uint16_t group, uint16_t cls);
char* trace_map_routine_name(TraceGroupMap* map, uint16_t group, uint16_t cls, uint16_t slot, int strip_plus);
char* trace_map_routine_signature(TraceGroupMap* map, uint16_t group, uint16_t cls, uint16_t slot, int strip_plus);

}  // extern "C"
