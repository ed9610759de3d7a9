// Finding a group's property object, the exported queries, creators and
// collectors, and the object manager's hooks.
#include "core/api/obclass.h"
#include "core/api/obentryio.h"
#include "core/api/obgroupio.h"
#include "core/api/obliblist.h"
#include "core/api/obtypedef.h"
#include "prp_local.h"

using namespace obprops;

namespace {

// Answers, creates and collects the name and value pairs kept for a group's classes, fields,
// routines and routine arguments. A query resolves the class handle, gets the group's property
// object, reading the stored entry on first need, and looks in the one place a Target names.
// Creators reach the same object but make it, and the entries they need in it, where there are
// none. Collections walk up the ancestors and fill a dictionary from the top down. All of them
// share group->property_writer, which holds null, the no_properties() marker or the object.
constexpr HRESULT kFail = (HRESULT)0x80004005;
constexpr uint32_t kNameMax = 260;

// none is a lasting answer that the group remembers; failed is not, so a library that could not be
// opened is tried again by the next query.
enum class Read { found, none, failed };

// Reads the group's stored property entry from its library.
Read read_stored(obThis* ctx, OB_GROUP* group, OB_GROUP_PROPERTIES** out) {
  *out = nullptr;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group->group_id);
  // The group table's entry name goes before the group's own; without a name, or without a library
  // in the table, there is nowhere to read from and the answer is none.
  const char* compiled = entry && entry->entry_name ? entry->entry_name : group->entry_name;
  const char* library = entry && entry->library ? entry->library->name : nullptr;
  char name[kNameMax];
  if (!compiled || !library || !ob_property_entry_name(compiled, name, sizeof name)) return Read::none;
  int rc = ob_open_lib_for_read(ctx, library);
  if (rc != 0) {
    OB_PRP_LINE(ctx, "Error %d opening library %s\n", rc, library);
    return Read::failed;
  }
  Read result = Read::none;
  rc = ob_open_entry_for_read(ctx, name);
  if (rc == 0) {
    *out = ob_read_prp_group(ctx, group);
    // An entry that opens but gives no object counts as failed, not none, since its bytes are
    // still in the library.
    result = *out ? Read::found : Read::failed;
    ob_close_entry(ctx);
  } else if (rc != OB_IO_NO_ENTRY) {
    result = Read::failed;
  }
  // Reached by every path after a successful open, so the library is closed whether or not the
  // entry was there.
  ob_close_lib(ctx);
  return result;
}

// Follows an external reference to the group that defines the class and rewrites the caller's
// handle to match. Callers must take the class id from the handle after this call: the id they
// passed in may belong to the referring group.
OB_GROUP* group_of(obThis* ctx, OB_CLASS_HNDL* cls) {
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(*cls));
  uint16_t id = OB_HNDL_CLASS(*cls);
  if (!group || !ob_class_indirect(ctx, &group, &id)) return nullptr;
  *cls = OB_HNDL(group->group_id, id);
  return group;
}

// The class entry of the class the handle names, for a query.
OB_CLASS_PROPERTIES* class_entry(obThis* ctx, OB_CLASS_HNDL cls) {
  OB_GROUP* group = group_of(ctx, &cls);
  return group ? find_class(object_for_query(ctx, group), OB_HNDL_CLASS(cls)) : nullptr;
}

// Where in a class entry a query or a collection looks.
struct Target {
  // The kind decides which ids count: field uses field_id, routine uses vtable_id, arg uses
  // vtable_id and arg_id. Callers pass 0 for the rest.
  enum Kind { klass, field, routine, arg } kind;
  uint32_t field_id;
  uint16_t vtable_id;
  uint32_t arg_id;
};

const OB_PROPERTY_SET* target_set(const OB_CLASS_PROPERTIES* cls, const Target& t) {
  if (!cls) return nullptr;
  switch (t.kind) {
    case Target::klass:
      return &cls->set;
    case Target::field: {
      const OB_FIELD_PROPERTIES* f = find_field(cls, t.field_id);
      return f ? &f->set : nullptr;
    }
    case Target::routine: {
      const OB_ROUTINE_PROPERTIES* r = find_routine(cls, t.vtable_id);
      return r ? &r->set : nullptr;
    }
    case Target::arg: {
      const OB_ARG_PROPERTIES* a = find_arg(find_routine(cls, t.vtable_id), t.arg_id);
      return a ? &a->set : nullptr;
    }
  }
  return nullptr;
}

// Looks in the named class only; unlike collect, it does not go on to the ancestors.
const char* query(obThis* ctx, OB_CLASS_HNDL cls, const Target& t, const char* name) {
  return lookup(target_set(class_entry(ctx, cls), t), name);
}

