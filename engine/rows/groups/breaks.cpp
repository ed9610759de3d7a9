// The break pass: where the runs of each group level begin and end, and the
// group aggregates of every run given to each of its rows.
#include <string.h>

#include "core/api/rzparser.h"
#include "groups_local.h"
#include "rows/api/rzaggr.h"

namespace {

using rzgroups::level_at;

bool has_sort(const RZ_INSTANCE* in) {
  for (const RZ_GROUP* g = in->groups; g; g = g->next)
    if (g->sort_keys && g->sort_keys->count > 0) return true;
  return false;
}

// The row's break record, made cleared when it has none; null without a
// level record or memory.
RZ_GROUP_BREAK* break_of(RZ_INSTANCE* in, int32_t r) {
  RZ_ROW_LEVEL* level = level_at(in->row_store, r);
  if (!level) return nullptr;
  if (!level->groupBreak) {
    level->groupBreak = static_cast<RZ_GROUP_BREAK*>(kvstg_alc(in->pool, sizeof(RZ_GROUP_BREAK), in->sub));
    if (level->groupBreak) memset(level->groupBreak, 0, sizeof(RZ_GROUP_BREAK));
  }
  return level->groupBreak;
}

void drop_break(RZ_INSTANCE* in, int32_t r) {
  RZ_ROW_LEVEL* level = level_at(in->row_store, r);
  if (!level || !level->groupBreak) return;
  kvstg_fee(in->pool, level->groupBreak);
  level->groupBreak = nullptr;
}

// The outermost group whose by-values differ between rows r - 1 and r.
RZ_GROUP* breaking_group(RZ_INSTANCE* in, RZ_EVAL_CONTEXT* context, int32_t r) {
  for (RZ_GROUP* g = in->groups; g; g = g->next)
    for (uint16_t i = 0; i < g->by_count; ++i)
      if (rzGroupValueCompare(context, r, r - 1, g->by[i]) != 0) return g;
  return nullptr;
}

void restart_runs(RZ_GROUP* from, int32_t r) {
  for (RZ_GROUP* g = from; g; g = g->next) g->run_start = r;
}

// Gives a row of the run the run's value of every entry in its array
// (mine, reused when its count is the list's): numbers and date-times
// copied into the row's own blocks, texts and running totals shared. The
// row's array, null when no memory is left.
RZ_AGGR_RESULTS* share_values(RZ_INSTANCE* in, const RZ_AGGR_LIST* list, const RZ_AGGR_RESULTS* run,
                              RZ_AGGR_RESULTS* mine) {
  if (!mine || mine->count != list->count) {
    // An array of another count belongs to a list that is gone; what its
    // entries hold is unknown, so they are left to the pool.
    rzAggrResultsFree(in, nullptr, mine);
    mine = rzAggrResultsNew(in, list->count);
    if (!mine) return nullptr;
  }
  for (int16_t i = 0; i < list->count; ++i) {
    const void* node = list->entries[i];
    void* value = run->entry[i];
    const RZ_AGGR_RESULT_KIND kind = node ? rzAggrResultKind(*static_cast<const uint16_t*>(node)) : RZ_AGGR_NOT_AN_ENTRY;
    if (kind == RZ_AGGR_NOT_AN_ENTRY) continue;
    if (!value) {
      rzAggrEntryRelease(in, node, mine->entry[i]);
      mine->entry[i] = nullptr;
      continue;
    }
    if (kind == RZ_AGGR_TEXT || kind == RZ_AGGR_CUMULATIVE) {
      if (mine->entry[i] == value) continue;
      // The reference count is the first word of a text, the third of a
      // running total.
      ++static_cast<uint32_t*>(value)[kind == RZ_AGGR_TEXT ? 0 : 2];
      rzAggrEntryRelease(in, node, mine->entry[i]);
      mine->entry[i] = value;
      continue;
    }
    const DWORD size = kind == RZ_AGGR_NUMBER ? sizeof(double) : sizeof(SH_TIME);
    if (!mine->entry[i]) mine->entry[i] = kvstg_alc(in->pool, size, in->sub);
    if (mine->entry[i]) memcpy(mine->entry[i], value, size);
  }
  return mine;
}

}  // namespace

extern "C" void rzGroupAggrDistribute(RZ_INSTANCE* in, RZ_GROUP* group, int32_t end) {
  RZ_ROW_STORE* store = in->row_store;
  for (RZ_GROUP* g = group; g; g = g->next) {
    const RZ_AGGR_LIST* list = g->aggr_list;
    const int32_t s = g->run_start;
    if (!list || s < 0 || s >= end || end > store->primaryCount || g->level >= store->rowShape.groupLevels) continue;
    RZ_ROW_LEVEL* first = level_at(store, s);
    if (!first) continue;
    RZ_EVAL_CONTEXT context{in, s, store};
    RZ_AGGR_RESULTS* run = rzAggrEvalList(&context, list, first->aggregates[g->level], s, end);
    first->aggregates[g->level] = run;
    if (!run) continue;
    for (int32_t r = s + 1; r < end; ++r)
      // The level record is packed: its slots are read and written whole.
      if (RZ_ROW_LEVEL* level = level_at(store, r))
        level->aggregates[g->level] = share_values(in, list, run, level->aggregates[g->level]);
  }
}

extern "C" void rzGroupBreaksCompute(RZ_INSTANCE* in, int32_t sort_allowed) {
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!store || store->primaryCount == 0 || !in->groups) return;
  if (!in->parse_context) rzInitParseContext(in);
  if (RZ_GROUP_BREAK* b = break_of(in, 0)) {
    memset(b, 0, sizeof *b);
    b->header = in->groups;
  }
  restart_runs(in->groups, 0);
  const bool sort_due = sort_allowed && has_sort(in);
  RZ_EVAL_CONTEXT context{in, 0, store};
  const int32_t count = store->primaryCount;
  for (int32_t r = 1; r < count; ++r) {
    drop_break(in, r);
    RZ_GROUP* g = breaking_group(in, &context, r);
    if (!g) continue;
    if (RZ_GROUP_BREAK* before = break_of(in, r - 1)) before->trailer = g;
    rzGroupAggrDistribute(in, g, r);
    if (RZ_GROUP_BREAK* here = break_of(in, r)) here->header = g;
    restart_runs(g, r);
  }
  if (RZ_GROUP_BREAK* last = break_of(in, count - 1)) last->trailer = in->groups;
  rzGroupAggrDistribute(in, in->groups, count);
  if (sort_due) rzGroupSort(in);
}

extern "C" void rzGroupsRecalc(RZ_INSTANCE* in) { rzGroupBreaksCompute(in, 1); }
