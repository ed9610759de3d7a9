// What the column drag files share: the table, a column's values, the
// header area and the pane of a client x.
#ifndef KV_PRESENT_GRIDMOVE_LOCAL_H
#define KV_PRESENT_GRIDMOVE_LOCAL_H

#include <stdint.h>

#include "present/api/rzgrid.h"
#include "present/api/rzlayout.h"

namespace rzmove {

inline RZ_GRID_COLUMNS* table(RZ_INSTANCE* in) { return static_cast<RZ_GRID_COLUMNS*>(in->grid_columns); }

// A column's x and width in document pixels for the evaluation row.
int32_t column_x(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c);
int32_t column_width(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c);
// Its left edge as a client x of the pane.
int32_t client_x(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c, int pane);

// The client top and bottom (exclusive) of the header area.
int32_t header_top(const RZ_INSTANCE* in);
int32_t header_bottom(RZ_INSTANCE* in);

// 1 when a split exists and x lies right of it.
int pane_of(const RZ_INSTANCE* in, int32_t x);

}  // namespace rzmove

#endif
