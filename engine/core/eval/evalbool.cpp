// The boolean evaluator: comparisons of every kind, the string column's
// exact "=" against a literal, AND, OR and NOT, and the dispatch to the
// routine of each further family. Anything that cannot be evaluated is
// false; an unknown answer (negative, from a boolean script function) passes
// through AND and NOT unchanged.
#include <string.h>

#include "eval_local.h"
#include "rows/api/rzitem.h"
#include "windows.h"

namespace {

// The answer of a comparison of the family starting at `first` from the
// order of its operands: <, <=, <>, =, >, >= in opcode order.
int16_t by_order(uint16_t opcode, uint16_t first, int order) {
  // Counts the opcode from the family's first one: first + 3 is "=", so order 0 gives 1 and order
  // -1 gives 0. Only the sign of order is used, which lets callers pass a raw difference such as a
  // number of seconds.
  switch (opcode - first) {
    case 0: return order < 0;
    case 1: return order <= 0;
    case 2: return order != 0;
    case 3: return order == 0;
    case 4: return order > 0;
    case 5: return order >= 0;
  }
  return 0;
}

// Null is a reserved double found by plain equality. When either side is null the answer is 0 for
// all six operators, so null <> 5 is false just as null = 5 is.
int16_t compare_numbers(const void* node, const RZ_EVAL_CONTEXT* context) {
  const double a = rzEvalNumber(rzOperand(node, 0), context);
  const double b = rzEvalNumber(rzOperand(node, 1), context);
  if (a == RZ_NULL_NUMBER || b == RZ_NULL_NUMBER) return 0;
  return by_order(rzOpcodeOf(node), RZX_NUM_LT, a < b ? -1 : a > b ? 1 : 0);
}

// A copy of the text without its trailing blanks, in the instance's pool.
char* trimmed(RZ_INSTANCE* instance, const RZ_COUNTED_TEXT* text) {
  // The trim works in place, so it needs a private copy; the counted text may have other holders.
  // The caller frees the copy to the same pool.
  char* copy = kvstg_strdup(instance->pool, text->text, instance->sub);
  if (copy) kvstg_str_trim_char(copy, ' ');
  return copy;
}

// Both operands are evaluated before either is tested for null, so both references are released on
// every path. The trimming makes "ab  " equal to "ab".
int16_t compare_strings(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* instance = context->instance;
  RZ_COUNTED_TEXT* a = rzEvalString(rzOperand(node, 0), context);
  RZ_COUNTED_TEXT* b = rzEvalString(rzOperand(node, 1), context);
  int16_t answer = 0;
  if (a && b) {
    char* x = trimmed(instance, a);
    char* y = trimmed(instance, b);
    // lstrcmpA orders by the user's locale, not by byte value, so < and > follow its sorting
    // rules. If a copy could not be made, the answer stays 0.
    if (x && y) answer = by_order(rzOpcodeOf(node), RZX_STR_LT, lstrcmpA(x, y));
    kvstg_fee(instance->pool, x);
    kvstg_fee(instance->pool, y);
  }
  rzCountedTextRelease(instance, a);
  rzCountedTextRelease(instance, b);
  return answer;
}

int clock_order(const SH_TIME* a, const SH_TIME* b) {
  const int32_t seconds = shdtDiffTime(a, b);
  if (seconds) return seconds;
  return a->microsecond < b->microsecond ? -1 : a->microsecond > b->microsecond ? 1 : 0;
}

int16_t compare_times(const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME a, b;
  rzEvalDateTime(&a, rzOperand(node, 0), context);
  rzEvalDateTime(&b, rzOperand(node, 1), context);
  // The hour alone tells whether a time is present. Dates are ignored, so two date-times of
  // different days with the same clock time are equal here.
  if (a.hour == SH_NO_TIME || b.hour == SH_NO_TIME) return 0;
  return by_order(rzOpcodeOf(node), RZX_TIME_LT, clock_order(&a, &b));
}

// A value without a time counts as midnight of its day.
void at_midnight(SH_TIME* t) {
  // Minute, second and microsecond have to be cleared too, because a value can carry old ones
  // behind a missing hour: rzEvalDateTime changes only the hour when it drops a time.
  if (t->hour != SH_NO_TIME) return;
  t->hour = t->minute = t->second = 0;
  t->microsecond = 0;
}

// Compares the days first and the clock only when the days are the same. A date without a time
// therefore equals that day's 00:00:00 and is less than its 00:00:01. A missing date on either
// side gives 0, even for <>.
int16_t compare_dates(const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME a, b;
  rzEvalDateTime(&a, rzOperand(node, 0), context);
  rzEvalDateTime(&b, rzOperand(node, 1), context);
  if (a.year == SH_NO_DATE || b.year == SH_NO_DATE) return 0;
  int order = shdtDiffDate(&a, &b);
  if (!order) {
    // This changes the local copies only, and must come before clock_order, which would otherwise
    // read the missing-time mark as an hour.
    at_midnight(&a);
    at_midnight(&b);
    order = clock_order(&a, &b);
  }
  return by_order(rzOpcodeOf(node), RZX_DATE_LT, order);
}

// The item text equals the literal byte for byte, the longer one's rest
// holding blanks only.
bool equal_but_blanks(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  const char* rest = *a ? a : b;
  while (*rest == ' ') ++rest;
  return *rest == 0;
}

// Reads the item straight from the column, without making a counted text for either side. The
// literal's text stays owned by its node, so the column value is all there is to hand back.
int16_t string_column_equals(const void* node, const RZ_EVAL_CONTEXT* context) {
  const auto* ref = static_cast<const RZ_COLUMN_REF*>(rzOperand(node, 0));
  const auto* literal = static_cast<const RZ_CONST_STR_NODE*>(rzOperand(node, 1));
  if (!ref || !literal || !literal->text) return 0;
  RZ_COLUMN_VALUE v = rzColumnValueLoad(ref, context);
  const int16_t answer = v.value && equal_but_blanks(static_cast<const char*>(v.value), literal->text->text);
  // Released only after the comparison, which reads the value in place, and also when the value is
  // null.
  rzColumnValueRelease(context, &v);
  return answer;
}

}  // namespace

