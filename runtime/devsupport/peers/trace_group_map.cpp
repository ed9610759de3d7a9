// The model session of a trace group map and the names it answers.
#include "devsupport/peers/trace_group_map.h"

#include "devsupport/peers/model_session.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obsearch.h"
#include "core/api/obthis.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "devsupport/api/obdebug.h"
#include "core/api/rtrunctl.h"
#include "kvstg.h"
#include "osfile.h"
#include "rtthread.h"
#include "shdbg.h"

namespace {

// Stands for "no index" throughout: a trace group without one, a group id not yet resolved, and a
// virtual-table entry that names no prototype or group.
constexpr uint16_t kNone = 0xFFFF;
constexpr char kUnknown[] = "<unknown>";

// A library of the trace's list is there when the library search finds it
// and its attributes make it a file: the search reads attributes only, and
// a named pipe, which would block whoever opened it, counts as missing.
bool library_present(const std::string& name) {
  OS_OFSTRUCT of;
  if (osOpenFile(name.c_str(), &of, OS_OF_EXIST) == INVALID_HANDLE_VALUE) return false;
  // The attributes are asked for the path the search found, not for the name in the trace, which
  // may carry no directory.
  DWORD attrs = GetFileAttributesA(of.szPathName);
  return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

// Reports through the calling session's trace, not the model session's, and does nothing when the
// caller has none. The output call takes no session, so the trace has to be set just before it.
void debug(TraceGroupMap* map, const char* format, const char* name) {
  if (map->caller && map->caller->trace) {
    sh_dbg_set_this(map->caller->trace);
    _sh_dbg_out(0, format, name);
  }
}

// The trace group's id in the model session, resolved on first use; a
// group that cannot be found stays unresolved, so the next call tries again.
uint16_t group_id(TraceGroupMap* map, uint16_t group) {
  // An index inside the table can still lack a group record in the trace; its name is then null
  // and it ends here too.
  if (group >= map->groups.size() || !map->groups[group].name || !map->model) return kNone;
  TraceGroupMapGroup& g = map->groups[group];
  if (g.id != kNone) return g.id;
  // The system type group is answered from the model session itself, without a library search or a
  // load.
  if (strcmp(g.name, "_typedef.grp") == 0) return g.id = map->model->system_group_id;
  const char* library = ob_find_group_library(map->model, g.name);
  if (!library) {
    debug(map, "TraceGroupMapGroup::GetGroupId, Could not find group '%s'\n", g.name);
    return kNone;
  }
  OB_GROUP* loaded = ob_load_group_by_name(map->model, library, g.name, OB_LOCK_UNLOCKED, 0);
  if (!loaded) {
    debug(map, "TraceGroupMapGroup::GetGroupId, Could not load group '%s'\n", g.name);
    return kNone;
  }
  return g.id = loaded->group_id;
}

// The class definition of a trace class, or null.
OB_CLASS_DEF* class_def(TraceGroupMap* map, uint16_t group, uint16_t cls, OB_GROUP** owner) {
  // Trace indexes and model session ids are different numberings. The index is translated here
  // once, and the group lookups below take the id only.
  uint16_t id = group_id(map, group);
  if (id == kNone) return nullptr;
  *owner = ob_group_find(map->model, id);
  if (!*owner) return nullptr;
  // The owner goes in by address, so the call can replace it; callers must go on with the group
  // left in *owner, not with the one they asked for.
  return ob_get_class_entry(map->model, owner, cls);
}

// The prototype that implements a virtual-table slot, with its class's
// group; null when the slot or its implementation does not resolve.
const OB_PROTOTYPE* slot_proto(TraceGroupMap* map, uint16_t group, uint16_t cls, uint16_t slot, OB_GROUP** owner) {
  // On a null result *owner may be unset or still hold the slot's class's group, so callers may
  // read it only when a prototype comes back.
  OB_CLASS_DEF* def = class_def(map, group, cls, owner);
  if (!def || !def->header || !def->vtable || slot > def->header->vtable_size) return nullptr;
  const OB_VTABLE_ENTRY& e = def->vtable[slot];
  if (e.proto == kNone || e.group_id == kNone) return nullptr;
  // The entry's group id already belongs to the model session, so it is looked up directly;
  // passing it through group_id would take it for a trace index. The implementing class may differ
  // from the class asked about, as with an inherited routine.
  OB_GROUP* impl = ob_group_find(map->model, e.group_id);
  if (!impl) return nullptr;
  OB_CLASS_DEF* idef = ob_get_class_entry(map->model, &impl, e.class_id);
  if (!idef || !idef->header || !idef->proto_records || e.proto >= idef->header->protos) return nullptr;
  *owner = impl;
  return &idef->proto_records[e.proto];
}

const char* proto_name(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  return group->type_table ? ob_const_text(group->type_table->proto_names, rec->name) : nullptr;
}

char* in_caller_pool(TraceGroupMap* map, const std::string& text) {
  return kvstg_strdup(map->caller->pool, text.c_str(), map->caller->value_subpool);
}

// Shared by the name and the signature call. *rec is null exactly when the result is the unknown
// text, and *owner is meaningful only when *rec is not null.
std::string routine_name(TraceGroupMap* map, uint16_t group, uint16_t cls, uint16_t slot, int strip_plus,
                         OB_GROUP** owner, const OB_PROTOTYPE** rec) {
  *rec = group == kNone ? nullptr : slot_proto(map, group, cls, slot, owner);
  const char* name = *rec ? proto_name(*owner, *rec) : nullptr;
  if (!name) {
    *rec = nullptr;
    // A prototype whose name cannot be read is dropped as well, so the signature never puts
    // parameters behind an unknown name.
    return kUnknown;
  }
  // One leading plus goes: "+ue_go" becomes "ue_go", and stays as it is when strip_plus is 0.
  if (strip_plus && name[0] == '+') ++name;
  return name;
}

// The bounds text of an array argument as its declaration gives them; "[]"
// for a definition that does not lie whole in the names pool.
std::string bounds_of(obThis* model, OB_GROUP* owner, const OB_PARAM_DESC& p) {
  const OB_CONPOOL* names = owner && owner->type_table ? owner->type_table->proto_names : nullptr;
  char* text = ob_array_def_bounds_string(model, names, static_cast<const uint8_t*>(ob_const_in(names, p.array)));
  // The text is copied before the next line gives it back to the model session's pool.
  const std::string out = text ? text : "[]";
  if (text) kvstg_fee(ob_pool(model), text);
  return out;
}

}  // namespace

extern "C" {

int32_t CreateTraceGroupMap(obThis* caller, TRACE_READER* reader, TraceGroupMap** out) {
  *out = nullptr;
  TraceGroupMap* map = new TraceGroupMap;
  map->caller = caller;
  TRACE_PARSER* p = &reader->parser;
  map->groups.resize(p->header.group_slots);
  TRACE_GROUP_RECORD g;
  for (int more = trace_parse_first_group(p, &g); more; more = trace_parse_next_group(p, &g)) {
    // The vector is indexed by trace group id, so an id beyond the header's slot count is skipped:
    // with 2 slots, ids 0 and 1 fit and 2 does not. For a repeated id the first record holds,
    // which also keeps its allocated name from being overwritten.
    if (g.group_id >= map->groups.size() || map->groups[g.group_id].name) continue;
    map->groups[g.group_id].name = trace_copy_text(g.name, g.name_length);
  }
  // The library list, each name tested without opening it.
  std::vector<std::string> names;
  bool missing = false;
  TRACE_LIBRARY_RECORD l;
  for (int more = trace_parse_first_library(p, &l); more; more = trace_parse_next_library(p, &l)) {
    names.emplace_back(l.name, l.name_length);
    if (!library_present(names.back())) missing = true;
  }
  if (!missing) {
    std::vector<const char*> list;
    // The pointers are taken only once names is complete, since a growing vector moves its strings
    // and would leave earlier pointers dangling.
    for (const std::string& n : names) list.push_back(n.c_str());
    map->model = peer_model_session_open(caller, list.data(), (int)list.size(), "Profiling Model",
                                         PEER_MODEL_DATA_ONLY, &map->pool);
  }
  // A missing library and a session that could not be opened both arrive here with a null model,
  // and the half-built map is released with its group names.
  if (!map->model) {
    trace_group_map_delete(map);
    return TRACE_MAP_E_FAIL;
  }
  *out = map;
  return 0;
}

void trace_group_map_delete(TraceGroupMap* map) {
  if (!map) return;
  // Each name is the map's own copy; slots without a record hold null, which free ignores.
  for (TraceGroupMapGroup& g : map->groups) free(g.name);
  peer_model_session_close(map->caller, map->model, map->pool);
  delete map;
}

const char* trace_map_library_name(TraceGroupMap* map, uint16_t group) {
  uint16_t id = group_id(map, group);
  if (id == kNone) return "";
  OB_GROUP_ENTRY* e = ob_group_entry(map->model, id);
  if (!e || !e->library || e->library->kind == 1 || !e->library->name) return "";
  return e->library->name;
}

const char* trace_map_group_name(TraceGroupMap* map, uint16_t group) {
  uint16_t id = group_id(map, group);
  const char* name = id == kNone ? nullptr : ob_get_group_name(map->model, id);
  return name ? name : "";
}

const char* trace_map_class_name(TraceGroupMap* map, uint16_t group, uint16_t cls) {
  uint16_t id = group_id(map, group);
  if (id == kNone) return "";
  OB_GROUP* owner;
  // The class is looked up first, so an unknown one answers "" before a handle is built for it.
  if (!class_def(map, group, cls, &owner)) return "";
  // The handle carries the class in its high half and the model session's group id in the low
  // half: class 0x8001 in group 3 gives 0x80010003. Widening first keeps the shift out of signed
  // int, which such a class would overflow.
  const char* name = ob_class_name(map->model, (OB_CLASS_HNDL)((uint32_t)cls << 16 | id));
  return name ? name : "";
}

char* trace_map_qualified_class_name(TraceGroupMap* map, uint16_t group, uint16_t cls) {
  std::string g = trace_map_group_name(map, group), c = trace_map_class_name(map, group, cls);
  // Names are compared without regard to case, and the system group's name has no extension here,
  // unlike in the trace's table. An empty class gives an empty text, not a group with a trailing
  // separator.
  if (lstrcmpiA(g.c_str(), "_typedef") == 0 || lstrcmpiA(g.c_str(), c.c_str()) == 0 || c.empty())
    return in_caller_pool(map, c);
  return in_caller_pool(map, g + "`" + c);
}

char* trace_map_routine_name(TraceGroupMap* map, uint16_t group, uint16_t cls, uint16_t slot, int strip_plus) {
  OB_GROUP* owner;
  const OB_PROTOTYPE* rec;
  return in_caller_pool(map, routine_name(map, group, cls, slot, strip_plus, &owner, &rec));
}

char* trace_map_routine_signature(TraceGroupMap* map, uint16_t group, uint16_t cls, uint16_t slot, int strip_plus) {
  OB_GROUP* owner;
  const OB_PROTOTYPE* rec;
  std::string text = routine_name(map, group, cls, slot, strip_plus, &owner, &rec);
  // An unresolved routine is returned bare, without parentheses.
  if (!rec) return in_caller_pool(map, text);
  uint32_t count = OB_PROTO_PARMS(rec->flags);
  const OB_PARAM_DESC* params = count ? ob_proto_params(owner, rec) : nullptr;
  text += "(";
  // With no parameters, or a parameter list that cannot be had, the loop is skipped and the
  // signature shows "()".
  for (uint32_t i = 0; params && i < count; ++i) {
    const OB_PARAM_DESC& p = params[i];
    if (i) text += ", ";
    uint32_t mode = OB_PARM_MODE(p.flags);
    if (mode == OB_PASS_VARARGS) {
      text += "...";
      continue;
    }
    if (mode == OB_PASS_READONLY) text += "ReadOnly ";
    if (mode == OB_PASS_REF) text += "Ref ";
    // Type ids are read against the group of the implementing class, which slot_proto left in
    // owner, not against the group the caller named.
    const char* type = ot_get_class_name(map->model, owner, p.type);
    text += type ? type : "";
    // Bounds follow the type name directly, as in "Ref long[0 TO 5, 3]".
    if (p.flags & OB_PARM_ARRAY) text += bounds_of(map->model, owner, p);
  }
  text += ")";
  // A zero return type adds nothing, so "ue_go()" ends at the parenthesis while a boolean function
  // ends in ") boolean".
  if (rec->ret_type) {
    const char* type = ot_get_class_name(map->model, owner, rec->ret_type);
    if (type) text += std::string(" ") + type;
  }
  return in_caller_pool(map, text);
}

}  // extern "C"
