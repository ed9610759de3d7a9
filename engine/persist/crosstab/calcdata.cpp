// The data computation of a crosstab control: after a retrieval into the
// source store its rows are grouped into result rows and output columns,
// put away in the control's temporary storage, and loaded into the columns
// of the displayed store.
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/api/rzcrosstab.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "core/api/rztext.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzrowstore.h"
#include "xtab_local.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzcrosstabregen.h"

using namespace rzxtab;

namespace {

// The three lists of the object, swapped in and out as one.
struct Lists {
  RZ_STATEMENT* columns;
  RZ_STATEMENT* values;
  RZ_STATEMENT* rows;
};

RZ_STATEMENT* reparse(RZ_INSTANCE* in, const RZ_STATEMENT* list) {
  if (!list || list->kind != RZX_LIST || !list->source || !in->parse_context) return nullptr;
  char error[256] = {};
  in->parse_context->text = list->source;
  return rzParseStatement(in->parse_context, RZX_LIST, 0, error);
}

void show_message(RZ_INSTANCE* in, uint16_t id) {
  char* text = rzFormatMessage(in->pool, in->sub, id);
  rzRowsMessageBox(in, text ? text : "");
  if (text) kvstg_fee(in->pool, text);
}

}  // namespace

// The record's cell r of the level into row r, column c of the installed
// store; nulls by the level's type stay null.
extern "C" void rzCrosstabLoadCell(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_CROSSTAB_LEVEL* level, int32_t r,
                                   int16_t c, int release) {
  RZ_ROW_STORE* store = in->row_store;
  RZ_CROSSTAB_CELL* cell = static_cast<uint32_t>(r) < level->cellCount ? level->cells[r] : nullptr;
  bool null = !cell;
  if (cell && level->type == RZ_TYPE_NUMBER && cell->size >= sizeof(double)) {
    double value;
    memcpy(&value, cell->bytes, sizeof value);
    null = value == RZ_NULL_NUMBER;
  } else if (cell && cell->size >= sizeof(SH_TIME) &&
             (level->type == RZ_TYPE_DATE || level->type == RZ_TYPE_DATETIME || level->type == RZ_TYPE_TIME)) {
    SH_TIME value;
    memcpy(&value, cell->bytes, sizeof value);
    null = level->type == RZ_TYPE_TIME ? value.hour == SH_NO_TIME : value.year == SH_NO_DATE;
  }
  void* value = nullptr;
  if (!null) {
    value = kvstg_alc(in->pool, cell->size, in->sub);
    if (!value) return;
    memcpy(value, cell->bytes, cell->size);
  }
  if (!rzLoadItem(store, in->pool, in->sub, r, c, value) && value) kvstg_fee(in->pool, value);
  if (release && cell) {
    // An outer row level's cell serves the following result rows of its
    // group too: the last of them frees it.
    const bool shared = static_cast<uint32_t>(r) + 1 < level->cellCount && level->cells[r + 1] == cell;
    level->cells[r] = nullptr;
    if (!shared) kvstg_fee(record->pool, cell);
  }
}

extern "C" int16_t rzCrosstabValueIndex(const RZ_CROSSTAB_DEF* record, int16_t column) {
  const int values = list_count(record->object->values);
  if (values <= 0) return 0;
  const int rest = (column - record->rowLevels) % values;
  return static_cast<int16_t>(rest == 0 ? values : rest);
}

