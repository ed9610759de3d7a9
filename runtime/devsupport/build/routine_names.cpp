// Names and sources of a class's routines by virtual-table id: an entry of
// the class itself answers from its own prototype, an inherited one from
// the ancestry.
#include "build_local.h"
#include "core/api/obconpool.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obsrcstore.h"

namespace {

constexpr const char* kUnknownEvent = "<UNKNOWN EVENT>";

struct Entry {
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* def = nullptr;
  const OB_VTABLE_ENTRY* slot = nullptr; // null beyond the table
  bool own = false;                      // the class implements it itself
};

// The virtual-table entry of the class (an external class reference
// followed to the class it names).
Entry entry_of(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e;
  e.group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  uint16_t class_id = OB_HNDL_CLASS(cls);
  if (!e.group || !ob_class_indirect(ctx, &e.group, &class_id)) return e;
  e.def = ob_get_class_entry(ctx, &e.group, class_id);
  if (!e.def || !e.def->header || !e.def->vtable || vtable_id >= e.def->header->vtable_size) return e;
  e.slot = &e.def->vtable[vtable_id];
  e.own = e.slot->group_id == e.group->group_id && e.slot->class_id == class_id;
  return e;
}

const OB_PROTOTYPE* own_prototype(const Entry& e) {
  if (!e.own || e.slot->proto >= e.def->header->protos || !e.def->proto_records) return nullptr;
  return &e.def->proto_records[e.slot->proto];
}

const char* prototype_name(const OB_GROUP* group, const OB_PROTOTYPE* p) {
  const char* name = (const char*)OB_CONST_ADDR(group->type_table->proto_names, p->name);
  return (p->flags & OB_PROTO_EVENT) && *name ? name + 1 : name;
}

}  // namespace

OBEXPORT const char* OBAPI ob_get_routine_name(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  for (int depth = 0; depth < 256; ++depth) {
    Entry e = entry_of(ctx, cls, vtable_id);
    if (!e.def) return kUnknownEvent;
    if (const OB_PROTOTYPE* p = own_prototype(e)) return prototype_name(e.group, p);
    const uint16_t ancestor = e.def->header ? e.def->header->ancestor : OB_NO_CLASS;
    if (ancestor == OB_NO_CLASS) return kUnknownEvent;
    cls = (OB_CLASS_HNDL)e.group->group_id | ((OB_CLASS_HNDL)ancestor << 16);
  }
  return kUnknownEvent;
}

OBEXPORT int OBAPI ob_is_valid_event_index(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index) {
  return entry_of(ctx, cls, index).slot != nullptr;
}

OBEXPORT const char* OBAPI ob_get_function_name(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e = entry_of(ctx, cls, vtable_id);
  const OB_PROTOTYPE* p = own_prototype(e);
  return p ? prototype_name(e.group, p) : nullptr;
}

OBEXPORT const char* OBAPI ob_get_function_src(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e = entry_of(ctx, cls, vtable_id);
  if (!e.own || e.slot->routine_id == OB_NO_INDEX) return nullptr;
  ob_load_group_source(ctx, e.group->group_id);
  OB_ROUTINE* r = ob_routlist_record(e.def->routlist, e.slot->routine_id);
  return r ? r->source : nullptr;
}
