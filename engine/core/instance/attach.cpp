// Attaching an instance to its control window: what the instance keeps of
// the screen and its window, its default formats, its rows and its name
// hash.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzinstance.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "core/api/rztext.h"
#include "core/api/rzunits.h"
#include "core/api/rzwindow.h"
#include "fjstr.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/api/rzfilter.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "rows/api/rzspill.h"

namespace {

void compile_default_formats(RZ_INSTANCE* in) {
  in->default_formats[0] = rzFormatMaskCompile(in, "[GENERAL]", RZ_TYPE_NUMBER);
  in->default_formats[1] = rzFormatMaskCompile(in, "[SHORTDATE] [TIME]", RZ_TYPE_DATETIME);
  in->default_formats[2] = rzFormatMaskCompile(in, "[SHORTDATE]", RZ_TYPE_DATE);
  in->default_formats[3] = rzFormatMaskCompile(in, "[TIME]", RZ_TYPE_TIME);
}

void* KVAPI object_name(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

void insert_named(SH_HASH* hash, const RZ_BAND* band) {
  if (!band) return;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (!o->name) continue;
    fjstrlwr(o->name);
    shhash_insert(hash, o);
  }
}

// Every named object of every band, by its lower-cased name; with unique
// keys the first of two equal names is the one found.
void make_name_hash(RZ_INSTANCE* in) {
  int32_t n = in->named_objects;
  in->name_hash = shhash_new(rzHashSize(n + n / 5), object_name, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  if (!in->name_hash) return;
  for (const RZ_BAND* b = in->header_bands; b; b = b->next) insert_named(in->name_hash, b);
  const RZ_BAND* singles[] = {in->footer_band, in->detail_band, in->summary_band, in->background_band,
                              in->foreground_band};
  for (const RZ_BAND* b : singles) insert_named(in->name_hash, b);
  for (const RZ_GROUP* g = in->groups; g; g = g->next) {
    insert_named(in->name_hash, g->header);
    insert_named(in->name_hash, g->trailer);
  }
}

// The row store's part: the spill file of disk storage, the rows the data
// entry kept, loaded with the shape of the control's rows, and the room of
// the largest item. Whether kept rows were loaded.
bool attach_rows(RZ_INSTANCE* in, HWND window) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return false;
  const bool kept = store->keptRowCount != 0;
  if (store->storageMode == RZ_STORAGE_DISK) rzSpillFileOpen(store, in->pool, in->sub);
  store->rowShape.window = window;
  store->rowShape.height = rzUnitsToPixelsY(in, in->detail_band ? in->detail_band->height : 0);
  store->rowShape.groupLevels = static_cast<int16_t>(in->group_count);
  store->rowShape.across = static_cast<int16_t>(in->rows_per_detail);
  if (store->keptRowCount) rzInlineRowsLoad(store, in->pool, in->sub);
  rzSortRows(in);
  if (store->filter) rzFilterApply(in, 0, 0);
  int32_t largest = 512;
  for (int32_t c = 1; c < store->cellCount; ++c)
    if (store->column[c].length > largest) largest = store->column[c].length;
  store->largestItem = largest;
  return kept;
}

void insert_field(RZ_INSTANCE* in, RZ_OBJECT* o) {
  if (!o->name || !in->name_hash) return;
  fjstrlwr(o->name);
  shhash_insert(in->name_hash, o);
}

// The fields by their lower-cased names; each computed field is also told
// to the host window: its name, expression and format texts.
void hash_fields(RZ_INSTANCE* in, HWND window, RZ_OBJECT* first_column) {
  const int32_t n = in->named_objects;
  in->name_hash = shhash_new(rzHashSize(n + n / 5), object_name, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  for (RZ_OBJECT* o = first_column; o; o = o->next) insert_field(in, o);
  for (auto* o = static_cast<RZ_OBJECT*>(in->richtext->compute_list); o; o = o->next) {
    insert_field(in, o);
    const auto* c = reinterpret_cast<const RZ_COMPUTE_OBJ*>(o);
    const char* block[5] = {o->name, c->expression ? c->expression->source : nullptr, nullptr, nullptr,
                            c->format ? c->format->source : nullptr};
    SendMessageA(window, RZRTE_MSG_COMPUTE_DEFINED, 0, reinterpret_cast<LPARAM>(block));
  }
}

}  // namespace

extern "C" RZ_OBJECT* rzRichTextChainColumns(RZ_INSTANCE* in) {
  return in->richtext ? static_cast<RZ_OBJECT*>(in->richtext->column_list) : nullptr;
}

extern "C" void rzInstanceAttachRichText(RZ_INSTANCE* in, HWND window, RZ_OBJECT* first_column) {
  rzScreenMetrics(in);
  compile_default_formats(in);
  SetWindowLongA(window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(in)));
  const bool loaded = attach_rows(in, window);
  hash_fields(in, window, first_column);
  SendMessageA(window, RZRTE_MSG_FIELDS_READY, 0, 0);
  SendMessageA(window, RZRTE_MSG_DOCUMENT_READY, 0, 0);
  if (loaded) SendMessageA(window, RZRTE_MSG_ROWS_LOADED, 0, 0);
}

extern "C" void rzInstanceAttach(RZ_INSTANCE* in, HWND window) {
  in->window = window;
  rzScreenMetrics(in);
  compile_default_formats(in);
  attach_rows(in, window);
  make_name_hash(in);
  // The loaded rows' aggregates and group runs, once computed fields are
  // found by their names.
  rzAggrRecalc(in);
  if (in->groups) rzGroupsRecalc(in);
}
