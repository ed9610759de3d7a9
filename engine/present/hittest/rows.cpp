// The row under a client y: each row on screen covers its top to its top
// plus its height on the client area, both ends included, so that a point
// on the line between two rows hits the upper one.
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace rzhit {

int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

bool row_holds(RZ_INSTANCE* in, int32_t row, int32_t y) {
  const RZ_ROW_STORE* s = in->row_store;
  if (row < 0 || row >= s->primaryCount) return false;
  const RZ_ROW_LEVEL* l = rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  const int32_t top = rzToClientY(in, in->detail_band, l->top, 1);
  const bool own = (in->detail_band && in->detail_band->height_autosize) || (in->state2 & RZ_SF2_ROW_HEIGHTS);
  const int32_t height = own ? l->height : (in->detail_band ? rzUnitsToPixelsY(in, in->detail_band->height) : 0);
  return top <= y && y <= top + height;
}

int32_t row_at(RZ_INSTANCE* in, int32_t y) {
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || s->firstVisible < 0) return -1;
  for (int32_t r = s->firstVisible; r <= s->lastVisible && r < s->primaryCount; ++r)
    if (row_holds(in, r, y)) return r;
  return -1;
}

}  // namespace rzhit
