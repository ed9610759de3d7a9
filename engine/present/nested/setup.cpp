// Binding a child to a parent row and placing it: where the report object
// puts it in the parent (in display pixels and in the output's device
// pixels), the top control's zoom, preview and print metrics, and the
// child's buffers handed to the row's record.
#include "core/api/rzattrs.h"
#include "nested_local.h"
#include "present/api/rzpaint.h"

namespace {

using namespace rznested;

constexpr uint32_t kScreenMetrics = RZ_SF2_SCREEN_TEXT_METRICS;
constexpr uint32_t kFirstWordPrintBit = 0x40u;

bool printing(const RZ_INSTANCE* in) { return in->nested_child && (in->nested_child->flags & RZ_NCX_PRINTING); }

// The parent's y of the report object in the device pixels of the output
// (the printer's while previewing or printing), and the same in display
// pixels.
struct Place {
  int32_t x, y_device, y_display;
};

Place place(RZ_INSTANCE* parent, RZ_OBJECT* report) {
  RZ_REPORT_OBJ* r = report_of(report);
  Place p{};
  p.x = rzEvalAttrLong(parent, r->x) + (is_child(parent) ? parent->nested_child->x : 0);
  const bool output = printing(parent) || (parent->state1 & RZ_SF1_PRINT_PREVIEW);
  if (!output) {
    p.y_device = p.y_display = rzEvalAttrLong(parent, r->y);
    return p;
  }
  // The parent measures for the printer for the moment.
  const uint32_t saved = parent->state1;
  parent->state1 = (parent->state1 & ~RZ_SF1_PRINT_PREVIEW) | RZ_SF1_PRINTER_DC;
  rzBandsFreeGdi(parent);
  p.y_device = rzEvalAttrLong(parent, r->y);
  parent->state1 = saved;
  rzBandsFreeGdi(parent);
  double y = p.y_device;
  if (saved & RZ_SF1_PRINT_PREVIEW) {
    if (parent->device_dpi_y > 0) y = y * parent->screen_dpi_y / parent->device_dpi_y;
    if (parent->preview_zoom) y = y * parent->preview_zoom * 0.01;
  }
  p.y_display = static_cast<int32_t>(y);
  return p;
}

// The top control's device resolution, page size and margins.
void take_page(RZ_INSTANCE* child, const RZ_INSTANCE* top) {
  child->device_dpi_x = top->device_dpi_x;
  child->device_dpi_y = top->device_dpi_y;
  child->page_height = top->page_height;
  child->page_width = top->page_width;
  child->print.margin_left = top->print.margin_left;
  child->print.margin_right = top->print.margin_right;
  child->print.margin_top = top->print.margin_top;
  child->print.margin_bottom = top->print.margin_bottom;
}

}  // namespace

namespace rznested {

void apply_preview(RZ_INSTANCE* child) {
  RZ_INSTANCE* top = top_of(child);
  if (top == child) return;
  take_page(child, top);
  child->screen_dpi_x = top->screen_dpi_x;
  child->screen_dpi_y = top->screen_dpi_y;
  child->state1 &= ~RZ_SF1_PRINTER_DC;
  child->state2 &= ~kScreenMetrics;
}

void apply_print(RZ_INSTANCE* child) {
  RZ_INSTANCE* top = top_of(child);
  if (top == child) return;
  const uint32_t first = RZ_SF1_PRINTER_DC | kFirstWordPrintBit | RZ_SF1_PREVIEW_FITS | RZ_SF1_PRINT_PREVIEW;
  child->state1 = (child->state1 & ~first) | (top->state1 & first);
  child->state2 = (child->state2 & ~kScreenMetrics) | (top->state2 & kScreenMetrics);
  take_page(child, top);
  child->zoom = top->zoom;
  child->preview_zoom = top->preview_zoom;
}

void setup(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, RZ_NESTED_CHILD_RECORD* rec, bool created,
           int32_t row, HDC) {
  RZ_NESTED_CHILD* ctx = child->nested_child;
  ctx->enter_count = 1;
  ctx->parent_row = row;
  RZ_NESTED_CHILD* pctx = rzNestedContext(parent);
  if (pctx) pctx->flags &= static_cast<uint16_t>(~RZ_NCX_LAYING_OUT);
  const Place p = place(parent, report);
  if (pctx) pctx->flags |= RZ_NCX_LAYING_OUT;
  if (created) {
    RZ_INSTANCE* top = top_of(parent);
    child->preview_zoom = top->preview_zoom;
    child->state1 = (child->state1 & ~RZ_SF1_PREVIEW_FITS) | (top->state1 & RZ_SF1_PREVIEW_FITS);
    child->zoom = top->zoom;
    const uint32_t modes = RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC;
    uint32_t parent_modes = parent->state1 & modes;
    // A previewing parent lays its rows out as for a printer without
    // printing: the child made meanwhile previews with it.
    if ((parent_modes & RZ_SF1_PRINTER_DC) && !printing(parent)) parent_modes = RZ_SF1_PRINT_PREVIEW;
    child->state1 = (child->state1 & ~modes) | parent_modes;
    child->state2 = (child->state2 & ~kScreenMetrics) | (parent->state2 & kScreenMetrics);
    if (child->state1 & RZ_SF1_PRINT_PREVIEW) apply_preview(child);
    if (printing(parent)) {
      ctx->flags |= RZ_NCX_PRINTING;
      apply_print(child);
    }
  }
  ctx->x = p.x;
  ctx->y_device = p.y_device;
  ctx->y_display = p.y_display;
  child_to_record(child, rec);
  rec->report = report;
  rec->parent_row = row;
  rec->x = p.x;
  rec->y_device = p.y_device;
  rec->y_display = p.y_display;
  rec->band_kind = band_kind(parent, report->band).code;
  ctx->band_kind = rec->band_kind;
}

void position(RZ_INSTANCE* parent, RZ_INSTANCE* child, RZ_OBJECT* report, RZ_NESTED_CHILD_RECORD* rec, int32_t,
              HDC) {
  const Place p = place(parent, report);
  RZ_NESTED_CHILD* ctx = child->nested_child;
  ctx->x = rec->x = p.x;
  ctx->y_device = rec->y_device = p.y_device;
  ctx->y_display = rec->y_display = p.y_display;
  RZ_NESTED_CHILD* top_ctx = top_of(parent)->nested_child;
  const char* name = report_of(report)->data_object;
  if (top_ctx && top_ctx->names && name) {
    auto* e = static_cast<RZ_NESTED_NAME_ENTRY*>(shhash_search(top_ctx->names, name));
    if (e && e->first == rec) e->y_device = p.y_device;
  }
}

}  // namespace rznested
