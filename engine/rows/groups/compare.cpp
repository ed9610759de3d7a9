// The comparison of two rows' by-values, and the order of two date-time
// values that the group sort and the sorted aggregate values share.
#include <windows.h>

#include "groups_local.h"

// Gives -1, 0 or 1. A date or time that only one side has decides the order, that side being the
// greater, and is reported through by_missing, which may be null: no value against a bare 9:00
// gives -1 with missing 1.
extern "C" int rzDateTimeOrder(const SH_TIME* a, const SH_TIME* b, int* by_missing) {
  const bool a_date = a->year != SH_NO_DATE, b_date = b->year != SH_NO_DATE;
  const bool a_time = a->hour != SH_NO_TIME, b_time = b->hour != SH_NO_TIME;
  int missing = 0, order;
  if (!a_date && !b_date) {
    if (!a_time) {
      order = b_time ? -1 : 0;
      missing = b_time;
    } else if (!b_time) {
      order = 1;
      missing = 1;
    } else {
      order = rzCompareTime(a, b);
    }
  } else if (!a_date || !b_date) {
    order = a_date ? 1 : -1;
    missing = 1;
  } else if (!a_time && !b_time) {
    order = rzCompareDate(a, b);
  } else {
    // Also reached when just one of two dated values has a time; the SH_NO_TIME hour then takes
    // part as it stands, and missing stays 0.
    order = rzCompareDateTime(a, b);
  }
  if (by_missing) *by_missing = missing;
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

namespace rzgroups {

// Null sorts before every number: null against 5 gives {-1, true}, two nulls {0, false}.
Order order_of_numbers(double a, double b) {
  const bool an = a == RZ_NULL_NUMBER, bn = b == RZ_NULL_NUMBER;
  if (an || bn) return {an && bn ? 0 : an ? -1 : 1, an != bn};
  return {a < b ? -1 : a > b ? 1 : 0, false};
}

Order order_of_texts(RZ_INSTANCE* in, RZ_COUNTED_TEXT* a, RZ_COUNTED_TEXT* b) {
  Order o;
  if (!a || !b)
    o = {!a && !b ? 0 : !a ? -1 : 1, !a != !b};
  else
    o = {lstrcmpA(a->text, b->text), false};
  rzCountedTextRelease(in, a);
  rzCountedTextRelease(in, b);
  return o;
}

Order order_of_times(const SH_TIME& a, const SH_TIME& b) {
  int missing = 0;
  const int order = rzDateTimeOrder(&a, &b, &missing);
  return {order, missing != 0};
}

// Starts with date and time both marked absent, so whatever the evaluation leaves unwritten counts
// as missing.
SH_TIME time_of(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context) {
  SH_TIME t{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};
  rzEvalDateTime(&t, s, context);
  return t;
}

}  // namespace rzgroups

// Without a statement, or for a kind not listed, the result is -1, which the break pass takes as a
// difference, so every row would start a run.
extern "C" int16_t rzGroupValueCompare(RZ_EVAL_CONTEXT* context, int32_t row_a, int32_t row_b,
                                       const RZ_STATEMENT* s) {
  using namespace rzgroups;
  if (!s) return -1;
  // Each side gets its own copy because the two evaluations share one call, whose arguments may be
  // evaluated in either order.
  RZ_EVAL_CONTEXT a = *context, b = *context;
  a.row = row_a;
  b.row = row_b;
  Order o;
  switch (s->kind) {
    case RZX_STMT_NUM: o = order_of_numbers(rzEvalNumber(s, &a), rzEvalNumber(s, &b)); break;
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT: o = order_of_texts(context->instance, rzEvalString(s, &a), rzEvalString(s, &b)); break;
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: o = order_of_times(time_of(s, &a), time_of(s, &b)); break;
    case RZX_STMT_BOOL: {
      // A condition groups the rows where it holds apart from the others:
      // false sorts first.
      const int x = rzEvalBool(s, &a) != 0, y = rzEvalBool(s, &b) != 0;
      o = {x - y, false};
      break;
    }
    case RZX_STMT_INT: o = order_of_numbers(rzEvalNumber(s, &a), rzEvalNumber(s, &b)); break;
    default: return -1;
  }
  // The caller's context is left on row_b, but only when a comparison was made.
  context->row = row_b;
  return static_cast<int16_t>(o.value < 0 ? -1 : o.value > 0 ? 1 : 0);
}
