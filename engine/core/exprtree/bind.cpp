// The binding of aggregates: each moves into the aggregate list of its
// range, and a reference to its entry takes its place in the tree.
#include <string.h>

#include "core/exprtree/fields.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"

using exprtree::field;
using exprtree::opcode_of;

namespace {

// Where the list of the range is kept; null when the range has no holder
// (no row store, no group of that level).
RZ_AGGR_LIST** list_holder(RZ_INSTANCE* instance, int16_t range) {
  switch (range) {
    case RZ_RANGE_ALL:
      return instance->row_store ? reinterpret_cast<RZ_AGGR_LIST**>(&instance->row_store->aggrList) : nullptr;
    case RZ_RANGE_PAGE: return &instance->page_aggr_list;
    case RZ_RANGE_OBJECT: return &instance->object_aggr_list;
    default:
      for (RZ_GROUP* group = instance->groups; group && range >= 0; group = group->next)
        if (group->level == range) return &group->aggr_list;
      return nullptr;
  }
}

bool same_column(const void* a, const void* b) {
  if (!a || !b) return false;
  const RZ_OPCODE_INFO* info = exprtree::info_of(a);
  if (!info || info->family != RZ_EXPR_FAMILY_COLUMN || opcode_of(a) != opcode_of(b)) return false;
  const RZ_COLUMN_REF* x = static_cast<const RZ_COLUMN_REF*>(a);
  const RZ_COLUMN_REF* y = static_cast<const RZ_COLUMN_REF*>(b);
  return x->column == y->column && x->original == y->original && x->row_offset == y->row_offset;
}

// Two aggregates that give the same value: the same function and range,
// no distinct list, and the same column as argument.
bool same_aggregate(const void* a, const void* b) {
  return opcode_of(a) == opcode_of(b) && *field<int16_t>(a, 12) == *field<int16_t>(b, 12) &&
         !*field<void*>(a, 8) && !*field<void*>(b, 8) && same_column(*field<void*>(a, 4), *field<void*>(b, 4));
}

bool is_large_or_small(uint16_t opcode) { return opcode >= RZX_LARGE_NUM && opcode <= RZX_SMALL_TIME; }

void* bind_aggregate(RZ_INSTANCE* instance, void* node) {
  uint16_t opcode = opcode_of(node);
  int16_t range = *field<int16_t>(node, 12);
  RZ_AGGR_LIST** holder = list_holder(instance, range);
  if (!holder) return node;
  RZ_AGGR_REF* ref = static_cast<RZ_AGGR_REF*>(kvstg_alc(instance->pool, sizeof(RZ_AGGR_REF), instance->sub));
  if (!ref) return node;
  uint16_t index = 0;
  RZ_AGGR_LIST* list =
      rzAggrListAdd(instance, *holder, node, &index, range == RZ_RANGE_OBJECT || is_large_or_small(opcode));
  if (!list) {
    kvstg_fee(instance->pool, ref);
    return node;
  }
  *holder = list;
  ref->opcode = opcode == RZX_CUMSUM ? uint16_t{RZX_CUMREF} : uint16_t{RZX_AGGREF};
  ref->zero = 0;
  ref->range = static_cast<uint16_t>(range);
  ref->index = index;
  return ref;
}

}  // namespace

extern "C" void* rzBindExpr(RZ_INSTANCE* instance, void* node) {
  if (!node) return nullptr;
  const RZ_OPCODE_INFO* info = exprtree::info_of(node);
  if (!info) return node;
  // The sum of a percent form moves into a list of its own accord (and may
  // be merged there and released): it takes its own copy of the argument
  // it shares with the left operand. Without memory for it the node stays
  // unbound.
  if (void** argument = exprtree::percent_shared_argument(node, info)) {
    void* own = rzExprCopy(instance, *argument, nullptr);
    if (!own) return node;
    *argument = own;
  }
  exprtree::for_each_child(node, info, [&](void** child) { *child = rzBindExpr(instance, *child); });
  return info->family == RZ_EXPR_FAMILY_AGGREGATE ? bind_aggregate(instance, node) : node;
}

extern "C" void* rzBindExprIfAny(RZ_INSTANCE* instance, void* node) {
  return node ? rzBindExpr(instance, node) : nullptr;
}

extern "C" RZ_AGGR_LIST* rzAggrListAdd(RZ_INSTANCE* instance, RZ_AGGR_LIST* list, void* node, uint16_t* index,
                                       int no_merge) {
  bool cumulative = opcode_of(node) == RZX_CUMSUM;
  if (!list) {
    list = static_cast<RZ_AGGR_LIST*>(kvstg_alc(instance->pool, sizeof(RZ_AGGR_LIST), instance->sub));
    if (!list) return nullptr;
    list->count = 1;
    list->cumulative = cumulative;
    list->entries[0] = node;
    *index = 0;
    return list;
  }
  if (cumulative) list->cumulative = 1;
  if (!no_merge && !list->cumulative) {
    for (int16_t i = 0; i < list->count; ++i) {
      if (!same_aggregate(list->entries[i], node)) continue;
      if (list->entries[i] != node) rzExprFree(instance, node);
      *index = static_cast<uint16_t>(i);
      return list;
    }
  }
  RZ_AGGR_LIST* grown =
      static_cast<RZ_AGGR_LIST*>(kvstg_realc(instance->pool, list, 4u * list->count + 8u, instance->sub));
  if (!grown) return nullptr;
  grown->entries[grown->count] = node;
  *index = static_cast<uint16_t>(grown->count++);
  return grown;
}
