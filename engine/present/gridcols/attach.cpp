// Attaching the report's objects to the grid columns they stand over, and
// hiding with a hidden column every object attached to it.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "gridcols_local.h"
#include "kvstg.h"

namespace rzgrid {

namespace {

struct Span {
  int32_t x, width;
};

// x and width of the object (unshared first), in pixels or in its units.
Span span_of(RZ_INSTANCE* in, RZ_OBJECT* o, bool in_units) {
  RZ_STATEMENT** xs = x_slot(o);
  RZ_STATEMENT** ws = width_slot(o);
  if (xs) rzAttrUnshare(in, xs);
  if (ws) rzAttrUnshare(in, ws);
  if (in_units) return {xs ? units(in, *xs) : 0, ws ? static_cast<int16_t>(units(in, *ws)) : 0};
  return {xs ? pixels(in, *xs) : 0, ws ? pixels(in, *ws) : 0};
}

Span column_span(RZ_INSTANCE* in, const RZ_GRID_COLUMN& c, bool in_units) {
  RZ_STATEMENT** xs = x_slot(c.object);
  RZ_STATEMENT** ws = width_slot(c.object);
  if (in_units) return {xs ? units(in, *xs) : 0, ws ? static_cast<int16_t>(units(in, *ws)) : 0};
  return {xs ? pixels(in, *xs) : 0, ws ? pixels(in, *ws) : 0};
}

int32_t entry_for(RZ_INSTANCE* in, RZ_GRID_COLUMNS* t, RZ_OBJECT* o, bool header_list) {
  const int32_t n = t->column_count;
  if (o->band == in->detail_band && (o->kind == RZ_OBJ_COLUMN || o->kind == RZ_OBJ_COMPUTE)) {
    for (int32_t i = n - 1; i >= 1; --i)
      if (t->entries[i].object == o) return i;
    return 0;
  }
  if (header_list) {
    // Several header bands: matched in the object's units.
    const Span s = span_of(in, o, true);
    const int32_t half = s.width > 0 ? s.width / 2 : 0;
    for (int32_t i = 0; i < n - 1; ++i) {
      const Span c = column_span(in, t->entries[i], true);
      if (c.x + c.width >= s.x && c.x <= s.x + half) return i;
    }
    return n - 1;
  }
  const Span s = span_of(in, o, false);
  const int32_t half = s.width > 0 ? s.width / 2 : 0;
  for (int32_t i = n - 1; i >= 1; --i) {
    const Span c = column_span(in, t->entries[i], false);
    if (c.x + c.width < s.x || c.x > s.x + half) continue;
    if (half > 0 ? c.width > 0 : c.width <= 0) return i;
  }
  return 0;
}

void assign_band(RZ_INSTANCE* in, RZ_GRID_COLUMNS* t, RZ_BAND* band, bool header_list) {
  if (!band || !t->column_count) return;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (o->kind == RZ_OBJ_CROSSTAB) continue;
    shlist_insert(t->entries[entry_for(in, t, o, header_list)].objects, o);
  }
}

RZ_STMT_BOOL_T* bool_of(RZ_STATEMENT* s) {
  return s && s->kind == RZX_STMT_BOOL ? reinterpret_cast<RZ_STMT_BOOL_T*>(s) : nullptr;
}

// The object's visible slot made to read 0 for painting, its text kept.
void hide(RZ_INSTANCE* in, RZ_OBJECT* o) {
  if (!o->visible) {
    auto* copy = static_cast<RZ_STMT_BOOL_T*>(kvstg_alc(in->pool, RZ_DEFAULT_STATEMENT_SIZE, in->sub));
    if (!copy) return;
    memset(copy, 0, RZ_DEFAULT_STATEMENT_SIZE);
    copy->h.kind = RZX_STMT_BOOL;
    copy->h.source = kvstg_strdup(in->pool, "1", in->sub);
    copy->constant = 1;
    o->visible = &copy->h;
  }
  if (RZ_STMT_BOOL_T* b = bool_of(o->visible)) {
    b->cached = 0;
    b->dynamic = 0;
  }
}

}  // namespace

void assign_objects(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!t) return;
  const bool several_headers = in->header_bands && in->header_bands->next;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) assign_band(in, t, b, several_headers);
  assign_band(in, t, in->detail_band, false);
  assign_band(in, t, in->footer_band, false);
  assign_band(in, t, in->summary_band, false);
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    assign_band(in, t, g->header, false);
    assign_band(in, t, g->trailer, false);
  }
}

void propagate_hidden(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!t) return;
  for (int32_t i = 0; i < t->column_count; ++i) t->entries[i].visible = hidden(in, t->entries[i].object) ? 0 : 1;
  for (int32_t i = 0; i < t->column_count; ++i) {
    RZ_GRID_COLUMN& c = t->entries[i];
    if (!c.object->visible) continue;
    const bool off = !c.visible;
    for (void* item = shlist_get_first(c.objects); item; item = shlist_get_next(c.objects)) {
      RZ_OBJECT* o = static_cast<RZ_OBJECT*>(item);
      if (o == c.object) continue;
      if (off)
        hide(in, o);
      else if (RZ_STMT_BOOL_T* b = bool_of(o->visible))
        b->dynamic = 1;
    }
  }
}

void count_visible(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = table(in);
  if (!t) return;
  t->visible_count = t->column_count;
  while (t->visible_count > 0 && hidden(in, t->entries[t->visible_count - 1].object)) --t->visible_count;
}

}  // namespace rzgrid
