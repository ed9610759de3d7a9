// Writes the system type group from the generated declarations through the
// object manager's own declaration functions and group writer.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "obclass.h"
#include "obenum.h"
#include "obevent.h"
#include "obproto.h"
#include "obtypedef.h"
#include "obentryio.h"
#include "obgroupio.h"
#include "oblookup.h"
#include "obmgr.h"
#include "otvalue.h"
#include "sysbind_local.h"

namespace {

constexpr const char* kSystemEntry = "_typedef.grp";

// Declares every type at its own index of the class table. An index the
// source leaves open is held by a stand-in while the types after it are
// declared, then freed again, so that it stays an unused entry.
bool declare_types(obThis* ctx, OB_GROUP* group) {
  std::vector<uint16_t> open;
  uint16_t next = 0;
  for (const SYSBIND_TYPE* t = sysbind_types; t->name; ++t) {
    for (; next < t->index; ++next) {
      char name[16];
      snprintf(name, sizeof name, "$open%u", next);
      int status = 0;
      uint16_t id = ob_type_declare(ctx, group, name, OB_KIND_SYSTEM, OB_DESC_ENUM, OB_NO_CLASS, OB_NO_CLASS, 0,
                                    &status);
      if (id == OB_NO_CLASS || OB_CLASS_INDEX(id) != next) return false;
      open.push_back(id);
    }
    uint16_t ancestor = t->ancestor ? ob_type_reference(ctx, group, t->ancestor) : (uint16_t)OB_NO_CLASS;
    int status = 0;
    uint16_t id = ob_type_declare(ctx, group, t->name, OB_KIND_SYSTEM, t->is_enum ? OB_DESC_ENUM : OB_DESC_CLASS,
                                  ancestor, OB_NO_CLASS, (t->flags & OB_TREC_AUTOINST) != 0, &status);
    if (id == OB_NO_CLASS || OB_CLASS_INDEX(id) != t->index) return false;
    next = (uint16_t)(t->index + 1);
  }
  OB_TYPEDEF* td = group->type_table;
  for (uint16_t id : open) {
    OB_CLASS_ENTRY* e = &td->classes.lookup->entries[OB_CLASS_INDEX(id)];
    ob_del_type_descript(ctx, td, e->value.value);
    ob_looksym_delete(ctx, &td->classes, OB_CLASS_INDEX(id));
  }
  return true;
}

// Declares the values of each enumeration with their codes; the values of
// one enumeration stand together in the generated list.
bool declare_values(obThis* ctx, OB_GROUP* group) {
  for (const SYSBIND_VALUE* v = sysbind_values; v->owner;) {
    const char* owner = v->owner;
    uint16_t id = ob_type_reference(ctx, group, owner);
    ob_enum_pending_reset(ctx);
    for (; v->owner && strcmp(v->owner, owner) == 0; ++v)
      if (ob_enum_entry_decl(ctx, group, id, v->name, 1, v->code) != 1) return false;
    if (ob_enum_decl_process(ctx, group, id) != 1) return false;
  }
  return true;
}

// Declares each field with its type. A field with an initial value holds
// it in its value item, in the storage style its type keeps inline (a
// number, a boolean, an enumeration's code); the declaration leaves the
// item without a value.
bool declare_fields(obThis* ctx, OB_GROUP* group) {
  for (const SYSBIND_FIELD* f = sysbind_fields; f->name; ++f) {
    const uint16_t owner = ob_type_reference(ctx, group, f->owner);
    if (ob_type_field_add(ctx, group, owner, f->name, f->type) != 0) return false;
    if (!f->has_init) continue;
    uint16_t type = 0, number = 0;
    const uint16_t entry = ob_type_field_search(ctx, group, owner, f->name, &type, &number);
    OT_DATA_NODE* value = entry != OB_NO_INDEX ? ob_get_field_init_value(ctx, group, owner, entry) : nullptr;
    const uint16_t style = OT_STYLE(ot_type_default_flags(ctx, OB_HNDL(group->group_id, f->type)));
    if (!value || (style != OT_STYLE_U16 && style != OT_STYLE_U32 && style != OT_STYLE_WORD)) return false;
    value->flags = OT_WITH_STYLE(value->flags, style);
    value->value = f->init;
  }
  return true;
}

// Declares one routine's prototype in its class; its slot, or 0xFFFF.
uint16_t declare_routine(obThis* ctx, OB_GROUP* group, uint16_t id, const SYSBIND_ROUTINE& r) {
  std::vector<int32_t> modes, arrays;
  std::vector<const char*> types, names;
  for (uint16_t k = 0; k < r.arg_count; ++k) {
    modes.push_back(r.args[k].mode);
    arrays.push_back(r.args[k].array);
    types.push_back(r.args[k].type);
    names.push_back(r.args[k].name);
  }
  const uint32_t n = r.arg_count;
  if (r.is_event) {
    // An event bound to a system event takes that event's signature.
    if (r.system_event)
      return ob_new_event(ctx, OB_HNDL(group->group_id, id), r.name, r.system_event, nullptr, 0, nullptr, nullptr,
                          nullptr, nullptr, 0);
    return ob_new_event(ctx, OB_HNDL(group->group_id, id), r.name, nullptr, "long", n, n ? modes.data() : nullptr,
                        n ? types.data() : nullptr, n ? names.data() : nullptr, n ? arrays.data() : nullptr, 0);
  }
  uint16_t ret = 0;
  OB_PARAM_DESC* params = nullptr;
  if (!ob_create_proto_args(ctx, group->group_id, r.result, n, modes.data(), types.data(), arrays.data(),
                            names.data(), &ret, &params))
    return OB_NO_INDEX;
  int status = 0;
  uint16_t k = ob_type_proto_add(ctx, group, id, r.name, 0, ret, OB_NO_INDEX, params, n, r.kind, r.library, r.alias,
                                 0, 0, r.access, 1, 0, OB_NO_INDEX, 0, &status);
  if (params) kvstg_fee(ob_pool(ctx), params);
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = status == 0 ? ob_get_class_entry(ctx, &g, id) : nullptr;
  return def && k < def->header->protos ? def->proto_list[k].record->slot : (uint16_t)OB_NO_INDEX;
}

// Declares the routines the source holds whole enough, each at its slot,
// class by class in declaration order, and gives each class its virtual
// table (its ancestor's, followed by its own prototypes) before the next
// is declared, so that each class's own slots follow its ancestor's.
bool declare_routines(obThis* ctx, OB_GROUP* group) {
  for (const SYSBIND_TYPE* t = sysbind_types; t->name; ++t) {
    if (t->is_enum) continue;
    const uint16_t id = (uint16_t)(0x4000 + t->index);
    for (const SYSBIND_ROUTINE* r = sysbind_routines; r->name; ++r)
      if (strcmp(r->owner, t->name) == 0 && declare_routine(ctx, group, id, *r) != r->slot) return false;
    OB_GROUP* g = group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
    if (!def || ob_build_proto_vtable(ctx, group, def) != 1) return false;
  }
  return true;
}

}  // namespace

KVEXPORT int KVAPI sysbind_write_system_group(obThis* ctx, const char* library) {
  OB_GROUP* group = ob_new_group(ctx, library, kSystemEntry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  if (!group) return 1;
  // The group is the session's system type group while it is declared, so
  // that its classes' ids resolve in it.
  OB_GROUP* system_group = ctx->system_group;
  uint16_t system_group_id = ctx->system_group_id;
  ctx->system_group = group;
  ctx->system_group_id = group->group_id;
  int rc = declare_types(ctx, group) && declare_values(ctx, group) && declare_fields(ctx, group) &&
                   declare_routines(ctx, group)
               ? 0
               : 1;
  ctx->system_group = system_group;
  ctx->system_group_id = system_group_id;
  if (rc == 0) {
    rc = ob_open_lib_for_write(ctx, library) == 0 && ob_open_entry_for_write(ctx, kSystemEntry, nullptr) == 0 ? 0 : 2;
    if (rc == 0) rc = ob_group_write(ctx, group);
    ob_close_entry(ctx);
    ob_close_lib(ctx);
  }
  ob_remove_group_from_memory(ctx, group);
  return rc;
}
