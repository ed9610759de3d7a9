// Where a call by virtual-table slot leads, kept per session: the
// implementing class, the routine, the parameters that take their argument
// read-only, and for a script routine the class definition and routine
// record of its script.
// A call whose route is kept skips the whole preparation and the search of
// its script; routes are kept while the group generation says that no
// group and no routine table changed.
#ifndef KV_CALL_ROUTE_H
#define KV_CALL_ROUTE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "core/api/obgeneration.h"
#include "core/api/obgroup.h"
#include "invoke_local.h"
#include "core/api/obinvoke.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"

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
  uint16_t call_mode;
  OB_PROTO_ENTRY* routine;  // its name is read from the group on each call
  uint8_t readonly;  // bit i: argument i is passed read-only
  // For a call whose arguments are matched to the parameters: bit i of
  // plain says that parameter i takes a value (by value or read-only, no
  // array) of a built-in type param_types[i], which a plain value of that
  // type fits as it is.
  uint8_t plain;
  // The script's frame words (here, so that a route is 64 bytes).
  FrameCallee callee;
  uint16_t param_types[kRouteArgs];
  // The script: its class definition, the group that holds it, and its
  // routine record, whose code block is read on each call (new code of the
  // routine is run). A record stays where it is, and a prototype names the
  // same record, while the group generation stands: a routine list that
  // grows, and a prototype given another routine, raise it.
  OB_GROUP* script_group;
  OB_CLASS_DEF* script_def;
  OB_ROUTINE* script;
};
static_assert(kRouteArgs <= 8 && sizeof(CallRoute) == 64, "a route's argument bits in a byte; 64 bytes a route");

// The runtime class that the session's last call in the loop named by a
// group and a class id of that group, kept while the group generation
// stands (its generation is the one read before it was looked up), and the
// route that call took by its slot and argument count, null when it found
// none or a route was kept since (which may have taken its entry). The
// slot and the count lie side by side, so that a call's pair is told by
// one comparison; without a route the count is kNoNamedCount, which no
// call's is, so that the comparison tells that too.
struct NamedClass {
  const OB_GROUP* group;
  OB_RUNTIME_CLASS* rc;
  uint32_t generation;
  uint16_t class_id;
  uint16_t vtable_id;
  uint16_t arg_count;
  const CallRoute* route;
};
static_assert(offsetof(NamedClass, arg_count) == offsetof(NamedClass, vtable_id) + 2, "count after the slot");
constexpr uint16_t kNoNamedCount = 0xFFFF;

// The slot and the argument count of a call in the loop, in one word (the
// slot in the low half).
constexpr uint16_t slot_of(uint32_t slot_and_count) { return static_cast<uint16_t>(slot_and_count); }
constexpr uint16_t count_of(uint32_t slot_and_count) { return static_cast<uint16_t>(slot_and_count >> 16); }
inline uint32_t named_slot_and_count(const NamedClass& named) {
  uint32_t word;
  memcpy(&word, &named.vtable_id, sizeof word);
  return word;
}

// The session's routes: a small table indexed by runtime class and slot,
// each entry replaced by the newest route of its index.
constexpr uint32_t kCallRoutes = 64;
struct CallRouteTable {
  CallRoute routes[kCallRoutes];
  NamedClass named;
  // The lazy calls' records that the running-instance and call stacks have
  // room for, as the lazy call of the loop just above the oldest lazy call
  // found it when it opened (loop_records_may_wait): it holds while that
  // call is open.
  uint8_t lazy_room;
};

inline CallRouteTable& call_route_table(obThis* ctx) {
  return *static_cast<CallRouteTable*>(ctx->ext[OB_EXT_CALL_ROUTES]);
}

inline CallRoute& call_route_entry(CallRouteTable& table, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id) {
  const uintptr_t key = (reinterpret_cast<uintptr_t>(rc) >> 3) ^ (uintptr_t{vtable_id} * 7u);
  return table.routes[key % kCallRoutes];
}

// The route of a call by slot with that many arguments in the table, or
// null, while generation (read before) is the group generation now; looked
// up on every call in the loop, in line.
inline const CallRoute* call_route_in(CallRouteTable& table, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id,
                                      uint16_t arg_count, uint32_t generation) {
  const CallRoute& route = call_route_entry(table, rc, vtable_id);
  if (route.rc != rc || route.vtable_id != vtable_id || route.arg_count != arg_count ||
      route.generation != generation)
    return nullptr;
  return &route;
}

