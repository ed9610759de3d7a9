// The member table of a component instance: the public fields and public
// functions of the wrapped object's class, numbered by their place in the
// table (number = index + 1), so that a generated component can call them
// by number as well as by name.
#include <kvcrt.h>
#include <stdlib.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obtypes.h"
#include "core/api/rtexec.h"
#include "kvgrunim_local.h"
#include "kvstg.h"

namespace {

const char* text_of(uint32_t word) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(word)); }
bool same(const char* a, const char* b) { return _mbscmp((const unsigned char*)a, (const unsigned char*)b) == 0; }

// Fields in record order. A field with a slot has its slot index; an
// indirect variable takes the indices N, N-1, ... (N the record count).
// Only public fields that may be read or written become properties.
void add_fields(OB_OBJECT* object, obThis* ctx, const OB_FIELD_INFO* fields, uint32_t count, uint32_t room,
                KVIMemberTable* table) {
  const uint32_t first_user = ob_get_first_user_field(ctx, object);
  uint32_t next_slot = 0, next_indirect = count;
  for (uint32_t i = 0; i < count; ++i) {
    const OB_FIELD_INFO& f = fields[i];
    const bool indirect = (f.info & OB_FINFO_INDATTR) != 0;
    uint32_t index = OB_NO_INDEX;
    if (indirect)
      index = next_indirect--;
    else if (!(f.info & OB_FINFO_NOSLOT))
      index = next_slot++;
    if (text_of(f.name) && text_of(f.name)[0] == '\x01') continue;  // hidden
    if (index == OB_NO_INDEX || index < first_user) continue;
    if (f.access != 0 || (f.prop1 != 0 && f.prop2 != 0)) continue;
    if (index >= room) return;  // what was made so far stays
    KVI_MEMBER& m = table->entries[index];
    m.name = text_of(f.name);
    m.property = 1;
    m.indirect = indirect;
    m.number = index + 1;
    if (indirect) {
      // The accessor table names the setter first, then the getter.
      m.set_routine = text_of(f.funcs[0]);
      m.get_routine = text_of(f.funcs[1]);
    }
    if (table->used < index + 1) table->used = index + 1;
  }
}

// Public functions (no events, nothing private or protected): a name that
// has an entry already marks it a method, else a new entry is appended.
void add_routines(obThis* ctx, OB_OBJECT* object, uint32_t slots, uint32_t room, KVIMemberTable* table) {
  for (uint32_t slot = 0; slot < slots; ++slot) {
    RT_ROUTINE_INFO info = {};
    if (!rtRoutineInfo(ctx, 0, object, RT_MODE_OBJECT, 0, slot, &info)) continue;
    if (!info.event && info.access == 0 && info.name) {
      KVI_MEMBER* found = nullptr;
      for (uint32_t k = 0; k < table->used && !found; ++k)
        if (table->entries[k].name && same(table->entries[k].name, info.name)) found = &table->entries[k];
      if (found) {
        found->method = 1;
      } else if (table->used < room) {
        KVI_MEMBER& m = table->entries[table->used];
        m.name = info.name;
        m.method = 1;
        m.number = ++table->used;
      }
    }
    rtRoutineInfoFree(ctx, &info);
  }
}

}  // namespace

int32_t kvi_members_build(obThis* ctx, OB_OBJECT* object, KVIMemberTable* table) {
  table->entries = nullptr;
  table->used = 0;
  OB_RUNTIME_CLASS* rc = object ? ob_get_obinst_runtime_class(object) : nullptr;
  if (!rc) return KVRESULT_FAIL;
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* fields = ob_get_type_field_info(ctx, rc->group, rc->class_id, &count, &status, 0);
  if (status) count = 0;
  uint16_t functions = 0, events = 0, slots = 0;
  const bool counted = rtRoutineCount(ctx, 0, object, RT_MODE_OBJECT, 0, &functions, &events, &slots) != 0;
  const uint32_t room = count + (counted ? slots : 0);
  if (counted && room) table->entries = static_cast<KVI_MEMBER*>(calloc(room, sizeof(KVI_MEMBER)));
  if (table->entries) {
    add_fields(object, ctx, fields, count, room, table);
    add_routines(ctx, object, slots, room, table);
  }
  if (fields) kvstg_fee(ob_pool(ctx), fields);
  if (!table->entries) return KVRESULT_FAIL;
  return 0;
}

void kvi_members_free(KVIMemberTable* table) {
  free(table->entries);
  table->entries = nullptr;
  table->used = 0;
}

const KVI_MEMBER* kvi_member_by_name(const KVIMemberTable* table, const char* name) {
  for (uint32_t i = 0; name && i < table->used; ++i)
    if (table->entries[i].name && same(table->entries[i].name, name)) return &table->entries[i];
  return nullptr;
}

const KVI_MEMBER* kvi_member_by_number(const KVIMemberTable* table, uint32_t number) {
  for (uint32_t i = 0; i < table->used; ++i)
    if (table->entries[i].name && table->entries[i].number == number) return &table->entries[i];
  return nullptr;
}
