// The helpers the geometry operations share.
#include "core/api/rzattrs.h"
#include "geometry_local.h"
#include "rows/api/rzrowstore.h"

// Slot values, visibility, cache access and row records are read here for the other geometry
// operations. A plain integer constant is read as stored pixels, and anything else is evaluated
// for the current evaluation row, so callers set that row first.
int32_t rz_geom_value(RZ_INSTANCE* in, RZ_STATEMENT* slot) {
  if (!slot) return 0;
  if (!slot->tree && slot->kind == RZX_STMT_INT) return rzAttrPixels(in, slot);
  return rzEvalAttrLong(in, slot);
}

bool rz_geom_visible(RZ_INSTANCE* in, RZ_OBJECT* object) {
  return !object->visible || rz_geom_value(in, object->visible) != 0;
}

RZ_LAYOUT_CACHE* rz_geom_cache(RZ_OBJECT* object) {
  RZ_LAYOUT_CACHE* cache = static_cast<RZ_LAYOUT_CACHE*>(object->layout_cache);
  return cache && (cache->state & RZ_LC_ENABLED) ? cache : nullptr;
}

void rz_geom_forget_height(RZ_OBJECT* object) {
  RZ_LAYOUT_CACHE* cache = static_cast<RZ_LAYOUT_CACHE*>(object->layout_cache);
  // Cleared even while caching is off, or an old height would count again once it is enabled.
  if (cache) cache->state &= static_cast<uint16_t>(~RZ_LC_HEIGHT_VALID);
}

int32_t rz_geom_row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

RZ_ROW_LEVEL* rz_geom_row_level(const RZ_INSTANCE* in, int32_t row) {
  // The count is 0 without a row store, so passing this test also proves the store exists.
  if (row < 0 || row >= rz_geom_row_count(in)) return nullptr;
  const RZ_ROW_STORE* store = in->row_store;
  RZ_ROW_LEVEL** levels = rzRowTrailer(store->primaryRows[row])->levels;
  return levels ? levels[store->levelIndex] : nullptr;
}

HDC rz_geom_measure_dc(const RZ_INSTANCE* in, const RZ_DRAW_CONTEXT* context) {
  if (!context) return nullptr;
  if ((in->state2 & RZ_SF2_SCREEN_TEXT_METRICS) && context->screen_dc) return context->screen_dc;
  return context->dc;
}

RzLineSpan rz_geom_span(RZ_INSTANCE* in, RZ_STATEMENT* a, RZ_STATEMENT* b) {
  const int32_t va = rz_geom_value(in, a), vb = rz_geom_value(in, b);
  // Equal ends keep a as the low slot; values 20 and 8 give low 8, high 20 and slot b.
  if (vb < va) return {vb, va, b};
  return {va, vb, a};
}
