// Values as the edit shows them: with the edit format of an edit-style
// column, the default formats, or the fixed forms a masked edit and a
// drop-down child read back.
#include <stdio.h>
#include <string.h>

#include <string>

#include "accept_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rztext.h"
#include "shdec.h"
#include "shdt.h"
#include "shformat.h"
#include "shintl.h"
#include "windows.h"

namespace {

// The room of a formatted value.
constexpr int kRoom = 255;

const SH_FORMAT* as_format(const char* f) { return reinterpret_cast<const SH_FORMAT*>(f); }

// The fixed forms of the masked edit: a date and time with microseconds,
// a date, a time with microseconds.
std::string mask_form(const SH_TIME* t, uint8_t type) {
  char out[64];
  const int year = t->year + 1900, month = t->month + 1;
  if (type == RZ_TYPE_DATE)
    snprintf(out, sizeof out, "%4.4d-%2.2d-%2.2d", year, month, t->day);
  else if (type == RZ_TYPE_TIME)
    snprintf(out, sizeof out, "%2.2d:%2.2d:%2.2d:%6.6ld", t->hour, t->minute, t->second,
             static_cast<long>(t->microsecond));
  else
    snprintf(out, sizeof out, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", year, month, t->day, t->hour, t->minute,
             t->second, static_cast<long>(t->microsecond));
  return out;
}

bool is_date_or_time(uint8_t type) {
  return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME;
}

bool is_integer_or_number(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_LONG || type == RZ_TYPE_ULONG;
}

// The microseconds a default format leaves out: the regional time
// separator and the six digits without their trailing zeros.
std::string microseconds(int32_t value) {
  if (value == 0) return "";
  char separator[8] = {};
  GetProfileStringA("intl", "sTime", ":", separator, sizeof separator);
  char digits[16];
  snprintf(digits, sizeof digits, "%6.6ld", static_cast<long>(value));
  std::string out = digits;
  while (!out.empty() && out.back() == '0') out.pop_back();
  return separator + out;
}

// A number, decimal or real in the format (null: none).
std::string number_text(const void* value, uint8_t type, const SH_FORMAT* format) {
  char out[kRoom + 1] = {};
  if (is_integer_or_number(type))
    shformatDouble(out, kRoom, format, rzItemToNumber(value, type), SHFMT_VALUE);
  else if (type == RZ_TYPE_DECIMAL)
    shformatDecimal(out, kRoom, format, static_cast<const SH_DEC*>(value), SHFMT_VALUE);
  else
    shformatReal(out, kRoom, format, static_cast<const float*>(value), SHFMT_VALUE);
  return out;
}

bool is_numeric(uint8_t type) {
  return is_integer_or_number(type) || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL;
}

// The edit format of an edit-style column object for the current row, or
// null.
const SH_FORMAT* edit_format(RZ_INSTANCE* in, RZ_OBJECT* object, uint32_t word) {
  if (!object || object->kind != RZ_OBJ_COLUMN || rzaccept::style_kind(word) != RZ_STYLE_EDIT) return nullptr;
  const auto* field = static_cast<const RZ_EDITFIELD*>(reinterpret_cast<RZ_COLUMN_OBJ*>(object)->style_record);
  if (!field || !field->format) return nullptr;
  in->eval_row = in->row_store ? in->row_store->currentRow : -1;
  return as_format(rzEvalAttrFormat(in, field->format));
}

std::string value_text(RZ_INSTANCE* in, const void* value, uint8_t type, RZ_OBJECT* object) {
  if (!value) return "";
  RZ_COLUMN_OBJ* shown = object && object->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(object)
                                                                  : rzaccept::current_column(in);
  const uint32_t word = rzaccept::style_of(in, shown);
  const SH_FORMAT* format = edit_format(in, object, word);
  const bool masked = rzaccept::style_kind(word) == RZ_STYLE_EDITMASK;
  if (type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP) {
    const char* text = static_cast<const char*>(value);
    if (!format) return text;
    const size_t wanted = strlen(text) + strlen(reinterpret_cast<const char*>(format)) + 8;
    std::string out((wanted > kRoom ? wanted : kRoom) + 1, '\0');
    shformatString(&out[0], static_cast<int>(out.size()) - 1, format, text, SHFMT_VALUE);
    out.resize(strlen(out.c_str()));
    return out;
  }
  if (is_numeric(type)) return number_text(value, type, format ? format : as_format(in->default_formats[0]));
  if (!is_date_or_time(type)) return "";
  const auto* t = static_cast<const SH_TIME*>(value);
  if (masked) return mask_form(t, type);
  char out[kRoom + 1] = {};
  if (format) {
    shformatDateTime(out, kRoom, format, t, SHFMT_VALUE);
    return out;
  }
  if (type == RZ_TYPE_DATE) {
    shformatDateTime(out, kRoom, as_format(in->default_formats[2]), t, SHFMT_VALUE);
    return out;
  }
  const bool midnight = t->hour == 0 && t->minute == 0 && t->second == 0 && t->microsecond == 0;
  if (type == RZ_TYPE_DATETIME && midnight) {
    shformatDateTime(out, kRoom, as_format(in->default_formats[2]), t, SHFMT_VALUE);
    return out;
  }
  const char* chosen = type == RZ_TYPE_TIME ? in->default_formats[3] : in->default_formats[1];
  shformatDateTime(out, kRoom, as_format(chosen), t, SHFMT_VALUE);
  return out + microseconds(t->microsecond);
}

}  // namespace

extern "C" char* rzValueToText(RZ_INSTANCE* in, const void* value, uint8_t type, RZ_OBJECT* object) {
  const int32_t row = in->eval_row;
  const std::string text = value_text(in, value, type, object);
  in->eval_row = row;
  return rzaccept::copy(in, text.c_str());
}

extern "C" char* rzValueToEditText(RZ_INSTANCE* in, const void* value, uint8_t type) {
  std::string text;
  if (!value)
    text = "";
  else if ((in->state1 & RZ_SF1_QUERY_MODE) || type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP)
    text = static_cast<const char*>(value);
  else if (is_numeric(type))
    text = number_text(value, type, as_format(in->default_formats[0]));
  else if (is_date_or_time(type))
    text = mask_form(static_cast<const SH_TIME*>(value), type);
  return rzaccept::copy(in, text.c_str());
}

extern "C" char* rzValueToDataText(RZ_INSTANCE* in, const void* value, uint8_t type) {
  if (!value) return nullptr;
  std::string text;
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP: {
      char* quoted = rzSyntaxQuote(in->pool, in->sub, static_cast<const char*>(value));
      text = std::string("\"") + (quoted ? quoted : "") + "\"";
      if (quoted) kvstg_fee(in->pool, quoted);
      break;
    }
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: {
      char* shown = rzValueToText(in, value, type, nullptr);
      std::string plain(shown ? strlen(shown) + 1 : 1, '\0');
      if (shown) shNormalizeReal(&plain[0], shown);
      text = plain.c_str();
      if (shown) kvstg_fee(in->pool, shown);
      break;
    }
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME: text = mask_form(static_cast<const SH_TIME*>(value), type); break;
    default: return nullptr;
  }
  return rzaccept::copy(in, text.c_str());
}
