// The stored sources of a class's routines by virtual-table id: a routine's
// source with the class's own copy of an inherited prototype, events
// declared with their source, the create and destroy sources, the deletion
// of routines and functions, the class's current routine and function, and
// the lists of virtual-table ids of its events and functions.
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "build_local.h"
#include "core/api/obconpool.h"
#include "core/api/obevent.h"
#include "core/api/oblookup.h"
#include "core/api/obproto.h"
#include "core/api/obroutlist.h"
#include "core/api/otvalue.h"
#include "devsupport/api/obsrcstore.h"

namespace {

using obbuild::Entry;
using obbuild::entry_of;

// Routine kinds of the prototype flag word (mask 0xE00).
constexpr uint16_t kExternal = 0x0400;
constexpr uint16_t kRemote = 0x0800;
constexpr uint16_t kSystem = 0x0A00;

// The prototype of the entry in the class that implements it, with that
// class's group; null when the implementing class is not there.
const OB_PROTOTYPE* implementing_prototype(obThis* ctx, const OB_VTABLE_ENTRY& slot, OB_GROUP** group) {
  if (slot.group_id == OB_NO_GROUP || slot.class_id == OB_NO_CLASS || slot.proto == OB_NO_INDEX) return nullptr;
  *group = ob_group_data_srch(ctx, slot.group_id);
  const OB_CLASS_DEF* def = *group ? ob_get_class_entry(ctx, group, slot.class_id) : nullptr;
  if (!def || !def->header || !def->proto_list || slot.proto >= def->header->protos) return nullptr;
  return def->proto_list[slot.proto].record;
}

// The class's own prototype of its entry, or null.
OB_PROTOTYPE* own_prototype(const Entry& e) {
  if (!e.own || !e.def->proto_list || e.slot->proto >= e.def->header->protos) return nullptr;
  return e.def->proto_list[e.slot->proto].record;
}

// Whether a prototype's routine kind is left out: with the option set only
// remote procedure calls, else also external and system functions.
bool left_out(uint16_t flags, int option) {
  const uint16_t kind = flags & OB_PROTO_KIND_MASK;
  if (kind == kRemote) return true;
  return !option && (kind == kExternal || kind == kSystem);
}

// events: 1 events, 0 functions, 2 both.
bool of_kind(uint16_t flags, int events) {
  const bool event = (flags & OB_PROTO_EVENT) != 0;
  return events == 2 || event == (events == 1);
}

// The ids copied into a block of the session's pool; null and 0 for none.
uint16_t* id_array(obThis* ctx, const std::vector<uint16_t>& ids, uint32_t* count) {
  *count = 0;
  if (ids.empty()) return nullptr;
  auto* out = static_cast<uint16_t*>(kvstg_alc(ob_pool(ctx), (uint32_t)(ids.size() * sizeof(uint16_t)), nullptr));
  if (!out) return nullptr;
  memcpy(out, ids.data(), ids.size() * sizeof(uint16_t));
  *count = (uint32_t)ids.size();
  return out;
}

// The ids of the virtual table whose routine is of the kind asked for.
uint16_t* ids_from_vtable(obThis* ctx, OB_CLASS_HNDL cls, int events, int option, uint32_t* count) {
  *count = 0;
  Entry e = entry_of(ctx, cls, 0);
  if (!e.def || !e.def->vtable || !e.def->header) return nullptr;
  std::vector<uint16_t> ids;
  for (uint16_t id = 0; id < e.def->header->vtable_size; ++id) {
    const OB_VTABLE_ENTRY slot = e.def->vtable[id];
    if (slot.routine_id == OB_NO_INDEX) continue;
    OB_GROUP* g = nullptr;
    const OB_PROTOTYPE* p = implementing_prototype(ctx, slot, &g);
    if (p && of_kind(p->flags, events) && !left_out(p->flags, option)) ids.push_back(id);
    // The implementing group may have been loaded: the class's table is
    // found again.
    e = entry_of(ctx, cls, 0);
    if (!e.def || !e.def->vtable) return nullptr;
  }
  return id_array(ctx, ids, count);
}

// The virtual-table ids recorded in the class's function prototypes.
uint16_t* ids_from_prototypes(obThis* ctx, OB_CLASS_HNDL cls, int option, bool for_ide, uint32_t* count) {
  *count = 0;
  Entry e = entry_of(ctx, cls, 0);
  if (!e.def || !e.def->vtable) return nullptr;
  uint32_t listed = 0;
  int error = 0;
  OB_PROTO_NAME* names =
      for_ide ? ob_get_type_proto_names_for_ide(ctx, e.group, e.class_id, OB_SEARCH_FUNCTIONS, 0, 0, &listed, &error)
              : ob_get_type_proto_names(ctx, e.group, e.class_id, OB_SEARCH_FUNCTIONS, 0, 0, &listed, &error);
  std::vector<uint16_t> ids;
  for (uint32_t i = 0; names && i < listed; ++i) {
    const OB_PROTO_NAME n = names[i];
    OB_GROUP* g = ob_group_data_srch(ctx, n.group_id);
    const OB_CLASS_DEF* def = g ? ob_get_class_entry(ctx, &g, n.class_id) : nullptr;
    if (!def || !def->header || !def->proto_list || n.proto >= def->header->protos) continue;
    const uint16_t flags = def->proto_list[n.proto].record->flags;
    if (of_kind(flags, 0) && (option || !left_out(flags, 0))) ids.push_back(n.slot);
  }
  if (names) kvstg_fee(ob_pool(ctx), names);
  return id_array(ctx, ids, count);
}

// An event's signature read from its prototype, in the form that declares
// it again.
struct Signature {
  const char* ret = nullptr;
  std::vector<int32_t> modes, arrays;
  std::vector<const char*> types, names;
};

bool signature_of(obThis* ctx, OB_GROUP* group, const OB_PROTOTYPE* p, Signature* sig) {
  sig->ret = p->ret_type ? ot_get_class_name(ctx, group, p->ret_type) : nullptr;
  const OB_PARAM_DESC* params = ob_proto_params(group, p);
  const uint32_t count = OB_PROTO_PARMS(p->flags);
  if (count && !params) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const OB_PARAM_DESC d = params[i];
    const char* type = ot_get_class_name(ctx, group, d.type);
    if (!type) return false;
    sig->types.push_back(type);
    sig->names.push_back(d.name == 0xFFFFu ? "" : ob_const_text(group->type_table->proto_names, d.name));
    sig->modes.push_back((int32_t)OB_PARM_MODE(d.flags));
    sig->arrays.push_back(d.flags & OB_PARM_ARRAY ? 1 : 0);
  }
  return true;
}

