// The layout grid's columns: overlaps removed band by band, then one
// column boundary wherever an element's left or right edge lies more than
// one grid unit past the current boundary.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "grid_local.h"

namespace {

// Turns the elements' left and right edges into table columns and stores in each element the
// column range it spans. The compute call sorts the edges by x, lets the bands resolve their
// overlaps if the grid asks for it, and sweeps the edges once to form the columns. The grid must
// be initialised before the first compute, because forming columns frees the previous array.
int32_t edge_x(const RZ_GRID_EVENT* e) { return e->side ? e->element->right : e->element->left; }

bool form_columns(CrzLayoutGrid* grid, const GridEvents& events) {
  std::vector<RZ_GRID_COLUMN> columns(1, RZ_GRID_COLUMN{0, 0, 0});
  int32_t boundary = 0, index = 0;
  for (int32_t i = 0; i < events.count; ++i) {
    const RZ_GRID_EVENT* e = events.order[i];
    const int32_t x = edge_x(e);
    // The boundary stays at the edge that set it, so edges 10, 11 and 12 give boundaries 10 and
    // 12: 11 joins 10, but 12 is two units away.
    if (x != boundary && x != boundary + 1) {
      columns[static_cast<size_t>(index)].end = x;
      ++index;
      columns.push_back(RZ_GRID_COLUMN{x, x, 0});
      boundary = x;
    }
    (e->side ? e->element->column_end : e->element->column_start) = index;
  }
  free(grid->columns);
  // The extra slot keeps the size above zero when there is no boundary, since calloc may answer
  // null for zero bytes and that would read as failure.
  grid->columns = static_cast<RZ_GRID_COLUMN*>(calloc(static_cast<size_t>(index) + 1, sizeof(RZ_GRID_COLUMN)));
  if (!grid->columns) return false;
  for (int32_t c = 0; c < index; ++c) {
    grid->columns[c] = columns[static_cast<size_t>(c)];
    grid->columns[c].width = (grid->columns[c].end - grid->columns[c].start) * RZ_GRID_PIXELS;
  }
  grid->column_count = static_cast<uint16_t>(index);
  grid->table_width = boundary * RZ_GRID_PIXELS;
  return true;
}

}  // namespace

extern "C" void rzLayoutGridInit(CrzLayoutGrid* grid, int32_t first, int32_t last, uint16_t cells_x,
                                 uint16_t cells_y, uint32_t resolve) {
  // Overwrites the array pointers without freeing them, so a grid already in use goes through
  // rzLayoutGridFree first.
  memset(grid, 0, sizeof *grid);
  grid->first_column = first, grid->last_column = last;
  grid->cells_x = cells_x, grid->cells_y = cells_y;
  grid->resolve_overlaps = resolve;
}

extern "C" void rzLayoutGridFree(CrzLayoutGrid* grid) {
  free(grid->columns);
  free(grid->elements);
  grid->columns = nullptr, grid->column_count = 0;
  grid->elements = nullptr, grid->element_count = 0;
}

extern "C" int rzLayoutGridComputeLayout(CrzLayoutGrid* grid, RZ_GRID_ELEMENT* elements, int32_t count,
                                         const RZ_GRID_BAND_ELEMENTS* bands, int32_t band_count) {
  std::vector<RZ_GRID_ELEMENT*> all(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) all[static_cast<size_t>(i)] = &elements[i];
  GridEvents events;
  if (!events.build(all.data(), count)) return 0;
  events.sort(rzGridCompareX);
  if (grid->resolve_overlaps) {
    bool changed = false;
    for (int32_t b = 0; b < band_count; ++b) {
      const int result = rzGridResolveBand(&bands[b]);
      if (result < 0) return 0;
      changed = changed || result > 0;
    }
    // Resolving moves elements, and the sweep reads their edges through the events, so the earlier
    // order may no longer ascend.
    if (changed) events.sort(rzGridCompareX);
  }
  return form_columns(grid, events);
}
