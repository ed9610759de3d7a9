// Item values read from texts, by the column's type.
#include <errno.h>
#include <math.h>
#include <string.h>

#include "kvcrt.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// Returns a pool copy in the column's own form, or null when the text is no number or does not
// fit. Decimals never pass through a double, which could not hold every decimal fraction exactly.
void* number_from_text(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const RZ_COLUMN& column, const char* text) {
  if (column.type == RZ_TYPE_DECIMAL) {
    SH_DEC read, rounded;
    if (!ConvAsciiToDecimal(&read, text) || !RoundDecimal(&rounded, &read, column.precision)) return nullptr;
    return rzItemValueCopy(pool, sub, column.type, &rounded);
  }
  char* end = nullptr;
  // A successful conversion does not reset errno, so a leftover ERANGE would turn away a good
  // number.
  errno = 0;
  double value = kvstg_strtod_imp(text, &end);
  // The whole text must be used up: "12x" stops at the x and is refused, as is a text without
  // digits.
  if (!end || end == text || *end || errno == ERANGE || !isfinite(value)) return nullptr;
  switch (column.type) {
    case RZ_TYPE_NUMBER:
      return rzItemValueCopy(pool, sub, column.type, &value);
    case RZ_TYPE_REAL: {
      float f = static_cast<float>(value);
      return rzItemValueCopy(pool, sub, column.type, &f);
    }
    case RZ_TYPE_LONG: {
      // The fraction is dropped before the range check, so "2147483647.9" still fits. The check
      // must precede the cast, which is undefined for values out of range.
      double whole = trunc(value);
      if (whole < -2147483648.0 || whole > 2147483647.0) return nullptr;
      int32_t l = static_cast<int32_t>(whole);
      return rzItemValueCopy(pool, sub, column.type, &l);
    }
    default: { /* RZ_TYPE_ULONG */
      double whole = trunc(value);
      // "-0.5" truncates to zero and passes, "-1" is refused.
      if (whole < 0.0 || whole > 4294967295.0) return nullptr;
      uint32_t u = static_cast<uint32_t>(whole);
      return rzItemValueCopy(pool, sub, column.type, &u);
    }
  }
}

}  // namespace

// Null stands for a null text, an unreadable one and a type without a text form, such as a blob.
extern "C" void* rzItemValueFromText(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const RZ_COLUMN* column, const char* text) {
  if (!text) return nullptr;
  switch (column->type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      return rzItemValueCopy(pool, sub, column->type, text);
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_DECIMAL:
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return number_from_text(pool, sub, *column, text);
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
    case RZ_TYPE_DATETIME: {
      const int kind = column->type == RZ_TYPE_DATE ? SHDT_DATE : column->type == RZ_TYPE_TIME ? SHDT_TIME : SHDT_DATETIME;
      SH_TIME t;
      if (shdtParse(&t, text, kind) != 0) return nullptr;
      return rzItemValueCopy(pool, sub, column->type, &t);
    }
    default:
      return nullptr;
  }
}
