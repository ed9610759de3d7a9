/* Declaring, changing, rebinding and deleting the events of a class. */
#include <string.h>
#include <strings.h>

#include <vector>

#include "event_local.h"
#include "core/api/fnsysevt.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obevent.h"
#include "core/api/otvalue.h"

namespace {

/* The token of a system event name: 0xFFFF without a name, -1 for a name
 * that is no system event. */
int32_t token_of(const char* sys_event) {
  // An absent or empty name is valid and means an event bound to no system event. Callers tell it
  // from an unknown name by the sign: OB_NO_TOKEN is 0xFFFF and positive in 32 bits, an unknown
  // name is negative.
  if (!sys_event || !*sys_event) return OB_NO_TOKEN;
  return FN_SysEvtSrch(sys_event);
}

/* A signature taken from a system event's declaration. */
struct Signature {
  // Parallel lists with one element per parameter, in the form ob_create_proto_args takes. The
  // object must outlive the use of the pointers taken from its vectors.
  const char* ret = nullptr;
  std::vector<int32_t> modes;
  std::vector<const char*> types;
  std::vector<const char*> names;
  std::vector<int32_t> arrays;

  bool from_system_event(obThis* ctx, OB_GROUP* group, uint32_t id) {
    uint32_t count = 0;
    uint16_t type = 0;
    // The first call, with FN_SYSEVT_WHOLE, fetches the parameter count and the return type; the
    // loop then asks for one parameter at a time by its index.
    FN_LookupEventDecl(id, &count, &type, nullptr, nullptr, FN_SYSEVT_WHOLE);
    ret = ot_get_class_name(ctx, group, type);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t by_ref = 0;
      const char* name = nullptr;
      FN_LookupEventDecl(id, nullptr, &type, &by_ref, &name, i);
      const char* type_name = ot_get_class_name(ctx, group, type);
      // A parameter type without a class name in this group fails the whole signature, so a
      // shortened parameter list is never used.
      if (!type_name) return false;
      modes.push_back((int32_t)by_ref);
      types.push_back(type_name);
      names.push_back(name);
      arrays.push_back(0);
    }
    return ret != nullptr;
  }
};

void set_forward(OB_PROTOTYPE* p, int forward) {
  if (forward)
    p->flags2 |= OB_PROTO2_FORWARD;
  else
    p->flags2 &= (uint16_t)~OB_PROTO2_FORWARD;
}

}  // namespace

OBEXPORT uint16_t OBAPI ob_new_event(obThis* ctx, OB_CLASS_HNDL cls, const char* name, const char* sys_event,
                                     const char* ret_type, uint32_t count, const int32_t* modes,
                                     const char* const* type_names, const char* const* arg_names,
                                     const int32_t* fourth, int forward) {
  EvClass c;
  int32_t token = token_of(sys_event);
  // Only an unknown system event name is refused here. With no name the token is 0xFFFF, which
  // passes this test and is stored as the event number.
  if (token < 0 || !name || !ev_resolve(ctx, cls, &c)) return OB_NO_INDEX;
  // Declared outside the block because modes, type_names and the other pointers set inside it
  // refer to this object's vectors until the prototype arguments are built.
  Signature sig;
  // The system event's own signature is used only when the caller gives no part of one. A return
  // type alone, for example, is enough to keep the caller's arguments as they are.
  if (token != (int32_t)OB_NO_TOKEN && !ret_type && !count && !modes && !type_names && !arg_names && !fourth) {
    if (!sig.from_system_event(ctx, c.group, (uint32_t)token)) return OB_NO_INDEX;
    ret_type = sig.ret;
    count = (uint32_t)sig.types.size();
    modes = sig.modes.data();
    type_names = sig.types.data();
    arg_names = sig.names.data();
    fourth = sig.arrays.data();
  }
  uint16_t ret = 0;
  OB_PARAM_DESC* params = nullptr;
  if (!ob_create_proto_args(ctx, c.group->group_id, ret_type, count, modes, type_names, fourth, arg_names, &ret,
                            &params))
    return OB_NO_INDEX;
  // The routine's name goes into the routine-name table with its "+"; the
  // prototype is declared under the bare name.
  std::string stored = ev_routine_name(name);
  int status = 0;
  // Has to be asked before the declaration, after which the name would be found either way. It
  // keeps the cleanup below from removing a name that was already in the table.
  bool known = ob_looksym_reference(ctx, &c.def->routine_names, stored.c_str()) != OB_NO_INDEX;
  uint16_t symbol = ob_looksym_declare(ctx, &c.def->routine_names, stored.c_str(), &status);
  uint16_t k = OB_NO_INDEX;
  if (symbol != OB_NO_INDEX)
    k = ob_type_proto_add(ctx, c.group, c.id, stored.c_str() + 1, 1, ret, symbol, params, count, OB_PKIND_SCRIPT,
                          nullptr, nullptr, 0, 0, 0, 1, 0, (uint16_t)token, 0, &status);
  if (params) kvstg_fee(ctx->pool, params);
  // A name declared for an event that could not be added is taken back.
  if (k == OB_NO_INDEX && symbol != OB_NO_INDEX && !known && ev_resolve(ctx, cls, &c))
    ob_remove_routine_name(ctx, &c.def->routine_names, symbol);
  // The class is resolved again after the prototype was added, so the header and prototype list
  // are read from its current definition and not through the earlier pointer.
  if (k == OB_NO_INDEX || !ev_resolve(ctx, cls, &c) || k >= c.def->header->protos) return OB_NO_INDEX;
  OB_PROTOTYPE* p = c.def->proto_list[k].record;
  set_forward(p, forward);
  // Callers get the slot in the class's event table, which is what ob_update_event expects, and
  // not the prototype index k.
  return p->slot;
}

