// DESTROY name, DESTROY column name, DESTROY column #n: an object, or a
// table column with its object and its values in every row. A destroyed
// column keeps its slot, marked not written, so that the other columns keep
// their numbers; a later CREATE of a table column takes the slot again.
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzcompile.h"
#include "core/api/rzexpr.h"
#include "core/api/rzservices.h"
#include "fjstr.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "core/api/rznup.h"
#include "present/api/rzchildwin.h"
#include "present/api/rzcontrol.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int kError = 1;
constexpr size_t kNameMax = 127;

bool holds_objects(const RZ_BAND* band) { return band && band->first_object; }

// The object leaves the name hash (when it is the one hashed under its
// name) and is released.
void release_named(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  SH_HASH* hash = c->target->name_hash;
  if (hash && object->name && shhash_search(hash, object->name) == object) shhash_remove(hash);
  rzObjectFree(c, object);
}

// The table column named (lower case) or numbered by the next token: its
// number, or 0 for none (an unknown or destroyed column); -1 when the next
// token is neither.
int16_t column_to_destroy(RZ_MODIFY_CONTEXT* c) {
  const RZ_ROW_STORE* store = c->target->row_store;
  if (SH_TOKEN_VALUE* digits = shtoken(c->tokens, SH_TOKEN_NUMBER_SIGN)) {
    const bool short_enough = strlen(digits->text) <= 5;
    const long n = strtol(digits->text, nullptr, 10);
    rzTokenRelease(digits);
    if (!store || !short_enough || n < 1 || n >= store->cellCount) return 0;
    return (store->column[n].flags & RZ_COL_NOT_WRITTEN) && !store->column[n].name ? 0 : static_cast<int16_t>(n);
  }
  SH_TOKEN_VALUE* name = shtoken(c->tokens, SH_TOKEN_NAME);
  if (!name) return -1;
  int16_t found = 0;
  if (store && strlen(name->text) <= kNameMax)
    for (int16_t k = 1; k < store->cellCount && !found; ++k)
      if (store->column[k].name && !_stricmp(store->column[k].name, name->text)) found = k;
  rzTokenRelease(name);
  return found;
}

// Column k's cell of each of the rows freed and null; an original value
// the row kept for it too.
void free_row_cells(RZ_INSTANCE* in, int16_t k, RZ_ROW** rows, int32_t count) {
  RZ_ROW_STORE* s = in->row_store;
  for (int32_t r = 0; rows && r < count; ++r) {
    RZ_ROW* row = rows[r];
    if (!row) continue;
    if (row[k]) rzItemFreeStored(s, in->pool, k, s->storageMode, row[k]);
    row[k] = 0;
    RZ_ROW_TRAILER* t = rzRowTrailer(row);
    if (t && t->original && t->original[k] != RZ_ORIGINAL_UNCHANGED) {
      if (t->original[k]) rzItemFreeStored(s, in->pool, k, s->storageMode, t->original[k]);
      t->original[k] = RZ_ORIGINAL_UNCHANGED;
    }
  }
}

// Column k's cell in every buffer and in the rows the criteria keep aside
// (the criteria rows, or in query mode the data rows), and its criteria.
void free_cells(RZ_INSTANCE* in, int16_t k) {
  RZ_ROW_STORE* s = in->row_store;
  for (RZ_BUFFER buffer : {RZ_DELETE, RZ_FILTER, RZ_PRIMARY}) {
    RZ_BUFFER_FIELDS f;
    if (rzBufferFields(s, buffer, &f)) free_row_cells(in, k, *f.rows, *f.count);
  }
  if (RZ_QUERY_CRITERIA* table = s->criteria) {
    free_row_cells(in, k, table->savedRows, table->savedCount);
    rzQueryCritFreeColumn(in, table, k);
  }
}

void free_text(RZ_INSTANCE* in, char* text) {
  if (text) kvstg_fee(in->pool, text);
}

}  // namespace

extern "C" int rzModifyDestroyTableColumn(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = c->target;
  const int16_t k = column_to_destroy(c);
  if (k < 0) return kError;
  if (k == 0 || in->presentation_style == RZ_STYLE_CROSSTAB) return 0;
  RZ_ROW_STORE* s = in->row_store;
  RZ_COLUMN* column = &s->column[k];
  if (RZ_OBJECT* object = column->displayObject) release_named(c, object);
  if (in->window) rzResetColumnValues(in->window, k);
  free_cells(in, k);
  column = &s->column[k];
  const bool computed = column->compute.statement != nullptr;
  const bool blob = column->type == RZ_TYPE_BLOB || column->type == RZ_TYPE_OLE;
  for (char* text : {column->name, column->dbName, column->initial, column->values}) free_text(in, text);
  for (RZ_STATEMENT* statement : {column->compute.statement, column->validation.statement,
                                  column->validationMsg.statement})
    rzFreeAttrExpr(c, statement);
  memset(column, 0, sizeof *column);
  column->flags = RZ_COL_NOT_WRITTEN;
  if (computed && s->computedColumns > 0) --s->computedColumns;
  if (blob && s->blobColumns > 0) --s->blobColumns;
  return 0;
}

extern "C" int rzModifyDestroy(RZ_MODIFY_CONTEXT* c) {
  SH_TOKEN_VALUE* v = shtoken(c->tokens, SH_TOKEN_NAME);
  if (!v) return kError;
  char name[kNameMax + 1];
  const bool fits = strlen(v->text) <= kNameMax;
  if (fits) {
    memcpy(name, v->text, strlen(v->text) + 1);
    fjstrlwr(name);
  }
  rzTokenRelease(v);
  if (!fits) return kError;
  RZ_INSTANCE* in = c->target;
  const bool summary = holds_objects(in->summary_band);
  // The label copies of the detail band's objects share their statements:
  // they go first and are made again from what is left.
  const bool labels = in->presentation_style == RZ_STYLE_LABEL;
  if (labels) rzBandTempObjectFree(in);
  int code = 0;
  if (!strcmp(name, "column")) {
    code = rzModifyDestroyTableColumn(c);
  } else if (RZ_OBJECT* object = rzObjectByName(in, name, kNameMax)) {
    release_named(c, object);
  } else {
    code = kError;
  }
  if (labels) {
    rzBuildLabelLayout(in);
    c->relayout = 1;
  }
  rzResolveColumnList(in);
  if (!code && in->grid_columns) c->grid_rebuild = 1;
  if (in->row_store && in->row_store->tabOrderCount <= 0) in->row_store->currentColumn = -1;
  if (holds_objects(in->summary_band) != summary) {
    rzSetExtent(in, in->client_width, in->client_height);
    c->relayout = 1;
  }
  return code;
}
