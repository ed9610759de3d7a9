// Aggregates: the argument, the range clause ("for" all, page, graph,
// object, crosstab, group n) and the distinct clause; PERCENT and
// CUMULATIVEPERCENT built as divisions; LARGE and SMALL with their order
// and rank.
#include <stdlib.h>

#include "core/api/rzexprtree.h"
#include "parser.h"

namespace rzparse {

namespace {

constexpr int16_t kAllRows = -1;
constexpr int16_t kPage = -2;
constexpr int16_t kObjectRange = -3;
constexpr int16_t kBadRange = -4;

struct Range {
  int16_t code;
  bool crosstab;
};

// The group level of a range "for group n" (or "for n"): n - 1, which
// must name one of the groups (message 3).
int16_t group_level(RZ_PARSE_STATE* st) {
  SH_TOKEN_VALUE* v = take(st, SH_TOKEN_INTEGER);
  long n = 0;
  if (v) {
    n = strtol(v->text, nullptr, 10);
    release(st, v);
  }
  uint16_t groups = st->context ? st->context->group_count : 0;
  if (!v || n < 1 || n - 1 >= groups) {
    fail(st, 3);
    return kBadRange;
  }
  return static_cast<int16_t>(n - 1);
}

Range range_clause(RZ_PARSE_STATE* st) {
  Range r{kAllRows, false};
  if (!at_type(st, SH_TOKEN_NAME)) return r;
  if (!take_word(st, "for")) {
    fail(st, 8);
    return Range{kBadRange, false};
  }
  if (at_type(st, SH_TOKEN_INTEGER)) {
    r.code = group_level(st);
  } else if (take_word(st, "all")) {
    r.code = kAllRows;
  } else if (take_word(st, "page")) {
    r.code = kPage;
  } else if (take_word(st, "graph") || take_word(st, "object")) {
    r.code = kObjectRange;
  } else if (take_word(st, "crosstab")) {
    r.code = kObjectRange;
    r.crosstab = true;
  } else if (take_word(st, "group")) {
    r.code = group_level(st);
  } else {
    fail(st, 8);
    r.code = kBadRange;
  }
  return r;
}

bool is_distinct_kind(uint16_t k) {
  return k == KIND_STRING || k == KIND_NUMBER || k == KIND_TIME || k == KIND_DATE;
}

// "distinct" with its expressions: the value list (empty when none
// follows), null without a clause; false when the clause is bad.
bool distinct_clause(RZ_PARSE_STATE* st, void** list) {
  *list = nullptr;
  if (!at_type(st, SH_TOKEN_NAME)) return true;
  if (!take_word(st, "distinct")) return false;
  int16_t mark = st->operands.top;
  if (!at_type(st, SH_TOKEN_RPAREN)) {
    do {
      void* e = subexpr(st);
      if (!e || !is_distinct_kind(kind(e)) || !push(st, &st->operands, e)) {
        st->operands.top = mark;
        return false;
      }
    } while (take_symbol(st, ","));
  }
  *list = value_list(st, mark);
  return *list != nullptr;
}

// The variant of COUNT, FIRST, LAST, MAX, MIN, LARGE and SMALL by the
// value's kind: number, string, date, time in that order from the base.
uint16_t by_kind(uint16_t base, uint16_t k) {
  switch (k) {
    case KIND_STRING: return static_cast<uint16_t>(base + 1);
    case KIND_DATE: return static_cast<uint16_t>(base + 2);
    case KIND_TIME: return static_cast<uint16_t>(base + 3);
    default: return base;
  }
}

bool takes_any_kind(uint16_t code) {
  return code == RZX_COUNT_NUM || code == RZX_FIRST_NUM || code == RZX_LAST_NUM || code == RZX_MAX_NUM ||
         code == RZX_MIN_NUM;
}

// An aggregate node of the code: the argument, its distinct list and range.
void* aggregate_node(RZ_PARSE_STATE* st, uint16_t code, void* argument, void* distinct, int16_t range) {
  void* n = node(st, code, 16);
  if (!n) return nullptr;
  set_ptr(n, 4, argument);
  set_ptr(n, 8, distinct);
  set_u16(n, 12, static_cast<uint16_t>(range));
  return n;
}

void* no_nested(RZ_PARSE_STATE* st, void* argument) {
  if (argument && rzExprHasAggregate(argument)) {
    fail(st, 35);
    return nullptr;
  }
  return argument;
}

void* large_small(RZ_PARSE_STATE* st, uint16_t code) {
  void* value = no_nested(st, subexpr(st));
  if (!value) return nullptr;
  void* order = no_nested(st, any_arg(st, true));
  if (!order) return nullptr;
  void* rank = any_arg(st, true);
  if (!rank) return nullptr;
  Range r = range_clause(st);
  void* distinct = nullptr;
  if (r.code == kBadRange || !distinct_clause(st, &distinct)) return nullptr;
  void* n = node(st, by_kind(code, kind(value)), 24);
  if (!n) return nullptr;
  set_ptr(n, 4, value);
  set_ptr(n, 8, distinct);
  set_u16(n, 12, static_cast<uint16_t>(r.code));
  set_ptr(n, 16, order);
  set_ptr(n, 20, rank);
  return n;
}

}  // namespace

void* aggregate(RZ_PARSE_STATE* st, uint16_t code) {
  if (code == RZX_LARGE_NUM || code == RZX_SMALL_NUM) return large_small(st, code);
  void* argument = takes_any_kind(code) ? subexpr(st) : typed_arg(st, KIND_NUMBER, false);
  if (!no_nested(st, argument)) return nullptr;
  Range r = range_clause(st);
  void* distinct = nullptr;
  if (r.code == kBadRange || !distinct_clause(st, &distinct)) return nullptr;
  if (code == RZX_PERCENT) {
    if (r.crosstab) {
      fail(st, 36);
      return nullptr;
    }
    // x / sum(x): the sum shares the argument node (released once).
    void* sum = aggregate_node(st, RZX_SUM, argument, distinct, r.code);
    void* n = sum ? node(st, RZX_DIV, 12) : nullptr;
    if (!n) return nullptr;
    set_ptr(n, 4, argument);
    set_ptr(n, 8, sum);
    return n;
  }
  if (code == RZX_CUMPCT) {
    void* cumulative = aggregate_node(st, RZX_CUMSUM, argument, nullptr, r.code);
    void* sum = cumulative ? aggregate_node(st, RZX_SUM, argument, nullptr, r.code) : nullptr;
    void* n = sum ? node(st, RZX_DIV, 12) : nullptr;
    if (!n) return nullptr;
    set_ptr(n, 4, cumulative);
    set_ptr(n, 8, sum);
    return n;
  }
  return aggregate_node(st, takes_any_kind(code) ? by_kind(code, kind(argument)) : code, argument, distinct, r.code);
}

}  // namespace rzparse
