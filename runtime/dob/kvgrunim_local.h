// The component instance's own parts shared by its files: the member table
// of the wrapped object's class and the instance record.
#ifndef KV_DOB_KVGRUNIM_LOCAL_H
#define KV_DOB_KVGRUNIM_LOCAL_H

#include <stdint.h>

#include "dob/api/kvi.h"
#include "synchapi.h"

struct IDispatch;
class OB_OBJECT;

// One entry of the member table; names belong to the class definition.
struct KVI_MEMBER {
  const char* name;
  uint8_t property;
  uint8_t method;
  uint8_t indirect;  // a property served by routines
  uint32_t number;   // index + 1
  const char* get_routine;  // indirect properties only
  const char* set_routine;
};

// The members of an object's class: public fields from the first
// user-declared field on (by slot index; an indirect variable from the
// record count down), then the public functions, overloads sharing one
// entry. 0, or KVRESULT_FAIL with nothing kept when the table cannot be
// made or the class has no fields and no routines.
struct KVIMemberTable {
  KVI_MEMBER* entries;
  uint32_t used;
};
int32_t kvi_members_build(obThis* ctx, OB_OBJECT* object, KVIMemberTable* table);
void kvi_members_free(KVIMemberTable* table);
// The first entry of that name (exact) or number; null when none.
const KVI_MEMBER* kvi_member_by_name(const KVIMemberTable* table, const char* name);
const KVI_MEMBER* kvi_member_by_number(const KVIMemberTable* table, uint32_t number);

#endif
