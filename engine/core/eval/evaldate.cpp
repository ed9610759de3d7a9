// The date-time evaluator: literals, column reads, statements, script calls,
// the current moment, the conversions and the relative dates and times;
// every other node is the null date-time.
#include "eval_local.h"
#include "shdt.h"

// Fills the caller's storage and returns that same pointer. Setting the null value first means
// that a path which writes nothing, such as a null node or a null column item, already holds the
// right answer.
extern "C" SH_TIME* rzEvalDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  rzNullDateTime(result);
  if (!node) return result;
  switch (rzOpcodeOf(node)) {
    case RZX_CONST_DATE:
      *result = static_cast<const RZ_CONST_TIME_NODE*>(node)->value;
      // Marks the time missing by the hour alone; minute, second and microsecond stay as the
      // literal has them, so readers must test the hour first.
      result->hour = SH_NO_TIME;
      return result;
    case RZX_CONST_TIME:
      *result = static_cast<const RZ_CONST_TIME_NODE*>(node)->value;
      rzDropDate(result);
      return result;
    case RZX_CONST_DATETIME:
      *result = static_cast<const RZ_CONST_TIME_NODE*>(node)->value;
      return result;
    case RZX_COL_DATE:
    case RZX_COL_TIME:
    case RZX_COL_DATETIME: {
      RZ_COLUMN_VALUE v = rzColumnValueLoad(static_cast<const RZ_COLUMN_REF*>(node), context);
      // Copied out before the release, as the column value is only borrowed. The item is taken
      // whole, with no part dropped for the column's type.
      if (v.value) *result = *static_cast<const SH_TIME*>(v.value);
      rzColumnValueRelease(context, &v);
      return result;
    }
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME:
      // The stored constant is not consulted: the tree's value only.
      return rzEvalDateTime(result, static_cast<const RZ_STATEMENT*>(node)->tree, context);
    case RZX_CALL_DATE:
    case RZX_CALL_TIME:
      return rzCallDateTime(result, node, context);
    // Cached data, IF and CASE.
    case RZX_AGGREF: return rzAggrRefDateTime(result, node, context);
    case RZX_CREF_DATE:
    case RZX_CREF_TIME: return rzFieldRefDateTime(result, node, context);
    case RZX_ARG_DATE:
    case RZX_ARG_TIME: return rzArgRefDateTime(result, node, context);
    case RZX_IF_DATE:
    // A null choice comes back as the null date-time through the recursive call.
    case RZX_IF_TIME: return rzEvalDateTime(result, rzIfChoice(node, context), context);
    case RZX_CASE_DATE: return rzEvalDateTime(result, rzCaseChoice(node, context), context);
    case RZX_CASE_TIME:
      rzEvalDateTime(result, rzCaseChoice(node, context), context);
      // A branch may yield a full date-time, so 2024-05-01 10:30 leaves 10:30 here.
      rzDropDate(result);
      return result;
    // The date and time functions.
    case RZX_TODAY:
      // Gives the whole moment, clock time included; NOW below takes the same moment and drops its
      // date.
      return rzDateTimeCurrent(result, context->instance);
    case RZX_NOW:
      rzDateTimeCurrent(result, context->instance);
      rzDropDate(result);
      return result;
    case RZX_DATE_STR:
      return rzDateTimeFromText(result, rzOperand(node, 0), SHDT_DATE, context);
    case RZX_DATETIME_STR:
      return rzDateTimeFromText(result, rzOperand(node, 0), SHDT_DATETIME, context);
    case RZX_TIME_STR:
      return rzDateTimeFromText(result, rzOperand(node, 0), SHDT_TIME, context);
    case RZX_DATE_DT:
      // The other time bytes keep their values.
      rzEvalDateTime(result, rzOperand(node, 0), context);
      // An operand with a time but no date ends up with both parts missing, which RZX_ISNULL_DATE
      // counts as null.
      result->hour = SH_NO_TIME;
      return result;
    case RZX_TIME_DT:
      rzEvalDateTime(result, rzOperand(node, 0), context);
      // The counterpart for times: an operand holding only a date becomes the null date-time.
      rzDropDate(result);
      return result;
    case RZX_DATE_YMD:
      return rzDateFromNumbers(result, node, context);
    case RZX_DATETIME_DT:
      return rzDateTimeFromParts(result, node, context);
    case RZX_RELATIVEDATE:
      return rzRelativeDate(result, node, context);
    case RZX_RELATIVETIME:
      return rzRelativeTime(result, node, context);
  }
  // Reached by opcodes with no case above, with the null value set at the start.
  return result;
}
