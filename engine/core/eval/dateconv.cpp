// The conversions to dates, times and datetimes: from text by the locale's
// field order, from a datetime, from three numbers and from a date with an
// optional time.
#include <math.h>

#include "eval_local.h"
#include "shdt.h"

SH_TIME* rzDateTimeFromText(SH_TIME* result, const void* text_node, int kind, const RZ_EVAL_CONTEXT* context) {
  rzNullDateTime(result);
  RZ_COUNTED_TEXT* text = rzEvalString(text_node, context);
  if (!text) return result;
  SH_TIME parsed;
  rzNullDateTime(&parsed);
  if (shdtParse(&parsed, text->text, kind) == 0) {
    *result = parsed;
    if (kind == SHDT_TIME) rzDropDate(result);
  }
  rzCountedTextRelease(context->instance, text);
  return result;
}

namespace {

// The operand when it lies in low ... high (a null number and NaN do not).
bool in_range(double value, double low, double high) { return value >= low && value <= high; }

}  // namespace

SH_TIME* rzDateFromNumbers(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  rzNullDateTime(result);
  // Each operand is checked before the next one is evaluated.
  const double year = rzEvalNumber(rzOperand(node, 0), context);
  if (!in_range(year, 1, 32000)) return result;
  const double month = rzEvalNumber(rzOperand(node, 1), context);
  if (!in_range(month, 1, 12)) return result;
  const double day = rzEvalNumber(rzOperand(node, 2), context);
  if (!in_range(day, 1, 31)) return result;
  shdtBuildTime(result, static_cast<int>(trunc(year)), static_cast<int>(trunc(month)), static_cast<int>(trunc(day)), 0,
                0, 0, 0);
  result->hour = SH_NO_TIME;
  return result;
}

SH_TIME* rzDateTimeFromParts(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME date;
  rzEvalDateTime(&date, rzOperand(node, 0), context);
  rzNullDateTime(result);
  if (date.year == SH_NO_DATE) return result;
  SH_TIME time = SH_TIME{0, SH_NO_DATE, 0, 0, 0, 0, 0, 0};
  if (const void* time_node = rzOperand(node, 1)) {
    rzEvalDateTime(&time, time_node, context);
    if (time.hour == SH_NO_TIME) return result;
  }
  *result = time;
  result->year = date.year;
  result->month = date.month;
  result->day = date.day;
  return result;
}