// The session's route of a call by slot with that many arguments, or null;
// looked up on every call, in line. The generation is read only once the
// entry is known to be the call's (read first, as an argument, it costs
// the calls from outside the loop a few instructions more).
inline const CallRoute* call_route_find(obThis* ctx, const OB_RUNTIME_CLASS* rc, uint16_t vtable_id,
                                        uint32_t arg_count) {
  const CallRoute& route = call_route_entry(call_route_table(ctx), rc, vtable_id);
  if (route.rc != rc || route.vtable_id != vtable_id || route.arg_count != arg_count ||
      route.generation != obgroup::generation_now())
    return nullptr;
  return &route;
}

// The runtime class of a class id of the group, generation the group
// generation now: the one named last, else the one looked up (and then
// kept); null when the class has none. Without kLookUp only the one named
// last is found: a lookup may make the runtime class and load the groups it
// needs, whose errors and traces read the records of the calls in progress.
OB_RUNTIME_CLASS* call_route_class_lookup(obThis* ctx, CallRouteTable& table, OB_GROUP* group, uint16_t class_id,
                                          uint32_t generation);
template <bool kLookUp = true>
inline OB_RUNTIME_CLASS* call_route_class(obThis* ctx, CallRouteTable& table, OB_GROUP* group, uint16_t class_id,
                                          uint32_t generation) {
  const NamedClass& named = table.named;
  if (named.rc && named.group == group && named.class_id == class_id && named.generation == generation)
    return named.rc;
  return kLookUp ? call_route_class_lookup(ctx, table, group, class_id, generation) : nullptr;
}

// The route of a call in the loop by slot with that many arguments (in
// one word, slot_of and count_of) of the runtime class of a class id of
// the group, and that class, generation the group generation now: the
// route the last call took when this one names the same (a call repeated
// in a loop finds it by one record), else the one found by the class and
// the slot, which the record then keeps. Null when the class has none or
// no route of the call is kept. kLookUp: as call_route_class's.
template <bool kLookUp = true>
inline const CallRoute* call_route_of_loop(obThis* ctx, CallRouteTable& table, OB_GROUP* group, uint16_t class_id,
                                           uint32_t slot_and_count, uint32_t generation, OB_RUNTIME_CLASS** rc) {
  NamedClass& named = table.named;
  if (named_slot_and_count(named) == slot_and_count && named.group == group && named.class_id == class_id &&
      named.generation == generation) {
    *rc = named.rc;
    return named.route;
  }
  const uint16_t vtable_id = slot_of(slot_and_count);
  *rc = call_route_class<kLookUp>(ctx, table, group, class_id, generation);
  const CallRoute* route =
      *rc ? call_route_in(table, *rc, vtable_id, count_of(slot_and_count), generation) : nullptr;
  // The record names the class found now (a class lookup that finds none
  // leaves it as it was): it keeps this call's route.
  if (*rc) {
    named.vtable_id = vtable_id;
    named.arg_count = route ? count_of(slot_and_count) : kNoNamedCount;
    named.route = route;
  }
  return route;
}

// The routine record of a kept route's script; null when the routine is no
// script (a native routine's route has none): the call is then prepared. A
// route that has its script's record has the class definition that holds
// it.
inline OB_ROUTINE* route_script(const CallRoute& route) {
  return OB_PROTO_KIND(route.routine->record->flags) == OB_PKIND_SCRIPT ? route.script : nullptr;
}

// Whether the preparation that matches arguments to the parameters would
// take each of the caller's arguments as it is: a plain value of the
// parameter's own built-in type, by value or read-only, whose data lies in
// the item itself (nothing the call would consume or copy).
inline bool route_takes_as_they_are(const CallRoute& route, const OT_DATA_NODE* args, uint16_t count) {
  uint32_t plain = route.plain;
  for (uint16_t i = 0; i < count; ++i, plain >>= 1) {
    const OT_DATA_NODE& a = args[i];
    if (!(plain & 1u) || a.type != route.param_types[i] || (a.flags & (OT_FLAG_REFMASK | OT_FLAG_ARRAY)) ||
        (a.flags & OT_STYLE_MASK) == OT_STYLE_HEAP << OT_STYLE_SHIFT)
      return false;
  }
  return true;
}

// Keeps a route; its generation is the one read before it was resolved.
void call_route_keep(obThis* ctx, const CallRoute& route);

#endif
