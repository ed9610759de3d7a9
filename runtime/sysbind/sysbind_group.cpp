// Writes the system type group and the small groups over it from the
// generated declarations through the object manager's own declaration
// functions and group writer.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obenum.h"
#include "core/api/obevent.h"
#include "core/api/obglbsym.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/obentryio.h"
#include "core/api/obgroupio.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "rtthread.h"
#include "shdbg.h"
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

// Declares every type as a class of the group's global symbols, its own
// system class: a search over the libraries finds a system class or
// enumeration by name through the system library's global groups.
bool declare_globals(obThis* ctx, OB_GROUP* group) {
  for (const SYSBIND_TYPE* t = sysbind_types; t->name; ++t) {
    const uint16_t id = (uint16_t)(0x4000 + t->index);
    if (ob_add_glbsym_class(ctx, group, t->name, OB_GLB_DECL, 0, group->group_id, id, id) == OB_NO_INDEX)
      return false;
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

// Declares an array field with its definition: unbounded without
// dimensions, else bounded by the field's bounds. Each item takes the
// storage style of the item type (the declaration takes the items' flags
// from the field's), so that the items of a number or enumeration array
// hold their values inline.
bool declare_array_field(obThis* ctx, OB_GROUP* group, uint16_t owner, const SYSBIND_FIELD& f) {
  std::vector<uint16_t> def(OB_ARRAYDEF_BYTES(f.dimensions) / sizeof(uint16_t), 0);
  ob_set_arraydef(ctx, def.data(), f.dimensions, f.dimensions ? OB_ARRAYDEF_BOUNDED_KIND : OB_ARRAYDEF_UNBOUNDED,
                  f.bounds);
  const uint16_t style = OT_STYLE(ot_type_default_flags(ctx, OB_HNDL(group->group_id, f.type)));
  const uint16_t flags = (uint16_t)(OT_WITH_STYLE(OB_FIELD_ADD_FLAGS, style) | OT_FLAG_ARRAY);
  return ob_type_field_decl(ctx, group, owner, f.name, flags, 0, f.type, def.data(), nullptr, nullptr) != OB_NO_INDEX;
}

}  // namespace

// A field of a type kept inline (a number, a boolean, an enumeration's
// code) holds its value in its value item in that storage style, its
// initial value when it has one; the declaration leaves the item in the
// style of a heap value, which for a type at or above 0x4000 would make an
// enumeration's code be taken for an object. A field is declared as
// ob_type_field_add declares one, but with its record's words in place of
// that one's flags and no attributes where the source fixes them (and then
// its style is theirs).
bool sysbind_declare_field(obThis* ctx, OB_GROUP* group, uint16_t owner, const SYSBIND_FIELD& f) {
  if (f.array) return declare_array_field(ctx, group, owner, f);
  const bool has_words = f.value_flags != 0;
  if (ob_type_field_decl(ctx, group, owner, f.name, has_words ? f.value_flags : (uint16_t)OB_FIELD_ADD_FLAGS,
                         has_words ? f.attributes : 0, f.type, nullptr, nullptr, nullptr) == OB_NO_INDEX)
    return false;
  const uint16_t style = has_words ? OT_STYLE(f.value_flags)
                                   : OT_STYLE(ot_type_default_flags(ctx, OB_HNDL(group->group_id, f.type)));
  const bool inline_style = style == OT_STYLE_U16 || style == OT_STYLE_U32 || style == OT_STYLE_WORD;
  if (!f.has_init && !inline_style) return true;
  uint16_t type = 0, number = 0;
  const uint16_t entry = ob_type_field_search(ctx, group, owner, f.name, &type, &number);
  OT_DATA_NODE* value = entry != OB_NO_INDEX ? ob_get_field_init_value(ctx, group, owner, entry) : nullptr;
  if (!value || !inline_style) return false;
  value->flags = OT_WITH_STYLE(value->flags, style);
  if (f.has_init) value->value = f.init;
  return true;
}

namespace {

// Declares each field (of the one class when named) with its type.
bool declare_fields(obThis* ctx, OB_GROUP* group, const SYSBIND_FIELD* fields, const char* owner_only = nullptr) {
  for (const SYSBIND_FIELD* f = fields; f->name; ++f) {
    if (owner_only && strcmp(f->owner, owner_only) != 0) continue;
    if (!sysbind_declare_field(ctx, group, ob_type_reference(ctx, group, f->owner), *f)) return false;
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
// is declared, so that each class's own slots follow its ancestor's; then
// the scripts of its compiled bodies.
bool declare_routines(obThis* ctx, OB_GROUP* group, SYSBIND_ENCODE encode) {
  for (const SYSBIND_TYPE* t = sysbind_types; t->name; ++t) {
    if (t->is_enum) continue;
    const uint16_t id = (uint16_t)(0x4000 + t->index);
    for (const SYSBIND_ROUTINE* r = sysbind_routines; r->name; ++r)
      if (strcmp(r->owner, t->name) == 0 && declare_routine(ctx, group, id, *r) != r->slot) return false;
    OB_GROUP* g = group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
    if (!def || ob_build_proto_vtable(ctx, group, def) != 1 ||
        !sysbind_declare_scripts(ctx, group, id, sysbind_routines, encode))
      return false;
  }
  return true;
}

// The accessor-table entry of the class's own routine at a slot of its
// virtual table: the routine's name (its offset in the group's prototype
// name pool), its argument count and its access level. An empty entry
// names no routine (0xFFFF). False when the slot holds no own routine.
bool accessor_entry(const OB_CLASS_DEF* def, uint16_t slot, OB_INDATTR_FUNC* out) {
  *out = OB_INDATTR_FUNC{};
  if (slot == OB_NO_INDEX) {
    out->word0 = OB_NO_INDEX;
    return true;
  }
  if (!def->vtable || slot >= def->header->vtable_size) return false;
  const OB_VTABLE_ENTRY& e = def->vtable[slot];
  if (e.class_id != def->record->class_id || e.proto >= def->header->protos) return false;
  const OB_PROTOTYPE* p = def->proto_list[e.proto].record;
  out->word0 = p->name;
  out->word8 = OB_PROTO_PARMS(p->flags);
  out->word10 = (uint16_t)OB_PROTO_ACCESS(p->flags);
  return true;
}

// Declares an attribute served by accessor routines: an entry of its
// class's field table that takes no slot of the instance, whose value is
// the offset of its accessor table (six entries) in the table's pool, in
// the constant storage style, with the attribute's type (and the array
// flag and an unbounded definition for an array attribute).
bool declare_attribute(obThis* ctx, OB_GROUP* group, const SYSBIND_ATTRIBUTE& a) {
  const uint16_t owner = ob_type_reference(ctx, group, a.owner);
  OB_GROUP* g = group;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, owner);
  if (!def) return false;
  OB_INDATTR_FUNC records[OB_INDATTR_FUNCS];
  for (uint32_t k = 0; k < OB_INDATTR_FUNCS; ++k)
    if (!accessor_entry(def, a.slots[k], &records[k])) return false;
  const uint16_t flags = (uint16_t)(OT_WITH_STYLE(OT_FLAG_INUSE, OT_STYLE_CONST) | (a.array ? OT_FLAG_ARRAY : 0));
  uint16_t array_def[OB_ARRAYDEF_BYTES(0) / sizeof(uint16_t)] = {};
  if (a.array) ob_set_arraydef(ctx, array_def, 0, OB_ARRAYDEF_UNBOUNDED, nullptr);
  const uint16_t entry = ob_type_field_decl(ctx, group, owner, a.name, flags, OB_FATTR_INDATTR, a.type,
                                            a.array ? array_def : nullptr, nullptr, nullptr);
  if (entry == OB_NO_INDEX) return false;
  // An array's declaration leaves the value in the style of a held array;
  // the attribute's value is a pool offset.
  if (a.array) {
    OT_DATA_NODE* value = ob_get_field_init_value(ctx, group, owner, entry);
    if (!value) return false;
    value->flags = flags;
  }
  return ob_field_decl_indattr_funcs(ctx, group, owner, entry, records, OB_INDATTR_FUNCS) != OB_CONST_FAIL;
}

// Declares every attribute served by accessor routines, once the classes'
// virtual tables name their routines.
bool declare_attributes(obThis* ctx, OB_GROUP* group) {
  for (const SYSBIND_ATTRIBUTE* a = sysbind_attributes; a->name; ++a)
    if (!declare_attribute(ctx, group, *a)) return false;
  return true;
}

// Writes the group as the entry of the library; 0, or 2 when the entry
// cannot be opened, else the writer's code.
int write_entry(obThis* ctx, OB_GROUP* group, const char* library, const char* entry) {
  int rc = ob_open_lib_for_write(ctx, library) == 0 && ob_open_entry_for_write(ctx, entry, nullptr) == 0 ? 0 : 2;
  if (rc == 0) rc = ob_group_write(ctx, group);
  ob_close_entry(ctx);
  ob_close_lib(ctx);
  return rc;
}

// Builds the class's instance image, inherited fields first, and keeps it
// in the stored group as a compiled group does, each array field's array
// as a constant of the group: a session that loads the group makes the
// class's objects from it.
bool store_instance_image(obThis* ctx, OB_GROUP* group, uint16_t class_id, OB_CLASS_DEF* def) {
  if (ob_build_instance_image(ctx, group, class_id) != 0) return false;
  for (uint32_t i = 0; i < def->header->fields; ++i)
    if (ob_store_array_const(ctx, group, &def->image[i]) != 1) return false;
  return true;
}

// Declares a class of a small group at the id the source gives it, over its
// ancestor (an entry of the group's type table before it, a reference to a
// system class), with its own fields and routines, each routine at the slot
// it overrides or takes; and the group's declaration of the class with that
// system class, through which a search by entry name finds it.
bool declare_group_class(obThis* ctx, OB_GROUP* group, const SYSBIND_GROUP_TYPE& c) {
  const uint16_t ancestor = ob_type_reference(ctx, group, c.ancestor);
  const uint16_t system_class = ob_type_reference(ctx, ctx->system_group, c.ancestor);
  if (ancestor == OB_NO_CLASS || system_class == OB_NO_CLASS) return false;
  const OB_CLASS_HNDL cls =
      ob_class_declare(ctx, group->group_id, c.name, OB_HNDL(group->group_id, ancestor), OB_NO_CLASS);
  if (OB_HNDL_CLASS(cls) != c.class_id ||
      ob_add_glbsym_class(ctx, group, c.name, OB_GLB_DECL, 0, group->group_id, c.class_id, system_class) ==
          OB_NO_INDEX)
    return false;
  if (!declare_fields(ctx, group, sysbind_group_fields, c.name)) return false;
  for (const SYSBIND_ROUTINE* r = sysbind_group_routines; r->name; ++r)
    if (strcmp(r->owner, c.name) == 0 && declare_routine(ctx, group, c.class_id, *r) != r->slot) return false;
  OB_GROUP* g = group;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, c.class_id);
  return def && ob_build_proto_vtable(ctx, group, def) == 1 && store_instance_image(ctx, group, c.class_id, def);
}

// Declares one entry of a small group's type table at its own id: the
// group's initialisation pseudo-class, an external reference to a system
// class, or a class of the group.
bool declare_group_type(obThis* ctx, OB_GROUP* group, const SYSBIND_GROUP_TYPE& t) {
  if (t.kind == SYSBIND_GROUP_CLASS) return declare_group_class(ctx, group, t);
  if (t.kind == SYSBIND_GROUP_INIT_SOURCE) return ob_pseudo_class_declare(ctx, group, t.name) == t.class_id;
  OB_GROUP* system = ctx->system_group;
  const uint16_t target = ob_type_reference(ctx, system, t.name);
  int status = 0;
  return target != OB_NO_CLASS &&
         ob_add_external_class_ref(ctx, t.name, group, system->group_id, target, 0, &status) == t.class_id;
}

// Declares a shared variable of a small group at its index, an object
// variable of a class of the group's type table that holds no object, and
// the group's declaration of it, through which other groups find it.
bool declare_shared(obThis* ctx, OB_GROUP* group, const SYSBIND_SHARED& v) {
  const uint16_t type = ob_type_reference(ctx, group, v.type);
  if (type == OB_NO_CLASS) return false;
  const uint16_t flags = (uint16_t)(ot_type_default_flags(ctx, OB_HNDL(group->group_id, type)) | OT_FLAG_NULL);
  int status = 0;
  const uint16_t index = ob_global_var_declare(ctx, group, v.name, type, 0, flags, &status);
  return index == v.index && ob_add_glbsym_var(ctx, group, v.name, OB_GLB_DECL, type, index) != OB_NO_INDEX;
}

// Declares a small group's type table in order and its shared variables,
// then the scripts of its classes' compiled bodies, which name them.
bool declare_small_group(obThis* ctx, OB_GROUP* group, const char* entry, SYSBIND_ENCODE encode) {
  for (const SYSBIND_GROUP_TYPE* t = sysbind_group_types; t->name; ++t)
    if (strcmp(t->entry, entry) == 0 && !declare_group_type(ctx, group, *t)) return false;
  for (const SYSBIND_SHARED* v = sysbind_group_shared; v->name; ++v)
    if (strcmp(v->entry, entry) == 0 && !declare_shared(ctx, group, *v)) return false;
  for (const SYSBIND_GROUP_TYPE* t = sysbind_group_types; t->name; ++t)
    if (t->kind == SYSBIND_GROUP_CLASS && strcmp(t->entry, entry) == 0 &&
        !sysbind_declare_scripts(ctx, group, t->class_id, sysbind_group_routines, encode))
      return false;
  return true;
}

// Declares and writes each small group, over the system type group; 0, or
// the first failing step's code. A group's entries stand together.
int write_small_groups(obThis* ctx, const char* library, SYSBIND_ENCODE encode) {
  for (const SYSBIND_GROUP_TYPE* t = sysbind_group_types; t->name; ++t) {
    if (t != sysbind_group_types && strcmp(t[-1].entry, t->entry) == 0) continue;
    OB_GROUP* group = ob_new_group(ctx, library, t->entry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
    if (!group) return 1;
    int rc = declare_small_group(ctx, group, t->entry, encode) ? write_entry(ctx, group, library, t->entry) : 1;
    ob_remove_group_from_memory(ctx, group);
    if (rc != 0) return rc;
  }
  return 0;
}

}  // namespace

namespace {

// Builds the instance image of every system class, ancestors before their
// descendants (the declaration order), and keeps it in the stored group
// with the class's field count and base field count: a session that loads
// the group makes the classes' objects from them as they are stored.
bool store_system_images(obThis* ctx, OB_GROUP* group) {
  for (const SYSBIND_TYPE* t = sysbind_types; t->name; ++t) {
    if (t->is_enum) continue;
    const uint16_t id = (uint16_t)(0x4000 + t->index);
    OB_GROUP* g = group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
    if (!def || !store_instance_image(ctx, group, id, def)) return false;
  }
  return true;
}

// Declares and writes the system type group and then the small groups, in
// the session given.
int write_groups(obThis* ctx, const char* library, SYSBIND_ENCODE encode) {
  OB_GROUP* group = ob_new_group(ctx, library, kSystemEntry, OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  if (!group) return 1;
  // The group is the session's system type group, so that its classes' ids
  // resolve in it.
  ctx->system_group = group;
  ctx->system_group_id = group->group_id;
  int rc = declare_types(ctx, group) && declare_globals(ctx, group) && declare_values(ctx, group) &&
                   declare_fields(ctx, group, sysbind_fields) && declare_routines(ctx, group, encode) &&
                   declare_attributes(ctx, group) && store_system_images(ctx, group)
               ? 0
               : 1;
  if (rc == 0) rc = write_entry(ctx, group, library, kSystemEntry);
  if (rc == 0) rc = write_small_groups(ctx, library, encode);
  ctx->system_group = nullptr;
  ctx->system_group_id = 0;
  ob_remove_group_from_memory(ctx, group);
  return rc;
}

}  // namespace

KVEXPORT int KVAPI sysbind_write_system_group(obThis* ctx, const char* library, SYSBIND_ENCODE encode) {
  // The groups are written by a session of their own whose system library
  // is the library they go into, first on its list as in every session: the
  // small groups' references to system classes are then linked, through the
  // list, to the system type group just declared. The caller's session
  // is the thread's session again before the writer ends, so that its end
  // leaves the thread's slots as they were.
  obThis* caller = rt_get_current_this();
  obThis* writer = ob_mgr_init_ex(ctx->trace, ob_pool(ctx), library);
  const int rc = writer ? write_groups(writer, library, encode) : 1;
  rt_add_task(caller);
  if (writer) ob_mgr_terminate(writer);
  return rc;
}
