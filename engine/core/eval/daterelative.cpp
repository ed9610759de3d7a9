// Dates and times moved by a number of days or seconds.
#include <math.h>

#include "eval_local.h"
#include "shdt.h"

namespace {

// The operand at +4 and the whole part of the count at +8; the count is
// evaluated only when the operand has the part (date or time) it moves.
// False for a missing part or a null count.
bool operand_and_count(const void* node, const RZ_EVAL_CONTEXT* context, bool moves_time, SH_TIME* base,
                       double* count) {
  rzEvalDateTime(base, rzOperand(node, 0), context);
  if (moves_time ? base->hour == SH_NO_TIME : base->year == SH_NO_DATE) return false;
  const double n = rzEvalNumber(rzOperand(node, 1), context);
  *count = trunc(n);
  return n != RZ_NULL_NUMBER;
}

}  // namespace

SH_TIME* rzRelativeDate(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME base;
  double days;
  const bool moved = operand_and_count(node, context, false, &base, &days);
  rzNullDateTime(result);
  // The record's years span fewer than 2^31 days: a count beyond that (or
  // NaN) moves every date out of them.
  if (!moved || !(fabs(days) < 2147483648.0)) return result;
  shdtRelativeDate(result, &base, static_cast<int32_t>(days));
  if (result->year == SH_NO_DATE) rzNullDateTime(result);
  return result;
}

SH_TIME* rzRelativeTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME base;
  double seconds;
  const bool moved = operand_and_count(node, context, true, &base, &seconds);
  rzNullDateTime(result);
  if (!moved) return result;
  // The time never wraps past midnight.
  const double s = base.hour * 3600.0 + base.minute * 60.0 + base.second + seconds;
  if (!(s >= 0 && s < 86400)) return result;
  const int32_t whole = static_cast<int32_t>(s);
  result->hour = static_cast<uint8_t>(whole / 3600);
  result->minute = static_cast<uint8_t>(whole % 3600 / 60);
  result->second = static_cast<uint8_t>(whole % 60);
  return result;
}
