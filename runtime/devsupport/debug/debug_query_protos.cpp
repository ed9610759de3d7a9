// A debugger's queries on prototypes: a routine's name, arguments and
// return type, whether an event's prototype changed below an ancestor, and
// the events of a class. A routine is named by its class and its index in
// the class's prototype list.
#include <string.h>

#include <string>
#include <vector>

#include "core/api/fnsysevt.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "debug_queries_local.h"
#include "devsupport/api/obdebug.h"
#include "kvcrt.h"
#include "kvstg.h"

using dbgq::Bracket;

namespace {

// A prototype of a class, with the group that holds its texts.
struct Proto {
  OB_GROUP* group = nullptr;
  uint16_t class_id = OB_NO_CLASS;
  OB_CLASS_DEF* def = nullptr;
  const OB_PROTOTYPE* rec = nullptr;

  const char* text(uint32_t offset) const { return ob_const_text(group->type_table->proto_names, offset); }
  // The name without the leading "+" of an event.
  char* name() const {
    const char* n = text(rec->name);
    return const_cast<char*>(n[0] == '+' ? n + 1 : n);
  }
  // The virtual-table entry of the prototype's slot: who implements it.
  const OB_VTABLE_ENTRY* implementer() const {
    if (!def->vtable || rec->slot == OB_NO_INDEX || rec->slot > def->header->vtable_size) return nullptr;
    return &def->vtable[rec->slot];
  }
};

bool class_of(obThis* ctx, OB_CLASS_HNDL cls, Proto* out) {
  if (!dbgq::class_kind_answers(OB_HNDL_CLASS(cls))) return false;
  out->group = ob_group_find(ctx, OB_HNDL_GROUP(cls));
  out->class_id = OB_HNDL_CLASS(cls);
  out->def = out->group ? ob_get_class_entry(ctx, &out->group, out->class_id) : nullptr;
  return out->def && out->def->header && out->def->proto_list && out->group->type_table;
}

bool find_proto(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id, Proto* out) {
  if (!class_of(ctx, cls, out) || routine_id >= out->def->header->protos) return false;
  out->rec = out->def->proto_list[routine_id].record;
  return out->rec != nullptr;
}

// The bounds text of an array argument, "" for others and for a damaged
// definition.
std::string argument_bounds(obThis* ctx, const Proto& p, const OB_PARAM_DESC& d) {
  if (!(d.flags & OB_PARM_ARRAY)) return "";
  const OB_CONPOOL* names = p.group->type_table->proto_names;
  char* text = ob_array_def_bounds_string(ctx, names, static_cast<const uint8_t*>(ob_const_in(names, d.array)));
  std::string out = text ? text : "";
  if (text) kvstg_fee(ctx->pool, text);
  return out;
}

// The argument records of a prototype; null without arguments. The bounds
// texts of array arguments follow the records in their block, so that the
// caller's one free gives everything back.
OB_ARG_INFO* arguments(obThis* ctx, const Proto& p, uint32_t* count) {
  *count = 0;
  const uint32_t n = OB_PROTO_PARMS(p.rec->flags);
  const OB_PARAM_DESC* params = ob_proto_params(p.group, p.rec);
  if (!params || n == 0) return nullptr;
  std::vector<std::string> bounds(n);
  uint32_t text_bytes = 0;
  for (uint32_t i = 0; i < n; ++i) {
    bounds[i] = argument_bounds(ctx, p, params[i]);
    if (!bounds[i].empty()) text_bytes += (uint32_t)bounds[i].size() + 1;
  }
  const uint32_t record_bytes = n * (uint32_t)sizeof(OB_ARG_INFO);
  auto* block = static_cast<uint8_t*>(dbgq::alloc_records(ctx, 1, record_bytes + text_bytes));
  if (!block) return nullptr;
  auto* records = reinterpret_cast<OB_ARG_INFO*>(block);
  char* text = reinterpret_cast<char*>(block + record_bytes);
  for (uint32_t i = 0; i < n; ++i) {
    const OB_PARAM_DESC& d = params[i];
    OB_ARG_INFO r{};
    r.name = const_cast<char*>(d.name == OB_NO_INDEX ? "" : p.text(d.name));
    r.type_name = const_cast<char*>(ot_get_class_name(ctx, p.group, d.type));
    r.mode = OB_PARM_MODE(d.flags);
    r.array = (d.flags & OB_PARM_ARRAY) ? 1u : 0u;
    if (!bounds[i].empty()) {
      memcpy(text, bounds[i].c_str(), bounds[i].size() + 1);
      r.bounds = text;
      text += bounds[i].size() + 1;
    }
    memcpy(&records[i], &r, sizeof r);
  }
  *count = n;
  return records;
}

char* return_type_name(obThis* ctx, const Proto& p) {
  return const_cast<char*>(p.rec->ret_type ? ot_get_class_name(ctx, p.group, p.rec->ret_type) : "");
}

}  // namespace

