// Conversions of the SQLite driver between the interface's value forms
// (16- and 32-bit integers, reals, doubles, 16-byte decimals, 12-byte date
// and time records, code page 932 texts) and SQLite's values.
#include "sqlvalues.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <vector>

#include "kvdbitext.h"
#include "kvplat_base.h"

namespace sqldrv {

namespace {

std::string convert(const char* in, int (*fn)(const char*, int, char*, int), size_t factor) {
  if (!in || !*in) return std::string();
  std::vector<char> out(strlen(in) * factor + 1);
  int n = fn(in, -1, out.data(), (int)out.size());
  return n < 0 ? std::string() : std::string(out.data(), (size_t)n);
}

// A decimal's text: the 80-bit magnitude in digits, the point before the
// last scale digits.
std::string decimal_text(const SH_DEC* d) {
  uint16_t mag[5];
  memcpy(mag, d->mag, sizeof mag);
  std::string digits;
  for (;;) {
    uint32_t rest = 0;
    bool zero = true;
    for (int i = 4; i >= 0; --i) {
      uint32_t cur = (rest << 16) | mag[i];
      mag[i] = (uint16_t)(cur / 10);
      rest = cur % 10;
      zero = zero && mag[i] == 0;
    }
    digits.insert(digits.begin(), (char)('0' + rest));
    if (zero) break;
  }
  const size_t scale = d->scale > 0 ? (size_t)d->scale : 0;
  while (digits.size() <= scale) digits.insert(digits.begin(), '0');
  if (scale) digits.insert(digits.end() - (long)scale, '.');
  return (d->flags & SHDEC_NEGATIVE) ? "-" + digits : digits;
}

// The decimal of a number's text (sign, digits, point, exponent).
void decimal_from_text(const char* s, SH_DEC* d) {
  memset(d, 0, sizeof *d);
  char plain[64];
  // A text with an exponent (a real's) is written out in plain digits first.
  if (strpbrk(s, "eE")) snprintf(plain, sizeof plain, "%.6f", strtod(s, nullptr)), s = plain;
  if (*s == '-') d->flags = SHDEC_NEGATIVE, ++s;
  else if (*s == '+') ++s;
  bool point = false;
  for (; *s; ++s) {
    if (*s == '.' && !point) {
      point = true;
      continue;
    }
    if (*s < '0' || *s > '9') break;
    if (point && d->scale >= 28) break;
    uint32_t carry = (uint32_t)(*s - '0');
    for (int i = 0; i < 5; ++i) {
      uint32_t cur = (uint32_t)d->mag[i] * 10 + carry;
      d->mag[i] = (uint16_t)cur;
      carry = cur >> 16;
    }
    if (point) ++d->scale;
  }
}

std::string time_text(const SH_TIME* t, DWORD type) {
  char out[40];
  int n = 0;
  if (type != DBI_TYPE_TIME)
    n += snprintf(out + n, sizeof out - (size_t)n, "%04d-%02d-%02d", t->year + 1900, t->month + 1, t->day);
  if (type != DBI_TYPE_DATE) {
    if (n) out[n++] = ' ';
    n += snprintf(out + n, sizeof out - (size_t)n, "%02d:%02d:%02d", t->hour, t->minute, t->second);
    if (t->microsecond) snprintf(out + n, sizeof out - (size_t)n, ".%06d", (int)t->microsecond);
  }
  return out;
}

void time_from_text(const char* s, DWORD type, SH_TIME* t) {
  memset(t, 0, sizeof *t);
  int y = 1900, mo = 1, d = 1, h = 0, mi = 0, se = 0;
  char frac[16] = "";
  if (strchr(s, '-')) {
    sscanf(s, "%d-%d-%d", &y, &mo, &d);
    const char* rest = strpbrk(s, " T");
    if (rest) sscanf(rest + 1, "%d:%d:%d.%15[0-9]", &h, &mi, &se, frac);
  } else {
    sscanf(s, "%d:%d:%d.%15[0-9]", &h, &mi, &se, frac);
  }
  t->year = (int16_t)(y - 1900), t->month = (uint8_t)(mo - 1), t->day = (uint8_t)d;
  t->hour = (uint8_t)h, t->minute = (uint8_t)mi, t->second = (uint8_t)se;
  // Six digits of the fraction, missing ones 0 (the buffer is zero-filled).
  for (int i = 0; i < 6; ++i) t->microsecond = t->microsecond * 10 + (frac[i] ? frac[i] - '0' : 0);
  if (type == DBI_TYPE_DATE) t->hour = SH_NO_TIME;
  if (type == DBI_TYPE_TIME) t->year = SH_NO_DATE, t->month = 0, t->day = 0;
}

template <typename T>
void put(BYTE* out, DWORD room, T value) {
  if (room >= sizeof value) memcpy(out, &value, sizeof value);
}

bool declared(const char* decl, const char* word) { return decl && strcasestr(decl, word) != nullptr; }

}  // namespace

std::string to_utf8(const char* cp932) { return convert(cp932, kvplat_cp932_to_utf8, 3); }
std::string to_cp932(const char* utf8) { return convert(utf8, kvplat_utf8_to_cp932, 1); }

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

// Whether the bytes are all below 0x80: the same text in both code pages.
bool ascii(const char* p, int n) {
  int i = 0;
  for (uint32_t w; i + 4 <= n; i += 4) {
    memcpy(&w, p + i, 4);
    if (w & 0x80808080u) return false;
  }
  for (; i < n; ++i)
    if ((unsigned char)p[i] >= 0x80) return false;
  return true;
}

void deliver(sqlite3_stmt* st, int col, DWORD type, BYTE* out, DWORD room, int32_t* indicator) {
  // One call into the statement per column; the value is read through it
  // (the driver's connections have no mutex, so the value needs no guard).
  sqlite3_value* v = sqlite3_column_value(st, col);
  // A text's NULL shows as no text; other types ask the value's type.
  const bool text = type == DBI_TYPE_CHAR || type == DBI_TYPE_VARCHAR || type == DBI_TYPE_STRING;
  const char* utf8 = text ? (const char*)sqlite3_value_text(v) : nullptr;
  if (text ? !utf8 : sqlite3_value_type(v) == SQLITE_NULL) {
    *indicator = -1;
    if (room) out[0] = 0;
    return;
  }
  *indicator = 0;
  switch (type) {
    case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_BIT:
      return put(out, room, (int16_t)sqlite3_value_int(v));
    case DBI_TYPE_UINT:
      return put(out, room, (uint16_t)sqlite3_value_int(v));
    case DBI_TYPE_LONG: case DBI_TYPE_LONG4:
      return put(out, room, (int32_t)sqlite3_value_int64(v));
    case DBI_TYPE_ULONG:
      return put(out, room, (uint32_t)sqlite3_value_int64(v));
    case DBI_TYPE_REAL:
      return put(out, room, (float)sqlite3_value_double(v));
    case DBI_TYPE_DOUBLE: case DBI_TYPE_MONEY:
      return put(out, room, sqlite3_value_double(v));
    case DBI_TYPE_DECIMAL: {
      SH_DEC d;
      decimal_from_text((const char*)sqlite3_value_text(v), &d);
      return put(out, room, d);
    }
    case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME: {
      SH_TIME t;
      time_from_text((const char*)sqlite3_value_text(v), type, &t);
      return put(out, room, t);
    }
    default: {
      if (!room) return;
      if (!utf8) utf8 = (const char*)sqlite3_value_text(v);  // other codes are delivered as texts too
      if (!utf8) utf8 = "";
      const int bytes = sqlite3_value_bytes(v);
      if (ascii(utf8, bytes)) {
        // The same bytes in both code pages: copied without a conversion.
        const size_t n = (size_t)bytes < room ? (size_t)bytes : room - 1;
        memcpy(out, utf8, n);
        out[n] = 0;
        if (n < (size_t)bytes) *indicator = bytes;
        return;
      }
      const std::string text = to_cp932(utf8);
      const size_t n = kvdbi_copy_cut((char*)out, room, text.c_str());
      if (n < text.size()) *indicator = (int32_t)text.size();
    }
  }
}

DWORD declared_type(const char* decl) {
  if (declared(decl, "DATETIME") || declared(decl, "TIMESTAMP")) return DBI_TYPE_DATETIME;
  if (declared(decl, "DATE")) return DBI_TYPE_DATE;
  if (declared(decl, "TIME")) return DBI_TYPE_TIME;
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
    case DBI_TYPE_LONG4: return 4;
    case DBI_TYPE_DOUBLE: return 8;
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
