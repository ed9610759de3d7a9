/* Helpers shared by the event sources. */
#ifndef KV_EVENT_LOCAL_H
#define KV_EVENT_LOCAL_H

#include <string>

#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"

/* A class handle resolved to its defining group, id and definition;
 * direct when the handle's group defines the class itself (or it is a
 * system class of the session's system type group), so that what the class
 * answers changes only with the group generation. */
struct EvClass {
  OB_GROUP* group = nullptr;
  uint16_t id = OB_NO_CLASS;
  OB_CLASS_DEF* def = nullptr;
  bool direct = false;
};

/* Resolves the handle, once; false when it names no class definition. */
bool ev_resolve(obThis* ctx, OB_CLASS_HNDL cls, EvClass* out);

/* The stored form of an event name: lower case with a leading "+". */
std::string ev_routine_name(const char* name);

/* The index of the class's event prototype of that name (stored form), or
 * 0xFFFF: by the routine-name table first, then by the prototypes' names
 * compared without regard to case. */
uint16_t ev_find(obThis* ctx, const EvClass& c, const std::string& name);

/* The name text of a prototype. */
const char* ev_proto_name(const OB_GROUP* group, const OB_PROTOTYPE* p);

#endif
