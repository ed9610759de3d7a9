// Values as text: numbers and decimals by the number format, dates, times
// and datetimes by theirs, with the fraction of a second after the seconds.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "savecommon.h"

namespace ossave {
namespace {

// ":" or the time separator of the "intl" settings, then six digits without
// their trailing zeros.
std::string fraction(int32_t microseconds) {
  if (microseconds == 0) return {};
  char sep[10];
  GetProfileStringA("intl", "sTime", ":", sep, sizeof sep);
  char buf[32];
  snprintf(buf, sizeof buf, "%s%6.6ld", sep, static_cast<long>(microseconds));
  size_t n = strlen(buf);
  while (n > 0 && buf[n - 1] == '0') --n;
  return std::string(buf, n);
}

}  // namespace

std::string render(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, int room) {
  if (!value) return {};
  char buf[300];
  buf[0] = '\0';
  switch (kind) {
    case OS_SAVE_NUMBER:
      shformatDouble(buf, room, ctx->number_format, *static_cast<const double*>(value), SHFMT_VALUE);
      return buf;
    case OS_SAVE_DECIMAL:
      shformatDecimal(buf, room, ctx->number_format, static_cast<const SH_DEC*>(value), SHFMT_VALUE);
      return buf;
    case OS_SAVE_DATE:
      shformatDateTime(buf, 299, ctx->date_format, static_cast<const SH_TIME*>(value), SHFMT_VALUE);
      return buf;
    case OS_SAVE_DATETIME:
    case OS_SAVE_TIME: {
      const auto* t = static_cast<const SH_TIME*>(value);
      shformatDateTime(buf, 299, kind == OS_SAVE_TIME ? ctx->time_format : ctx->datetime_format, t, SHFMT_VALUE);
      return buf + fraction(t->microsecond);
    }
    default:
      return {};
  }
}

}  // namespace ossave
