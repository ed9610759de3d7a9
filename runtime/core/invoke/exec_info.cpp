// What a host learns about a class's routines before it calls one: the
// description of a routine by slot, the class's slot counts, the class
// itself; the argument items of a description made ready for a call and
// released after it.
#include <string.h>
#include <windows.h>

#include "exec_local.h"
#include "core/api/fnsysevt.h"
#include "kvstg.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/oboverload.h"
#include "core/api/obproto.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"

namespace {

// A text of the prototype name pool that may be absent: null for "none"
// or an offset beyond the pool.
const char* optional_text(const OB_CONPOOL* pool, uint32_t offset) {
  return offset == OB_CONST_FAIL ? nullptr : static_cast<const char*>(ob_const_in(pool, offset));
}

// The passing form of a declared parameter as an argument item's flags.
uint16_t passing_flags(uint16_t param_flags) {
  // A by-value parameter and a varargs one both fall through to 0, so no passing bits means "by
  // value" in an item.
  switch (OB_PARM_MODE(param_flags)) {
    case OB_PASS_REF:
      return OT_PASS_REFPAK;
    case OB_PASS_READONLY:
      return OT_PASS_SHARED;
  }
  return 0;
}

// The passing form is compared under its mask, so other flags in the same word, such as the array
// flag, do not disturb the answer.
bool by_reference(const OT_DATA_NODE& item) { return (item.flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK; }

OT_REFPAK* packet_of(const OT_DATA_NODE& item) {
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(item.value));
}

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

// Answers 1 with the description filled, else 0. It overwrites the description without releasing
// what it held, so one that still has arguments goes through rtRoutineInfoFree first. The texts
// point into the name pool and are not copies; the argument block is the part the caller has to
// free.
OBEXPORT int32_t OBAPI rtRoutineInfo(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode, uint32_t,
                                     uint32_t routine_id, RT_ROUTINE_INFO* info) {
  ExecTarget target{};
  if (!info || !exec_target(ctx, class_handle, object, mode, &target)) return 0;
  OB_GROUP* group = target.rc->group;
  uint16_t class_id = target.rc->class_id;
  // The slot's declaration, in the class that declares or implements it,
  // whether or not a routine implements it.
  const uint16_t proto = ob_type_vtable_module_srch(ctx, &group, &class_id, static_cast<uint16_t>(routine_id));
  // The search may have moved group and class_id to an ancestor. The prototype index counts in
  // that class's list, so the class entry is looked up anew from the moved pair.
  if (proto == OB_NO_INDEX || !group) return 0;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, class_id);
  if (!def || !def->header || !def->proto_list || proto >= def->header->protos || !group) return 0;
  const OB_PROTOTYPE* rec = def->proto_list[proto].record;
  if (!rec) return 0;
  // Name offsets belong to the pool of the declaring group, so the pool is taken after the lookups
  // have settled the group.
  const OB_CONPOOL* names = group->type_table->proto_names;

  *info = RT_ROUTINE_INFO{};
  info->group_id = group->group_id;
  const char* name = optional_text(names, rec->name);
  // The pool marks an event's name with a leading plus: "+ue_plain" is handed out as "ue_plain",
  // pointing one character into the same text.
  info->name = name && name[0] == '+' ? name + 1 : name;
  info->alias = optional_text(names, rec->alias);
  const uint32_t kind = OB_PROTO_KIND(rec->flags);
  if (kind == OB_PKIND_EXTERNAL || kind == OB_PKIND_NATIVE) info->library = optional_text(names, rec->library);
  info->return_type = rec->ret_type;
  info->event = (rec->flags & OB_PROTO_EVENT) ? 1u : 0u;
  info->access = OB_PROTO_ACCESS(rec->flags);
  if (info->event && rec->event_no != OB_NO_INDEX) info->sysevent = FN_SysEvtName(rec->event_no);

