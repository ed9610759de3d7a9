// A band's rows and cells: a row boundary at every distinct top and bottom
// edge of its elements, and a matrix in which each element holds its
// origin cell and marks the rest of its span as covered. An element placed
// later in the band's order takes a contested cell, and the earlier one
// loses all of its cells.
#include <stdlib.h>
#include <string.h>

#include "grid_local.h"

namespace {

// Row-major lookup without a range check: callers must keep r below matrix_rows and c below
// matrix_stride.
uintptr_t& cell(CrzBandGrid* b, int32_t r, int32_t c) {
  return b->cells[static_cast<size_t>(r) * static_cast<size_t>(b->matrix_stride) + static_cast<size_t>(c)];
}

int32_t edge_y(const RZ_GRID_EVENT* e) { return e->side ? e->element->bottom : e->element->top; }

// Walks the sorted edges and raises the row index whenever y changes. Because the walk starts from
// boundary 0, a first edge below the top leaves row 0 as an empty strip: edges 2, 6 and 10 get
// indices 1, 2 and 3, which makes three rows, and an element from 2 to 6 takes row 1 alone. The
// indices are written into the elements themselves, where fill_cells reads them.
bool form_rows(CrzBandGrid* b, const RZ_GRID_BAND_ELEMENTS* band) {
  GridEvents events;
  if (!events.build(band->elements, band->count)) return false;
  events.sort(rzGridCompareY);
  int32_t boundary = 0, index = 0;
  for (int32_t i = 0; i < events.count; ++i) {
    const RZ_GRID_EVENT* e = events.order[i];
    const int32_t y = edge_y(e);
    if (y != boundary) ++index, boundary = y;
    (e->side ? e->element->row_end : e->element->row_start) = index;
  }
  b->row_count = static_cast<uint16_t>(index);
  return true;
}

// Finds the origin of whatever covers the cell and zeroes its whole span. The climb must come
// first: rows under the origin row are marked covered-above across their full width, and
// covered-left stands just in the origin row.
void clear_occupant(CrzBandGrid* b, int32_t r, int32_t c) {
  while (r > 0 && cell(b, r, c) == RZ_GRID_COVERED_ABOVE) --r;
  while (c > 0 && cell(b, r, c) == RZ_GRID_COVERED_LEFT) --c;
  const uintptr_t word = cell(b, r, c);
  if (word == 0 || word == RZ_GRID_COVERED_LEFT || word == RZ_GRID_COVERED_ABOVE || word == RZ_GRID_EMPTY_ROW) return;
  const RZ_GRID_ELEMENT* e = reinterpret_cast<const RZ_GRID_ELEMENT*>(word);
  for (int32_t i = e->row_start; i < e->row_end; ++i)
    for (int32_t j = e->column_start; j < e->column_end; ++j) cell(b, i, j) = 0;
}

bool fill_cells(CrzBandGrid* b, const RZ_GRID_BAND_ELEMENTS* band) {
  b->matrix_rows = b->row_count, b->matrix_stride = b->column_count;
  // The extra word keeps the request above zero bytes, so a null result means a failed allocation
  // even when there are no columns.
  b->cells = static_cast<uintptr_t*>(
      calloc(static_cast<size_t>(b->matrix_rows) * static_cast<size_t>(b->matrix_stride) + 1, sizeof(uintptr_t)));
  if (!b->cells) return false;
  for (int32_t k = 0; k < band->count; ++k) {
    RZ_GRID_ELEMENT* e = band->elements[k];
    for (int32_t r = e->row_start; r < e->row_end && r < b->matrix_rows; ++r)
      for (int32_t c = e->column_start; c < e->column_end && c < b->matrix_stride; ++c) {
        // Clearing the earlier element before writing keeps a half-overwritten span from staying
        // behind with a lost origin.
        if (cell(b, r, c) != 0) clear_occupant(b, r, c);
        cell(b, r, c) = r > e->row_start   ? RZ_GRID_COVERED_ABOVE
                        : c > e->column_start ? RZ_GRID_COVERED_LEFT
                                              : reinterpret_cast<uintptr_t>(e);
      }
  }
  // Must follow the placing, since a mark set earlier would count as an occupant. It says that
  // column 0 is free, while later columns of the row may still hold elements.
  for (int32_t r = 0; r < b->matrix_rows && b->matrix_stride > 0; ++r)
    if (cell(b, r, 0) == 0) cell(b, r, 0) = RZ_GRID_EMPTY_ROW;
  return true;
}

}  // namespace

// Needs the grid's columns computed beforehand. The memset drops an old cells pointer, so a grid
// that was prepared before has to go through rzBandGridFree first. An empty band, or one at most
// one unit high, succeeds with zero rows and no matrix.
extern "C" int rzBandGridPrepare(CrzBandGrid* b, const CrzLayoutGrid* grid, const RZ_GRID_BAND_ELEMENTS* band,
                                 int32_t band_height) {
  memset(b, 0, sizeof *b);
  b->column_count = grid->column_count;
  if (band->count == 0 || band_height <= 1) return 1;
  return form_rows(b, band) && fill_cells(b, band);
}

// Zeroing matrix_rows makes later rzBandGridCell calls return 0 instead of reading freed memory.
extern "C" void rzBandGridFree(CrzBandGrid* b) {
  free(b->cells);
  b->cells = nullptr, b->row_count = 0, b->matrix_rows = 0;
}

// An index outside the matrix gives 0, the same answer as a cell that no element holds.
extern "C" uintptr_t rzBandGridCell(const CrzBandGrid* b, int32_t r, int32_t c) {
  if (r < 0 || r >= b->matrix_rows || c < 0 || c >= b->matrix_stride) return 0;
  return b->cells[static_cast<size_t>(r) * static_cast<size_t>(b->matrix_stride) + static_cast<size_t>(c)];
}
