// One synchronous call between its preparation and its release.
#ifndef KV_INVOKE_DISPATCH_H
#define KV_INVOKE_DISPATCH_H

#include <stdint.h>

#include "invoke_local.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/rterror.h"

struct InvokeCall {
  obThis* ctx;
  OB_RUNTIME_CLASS* rc;
  OB_OBJECT* inst;
  // Prepared: the implementing class, the routine, its name and call mode.
  OB_GROUP* group;
  uint16_t class_id;
  uint16_t vtable_id;
  const char* name;
  uint32_t call_mode;
  uint32_t kind;
  OB_PROTO_ENTRY* routine;
  const OB_PROTOTYPE* proto;
  // Prepared arguments; borrowed: args is a buffer of the caller's frame.
  uint16_t arg_count;
  OT_DATA_NODE* args;
  uint8_t* ownership;
  uint16_t* group_ids;
  bool borrowed;
  // The script of a routed call: its class definition, group and record.
  OB_CLASS_DEF* script_def;
  OB_GROUP* script_group;
  OB_ROUTINE* script;
  // What the routine returned, read before its return slot goes.
  bool has_return;
  OT_DATA_NODE returned;

  bool event() const { return call_mode == OB_CALL_EVENT; }
};

// A script routine's call in two halves, around the run of its code block:
// the opening makes the callee's instance current, pushes its frame, binds
// the arguments and makes its group current (OB_S_OK, or the call's failure
// code with nothing left changed); the closing undoes it in reverse order
// and, given the call, reads what the routine returned.
//
// The opening with the script's group and class definition found: the
// routine record when known (else the one of the symbol is fetched), the
// arguments as the frame binds them and the group generation read before
// the group was found.
struct ScriptOpen {
  OB_GROUP* group;
  OB_CLASS_DEF* def;
  OB_ROUTINE* script;
  uint16_t symbol;
  OB_RUNTIME_CLASS* rc;
  OB_OBJECT* inst;
  // The event's name, read only for an event of the application object or
  // a traced one: given, else the prototype's name in its group's table.
  const char* name;
  const OB_GROUP* name_group;
  const OB_PROTOTYPE* name_proto;
  bool event;
  CallArgs args;
  uint16_t arg_count;
  uint32_t generation;
  // A kept route's frame words of the call (the tested opening takes
  // them), else null.
  const FrameCallee* callee;
};
int32_t invoke_open_found(obThis* ctx, const ScriptOpen& open, OB_LOOP_CALL* run);
bool invoke_close_script(obThis* ctx, OB_LOOP_CALL* run, OT_DATA_NODE* returned);

// The kinds of routine: each answers the call's result code.
int32_t invoke_script(InvokeCall& call);
int32_t invoke_native(InvokeCall& call);
int32_t invoke_external(InvokeCall& call);
int32_t invoke_remote(InvokeCall& call);

#endif