  const uint32_t declared = OB_PROTO_PARMS(rec->flags);
  // A routine without parameters is a full answer with args left null, which the release and both
  // call steps accept.
  if (declared == 0) return 1;
  // Parameters declared but not readable: the description would be false.
  const OB_PARAM_DESC* params = ob_proto_params(group, rec);
  if (!params) return 0;
  uint32_t arrays = 0;
  // This condition has to pick the same parameters as the filling loop below, or next_array would
  // run past the room reserved for the array definitions.
  for (uint32_t i = 0; i < declared; ++i)
    if ((params[i].flags & OB_PARM_ARRAY) && OB_PARM_MODE(params[i].flags) != OB_PASS_VARARGS) ++arrays;
  // One block holds the items, the names and the array definitions.
  const uint32_t bytes = declared * (sizeof(OT_DATA_NODE) + sizeof(const char*)) + arrays * sizeof(const void*);
  // For three parameters of which one is an array, the block is three items, three name pointers
  // and one definition pointer. The items come first, so args is also the address to free.
  auto* block = static_cast<uint8_t*>(kvstg_alc(ob_pool(ctx), bytes, nullptr));
  if (!block) return 0;
  memset(block, 0, bytes);
  info->args = reinterpret_cast<OT_DATA_NODE*>(block);
  info->arg_names = reinterpret_cast<const char**>(block + declared * sizeof(OT_DATA_NODE));
  if (arrays)
    info->array_defs = reinterpret_cast<const void**>(block + declared * (sizeof(OT_DATA_NODE) + sizeof(const char*)));
  uint32_t next_array = 0;
  for (uint32_t i = 0; i < declared; ++i) {
    const OB_PARAM_DESC& p = params[i];
    info->arg_names[i] = optional_text(names, p.name);
    // Skipped only after its name was stored, so a varargs parameter still shows its name.
    if (OB_PARM_MODE(p.flags) == OB_PASS_VARARGS) continue;  // its item stays zero
    OT_DATA_NODE& item = info->args[i];
    item.type = p.type;
    item.flags = passing_flags(p.flags);
    if (p.flags & OB_PARM_ARRAY) {
      item.flags |= OT_FLAG_ARRAY;
      // The definitions are packed: with arrays at parameters 0 and 2 they stand at 0 and 1, so a
      // reader counts array items instead of using the parameter's index.
      info->array_defs[next_array++] = optional_text(names, p.array);
    }
  }
  info->arg_count = declared;
  // At least one parameter is declared here, so the last index exists. For (long first, any rest)
  // the count becomes 1 with varargs set, while the second item and its name stay in the block.
  if (OB_PARM_MODE(params[declared - 1].flags) == OB_PASS_VARARGS) {
    info->varargs = 1;
    info->arg_count = declared - 1;
  }
  return 1;
}

// Comes after rtCleanupInfoAfterCall: with args gone, that function can no longer reach the
// reference packets. A second release finds args null and does nothing.
OBEXPORT void OBAPI rtRoutineInfoFree(obThis* ctx, RT_ROUTINE_INFO* info) {
  // The items, the names and the array definitions share the items' block.
  if (!info || !info->args) return;
  kvstg_fee(ob_pool(ctx), info->args);
  info->args = nullptr;
  info->arg_names = nullptr;
  info->array_defs = nullptr;
}

// On answer 0 the three counts are left as the caller had them.
OBEXPORT int32_t OBAPI rtRoutineCount(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode, uint32_t,
                                      uint16_t* functions, uint16_t* events, uint16_t* slots) {
  ExecTarget target{};
  if (!exec_target(ctx, class_handle, object, mode, &target)) return 0;
  OB_GROUP* group = target.rc->group;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &group, target.rc->class_id);
  if (!def || !def->header) return 0;
  *functions = def->header->func_slots;
  *events = def->header->event_slots;
  *slots = def->header->vtable_size;
  return 1;
}