extern "C" void rzCrosstabLoadStatic(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  RZ_ROW_STORE* store = in->row_store;
  const RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
  const int16_t values = static_cast<int16_t>(list_count(record->object->values));
  char* key = nullptr;
  DWORD capacity = 0;
  for (int32_t r = 0; r < record->resultRows; ++r) {
    for (int16_t c = 1; c < store->cellCount;) {
      if (c <= record->rowLevels) {
        rzCrosstabLoadCell(in, record, record->levels[c - 1], r, c, 0);
        ++c;
        continue;
      }
      // The whole column group at once, found by its joined labels.
      const RZ_CROSSTAB_LABELS* labels = map && c < map->count ? map->column[c].labels : nullptr;
      DWORD length = 0;
      if (key) key[0] = 0;
      for (uint16_t k = 0; labels && k < labels->count; ++k)
        rzCrosstabKeyAppend(&key, &capacity, &length, record->pool, record->subPool, labels->text[k]);
      const auto* entry = key && labels ? static_cast<RZ_CROSSTAB_INDEX_ENTRY*>(shhash_search(record->columnIndex, key))
                                        : nullptr;
      for (int16_t v = 0; v < values && c < store->cellCount; ++v, ++c) {
        const int16_t l = entry ? static_cast<int16_t>(entry->number + v) : int16_t(-1);
        if (l >= 0 && l < record->levelCount) rzCrosstabLoadCell(in, record, record->levels[l], r, c, 0);
      }
    }
  }
  if (key) kvstg_fee(record->pool, key);
}

namespace {

// Every value column's value number, kept with its labels.
void store_value_numbers(RZ_INSTANCE* in, const RZ_CROSSTAB_DEF* record) {
  RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
  for (int16_t c = static_cast<int16_t>(record->rowLevels + 1); map && c < map->count; ++c)
    map->column[c].group = static_cast<uint16_t>(rzCrosstabValueIndex(record, c));
}

// The checks of a static crosstab's displayed store against the record;
// true when its cells can be loaded.
bool static_store_fits(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  RZ_ROW_STORE* store = in->row_store;
  const int values = list_count(record->object->values);
  if (!store || store->cellCount < record->rowLevels + 1) return false;
  const int value_columns = store->cellCount - record->rowLevels - 1;
  if (values <= 0 || value_columns % values != 0) return false;
  if (!store->crosstabData || store->crosstabData->count == 0) return false;
  for (int16_t c = static_cast<int16_t>(record->rowLevels + 1); c < store->cellCount; ++c) {
    const int l = record->rowLevels + rzCrosstabValueIndex(record, c) - 1;
    if (l >= record->levelCount || store->column[c].type != record->levels[l]->type) return false;
  }
  return rzCrosstabLoadLabels(in, record->rowLevels, static_cast<int16_t>(values)) == 0;
}

void release_registries(RZ_INSTANCE* in) {
  in->object_aggr_list = nullptr;
  in->object_aggr_results = nullptr;
  in->page_aggr_list = nullptr;
  in->page_aggr_results = nullptr;
}

}  // namespace

