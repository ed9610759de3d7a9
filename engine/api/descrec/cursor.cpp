// The cursor of the description interface: opening it over an instance
// (the region records built once, in layout order), the region and object
// walks, the object's kind, and closing it with every block made for it.
#include <string.h>

#include "core/api/rzwriter.h"
#include "descrec_local.h"
#include "shlist.h"

namespace descrec {

void* block(rzInfoCursor* cursor, size_t size) {
  void* b = kvstg_alc(cursor->pool, static_cast<DWORD>(size), cursor->sub);
  if (!b) return nullptr;
  memset(b, 0, size);
  if (!shlist_insert(cursor->allocations, b)) {
    kvstg_fee(cursor->pool, b);
    return nullptr;
  }
  return b;
}

rzInfoSortBlock* sort_block(rzInfoCursor* cursor, const RZ_SORT_KEYS* keys) {
  if (!keys) return nullptr;
  auto* out = static_cast<rzInfoSortBlock*>(block(cursor, 2 + 5 * static_cast<size_t>(keys->count)));
  if (!out) return nullptr;
  out->count = keys->count;
  for (uint16_t i = 0; i < keys->count; ++i) {
    out->keys[i].text = text(keys->keys[i].statement);
    out->keys[i].direction = keys->keys[i].descending ? 'd' : 'a';
  }
  return out;
}

}  // namespace descrec

using descrec::text;

namespace {

// A zeroed region record of the kind, from the band when there is one;
// null without memory.
rzInfoRegionRecord* new_region(rzInfoCursor* cursor, const RZ_BAND* band, uint16_t kind) {
  auto* r = static_cast<rzInfoRegionRecord*>(kvstg_alc(cursor->pool, sizeof(rzInfoRegionRecord), cursor->sub));
  if (!r) return nullptr;
  memset(r, 0, sizeof *r);
  if (band) {
    r->first_object = band->first_object;
    r->height = band->height;
    r->pointer = text(band->pointer);
    r->color = text(band->color);
    r->height_autosize = band->height_autosize;
  }
  r->kind = kind;
  return r;
}

// Enters the record in the region list: appended, or after the current
// node; null (the record freed) when that fails.
rzInfoRegionRecord* enter_region(rzInfoCursor* cursor, rzInfoRegionRecord* r, bool after_current) {
  if (!r) return nullptr;
  if (after_current ? shlist_addafter(cursor->regions, r) : shlist_insert(cursor->regions, r)) return r;
  kvstg_fee(cursor->pool, r);
  return nullptr;
}

rzInfoRegionRecord* add_region(rzInfoCursor* cursor, const RZ_BAND* band, uint16_t kind) {
  return enter_region(cursor, new_region(cursor, band, kind), false);
}

// The group's by-expression texts into the region record.
void add_by(rzInfoCursor* cursor, rzInfoRegionRecord* r, const RZ_GROUP* g) {
  if (!g->by_count) return;
  auto* by = static_cast<const char**>(descrec::block(cursor, 4 * static_cast<size_t>(g->by_count)));
  if (!by) return;
  for (uint16_t i = 0; i < g->by_count; ++i) by[i] = text(g->by[i]);
  r->by_count = g->by_count;
  r->by_expressions = by;
}

void build_regions(rzInfoCursor* cursor, RZ_INSTANCE* in) {
  if (in->background_band) add_region(cursor, in->background_band, RZ_INFO_REGION_BACKGROUND);
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (rzInfoRegionRecord* r = add_region(cursor, b, RZ_INFO_REGION_HEADER))
      r->number = static_cast<uint16_t>(b->header_index);
  uint16_t groups = 0;
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    rzInfoRegionRecord* r = add_region(cursor, g->header, RZ_INFO_REGION_GROUP_HEADER);
    ++groups;
    if (!r) continue;
    r->number = groups;
    add_by(cursor, r, g);
    r->sort = descrec::sort_block(cursor, g->sort_keys);
    r->new_page = g->new_page;
    r->reset_page_count = g->reset_page_count;
  }
  add_region(cursor, in->detail_band, RZ_INFO_REGION_DETAIL);
  SH_LIST_NODE* detail = shlist_curr_node(cursor->regions);
  // Each trailer goes directly after the detail: the last group's ends up
  // next to it, numbered 1, the first group's last, numbered by the count.
  uint16_t number = groups;
  for (const RZ_GROUP* g = in->groups; g; g = g->next, --number) {
    shlist_set_current(cursor->regions, detail);
    rzInfoRegionRecord* r = enter_region(cursor, new_region(cursor, g->trailer, RZ_INFO_REGION_GROUP_TRAILER), true);
    if (!r) continue;
    r->number = number;
    add_by(cursor, r, g);
  }
  add_region(cursor, in->summary_band, RZ_INFO_REGION_SUMMARY);
  add_region(cursor, in->footer_band, RZ_INFO_REGION_FOOTER);
  if (in->foreground_band) add_region(cursor, in->foreground_band, RZ_INFO_REGION_FOREGROUND);
  shlist_set_current(cursor->regions, nullptr);
}