OBEXPORT int32_t OBAPI rtGetClassDescrip(obThis* ctx, uint32_t class_handle, RT_CLASS_DESCRIP* descrip,
                                         uint32_t* ancestor) {
  const uint16_t class_id = OB_HNDL_CLASS(class_handle);
  // A type code such as long shares the handle's form but has no class entry to describe.
  if (OB_CLASS_KIND(class_id) == OB_KIND_TYPE) return 0;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(class_handle));
  uint16_t resolved = class_id;
  if (!group || !ob_class_indirect(ctx, &group, &resolved)) return 0;
  // The entry lookup takes the group by address and may change it; a copy keeps group paired with
  // resolved for the name and ancestor lookups below.
  OB_GROUP* def_group = group;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &def_group, resolved);
  if (!def || !def->record || !def->header) return 0;
  descrip->name = ot_get_class_name(ctx, group, resolved);
  descrip->autoinst = (def->record->flags & OB_TREC_AUTOINST) ? 1u : 0u;
  const char* group_name = ob_get_group_name(ctx, group->group_id);
  // The order of the tests keeps a null name out of the comparison, which ignores case: an
  // autoinstantiated class "App" in group "app" counts as the main class.
  descrip->main_class =
      descrip->autoinst && descrip->name && group_name && lstrcmpiA(descrip->name, group_name) == 0 ? 1u : 0u;
  OB_GROUP* system_group = group;
  const uint16_t system_class = ob_get_ancestor_system_class(ctx, &system_group, resolved);
  *ancestor = system_group ? OB_HNDL(system_group->group_id, system_class) : OB_HNDL(OB_NO_GROUP, system_class);
  return 1;
}

// Gives every counted argument a NULL value; the varargs item lies beyond arg_count and is not
// touched.
OBEXPORT int32_t OBAPI rtInitializeInfoForCall(obThis* ctx, RT_ROUTINE_INFO* info) {
  for (uint32_t i = 0; info->args && i < info->arg_count; ++i) {
    OT_DATA_NODE& item = info->args[i];
    item.value = 0;
    if (!by_reference(item)) {
      item.flags |= OB_NULL_ANY_FLAGS;
      continue;
    }
    // The routine assigns the by-reference argument through a packet to a
    // cell of its own.
    auto* cell = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(ctx), sizeof(OT_DATA_NODE), nullptr));
    if (!cell) continue;
    *cell = OT_DATA_NODE{0, static_cast<uint16_t>((item.flags & OT_FLAG_ARRAY) | OB_NULL_ANY_FLAGS), item.type};
    OT_REFPAK* packet = ot_build_simple_refpak(ctx, cell, OT_NO_GROUP);
    if (!packet) {
      // Without a packet nothing else refers to the cell, and the item's value stays 0, which the
      // cleanup skips.
      kvstg_fee(ob_pool(ctx), cell);
      continue;
    }
    item.value = word_of(packet);
    item.flags = OT_PASS_REFPAK;
  }
  return 1;
}

// Releases the packets made for the call. By-value items are passed over, and a value set to 0
// makes a repeated cleanup harmless.
OBEXPORT int32_t OBAPI rtCleanupInfoAfterCall(obThis* ctx, RT_ROUTINE_INFO* info) {
  for (uint32_t i = 0; info->args && i < info->arg_count; ++i) {
    OT_DATA_NODE& item = info->args[i];
    if (!by_reference(item) || !item.value) continue;
    OT_REFPAK* packet = packet_of(item);
    if (packet->kind == OT_REFPAK_VARIABLE && packet->item) {
      // What the routine left in the cell goes first, then the cell, then the packet, since the
      // cell is reached through the packet.
      ot_free_out_node(ctx, packet->item);
      kvstg_fee(ob_pool(ctx), packet->item);
    }
    ot_release_refpak(ctx, packet);
    item.value = 0;
  }
  return 1;
}
