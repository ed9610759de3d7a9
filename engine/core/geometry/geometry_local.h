// What the geometry operations share: the value of an attribute slot, an
// object's visibility, its layout cache while caching is on, a row's layout
// record, and the evaluation row set for measuring one row.
#ifndef KV_GEOMETRY_LOCAL_H
#define KV_GEOMETRY_LOCAL_H

#include "core/api/rzeval.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "rows/api/rzrow.h"

// The value of an integer slot in pixels: a constant's pixel value, an
// expression's value for the evaluation row; 0 for no slot.
int32_t rz_geom_value(RZ_INSTANCE* in, RZ_STATEMENT* slot);

// Shown unless its visible attribute is 0 for the evaluation row; an
// object without one is shown.
bool rz_geom_visible(RZ_INSTANCE* in, RZ_OBJECT* object);

// The object's layout cache while caching is enabled, else null.
RZ_LAYOUT_CACHE* rz_geom_cache(RZ_OBJECT* object);
// Clears the cached height of the object's cache, enabled or not.
void rz_geom_forget_height(RZ_OBJECT* object);

// The rows of the primary buffer, and the layout record of one of them at
// the store's level (null outside the buffer or without one).
int32_t rz_geom_row_count(const RZ_INSTANCE* in);
RZ_ROW_LEVEL* rz_geom_row_level(const RZ_INSTANCE* in, int32_t row);

// The device the context measures text on: its screen device while the
// instance measures with screen metrics, else its device.
HDC rz_geom_measure_dc(const RZ_INSTANCE* in, const RZ_DRAW_CONTEXT* context);

// The ends of a line across or down: the two slots ordered by their values.
struct RzLineSpan {
  int32_t low, high;
  RZ_STATEMENT* low_slot;
};
RzLineSpan rz_geom_span(RZ_INSTANCE* in, RZ_STATEMENT* a, RZ_STATEMENT* b);

// A nested report in a row: its child's top (0 without a page table), its
// child's laid-out height (0 without a child), and, for a child of a grid
// or crosstab presentation, its widest right edge in pixels (false with
// none: the report's own width applies).
int32_t rz_geom_nested_top(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row);
int32_t rz_geom_nested_height(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row);
bool rz_geom_nested_width(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row, int32_t* width);


#endif
