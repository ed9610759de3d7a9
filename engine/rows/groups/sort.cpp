// The group sort: whole runs reordered by their groups' sort keys, rows of
// a run kept together and in their order. Each row's key array (its index,
// then the first row of its run at every level) is lent the row's line
// field for the time of the sort; the next layout sets the field afresh.
#include <windows.h>

#include "groups_local.h"
#include "rows/api/rzsort.h"

namespace {

using rzgroups::Order;

const uint32_t* keys_of(const RZ_ROW_STORE* store, const void* row) {
  const RZ_ROW_LEVEL* level = rzgroups::level_of(store, static_cast<const RZ_ROW*>(row));
  return level ? reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(level->line)) : nullptr;
}

int sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// Evaluates for one row alone: the store's row array is that row for the
// time of the evaluation, so row 0 of the context is the row.
template <typename F>
auto for_row(const RZ_EVAL_CONTEXT* context, const void* row, F evaluate) {
  RZ_ROW_STORE* store = context->store;
  RZ_ROW** rows = store->primaryRows;
  const int32_t count = store->primaryCount;
  RZ_ROW* alone = static_cast<RZ_ROW*>(const_cast<void*>(row));
  store->primaryRows = &alone;
  store->primaryCount = 1;
  const RZ_EVAL_CONTEXT one{context->instance, 0, store};
  auto value = evaluate(&one);
  store->primaryRows = rows;
  store->primaryCount = count;
  return value;
}

RZ_COUNTED_TEXT* key_text(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context) {
  // A boolean key sorts by its text.
  return s->kind == RZX_STMT_BOOL ? rzEvalAsText(s->tree, context) : rzEvalString(s, context);
}

Order compare_key(const RZ_EVAL_CONTEXT* context, const RZ_STATEMENT* s, const void* a, const void* b) {
  switch (s->kind) {
    case RZX_STMT_BOOL:
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT: {
      RZ_COUNTED_TEXT* x = for_row(context, a, [&](const RZ_EVAL_CONTEXT* c) { return key_text(s, c); });
      RZ_COUNTED_TEXT* y = for_row(context, b, [&](const RZ_EVAL_CONTEXT* c) { return key_text(s, c); });
      return rzgroups::order_of_texts(context->instance, x, y);
    }
    case RZX_STMT_NUM:
      return rzgroups::order_of_numbers(
          for_row(context, a, [&](const RZ_EVAL_CONTEXT* c) { return rzEvalNumber(s, c); }),
          for_row(context, b, [&](const RZ_EVAL_CONTEXT* c) { return rzEvalNumber(s, c); }));
    case RZX_STMT_INT: return Order{};
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME:
      return rzgroups::order_of_times(
          for_row(context, a, [&](const RZ_EVAL_CONTEXT* c) { return rzgroups::time_of(s, c); }),
          for_row(context, b, [&](const RZ_EVAL_CONTEXT* c) { return rzgroups::time_of(s, c); }));
    default: return Order{-1, false};
  }
}

}  // namespace

KVEXPORT int KVAPI rzTableGroupSortCmp(void* param, void* a, void* b) {
  const auto* context = static_cast<const RZ_EVAL_CONTEXT*>(param);
  const uint32_t* ka = keys_of(context->store, a);
  const uint32_t* kb = keys_of(context->store, b);
  if (!ka || !kb) return 0;
  uint32_t k = 0;
  for (const RZ_GROUP* g = context->instance->groups; g; g = g->next, ++k) {
    if (ka[k + 1] == kb[k + 1]) continue;
    // The rows lie in different runs of this level: the runs' keys decide,
    // else the runs keep their order.
    if (!g->sort_keys) return sign(static_cast<int64_t>(ka[k + 1]) - kb[k + 1]);
    for (uint16_t i = 0; i < g->sort_keys->count; ++i) {
      const RZ_SORT_KEY& key = g->sort_keys->keys[i];
      if (!key.statement) continue;
      const Order o = compare_key(context, key.statement, a, b);
      if (o.value == 0) continue;
      const int order = o.value < 0 ? -1 : 1;
      return key.descending == 1 && !o.by_missing ? -order : order;
    }
    break;
  }
  return sign(static_cast<int64_t>(ka[0]) - kb[0]);
}

extern "C" void rzGroupSort(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || store->primaryCount == 0 || !in->groups) return;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  if (!sub) return;
  kvstg_set_pool_name(in->pool, sub, "tblGroupSort");
  int32_t groups = 0;
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    g->run_start = 0;
    ++groups;
  }
  bool complete = true;
  for (int32_t i = 0; i < store->primaryCount && complete; ++i) {
    RZ_ROW_LEVEL* level = rzgroups::level_at(store, i);
    auto* keys = static_cast<uint32_t*>(kvstg_alc(in->pool, sizeof(uint32_t) * (groups + 1), sub));
    if (!level || !keys) {
      complete = false;
      break;
    }
    // At the row's header group and every group after it a run starts.
    if (level->groupBreak && level->groupBreak->header)
      for (RZ_GROUP* g = level->groupBreak->header; g; g = g->next) g->run_start = i;
    keys[0] = static_cast<uint32_t>(i);
    int32_t k = 1;
    for (RZ_GROUP* g = in->groups; g; g = g->next) keys[k++] = static_cast<uint32_t>(g->run_start);
    level->line = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(keys));
  }
  if (complete) {
    RZ_EVAL_CONTEXT context{in, 0, store};
    rzSortPointers(&context, reinterpret_cast<void**>(store->primaryRows), store->primaryCount, store->primaryCount,
                   rzTableGroupSortCmp);
  }
  // The line fields point into the sub-pool until the next layout; none is
  // read before it.
  kvstg_free_pool(in->pool, sub);
  rzGroupBreaksCompute(in, 0);
}
