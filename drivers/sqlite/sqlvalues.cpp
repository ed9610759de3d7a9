// Conversions of the SQLite driver between the interface's value forms
// (16- and 32-bit integers, reals, doubles, 16-byte decimals, 12-byte date
// and time records, code page 932 texts) and SQLite's values.
#include "sqlvalues.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "drvvalues.h"
#include "kvplat_base.h"

namespace sqldrv {

namespace {

using kvdrv::decimal_from_text;
using kvdrv::decimal_text;
using kvdrv::time_from_text;
using kvdrv::time_text;
using kvdrv::to_utf8;

template <typename T>
void put(BYTE* out, DWORD room, T value) {
  if (room >= sizeof value) memcpy(out, &value, sizeof value);
}

bool declared(const char* decl, const char* word) { return decl && strcasestr(decl, word) != nullptr; }

}  // namespace

int bind_params(sqlite3_stmt* st, SH_LIST* list, int first) {
  int index = first;
  for (auto* p = (DP_PARAM*)shlist_get_first(list); p; p = (DP_PARAM*)shlist_get_next(list), ++index) {
    int rc = SQLITE_OK;
    const BYTE* v = p->value;
    if (p->indicator == -1 || !v) {
      rc = sqlite3_bind_null(st, index);
    } else {
      switch (p->type) {
        case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_BIT:
          rc = sqlite3_bind_int(st, index, *(const int16_t*)v);
          break;
        case DBI_TYPE_UINT:
          rc = sqlite3_bind_int(st, index, *(const uint16_t*)v);
          break;
        case DBI_TYPE_LONG: case DBI_TYPE_LONG4:
          rc = sqlite3_bind_int(st, index, *(const int32_t*)v);
          break;
        case DBI_TYPE_ULONG:
          rc = sqlite3_bind_int64(st, index, *(const uint32_t*)v);
          break;
        case DBI_TYPE_REAL:
          rc = sqlite3_bind_double(st, index, *(const float*)v);
          break;
        case DBI_TYPE_DOUBLE: case DBI_TYPE_MONEY:
          rc = sqlite3_bind_double(st, index, *(const double*)v);
          break;
        case DBI_TYPE_DECIMAL: {
          const std::string text = decimal_text((const SH_DEC*)v);
          rc = sqlite3_bind_text(st, index, text.c_str(), (int)text.size(), SQLITE_TRANSIENT);
          break;
        }
        case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME: {
          const std::string text = time_text((const SH_TIME*)v, p->type);
          rc = sqlite3_bind_text(st, index, text.c_str(), (int)text.size(), SQLITE_TRANSIENT);
          break;
        }
        default: {
          // Texts: the stored length, code page 932 in the block, UTF-8 in the file.
          std::string text((const char*)v, p->textlength ? p->textlength : strlen((const char*)v));
          const std::string utf8 = to_utf8(text.c_str());
          rc = sqlite3_bind_text(st, index, utf8.c_str(), (int)utf8.size(), SQLITE_TRANSIENT);
        }
      }
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

std::string date_literal(const SH_TIME* t) {
  const DWORD type = t->year == SH_NO_DATE ? DBI_TYPE_TIME : t->hour == SH_NO_TIME ? DBI_TYPE_DATE : DBI_TYPE_DATETIME;
  return "'" + time_text(t, type) + "'";
}

std::string decimal_literal(const SH_DEC* d) { return decimal_text(d); }

int bind_blob(sqlite3_stmt* st, int index, const DBI_BLOB* blob) {
  if (!blob) return sqlite3_bind_null(st, index);
  return sqlite3_bind_blob(st, index, blob->data, (int)blob->length, SQLITE_TRANSIENT);
}

bool deliver(sqlite3_stmt* st, int col, DWORD type, BYTE* out, DWORD room, int32_t* indicator) {
  // One call into the statement per column; the value is read through it
  // (the driver's connections have no mutex, so the value needs no guard).
  sqlite3_value* v = sqlite3_column_value(st, col);
  // A text's NULL shows as no text; other types ask the value's type.
  const bool text = type == DBI_TYPE_CHAR || type == DBI_TYPE_VARCHAR || type == DBI_TYPE_STRING;
  const char* utf8 = text ? (const char*)sqlite3_value_text(v) : nullptr;
  if (text ? !utf8 : sqlite3_value_type(v) == SQLITE_NULL) {
    *indicator = -1;
    if (room) out[0] = 0;
    return true;
  }
  *indicator = 0;
  switch (type) {
    case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_BIT:
      return put(out, room, (int16_t)sqlite3_value_int(v)), true;
    case DBI_TYPE_UINT:
      return put(out, room, (uint16_t)sqlite3_value_int(v)), true;
    case DBI_TYPE_LONG: case DBI_TYPE_LONG4:
      return put(out, room, (int32_t)sqlite3_value_int64(v)), true;
    case DBI_TYPE_ULONG:
      return put(out, room, (uint32_t)sqlite3_value_int64(v)), true;
    case DBI_TYPE_REAL:
      return put(out, room, (float)sqlite3_value_double(v)), true;
    case DBI_TYPE_DOUBLE: case DBI_TYPE_MONEY:
      return put(out, room, sqlite3_value_double(v)), true;
    case DBI_TYPE_DECIMAL: {
      SH_DEC d;
      if (!decimal_from_text((const char*)sqlite3_value_text(v), &d)) return false;
      return put(out, room, d), true;
    }
    case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME: {
      SH_TIME t;
      time_from_text((const char*)sqlite3_value_text(v), type, &t);
      return put(out, room, t), true;
    }
    default: {
      if (!room) return true;
      if (!utf8) utf8 = (const char*)sqlite3_value_text(v);  // other codes are delivered as texts too
      if (!utf8) utf8 = "";
      kvdrv::deliver_text(utf8, sqlite3_value_bytes(v), out, room, indicator);
      return true;
    }
  }
}

DWORD declared_type(const char* decl) {
  if (declared(decl, "DATETIME") || declared(decl, "TIMESTAMP")) return DBI_TYPE_DATETIME;
  if (declared(decl, "DATE")) return DBI_TYPE_DATE;
  if (declared(decl, "TIME")) return DBI_TYPE_TIME;
  // The kinds this driver's own tables are made with (its type list).
  if (declared(decl, "UNSIGNED") && declared(decl, "SMALLINT")) return DBI_TYPE_UINT;
  if (declared(decl, "UNSIGNED") && declared(decl, "INT")) return DBI_TYPE_ULONG;
  if (declared(decl, "BIT") && !declared(decl, "INT")) return DBI_TYPE_BIT;
  if (declared(decl, "MONEY")) return DBI_TYPE_MONEY;
  if (declared(decl, "INT")) return DBI_TYPE_LONG4;
  if (declared(decl, "REAL") || declared(decl, "FLOA") || declared(decl, "DOUB")) return DBI_TYPE_DOUBLE;
  if (declared(decl, "DEC") || declared(decl, "NUM")) return DBI_TYPE_DECIMAL;
  if (declared(decl, "BLOB")) return DBI_TYPE_STRING;
  if (decl && *decl) return DBI_TYPE_VARCHAR;
  // An expression: what its value in the first row would be is not known
  // before the step, so texts carry it.
  return DBI_TYPE_VARCHAR;
}

DWORD declared_length(const char* decl, DWORD type) {
  switch (type) {
    case DBI_TYPE_BIT: case DBI_TYPE_UINT: return 2;
    case DBI_TYPE_LONG4: case DBI_TYPE_ULONG: return 4;
    case DBI_TYPE_DOUBLE: case DBI_TYPE_MONEY: return 8;
    case DBI_TYPE_DECIMAL: return sizeof(SH_DEC);
    case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME: return sizeof(SH_TIME);
    default: break;
  }
  // A declared width (VARCHAR(n)) gives n bytes and the terminator.
  const char* paren = decl ? strchr(decl, '(') : nullptr;
  const long width = paren ? strtol(paren + 1, nullptr, 10) : 0;
  return width > 0 ? (DWORD)width * 2 + 1 : 256;
}

DWORD column_type(sqlite3_stmt* st, int col) { return declared_type(sqlite3_column_decltype(st, col)); }

DWORD column_length(sqlite3_stmt* st, int col, DWORD type) {
  return declared_length(sqlite3_column_decltype(st, col), type);
}

}  // namespace sqldrv