// The source of the first event of that name among the class's entries,
// declared again with its own signature.
int store_named_event(obThis* ctx, OB_CLASS_HNDL cls, const char* name, char* text, uint32_t length) {
  Entry e = entry_of(ctx, cls, 0);
  if (!e.def || !e.def->vtable) return 0;
  for (uint16_t id = 0; id < e.def->header->vtable_size; ++id) {
    OB_GROUP* g = nullptr;
    const OB_PROTOTYPE* p = implementing_prototype(ctx, e.def->vtable[id], &g);
    if (!p || !(p->flags & OB_PROTO_EVENT) || strcasecmp(obbuild::prototype_name(g, p), name) != 0) {
      e = entry_of(ctx, cls, 0);
      if (!e.def || !e.def->vtable) return 0;
      continue;
    }
    Signature sig;
    if (!signature_of(ctx, g, p, &sig)) return 0;
    return ob_decl_and_store_routine_src(ctx, cls, name, sig.ret, (uint32_t)sig.types.size(), sig.modes.data(),
                                         sig.types.data(), sig.names.data(), sig.arrays.data(), text, length);
  }
  return 0;
}

}  // namespace

OBEXPORT const char* OBAPI ob_get_routine_src(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  ob_load_group_source(ctx, OB_HNDL_GROUP(cls));
  Entry e = entry_of(ctx, cls, vtable_id);
  if (!e.slot) return nullptr;
  e.def->header->edit_pos = vtable_id;
  if (!e.own || e.slot->routine_id == OB_NO_INDEX) return nullptr;
  const OB_ROUTINE* r = ob_routlist_record(e.def->routlist, e.slot->routine_id);
  return r ? r->source : nullptr;
}

