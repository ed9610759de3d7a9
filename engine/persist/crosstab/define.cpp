// The definition entry points: a control holding a crosstab object becomes
// a new crosstab control, static (its column groups fixed now from the
// control's rows) or dynamic (one placeholder group, made anew from the
// data at each computation).
#include <string.h>
#include <windows.h>

#include <vector>

#include "core/api/rzexpr.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparse.h"
#include "core/api/rzparser.h"
#include "core/api/rztext.h"
#include "kvrzentries.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzrowstore.h"
#include "xtab_local.h"

using namespace rzxtab;

namespace rzxtab {

RZ_CROSSTAB_OBJ* first_crosstab(RZ_INSTANCE* in) {
  for (RZ_OBJECT* o = in->foreground_band ? in->foreground_band->first_object : nullptr; o; o = o->next)
    if (o->kind == RZ_OBJ_CROSSTAB) return reinterpret_cast<RZ_CROSSTAB_OBJ*>(o);
  return nullptr;
}

// The list parsed again against the control's current columns, in place
// of the old one; false when it has no items (a list that does not parse
// counts as empty).
bool reparse(RZ_INSTANCE* in, RZ_STATEMENT** list) {
  if (!*list || !(*list)->source || !in->parse_context) return false;
  char error[256] = {};
  in->parse_context->text = (*list)->source;
  RZ_STATEMENT* parsed = rzParseStatement(in->parse_context, RZX_LIST, 0, error);
  if (!parsed) return false;
  rzExprFree(in, *list);
  *list = parsed;
  return list_count(parsed) > 0;
}

// The row levels: named after plain row expressions (counting earlier
// levels of the same name), else "row_column".
bool make_row_levels(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  const RZ_CROSSTAB_OBJ* object = record->object;
  for (uint16_t i = 0; i < list_count(object->rows); ++i) {
    RZ_CROSSTAB_LEVEL* level = rzCrosstabAddLevel(in, record);
    if (!level) return false;
    RZ_STATEMENT* item = list_item(object->rows, i);
    const char* text = item->source ? item->source : "";
    if (rzIsNotPlainName(text)) {
      level->name = kvstg_strdup(record->pool, "row_column", record->subPool);
    } else {
      for (uint16_t k = 0; k < i; ++k)
        if (record->levels[k]->named && lstrcmpA(record->levels[k]->name, text) == 0) ++level->duplicates;
      level->named = 1;
      level->name = kvstg_strdup(record->pool, text, record->subPool);
    }
    level->type = rzCrosstabLevelType(item, true);
    level->index = static_cast<int16_t>(i);
  }
  record->rowLevels = record->levelCount;
  return true;
}

void show_overflow(RZ_INSTANCE* in) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  char* text = rzFormatMessage(in->pool, in->sub, kMessageTooManyColumns);
  rzRowsMessageBox(in, text ? text : "");
  if (text) kvstg_fee(in->pool, text);
}

}  // namespace rzxtab

extern "C" KVEXPORT HWND KVAPI rzCrosstabDef(RZ_INSTANCE* in, RZ_INSTANCE** out) {
  if (out) *out = nullptr;
  RZ_CROSSTAB_OBJ* object = in ? first_crosstab(in) : nullptr;
  RZ_ROW_STORE* store = in ? in->row_store : nullptr;
  if (!object || !store || !out || store->primaryCount < 1) return nullptr;
  if (!object->columns || !object->rows || !object->values) return nullptr;
  rzInitParseContext(in);
  if (!reparse(in, &object->columns) || !reparse(in, &object->values) || !reparse(in, &object->rows)) return nullptr;
  RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in, "rzCrossTabDef", kPurposeDefinition, object);
  if (!record) return nullptr;
  record->evaluate = 1;
  // The grouping reorders a copy of the row pointers.
  RZ_ROW** own = store->primaryRows;
  const int32_t count = store->primaryCount;
  std::vector<RZ_ROW*> snapshot(own, own + count);
  store->primaryRows = snapshot.data();
  HWND window = nullptr;
  if (make_row_levels(in, record)) {
    record->rowIndex = shhash_new(rzHashSize(list_count(object->rows) * count), rzCrosstabHashKey, 1,
                                  SHHASH_KEY_TEXT, record->pool, record->subPool);
    record->aggregateValues = rzCrosstabCountAggregates(object);
    rzCrosstabGroupData(in, record, snapshot.data(), count);
    window = rzCrosstabBuildModelSyntax(in, record, out);
    if (record->overflow) show_overflow(in);
  }
  store->primaryRows = own;
  rzCrosstabRecordFree(record);
  return window;
}

