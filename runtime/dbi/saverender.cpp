// Values as text: numbers and decimals by the number format, dates, times
// and datetimes by theirs, with the fraction of a second after the seconds.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "savecommon.h"

namespace ossave {
namespace {

// Appends ":" or the time separator of the "intl" settings, then six
// digits without their trailing zeros, at buf + n; the new length.
int add_fraction(char* buf, int n, int size, int32_t microseconds) {
  if (microseconds == 0) return n;
  char sep[10];
  GetProfileStringA("intl", "sTime", ":", sep, sizeof sep);
  int len = n + snprintf(buf + n, (size_t)(size - n), "%s%6.6ld", sep, static_cast<long>(microseconds));
  if (len >= size) len = size - 1;
  while (len > n && buf[len - 1] == '0') --len;
  buf[len] = '\0';
  return len;
}

}  // namespace

int render_into(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, char* buf, int room) {
  buf[0] = '\0';
  if (!value) return 0;
  if (room > kRenderText - 1) room = kRenderText - 1;
  switch (kind) {
    case OS_SAVE_NUMBER:
      shformatDouble(buf, room, ctx->number_format, *static_cast<const double*>(value), SHFMT_VALUE);
      break;
    case OS_SAVE_DECIMAL:
      shformatDecimal(buf, room, ctx->number_format, static_cast<const SH_DEC*>(value), SHFMT_VALUE);
      break;
    case OS_SAVE_DATE:
      shformatDateTime(buf, kRenderText - 1, ctx->date_format, static_cast<const SH_TIME*>(value), SHFMT_VALUE);
      break;
    case OS_SAVE_DATETIME:
    case OS_SAVE_TIME: {
      const auto* t = static_cast<const SH_TIME*>(value);
      shformatDateTime(buf, kRenderText - 1, kind == OS_SAVE_TIME ? ctx->time_format : ctx->datetime_format, t,
                       SHFMT_VALUE);
      return add_fraction(buf, (int)strlen(buf), kRenderSize, t->microsecond);
    }
    default:
      break;
  }
  return (int)strlen(buf);
}

std::string render(const OS_SAVE_CONTEXT* ctx, int kind, const void* value, int room) {
  char buf[kRenderSize];
  int n = render_into(ctx, kind, value, buf, room);
  return std::string(buf, (size_t)n);
}

}  // namespace ossave
