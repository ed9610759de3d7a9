// The SELECT of a reselect: the columns the database may have changed, from
// the update table, by the row's key as it was retrieved.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "rows/api/rzitem.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzselect.h"
#include "rows/reselect/reselect_local.h"
#include "shdec.h"

namespace {

// The shortest text that reads back as the same double, so that a key
// finds the row it came from.
std::string double_text(double value) {
  char text[32];
  rzNumberLiteral(value, text);
  return text;
}

// The same for a real, read back as a real.
std::string real_text(float value) {
  char text[40];
  for (int digits = 1; digits <= 9; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (strtof(text, nullptr) == value) break;
  }
  return text;
}

std::string quoted(const char* text) {
  std::string out = "'";
  for (const char* p = text; *p; ++p) {
    if (*p == '\'') out += '\'';
    out += *p;
  }
  return out + "'";
}

// The driver's literal of a date-time value.
bool date_text(DBI_TRANSACTION* t, const SH_TIME& value, std::string* out) {
  char* literal = nullptr;
  DBI_DateString(t, &value, &literal);
  if (!literal) return false;
  *out = literal;
  return true;
}

// Whether a key of the type can be written as a literal.
bool has_literal(uint8_t type) {
  return type != RZ_TYPE_TIMESTAMP && type != RZ_TYPE_BLOB && type != RZ_TYPE_OLE && type != RZ_TYPE_TRAILER;
}

// The literal of a non-null key value of the column type; false for a type
// without one.
bool value_text(DBI_TRANSACTION* t, uint8_t type, const void* value, std::string* out) {
  switch (type) {
    case RZ_TYPE_CHAR: *out = quoted(static_cast<const char*>(value)); return true;
    case RZ_TYPE_NUMBER: *out = double_text(*static_cast<const double*>(value)); return true;
    case RZ_TYPE_LONG: *out = double_text(*static_cast<const int32_t*>(value)); return true;
    case RZ_TYPE_ULONG: *out = double_text(*static_cast<const uint32_t*>(value)); return true;
    case RZ_TYPE_REAL: *out = real_text(*static_cast<const float*>(value)); return true;
    case RZ_TYPE_DECIMAL: {
      char text[SHDEC_TEXT_SIZE];
      *out = ConvDecimalToAscii(text, static_cast<const SH_DEC*>(value));
      return true;
    }
    case RZ_TYPE_DATETIME: return date_text(t, *static_cast<const SH_TIME*>(value), out);
    case RZ_TYPE_DATE: {
      SH_TIME date = *static_cast<const SH_TIME*>(value);
      date.hour = SH_NO_TIME;
      return date_text(t, date, out);
    }
    case RZ_TYPE_TIME: {
      SH_TIME time = *static_cast<const SH_TIME*>(value);
      time.year = SH_NO_DATE;
      time.spare = 0;
      return date_text(t, time, out);
    }
    default: return false;
  }
}

// The database name without its qualifier.
const char* unqualified(const RZ_COLUMN& c) {
  const char* name = c.dbName ? c.dbName : "";
  const char* dot = strrchr(name, '.');
  return dot ? dot + 1 : name;
}

struct Builder {
  RZ_INSTANCE* in;
  DBI_TRANSACTION* t;
  RZ_GROWING_TEXT text;
  bool ok;
  void piece(const char* p, bool identifier = false) { ok = ok && rzReselectAppend(in, &text, p, identifier, t); }
};

// " = " and the literal of the key column's value in the row, or " IS
// NULL": the value as retrieved when the row keeps it.
void key_condition(Builder* b, RZ_ROW_STORE* store, const RZ_ROW* row, int16_t c) {
  if (!has_literal(store->column[c].type)) {
    b->ok = false;
    return;
  }
  const RZ_ITEM_CELL* original = rzRowTrailer(row)->original;
  const RZ_ITEM_CELL cell = original && original[c] != RZ_ORIGINAL_UNCHANGED ? original[c] : row[c];
  void* value = cell ? rzItemLoad(store, b->in->pool, b->in->sub, c, store->storageMode, cell) : nullptr;
  if (!value) {
    b->piece(" IS NULL");
    return;
  }
  std::string literal;
  b->ok = b->ok && value_text(b->t, store->column[c].type, value, &literal);
  rzItemRelease(store, b->in->pool, c, store->storageMode, value);
  b->piece(" = ");
  b->piece(literal.c_str());
}

}  // namespace

extern "C" char* rzReselectSQLBuild(RZ_INSTANCE* in, DBI_TRANSACTION* t, int32_t row) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->updateTable || !store->keyColumns || store->keyColumns->count == 0) return nullptr;
  if (row < 0 || row >= store->primaryCount) return nullptr;
  Builder b{in, t, {nullptr, 0, 0}, true};
  b.piece("SELECT ");
  int columns = 0;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    if (!reselect::reads(store->column[c])) continue;
    if (columns++) b.piece(", ");
    b.piece(unqualified(store->column[c]), true);
  }
  b.piece(" FROM ");
  b.piece(store->updateTable, true);
  b.piece(" WHERE ");
  for (uint16_t k = 0; k < store->keyColumns->count; ++k) {
    const int16_t c = static_cast<int16_t>(store->keyColumns->column[k]);
    if (c < 1 || c >= store->cellCount) b.ok = false;
    if (!b.ok) break;
    if (k) b.piece(" AND ");
    b.piece(unqualified(store->column[c]), true);
    key_condition(&b, store, store->primaryRows[row], c);
  }
  if (!b.ok || columns == 0) {
    kvstg_fee(in->pool, b.text.text);
    return nullptr;
  }
  return b.text.text;
}