extern "C" int16_t rzEvalBool(const void* node, const RZ_EVAL_CONTEXT* context) {
  if (!node) return 0;
  const uint16_t opcode = rzOpcodeOf(node);
  // The four comparison families lie in ascending opcode ranges, so each test relies on the ones
  // before it having failed. Reordering them would send nodes to the wrong family.
  if (opcode <= RZX_NUM_GE) return compare_numbers(node, context);
  if (opcode <= RZX_STR_GE) return compare_strings(node, context);
  if (opcode <= RZX_TIME_GE) return compare_times(node, context);
  if (opcode <= RZX_DATE_GE) return compare_dates(node, context);
  switch (opcode) {
    case RZX_STRCOL_EQ_CONST:
      return string_column_equals(node, context);
    case RZX_STMT_BOOL:
      // A statement without a tree gives 0 through the null check at the top.
      return rzEvalBool(static_cast<const RZ_STATEMENT*>(node)->tree, context);
    case RZX_AND: {
      const int16_t left = rzEvalBool(rzOperand(node, 0), context);
      // The right side is evaluated only when the left is exactly 1; a left of 0 or a negative one
      // is the answer itself.
      return left == 1 ? rzEvalBool(rzOperand(node, 1), context) : left;
    }
    case RZX_OR: {
      const int16_t left = rzEvalBool(rzOperand(node, 0), context);
      // A true left skips the right side. Otherwise the right side's answer stands alone, so a
      // negative left followed by 0 gives 0.
      return left == 1 ? left : rzEvalBool(rzOperand(node, 1), context);
    }
    case RZX_NOT: {
      const int16_t answer = rzEvalBool(rzOperand(node, 0), context);
      // Turns 0 into 1 and 1 into 0. Without the sign test a negative answer would become 0, a
      // definite false.
      return answer < 0 ? answer : !answer;
    }
    case RZX_BETWEEN_NUM: return rzEvalBetweenNumber(node, context);
    case RZX_BETWEEN_STR: return rzEvalBetweenString(node, context);
    case RZX_BETWEEN_DATE: return rzEvalBetweenDate(node, context);
    case RZX_BETWEEN_TIME: return rzEvalBetweenTime(node, context);
    case RZX_IN_NUM: return rzEvalInNumber(node, context);
    case RZX_IN_STR: return rzEvalInString(node, context);
    case RZX_IN_DATE: return rzEvalInDate(node, context);
    case RZX_IN_TIME: return rzEvalInTime(node, context);
    case RZX_ISNUMBER: return rzEvalIsNumber(node, context);
    case RZX_ISDATE: return rzEvalIsDate(node, context);
    case RZX_ISDATETIME: return rzEvalIsDateTime(node, context);
    case RZX_ISTIME: return rzEvalIsTime(node, context);
    case RZX_ISNULL_NUM:
      return rzEvalNumber(rzOperand(node, 0), context) == RZ_NULL_NUMBER;
    case RZX_ISNULL_STR: {
      RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
      // The null test is taken before the release, since the evaluator hands over a reference that
      // must be given back.
      const int16_t null = text == nullptr;
      rzCountedTextRelease(context->instance, text);
      return null;
    }
    case RZX_ISNULL_DATE: {
      SH_TIME t;
      rzEvalDateTime(&t, rzOperand(node, 0), context);
      // Null needs both parts missing; a date without a time, or a time without a date, is not
      // null.
      return t.year == SH_NO_DATE && t.hour == SH_NO_TIME;
    }
    case RZX_ISSELECTED: return rzEvalIsSelected(node, context);
    case RZX_ISROWMODIFIED: return rzEvalIsRowModified(node, context);
    case RZX_ISROWNEW: return rzEvalIsRowNew(node, context);
    case RZX_LIKE: return rzEvalLike(node, context);
    case RZX_MATCH: return rzEvalMatch(node, context);
    case RZX_CALL_BOOL: return rzEvalCallBool(node, context);
  }
  return 0;
}
