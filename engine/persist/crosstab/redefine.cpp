// A crosstab redefined with new column, row and value lists: which old
// output columns survive where (the change record), and the static rebuild
// from the kept source rows, with no new retrieval.
#include <string.h>
#include <windows.h>

#include <vector>

#include "core/api/rzexpr.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "kvrzentries.h"
#include "rows/api/rzrowstore.h"
#include "xtab_local.h"

using namespace rzxtab;

namespace rzxtab {

// The text as a list against the parse context's columns; null when it
// does not parse or has no items.
RZ_STATEMENT* parse_list(RZ_INSTANCE* in, const char* text) {
  if (!text || !in->parse_context) return nullptr;
  char error[256] = {};
  in->parse_context->text = text;
  RZ_STATEMENT* list = rzParseStatement(in->parse_context, RZX_LIST, 0, error);
  in->parse_context->text = nullptr;
  if (list && !list_count(list)) {
    rzExprFree(in, list);
    return nullptr;
  }
  return list;
}

}  // namespace rzxtab

namespace {

const char* item_text(const RZ_STATEMENT* list, int i) {
  const char* text = list_item(list, i)->source;
  return text ? text : "";
}

// Marks the old column of every old expression the new list keeps with the
// position it takes; true when any was marked.
bool mark_survivors(RZ_ROW_STORE* own, const RZ_STATEMENT* old_list, const RZ_STATEMENT* new_list, int old_first,
                    int new_first) {
  bool marked = false;
  for (int i = 0; i < list_count(new_list); ++i)
    for (int k = 0; k < list_count(old_list); ++k) {
      if (lstrcmpA(item_text(old_list, k), item_text(new_list, i)) != 0) continue;
      const int column = old_first + k + 1;
      if (column < own->cellCount) {
        rzCrosstabMark(own->column[column]) = static_cast<uint16_t>(new_first + i + 1);
        marked = true;
      }
      break;
    }
  return marked;
}

}  // namespace

namespace rzxtab {

void take_lists(RZ_INSTANCE* in, RZ_CROSSTAB_OBJ* object, const RZ_CROSSTAB_CHANGE* change) {
  rzExprFree(in, object->columns);
  rzExprFree(in, object->rows);
  rzExprFree(in, object->values);
  object->columns = change->columns;
  object->rows = change->rows;
  object->values = change->values;
}

}  // namespace rzxtab

extern "C" KVEXPORT RZ_CROSSTAB_CHANGE* KVAPI rzCrosstabBuildModel(RZ_INSTANCE* model, const char* columns, const char* rows,
                                                          const char* values, RZ_ROW_STORE* store,
                                                          RZ_INSTANCE* instance) {
  if (!model || !model->row_store) return nullptr;
  RZ_CROSSTAB_OBJ* object = first_crosstab(model);
  if (!object) return nullptr;
  // The lists are read against the given store's columns; the model's own
  // store comes back on every way out and takes the marks.
  RZ_ROW_STORE* own = model->row_store;
  if (store) model->row_store = store;
  RZ_INSTANCE* parser = instance ? instance : model;
  RZ_ROW_STORE* parser_own = parser->row_store;
  parser->row_store = model->row_store;
  rzInitParseContext(parser);
  RZ_STATEMENT* new_rows = parse_list(parser, rows);
  RZ_STATEMENT* new_values = parse_list(parser, values);
  RZ_STATEMENT* new_columns = parse_list(parser, columns);
  RZ_CROSSTAB_CHANGE* change = nullptr;
  if (new_rows && new_values && new_columns) {
    // The object's current lists, read again from their texts: into the
    // object when the model parses them; another instance's parse (in its
    // own pool) serves the comparison only.
    RZ_STATEMENT* old_rows_list = object->rows;
    RZ_STATEMENT* old_values_list = object->values;
    if (parser == model) {
      reparse(parser, &object->columns);
      reparse(parser, &object->values);
      reparse(parser, &object->rows);
      old_rows_list = object->rows;
      old_values_list = object->values;
    } else {
      old_rows_list = parse_list(parser, object->rows ? object->rows->source : nullptr);
      old_values_list = parse_list(parser, object->values ? object->values->source : nullptr);
    }
    for (int16_t k = 0; k < own->cellCount; ++k) rzCrosstabMark(own->column[k]) = 0;
    const int old_rows = list_count(old_rows_list);
    const int new_row_count = list_count(new_rows);
    bool marked = mark_survivors(own, old_rows_list, new_rows, 0, 0);
    marked = mark_survivors(own, old_values_list, new_values, old_rows, new_row_count) || marked;
    const uint16_t old_values = list_count(old_values_list);
    if (parser != model) {
      if (old_rows_list) rzExprFree(parser, old_rows_list);
      if (old_values_list) rzExprFree(parser, old_values_list);
    }
    change = static_cast<RZ_CROSSTAB_CHANGE*>(kvstg_alc(parser->pool, sizeof(RZ_CROSSTAB_CHANGE), nullptr));
    if (change) {
      memset(change, 0, sizeof *change);
      change->model = model;
      change->columns = new_columns;
      change->rows = new_rows;
      change->values = new_values;
      if (marked) {
        change->oldRows = static_cast<uint16_t>(old_rows);
        change->oldValues = old_values;
      }
    }
  }
  if (!change) {
    if (new_rows) rzExprFree(parser, new_rows);
    if (new_values) rzExprFree(parser, new_values);
    if (new_columns) rzExprFree(parser, new_columns);
  }
  parser->row_store = parser_own;
  model->row_store = own;
  rzInitParseContext(parser);
  return change;
}

extern "C" KVEXPORT HWND KVAPI rzCrosstabModifyStatic(RZ_INSTANCE* in, RZ_INSTANCE** out, RZ_CROSSTAB_CHANGE* change,
                                             RZ_ROW_STORE* source) {
  if (out) *out = nullptr;
  RZ_CROSSTAB_OBJ* object = in && change ? first_crosstab(in) : nullptr;
  if (!object || !out || !source) return nullptr;
  RZ_ROW_STORE* own = in->row_store;
  in->row_store = source;
  // The object takes the new lists, whatever follows.
  take_lists(in, object, change);
  HWND window = nullptr;
  if (source->primaryCount > 0 && object->columns && object->rows && object->values) {
    rzInitParseContext(in);
    RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in, "rzCrosstabModifyStatic", kPurposeDefinition, object);
    if (record) {
      record->evaluate = 1;
      // The grouping reorders a copy of the source store's row pointers.
      RZ_ROW** rows = source->primaryRows;
      const int32_t count = source->primaryCount;
      std::vector<RZ_ROW*> snapshot(rows, rows + count);
      source->primaryRows = snapshot.data();
      if (make_row_levels(in, record)) {
        record->rowIndex = shhash_new(rzHashSize(list_count(object->rows) * count), rzCrosstabHashKey, 1,
                                      SHHASH_KEY_TEXT, record->pool, record->subPool);
        record->aggregateValues = rzCrosstabCountAggregates(object);
        rzCrosstabGroupData(in, record, snapshot.data(), count);
        in->row_store = own;
        window = rzCrosstabBuildModelSyntaxModify(in, record, out, change);
        if (record->overflow) show_overflow(in);
      }
      source->primaryRows = rows;
      rzCrosstabRecordFree(record);
    }
  }
  in->row_store = own;
  rzInitParseContext(in);
  return window;
}
