/* Deleting the routine behind a slot of a class: its code and its name; the
 * ancestor's routine fills the slot again. */
#include "event_local.h"
#include "core/api/obevent.h"
#include "core/api/obroutlist.h"

namespace {

/* The ancestor's entry of the slot, or an empty one (routine none) when the
 * class has no ancestor or the ancestor's table is shorter. */
bool ancestor_entry(obThis* ctx, const EvClass& c, uint16_t slot, OB_VTABLE_ENTRY* out) {
  const uint16_t ancestor = c.def->header->ancestor;
  if (ancestor == OB_NO_CLASS) return false;
  OB_GROUP* g = c.group;
  uint16_t id = ancestor;
  if (!ob_class_indirect(ctx, &g, &id)) return false;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
  if (!def || !def->header || !def->vtable || slot >= def->header->vtable_size) return false;
  *out = def->vtable[slot];
  return true;
}

}  // namespace

OBEXPORT void OBAPI ob_delete_routine(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot) {
  EvClass c;
  if (!ev_resolve(ctx, cls, &c) || !c.def->vtable || slot >= c.def->header->vtable_size) return;
  const OB_VTABLE_ENTRY& e = c.def->vtable[slot];
  // A slot that an ancestor fills holds none of this class's routines.
  if (e.group_id != c.group->group_id || e.class_id != c.def->record->class_id || e.proto >= c.def->header->protos)
    return;
  OB_PROTOTYPE* p = c.def->proto_list[e.proto].record;
  uint32_t external = 0;
  OB_ROUTINE* routine = p->code != OB_NO_INDEX ? ob_fetch_routine(ctx, c.def, p->code, &external) : nullptr;
  if (routine && !external && routine->header && routine->header->in_use) {
    ob_del_routine(ctx, routine);
    routine->header->in_use = 0;
  }
  if (p->symbol != OB_NO_INDEX) ob_remove_routine_name(ctx, &c.def->routine_names, p->symbol);
  p->symbol = OB_NO_INDEX;
  p->code = OB_NO_INDEX;
  OB_VTABLE_ENTRY inherited;
  if (ancestor_entry(ctx, c, slot, &inherited))
    c.def->vtable[slot] = inherited;
  else
    c.def->vtable[slot].routine_id = OB_NO_INDEX;
}
