// Preparing a class-routine call: resolution by name, access and argument
// count checks, and the argument array the routine receives; the release
// of the prepared arguments after the call.
#include <string.h>

#include <vector>

#include "core/types/overload_local.h"
#include "argprep_local.h"
#include "core/api/obclassref.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/obnarray.h"
#include "core/api/oboverload.h"
#include "core/api/obref.h"

using namespace argprep;

namespace {

// The root system class: a null object of an application class matches
// every object parameter as this class.
constexpr uint16_t kRootClass = KV_SYSCLASS_KORVOBJECT;

// The expression stack's entries: expr_top is the next free node, so
// argument i of count lies count - i nodes below it.
const OT_STACK_NODE* stack_entry(obThis* ctx, uint16_t count, uint16_t i) {
  return ctx->expr_top - (count - i);
}

// A class-typed argument that is no owned object reference (an enumerated
// value, a null object) gets its class resolved from its group; a null
// object of an application class becomes the root class.
void resolve_class_arg(obThis* ctx, OT_DATA_NODE* arg, uint16_t* group_id) {
  if (!is_class_type(arg->type)) return;
  const bool null = (arg->flags & OT_FLAG_NULL) != 0;
  if (OT_STYLE(arg->flags) == OT_STYLE_HEAP && !null) return;
  OB_GROUP* g = *group_id == OB_NO_GROUP ? nullptr : ob_group_find(ctx, *group_id);
  uint16_t cls = arg->type;
  if (g && ob_class_indirect(ctx, &g, &cls)) {
    arg->type = cls;
    *group_id = g->group_id;
  }
  if (null && OB_CLASS_KIND(arg->type) == OB_KIND_APPL) {
    arg->type = kRootClass;
    *group_id = ctx->system_group_id;
  }
}

int32_t reason_code(uint32_t reason, bool event) {
  switch (reason) {
    case OB_REASON_ARG_COUNT:
      return event ? OB_S_EVENT_ARGCOUNT : OB_E_ARGCOUNT;
    case OB_REASON_REF_VALUE:
    case OB_REASON_REF_TYPE:
    case OB_REASON_REF_DESCENDANT:
      return event ? OB_S_EVENT_REFERENCE : OB_E_REFERENCE;
    case OB_REASON_AMBIGUOUS:
      return event ? OB_S_EVENT_AMBIGUOUS : OB_E_AMBIGUOUS;
  }
  return event ? OB_S_NO_SCRIPT : OB_E_NOT_FOUND;
}

// The slot of the routine that fits the arguments, or the failure code.
int32_t resolve_by_name(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name, uint32_t call_mode,
                        int access_type, const OT_DATA_NODE* args, const uint16_t* groups, uint16_t count,
                        uint16_t* slot) {
  std::vector<OB_ARG_TYPE> types(count);
  for (uint16_t i = 0; i < count; i++) ob_describe_arg_type(ctx, &args[i], groups[i], &types[i]);
  OB_GROUP* g = group;
  uint16_t cls = class_id, ret = 0, proto = OB_NO_INDEX;
  uint32_t kind = 0, reason = OB_REASON_NO_NAME;
  const char* library = nullptr;
  ob_type_proto_ref(ctx, &g, &cls, name, call_mode == OB_CALL_EVENT, access_type, types.data(), count, &ret, &kind,
                    &library, &proto, slot, &reason);
  return *slot == OB_NO_INDEX ? reason_code(reason, call_mode != OB_CALL_FUNCTION) : OB_S_OK;
}

// Whether the count of arguments may differ from the parameters: the
// parameter that takes the difference is a variable argument list.
bool count_fits(const OB_PARAM_DESC* params, uint32_t param_count, uint32_t arg_count) {
  if (arg_count == param_count) return true;
  if (param_count == 0 || !params) return false;
  const uint32_t at = arg_count > param_count ? param_count - 1 : arg_count;
  return OB_PARM_MODE(params[at].flags) == OB_PASS_VARARGS;
}

// Copies what a posted call needs to outlive its caller; *made tells that
// the item now holds data of its own, *counted that it holds a counted
// reference to its object. lent: the item holds a variable's or field's
// array that the push lent (the preparation may have changed its passing
// form since), which the call, run later, must not read in place: it
// gets a copy that the queued call frees once it ran, read-only to the
// routine.
int copy_for_post(obThis* ctx, OT_DATA_NODE* arg, uint16_t group_id, bool lent, bool* made, bool* counted) {
  *made = false;
  *counted = false;
  if (lent) {
    const uint32_t source = arg->value;
    ot_dup_value_in_place(ctx, ctx->current_group, arg, 1, 0, 1);
    if (arg->value == source) return 0;
    set_passing_form(arg, 3);
    *made = true;
    return 1;
  }
  const uint32_t form = passing_form(arg);
  if (form == 3) {
    if (OT_STYLE(arg->flags) != OT_STYLE_HEAP) return 1;
    return own_data(ctx, arg, group_id, made);
  }
  if (form == 2) {
    OT_REFPAK* copy = (OT_REFPAK*)kvstg_alc(ob_pool(ctx), sizeof(OT_REFPAK), lvalues_of(ctx));
    if (!copy) return 0;
    memcpy(copy, (const void*)(uintptr_t)arg->value, sizeof(OT_REFPAK));
    // A packet into an instance holds that instance; the copy holds it
    // too, as it may outlive the original.
    if (copy->kind != OT_REFPAK_VARIABLE && copy->instance) ob_inst_packet_link((OB_OBJECT*)copy->instance, copy);
    arg->value = (uint32_t)(uintptr_t)copy;
    arg->flags = OT_PASS_REFPAK;
    *made = true;
    return 1;
  }
  if (is_class_type(arg->type) && !(arg->flags & (OT_FLAG_NULL | OT_FLAG_ARRAY | OT_FLAG_CONST_CLASSREF)) &&
      OT_STYLE(arg->flags) == OT_STYLE_HEAP && arg->value) {
    ob_insert_inst_ref_dbg(ctx, (OB_OBJECT*)(uintptr_t)arg->value, &arg->value, __FILE__, __LINE__);
    *counted = true;
  }
  return 1;
}

// Undoes what the preparation made for an argument.
void release_made(obThis* ctx, OT_DATA_NODE* arg) {
  if (passing_form(arg) == 2 && arg->flags == OT_PASS_REFPAK) {
    ot_release_refpak(ctx, (OT_REFPAK*)(uintptr_t)arg->value);
    arg->value = 0;
    return;
  }
  free_made(ctx, arg);
}

void free_block(obThis* ctx, void* block) {
  if (block) kvstg_fee(ob_pool(ctx), block);
}

// A block of the preparation: in the caller's room when it fits there,
// else from the values sub-pool.
void* take_block(obThis* ctx, OB_INVOKE_ROOM* room, void* in_room, uint32_t count, uint32_t bytes) {
  if (room && count <= OB_INVOKE_ROOM_ARGS) return in_room;
  return kvstg_alc(ob_pool(ctx), bytes, values_of(ctx));
}

// Frees a block of the preparation that is not in the caller's room.
void give_block(obThis* ctx, const OB_INVOKE_ROOM* room, void* block) {
  const auto* p = static_cast<const uint8_t*>(block);
  const auto* r = reinterpret_cast<const uint8_t*>(room);
  if (room && p >= r && p < r + sizeof *room) return;
  free_block(ctx, block);
}

// The routine a slot leads to: the implementing class's definition (null
// when the slot leads nowhere) and the routine's prototype there, with the
// prototype's name and parameters when the definition holds it.
struct SlotTarget {
  OB_CLASS_DEF* def;
  uint16_t proto;
  const char* name;
  const OB_PARAM_DESC* params;
};

// Where calls by slot led last, by session, starting class and slot: what
// ob_type_vtable_module_srch answers and the target in the implementing
// class, kept while the group generation says that no group and no class or
// routine table changed.
struct SlotRoute {
  uint32_t generation;  // 0: empty
  const obThis* ctx;
  const OB_GROUP* group;
  uint16_t class_id, slot;
  OB_GROUP* impl_group;
  uint16_t impl_class;
  SlotTarget target;
};
constexpr uint32_t kSlotRoutes = 64;
thread_local SlotRoute t_slot_routes[kSlotRoutes];

// Whether the definition holds the prototype.
bool holds_proto(const OB_CLASS_DEF* def, uint16_t proto) {
  return def && def->header && proto < def->header->protos && def->proto_list[proto].record;
}

// The routine of the slot in the class that implements it.
SlotTarget routine_of_slot(obThis* ctx, OB_GROUP** group, uint16_t* class_id, uint16_t slot) {
  const uintptr_t key = (reinterpret_cast<uintptr_t>(*group) >> 4) ^ (uintptr_t{*class_id} * 31u) ^ (uintptr_t{slot} * 7u);
  SlotRoute& route = t_slot_routes[key % kSlotRoutes];
  const uint32_t generation = ob_group_generation();
  if (route.generation == generation && route.ctx == ctx && route.group == *group && route.class_id == *class_id &&
      route.slot == slot) {
    *group = route.impl_group;
    *class_id = route.impl_class;
    return route.target;
  }
  const OB_GROUP* start = *group;
  const uint16_t start_class = *class_id;
  SlotTarget target{nullptr, ob_type_vtable_module_srch(ctx, group, class_id, slot), nullptr, nullptr};
  target.def = target.proto == OB_NO_INDEX ? nullptr : overload::class_def(ctx, *group, *class_id);
  if (holds_proto(target.def, target.proto) && *group) {
    const OB_PROTOTYPE* rec = target.def->proto_list[target.proto].record;
    target.name = overload::proto_name(*group, rec);
    target.params = ob_proto_params(*group, rec);
  }
  if (target.proto != OB_NO_INDEX && *group && target.def)
    route = SlotRoute{generation, ctx, start, start_class, slot, *group, *class_id, target};
  return target;
}

}  // namespace

