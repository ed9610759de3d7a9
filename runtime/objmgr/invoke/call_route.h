// Where a call by virtual-table slot leads, kept per session: the
// implementing class, the routine, the parameters that take their argument
// read-only, and the class definition and routine record of its script.
// A call whose route is kept skips the whole preparation and the search of
// its script; routes are kept while the group generation says that no
// group and no routine table changed.
#ifndef KV_CALL_ROUTE_H
#define KV_CALL_ROUTE_H

#include <stdint.h>

#include "obinvoke.h"
#include "obproto.h"
#include "obroutine.h"

// Arguments of a routed call are copied into a buffer of the caller's frame;
// a call with more takes the preparation's array.
constexpr uint16_t kRouteArgs = 8;

struct CallRoute {
  uint32_t generation;
  const OB_RUNTIME_CLASS* rc;  // null: empty
  uint16_t vtable_id;
  uint16_t arg_count;
  // What the preparation answers.
  OB_GROUP* group;
  uint16_t class_id;
  uint32_t call_mode;
  OB_PROTO_ENTRY* routine;  // its name is read from the group on each call
  uint32_t readonly;  // bit i: argument i is passed read-only
  // The script: its class definition, the group that holds it, and the
  // prototype there whose code it is (read on each call, so that new code
  // of the routine is run).
  OB_GROUP* script_group;
  OB_CLASS_DEF* script_def;
  const OB_PROTOTYPE* script_proto;
};

// The session's route of a call by slot with that many arguments, or null.
const CallRoute* call_route_find(obThis* ctx, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id, uint16_t arg_count);

// Keeps a route; its generation is the one read before it was resolved.
void call_route_keep(obThis* ctx, const CallRoute& route);

#endif
