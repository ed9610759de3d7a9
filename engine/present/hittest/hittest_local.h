// What the hit tests share: the row whose extent on screen holds a client
// y, and the pane of a client x.
#ifndef KV_PRESENT_HITTEST_LOCAL_H
#define KV_PRESENT_HITTEST_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"

namespace rzhit {

int32_t row_count(const RZ_INSTANCE* in);
// Whether the row's extent on screen (both ends included) holds y.
bool row_holds(RZ_INSTANCE* in, int32_t row, int32_t y);
// The first row on screen whose extent holds y, -1 for none.
int32_t row_at(RZ_INSTANCE* in, int32_t y);
// 1 right of the split of a split view, else 0.
inline int pane_of(const RZ_INSTANCE* in, int32_t x) {
  return in->split_position > 0 && x > in->split_position ? 1 : 0;
}

}  // namespace rzhit

#endif