OBEXPORT int32_t OBAPI ob_prepare_invoke_in(OB_INVOKE_ROOM* room, obThis* ctx, OB_GROUP** group, uint16_t* class_id,
                                            uint16_t* vtable_id, const char** name, uint32_t* call_mode,
                                            uint32_t* kind, OB_PROTO_ENTRY** routine, const OT_DATA_NODE* args,
                                            uint16_t arg_count, int convert, int posted, OT_DATA_NODE** out_args,
                                            uint8_t** ownership, uint16_t** group_ids) {
  *out_args = nullptr;
  if (ownership) *ownership = nullptr;
  if (group_ids) *group_ids = nullptr;
  const bool from_stack = args == nullptr;
  OT_DATA_NODE* array = nullptr;
  if (arg_count) {
    array = static_cast<OT_DATA_NODE*>(
        take_block(ctx, room, room ? room->args : nullptr, arg_count, arg_count * sizeof(OT_DATA_NODE)));
    if (!array) return OB_E_FAIL;
    // Item by item: a call has few arguments, fewer than a copy's call costs.
    for (uint16_t i = 0; !from_stack && i < arg_count; i++) array[i] = args[i];
  }
  const bool by_name = *vtable_id == OB_VTABLE_BY_NAME;
  // group of each argument: its stack entry's, else none known yet (read
  // only for arguments on the stack and calls by name)
  ArgWords<uint16_t> groups(from_stack || by_name ? arg_count : 0, OB_NO_GROUP);
  bool filled = !from_stack;
  auto fill = [&]() {
    for (uint16_t i = 0; i < arg_count; i++) {
      const OT_STACK_NODE* e = stack_entry(ctx, arg_count, i);
      array[i] = e->item;
      groups[i] = e->group;
    }
    filled = true;
  };

  // A call without a calling class (another session, a remote client)
  // reaches public routines only.
  const uint16_t caller_class = ctx->run_class;
  const bool has_caller = caller_class != 0 && caller_class != OB_NO_CLASS;
  // Access is checked for calls by name only.
  OB_GROUP* caller_group = has_caller && by_name ? ob_group_data_srch(ctx, ctx->run_group) : nullptr;

  int32_t code = OB_S_OK;
  if (by_name) {
    if (!filled) fill();
    const uint16_t own_group = group_id_of(*group);
    for (uint16_t i = 0; i < arg_count; i++) {
      if (!from_stack) groups[i] = own_group;
      resolve_class_arg(ctx, &array[i], &groups[i]);
    }
    // the resolution weighs every routine; access is checked on the chosen one
    code = resolve_by_name(ctx, *group, *class_id, *name, *call_mode, OB_ACCESS_NONE, array, groups.data(),
                           arg_count, vtable_id);
  }
  SlotTarget target{};
  if (code == OB_S_OK) {
    target = routine_of_slot(ctx, group, class_id, *vtable_id);
    if (!target.def || !target.def->header || target.proto >= target.def->header->protos) code = OB_E_EMPTY_SLOT;
  }
  const OB_PROTOTYPE* rec = nullptr;
  if (code == OB_S_OK) {
    *routine = &target.def->proto_list[target.proto];
    rec = (*routine)->record;
    *kind = OB_PROTO_KIND(rec->flags);
    *name = target.name;
    const bool event = (rec->flags & OB_PROTO_EVENT) != 0;
    *call_mode = event ? OB_CALL_EVENT : OB_CALL_FUNCTION;
    // the caller's access towards the implementing class (calls by name)
    if (by_name) {
      int access_type = OB_ACCESS_UNRELATED;
      if (caller_group) access_type = ob_get_proto_access_type(ctx, caller_group, caller_class, *group, *class_id);
      if (access_type == OB_ACCESS_NONE) access_type = OB_ACCESS_UNRELATED;
      const int level = OB_PROTO_ACCESS(rec->flags);
      if (!ob_is_class_member_accessable(ctx, level, access_type, caller_group != *group, 0))
        code = event ? OB_S_EVENT_ACCESS : OB_E_ACCESS;
    }
  }
  const OB_PARAM_DESC* params = rec ? target.params : nullptr;
  const uint32_t param_count = params ? OB_PROTO_PARMS(rec->flags) : 0;
  if (code == OB_S_OK && !count_fits(params, param_count, arg_count)) code = OB_E_FAIL;
  if (code != OB_S_OK) {
    give_block(ctx, room, array);
    return code;
  }

  uint8_t* owners = nullptr;
  uint16_t* ids = nullptr;
  // What the preparation made or counted for an argument, which a failure
  // undoes: only conversions make data, only posted calls count references.
  const uint16_t undoable = convert || posted ? arg_count : 0;
  ArgWords<uint8_t> made(undoable, 0), counted(posted ? arg_count : 0, 0);
  bool ok = true;
  if (arg_count && convert) {
    owners = static_cast<uint8_t*>(take_block(ctx, room, room ? room->ownership : nullptr, arg_count, arg_count));
    ok = owners != nullptr;
    for (uint16_t i = 0; ok && i < arg_count; i++) owners[i] = 0;
  }
  if (ok && arg_count && (*kind == OB_PKIND_NATIVE || posted)) {
    ids = (uint16_t*)kvstg_alc(ob_pool(ctx), arg_count * sizeof(uint16_t), values_of(ctx));
    ok = ids != nullptr;
  }
  const uint16_t impl_group = group_id_of(*group);
  for (uint16_t i = 0; ok && i < arg_count; i++) {
    if (!filled) fill();
    const OB_PARAM_DESC* p = i < param_count ? &params[i] : nullptr;
    const bool varargs = !p || OB_PARM_MODE(p->flags) == OB_PASS_VARARGS;
    const bool lent_array = posted && (array[i].flags & OT_FLAG_ARRAY) && array[i].value && ot_data_lent(&array[i]);
    if (convert && !varargs) {
      bool m = false;
      ok = take_as_it_is(&array[i], p, &owners[i]) ||
           prepare_arg(ctx, &array[i], *group, p, OB_NO_GROUP, &owners[i], &m);
      made[i] = m;
      if (!ok) break;
    } else if (!convert && p && OB_PARM_MODE(p->flags) == OB_PASS_READONLY) {
      set_passing_form(&array[i], 3);
    }
    if (ids) {
      if (from_stack) {
        ids[i] = groups[i];
      } else {
        uint16_t type;
        int is_array;
        ob_get_value_class(ctx, &array[i], impl_group, &ids[i], &type, &is_array);
      }
    }
    if (posted) {
      bool m = false, c = false;
      // A conversion that made a new array leaves the lent one alone.
      ok = copy_for_post(ctx, &array[i], impl_group, lent_array && !made[i], &m, &c);
      made[i] = made[i] || m;
      counted[i] = c;
    }
  }
  if (!ok) {
    for (uint16_t i = 0; i < undoable; i++) {
      if (made[i]) release_made(ctx, &array[i]);
      if (posted && counted[i]) ob_clear_instance_ref_no_del(ctx, &array[i].value);
    }
    give_block(ctx, room, owners);
    free_block(ctx, ids);
    give_block(ctx, room, array);
    return OB_E_FAIL;
  }
  *out_args = array;
  if (ownership) *ownership = owners;
  else give_block(ctx, room, owners);
  if (group_ids) *group_ids = ids;
  else free_block(ctx, ids);
  return OB_S_OK;
}

