// Preview, zoom and print state handed to every child of a control's
// report objects, and on to their own children: each child is switched to
// every parent row that has it, changed, marked to be measured again and
// left.
#include <stdint.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "nested_local.h"
#include "present/api/rzpaint.h"

namespace {

using namespace rznested;

using Change = void (*)(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD* rec, void* argument);

void each_child(RZ_INSTANCE* parent, RZ_OBJECT* report, void* argument, Change change, RZ_OBJECT_CALLBACK again) {
  const int32_t index = report_of(report)->report_number - 1;
  for (int32_t r = 0; r < primary_count(parent); ++r) {
    RZ_NESTED_CHILD_RECORD* rec = record_at(parent, index, r, report->band);
    if (!rec || !rec->head.child) continue;
    RZ_INSTANCE* child = rzNestedSwitchTo(parent, index, r, report->band, report);
    if (!child) continue;
    change(child, rec, argument);
    rec->head.state |= RZ_NESTED_ROW_LAYOUT;
    if (child->state2 & RZ_SF2_HAS_NESTED) rzForEachObject(child, argument, again, RZ_OBJ_REPORT);
    rzNestedLeave(child, r);
  }
}

void preview(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD* rec, void* on) {
  if (on) child->state1 |= RZ_SF1_PRINT_PREVIEW;
  else child->state1 &= ~RZ_SF1_PRINT_PREVIEW;
  apply_preview(child);
  rzGdiCacheFree(child, 0);
  rzBandsFreeGdi(child);
  child->nested_child->x = rec->x;
}

void preview_zoom(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD*, void* zoom) {
  if (child->state1 & RZ_SF1_PRINT_PREVIEW) apply_preview(child);
  const auto z = static_cast<int16_t>(reinterpret_cast<intptr_t>(zoom));
  child->preview_zoom = z;
  if (z < 0) child->state1 |= RZ_SF1_PREVIEW_FITS;
  else child->state1 &= ~RZ_SF1_PREVIEW_FITS;
}

void zoom(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD*, void* z) {
  child->zoom = static_cast<int16_t>(reinterpret_cast<intptr_t>(z));
}

void print_mode(RZ_INSTANCE* child, RZ_NESTED_CHILD_RECORD* rec, void* on) {
  apply_print(child);
  if (on) child->nested_child->flags |= RZ_NCX_PRINTING;
  else child->nested_child->flags &= static_cast<uint16_t>(~RZ_NCX_PRINTING);
  rzGdiCacheFree(child, 1);
  rzBandsFreeGdi(child);
  rec->y_device = rec->y_display;
}

}  // namespace

extern "C" int rzNestedSetPreview(RZ_INSTANCE* parent, RZ_OBJECT* report, void* on) {
  each_child(parent, report, on, preview, rzNestedSetPreview);
  return 0;
}

extern "C" int rzNestedSetPreviewZoom(RZ_INSTANCE* parent, RZ_OBJECT* report, void* z) {
  each_child(parent, report, z, preview_zoom, rzNestedSetPreviewZoom);
  return 0;
}

extern "C" int rzNestedSetZoom(RZ_INSTANCE* parent, RZ_OBJECT* report, void* z) {
  each_child(parent, report, z, zoom, rzNestedSetZoom);
  return 0;
}

extern "C" int rzNestedSetPrintMode(RZ_INSTANCE* parent, RZ_OBJECT* report, void* on) {
  each_child(parent, report, on, print_mode, rzNestedSetPrintMode);
  return 0;
}

extern "C" void rzNestedPrintMode(RZ_INSTANCE* in, int on) {
  if (!(in->state2 & RZ_SF2_HAS_NESTED)) return;
  RZ_NESTED_CHILD* ctx = rzNestedContext(in);
  if (!ctx) return;
  if (on) ctx->flags |= RZ_NCX_PRINTING;
  else ctx->flags &= static_cast<uint16_t>(~RZ_NCX_PRINTING);
  rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(on != 0)), rzNestedSetPrintMode, RZ_OBJ_REPORT);
}

extern "C" void rzNestedPreviewMode(RZ_INSTANCE* in, int on) {
  if (!(in->state2 & RZ_SF2_HAS_NESTED)) return;
  rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(on != 0)), rzNestedSetPreview, RZ_OBJ_REPORT);
  rzForEachObject(in, reinterpret_cast<void*>(static_cast<intptr_t>(in->preview_zoom)), rzNestedSetPreviewZoom,
                  RZ_OBJ_REPORT);
}
