// From a virtual-table slot to the routine that implements it.
#include "core/api/obevknown.h"
#include "typedef_local.h"
#include "core/api/obroutlist.h"
#include "overload_local.h"

namespace {

using overload::group_of;

// The prototype entry of the slot when the class's table has a routine
// there whose record says it is implemented; searched from the topmost
// ancestor down.
OB_PROTO_ENTRY* implemented(obThis* ctx, OB_GROUP* group, uint16_t cls, uint16_t slot, OB_GROUP** out_group,
                            uint16_t* out_class) {
  OB_CLASS_DEF* def = overload::class_def(ctx, group, cls);
  // A slot past this class's table ends the search at once, before the ancestor is looked at.
  if (!def || !def->header || !def->vtable || slot >= def->header->vtable_size) return nullptr;
  uint16_t ancestor = def->header->ancestor;
  OB_GROUP* anc_group = group;
  // The ancestor is resolved through copies, because the call can rewrite both group and class,
  // while group is still needed below to resolve the group id of this class's own entry.
  if (ancestor != OB_NO_CLASS && ob_class_indirect(ctx, &anc_group, &ancestor)) {
    OB_PROTO_ENTRY* above = implemented(ctx, anc_group, ancestor, slot, out_group, out_class);
    // A find higher up wins over this class's own entry. If A, its descendant B and B's descendant
    // C all have a routine at slot 5, a search begun at C returns A's.
    if (above) return above;
  }
  const OB_VTABLE_ENTRY& e = def->vtable[slot];
  if (e.routine_id == OB_NO_INDEX || e.proto == OB_NO_INDEX) return nullptr;
  OB_GROUP* impl_group = group_of(ctx, group, e.group_id);
  OB_CLASS_DEF* impl = overload::class_def(ctx, impl_group, e.class_id);
  // The entry's proto counts within the implementing class's list, which may belong to another
  // class or group than the table, so the bound is taken from that class's header.
  if (!impl || !impl->header || e.proto >= impl->header->protos) return nullptr;
  *out_group = impl_group;
  *out_class = e.class_id;
  return &impl->proto_list[e.proto];
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_type_vtable_module_srch(obThis* ctx, OB_GROUP** group, uint16_t* class_id,
                                                   uint16_t slot) {
  // Both group and class id are in and out parameters. Resolution may already have moved *group
  // when the slot proves invalid, so a caller who still needs the original must pass copies, as
  // ob_get_prototype does.
  OB_CLASS_DEF* def = *group && ob_class_indirect(ctx, group, class_id)
                          ? overload::class_def(ctx, *group, *class_id)
                          : nullptr;
  if (!def || !def->header || !def->vtable || slot >= def->header->vtable_size) {
    *class_id = OB_NO_INDEX;
    return OB_NO_INDEX;
  }
  const OB_VTABLE_ENTRY& e = def->vtable[slot];
  *group = group_of(ctx, *group, e.group_id);
  *class_id = e.class_id;
  // The index belongs to the class now in *class_id, not the one asked about. It can itself be
  // OB_NO_INDEX for an entry without a prototype, which looks the same as a failed lookup to the
  // caller.
  return e.proto;
}

OBEXPORT OB_PROTO_ENTRY* OBAPI ob_get_prototype(obThis* ctx, OB_GROUP** group, uint16_t* class_id, uint16_t slot) {
  // The lookup works on copies, so the caller's group and class stay untouched on each null return
  // and are written together just before the entry is returned.
  OB_GROUP* g = *group;
  uint16_t cls = *class_id;
  const uint16_t proto = ob_type_vtable_module_srch(ctx, &g, &cls, slot);
  if (proto == OB_NO_INDEX || !g) return nullptr;
  OB_CLASS_DEF* impl = overload::class_def(ctx, g, cls);
  if (!impl || !impl->header || proto >= impl->header->protos) return nullptr;
  OB_PROTO_ENTRY* entry = &impl->proto_list[proto];
  if (!(entry->record->flags2 & OB_PROTO2_SCRIPTED)) {
    // not implemented there: the first class from the top of the ancestry
    // whose table has a routine at that slot
    OB_GROUP* start = *group;
    // The second search starts again from the caller's class, because g and cls now name the class
    // that the slot entry pointed to.
    uint16_t start_class = *class_id;
    if (!ob_class_indirect(ctx, &start, &start_class)) return nullptr;
    // On success this overwrites g and cls, so they match the entry that is returned.
    entry = implemented(ctx, start, start_class, slot, &g, &cls);
    if (!entry) return nullptr;
  }
  *group = g;
  *class_id = cls;
  return entry;
}

namespace {

// The slot's entry in the resolved class, or null beyond its table. When
// asked, direct tells whether the handle resolved directly (its answer then
// stands while the group generation does): the class has a definition and is
// that of its own group or a system class.
const OB_VTABLE_ENTRY* slot_entry(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot, OB_GROUP** group,
                                  uint16_t* class_id, bool* direct = nullptr) {
  // The handle's own group is remembered, since resolution may replace *group and td_direct
  // compares the two.
  OB_GROUP* const from = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  *group = from;
  *class_id = OB_HNDL_CLASS(cls);
  if (!*group || !ob_class_indirect(ctx, group, class_id)) return nullptr;
  OB_CLASS_DEF* def = overload::class_def(ctx, *group, *class_id);
  // This is settled before the slot is checked, so the answer that a class has no such slot can
  // count as direct too.
  if (direct)
    *direct = def && *class_id == OB_HNDL_CLASS(cls) && td_direct(ctx, from, *class_id, *group);
  if (!def || !def->header || !def->vtable || slot >= def->header->vtable_size) return nullptr;
  return &def->vtable[slot];
}

}  // namespace

uint16_t overload::kept_slot_routine(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot, uint32_t generation, bool* kept) {
  return ev_known_lookup(ctx, EvKnown::kSlotRoutine, cls, slot, generation, kept, [&](bool* direct) {
    OB_GROUP* g;
    uint16_t id;
    const OB_VTABLE_ENTRY* e = slot_entry(ctx, cls, slot, &g, &id, direct);
    // A slot beyond the table and an entry without a routine both come out as OB_NO_INDEX.
    return e ? e->routine_id : (uint16_t)OB_NO_INDEX;
  });
}

OBEXPORT uint16_t OBAPI ob_get_routid_from_vtable_id(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot) {
  bool kept = true;
  return overload::kept_slot_routine(ctx, cls, slot, obgroup::generation_now(), &kept);
}

OBEXPORT int OBAPI ob_get_routine_type(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot) {
  OB_GROUP* g;
  uint16_t id;
  const OB_VTABLE_ENTRY* e = slot_entry(ctx, cls, slot, &g, &id);
  if (!e || e->routine_id == OB_NO_INDEX || e->proto == OB_NO_INDEX) return OB_ROUTINE_TYPE_NONE;
  // The event flag is read from the prototype of the implementing class, so an inherited slot
  // reports the kind its ancestor declared.
  OB_CLASS_DEF* impl = overload::class_def(ctx, group_of(ctx, g, e->group_id), e->class_id);
  if (!impl || !impl->header || e->proto >= impl->header->protos) return OB_ROUTINE_TYPE_NONE;
  return (impl->proto_list[e->proto].record->flags & OB_PROTO_EVENT) ? OB_ROUTINE_TYPE_EVENT
                                                                      : OB_ROUTINE_TYPE_FUNCTION;
}

OBEXPORT int OBAPI ob_has_scripts(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* g;
  uint16_t id;
  OB_CLASS_DEF* def = overload::resolved_class(ctx, cls, &g, &id);
  if (!def || !def->vtable) return 0;
  // Slots 0 and 1 are passed over: a class whose own routines sit in those two alone gives 0.
  for (uint16_t s = 2; s < def->header->vtable_size; s++) {
    const OB_VTABLE_ENTRY& e = def->vtable[s];
    // An inherited slot names the ancestor's group and class, so comparing with the resolved class
    // counts just the routines that the class implements itself.
    if (e.routine_id != OB_NO_INDEX && e.group_id == g->group_id && e.class_id == id) return 1;
  }
  return 0;
}

OBEXPORT int OBAPI ob_does_event_script_exist(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot) {
  OB_GROUP* g;
  uint16_t id;
  const OB_VTABLE_ENTRY* e = slot_entry(ctx, cls, slot, &g, &id);
  if (!e || e->routine_id == OB_NO_INDEX || e->group_id != g->group_id || e->class_id != id) return 0;
  const OB_GROUP_ENTRY* entry =
      g->group_id < ctx->group_table_size ? &ctx->group_table[g->group_id] : nullptr;
  // Without a table row or a source word the existence of the class's own routine is enough.
  // Otherwise the routine must also have source text of nonzero length.
  if (!entry || entry->source_word == 0) return 1;
  OB_CLASS_DEF* def = overload::class_def(ctx, g, id);
  // A routine id is not itself the position in the routine list, so the index is extracted before
  // it is checked against the used records.
  const uint16_t index = OB_ROUTINE_INDEX(e->routine_id);
  if (!def || !def->routlist || index >= def->routlist->used) return 0;
  return def->routlist->records[index].source_length != 0;
}