extern "C" void rzCrosstabCalcData(RZ_INSTANCE* in, RZ_ROW_STORE* display) {
  auto* object = reinterpret_cast<RZ_CROSSTAB_OBJ*>(rzFindCrosstabObject(in));
  RZ_ROW_STORE* source = in->row_store;
  if (source == display) return;
  if (!object || !source || source->primaryCount == 0 || !object->columns || !object->rows || !object->values) {
    // Nothing to compute: the source store does not stay installed.
    rzCrosstabSwapStore(in, display, RZ_XTAB_SWAP_DISCARD);
    return;
  }
  // The registries the value list fills while it is computed.
  RZ_AGGR_LIST* saved_object_list = in->object_aggr_list;
  RZ_AGGR_RESULTS* saved_object_results = in->object_aggr_results;
  RZ_AGGR_LIST* saved_page_list = in->page_aggr_list;
  RZ_AGGR_RESULTS* saved_page_results = in->page_aggr_results;
  release_registries(in);
  HCURSOR cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);

  KVSTG_SUBPOOL* saved_sub = in->sub;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(in->pool);
  kvstg_set_pool_name(in->pool, sub, "rzCrosstabCalcData");
  in->sub = sub;
  rzInitParseContext(in);
  const Lists previous{object->columns, object->values, object->rows};
  const Lists parsed{reparse(in, previous.columns), reparse(in, previous.values), reparse(in, previous.rows)};
  object->columns = parsed.columns;
  object->values = parsed.values;
  object->rows = parsed.rows;

  bool error = false;
  bool regenerated = false;
  RZ_CROSSTAB_DEF* record = nullptr;
  if (!list_count(parsed.columns) || !list_count(parsed.values) || !list_count(parsed.rows)) {
    error = true;
    rzCrosstabSwapStore(in, display, RZ_XTAB_SWAP_KEEP);
  } else {
    for (uint16_t j = 0; j < list_count(parsed.values); ++j) {
      RZ_STATEMENT* e = list_item(parsed.values, j);
      e->tree = rzBindExprIfAny(in, e->tree);
    }
    rzAggrRecalc(in);
    rzAggrRecalcPage(in);
    record = rzCrosstabRecordNew(in, "rzCrosstabCalcData record", rzxtab::kPurposeComputation, object);
  }
  if (record) {
    const uint16_t rows = list_count(parsed.rows);
    record->rowLevels = 0;
    for (uint16_t i = 0; i < rows; ++i) {
      RZ_CROSSTAB_LEVEL* level = rzCrosstabAddLevel(in, record);
      if (!level) break;
      level->name = kvstg_strdup(record->pool, "row_column", record->subPool);
      level->type = rzCrosstabLevelType(list_item(parsed.rows, i), true);
      level->index = static_cast<int16_t>(i);
      record->rowLevels++;
    }
    const int32_t count = source->primaryCount;
    record->rowIndex = shhash_new(rzHashSize(rows * count), rzCrosstabHashKey, 1, SHHASH_KEY_TEXT, record->pool,
                                  record->subPool);
    record->aggregateValues = rzCrosstabCountAggregates(object);
    // The rows are grouped through a copy of the row pointers: the source
    // store's own order stays.
    RZ_ROW** own = source->primaryRows;
    auto** snapshot = static_cast<RZ_ROW**>(kvstg_alc(in->pool, static_cast<DWORD>(count * sizeof(RZ_ROW*)), sub));
    if (snapshot && record->rowIndex && record->rowLevels == rows) {
      memcpy(snapshot, own, count * sizeof(RZ_ROW*));
      source->primaryRows = snapshot;
      rzCrosstabGroupData(in, record, snapshot, count);
      source->primaryRows = own;
    }
    rzCrosstabSwapStore(in, display, RZ_XTAB_SWAP_KEEP);
    record->evaluate = 0;
    // The parse context was made over the source columns in the sub-pool.
    in->parse_context = nullptr;
    in->sub = saved_sub;
    if (object->dynamic || (in->state2 & RZ_SF2_CROSSTAB_REBUILD)) {
      // The regeneration frees the control's own registries with the
      // objects bound to them and binds its clones anew.
      in->object_aggr_list = saved_object_list;
      in->object_aggr_results = saved_object_results;
      in->page_aggr_list = saved_page_list;
      in->page_aggr_results = saved_page_results;
      rzCrosstabRegenerate(in, record);
      regenerated = true;
    } else {
      record->evaluate = 1;
      if (!static_store_fits(in, record)) {
        error = true;
      } else {
        rzNotifyResourceText(in, kLoadNotice);
        rzCrosstabLoadStatic(in, record);
        store_value_numbers(in, record);
      }
    }
  }
  in->sub = saved_sub;
  in->parse_context = nullptr;
  if (!(in->state2 & RZ_SF2_NO_USER_INTERFACE) && (error || (record && record->overflow && object->dynamic)))
    show_message(in, error ? kMessageRebuild : kMessageTooManyColumns);
  // The control's own registries come back; what the computation bound
  // ends with its sub-pool.
  if (!regenerated) {
    in->object_aggr_list = saved_object_list;
    in->object_aggr_results = saved_object_results;
    in->page_aggr_list = saved_page_list;
    in->page_aggr_results = saved_page_results;
  }
  rzCrosstabRecordFree(record);
  kvstg_free_pool(in->pool, sub);
  object->columns = previous.columns;
  object->values = previous.values;
  object->rows = previous.rows;
  rzInitParseContext(in);
  ShowCursor(FALSE);
  SetCursor(cursor);
}
