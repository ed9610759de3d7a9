// Where a report object puts its child across the parent's pages: a grid
// or crosstab child lays its columns out on the top control's page width,
// starting where the child stands on its first page, and moves to the next
// page as a whole when its first column does not fit there. The child's
// content width reaches every composite parent above it.
#include "core/api/rzattrs.h"
#include "core/api/rzunits.h"
#include "nested_local.h"
#include "present/api/rzlayout.h"

namespace {

using namespace rznested;

constexpr uint16_t kStyleOle = 6;

int32_t margin_pixels(RZ_INSTANCE* in, int32_t units) { return rzUnitsToPixelsX(in, units); }

// The width of one page of the top control: the sheet less both margins
// in preview, else the client area less the left margin.
int32_t page_width(RZ_INSTANCE* top) {
  const int32_t left = margin_pixels(top, top->print.margin_left);
  if (top->state1 & RZ_SF1_PRINT_PREVIEW) return top->page_width - left - margin_pixels(top, top->print.margin_right);
  return top->client_width - left;
}

bool printing(const RZ_INSTANCE* in) {
  return (in->state1 & RZ_SF1_PRINTER_DC) || (in->nested_child && (in->nested_child->flags & RZ_NCX_PRINTING));
}

// What the report object's border adds beside the child, by its style.
int32_t border_pixels(RZ_INSTANCE* parent, RZ_OBJECT* report) {
  RZ_REPORT_OBJ* r = report_of(report);
  switch (r->border ? rzEvalAttrLong(parent, r->border) : 0) {
    case 1: return 8;
    case 3: return 2 * GetSystemMetrics(SM_CXFRAME);
    case 5:
    case 6: return 4;
    default: return 2;
  }
}

// Every composite parent above the child is at least as wide as the child
// reaches in it; skip_first passes the first parent over.
void propagate(RZ_INSTANCE* child, bool skip_first) {
  for (RZ_INSTANCE* c = child; is_child(c) && c->nested_child->parent; c = c->nested_child->parent) {
    RZ_INSTANCE* p = c->nested_child->parent;
    if (skip_first) {
      skip_first = false;
      continue;
    }
    if (p->presentation_style != RZ_STYLE_COMPOSITE) continue;
    const int32_t offset = c->nested_child->x - (is_child(p) ? p->nested_child->x : 0);
    const int32_t own = p->units == c->units ? c->widest_right_edge
                                             : rzPixelsToUnitsX(p, rzUnitsToPixelsX(c, c->widest_right_edge));
    const int32_t reach = rzPixelsToUnitsX(p, offset) + own;
    if (reach > p->widest_right_edge) p->widest_right_edge = reach;
  }
}

}  // namespace

extern "C" int32_t rzGridObjectPlace(RZ_INSTANCE* parent, RZ_OBJECT* report, int32_t x) {
  const int32_t row = parent->eval_row;
  const int32_t index = report_of(report)->report_number - 1;
  RZ_INSTANCE* child = rzNestedSwitchTo(parent, index, row, report->band, report);
  if (!child) return 0;
  auto* rec = reinterpret_cast<RZ_NESTED_CHILD_RECORD*>(rzNestedChildGet(parent, index, row, report->band, report));
  if (!rec) {
    rzNestedLeave(child, row);
    return 0;
  }
  RZ_NESTED_CHILD* ctx = child->nested_child;
  int32_t child_x = rzEvalAttrLong(parent, report_of(report)->x) + (is_child(parent) ? parent->nested_child->x : 0);
  if (x > child_x) child_x = x;
  const int32_t border = rzPixelsToUnitsX(child, border_pixels(parent, report));
  const uint16_t style = child->presentation_style;
  const bool grid = style == RZ_STYLE_GRID || style == RZ_STYLE_CROSSTAB;
  if (!grid || rec->extra_height == 0) {
    child->widest_right_edge = rzComputeContentWidth(child) + border;
    ctx->x = rec->x = child_x;
    propagate(child, style == RZ_STYLE_GRAPH || style == kStyleOle);
  } else {
    const int32_t width = page_width(rzOuterInstance(parent));
    const int32_t rem = width > 0 ? child_x % width : 0;
    const int32_t margins =
        margin_pixels(parent, parent->print.margin_left) + margin_pixels(parent, parent->print.margin_right);
    child_x += rzGridColsStoreNested(child, width, margins, printing(parent), rem);
    child->widest_right_edge += border;
    ctx->x = rec->x = child_x;
    propagate(child, false);
  }
  rzNestedLeave(child, row);
  return child_x;
}
