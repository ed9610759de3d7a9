// The order of two rows by the store's sort keys: evaluated keys make each
// row in turn the row under evaluation; keys switched to a direct kind read
// the stored items. Nulls sort first in either direction.
#include <string.h>
#include <windows.h>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "shdec.h"
#include "sort_local.h"

namespace {

// The outcome of one key: the order, and whether a null decided it (such an
// order is not reversed by a descending key).
struct Order {
  int value;
  bool by_null;
};

int sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// Two values of which either may be absent: the absent one first.
Order nulls(bool a_null, bool b_null) {
  if (a_null && b_null) return {0, false};
  return {a_null ? -1 : 1, true};
}

Order texts(const char* a, const char* b) {
  if (!a || !b) return nulls(!a, !b);
  return {lstrcmpA(a, b), false};
}

Order numbers(double a, double b) {
  if (a == RZ_NULL_NUMBER || b == RZ_NULL_NUMBER) return nulls(a == RZ_NULL_NUMBER, b == RZ_NULL_NUMBER);
  return {sign(a, b), false};
}

bool has_date(const SH_TIME& t) { return t.year != SH_NO_DATE; }
bool has_time(const SH_TIME& t) { return t.hour != SH_NO_TIME; }

// Values without a date first, among them those without a time; a value
// with neither is a null.
Order date_times(const SH_TIME& a, const SH_TIME& b) {
  const bool a_null = !has_date(a) && !has_time(a), b_null = !has_date(b) && !has_time(b);
  if (a_null || b_null) return nulls(a_null, b_null);
  if (!has_date(a) && !has_date(b)) return {rzCompareTime(&a, &b), false};
  if (!has_date(a) || !has_date(b)) return {has_date(a) ? 1 : -1, false};
  if (!has_time(a) && !has_time(b)) return {rzCompareDate(&a, &b), false};
  return {rzCompareDateTime(&a, &b), false};
}

SH_TIME no_date_time() { return SH_TIME{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0}; }

// The stored items of a column in two rows, read for the time of one
// comparison.
struct Items {
  RZ_ROW_STORE* store;
  RZ_INSTANCE* in;
  int16_t column;
  void* a;
  void* b;
  Items(const RZ_EVAL_CONTEXT* context, int16_t c, const RZ_ROW* row_a, const RZ_ROW* row_b)
      : store(context->store), in(context->instance), column(c) {
    a = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, row_a[c]);
    b = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, row_b[c]);
  }
  ~Items() {
    if (a) rzItemRelease(store, in->pool, column, store->storageMode, a);
    if (b) rzItemRelease(store, in->pool, column, store->storageMode, b);
  }
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;
};

template <typename T>
Order scalars(const void* a, const void* b) {
  if (!a || !b) return nulls(!a, !b);
  const T x = *static_cast<const T*>(a), y = *static_cast<const T*>(b);
  return {x < y ? -1 : x > y ? 1 : 0, false};
}

// Two loaded items (null for a null item) of a key switched to a direct kind.
Order direct_items(uint16_t kind, const void* a, const void* b) {
  switch (kind) {
    case RZ_SORT_DIRECT_CHAR: return texts(static_cast<const char*>(a), static_cast<const char*>(b));
    case RZ_SORT_DIRECT_NUMBER: return scalars<double>(a, b);
    case RZ_SORT_DIRECT_REAL: return scalars<float>(a, b);
    case RZ_SORT_DIRECT_LONG: return scalars<int32_t>(a, b);
    case RZ_SORT_DIRECT_ULONG: return scalars<uint32_t>(a, b);
    case RZ_SORT_DIRECT_DECIMAL:
      if (!a || !b) return nulls(!a, !b);
      return {CompareDecimal(static_cast<const SH_DEC*>(a), static_cast<const SH_DEC*>(b)), false};
    default: {
      const SH_TIME x = a ? *static_cast<const SH_TIME*>(a) : no_date_time();
      const SH_TIME y = b ? *static_cast<const SH_TIME*>(b) : no_date_time();
      return date_times(x, y);
    }
  }
}

// What one key's order makes of the rows' order: 0 leaves it to the next
// key; a descending key reverses every order that no null decided.
int key_result(Order o, uint8_t descending) {
  if (o.value == 0) return 0;
  if (descending && !o.by_null) return o.value < 0 ? 1 : -1;
  return o.value < 0 ? -1 : 1;
}

