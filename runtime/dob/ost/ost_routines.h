// What an invoke request needs of the routine in a slot of the target's
// class: its prototype, the operation name it travels under and what that
// name and its parameters ask of the request. Each session keeps what it
// found while the groups stay as they were (the object manager's group
// generation), so that a proxy's calls look their routine up once.
#ifndef KV_DOB_OST_ROUTINES_H
#define KV_DOB_OST_ROUTINES_H

#include <stdint.h>

#include <string>

#include "core/api/obproto.h"
#include "kvobinst.h"

struct obThis;
struct OB_GROUP;

// The two operations the client answers itself.
enum class OstLocalOperation : uint8_t { kNone, kNarrow, kIsA };

struct OstRoutine {
  OB_GROUP* group = nullptr;  // the group the prototype lives in
  const OB_PROTOTYPE* proto = nullptr;
  std::string operation;
  OstLocalOperation local = OstLocalOperation::kNone;
  bool null_flags = false;         // the operation carries null-flag trailers ("__N")
  bool return_autoinst = false;    // a class return value of an autoinstantiating class
  uint32_t out_only[256 / 32] = {};  // a bit by parameter: named "...__out", not sent when by reference
};

// The routine of the slot in the target's class, or null when the class
// has none there. The answer is the session's kept one while the groups
// stay as they were; a session without its block finds it into *scratch.
const OstRoutine* ost_find_routine(obThis* ctx, OB_OBJECT* target, uint16_t slot, OstRoutine* scratch);

// The session's kept routines, freed with the session's block.
struct OstRoutineCache;
void ost_free_routine_cache(OstRoutineCache* cache);

#endif
