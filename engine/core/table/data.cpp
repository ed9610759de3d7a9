// The data entry: data(value, value, ...) holds the inline rows, filled
// into the data columns row by row and kept in the store until the object
// is attached to its window.
#include <stdlib.h>
#include <string.h>

#include "core/api/rztable.h"
#include "kvcrt.h"
#include "rows/api/rzitem.h"
#include "shdt.h"
#include "table_local.h"

using namespace rztable;

namespace {

// A data column has no compute text and is no blob.
bool is_data_column(const RZ_COLUMN& column) { return !column.compute.text && column.type != RZ_TYPE_BLOB; }

bool is_number_type(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// The next data column after c (0: the first), or 0 when there is none.
int16_t next_data_column(const RZ_ROW_STORE* store, int16_t c) {
  for (++c; c < store->cellCount; ++c)
    if (is_data_column(store->column[c])) return c;
  return 0;
}

// A number token (the sign already taken when negative), read as the
// column's type: integer columns take the integral part and refuse a value
// outside their range.
void* signed_number(RZ_COMPILE_STATE* cs, const RZ_COLUMN& column, SH_TOKEN_VALUE* token, bool negative) {
  if (!is_number_type(column.type)) return nullptr;
  size_t length = strlen(token->text);
  char* text = static_cast<char*>(kvstg_alc(cs->pool, static_cast<DWORD>(length + 2), cs->sub));
  if (!text) return nullptr;
  text[0] = '-';
  memcpy(text + 1, token->text, length + 1);
  void* value = rzItemValueFromText(cs->pool, cs->instance->sub, &column, negative ? text : text + 1);
  kvstg_fee(cs->pool, text);
  return value;
}

// A date, time or date-time literal for a column of the accepting types.
void* time_value(RZ_COMPILE_STATE* cs, const RZ_COLUMN& column, const char* text, SH_TOKEN_TYPE type) {
  int kind;
  if (type == SH_TOKEN_TIME) {
    if (column.type != RZ_TYPE_TIME && column.type != RZ_TYPE_DATETIME) return nullptr;
    kind = SHDT_TIME;
  } else {
    if (column.type != RZ_TYPE_DATE && column.type != RZ_TYPE_DATETIME) return nullptr;
    kind = type == SH_TOKEN_DATE ? SHDT_DATE : SHDT_DATETIME;
  }
  SH_TIME t;
  if (shdtParse(&t, text, kind) != 0) return nullptr;
  if (kind == SHDT_DATE && column.type == RZ_TYPE_DATETIME) t.hour = t.minute = t.second = 0, t.microsecond = 0;
  return rzItemValueCopy(cs->pool, cs->instance->sub, column.type, &t);
}

// The outcome of reading one value.
enum class Read { kValue, kEnd, kFail };

// Reads the next value for the column into *value (null for null).
Read read_value(RZ_COMPILE_STATE* cs, const RZ_COLUMN& column, void** value) {
  SH_TOKEN_STATE* tokens = cs->tokens;
  *value = nullptr;
  if (SH_TOKEN_VALUE* t = shtoken(tokens, SH_TOKEN_STRING)) {
    if (column.type == RZ_TYPE_CHAR) *value = rzItemValueCopy(cs->pool, cs->instance->sub, column.type, t->text);
    rzTokenRelease(t);
    return *value ? Read::kValue : Read::kFail;
  }
  static const SH_TOKEN_TYPE kNumbers[] = {SH_TOKEN_INTEGER, SH_TOKEN_REAL};
  for (SH_TOKEN_TYPE type : kNumbers) {
    if (SH_TOKEN_VALUE* t = shtoken(tokens, type)) {
      *value = signed_number(cs, column, t, false);
      rzTokenRelease(t);
      return *value ? Read::kValue : Read::kFail;
    }
  }
  static const SH_TOKEN_TYPE kTimes[] = {SH_TOKEN_DATE, SH_TOKEN_TIME, SH_TOKEN_DATETIME};
  for (SH_TOKEN_TYPE type : kTimes) {
    if (SH_TOKEN_VALUE* t = shtoken(tokens, type)) {
      *value = time_value(cs, column, t->text, type);
      rzTokenRelease(t);
      return *value ? Read::kValue : Read::kFail;
    }
  }
  if (SH_TOKEN_VALUE* t = shtoken(tokens, SH_TOKEN_NAME)) {
    bool null = _stricmp(t->text, "null") == 0;
    rzTokenRelease(t);
    return null ? Read::kValue : Read::kFail;
  }
  if (SH_TOKEN_VALUE* t = shtoken(tokens, SH_TOKEN_OTHER)) {
    if (strcmp(t->text, "-") != 0) {
      shtokenReject(tokens, t, SH_TOKEN_OTHER);
      return Read::kEnd;
    }
    rzTokenRelease(t);
    for (SH_TOKEN_TYPE type : kNumbers) {
      if (SH_TOKEN_VALUE* n = shtoken(tokens, type)) {
        *value = signed_number(cs, column, n, true);
        rzTokenRelease(n);
        return *value ? Read::kValue : Read::kFail;
      }
    }
    return Read::kFail;
  }
  return Read::kEnd; /* ")", the end of the text, other punctuation */
}

// The values into the primary buffer; false when one fails.
bool read_rows(RZ_COMPILE_STATE* cs, RZ_ROW_STORE* store, int16_t first) {
  int32_t row = 0;
  int16_t c = first;
  for (;;) {
    void* value = nullptr;
    Read read = read_value(cs, store->column[c], &value);
    if (read == Read::kEnd) return true;
    if (read == Read::kFail) return false;
    if (!rzLoadItem(store, cs->pool, cs->instance->sub, row, c, value)) {
      kvstg_fee(cs->pool, value);
      return false;
    }
    rzCompileComma(cs);
    c = next_data_column(store, c);
    if (!c) {
      c = first;
      ++row;
    }
  }
}

}  // namespace

extern "C" uint16_t rzCompileData(RZ_COMPILE_STATE* cs) {
  RZ_ROW_STORE* store = cs->instance->row_store;
  if (!store) return 1;
  int16_t first = next_data_column(store, 0);
  if (!first) return 0;
  uint16_t storage = store->storageMode;
  store->storageMode = RZ_STORAGE_MEMORY;
  rzBufferEmpty(store, cs->pool, RZ_PRIMARY);
  bool ok = read_rows(cs, store, first);
  if (ok) rzInlineRowsKeep(store, cs->pool);
  rzBufferEmpty(store, cs->pool, RZ_PRIMARY);
  store->storageMode = storage;
  return ok ? 0 : 1;
}
