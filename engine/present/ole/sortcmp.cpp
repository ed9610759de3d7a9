// The group-by comparison of two rows of an OLE object's range: the first
// group-by expression whose values differ decides.
#include <string.h>

#include "core/api/rzeval.h"
#include "ole_local.h"

namespace {

using rzole::SortContext;

// Each expression is evaluated with the primary rows pointed at the row.
struct Evaluation {
  RZ_INSTANCE* in;
  RZ_ROW* row;
  template <class F>
  auto operator()(F f) const {
    RZ_ROW_STORE* store = in->row_store;
    RZ_ROW** rows = store->primaryRows;
    const int32_t count = store->primaryCount;
    RZ_ROW* one[1] = {row};
    store->primaryRows = one;
    store->primaryCount = 1;
    const RZ_EVAL_CONTEXT context{in, 0, store};
    auto value = f(&context);
    store->primaryRows = rows;
    store->primaryCount = count;
    return value;
  }
};

int order(bool a_first, bool b_first) { return a_first ? -1 : b_first ? 1 : 0; }

bool time_null(const SH_TIME& t) { return t.year == SH_NO_DATE && t.hour == SH_NO_TIME; }

// Dates, date-times and times as date-time records, null first.
int compare_times(const SH_TIME& a, const SH_TIME& b) {
  if (time_null(a) || time_null(b)) return order(time_null(a) && !time_null(b), time_null(b) && !time_null(a));
  const int64_t fields_a[] = {a.year, a.month, a.day, a.hour, a.minute, a.second, a.microsecond};
  const int64_t fields_b[] = {b.year, b.month, b.day, b.hour, b.minute, b.second, b.microsecond};
  for (size_t i = 0; i < sizeof fields_a / sizeof fields_a[0]; ++i)
    if (fields_a[i] != fields_b[i]) return fields_a[i] < fields_b[i] ? -1 : 1;
  return 0;
}

int compare(RZ_INSTANCE* in, RZ_STATEMENT* e, RZ_ROW* a, RZ_ROW* b) {
  const Evaluation at_a{in, a}, at_b{in, b};
  switch (e->kind) {
    case RZX_STMT_NUM: {
      // Null is the largest double, ordered first.
      const double x = at_a([&](const RZ_EVAL_CONTEXT* c) { return rzEvalNumber(e, c); });
      const double y = at_b([&](const RZ_EVAL_CONTEXT* c) { return rzEvalNumber(e, c); });
      if (x == y) return 0;
      if (x == RZ_NULL_NUMBER || y == RZ_NULL_NUMBER) return x == RZ_NULL_NUMBER ? -1 : 1;
      return x < y ? -1 : 1;
    }
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT: {
      RZ_COUNTED_TEXT* x = at_a([&](const RZ_EVAL_CONTEXT* c) { return rzEvalString(e, c); });
      RZ_COUNTED_TEXT* y = at_b([&](const RZ_EVAL_CONTEXT* c) { return rzEvalString(e, c); });
      const int answer = x && y ? lstrcmpA(x->text, y->text) : order(!x && y, x && !y);
      rzCountedTextRelease(in, x);
      rzCountedTextRelease(in, y);
      return answer < 0 ? -1 : answer > 0 ? 1 : 0;
    }
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: {
      SH_TIME x{}, y{};
      at_a([&](const RZ_EVAL_CONTEXT* c) { return rzEvalDateTime(&x, e, c); });
      at_b([&](const RZ_EVAL_CONTEXT* c) { return rzEvalDateTime(&y, e, c); });
      return compare_times(x, y);
    }
    default: return 0;  // booleans and integers group together
  }
}

}  // namespace

extern "C" int KVAPI rzOleSortCmp(void* context, void* a, void* b) {
  const auto* c = static_cast<const SortContext*>(context);
  const RZ_STATEMENT* by = c->object->group_by;
  if (!by || by->kind != RZX_LIST) return 0;
  const auto* list = reinterpret_cast<const RZ_STMT_LIST_T*>(by);
  for (uint16_t i = 0; i < list->count; ++i)
    if (const int answer = compare(c->instance, list->elements[i], static_cast<RZ_ROW*>(a), static_cast<RZ_ROW*>(b)))
      return answer;
  return 0;
}
