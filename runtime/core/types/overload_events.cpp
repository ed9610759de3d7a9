// Finding an event by name in a class's ancestry.
#include <string.h>

#include "fjstr.h"
#include "kvstg.h"
#include "overload_local.h"

namespace {

// The event symbol of the class, or 0xFFFF. Routine names are stored in
// lower case with a leading "+" for an event.
uint16_t event_symbol(obThis* ctx, OB_CLASS_DEF* def, const char* name) {
  const bool prefixed = name[0] == '+';
  const size_t n = strlen(name);
  // Room for the added "+" and the terminator: "open" needs 6 bytes. A name that already has its
  // "+" leaves one byte spare.
  char* stored = (char*)kvstg_alc(ctx->pool, (DWORD)(n + 2), ctx->value_subpool);
  if (!stored) return OB_NO_INDEX;
  stored[0] = '+';
  // Both cases copy the terminator too: "open" copies 5 bytes from its start, "+open" 5 bytes from
  // after the "+".
  memcpy(stored + 1, name + (prefixed ? 1 : 0), n + (prefixed ? 0 : 1));
  fjstrlwr(stored);
  const uint16_t symbol = ob_looksym_reference(ctx, &def->routine_names, stored);
  kvstg_fee(ctx->pool, stored);
  return symbol;
}

// The ancestor of a resolved class, resolved; false at the root.
bool ancestor_of(obThis* ctx, OB_CLASS_DEF* def, OB_GROUP** group, uint16_t* cls) {
  uint16_t ancestor = def->header->ancestor;
  // The id is written back only on success, but the group is passed straight through, so callers
  // hand in copies they can afford to lose.
  if (ancestor == OB_NO_CLASS || !ob_class_indirect(ctx, group, &ancestor)) return false;
  *cls = ancestor;
  return true;
}

}  // namespace

// Searches from the class upwards, so the nearest declaration wins. The result is a symbol index
// in the class written back through group and class_id, which change only on a hit.
OBEXPORT int32_t OBAPI ob_type_event_script_srch(obThis* ctx, OB_GROUP** group, uint16_t* class_id,
                                                 const char* name, int* found) {
  *found = 0;
  OB_GROUP* g = *group;
  uint16_t cls = *class_id;
  if (!g || !ob_class_indirect(ctx, &g, &cls)) return -1;
  for (;;) {
    OB_CLASS_DEF* def = overload::class_def(ctx, g, cls);
    if (!def || !def->header) return -1;
    const uint16_t symbol = event_symbol(ctx, def, name);
    if (symbol != OB_NO_INDEX) {
      *group = g;
      *class_id = cls;
      *found = 1;
      return symbol;
    }
    if (!ancestor_of(ctx, def, &g, &cls)) return -1;
  }
}

// Searches from the root downwards by asking the ancestor first: if a class and its ancestor both
// have the event, the ancestor's is returned. The result is a slot, not a symbol index.
OBEXPORT uint16_t OBAPI ob_find_first_event(obThis* ctx, OB_CLASS_HNDL* cls, const char* name) {
  OB_GROUP* g = ob_group_find(ctx, OB_HNDL_GROUP(*cls));
  uint16_t id = OB_HNDL_CLASS(*cls);
  if (!g || !ob_class_indirect(ctx, &g, &id)) return OB_NO_INDEX;
  OB_CLASS_DEF* def = overload::class_def(ctx, g, id);
  if (!def || !def->header) return OB_NO_INDEX;
  // Copies, because this class is still needed when no ancestor has the event.
  OB_GROUP* ag = g;
  uint16_t aid = id;
  if (ancestor_of(ctx, def, &ag, &aid)) {
    OB_CLASS_HNDL above = OB_HNDL(ag->group_id, aid);
    const uint16_t slot = ob_find_first_event(ctx, &above, name);
    if (slot != OB_NO_INDEX) {
      *cls = above;
      return slot;
    }
  }
  const uint16_t symbol = event_symbol(ctx, def, name);
  if (symbol == OB_NO_INDEX) return OB_NO_INDEX;
  // The symbol's value is an index into the class's prototype list, checked against its length
  // before use.
  const uint32_t proto = def->routine_names.lookup->entries[symbol].value.value;
  if (proto >= def->header->protos) return OB_NO_INDEX;
  *cls = OB_HNDL(g->group_id, id);
  return def->proto_list[proto].record->slot;
}
