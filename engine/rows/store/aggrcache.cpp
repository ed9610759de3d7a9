// The aggregate results a row's level record caches per group level.
#include "core/api/rzexprtree.h"
#include "core/api/rzinstance.h"
#include "rows/api/rzresults.h"
#include "rows/api/rzrowrelease.h"

namespace {

// How a cached result of an aggregate is released.
enum class Release { Free, SharedThirdWord, SharedFirstWord, Keep };

Release releaseOf(uint16_t opcode) {
  switch (opcode) {
    case 53: case 54: case 55: case 71: case 73: case 74: case 75: case 77: case 78: case 83: case 85:
    case 86: case 87: case 89: case 90: case 171: case 172: case 173: case 174: case 209: case 211:
    case 212: case 213: case 215: case 216: case 217: case 218:
      return Release::Free;
    case 59:
      return Release::SharedThirdWord;
    case 72: case 76: case 84: case 88: case 210: case 214:
      return Release::SharedFirstWord;
    default:
      return Release::Keep;
  }
}

void release(KVSTG_POOL* pool, void* result, Release how) {
  if (how == Release::Keep)
    return;
  if (how != Release::Free) {
    uint32_t& uses = static_cast<uint32_t*>(result)[how == Release::SharedThirdWord ? 2 : 0];
    if (uses > 0 && --uses > 0)
      return;
  }
  kvstg_fee(pool, result);
}

}  // namespace

void rzRowAggrCacheFree(RZ_INSTANCE* instance, RZ_ROW_LEVEL* level, int32_t row) {
  int32_t index = 0;
  for (RZ_GROUP* group = instance->groups; group && index < instance->group_count; group = group->next, ++index) {
    RZ_AGGR_RESULTS* cache = level->aggregates[index];
    if (!cache)
      continue;
    const RZ_AGGR_LIST* list = group->aggr_list;
    for (int16_t i = 0; i < cache->count; ++i) {
      void* result = cache->entry[i];
      if (!result)
        continue;
      // An aggregate node starts with its opcode.
      uint16_t opcode = list && i < list->count && list->entries[i] ? *static_cast<const uint16_t*>(list->entries[i]) : 0;
      release(instance->pool, result, releaseOf(opcode));
    }
    kvstg_fee(instance->pool, cache);
    level->aggregates[index] = nullptr;
  }
}
