/* Deleting the routine behind a slot of a class: its code and its name. */
#include "event_local.h"
#include "core/api/obevent.h"
#include "core/api/obroutlist.h"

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
  p->code = OB_NO_INDEX;
  c.def->vtable[slot].routine_id = OB_NO_INDEX;
}
