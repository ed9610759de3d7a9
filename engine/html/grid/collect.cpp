// The report's objects as grid elements: positions and sizes converted as
// for drawing but with the grid's cells per inch as the resolutions, so that
// one unit is one cell.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzattrs.h"
#include "grid_local.h"
#include "present/api/rzpaint.h"

namespace {

// Argument of the object walk. The vector may move its elements while it grows, so lasting
// pointers are taken only after the copy into grid->elements.
struct Collecting {
  const CrzLayoutGrid* grid;
  std::vector<RZ_GRID_ELEMENT> elements;
};

void fill_element(RZ_INSTANCE* in, RZ_GRID_ELEMENT* e, RZ_OBJECT* object) {
  RECT r{};
  rzObjectRect(in, object, &r, 0);
  e->active = 1;
  e->object = object;
  e->left = r.left, e->top = r.top, e->right = r.right, e->bottom = r.bottom;
  // Gives an empty or inverted extent one unit, so that the start and end edges stay distinct and
  // ordered: left 2 with width 0 becomes 2 to 3.
  if (e->bottom <= e->top) e->bottom = e->top + 1;
  if (e->right <= e->left) e->right = e->left + 1;
}

int collect(RZ_INSTANCE* in, RZ_OBJECT* object, void* argument) {
  auto* c = static_cast<Collecting*>(argument);
  if (rzLayoutGridAcceptsObject(c->grid, object)) {
    c->elements.emplace_back();
    fill_element(in, &c->elements.back(), object);
  }
  return 0;
}

// Indices 0 and 1 are the horizontal resolutions, 2 and 3 the vertical ones;
// rzLayoutGridCollectObjects relies on this order when it sets them.
int16_t* resolution(RZ_INSTANCE* in, int i) {
  int16_t* values[] = {&in->device_dpi_x, &in->screen_dpi_x, &in->device_dpi_y, &in->screen_dpi_y};
  return values[i];
}

}  // namespace

extern "C" int rzLayoutGridAcceptsObject(const CrzLayoutGrid* grid, const RZ_OBJECT* object) {
  switch (object->kind) {
    case RZ_OBJ_BITMAP:
    case RZ_OBJ_COMPUTE:
    case RZ_OBJ_TEXT:
    case RZ_OBJ_BUTTON: return 1;
    case RZ_OBJ_COLUMN: {
      // Columns are filtered by an inclusive range. First and last both negative accept every
      // column, 2 to 5 accepts numbers 2 through 5, while 0 to 0 or -1 to 3 accepts no column
      // object. The other accepted kinds ignore the range.
      const int32_t n = reinterpret_cast<const RZ_COLUMN_OBJ*>(object)->column;
      if (grid->first_column >= 0) return grid->last_column >= 1 && grid->first_column <= n && n <= grid->last_column;
      return grid->last_column < 0;
    }
    default: return 0;
  }
}

// Borrows the instance's resolutions for the walk and puts them back before anything can return,
// so a failed allocation can't leave the instance in grid units. It replaces grid->elements, so
// band lists built from an earlier collection must not be used afterwards.
extern "C" int rzLayoutGridCollectObjects(CrzLayoutGrid* grid, RZ_INSTANCE* in) {
  int16_t saved[4];
  for (int i = 0; i < 4; ++i) saved[i] = *resolution(in, i);
  *resolution(in, 0) = *resolution(in, 1) = static_cast<int16_t>(grid->cells_x);
  *resolution(in, 2) = *resolution(in, 3) = static_cast<int16_t>(grid->cells_y);
  // Comes after the switch, and again after the restore, so that GDI data the bands hold for one
  // resolution doesn't carry over to the other.
  rzBandsFreeGdi(in);
  Collecting c{grid, {}};
  rzForEachObject(in, &c, collect, 0);
  for (int i = 0; i < 4; ++i) *resolution(in, i) = saved[i];
  rzBandsFreeGdi(in);
  free(grid->elements);
  grid->element_count = 0;
  // Room for one more element keeps an empty report from looking like a failed allocation.
  grid->elements = static_cast<RZ_GRID_ELEMENT*>(malloc((c.elements.size() + 1) * sizeof(RZ_GRID_ELEMENT)));
  if (!grid->elements) return 0;
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!c.elements.empty()) memcpy(grid->elements, c.elements.data(), c.elements.size() * sizeof(RZ_GRID_ELEMENT));
  grid->element_count = static_cast<int32_t>(c.elements.size());
  return 1;
}

// The list points into grid->elements and stays valid only as long as that array. The caller frees
// out->elements, but not the elements it points to.
extern "C" int rzLayoutGridBandElements(const CrzLayoutGrid* grid, const RZ_BAND* band, RZ_GRID_BAND_ELEMENTS* out) {
  out->count = 0;
  out->elements = static_cast<RZ_GRID_ELEMENT**>(malloc((static_cast<size_t>(grid->element_count) + 1) *
                                                        sizeof(RZ_GRID_ELEMENT*)));
  if (!out->elements) return 0;
  // Collection walks each band's chain in order, so the band's elements
  // stand in its object order.
  for (int32_t i = 0; i < grid->element_count; ++i)
    if (grid->elements[i].object->band == band) out->elements[out->count++] = &grid->elements[i];
  return 1;
}

// Builds one list per existing band, lays them out together so that they share columns, then frees
// the lists; the results stay in the grid and its elements.
extern "C" int rzLayoutGridComputeInstance(CrzLayoutGrid* grid, RZ_INSTANCE* in) {
  std::vector<const RZ_BAND*> order;
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) order.push_back(b);
  order.insert(order.end(), {in->detail_band, in->footer_band, in->summary_band});
  for (const RZ_GROUP* g = in->groups; g; g = g->next) order.insert(order.end(), {g->header, g->trailer});
  std::vector<RZ_GRID_BAND_ELEMENTS> bands;
  bool ok = true;
  for (const RZ_BAND* b : order) {
    if (!b) continue;
    bands.emplace_back();
    // After a failure the remaining lists are left null, so the freeing loop below can run over
    // all of them.
    ok = ok && rzLayoutGridBandElements(grid, b, &bands.back());
  }
  ok = ok && rzLayoutGridComputeLayout(grid, grid->elements, grid->element_count, bands.data(),
                                       static_cast<int32_t>(bands.size()));
  for (RZ_GRID_BAND_ELEMENTS& b : bands) free(b.elements);
  return ok;
}
