// What a row's level record caches for its control's groups: the aggregate
// results per group level and the group-break record.
#include "core/api/rzinstance.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowrelease.h"

void rzRowAggrCacheFree(RZ_INSTANCE* instance, RZ_ROW_LEVEL* level, int32_t row) {
  int32_t index = 0;
  for (RZ_GROUP* group = instance->groups; group && index < instance->group_count; group = group->next, ++index) {
    RZ_AGGR_RESULTS* cache = level->aggregates[index];
    if (!cache)
      continue;
    // Each entry is released by the aggregate it was computed for.
    rzAggrResultsFree(instance, group->aggr_list, cache);
    level->aggregates[index] = nullptr;
  }
  if (level->groupBreak) {
    kvstg_fee(instance->pool, level->groupBreak);
    level->groupBreak = nullptr;
  }
}
