// A band's slot word and kind code, the record of a report object in a
// row, the parent's report entries and the nested context.
#include <string.h>

#include "core/api/rzgeometry.h"
#include "kvstg.h"
#include "nested_local.h"

namespace rznested {

// The slot indexes the row's nested slot arrays, and a negative one, given for a null or unknown
// band, makes rzRowBandSlotGet and rzRowBandSlotSet stop before they index.
BandKind band_kind(const RZ_INSTANCE* in, const RZ_BAND* band) {
  if (!band) return {-1, 1};
  if (band == in->detail_band) return {0, RZ_NBK_DETAIL};
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return {1, RZ_NBK_HEADER};
  if (band == in->footer_band) return {2, RZ_NBK_FOOTER};
  if (band == in->background_band) return {6, RZ_NBK_BACKGROUND};
  if (band == in->foreground_band) return {5, RZ_NBK_FOREGROUND};
  if (band == in->summary_band) return {8, RZ_NBK_SUMMARY};
  // Every group's header shares slot 3 and every trailer slot 4, so only the record index tells
  // reports of different groups apart.
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    if (g->header == band) return {3, RZ_NBK_GROUP_HEADER};
    if (g->trailer == band) return {4, RZ_NBK_GROUP_TRAILER};
  }
  return {-1, 1};
}

RZ_NESTED_CHILD_RECORD* record_at(RZ_INSTANCE* parent, int32_t index, int32_t row, RZ_BAND* band) {
  RZ_NESTED_SLOT_ARRAY* slot = nullptr;
  // Create is 0 here, so a lookup never allocates the row's slot block.
  if (!parent || index < 0 || row < 0 || !rzRowBandSlotGet(parent, band, row, &slot, 0) || !slot) return nullptr;
  // With a count of 3, indexes 0 to 2 are read and 3 gives null.
  return static_cast<uint32_t>(index) < slot->count ? slot->records[index] : nullptr;
}

// Without make, neither the context nor an entry is created, so callers must expect null; with
// make, null means an allocation failed.
RZ_NESTED_REPORT* report_entry(RZ_INSTANCE* parent, RZ_OBJECT* report, bool make) {
  RZ_NESTED_CHILD* ctx = make ? rzNestedContext(parent) : parent->nested_child;
  if (!ctx) return nullptr;
  for (RZ_NESTED_REPORT* e = ctx->reports; e; e = e->next)
    if (e->report == report) return e;
  if (!make) return nullptr;
  auto* e = static_cast<RZ_NESTED_REPORT*>(kvstg_alc(parent->pool, sizeof(RZ_NESTED_REPORT), parent->sub));
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  e->report = report;
  e->next = ctx->reports;
  ctx->reports = e;
  return e;
}

}  // namespace rznested

using namespace rznested;

extern "C" RZ_NESTED_CHILD* rzNestedContext(RZ_INSTANCE* in) {
  if (in->nested_child) return in->nested_child;
  auto* ctx = static_cast<RZ_NESTED_CHILD*>(kvstg_alc(in->pool, sizeof(RZ_NESTED_CHILD), in->sub));
  if (!ctx) return nullptr;
  memset(ctx, 0, sizeof *ctx);
  // Row 0 is a real row, so the zeroed field becomes -1 until setup binds one.
  ctx->parent_row = -1;
  in->nested_child = ctx;
  return ctx;
}

