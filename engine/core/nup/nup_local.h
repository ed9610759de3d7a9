// What the parts of the label layout share: the label cells of a sheet,
// and the constant slots of the copies.
#ifndef KV_NUP_LOCAL_H
#define KV_NUP_LOCAL_H

#include <stdint.h>

#include "core/api/rznup.h"

namespace nup {

// The label cells of one detail line: label rows times label columns as a
// 16-bit product; 0 unless both are positive and the product is.
int32_t label_cells(const RZ_INSTANCE* in);
// The label row and column of cell k.
void cell_of(const RZ_INSTANCE* in, int32_t k, int32_t* row, int32_t* column);

// A label cell in units: its right and bottom one unit past the label.
struct Cell {
  int32_t left, top, right, bottom;
};
Cell cell_rect(const RZ_INSTANCE* in, int32_t row, int32_t column);

// The value of a copy's own integer slot in units, and setting it (the
// pixel value follows by the slot's unit kind).
int32_t slot_units(const RZ_STATEMENT* slot);
void set_slot_units(const RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t units);

}  // namespace nup

#endif
