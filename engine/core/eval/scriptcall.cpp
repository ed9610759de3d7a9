// Calls of the running application's global script functions from an
// expression: the arguments evaluated into values of the runtime's types,
// the function found by its whole name and those types, run, and its
// result read by the evaluator that asked.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "eval_local.h"
#include "kvfunccall.h"

namespace {

void* pool_block(RZ_INSTANCE* instance, const void* bytes, uint32_t size) {
  void* block = kvstg_alc(instance->pool, size, instance->sub);
  if (block) memcpy(block, bytes, size);
  return block;
}

// The aggregate list of a range: the store's table list, the instance's
// page and object-range lists, the list of the n-th group.
const RZ_AGGR_LIST* aggregate_list(const RZ_EVAL_CONTEXT* context, int16_t range) {
  switch (range) {
    case RZ_RANGE_ALL:
      return context->store ? context->store->aggrList : nullptr;
    case RZ_RANGE_PAGE:
      return context->instance->page_aggr_list;
    case RZ_RANGE_OBJECT:
      return context->instance->object_aggr_list;
  }
  const RZ_GROUP* group = context->instance->groups;
  for (int16_t n = 0; group && n < range; ++n) group = group->next;
  return range >= 0 && group ? group->aggr_list : nullptr;
}

}  // namespace

uint16_t rzEvalResultKind(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t kind = rzExprResultType(node);
  if (kind != 8 || !node || (rzOpcodeOf(node) != RZX_AGGREF && rzOpcodeOf(node) != RZX_CUMREF)) return kind;
  const auto* ref = static_cast<const RZ_AGGR_REF*>(node);
  const RZ_AGGR_LIST* list = aggregate_list(context, static_cast<int16_t>(ref->range));
  if (!list || ref->index >= list->count) return kind;
  return rzExprResultType(list->entries[ref->index]);
}

namespace {

// The value of one argument for the call, of the runtime type *type; null
// is a null value. Every value but a boolean's is a block of the instance's
// pool.
void* argument_value(const void* node, const RZ_EVAL_CONTEXT* context, uint16_t* type) {
  RZ_INSTANCE* instance = context->instance;
  switch (rzEvalResultKind(node, context)) {
    case 0: {
      *type = OT_STRING;
      RZ_COUNTED_TEXT* text = rzEvalString(node, context);
      void* out = text ? kvstg_strdup(instance->pool, text->text, instance->sub) : nullptr;
      rzCountedTextRelease(instance, text);
      return out;
    }
    case 1: {
      *type = OT_DOUBLE;
      const double value = rzEvalNumber(node, context);
      return value == RZ_NULL_NUMBER ? nullptr : pool_block(instance, &value, sizeof value);
    }
    case 3:
      // An inline type: the call takes the pointer's word as the value (so
      // that false arrives as a missing value).
      *type = OT_BOOLEAN;
      return reinterpret_cast<void*>(static_cast<uintptr_t>(rzEvalBool(node, context) ? 1 : 0));
    case 5: {
      *type = OT_TIME;
      SH_TIME value;
      rzEvalDateTime(&value, node, context);
      return value.hour == SH_NO_TIME ? nullptr : pool_block(instance, &value, sizeof value);
    }
    case 6: {
      *type = OT_DATETIME;
      SH_TIME value;
      rzEvalDateTime(&value, node, context);
      if (value.hour == SH_NO_TIME || value.year == SH_NO_DATE) return nullptr;
      return pool_block(instance, &value, sizeof value);
    }
  }
  *type = OT_STRING;
  return nullptr;
}

const void* data_of(const RZ_EVAL_CONTEXT* context, const OT_DATA_NODE* value) {
  return ot_get_valptr(context->instance->runtime_context, value);
}

// The result item of the call, or null when it gave none or a null value;
// *call receives what rzCallScriptFunctionEnd frees.
const OT_DATA_NODE* begin(const void* node, const RZ_EVAL_CONTEXT* context, OB_FUNCCALL_INFO** call,
                          OT_DATA_NODE** value) {
  *value = rzCallScriptFunction(node, context, call);
  if (!*call || !*value || ((*value)->flags & OT_FLAG_NULL)) return nullptr;
  return *value;
}

}  // namespace