OBEXPORT int32_t OBAPI ob_prepare_invoke(obThis* ctx, OB_GROUP** group, uint16_t* class_id, uint16_t* vtable_id,
                                         const char** name, uint32_t* call_mode, uint32_t* kind,
                                         OB_PROTO_ENTRY** routine, const OT_DATA_NODE* args, uint16_t arg_count,
                                         int convert, int posted, OT_DATA_NODE** out_args, uint8_t** ownership,
                                         uint16_t** group_ids) {
  return ob_prepare_invoke_in(nullptr, ctx, group, class_id, vtable_id, name, call_mode, kind, routine, args,
                              arg_count, convert, posted, out_args, ownership, group_ids);
}

OBEXPORT void OBAPI ob_free_invoke_args_in(const OB_INVOKE_ROOM* room, obThis* ctx, uint16_t arg_count,
                                           OT_DATA_NODE* args, uint8_t* ownership) {
  if (ownership) {
    for (uint16_t i = 0; args && i < arg_count; i++)
      if (ownership[i] == OB_ARG_TEMPORARY) free_made(ctx, &args[i]);
    give_block(ctx, room, ownership);
  }
  give_block(ctx, room, args);
}

OBEXPORT void OBAPI ob_free_invoke_args(obThis* ctx, uint16_t arg_count, OT_DATA_NODE* args, uint8_t* ownership) {
  ob_free_invoke_args_in(nullptr, ctx, arg_count, args, ownership);
}

OBEXPORT void OBAPI ob_describe_arg_type(obThis* ctx, const OT_DATA_NODE* arg, uint16_t group_id, OB_ARG_TYPE* out) {
  OB_ARG_TYPE t{};
  const OT_DATA_NODE* item = arg;
  if (passing_form(arg) == 2) {
    t.flags |= OB_ARGT_BYREF;
    const OT_DATA_NODE* target = refpak_target(ctx, (const OT_REFPAK*)(uintptr_t)arg->value);
    if (target) item = target;
  }
  int array = 0;
  ob_get_value_class(ctx, arg, group_id, &t.group_id, &t.type, &array);
  if (array) {
    t.flags |= OB_ARGT_ARRAY;
    const OB_NARRAY* desc = (const OB_NARRAY*)(uintptr_t)item->value;
    if (desc && desc->kind == OB_NARRAY_BOUNDED) {
      t.dims = OB_ARRAY_BOUNDED_MASK | desc->dim_count;
      t.bounds = OB_NARRAY_DIMS(desc);
    }
  }
  *out = t;
}
