// Pushes of variables: local and shared variables, globals reached through
// a reference of the group, and by-reference arguments, each as its value
// (shared data), as a double or decimal in the node's room, with data of
// its own (_ANY), as the address of its item (_LV) or as a reference packet
// (_RP).
#include <string.h>

#include "core/api/obgroup.h"
#include "core/api/oblookup.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "push_shapes.h"
#include "core/api/rtloop.h"
#include "core/api/smopcode.h"

namespace {

enum class Kind { Local, Shared, Global, ArgRef };

// A variable's item and the group word its values carry.
struct Found {
  OT_DATA_NODE* item = nullptr;
  uint16_t group = OB_NO_GROUP;
};

OT_DATA_NODE* table_item(OB_LOOKSYM* table, uint16_t index) {
  const OB_LOOKUP* lookup = table ? table->lookup : nullptr;
  if (!lookup || !lookup->entries || index >= lookup->count) return nullptr;
  return &lookup->entries[index].value;
}

// Entry index of the running routine instance's local table, as stored.
OT_DATA_NODE* routine_entry(obThis* ctx, uint16_t index) {
  return ob_local_value(ob_routine_locals(ctx->current_routine), index);
}

inline uint16_t id_of(const OB_GROUP* group) { return group ? group->group_id : OB_NO_GROUP; }

// The lookups of run mode 3: the group record may move to the group that
// declares the variable, whose id is the group word.
Found unupdated(obThis* ctx, Kind kind, uint16_t index) {
  OB_GROUP* group = ctx->current_group;
  Found f;
  switch (kind) {
    case Kind::Local:
    case Kind::ArgRef:
      f.item = ob_get_unupdated_local_var(ctx, &group, index);
      break;
    case Kind::Shared:
      f.item = ob_get_unupdated_shared_var(ctx, &group, index);
      break;
    case Kind::Global:
      f.item = ob_get_unupdated_global_var(ctx, &group, index);
      break;
  }
  f.group = id_of(group);
  return f;
}

// The variable W1 of the kind; item null when there is none.
Found find(obThis* ctx, Kind kind, uint16_t index) {
  if (ctx->run_mode == OB_MODE_GROUPKIND1) return unupdated(ctx, kind, index);
  Found f;
  switch (kind) {
    case Kind::Local:
      f.item = routine_entry(ctx, index);
      f.group = ctx->run_group;
      break;
    case Kind::Shared:
      f.item = table_item(ob_group_var_table(ctx, ctx->current_group), index);
      f.group = id_of(ctx->current_group);
      break;
    case Kind::Global: {
      OB_GROUP* group = ctx->current_group;
      uint16_t glbsym = index;
      f.item = group ? ob_global_indirect(ctx, &group, &glbsym) : nullptr;
      f.group = id_of(group);
      break;
    }
    case Kind::ArgRef:
      f.item = ob_get_argref_lv(ctx, &f.group, index);
      break;
  }
  return f;
}

// The node shapes of the value forms.
void shared_value(obThis* ctx, const Found& f) { rt_push_shared_item(ctx, f.item, f.group); }
void inroom_double(obThis* ctx, const Found& f) { rt_push_inroom_double(ctx, f.item); }
void inroom_dec(obThis* ctx, const Found& f) { rt_push_inroom_dec(ctx, f.item); }
void own_value(obThis* ctx, const Found& f) { rt_push_any_item(ctx, f.item, f.group); }

// Finds the variable and pushes it in the shape; 0 without a variable.
int32_t push_found(obThis* ctx, Kind kind, uint16_t index, void (*shape)(obThis*, const Found&)) {
  const Found f = find(ctx, kind, index);
  if (!f.item) return 0;
  shape(ctx, f);
  return 1;
}

// The address of the variable's item with its flag and type words.
void item_address(obThis* ctx, const Found& f) {
  OT_STACK_NODE* node = rt_stack_push(ctx);
  node->item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.item));
  node->item.flags = f.item->flags;
  node->item.type = f.item->type;
  node->group = f.group;
}

int32_t push_lvalue(obThis* ctx, Kind kind, uint16_t index) {
  if (kind != Kind::ArgRef || ctx->run_mode == OB_MODE_GROUPKIND1) return push_found(ctx, kind, index, item_address);
  // The argument's own entry: the address of its packet, as stored.
  const OT_DATA_NODE* entry = routine_entry(ctx, index);
  if (!entry) return 0;
  rt_push_shared_item(ctx, entry, ctx->run_group);
  return 1;
}

int32_t push_refpak(obThis* ctx, Kind kind, uint16_t index) {
  const OT_REFPAK* packet;
  if (kind == Kind::ArgRef && ctx->run_mode != OB_MODE_GROUPKIND1) {
    // The packet the caller built for the argument.
    const OT_DATA_NODE* entry = routine_entry(ctx, index);
    const bool by_reference = entry && OB_VAR_KIND(entry->flags) == OB_VAR_BYREF;
    packet = by_reference ? reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(entry->value)) : nullptr;
  } else {
    const Found f = find(ctx, kind, index);
    if (!f.item) return 0;
    const uint16_t group = OB_CLASS_KIND(f.item->type) != OB_KIND_TYPE ? f.group : OB_NO_GROUP;
    packet = ot_build_simple_refpak(ctx, f.item, group);
  }
  if (!packet) return 0;
  rt_push_refpak(ctx, packet);
  return 1;
}

}  // namespace

extern "C" {

#define KV_PUSH_FORMS(prefix, kind)                                                              \
  SM_HANDLER(prefix) { return push_found(ctx, kind, instruction[1], shared_value); }             \
  SM_HANDLER(prefix##_double) { return push_found(ctx, kind, instruction[1], inroom_double); }  \
  SM_HANDLER(prefix##_dec) { return push_found(ctx, kind, instruction[1], inroom_dec); }        \
  SM_HANDLER(prefix##_any) { return push_found(ctx, kind, instruction[1], own_value); }          \
  SM_HANDLER(prefix##_lv) { return push_lvalue(ctx, kind, instruction[1]); }                    \
  SM_HANDLER(prefix##_rp) { return push_refpak(ctx, kind, instruction[1]); }

// The six forms of each kind of variable; the two global forms find their
// variable the same way.
KV_PUSH_FORMS(sm_push_local_var, Kind::Local)
KV_PUSH_FORMS(sm_push_shared_var, Kind::Shared)
KV_PUSH_FORMS(sm_push_local_globref, Kind::Global)
KV_PUSH_FORMS(sm_push_shared_globref, Kind::Global)
KV_PUSH_FORMS(sm_push_local_argref, Kind::ArgRef)

#undef KV_PUSH_FORMS

}  // extern "C"