extern "C" OT_DATA_NODE* rzCallScriptFunction(const void* node, const RZ_EVAL_CONTEXT* context,
                                              OB_FUNCCALL_INFO** call) {
  *call = nullptr;
  RZ_INSTANCE* instance = context->instance;
  obThis* session = instance->runtime_context;
  const auto* n = static_cast<const RZ_CALL_NODE*>(node);
  if (!session || !n->name) return nullptr;
  const uint32_t count = n->count;
  uint16_t* types = nullptr;
  void** values = nullptr;
  if (count) {
    types = static_cast<uint16_t*>(kvstg_alc(instance->pool, count * sizeof *types, instance->sub));
    values = static_cast<void**>(kvstg_alc(instance->pool, count * sizeof *values, instance->sub));
    if (!types || !values) {
      kvstg_fee(instance->pool, types);
      kvstg_fee(instance->pool, values);
      return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) values[i] = argument_value(n->argument[i], context, &types[i]);
  }
  uint16_t ret_type = 0;
  uint32_t reason = 0;
  OB_FUNCCALL_INFO* info = ob_func_search(session, n->name, types, count, &ret_type, &reason);
  OT_DATA_NODE* result = nullptr;
  if (info && reason == 0) result = ot_func_call(session, info, values);
  for (uint32_t i = 0; i < count; ++i)
    if (types[i] != OT_BOOLEAN) kvstg_fee(instance->pool, values[i]);
  kvstg_fee(instance->pool, types);
  kvstg_fee(instance->pool, values);
  if (!result) {
    ob_del_funccall_info(session, info);
    return nullptr;
  }
  *call = info;
  return result;
}

extern "C" void rzCallScriptFunctionEnd(const void*, const RZ_EVAL_CONTEXT* context, OB_FUNCCALL_INFO* call,
                                        OT_DATA_NODE* value) {
  obThis* session = context->instance->runtime_context;
  if (!session) return;
  if (value) ot_free_val_ptr(session, value);
  ob_del_funccall_info(session, call);
}

double rzCallNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  OB_FUNCCALL_INFO* call;
  OT_DATA_NODE* value;
  double out = RZ_NULL_NUMBER;
  if (const OT_DATA_NODE* v = begin(node, context, &call, &value))
    out = ot_get_double_value(context->instance->runtime_context, v);
  rzCallScriptFunctionEnd(node, context, call, value);
  return out;
}

SH_TIME* rzCallDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  rzNullDateTime(result);
  OB_FUNCCALL_INFO* call;
  OT_DATA_NODE* value;
  if (const OT_DATA_NODE* v = begin(node, context, &call, &value)) {
    if (const void* data = data_of(context, v)) memcpy(result, data, sizeof *result);
    if (rzOpcodeOf(node) == RZX_CALL_TIME) rzDropDate(result);
  }
  rzCallScriptFunctionEnd(node, context, call, value);
  return result;
}

RZ_COUNTED_TEXT* rzCallString(const void* node, const RZ_EVAL_CONTEXT* context) {
  OB_FUNCCALL_INFO* call;
  OT_DATA_NODE* value;
  RZ_COUNTED_TEXT* out = nullptr;
  if (const OT_DATA_NODE* v = begin(node, context, &call, &value)) {
    if (v->type == OT_STRING) {
      if (const char* chars = static_cast<const char*>(data_of(context, v)))
        out = rzCountedTextNew(context->instance, chars, static_cast<uint32_t>(strlen(chars)));
    } else if (v->type == OT_CHARACTER) {
      const char one = static_cast<char>(v->value);
      out = rzCountedTextNew(context->instance, &one, 1);
    }
  }
  rzCallScriptFunctionEnd(node, context, call, value);
  return out;
}

extern "C" int16_t rzEvalCallBool(const void* node, const RZ_EVAL_CONTEXT* context) {
  OB_FUNCCALL_INFO* call;
  OT_DATA_NODE* value;
  int16_t out = 0;
  if (const OT_DATA_NODE* v = begin(node, context, &call, &value)) out = static_cast<int16_t>(v->value & 0xFFFFu);
  rzCallScriptFunctionEnd(node, context, call, value);
  return out;
}
