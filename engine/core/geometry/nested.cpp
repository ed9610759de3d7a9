// Nested reports: the top, the height and the width of a row's child,
// reached through the presentation's nested-report services.
#include "core/api/rzentries.h"
#include "core/api/rzeval.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "geometry_local.h"

namespace {

// Either pointer can be null on its own, so each is tested before use. A non-null instance has
// been switched to and must be left again, through relayout or done.
struct Child {
  RZ_INSTANCE* instance;
  RZ_NESTED_ROW* record;
};

// Report numbers count from 1, slots from 0.
int32_t band_slot(RZ_OBJECT* report) { return reinterpret_cast<RZ_REPORT_OBJ*>(report)->report_number - 1; }

Child find(RZ_INSTANCE* in, RZ_OBJECT* report, int32_t row) {
  Child c;
  c.instance = rzNestedSwitchTo(in, band_slot(report), row, report->band, report);
  c.record = rzNestedChildGet(in, band_slot(report), row, report->band, report);
  return c;
}

// A missing child asks for layout, and so does a marked record; a missing record alone does not.
bool wants_layout(const Child& c) { return !c.instance || (c.record && (c.record->state & RZ_NESTED_ROW_LAYOUT)); }

bool own_state(const RZ_INSTANCE* in, uint16_t bit) { return in->nested_child && (in->nested_child->state & bit); }

// Leaves the child, lays it out and finds it again.
Child relayout(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row, const Child& c) {
  // The child is left before it is laid out, and both pointers are then looked up anew, so callers
  // must go on with the returned pair.
  if (c.instance) rzNestedLeave(c.instance, row);
  rzNestedLayoutHeight(in, c.instance, report, row, context ? context->dc : nullptr);
  return find(in, report, row);
}

void done(const Child& c, int32_t row) {
  if (c.instance) rzNestedLeave(c.instance, row);
  // Ends the layout request, so the next query for this row does not lay the child out again on
  // its account.
  if (c.record) c.record->state &= static_cast<uint16_t>(~RZ_NESTED_ROW_LAYOUT);
}

// A child's length in print preview: from its device's resolution to its
// screen's, with the preview zoom.
int32_t previewed(const RZ_INSTANCE* in, const RZ_INSTANCE* child, int32_t pixels) {
  if (!(in->state1 & RZ_SF1_PRINT_PREVIEW)) return pixels;
  double v = pixels;
  // With 600 dots per inch on the device, 96 on the screen and a zoom of 50, 1200 becomes 192 and
  // then 96. A resolution or zoom of 0 skips its step, and the fraction is cut off.
  if (child->device_dpi_y > 0) v = v * child->screen_dpi_y / child->device_dpi_y;
  if (in->preview_zoom) v = v * (in->preview_zoom * 0.01);
  return static_cast<int32_t>(v);
}

// Whether this instance or one it is nested in asks for re-measuring.
bool remeasure(const RZ_INSTANCE* in) {
  // Climbs outward from instance to instance and stops at the one that is not nested.
  for (; in && in->nested_child; in = in->nested_child->outer)
    if (in->nested_child->state & RZ_NCS_REMEASURE) return true;
  return false;
}

}  // namespace

int32_t rz_geom_nested_top(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row) {
  Child c = find(in, report, row);
  if (wants_layout(c) || own_state(in, RZ_NCS_RELAYOUT)) c = relayout(in, report, context, row, c);
  int32_t top = 0;
  const RZ_INSTANCE* child = c.instance;
  // Without a laid-out page the top stays 0. Otherwise a first page at 120, a start of 100 and an
  // offset of 5 give 15.
  if (child && child->pages && child->page_last >= 0) {
    const int32_t start = child->nested_child ? child->nested_child->start_y : 0;
    const int32_t offset = c.record ? c.record->offset_y : 0;
    top = previewed(in, child, child->pages[0].top - start - offset);
  }
  // The child is left before the slide-up query below, which replaces the top just worked out.
  done(c, row);
  // A composite's report that slides up stands at its slid-up top.
  if (child && in->presentation_style == RZ_STYLE_COMPOSITE &&
      (report->flags & (RZ_OBJF_SLIDE_UP_DIRECTLY | RZ_OBJF_SLIDE_UP_ALL)))
    return rzNestedSlideTop(in, report, context, row);
  return top;
}

int32_t rz_geom_nested_height(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT* context, int32_t row) {
  // Answered before the child is looked up, so there is nothing to leave.
  if (own_state(in, RZ_NCS_NO_NESTED_HEIGHT)) return 0;
  Child c = find(in, report, row);
  if (wants_layout(c) || remeasure(in)) {
    // Back to the unmeasured mark, so the margin from the earlier layout is not carried into the
    // new one.
    if (c.instance) c.instance->autosize_margin = -1;
    rz_geom_forget_height(report);
    c = relayout(in, report, context, row, c);
  }
  const RZ_INSTANCE* child = c.instance;
  const int32_t height = child && child->nested_child ? previewed(in, child, child->nested_child->height) : 0;
  done(c, row);
  return height;
}

bool rz_geom_nested_width(RZ_INSTANCE* in, RZ_OBJECT* report, RZ_DRAW_CONTEXT*, int32_t row, int32_t* width) {
  RZ_INSTANCE* child = rzNestedSwitchTo(in, band_slot(report), row, report->band, report);
  if (!child) return false;
  // The style is read while the child is switched to; for other styles the function returns false
  // and leaves the width untouched.
  const bool grid = child->presentation_style == RZ_STYLE_GRID || child->presentation_style == RZ_STYLE_CROSSTAB;
  rzNestedLeave(child, row);
  if (!grid) return false;
  RzEvalRow at(in, row);
  rzGridObjectPlace(in, report, 0);
  *width = rzUnitsToPixelsX(child, child->widest_right_edge);
  return true;
}
