// The record of the table definition: its sort list, retrieval arguments,
// update settings, retrieve text, stored rows and update methods.
#include <string.h>

#include <string>

#include "core/api/rztext.h"
#include "core/api/rzwriter.h"
#include "descrec_local.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shlist.h"

using namespace descrec;

namespace {

// The type byte of a retrieval argument: 1 number, 3 string, 5 date-time,
// 7 date, 9 time, each list one more; 0 for any other type.
uint8_t argument_type(const RZ_ARG_DEF& d) {
  uint8_t base = 0;
  switch (d.type) {
    case RZ_ARG_NUMBER: base = 1; break;
    case RZ_ARG_STRING: base = 3; break;
    case RZ_ARG_DATETIME: base = 5; break;
    case RZ_ARG_DATE: base = 7; break;
    case RZ_ARG_TIME: base = 9; break;
    default: return 0;
  }
  return static_cast<uint8_t>(base + (d.list ? 1 : 0));
}

rzInfoArgumentList* argument_list(rzInfoCursor* cursor, const RZ_ARG_DEF_LIST* defs) {
  if (!defs || !defs->count) return nullptr;
  auto* list = static_cast<rzInfoArgumentList*>(block(cursor, 4 + sizeof(rzInfoArgument) * defs->count));
  if (!list) return nullptr;
  list->count = list->count_again = defs->count;
  for (uint16_t i = 0; i < defs->count; ++i) {
    cut_copy(list->args[i].name, defs->arg[i].name, sizeof list->args[i].name - 1);
    list->args[i].type = argument_type(defs->arg[i]);
  }
  return list;
}

rzInfoMethodRecord* method_record(rzInfoCursor* cursor, const RZ_METHOD* m) {
  if (!m) return nullptr;
  const uint16_t n = m->arguments ? m->arguments->count : 0;
  auto* r = static_cast<rzInfoMethodRecord*>(block(cursor, 30 + sizeof(rzInfoMethodArgument) * n));
  if (!r) return nullptr;
  r->procedure = m->name;
  r->count = n;
  for (uint16_t i = 0; i < n; ++i) {
    const RZ_METHOD_ARG& a = m->arguments->arg[i];
    rzInfoMethodArgument& out = r->args[i];
    out.name = a.argName;
    out.column = a.name;
    out.expression = text(a.expression);
    out.direction = a.direction;
    out.original = flag(a.marker == RZ_MARG_ORIGINAL);
  }
  return r;
}

// One stored value as the data list writes it, followed by ", ".
void append_value(std::string& out, RZ_INSTANCE* in, const void* value, uint8_t type) {
  char* text = rzValueToDataText(in, value, type);
  if (!text) return;
  out += text;
  out += ", ";
  kvstg_fee(in->pool, text);
}

// The rows the definition stores (its inline rows while the instance has
// not handed them to its window, the primary rows after) as a data list;
// null when it stores none.
char* data_list(rzInfoCursor* cursor, RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  RZ_ROW** rows = s->keptRowCount > 0 ? s->keptRows : s->primaryRows;
  const int32_t count = s->keptRowCount > 0 ? s->keptRowCount : s->primaryCount;
  if (count <= 0 || !rows) return nullptr;
  std::string out = "data(";
  for (int32_t row = 0; row < count; ++row)
    for (int16_t c = 1; c < s->cellCount; ++c) {
      const RZ_COLUMN& column = s->column[c];
      if (column.type == RZ_TYPE_BLOB || (column.flags & RZ_COL_NOT_WRITTEN) || column.compute.statement) continue;
      void* value = rzItemLoad(s, in->pool, in->sub, c, s->storageMode, rows[row][c]);
      if (!value) {
        out += "null ";
        continue;
      }
      append_value(out, in, value, column.type);
      rzItemRelease(s, in->pool, c, s->storageMode, value);
    }
  out += ") ";
  auto* text = static_cast<char*>(block(cursor, out.size() + 1));
  if (text) memcpy(text, out.c_str(), out.size() + 1);
  return text;
}

// The retrieve text with the argument references in place, entered in the
// cursor's allocation list; null without one.
char* retrieve_text(rzInfoCursor* cursor, RZ_INSTANCE* in) {
  RZ_SYNTAX_WRITER w;
  memset(&w, 0, sizeof w);
  w.temp_pool = cursor->pool;
  w.temp_sub = cursor->sub;
  w.instance = in;
  char* text = rzRetrieveText(&w, 0);
  if (text && !shlist_insert(cursor->allocations, text)) {
    kvstg_fee(cursor->pool, text);
    return nullptr;
  }
  return text;
}

}  // namespace

extern "C" {

KVEXPORT void KVAPI rzInfoTable(rzInfoCursor* cursor, rzInfoTableRecord* r) {
  cursor->column_position = 0;
  memset(r, 0, sizeof *r);
  RZ_INSTANCE* in = cursor->instance;
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s) return;
  const uint8_t kind = s->sourceKind;
  r->source_kind = kind == RZ_SOURCE_SELECT || kind == RZ_SOURCE_PROCEDURE || kind == RZ_SOURCE_UNBOUND
                       ? kind
                       : static_cast<uint16_t>(RZ_SOURCE_NONE);
  r->column_count = static_cast<uint16_t>(s->cellCount - 1);
  r->sort = sort_block(cursor, s->sortKeys);
  r->arguments = argument_list(cursor, s->argDefs);
  r->update_table = s->updateTable;
  r->filter = text(s->filter);
  if (r->source_kind != RZ_SOURCE_NONE) r->retrieve = retrieve_text(cursor, in);
  r->language = s->language;
  r->updatable = flag(s->keyColumns && s->keyColumns->count && s->updateTable);
  r->update_key_in_place = flag(s->flags & RZ_STORE_UPDATE_KEY_IN_PLACE);
  r->retrieve_as_needed = flag(s->flags & RZ_STORE_RETRIEVE_AS_NEEDED);
  r->memory_storage = flag(s->storageMode != RZ_STORAGE_DISK);
  r->update_where = s->updateWhere;
  r->crosstab_data = s->crosstabData;
  r->data = data_list(cursor, in);
  if (const RZ_METHODS* m = s->methods) {
    r->insert_method = method_record(cursor, m->insertMethod);
    r->delete_method = method_record(cursor, m->deleteMethod);
    r->update_method = method_record(cursor, m->updateMethod);
  }
}

}  // extern "C"
