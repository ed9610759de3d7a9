// What the cell moves share: the rows, the tab order and its columns, and
// the view's move to a target cell.
#ifndef KV_CELLMOVE_LOCAL_H
#define KV_CELLMOVE_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "present/api/rzlayout.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace rzmove {

inline int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }
inline int32_t across(const RZ_INSTANCE* in) { return in->rows_per_detail > 1 ? in->rows_per_detail : 1; }
inline const RZ_ROW_LEVEL* level(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}
bool own_heights(const RZ_INSTANCE* in);
int32_t row_height(const RZ_INSTANCE* in);
int32_t height_of(const RZ_INSTANCE* in, int32_t row);
inline bool pixel_mode(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PIXEL_MODE) != 0; }

// The column object at a tab-order index, null outside the order.
RZ_COLUMN_OBJ* tab_column(const RZ_INSTANCE* in, int32_t index);
inline int32_t row_offset(const RZ_INSTANCE* in, int32_t index) {
  const RZ_COLUMN_OBJ* c = tab_column(in, index);
  return c && across(in) > 1 ? c->row_in_detail : 0;
}
// Fetches more rows of a retrieval as needed while its rows are pending
// and the row lies beyond them; false when the control went meanwhile.
bool fetch_for(RZ_INSTANCE* in, int32_t row);

// The view moved to show the cell (row 0-based, tab index or -1) and the
// cell made current; the move code decides how the rows scroll. The
// vertical delta given (or RZ_NO_DELTA) replaces the one the position of
// the row gives.
constexpr int32_t kNoDelta = INT32_MIN;
int32_t move_to(RZ_INSTANCE* in, int32_t code, int32_t row, int32_t column, int32_t vertical);

}  // namespace rzmove

#endif