// The row under evaluation for the time of one evaluation: the store's row
// array is the row alone, so that the context's row 0 is that row and no
// row beside it can be read.
class RowUnderEvaluation {
 public:
  RowUnderEvaluation(const RZ_EVAL_CONTEXT* context, const RZ_ROW* row)
      : store_(context->store), rows_(store_->primaryRows), count_(store_->primaryCount),
        row_(const_cast<RZ_ROW*>(row)) {
    store_->primaryRows = &row_;
    store_->primaryCount = 1;
    context_ = RZ_EVAL_CONTEXT{context->instance, 0, store_};
  }
  ~RowUnderEvaluation() {
    store_->primaryRows = rows_;
    store_->primaryCount = count_;
  }
  RowUnderEvaluation(const RowUnderEvaluation&) = delete;
  RowUnderEvaluation& operator=(const RowUnderEvaluation&) = delete;
  const RZ_EVAL_CONTEXT* context() const { return &context_; }

 private:
  RZ_ROW_STORE* store_;
  RZ_ROW** rows_;
  int32_t count_;
  RZ_ROW* row_;
  RZ_EVAL_CONTEXT context_;
};

RZ_COUNTED_TEXT* key_text(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context, const RZ_ROW* row) {
  RowUnderEvaluation under(context, row);
  // A boolean key sorts by its text, "false" before "true".
  if (s->kind == RZX_STMT_BOOL) return rzEvalAsText(s->tree, under.context());
  return rzEvalString(s, under.context());
}

double key_number(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context, const RZ_ROW* row) {
  RowUnderEvaluation under(context, row);
  return rzEvalNumber(s, under.context());
}

SH_TIME key_date_time(const RZ_STATEMENT* s, const RZ_EVAL_CONTEXT* context, const RZ_ROW* row) {
  RowUnderEvaluation under(context, row);
  SH_TIME t = no_date_time();
  rzEvalDateTime(&t, s, under.context());
  return t;
}

Order evaluated(const RZ_EVAL_CONTEXT* context, const RZ_STATEMENT* s, const RZ_ROW* a, const RZ_ROW* b) {
  switch (s->kind) {
    case RZX_STMT_BOOL:
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT: {
      RZ_COUNTED_TEXT* x = key_text(s, context, a);
      RZ_COUNTED_TEXT* y = key_text(s, context, b);
      Order o = texts(x ? x->text : nullptr, y ? y->text : nullptr);
      rzCountedTextRelease(context->instance, x);
      rzCountedTextRelease(context->instance, y);
      return o;
    }
    case RZX_STMT_NUM: return numbers(key_number(s, context, a), key_number(s, context, b));
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: return date_times(key_date_time(s, context, a), key_date_time(s, context, b));
    default:
      // An integer key, and a kind no sort knows, compare equal: the order
      // stays a consistent one for the sort.
      return {0, false};
  }
}

}  // namespace

extern "C" size_t rzSortDirectValueSize(uint16_t kind, const void* item) {
  switch (kind) {
    case RZ_SORT_DIRECT_CHAR: return strlen(static_cast<const char*>(item)) + 1;
    case RZ_SORT_DIRECT_NUMBER: return sizeof(double);
    case RZ_SORT_DIRECT_REAL: return sizeof(float);
    case RZ_SORT_DIRECT_LONG: return sizeof(int32_t);
    case RZ_SORT_DIRECT_ULONG: return sizeof(uint32_t);
    case RZ_SORT_DIRECT_DECIMAL: return sizeof(SH_DEC);
    default: return sizeof(SH_TIME);
  }
}

extern "C" int rzSortDirectCompare(uint16_t kind, uint8_t descending, const void* a, const void* b) {
  return key_result(direct_items(kind, a, b), descending);
}

KVEXPORT int KVAPI rzTableSortCmp(void* param, void* a, void* b) {
  const RZ_EVAL_CONTEXT* context = static_cast<const RZ_EVAL_CONTEXT*>(param);
  const RZ_SORT_KEYS* keys = context->store ? context->store->sortKeys : nullptr;
  if (!keys) return 0;
  const RZ_ROW* row_a = static_cast<const RZ_ROW*>(a);
  const RZ_ROW* row_b = static_cast<const RZ_ROW*>(b);
  for (uint16_t i = 0; i < keys->count; ++i) {
    const RZ_STATEMENT* s = keys->keys[i].statement;
    if (!s) continue;
    int r;
    if (rzSortIsDirect(s->kind)) {
      Items v(context, rzSortDirectColumn(s), row_a, row_b);
      r = rzSortDirectCompare(s->kind, keys->keys[i].descending, v.a, v.b);
    } else {
      r = key_result(evaluated(context, s, row_a, row_b), keys->keys[i].descending);
    }
    if (r) return r;
  }
  return 0;
}
