// The band generators of the groups for one run, kept in each group's
// generator slot, and the group breaks recorded in the rows.
#include "core/generator/generator_local.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"

namespace generator {

GroupGenerators* group_generators(const RZ_GROUP* group) {
  // The slot holds the pair's address as an integer, and 0 reads back as null, which callers take
  // to mean that the group has no pair.
  return reinterpret_cast<GroupGenerators*>(static_cast<uintptr_t>(group->generator_slot));
}

void make_group_generators(RZ_INSTANCE* in, RZ_GENERATOR* generator) {
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    auto* pair = static_cast<GroupGenerators*>(kvstg_alc(in->pool, sizeof(GroupGenerators), in->sub));
    // Stored before the null check, so a failed allocation leaves 0 in the slot rather than an
    // older value.
    g->generator_slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pair));
    if (!pair) continue;
    pair->header = generator->CreateBandGenerator(g->header);
    pair->trailer = generator->CreateBandGenerator(g->trailer);
  }
}

void free_group_generators(RZ_INSTANCE* in) {
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    GroupGenerators* pair = group_generators(g);
    if (!pair) continue;
    // The pair owns both band generators. Either may be null when the generator made none, and
    // deleting null does nothing.
    delete pair->header;
    delete pair->trailer;
    kvstg_fee(in->pool, pair);
    // With the slot cleared, a second call skips this group instead of freeing the pair again.
    g->generator_slot = 0;
  }
}

const RZ_GROUP_BREAK* row_group_break(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* store = in->row_store;
  // The range tests come first because the row number indexes the array directly; a row outside
  // the store simply has no break.
  if (!store || row < 0 || row >= store->primaryCount || !store->primaryRows[row]) return nullptr;
  if (store->levelIndex < 0 || store->levelIndex >= store->levelCount) return nullptr;
  const RZ_ROW_TRAILER* trailer = rzRowTrailer(store->primaryRows[row]);
  const RZ_ROW_LEVEL* level = trailer->levels ? trailer->levels[store->levelIndex] : nullptr;
  return level ? level->groupBreak : nullptr;
}

}  // namespace generator
