// The display text of an item: formatted with its column object's display
// format, then through the column's code table.
#include <string.h>

#include <string>

#include "codetable_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "kvcrt.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shformat.h"

namespace {

// The room the item getter is given for a column without column object.
constexpr int16_t kItemRoom = 512;

// The item of a cell of the primary buffer, loaded for reading (null for a
// null item).
struct Item {
  RZ_INSTANCE* in;
  RZ_ROW_STORE* store;
  int16_t column;
  void* value = nullptr;
  Item(RZ_INSTANCE* i, int32_t row, int16_t c) : in(i), store(i->row_store), column(c) {
    const RZ_ITEM_CELL cell = store->primaryRows[row][c];
    if (cell) value = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, cell);
  }
  ~Item() {
    if (value) rzItemRelease(store, in->pool, column, store->storageMode, value);
  }
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
};

// Formats a value (null: the null section) of the type with the format
// into out (size bytes); the formatter's colour, or -1 for a type without
// a text.
long format_value(const SH_FORMAT* format, uint8_t type, const void* value, char* out, int32_t size) {
  const int room = size - 1;
  const int kind = value ? SHFMT_VALUE : SHFMT_NULL;
  out[0] = 0;
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      return shformatString(out, room, format, value ? static_cast<const char*>(value) : "", kind);
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return shformatDouble(out, room, format, value ? rzItemToNumber(value, type) : 0.0, kind);
    case RZ_TYPE_REAL: {
      const float zero = 0;
      return shformatReal(out, room, format, value ? static_cast<const float*>(value) : &zero, kind);
    }
    case RZ_TYPE_DECIMAL:
      return shformatDecimal(out, room, format, static_cast<const SH_DEC*>(value), kind);
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: {
      SH_TIME none = {};
      none.year = SH_NO_DATE;
      none.hour = SH_NO_TIME;
      return shformatDateTime(out, room, format, value ? static_cast<const SH_TIME*>(value) : &none, kind);
    }
    default:
      return -1;
  }
}

// The display text of the entry whose data value is the text, or null.
const char* entry_display(const RZ_CODETABLE* table, const char* value) {
  if (!table || !table->byValue) return nullptr;
  const auto* entry = static_cast<const RZ_CODE_ENTRY*>(shhash_search_unique(table->byValue, value));
  return entry ? entry->display : nullptr;
}

// The display text of the code table's "null!" value, any case, or null.
const char* null_display(const RZ_CODETABLE* table) {
  if (!table) return nullptr;
  for (uint16_t i = 0; i < table->count; ++i)
    if (table->entries[i].value && _stricmp(table->entries[i].value, RZ_NULL_TEXT) == 0) return table->entries[i].display;
  return nullptr;
}

}  // namespace

namespace codetable {

int format_item(RZ_INSTANCE* in, int32_t row, int16_t column, uint8_t type, RZ_OBJECT* object, char* buffer,
                int32_t size, int32_t* color) {
  *color = 0;
  if (size < 1) return 0;
  buffer[0] = 0;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount || column < 1 || column >= s->cellCount) return 0;
  if (!object || object->kind != RZ_OBJ_COLUMN) {
    rzGetItemString(in->window, row + 1, column, buffer, static_cast<int16_t>(size < kItemRoom ? size : kItemRoom), 0,
                    0);
    return 0;
  }
  Item item(in, row, column);
  const SH_FORMAT* format;
  {
    RzEvalRow at(in, row);
    format = reinterpret_cast<const SH_FORMAT*>(rzEvalAttrFormat(in, reinterpret_cast<RZ_COLUMN_OBJ*>(object)->format));
  }
  const long result = format_value(format, type, item.value, buffer, size);
  if (result < 0) return 0;
  *color = static_cast<int32_t>(result);
  return 1;
}

}  // namespace codetable

extern "C" int rzItemFormatWithObject(RZ_INSTANCE* in, int32_t row, int16_t column, uint8_t type, RZ_OBJECT* object,
                                      char* buffer, int32_t size) {
  int32_t color;
  return codetable::format_item(in, row, column, type, object, buffer, size, &color);
}

extern "C" int32_t rzCodeTableDisplayText(RZ_INSTANCE* in, char* buffer, int32_t row, RZ_OBJECT* object) {
  RZ_ROW_STORE* s = in->row_store;
  const int32_t size = rzTextScratchSize(in);
  buffer[0] = 0;
  const int16_t column = codetable::table_column(in, object);
  if (!s || !column || row < 0 || row >= s->primaryCount) return 0;
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    const char* criterion = reinterpret_cast<const char*>(static_cast<uintptr_t>(s->primaryRows[row][column]));
    if (criterion && s->storageMode == RZ_STORAGE_MEMORY) codetable::copy_cut(buffer, static_cast<size_t>(size), criterion);
    return 0;
  }
  const uint8_t type = s->column[column].type;
  int32_t color = 0;
  if (!codetable::format_item(in, row, column, type, object, buffer, size, &color)) return color;
  const RZ_CODETABLE* table = rzColumnCodeTable(in, column);
  if (!s->primaryRows[row][column]) {
    if (!buffer[0])
      if (const char* shown = null_display(table)) codetable::copy_cut(buffer, static_cast<size_t>(size), shown);
    return color;
  }
  if (const char* shown = entry_display(table, buffer)) {
    codetable::copy_cut(buffer, static_cast<size_t>(size), shown);
    return color;
  }
  if (!codetable::is_numeric(type)) return color;
  // Numbers are looked up a second time in the default number format.
  Item item(in, row, column);
  char plain[codetable::kNumberRoom + 1];
  if (format_value(reinterpret_cast<const SH_FORMAT*>(in->default_formats[0]), type, item.value, plain,
                   sizeof plain) < 0)
    return color;
  if (const char* shown = entry_display(table, plain)) codetable::copy_cut(buffer, static_cast<size_t>(size), shown);
  return color;
}
