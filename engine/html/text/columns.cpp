// The columns of the text export: every placed object's left edge and
// centre decide the column range it falls in; the detail band's objects
// are placed first and widen their ranges, the other bands' objects follow.
#include <algorithm>

#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "exporter.h"

namespace {

// Left edge, then right edge (its low 16 bits), then top edge.
bool before(const RZ_GRID_ELEMENT* a, const RZ_GRID_ELEMENT* b) {
  if (a->left != b->left) return a->left < b->left;
  const uint16_t ra = static_cast<uint16_t>(a->right), rb = static_cast<uint16_t>(b->right);
  if (ra != rb) return ra < rb;
  return a->top < b->top;
}

}  // namespace

bool RZ_TEXT_EXPORTER::placeable(RZ_GRID_ELEMENT* e) {
  RZ_OBJECT* o = e->object;
  if (o->visible && rzEvalAttrLong(instance, o->visible) == 0) return false;
  return rzObjectWidth(instance, o) != 0;
}

void rzTextPlaceItem(RZ_TEXT_EXPORTER* x, RZ_GRID_ELEMENT* e) {
  if (!x->placeable(e)) return;
  const bool detail = e->object->band == x->instance->detail_band;
  const int32_t left = e->left, width = e->right - e->left;
  const double centre = left + width / 2.0;
  auto& ranges = x->ranges;
  for (size_t i = 0; i < ranges.size(); ++i) {
    RZ_TEXT_COLUMN_RANGE& r = ranges[i];
    if (left >= r.left && centre <= r.right) {
      if (detail && width > r.right - r.left) r.right = r.left + width;
      if (width > 1) r.entries.push_back(e);
      return;
    }
    if (left == r.left || (left < r.left && centre >= r.left)) {
      r.entries.push_back(e);
      return;
    }
    if (left < r.left && centre < r.left) {
      RZ_TEXT_COLUMN_RANGE added{left, r.left, {e}};
      ranges.insert(ranges.begin() + static_cast<std::ptrdiff_t>(i), added);
      return;
    }
  }
  ranges.push_back(RZ_TEXT_COLUMN_RANGE{left, e->right, {e}});
}

void rzTextLayoutColumns(RZ_TEXT_EXPORTER* x) {
  std::vector<RZ_GRID_ELEMENT*> detail, others;
  for (int32_t i = 0; i < x->grid.element_count; ++i) {
    RZ_GRID_ELEMENT* e = &x->grid.elements[i];
    (e->object->band == x->instance->detail_band ? detail : others).push_back(e);
  }
  std::stable_sort(detail.begin(), detail.end(), before);
  std::stable_sort(others.begin(), others.end(), before);
  x->ranges.clear();
  for (RZ_GRID_ELEMENT* e : detail) rzTextPlaceItem(x, e);
  for (RZ_GRID_ELEMENT* e : others) rzTextPlaceItem(x, e);
  for (size_t i = 0; i < x->ranges.size(); ++i)
    for (RZ_GRID_ELEMENT* e : x->ranges[i].entries) {
      e->column_start = static_cast<int32_t>(i);
      e->column_end = static_cast<int32_t>(i) + 1;
    }
  x->grid.column_count = static_cast<uint16_t>(x->ranges.size());
}

int RZ_TEXT_EXPORTER::ComputeLayout() {
  if (laid_out) return 1;
  laid_out = rzLayoutGridCollectObjects(&grid, instance);
  // A label keeps the layout grid's own columns.
  if (instance->presentation_style == RZ_STYLE_LABEL)
    return laid_out = laid_out && rzLayoutGridComputeInstance(&grid, instance);
  // Entries no range took stay out of every band.
  for (int32_t i = 0; i < grid.element_count; ++i) grid.elements[i].column_start = -1;
  if (laid_out) rzTextLayoutColumns(this);
  return laid_out;
}
