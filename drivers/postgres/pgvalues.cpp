// Conversions of the PostgreSQL driver between the interface's value forms
// (16- and 32-bit integers, reals, doubles, 16-byte decimals, 12-byte date
// and time records, code page 932 texts, blobs) and PostgreSQL's texts.
// int8 and numeric columns are decimals, so that no digit is lost on the
// way; a value outside the range of the type it is delivered as is refused,
// never wrapped.
#include "pgvalues.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "drvvalues.h"

namespace pgdrv {

namespace {

std::string number(long long v) { return std::to_string(v); }

std::string real(double v, int digits) {
  char text[40];
  snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

// The integer of a value text (a boolean's "t" and "f" are 1 and 0, a
// fraction is cut off); false when the text is no number or the value lies
// outside lo..hi.
bool integer_of(const char* s, long long lo, long long hi, long long* v) {
  if ((s[0] == 't' || s[0] == 'f') && s[1] == 0) return *v = s[0] == 't', true;
  errno = 0;
  char* end = nullptr;
  long long n = strtoll(s, &end, 10);
  if (end == s) return false;
  if (*end == '.' || *end == 'e' || *end == 'E') {
    const long double d = truncl(strtold(s, nullptr));
    if (!(d >= (long double)lo && d <= (long double)hi)) return false;
    n = (long long)d;
  } else if (errno == ERANGE) {
    return false;
  }
  if (n < lo || n > hi) return false;
  *v = n;
  return true;
}

template <typename T>
bool put_integer(const char* s, BYTE* out, DWORD room, long long lo, long long hi) {
  long long v = 0;
  if (!integer_of(s, lo, hi, &v)) return false;
  const T value = (T)v;
  if (room >= sizeof value) memcpy(out, &value, sizeof value);
  return true;
}

template <typename T>
void put(BYTE* out, DWORD room, T value) {
  if (room >= sizeof value) memcpy(out, &value, sizeof value);
}

}  // namespace

// A value of the type code at v as a parameter; a text has the given
// length, or runs to its terminator when that is 0.
Param value_param(DWORD type, const BYTE* v, size_t textlength) {
  Param param;
  param.null = false;
  switch (type) {
    case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_BIT:
      param.value = number(*(const int16_t*)v);
      break;
    case DBI_TYPE_UINT:
      param.value = number(*(const uint16_t*)v);
      break;
    case DBI_TYPE_LONG: case DBI_TYPE_LONG4:
      param.value = number(*(const int32_t*)v);
      break;
    case DBI_TYPE_ULONG:
      param.value = number(*(const uint32_t*)v);
      break;
    case DBI_TYPE_REAL:
      param.value = real(*(const float*)v, 9);
      break;
    case DBI_TYPE_DOUBLE: case DBI_TYPE_MONEY:
      param.value = real(*(const double*)v, 17);
      break;
    case DBI_TYPE_DECIMAL:
      param.value = kvdrv::decimal_text((const SH_DEC*)v);
      break;
    case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME:
      param.value = kvdrv::time_text((const SH_TIME*)v, type);
      break;
    default: {
      // Texts, code page 932 in the block.
      const std::string text((const char*)v, textlength ? textlength : strlen((const char*)v));
      param.value = kvdrv::to_utf8(text.c_str());
    }
  }
  return param;
}

void params_of(SH_LIST* list, std::vector<Param>& out) {
  for (auto* p = (DP_PARAM*)shlist_get_first(list); p; p = (DP_PARAM*)shlist_get_next(list))
    out.push_back(p->indicator != -1 && p->value ? value_param(p->type, p->value, p->textlength) : Param{});
}

Param rpc_param(const DBI_RPC_PARAM* p) {
  if (p->indicator == -1 || !p->value) return p->type == DBI_TYPE_BLOB ? blob_param(nullptr) : Param{};
  if (p->type == DBI_TYPE_BLOB) return blob_param((const DBI_BLOB*)p->value);
  // A text's recorded length counts its terminator.
  return value_param(p->type, p->value, 0);
}

Param blob_param(const DBI_BLOB* blob) {
  Param p;
  p.binary = true;
  if (blob) p.null = false, p.value.assign((const char*)blob->data, blob->length);
  return p;
}

ParamArrays::ParamArrays(const std::vector<Param>& params) {
  for (const Param& p : params) {
    values.push_back(p.null ? nullptr : p.value.data());
    lengths.push_back((int)p.value.size());
    formats.push_back(p.binary ? 1 : 0);
    types.push_back(p.binary ? (Oid)kBytea : (Oid)0);
  }
}

DWORD column_type(Oid type) {
  switch (type) {
    case kBool: return DBI_TYPE_BIT;
    case kInt2: return DBI_TYPE_INT;
    case kInt4: case kOid: return DBI_TYPE_LONG4;
    case kInt8: case kNumeric: return DBI_TYPE_DECIMAL;
    case kFloat4: return DBI_TYPE_REAL;
    case kFloat8: return DBI_TYPE_DOUBLE;
    case kDate: return DBI_TYPE_DATE;
    case kTime: return DBI_TYPE_TIME;
    case kTimestamp: case kTimestamptz: return DBI_TYPE_DATETIME;
    case kBpchar: case kChar: return DBI_TYPE_CHAR;
    case kBytea: return DBI_TYPE_STRING;
    default: return DBI_TYPE_VARCHAR;
  }
}

DWORD column_length(Oid type, int modifier, DWORD code) {
  switch (code) {
    case DBI_TYPE_BIT: case DBI_TYPE_INT: return 2;
    case DBI_TYPE_LONG4: case DBI_TYPE_REAL: return 4;
    case DBI_TYPE_DOUBLE: return 8;
    case DBI_TYPE_DECIMAL: return sizeof(SH_DEC);
    case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME: return sizeof(SH_TIME);
    default: break;
  }
  // A declared width (varchar(n), char(n)) gives n characters of up to two
  // bytes and the terminator; the modifier carries it with 4 added.
  if ((type == kVarchar || type == kBpchar) && modifier > 4) return (DWORD)(modifier - 4) * 2 + 1;
  return 256;
}

const char* type_name(Oid type) {
  switch (type) {
    case kBool: return "boolean";
    case kBytea: return "bytea";
    case kChar: return "\"char\"";
    case kName: return "name";
    case kInt8: return "bigint";
    case kInt2: return "smallint";
    case kInt4: return "integer";
    case kText: return "text";
    case kOid: return "oid";
    case kFloat4: return "real";
    case kFloat8: return "double precision";
    case kMoney: return "money";
    case kBpchar: return "character";
    case kVarchar: return "character varying";
    case kDate: return "date";
    case kTime: return "time without time zone";
    case kTimestamp: return "timestamp without time zone";
    case kTimestamptz: return "timestamp with time zone";
    case kNumeric: return "numeric";
    default: return "";
  }
}

bool deliver(const char* text, int bytes, bool null, DWORD type, BYTE* out, DWORD room, int32_t* indicator) {
  if (null) {
    *indicator = -1;
    if (room) out[0] = 0;
    return true;
  }
  *indicator = 0;
  switch (type) {
    case DBI_TYPE_INT: case DBI_TYPE_SMALLINT: case DBI_TYPE_BIT:
      return put_integer<int16_t>(text, out, room, INT16_MIN, INT16_MAX);
    case DBI_TYPE_UINT:
      return put_integer<uint16_t>(text, out, room, 0, UINT16_MAX);
    case DBI_TYPE_LONG: case DBI_TYPE_LONG4:
      return put_integer<int32_t>(text, out, room, INT32_MIN, INT32_MAX);
    case DBI_TYPE_ULONG:
      return put_integer<uint32_t>(text, out, room, 0, UINT32_MAX);
    case DBI_TYPE_REAL: {
      errno = 0;
      const float v = strtof(text, nullptr);
      if (errno == ERANGE && isinf(v)) return false;
      return put(out, room, v), true;
    }
    case DBI_TYPE_DOUBLE: case DBI_TYPE_MONEY: {
      errno = 0;
      const double v = strtod(text, nullptr);
      if (errno == ERANGE && isinf(v)) return false;
      return put(out, room, v), true;
    }
    case DBI_TYPE_DECIMAL: {
      SH_DEC d;
      if (!kvdrv::decimal_from_text(text, &d)) return false;
      return put(out, room, d), true;
    }
    case DBI_TYPE_DATE: case DBI_TYPE_TIME: case DBI_TYPE_DATETIME: {
      SH_TIME t;
      kvdrv::time_from_text(text, type, &t);
      return put(out, room, t), true;
    }
    default:
      kvdrv::deliver_text(text, bytes, out, room, indicator);
      return true;
  }
}

}  // namespace pgdrv