OBEXPORT int OBAPI ob_update_event(obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot, const char* name,
                                   const char* sys_event, const char* ret_type, uint32_t count, const int32_t* modes,
                                   const char* const* type_names, const char* const* arg_names,
                                   const int32_t* fourth, int forward) {
  EvClass c;
  if (!name || !ev_resolve(ctx, cls, &c) || !c.def->vtable || slot >= c.def->header->vtable_size) return 0;
  const OB_VTABLE_ENTRY& e = c.def->vtable[slot];
  // Only an event that this class itself declares can be changed here.
  if (e.group_id != c.group->group_id || e.class_id != c.def->record->class_id || e.proto >= c.def->header->protos)
    return 0;
  OB_TYPEDEF* td = c.group->type_table;
  OB_PROTOTYPE* p = c.def->proto_list[e.proto].record;
  if (!(p->flags & OB_PROTO_EVENT)) return 0;
  std::string new_name = std::string("+") + name;
  std::string old_name = ev_proto_name(c.group, p);
  // A name that differs only in case counts as unchanged: going from "+clicked" to "+Clicked"
  // leaves the stored text and the routine-name table alone.
  if (strcasecmp(new_name.c_str(), old_name.c_str()) != 0) {
    uint32_t offset = ob_add_const_data(ctx, td->proto_names, new_name.c_str(), OB_CONST_TEXT, 0,
                                        (uint32_t)new_name.size() + 1);
    if (offset == OB_CONST_FAIL) return 0;
    p->name = offset;
    // The routine-name table is keyed by name, so it has to follow the prototype's new text or a
    // lookup by the new name would miss there.
    ob_looksym_rename(ctx, &c.def->routine_names, old_name.c_str(), new_name.c_str());
  }
  int32_t token = token_of(sys_event);
  // Unlike ob_new_event, an unknown system event name is not an error here; the event ends up
  // bound to no system event.
  p->event_no = token < 0 ? (uint16_t)OB_NO_TOKEN : (uint16_t)token;
  // The binding is now set by this class itself, so the mark of an inherited one is dropped.
  p->flags2 &= (uint16_t)~OB_PROTO2_INHERITED_EVENT;
  set_forward(p, forward);
  uint16_t ret = 0;
  OB_PARAM_DESC* params = nullptr;
  if (!ob_create_proto_args(ctx, c.group->group_id, ret_type, count, modes, type_names, fourth, arg_names, &ret,
                            &params))
    return 0;
  int ok = 1;
  p->ret_type = ret;
  if (count && params) {
    // The descriptors are stored in the group's argument pool and the prototype keeps only their
    // offset, so the temporary array can be freed below.
    uint32_t offset = ob_add_const_data(ctx, td->proto_args, params, OB_CONST_REC12, (uint16_t)count,
                                        count * (uint32_t)sizeof(OB_PARAM_DESC));
    if (offset == OB_CONST_FAIL) {
      ok = 0;
    } else {
      p->params = offset;
      // The parameter count shares the flags word with other bits, so only the bits under
      // OB_PROTO_PARMS_MASK are replaced. With no parameters they are cleared and the offset
      // becomes 0xFFFF.
      p->flags = (uint16_t)((p->flags & ~OB_PROTO_PARMS_MASK) | (count & OB_PROTO_PARMS_MASK));
    }
  } else {
    p->params = 0xFFFFu;
    p->flags &= (uint16_t)~OB_PROTO_PARMS_MASK;
  }
  if (params) kvstg_fee(ctx->pool, params);
  // The event's name, token and signature changed: the event map follows
  // the new binding, and what was kept of them goes (the build raises the
  // group generation).
  if (!ob_build_proto_vtable(ctx, c.group, c.def)) ok = 0;
  return ok;
}

OBEXPORT int OBAPI ob_modify_event(obThis* ctx, OB_CLASS_HNDL cls, const char* name, const char* sys_event) {
  int32_t token = token_of(sys_event);
  EvClass c;
  // A rebinding needs a real system event: both an unknown name and a missing one are refused, so
  // this call cannot unbind an event.
  if (token < 0 || token == (int32_t)OB_NO_TOKEN || !ev_resolve(ctx, cls, &c)) return 0;
  // ev_routine_name gives the stored form, with a leading "+" and lowered letters, and ev_find
  // falls back to a comparison without regard to case for names changed by ob_update_event.
  uint16_t k = ev_find(ctx, c, ev_routine_name(name));
  if (k == OB_NO_INDEX) return 0;
  OB_PROTOTYPE* p = c.def->proto_list[k].record;
  p->event_no = (uint16_t)token;
  p->flags2 &= (uint16_t)~OB_PROTO2_INHERITED_EVENT;
  // The event map follows the new binding.
  ob_build_proto_vtable(ctx, c.group, c.def);
  return 1;
}

OBEXPORT int OBAPI ob_delete_event(obThis* ctx, OB_CLASS_HNDL cls, const char* name) {
  EvClass c;
  if (!ev_resolve(ctx, cls, &c)) return 0;
  uint16_t k = ev_find(ctx, c, ev_routine_name(name));
  if (k == OB_NO_INDEX) return 0;
  // The routine goes first because its slot is read from the prototype that the next call deletes.
  // The routine is addressed by slot, the prototype by its index k.
  ob_delete_routine(ctx, OB_HNDL(c.group->group_id, c.id), c.def->proto_list[k].record->slot);
  return ob_type_proto_delete(ctx, c.group, c.id, k);
}
