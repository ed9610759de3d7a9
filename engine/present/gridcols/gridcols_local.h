// What the grid column files share: the table of an instance, an object's
// x and width slots, their values, and writing a slot's pixels, units and
// text.
#ifndef KV_PRESENT_GRIDCOLS_LOCAL_H
#define KV_PRESENT_GRIDCOLS_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "present/api/rzlayout.h"

namespace rzgrid {

inline RZ_GRID_COLUMNS* table(RZ_INSTANCE* in) { return static_cast<RZ_GRID_COLUMNS*>(in->grid_columns); }
// The grid and crosstab presentations keep a table.
bool has_grid(const RZ_INSTANCE* in);

// The slots that are an object's x and width (a line's x1 and x2); null
// for a crosstab or an object without positions.
RZ_STATEMENT** x_slot(RZ_OBJECT* o);
RZ_STATEMENT** width_slot(RZ_OBJECT* o);

// A slot's value in pixels for the evaluation row (cached when it needs no
// evaluation), and its value in the object's units.
int32_t pixels(RZ_INSTANCE* in, RZ_STATEMENT* slot);
int32_t units(RZ_INSTANCE* in, RZ_STATEMENT* slot);

// The object counts as hidden: a visible attribute that is a constant 0.
bool hidden(RZ_INSTANCE* in, RZ_OBJECT* o);
// Shown for the evaluation row: no visible attribute or one not 0.
bool shown(RZ_INSTANCE* in, RZ_OBJECT* o);

// The slot's text becomes the number, followed by what stood from its tab
// on when tail is set.
void set_text(RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t value, bool tail);

// A new zeroed table with room for n entries.
RZ_GRID_COLUMNS* make_table(RZ_INSTANCE* in, int32_t n);
// Appends an entry with a new empty object list.
RZ_GRID_COLUMN* append(RZ_INSTANCE* in, RZ_GRID_COLUMNS* t, RZ_OBJECT* defining);
// Frees the table and its object lists.
void free_table(RZ_INSTANCE* in);

// The build's last steps: objects attached, positions stored, hidden
// columns propagated, the visible columns counted.
void assign_objects(RZ_INSTANCE* in);
void propagate_hidden(RZ_INSTANCE* in);
void count_visible(RZ_INSTANCE* in);
void renumber_tab_order(RZ_INSTANCE* in);

}  // namespace rzgrid

#endif
