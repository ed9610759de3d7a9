// The model's groups, header bands and sort keys copied into the control
// when a regeneration rebuilds its definition.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "clone_local.h"
#include "core/api/rzentries.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"
#include "regen_local.h"
#include "rows/api/rzrowstore.h"

using namespace rzclone;

namespace {

// Rebuilds the control's band and group skeleton from its crosstab model, before objects are
// cloned into it. Header bands and groups are freed and then appended in the model's order, which
// rzCloneTargetBand counts on when it matches bands by position. The new bands hold no objects.
// Without a model the header bands and groups stay as they are.
RZ_SORT_KEYS* copy_sort_keys(RZ_INSTANCE* in, const RZ_SORT_KEYS* keys, bool bind) {
  if (!keys) return nullptr;
  // The block always has room for one key: a count of 0 allocates as much as a count of 1, a count
  // of 3 allocates three.
  const size_t size = offsetof(RZ_SORT_KEYS, keys) + sizeof(RZ_SORT_KEY) * (keys->count ? keys->count : 1);
  auto* copy = static_cast<RZ_SORT_KEYS*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
  if (!copy) return nullptr;
  memset(copy, 0, size);
  copy->count = keys->count;
  for (uint16_t i = 0; i < keys->count; ++i) {
    RZ_STATEMENT* s = rzCloneStatement(in, keys->keys[i].statement);
    // The group keys are bound to this control at once; rzCloneSortKeys passes false and leaves
    // its keys unbound.
    if (s && bind) s->tree = rzBindExprIfAny(in, s->tree);
    copy->keys[i].statement = s;
    copy->keys[i].descending = keys->keys[i].descending;
  }
  return copy;
}

void free_band(RZ_INSTANCE* in, RZ_BAND* band) {
  // Frees the band's two statements and its record but no objects, so the objects must have been
  // freed first.
  if (!band) return;
  if (band->color) rzExprFree(in, band->color);
  if (band->pointer) rzExprFree(in, band->pointer);
  kvstg_fee(in->pool, band);
}

}  // namespace

extern "C" RZ_BAND* rzCloneBand(RZ_INSTANCE* in, const RZ_BAND* model) {
  if (!model) return nullptr;
  auto* band = static_cast<RZ_BAND*>(kvstg_alc(in->pool, sizeof(RZ_BAND), in->sub));
  if (!band) return nullptr;
  // Leaves the object list and the neighbour links null; the callers chain the band themselves.
  memset(band, 0, sizeof *band);
  band->height = model->height;
  band->color = rzCloneStatement(in, static_cast<const RZ_STATEMENT*>(model->color));
  band->pointer = rzCloneStatement(in, static_cast<const RZ_STATEMENT*>(model->pointer));
  band->presentation_a = 0;
  memcpy(band->kept_32, model->kept_32, sizeof band->kept_32);
  band->header_index = model->header_index;
  band->scrolling = model->scrolling;
  band->made = model->made;
  band->height_autosize = model->height_autosize;
  memcpy(band->kept_52, model->kept_52, sizeof band->kept_52);
  return band;
}

// The model's header bands in place of the control's (whose objects are
// gone by now), in the order of their levels.
extern "C" void rzCloneHeaderBands(RZ_INSTANCE* in) {
  RZ_INSTANCE* m = model_of(in);
  if (!m) return;
  for (RZ_BAND* b = in->header_bands; b;) {
    // Read before the band is freed, since the link lies inside it.
    RZ_BAND* next = b->next;
    free_band(in, b);
    b = next;
  }
  in->header_bands = nullptr;
  RZ_BAND* last = nullptr;
  for (const RZ_BAND* b = m->header_bands; b; b = b->next) {
    RZ_BAND* copy = rzCloneBand(in, b);
    // A band that could not be made is passed over and last stays put, so the chain remains whole.
    if (!copy) continue;
    copy->previous = last;
    (last ? last->next : in->header_bands) = copy;
    last = copy;
  }
}

// The model's groups in place of the control's, their bands empty.
extern "C" void rzCloneGroups(RZ_INSTANCE* in) {
  RZ_INSTANCE* m = model_of(in);
  if (!m) return;
  for (RZ_GROUP* g = in->groups; g;) {
    RZ_GROUP* next = g->next;
    free_band(in, g->header);
    free_band(in, g->trailer);
    kvstg_fee(in->pool, g);
    g = next;
  }
  in->groups = nullptr;
  in->group_count = 0;
  RZ_GROUP* last = nullptr;
  for (const RZ_GROUP* g = m->groups; g; g = g->next) {
    // The statements follow the record in the same block, with room for at least one: by_count 0
    // and 1 take the same size.
    const size_t size = offsetof(RZ_GROUP, by) + sizeof(RZ_STATEMENT*) * (g->by_count ? g->by_count : 1);
    auto* copy = static_cast<RZ_GROUP*>(kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub));
    if (!copy) continue;
    memset(copy, 0, size);
    copy->level = g->level;
    copy->by_count = g->by_count;
    for (uint16_t i = 0; i < g->by_count; ++i) {
      copy->by[i] = rzCloneStatement(in, g->by[i]);
      // The copied expression is bound against the control, since the clone is evaluated there and
      // not in the model.
      if (copy->by[i]) copy->by[i]->tree = rzBindExprIfAny(in, copy->by[i]->tree);
    }
    copy->header = rzCloneBand(in, g->header);
    copy->trailer = rzCloneBand(in, g->trailer);
    copy->new_page = g->new_page;
    copy->reset_page_count = g->reset_page_count;
    copy->sort_keys = copy_sort_keys(in, g->sort_keys, true);
    copy->previous = last;
    (last ? last->next : in->groups) = copy;
    last = copy;
    // Counts the groups really made, so the row store's level count below agrees with the list
    // even if one was passed over.
    in->group_count += 1;
  }
  if (in->row_store) in->row_store->rowShape.groupLevels = static_cast<int16_t>(in->group_count);
}

extern "C" void rzCloneSortKeys(RZ_INSTANCE* in) {
  RZ_INSTANCE* m = model_of(in);
  // A model without a row store or keys gives null, which leaves the control without sort keys.
  const RZ_SORT_KEYS* keys = m && m->row_store ? m->row_store->sortKeys : nullptr;
  if (!in->row_store) return;
  in->row_store->sortKeys = copy_sort_keys(in, keys, false);
}