// Sets one pair into the dictionary: an earlier item of the key goes.
void set_pair(IValueStringDictionary* dictionary, const char* name, const char* value) {
  IValueString* key = nullptr;
  IValueString* item = nullptr;
  if (FAILED(CreateString(name, &key))) key = nullptr;
  if (FAILED(CreateString(value, &item))) item = nullptr;
  if (key) {
    // The old item goes before the new one is added, so the last pair set for a name stays. If the
    // value's string could not be made, the name ends up with no item at all.
    dictionary->lpVtbl->RemoveKey(dictionary, key);
    if (item) dictionary->lpVtbl->Add(dictionary, key, reinterpret_cast<IUnknown*>(item));
    key->lpVtbl->Release(key);
  }
  if (item) item->lpVtbl->Release(item);
}

// Recurses to the topmost ancestor before adding anything, so a descendant's pairs replace its
// ancestors' and a failure on the way up leaves the dictionary untouched. With shared = base in
// the ancestor and shared = derived in the class, the result is derived. The same field, routine
// and argument ids are used at every level.
HRESULT collect(obThis* ctx, OB_CLASS_HNDL cls, const Target& t, IValueStringDictionary* dictionary) {
  if (!dictionary) return kFail;
  OB_GROUP* group = group_of(ctx, &cls);
  if (!group) return kFail;
  OB_CLASS_HNDL parent = ob_get_parent_class(ctx, cls);
  // Either of these two class ids means there is no parent, which ends the recursion.
  if (OB_HNDL_CLASS(parent) != 0xC000u && OB_HNDL_CLASS(parent) != OB_NO_CLASS) {
    HRESULT hr = collect(ctx, parent, t, dictionary);
    if (FAILED(hr)) return hr;
  }
  const OB_PROPERTY_SET* set = target_set(find_class(object_for_query(ctx, group), OB_HNDL_CLASS(cls)), t);
  // A class without an entry for the target has a null set and adds nothing, which still counts as
  // success. Pairs go in by index, so of two with one name in a set the later stays.
  for (DWORD i = 0; set && i < set->names.count; ++i) set_pair(dictionary, ob_property_name(set, i), ob_property_value(set, i));
  return S_OK;
}

int OBAPI write_hook(obThis* ctx, OB_GROUP* group) { return ob_write_prp_group(ctx, group); }
const OB_PROPERTY_HOOKS kHooks = {write_hook, ob_free_prp_group};

}  // namespace

namespace obprops {

// Reads the library at most once for a group that has an entry or is known to have none. The
// marker must be tested before the cast, because it is not null and points to no object.
OB_GROUP_PROPERTIES* object_for_query(obThis* ctx, OB_GROUP* group) {
  void* p = group->property_writer;
  if (p == no_properties()) return nullptr;
  if (p) return static_cast<OB_GROUP_PROPERTIES*>(p);
  OB_GROUP_PROPERTIES* props = nullptr;
  switch (read_stored(ctx, group, &props)) {
    case Read::found:
      group->property_writer = props;
      return props;
    case Read::none:
      // From here on queries return without opening the library, so an entry stored later is not
      // seen.
      group->property_writer = no_properties();
      return nullptr;
    case Read::failed:
      // A damaged or unreadable entry is not "none": the group write must
      // not delete it, so the group keeps its pointer null.
      return nullptr;
  }
  return nullptr;
}

// Tries the stored entry first, so that new pairs join the stored ones instead of replacing them.
OB_GROUP_PROPERTIES* object_for_creator(obThis* ctx, OB_GROUP* group) {
  if (!group) return nullptr;
  OB_GROUP_PROPERTIES* props = group->property_writer ? nullptr : object_for_query(ctx, group);
  // Read again because the query above may just have set it to the object or to the marker.
  void* p = group->property_writer;
  if (p && p != no_properties()) return static_cast<OB_GROUP_PROPERTIES*>(p);
  if (props) return props;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(ctx->pool);
  if (!sub) return nullptr;
  props = new_object(ctx, group, sub, nullptr);
  if (!props) {
    // No object has taken the new subpool at this point, so it is given back here.
    kvstg_free_pool(ctx->pool, sub);
    return nullptr;
  }
  group->property_writer = props;
  return props;
}

}  // namespace obprops

// The four getters return null when the class, the entry or the name is missing. A pair stored
// with an empty value gives an empty string, so the two cases stay apart.
OBEXPORT const char* OBAPI ob_get_class_property(obThis* ctx, OB_CLASS_HNDL cls, const char* name) {
  return query(ctx, cls, {Target::klass, 0, 0, 0}, name);
}
OBEXPORT const char* OBAPI ob_get_field_property(obThis* ctx, OB_CLASS_HNDL cls, uint32_t field_id,
                                                 const char* name) {
  return query(ctx, cls, {Target::field, field_id, 0, 0}, name);
}
OBEXPORT const char* OBAPI ob_get_routine_property(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                   const char* name) {
  return query(ctx, cls, {Target::routine, 0, vtable_id, 0}, name);
}
OBEXPORT const char* OBAPI ob_get_routine_arg_property(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                       uint32_t arg_id, const char* name) {
  return query(ctx, cls, {Target::arg, 0, vtable_id, arg_id}, name);
}