namespace {

// The record of one placeholder column group (each value level standing
// for every value of the innermost column expression), and the new
// control generated from it: by the definition twin, or by the Modify
// twin with the change record.
HWND dynamic_definition(RZ_INSTANCE* in, RZ_CROSSTAB_OBJ* object, const char* name, RZ_INSTANCE** out,
                        const RZ_CROSSTAB_CHANGE* change) {
  object->dynamic = 1;
  RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in, name, kPurposeDefinition, object);
  if (!record) return nullptr;
  HWND window = nullptr;
  if (make_row_levels(in, record)) {
    record->aggregateValues = rzCrosstabCountAggregates(object);
    const int16_t columns = static_cast<int16_t>(list_count(object->columns));
    rzCrosstabAddColumnGroup(in, record, 0, static_cast<int16_t>(columns - 1));
    const char* innermost = list_item(object->columns, columns - 1)->source;
    const bool plain = innermost && !rzIsNotPlainName(innermost);
    for (int l = record->rowLevels; l < record->levelCount; ++l) {
      DWORD capacity = 0, length = 0;
      char* level_name = nullptr;
      kvstg_str_build(record->pool, record->subPool, &level_name, &capacity, &length, plain ? "@" : "@col");
      if (plain) kvstg_str_build(record->pool, record->subPool, &level_name, &capacity, &length, innermost);
      record->levels[l]->name = level_name;
    }
    if (record->levelCount > record->rowLevels) {
      record->levels[record->levelCount - 1]->closingLevels = static_cast<int16_t>(columns - 1);
      record->subtotalColumns = static_cast<int16_t>(record->aggregateValues * (columns - 1));
    }
    window = change ? rzCrosstabBuildModelSyntaxModify(in, record, out, change)
                    : rzCrosstabBuildModelSyntax(in, record, out);
    if (window && *out && in->row_store->select && (*out)->row_store) {
      RZ_ROW_STORE* made = (*out)->row_store;
      if (made->select) kvstg_fee((*out)->pool, made->select);
      made->select = kvstg_strdup((*out)->pool, in->row_store->select, (*out)->sub);
    }
  }
  rzCrosstabRecordFree(record);
  return window;
}

}  // namespace

extern "C" KVEXPORT HWND KVAPI rzCrosstabDefDynamic(RZ_INSTANCE* in, RZ_INSTANCE** out) {
  if (out) *out = nullptr;
  RZ_CROSSTAB_OBJ* object = in ? first_crosstab(in) : nullptr;
  if (!object || !out || !in->row_store) return nullptr;
  if (!object->columns || !object->rows || !object->values) return nullptr;
  rzInitParseContext(in);
  if (!reparse(in, &object->columns) || !reparse(in, &object->values) || !reparse(in, &object->rows)) return nullptr;
  return dynamic_definition(in, object, "rzCrossTabDefDynamic", out, nullptr);
}

extern "C" KVEXPORT HWND KVAPI rzCrosstabModifyDynamic(RZ_INSTANCE* in, RZ_INSTANCE** out, RZ_CROSSTAB_CHANGE* change,
                                              RZ_ROW_STORE* store) {
  if (out) *out = nullptr;
  RZ_CROSSTAB_OBJ* object = in && change ? first_crosstab(in) : nullptr;
  if (!object || !out || !in->row_store) return nullptr;
  // The object takes the new lists, whatever follows.
  take_lists(in, object, change);
  if (!list_count(object->columns) || !list_count(object->rows) || !list_count(object->values)) return nullptr;
  RZ_ROW_STORE* own = in->row_store;
  if (store) in->row_store = store;
  HWND window = dynamic_definition(in, object, "rzCrosstabModifyDynamic", out, change);
  in->row_store = own;
  return window;
}
