// The object index: every column's code table, the list of column objects
// in tab order with the tab stops counted and each column's in-place edit
// controls made, built after the description is created or changed.
// UNFINISHED: the object-name hash is the compiler's and is not rebuilt
// here, and the message box caption does not yet come from the
// application object.
#include <string.h>

#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "kvstg.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzedit.h"
#include "present/api/rzlayout.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int32_t kTextScratch = 512;

template <class F>
void each_band(RZ_INSTANCE* in, F f) {
  f(in->background_band);
  for (RZ_BAND* b = in->header_bands; b; b = b->next) f(b);
  f(in->detail_band);
  f(in->footer_band);
  f(in->summary_band);
  f(in->foreground_band);
  for (RZ_GROUP* g = in->groups; g; g = g->next) {
    f(g->header);
    f(g->trailer);
  }
}

template <class F>
void each_column_object(RZ_INSTANCE* in, F f) {
  each_band(in, [&](RZ_BAND* b) {
    if (b)
      for (RZ_OBJECT* o = b->first_object; o; o = o->next)
        if (o->kind == RZ_OBJ_COLUMN) f(reinterpret_cast<RZ_COLUMN_OBJ*>(o));
  });
}

// Whether the control's column objects take part in tabbing at all.
bool tabbing(const RZ_INSTANCE* in) {
  return in->presentation_style != RZ_STYLE_LABEL && !(in->state2 & RZ_SF2_NESTED) && in->presentation_style != 5 &&
         !(in->style & RZ_WS_DROPDOWN_CHILD);
}

}  // namespace

extern "C" void rzTabListBuild(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s) return;
  RZ_OBJECT* current =
      s->tabOrder && s->currentColumn >= 0 && s->currentColumn < s->tabOrderCount ? s->tabOrder[s->currentColumn] : nullptr;
  int32_t objects = 0;
  each_column_object(in, [&](RZ_COLUMN_OBJ*) { ++objects; });
  const int32_t across = in->rows_per_detail > 1 ? in->rows_per_detail : 1;
  int32_t room = (s->cellCount - 1) * across;
  if (room < objects) room = objects;
  ++room;
  auto* list = static_cast<RZ_OBJECT**>(kvstg_alc(in->pool, sizeof(RZ_OBJECT*) * room, in->sub));
  if (!list) return;
  memset(list, 0, sizeof(RZ_OBJECT*) * room);
  kvstg_fee(in->pool, s->tabOrder);
  s->tabOrder = list;
  int16_t stops = 0, next = 0;
  const bool tabs = tabbing(in);
  each_column_object(in, [&](RZ_COLUMN_OBJ* c) {
    list[next++] = &c->header;
    if (!tabs || c->header.band != in->detail_band || c->tab_sequence == 0) c->tab_sequence = RZ_TAB_NONE;
    if (c->tab_sequence != RZ_TAB_NONE) ++stops;
  });
  s->tabOrderCount = stops;
  rzTabOrderSort(in);
  // The current column stays on its object while that is a tab stop.
  s->currentColumn = -1;
  for (int16_t i = 0; current && i < stops; ++i)
    if (list[i] == current) s->currentColumn = i;
}

extern "C" void rzObjectIndexBuild(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s) return;
  rzResolveColumnList(in);
  s->currentColumn = -1;
  s->currentRow = -1;
  s->largestItem = kTextScratch;
  for (int16_t c = 1; c < s->cellCount; ++c)
    if (s->column[c].length > s->largestItem) s->largestItem = s->column[c].length;
  // The tables first: the drop-down lists are filled from them.
  for (int16_t c = 1; c < s->cellCount; ++c) rzCodeTableBuild(in, c);
  rzTabListBuild(in);
  if (!s->tabOrder) return;
  each_column_object(in, [&](RZ_COLUMN_OBJ* c) {
    rzEditCreateControls(in, &c->header, rzEditRecordIndex(in, &c->header) >= 0);
  });
  s->firstVisible = s->lastVisible = -1;
  rzGridColsBuild(in);
}
