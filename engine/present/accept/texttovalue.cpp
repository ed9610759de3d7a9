// A typed text read as a value of its column: checked by the column's
// type, its edit style and its validation rule, refused through the
// validation error, and compared with the item it would replace.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "accept_local.h"
#include "present/api/rzlookup.h"
#include "core/api/rzattrs.h"
#include "shdec.h"
#include "shdt.h"
#include "shintl.h"

namespace {

// The largest float, and the float epsilon the range test allows for.
constexpr double kFloatMax = 3.4028234663852886e38;
constexpr double kFloatEpsilon = 1.1920928955078125e-7;

// The text without thousands separators, its decimal separator '.'.
std::string normalized(const char* text) {
  std::string out(strlen(text) + 1, '\0');
  shNormalizeReal(&out[0], text);
  out.resize(strlen(out.c_str()));
  return out;
}

// An integer read that saturates, as the C library's: a saturated result
// must be what the text says, else the text overflowed.
bool long_fits(const char* text) {
  const std::string n = normalized(text);
  const long value = strtol(n.c_str(), nullptr, 10);
  if (value != 0x7FFFFFFFL && value != static_cast<long>(-0x7FFFFFFFL - 1)) return true;
  return strtod(n.c_str(), nullptr) == static_cast<double>(value);
}

// An unsigned read saturates at 0xFFFFFFFF; a negative text is no value
// of the type (the C library's read would wrap it around).
bool ulong_fits(const char* text) {
  const std::string n = normalized(text);
  const double as_double = strtod(n.c_str(), nullptr);
  if (as_double < 0.0) return false;
  const unsigned long value = strtoul(n.c_str(), nullptr, 10);
  return value != 0xFFFFFFFFUL || as_double == 4294967295.0;
}

bool real_fits(const char* text) {
  const double x = strtod(normalized(text).c_str(), nullptr);
  return !(fabs(x) - kFloatEpsilon > kFloatMax);
}

// Whether a text is a value of the column's type.
bool type_accepts(const RZ_COLUMN& column, const char* text) {
  SH_TIME t;
  switch (column.type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      // The value's length counts the terminator.
      return column.length - 1 < 1 || strlen(text) <= static_cast<size_t>(column.length - 1);
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
      return shIsValidReal(text) != 0;
    case RZ_TYPE_DATETIME: return shdtParse(&t, text, SHDT_DATETIME) == 0;
    case RZ_TYPE_DATE: return shdtParse(&t, text, SHDT_DATE) == 0;
    case RZ_TYPE_TIME: return shdtParse(&t, text, SHDT_TIME) == 0;
    case RZ_TYPE_REAL: return shIsValidReal(text) && real_fits(text);
    case RZ_TYPE_LONG: return shIsValidReal(text) && long_fits(text);
    case RZ_TYPE_ULONG: return shIsValidReal(text) && ulong_fits(text);
    default: return true;
  }
}

bool is_numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// Whether the new value equals the item by the parts its type compares.
bool same_value(uint8_t type, const void* item, const void* value) {
  if (!item) return false;
  const auto* a = static_cast<const SH_TIME*>(item);
  const auto* b = static_cast<const SH_TIME*>(value);
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      return strcmp(static_cast<const char*>(item), static_cast<const char*>(value)) == 0;
    case RZ_TYPE_NUMBER: return *static_cast<const double*>(item) == *static_cast<const double*>(value);
    case RZ_TYPE_REAL: return *static_cast<const float*>(item) == *static_cast<const float*>(value);
    case RZ_TYPE_LONG: return *static_cast<const int32_t*>(item) == *static_cast<const int32_t*>(value);
    case RZ_TYPE_ULONG: return *static_cast<const uint32_t*>(item) == *static_cast<const uint32_t*>(value);
    case RZ_TYPE_DECIMAL:
      return CompareDecimal(static_cast<const SH_DEC*>(item), static_cast<const SH_DEC*>(value)) == 0;
    case RZ_TYPE_DATETIME:
      return a->year == b->year && a->month == b->month && a->day == b->day && a->hour == b->hour &&
             a->minute == b->minute && a->second == b->second && a->microsecond == b->microsecond;
    case RZ_TYPE_DATE: return a->year == b->year && a->month == b->month && a->day == b->day;
    case RZ_TYPE_TIME:
      return a->hour == b->hour && a->minute == b->minute && a->second == b->second &&
             a->microsecond == b->microsecond;
    default: return true;
  }
}

// Why a text failed, if it did.
struct Failure {
  bool failed = false;
  bool required = false;
};

Failure check(RZ_INSTANCE* in, const char* text, int32_t row, int16_t column, int32_t edit_index) {
  const RZ_COLUMN& c = in->row_store->column[column];
  Failure f;
  if (text && !type_accepts(c, text)) f.failed = true;
  if (!f.failed && edit_index >= 0 && in->presentation_style != RZ_STYLE_RICHTEXT) {
    const uint32_t word = rzaccept::style_of(in, rzaccept::column_object(in, column));
    if (text && rzaccept::style_kind(word) == RZ_STYLE_EDIT && (word & RZ_EDIT_VALIDATECODE) &&
        rzColumnCodeTable(in, column) && !rzaccept::values_data_entry(in, column, text, nullptr))
      f.failed = true;
    if (!text && rzaccept::is_required(word)) f.failed = f.required = true;
  }
  if (!f.failed && c.validation.statement) {
    // The rule sees the text being entered, not the item.
    char* pending = in->pending_edit_text;
    const int32_t saved_row = in->eval_row;
    in->pending_edit_text = const_cast<char*>(text ? text : "");
    in->eval_row = row;
    const uint16_t holds = rzEvalAttrBool(in, c.validation.statement);
    in->pending_edit_text = pending;
    in->eval_row = saved_row;
    if (holds != 1) f.failed = true;
  }
  return f;
}

}  // namespace

extern "C" void* rzTextToValue(RZ_INSTANCE* in, char* text, int32_t row, int16_t column, int32_t edit_index,
                               int32_t* ok) {
  *ok = 1;
  RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) {
    rzaccept::drop(in, text);
    return nullptr;
  }
  const Failure f = check(in, text, row, column, edit_index);
  if (f.failed) {
    const int32_t answer =
        rzItemValidationError(in, text, store->column[column].displayObject, row, column, f.required);
    if (answer < 0) {  // the control is gone, and its pool with the text
      *ok = 0;
      return nullptr;
    }
    if (answer != 2) {
      *ok = answer == 3;
      rzaccept::drop(in, text);
      return nullptr;
    }
  }
  const RZ_COLUMN& c = store->column[column];
  void* value = rzTextValue(in, text, column);
  rzaccept::drop(in, text);
  if (value && same_value(c.type, rzaccept::Item(in, row, column).value(), value)) {
    kvstg_fee(in->pool, value);
    return nullptr;
  }
  return value;
}

extern "C" int rzTextAcceptable(RZ_INSTANCE* in, const char* text, int32_t row, int16_t column) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return 0;
  return check(in, text, row, column, 0).failed ? 0 : 1;
}

extern "C" void* rzTextValue(RZ_INSTANCE* in, const char* text, int16_t column) {
  const RZ_COLUMN& c = in->row_store->column[column];
  if (!text) return nullptr;
  if (is_numeric(c.type)) return rzItemValueFromText(in->pool, in->sub, &c, normalized(text).c_str());
  return rzItemValueFromText(in->pool, in->sub, &c, text);
}