OBEXPORT uint16_t OBAPI ob_store_routine_src(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id, char* text,
                                             uint32_t length) {
  ob_load_group_source(ctx, OB_HNDL_GROUP(cls));
  Entry e = entry_of(ctx, cls, vtable_id);
  if (!e.slot || !e.def->record) return OB_NO_INDEX;
  if (!e.own) {
    // An inherited routine: the class takes its own copy of the prototype.
    const OB_VTABLE_ENTRY from = *e.slot;
    OB_GROUP* source = ob_group_data_srch(ctx, from.group_id);
    int status = 0;
    if (!source || ob_type_proto_clone(ctx, source, from.class_id, vtable_id, e.group, e.class_id, &status) ==
                       OB_NO_INDEX)
      return OB_NO_INDEX;
    e = entry_of(ctx, cls, vtable_id);
    if (!e.slot || !e.own) return OB_NO_INDEX;
  }
  OB_PROTOTYPE* p = own_prototype(e);
  if (!p || !e.def->routlist) return OB_NO_INDEX;
  if (p->code == OB_NO_INDEX) {
    const uint16_t proto = e.slot->proto;
    const uint16_t routine = ob_add_routine(ctx, e.def->routlist, 0, proto, e.group->subpool);
    if (routine == OB_NO_INDEX) return OB_NO_INDEX;
    ob_proto_set_routine(ctx, e.def, proto, routine);
    e.def->vtable[vtable_id].routine_id = routine;
  }
  OB_ROUTINE* r = ob_routlist_record(e.def->routlist, p->code);
  if (!r) return OB_NO_INDEX;
  char* copy = obbuild::take_text(ctx, e.group, text, length);
  if (r->source) kvstg_fee(ob_pool(ctx), r->source);
  r->source = copy;
  r->source_length = copy ? length : 0;
  e.def->header->edit_pos = vtable_id;
  e.group->changed = 1;
  return vtable_id;
}

OBEXPORT uint16_t OBAPI ob_get_curr_routine(obThis* ctx, OB_CLASS_HNDL cls) {
  Entry e = entry_of(ctx, cls, 0);
  return e.def && e.def->header ? e.def->header->edit_pos : OB_NO_INDEX;
}

OBEXPORT int OBAPI ob_get_curr_function(obThis* ctx, OB_CLASS_HNDL cls) {
  Entry e = entry_of(ctx, cls, 0);
  if (!e.def || !e.def->header || !e.def->proto_list) return -1;
  const uint16_t current = e.def->header->last_proto;
  if (current == OB_NO_INDEX || current >= e.def->header->protos) return -1;
  const uint16_t slot = e.def->proto_list[current].record->slot;
  return slot == OB_NO_INDEX ? -1 : (int)slot;
}

OBEXPORT int OBAPI ob_decl_and_store_routine_src(obThis* ctx, OB_CLASS_HNDL cls, const char* name,
                                                 const char* ret_type, uint32_t count, const int32_t* modes,
                                                 const char* const* type_names, const char* const* arg_names,
                                                 const int32_t* array_flags, char* text, uint32_t length) {
  if (!name) return 0;
  ob_load_group_source(ctx, OB_HNDL_GROUP(cls));
  OB_GROUP* group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls));
  if (!group) return 0;
  if (!text) {
    if (!ob_delete_event(ctx, cls, name)) return 0;
  } else {
    const uint16_t slot =
        ob_new_event(ctx, cls, name, nullptr, ret_type, count, modes, type_names, arg_names, array_flags, 0);
    if (slot == OB_NO_INDEX || ob_store_routine_src(ctx, cls, slot, text, length) == OB_NO_INDEX) return 0;
  }
  if ((group = ob_group_data_srch(ctx, OB_HNDL_GROUP(cls)))) group->changed = 1;
  return 1;
}

OBEXPORT int OBAPI ob_store_create_src(obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length) {
  return store_named_event(ctx, cls, "create", text, length);
}
OBEXPORT int OBAPI ob_store_destroy_src(obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length) {
  return store_named_event(ctx, cls, "destroy", text, length);
}

OBEXPORT int OBAPI ob_delete_function(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id) {
  Entry e = entry_of(ctx, cls, vtable_id);
  if (!own_prototype(e)) return 0;
  const uint16_t proto = e.slot->proto;
  ob_delete_routine(ctx, cls, vtable_id);
  const int deleted = ob_type_proto_delete(ctx, e.group, e.class_id, proto);
  e = entry_of(ctx, cls, 0);
  if (e.def && e.def->record) obbuild::rebuild_forward_prototypes(ctx, e.group, e.def);
  return deleted;
}

OBEXPORT uint16_t* OBAPI ob_get_event_vtable_ids(obThis* ctx, OB_CLASS_HNDL cls, int option, uint32_t* count) {
  return ids_from_vtable(ctx, cls, 1, option, count);
}

OBEXPORT uint16_t* OBAPI ob_get_function_vtable_ids(obThis* ctx, OB_CLASS_HNDL cls, int option, int from_vtable,
                                                     uint32_t* count) {
  return from_vtable ? ids_from_vtable(ctx, cls, 0, option, count)
                     : ids_from_prototypes(ctx, cls, option, false, count);
}

OBEXPORT uint16_t* OBAPI ob_get_function_vtable_ids_for_ide(obThis* ctx, OB_CLASS_HNDL cls, int option,
                                                             int from_vtable, uint32_t* count) {
  return from_vtable ? ids_from_vtable(ctx, cls, 0, option, count)
                     : ids_from_prototypes(ctx, cls, option, true, count);
}
