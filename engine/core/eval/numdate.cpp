// Numbers of dates and times: the fields, the day of the week and the days
// or seconds between two values; a missing date or time gives null.
#include "eval_local.h"
#include "numfamilies.h"
#include "shdt.h"

namespace {

bool no_date(const SH_TIME& t) { return t.year == SH_NO_DATE; }
bool no_time(const SH_TIME& t) { return t.hour == SH_NO_TIME; }

}  // namespace

double rzNumFromDateTime(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t opcode = rzOpcodeOf(node);
  SH_TIME a, b;
  rzEvalDateTime(&a, rzOperand(node, 0), context);
  if (opcode == RZX_DAYSAFTER || opcode == RZX_SECONDSAFTER) {
    rzEvalDateTime(&b, rzOperand(node, 1), context);
    if (opcode == RZX_DAYSAFTER) return no_date(a) || no_date(b) ? RZ_NULL_NUMBER : shdtDiffDate(&b, &a);
    return no_time(a) || no_time(b) ? RZ_NULL_NUMBER : shdtDiffTime(&b, &a);
  }
  switch (opcode) {
    case RZX_YEAR:
      return no_date(a) ? RZ_NULL_NUMBER : a.year + 1900;
    case RZX_MONTH:
      return no_date(a) ? RZ_NULL_NUMBER : a.month + 1;
    case RZX_DAY:
      return no_date(a) ? RZ_NULL_NUMBER : a.day;
    case RZX_DAYNUMBER:
      return no_date(a) ? RZ_NULL_NUMBER : shdtDayOfWeek(&a) + 1;
    case RZX_HOUR:
      return no_time(a) ? RZ_NULL_NUMBER : a.hour;
    case RZX_MINUTE:
      return no_time(a) ? RZ_NULL_NUMBER : a.minute;
    case RZX_SECOND:
      return no_time(a) ? RZ_NULL_NUMBER : a.second;
  }
  return RZ_NULL_NUMBER;
}
