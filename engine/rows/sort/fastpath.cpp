// Keys that are nothing but a reference to a column of the row being
// sorted are compared on the stored items for the time of a sort: their
// statement's kind is switched to a direct kind and back afterwards.
#include "core/api/rzexpr.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "sort_local.h"

namespace {

// The direct kind of a number column by its type; 0 for a type without one.
uint16_t number_kind(uint8_t type) {
  switch (type) {
    case RZ_TYPE_NUMBER: return RZ_SORT_DIRECT_NUMBER;
    case RZ_TYPE_DECIMAL: return RZ_SORT_DIRECT_DECIMAL;
    case RZ_TYPE_LONG: return RZ_SORT_DIRECT_LONG;
    case RZ_TYPE_REAL: return RZ_SORT_DIRECT_REAL;
    case RZ_TYPE_ULONG: return RZ_SORT_DIRECT_ULONG;
    default: return 0;
  }
}

bool is_date_type(uint8_t type) {
  return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME;
}

// The direct kind of the statement, 0 when it is not a plain reference to a
// column of the evaluated row itself (no original value, no other row) whose
// type the statement's kind compares.
uint16_t direct_kind(const RZ_ROW_STORE* store, const RZ_STATEMENT* s) {
  const RZ_COLUMN_REF* ref = static_cast<const RZ_COLUMN_REF*>(s->tree);
  if (!ref || ref->opcode < RZX_COL_NUM || ref->opcode > RZX_COL_DATETIME) return 0;
  if (ref->original || ref->row_offset || ref->column < 1 || ref->column >= store->cellCount) return 0;
  const uint8_t type = store->column[ref->column].type;
  switch (s->kind) {
    case RZX_STMT_NUM: return ref->opcode == RZX_COL_NUM ? number_kind(type) : 0;
    case RZX_STMT_STR: return ref->opcode == RZX_COL_STR && type == RZ_TYPE_CHAR ? RZ_SORT_DIRECT_CHAR : 0;
    case RZX_STMT_DATETIME: return ref->opcode >= RZX_COL_DATE && is_date_type(type) ? RZ_SORT_DIRECT_DATETIME : 0;
    case RZX_STMT_DATE: return ref->opcode >= RZX_COL_DATE && is_date_type(type) ? RZ_SORT_DIRECT_DATE : 0;
    case RZX_STMT_TIME: return ref->opcode >= RZX_COL_DATE && is_date_type(type) ? RZ_SORT_DIRECT_TIME : 0;
    default: return 0;
  }
}

// The statement kind a direct kind stands in for.
uint16_t evaluated_kind(uint16_t kind) {
  switch (kind) {
    case RZ_SORT_DIRECT_CHAR: return RZX_STMT_STR;
    case RZ_SORT_DIRECT_DATETIME: return RZX_STMT_DATETIME;
    case RZ_SORT_DIRECT_DATE: return RZX_STMT_DATE;
    case RZ_SORT_DIRECT_TIME: return RZX_STMT_TIME;
    case RZ_SORT_DIRECT_NUMBER:
    case RZ_SORT_DIRECT_DECIMAL:
    case RZ_SORT_DIRECT_LONG:
    case RZ_SORT_DIRECT_REAL:
    case RZ_SORT_DIRECT_ULONG: return RZX_STMT_NUM;
    default: return kind;
  }
}

}  // namespace

extern "C" void rzSortKeysFastPath(const RZ_ROW_STORE* store, RZ_SORT_KEYS* keys) {
  if (!store || !keys) return;
  for (uint16_t i = 0; i < keys->count; ++i) {
    RZ_STATEMENT* s = keys->keys[i].statement;
    if (!s) continue;
    if (uint16_t kind = direct_kind(store, s)) s->kind = kind;
  }
}

extern "C" void rzSortKeysRestore(RZ_SORT_KEYS* keys) {
  if (!keys) return;
  for (uint16_t i = 0; i < keys->count; ++i)
    if (RZ_STATEMENT* s = keys->keys[i].statement) s->kind = evaluated_kind(s->kind);
}
