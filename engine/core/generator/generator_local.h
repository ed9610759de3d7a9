// What the run driver's parts share: the band generators of the groups
// for one run, and where runs of groups begin and end at a row.
#ifndef KV_GENERATOR_LOCAL_H
#define KV_GENERATOR_LOCAL_H

#include "core/api/rzgenerator.h"
#include "rows/api/rzrow.h"

namespace generator {

// The pair a group holds in its generator slot while a run lasts.
struct GroupGenerators {
  RZ_BAND_GENERATOR* header;
  RZ_BAND_GENERATOR* trailer;
};

// Makes every group's pair (a group left without one when no memory is
// left); gives them back, deleting the band generators and clearing the
// slots.
void make_group_generators(RZ_INSTANCE* in, RZ_GENERATOR* generator);
void free_group_generators(RZ_INSTANCE* in);
// The pair of the group, or null.
GroupGenerators* group_generators(const RZ_GROUP* group);

// The group-break record of the primary buffer's row at the store's own
// level, or null when the row carries none.
const RZ_GROUP_BREAK* row_group_break(const RZ_INSTANCE* in, int32_t row);

}  // namespace generator

#endif
