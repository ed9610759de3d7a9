// The label cells of a sheet and the constant slots of the copies.
#include "core/api/rzunits.h"
#include "core/nup/nup_local.h"

namespace nup {

// Numbers the label cells, places each in the grid and gives its edges in layout units. An index
// below label_cells goes through cell_of to a row and column, and cell_rect turns these into
// edges. The zero count for a missing row or column setting matters, since a loop bounded by it
// then never reaches the divisions in cell_of.
int32_t label_cells(const RZ_INSTANCE* in) {
  const RZ_LABEL_SETTINGS& l = in->label;
  if (l.rows <= 0 || l.columns <= 0) return 0;
  int16_t n = static_cast<int16_t>(l.rows * l.columns);
  return n > 0 ? n : 0;
}

void cell_of(const RZ_INSTANCE* in, int32_t k, int32_t* row, int32_t* column) {
  const RZ_LABEL_SETTINGS& l = in->label;
  // With 2 rows and 3 columns, k = 3 gives column 1, row 1 when filling downwards, and row 1,
  // column 0 otherwise.
  if (l.topdown) {
    *column = k / l.rows;
    *row = k % l.rows;
  } else {
    *row = k / l.columns;
    *column = k % l.columns;
  }
}

Cell cell_rect(const RZ_INSTANCE* in, int32_t row, int32_t column) {
  const RZ_LABEL_SETTINGS& l = in->label;
  Cell c;
  c.left = (l.columns_spacing + l.width) * column;
  c.right = c.left + l.width + 1;
  c.top = (l.rows_spacing + l.height) * row;
  c.bottom = c.top + l.height + 1;
  return c;
}

int32_t slot_units(const RZ_STATEMENT* slot) {
  if (!slot || slot->kind != RZX_STMT_INT) return 0;
  return reinterpret_cast<const RZ_STMT_INT_T*>(slot)->constant;
}

void set_slot_units(const RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t units) {
  if (!slot || slot->kind != RZX_STMT_INT) return;
  RZ_STMT_INT_T* n = reinterpret_cast<RZ_STMT_INT_T*>(slot);
  n->constant = units;
  // The cached pixels must follow each change of the constant, because the clipping code judges a
  // copy's extent by them.
  n->cached = n->unit_kind == RZ_UNIT_VERTICAL ? rzUnitsToPixelsY(in, units) : rzUnitsToPixelsX(in, units);
}

}  // namespace nup
