// The engine's calls of global script functions from its expressions: the
// argument values become argument items, the function runs as a call from
// outside, and its result is handed back in the last return slot.
#include <string.h>

#include "kvstg.h"
#include "core/api/obargprep.h"
#include "core/api/obgroup.h"
#include "core/api/obinvoke.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"
#include "core/api/rtloop.h"
#include "shdbg.h"
#include "sysfunc_local.h"

namespace {

KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->lvalue_subpool; }

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The bytes of an argument value the call copies, 0 for one it keeps.
uint32_t copied_size(uint16_t type, const void* value) {
  switch (type) {
    case OT_DOUBLE:
      return sizeof(double);
    case OT_STRING:
      return static_cast<uint32_t>(strlen(static_cast<const char*>(value)) + 1);
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return 12;
  }
  return 0;
}

// The argument item of one of the engine's values. A copied value is the
// call's, consumed by it; a kept one is the engine's: an inline type's word
// is its value, any other is passed as shared data, which the call never
// frees.
bool make_arg(obThis* ctx, uint16_t type, const void* value, OT_DATA_NODE* out) {
  if (!value) {
    *out = OT_DATA_NODE{0, OB_NULL_ANY_FLAGS, type};
    return true;
  }
  if (const uint32_t size = copied_size(type, value)) {
    void* block = kvstg_alc(ob_pool(ctx), size, values_of(ctx));
    if (!block) return false;
    memcpy(block, value, size);
    *out = OT_DATA_NODE{word_of(block), OT_OWN_HEAP_FLAGS, type};
    return true;
  }
  OT_DATA_NODE probe{0, OT_OWN_HEAP_FLAGS, type};
  if (ot_type_loc(ctx, &probe) == 1) {
    *out = OT_DATA_NODE{word_of(value), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_PASS_SHARED), type};
  } else {
    *out = OT_DATA_NODE{word_of(value), OT_WITH_STYLE(0, OT_STYLE_U32), type};
  }
  return true;
}

// The function's slot and name from its symbol in its class.
const OB_PROTOTYPE* routine_of(obThis* ctx, OB_GROUP** group, uint16_t class_id, uint32_t symbol) {
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, group, class_id);
  if (!def || !def->header || !def->proto_list) return nullptr;
  for (uint16_t i = 0; i < def->header->protos; ++i) {
    const OB_PROTOTYPE* rec = def->proto_list[i].record;
    if (rec && rec->symbol == symbol && rec->slot != OB_NO_INDEX) return rec;
  }
  return nullptr;
}

const char* routine_name(const OB_GROUP* group, const OB_PROTOTYPE* rec) {
  const OB_CONPOOL* names = group->type_table->proto_names;
  if (!names || (rec->name & OB_CONST_OFFSET_MASK) >= names->data_used) return "";
  const char* name = reinterpret_cast<const char*>(OB_CONST_ADDR(names, rec->name));
  return name[0] == '+' ? name + 1 : name;
}

}  // namespace

void sysfunc_room_to_block(obThis* ctx, OT_STACK_NODE* node) {
  OT_DATA_NODE& item = node->item;
  if ((item.type != OT_DOUBLE && item.type != OT_DECIMAL) || (item.flags & OT_FLAG_ARRAY)) return;
  if (item.flags & OT_FLAG_NULL) {
    item.value = 0;
    return;
  }
  if (item.value != word_of(node->room)) return;
  const uint32_t size = item.type == OT_DOUBLE ? sizeof(double) : sizeof node->room;
  void* block = kvstg_alc(ob_pool(ctx), size, values_of(ctx));
  if (!block) return;
  memcpy(block, node->room, size);
  item.value = word_of(block);
  item.flags = static_cast<uint16_t>(OT_WITH_STYLE(item.flags, OT_STYLE_HEAP));
}

OBEXPORT void OBAPI ot_dbg_funccall(obThis* ctx, const char* what, OB_GROUP* group, uint16_t class_id,
                                    const char* routine) {
  if (!ob_traced(ctx, RT_TRACE_CALLS)) return;
  ob_trace_call_line(ctx, what, routine, group ? ot_get_class_name(ctx, group, class_id) : nullptr,
                     group ? group->group_id : static_cast<uint16_t>(OB_NO_GROUP));
}

OBEXPORT OT_DATA_NODE* OBAPI ot_func_call(obThis* ctx, const OB_FUNCCALL_INFO* call, const void* const* values) {
  if (!call) return nullptr;
  OB_GROUP* group = ob_group_find(ctx, call->group_id);
  const OB_PROTOTYPE* rec = group ? routine_of(ctx, &group, call->class_id, call->symbol) : nullptr;
  if (!rec) return nullptr;
  const uint32_t count = call->arg_types ? call->arg_count : 0;
  ArgWords<OT_DATA_NODE> args(count, OT_DATA_NODE{});
  for (uint32_t i = 0; i < count; ++i) {
    if (make_arg(ctx, call->arg_types[i], values ? values[i] : nullptr, &args[i])) continue;
    for (uint32_t k = 0; k < i; ++k) ot_free_out_node(ctx, &args[k]);
    return nullptr;
  }
  const char* name = routine_name(group, rec);
  ot_dbg_funccall(ctx, "Executing RZ function", group, call->class_id, name);
  const int32_t answer = rtRoutineExec(ctx, OB_HNDL(call->group_id, call->class_id), nullptr, RT_MODE_CLASS, 1,
                                       count ? args.data() : nullptr, count, rec->slot, RT_KIND_FUNCTION, 1);
  ot_dbg_funccall(ctx, "End RZ function", group, call->class_id, name);
  OT_STACK_NODE* last = answer == RT_EXEC_RAN ? rtReturnValGet(ctx) : nullptr;
  if (!last) return nullptr;
  sysfunc_room_to_block(ctx, last);
  return &last->item;
}