// Copies the current region out and makes its first object current.
int32_t copy_region(rzInfoCursor* cursor, const rzInfoRegionRecord* r, rzInfoRegionRecord* out) {
  if (!r) return 0;
  memcpy(out, r, sizeof *r);
  cursor->current_object = r->first_object;
  return 1;
}

// The first object from there on that the engine did not generate.
RZ_OBJECT* own_object(RZ_OBJECT* object) {
  while (object && (object->flags & RZ_OBJF_GENERATED)) object = object->next;
  return object;
}

}  // namespace

extern "C" {

KVEXPORT void KVAPI rzInfoBegin(RZ_INSTANCE* instance, rzInfoCursor* cursor) {
  memset(cursor, 0, sizeof *cursor);
  if (!instance) return;
  // A dynamic crosstab is described by the definition it generated.
  if (instance->crosstab_definition && rzWriterDynamicCrosstab(instance)) instance = instance->crosstab_definition;
  cursor->instance = instance;
  cursor->pool = instance->pool;
  cursor->sub = instance->sub;
  cursor->column_position = 0xFFFF;
  cursor->allocations = shlist_new(instance->pool, instance->sub);
  cursor->regions = shlist_new(instance->pool, instance->sub);
  build_regions(cursor, instance);
}

KVEXPORT int32_t KVAPI rzInfoEnd(rzInfoCursor* cursor) {
  if (!cursor) return 0;
  if (cursor->allocations) shlist_deleteFree(cursor->allocations);
  if (cursor->regions) shlist_deleteFree(cursor->regions);
  cursor->allocations = nullptr;
  cursor->regions = nullptr;
  cursor->current_object = nullptr;
  return 0;
}

KVEXPORT int32_t KVAPI rzInfoRegionFirst(rzInfoCursor* cursor, rzInfoRegionRecord* region) {
  return copy_region(cursor, static_cast<const rzInfoRegionRecord*>(shlist_get_first(cursor->regions)), region);
}

KVEXPORT int32_t KVAPI rzInfoRegionNext(rzInfoCursor* cursor, rzInfoRegionRecord* region) {
  if (!shlist_curr_node(cursor->regions)) return 0;
  return copy_region(cursor, static_cast<const rzInfoRegionRecord*>(shlist_get_next(cursor->regions)), region);
}

KVEXPORT RZ_OBJECT* KVAPI rzInfoGetFirstObject(rzInfoCursor* cursor) {
  const auto* r = static_cast<const rzInfoRegionRecord*>(shlist_get_curr(cursor->regions));
  cursor->current_object = r ? own_object(r->first_object) : nullptr;
  return cursor->current_object;
}

KVEXPORT RZ_OBJECT* KVAPI rzInfoGetNextObject(rzInfoCursor* cursor) {
  if (!cursor->current_object) return nullptr;
  cursor->current_object = own_object(cursor->current_object->next);
  return cursor->current_object;
}

KVEXPORT int32_t KVAPI rzInfoGetObjectType(rzInfoCursor*, RZ_OBJECT* object) {
  return object && object->kind <= RZ_OBJ_GROUPBOX ? object->kind : -1;
}

}  // extern "C"
