// The level records the sharing controls keep in the owner's rows.
#include <string.h>

#include "rows/api/rzrowrelease.h"
#include "rows/share/share_local.h"

namespace {

// A zeroed level record with one aggregate-result pointer per group level
// of the presenting control, carrying its window and row height.
RZ_ROW_LEVEL* newLevel(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const RZ_INSTANCE* presenter) {
  const RZ_ROW_SHAPE& shape = presenter->row_store->rowShape;
  DWORD size = sizeof(RZ_ROW_LEVEL) + shape.groupLevels * sizeof(RZ_AGGR_RESULTS*);
  auto* level = static_cast<RZ_ROW_LEVEL*>(kvstg_alc(pool, size, sub));
  if (!level)
    return nullptr;
  memset(level, 0, size);
  level->window = presenter->window;
  return level;
}

}  // namespace

void rzShareAddLevel(RZ_INSTANCE* owner, RZ_INSTANCE* secondary, RZ_ROW** rows, int32_t first, int32_t end) {
  int16_t count = owner->row_store->levelCount;
  for (int32_t r = first; r < end; ++r) {
    if (!rows[r])
      continue;
    RZ_ROW_TRAILER* trailer = rzRowTrailer(rows[r]);
    auto* levels = static_cast<RZ_ROW_LEVEL**>(kvstg_alc(owner->pool, count * sizeof(RZ_ROW_LEVEL*), owner->sub));
    if (!levels)
      continue;
    memset(levels, 0, count * sizeof(RZ_ROW_LEVEL*));
    if (trailer->levels)
      memcpy(levels, trailer->levels, (count - 1) * sizeof(RZ_ROW_LEVEL*));
    levels[count - 1] = newLevel(owner->pool, owner->sub, secondary);
    rzRowPartFree(owner->pool, rows[r], trailer->levels);
    trailer->levels = levels;
  }
}

void rzShareRemoveLevel(RZ_INSTANCE* owner, RZ_ROW** rows, int32_t count, int16_t level, int32_t freeLevels) {
  int16_t levels = owner->row_store->levelCount;
  if (level < 1 || level >= levels)
    return;
  for (int32_t r = 0; r < count; ++r) {
    RZ_ROW_TRAILER* trailer = rows[r] ? rzRowTrailer(rows[r]) : nullptr;
    if (!trailer || !trailer->levels)
      continue;
    RZ_ROW_LEVEL* record = trailer->levels[level];
    if (freeLevels && record) {
      // The control the record names releases the aggregates it caches.
      RZ_INSTANCE* presenter = record->window ? rzInstanceFromWindow(record->window) : nullptr;
      if (presenter && presenter->group_count > 0)
        rzRowAggrCacheFree(presenter, record, r);
      rzRowPartFree(owner->pool, rows[r], record);
    }
    memmove(trailer->levels + level, trailer->levels + level + 1, (levels - level - 1) * sizeof(RZ_ROW_LEVEL*));
    trailer->levels[levels - 1] = nullptr;
  }
}

void rzShareRowInserted(RZ_INSTANCE* owner, int32_t row) {
  RZ_ROW_STORE* store = owner->row_store;
  if (!store || !store->shareList || store->primaryCount == 0 || (owner->state1 & RZ_SF1_QUERY_SWITCHING))
    return;
  if (row < 0 || row >= store->primaryCount || !store->primaryRows[row])
    return;
  // A row appended while the owner shows criteria is a criteria row: the
  // sharing controls show the data rows, which did not change.
  if (owner->state1 & RZ_SF1_QUERY_MODE)
    return;
  RZ_ROW_LEVEL** levels = rzRowTrailer(store->primaryRows[row])->levels;
  rzShareEach(owner, [&](RZ_INSTANCE* in, RZ_ROW_STORE* shared) {
    shared->primaryRows = store->primaryRows;
    shared->primaryCount = store->primaryCount;
    shared->primaryCapacity = store->primaryCapacity;
    int16_t index = shared->levelIndex;
    if (!levels || index < 1 || index >= store->levelCount)
      return;
    RZ_ROW_LEVEL* level = newLevel(owner->pool, owner->sub, in);
    if (!level)
      return;
    level->height = shared->rowShape.height;
    if (row > 0) {
      // A row continuing the line of rows across keeps that line's top.
      const RZ_ROW_LEVEL* above = rzRowTrailer(store->primaryRows[row - 1])->levels[index];
      int32_t across = shared->rowShape.across > 0 ? shared->rowShape.across : 1;
      if (above)
        level->top = above->top + (row % across == 0 ? level->height : 0);
    }
    rzRowPartFree(owner->pool, store->primaryRows[row], levels[index]);
    levels[index] = level;
  });
}

void rzShareFillLevels(RZ_INSTANCE* owner, RZ_INSTANCE* shared) {
  RZ_ROW_STORE* store = owner->row_store;
  int16_t index = shared->row_store->levelIndex;
  if (index < 1 || index >= store->levelCount)
    return;
  for (int32_t r = 0; r < store->primaryCount; ++r) {
    RZ_ROW_LEVEL** levels = store->primaryRows[r] ? rzRowTrailer(store->primaryRows[r])->levels : nullptr;
    if (levels && !levels[index])
      levels[index] = newLevel(owner->pool, owner->sub, shared);
  }
}