extern "C" {

KVEXPORT char* OBAPI ob_get_proto_name_info(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id, char** name,
                                            uint32_t* flag) {
  Bracket bracket(ctx, "ob_get_proto_name_info");
  Proto p;
  if (!find_proto(ctx, cls, routine_id, &p)) return nullptr;
  if (name) *name = p.name();
  if (flag) *flag = p.rec->flags2 & 1u;
  return p.name();
}

KVEXPORT OB_ARG_INFO* OBAPI ob_get_protoarg_info(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id,
                                                 uint32_t* count, char** return_type, uint32_t* access) {
  Bracket bracket(ctx, "ob_get_protoarg_info");
  *count = 0;
  Proto p;
  if (!find_proto(ctx, cls, routine_id, &p)) return nullptr;
  if (return_type) *return_type = return_type_name(ctx, p);
  if (access) *access = OB_PROTO_ACCESS(p.rec->flags);
  return arguments(ctx, p, count);
}

KVEXPORT OB_ARG_INFO* OBAPI ob_get_proto_info(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id,
                                              uint32_t* count, char** name, char** return_type, uint32_t* access,
                                              char** library, uint32_t* flag, uint32_t* event_id,
                                              uint32_t* is_event, uint32_t* inherited) {
  Bracket bracket(ctx, "ob_get_proto_info");
  *count = 0;
  Proto p;
  if (!find_proto(ctx, cls, routine_id, &p)) return nullptr;
  const uint16_t kind = OB_PROTO_KIND(p.rec->flags);
  const bool event = (p.rec->flags & OB_PROTO_EVENT) != 0;
  if (name) *name = p.name();
  if (return_type) *return_type = return_type_name(ctx, p);
  if (access) *access = OB_PROTO_ACCESS(p.rec->flags);
  if (library)
    *library = kind == OB_PKIND_EXTERNAL || kind == OB_PKIND_NATIVE ? const_cast<char*>(p.text(p.rec->library))
                                                                    : nullptr;
  if (flag) *flag = p.rec->flags2 & 1u;
  if (event && event_id) *event_id = p.rec->event_no;
  if (is_event) *is_event = event ? 1u : 0u;
  if (inherited) {
    const OB_VTABLE_ENTRY* impl = p.implementer();
    *inherited = impl && (impl->group_id != p.group->group_id || impl->class_id != p.class_id) ? 1u : 0u;
  }
  return arguments(ctx, p, count);
}

KVEXPORT int OBAPI ob_get_proto_is_external_event(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id) {
  Proto p;
  return find_proto(ctx, cls, routine_id, &p) && (p.rec->flags2 & OB_PROTO2_FORWARD) ? 1 : 0;
}

KVEXPORT int OBAPI ob_was_event_prototype_changed(obThis* ctx, OB_CLASS_HNDL cls, uint16_t routine_id) {
  Bracket bracket(ctx, "ob_was_event_prototype_changed");
  Proto asked;
  if (!find_proto(ctx, cls, routine_id, &asked) || !(asked.rec->flags & OB_PROTO_EVENT)) return 0;
  const OB_VTABLE_ENTRY* impl = asked.implementer();
  if (!impl || (impl->group_id == asked.group->group_id && impl->class_id == asked.class_id)) return 0;
  Proto other;
  if (!find_proto(ctx, OB_HNDL(impl->group_id, impl->class_id), impl->proto, &other)) return 0;
  return _mbscmp((const unsigned char*)asked.text(asked.rec->signature),
                 (const unsigned char*)other.text(other.rec->signature)) != 0
             ? 1
             : 0;
}

KVEXPORT OB_EVENT_INFO* OBAPI ob_get_class_event_info(obThis* ctx, OB_CLASS_HNDL cls, uint32_t* count) {
  Bracket bracket(ctx, "ob_get_class_event_info");
  *count = 0;
  Proto p;
  if (!class_of(ctx, cls, &p)) return nullptr;
  const uint32_t n = p.def->header->protos;
  auto* records = dbgq::alloc_records<OB_EVENT_INFO>(ctx, n);
  uint32_t used = 0;
  for (uint32_t i = 0; records && i < n; ++i) {
    p.rec = p.def->proto_list[i].record;
    if (!p.rec || !(p.rec->flags & OB_PROTO_EVENT)) continue;
    OB_EVENT_INFO& e = records[used++];
    e.name = p.name();
    const char* system = p.rec->event_no != OB_NO_INDEX ? FN_SysEvtName(p.rec->event_no) : nullptr;
    e.system_event = const_cast<char*>(system ? system : "");
    const OB_VTABLE_ENTRY* impl = p.implementer();
    e.group_id = impl ? impl->group_id : (uint16_t)OB_NO_GROUP;
    e.class_id = impl ? impl->class_id : (uint16_t)OB_NO_CLASS;
    e.routine_id = impl ? impl->routine_id : (uint16_t)OB_NO_INDEX;
  }
  return dbgq::finish_records(ctx, records, used, count);
}

}  // extern "C"