// The finders return the set inside the entry itself, not a copy, so it is not the caller's to
// free.
const OB_PROPERTY_SET* OBAPI ob_find_class_property_set(obThis* ctx, OB_CLASS_HNDL cls) {
  return target_set(class_entry(ctx, cls), {Target::klass, 0, 0, 0});
}
const OB_PROPERTY_SET* OBAPI ob_find_field_property_set(obThis* ctx, OB_CLASS_HNDL cls, uint32_t field_id) {
  return target_set(class_entry(ctx, cls), {Target::field, field_id, 0, 0});
}
const OB_PROPERTY_SET* OBAPI ob_find_routine_property_set(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  return target_set(class_entry(ctx, cls), {Target::routine, 0, vtable_id, 0});
}
const OB_PROPERTY_SET* OBAPI ob_find_routine_arg_property_set(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                              uint32_t arg_id) {
  return target_set(class_entry(ctx, cls), {Target::arg, 0, vtable_id, arg_id});
}

// The creators take the group and class id as they are, without following external references.
// Each looks before it appends, so a second call with the same ids returns the same entry.
OBEXPORT OB_CLASS_PROPERTIES* OBAPI ob_create_class_properties(obThis* ctx, OB_GROUP* group, uint16_t class_id) {
  OB_GROUP_PROPERTIES* props = object_for_creator(ctx, group);
  if (!props) return nullptr;
  OB_CLASS_PROPERTIES* cls = find_class(props, class_id);
  return cls ? cls : append_class(props, class_id);
}
OBEXPORT OB_FIELD_PROPERTIES* OBAPI ob_create_field_properties(obThis* ctx, OB_GROUP* group, uint16_t class_id,
                                                               uint32_t field_id) {
  OB_CLASS_PROPERTIES* cls = ob_create_class_properties(ctx, group, class_id);
  if (!cls) return nullptr;
  OB_FIELD_PROPERTIES* f = find_field(cls, field_id);
  return f ? f : append_field(cls, field_id);
}
OBEXPORT OB_ROUTINE_PROPERTIES* OBAPI ob_create_routine_properties(obThis* ctx, OB_GROUP* group,
                                                                   uint16_t class_id, uint16_t vtable_id) {
  OB_CLASS_PROPERTIES* cls = ob_create_class_properties(ctx, group, class_id);
  if (!cls) return nullptr;
  OB_ROUTINE_PROPERTIES* r = find_routine(cls, vtable_id);
  return r ? r : append_routine(cls, vtable_id);
}
OBEXPORT OB_ARG_PROPERTIES* OBAPI ob_create_routine_arg_properties(obThis* ctx, OB_GROUP* group,
                                                                   uint16_t class_id, uint16_t vtable_id,
                                                                   uint32_t arg_id) {
  // Makes the levels above as needed: argument 2 of routine 4 in an empty group creates the class
  // entry, the routine entry and then the argument entry. If a later step fails, the earlier
  // entries remain.
  OB_ROUTINE_PROPERTIES* r = ob_create_routine_properties(ctx, group, class_id, vtable_id);
  if (!r) return nullptr;
  OB_ARG_PROPERTIES* a = find_arg(r, arg_id);
  return a ? a : append_arg(r, arg_id);
}

OBEXPORT HRESULT OBAPI ob_get_class_property_set(obThis* ctx, OB_CLASS_HNDL cls, IValueStringDictionary* d) {
  return collect(ctx, cls, {Target::klass, 0, 0, 0}, d);
}
OBEXPORT HRESULT OBAPI ob_get_field_property_set(obThis* ctx, OB_CLASS_HNDL cls, uint32_t field_id,
                                                 IValueStringDictionary* d) {
  return collect(ctx, cls, {Target::field, field_id, 0, 0}, d);
}
OBEXPORT HRESULT OBAPI ob_get_routine_property_set(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                   IValueStringDictionary* d) {
  return collect(ctx, cls, {Target::routine, 0, vtable_id, 0}, d);
}
OBEXPORT HRESULT OBAPI ob_get_routine_arg_property_set(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id,
                                                       uint32_t arg_id, IValueStringDictionary* d) {
  return collect(ctx, cls, {Target::arg, 0, vtable_id, arg_id}, d);
}

// The object manager writes and frees property objects through these from
// the moment the library (or a program holding this module) is loaded.
namespace {
// The hooks table is static and holds only function addresses, so it is filled before any
// constructor runs and its pointer stays good while the module is loaded.
__attribute__((constructor)) void install_property_hooks() { ob_set_property_hooks(&kHooks); }
}  // namespace
