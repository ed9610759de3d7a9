// Reading computed fields of a compiled control for the tests of groups and
// aggregates: the field's expression found by name, evaluated for a row as
// a number or a text ("null" for a null value).
#ifndef KV_TESTSUPPORT_AGGR_FIXTURE_H
#define KV_TESTSUPPORT_AGGR_FIXTURE_H

#include <stdio.h>

#include <string>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzinstance.h"
#include "core/api/rzstatement.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"

namespace aggrtest {

inline const RZ_STATEMENT* Field(RZ_INSTANCE* in, const char* name) {
  if (!in->name_hash) return nullptr;
  auto* o = static_cast<RZ_OBJECT*>(shhash_search(in->name_hash, name));
  if (!o || o->kind != RZ_OBJ_COMPUTE) return nullptr;
  return *reinterpret_cast<RZ_STATEMENT* const*>(reinterpret_cast<const char*>(o) + RZ_COMPUTE_EXPRESSION_OFFSET);
}

// The field's value in the row: a number in full precision, a text as it
// is, "null" for a null value; "?" for a field that is not there.
inline std::string Value(RZ_INSTANCE* in, const char* name, int32_t row = 0) {
  const RZ_STATEMENT* s = Field(in, name);
  if (!s) return "?";
  const RZ_EVAL_CONTEXT context{in, row, in->row_store};
  if (s->kind == RZX_STMT_STR) {
    RZ_COUNTED_TEXT* t = rzEvalString(s, &context);
    std::string out = t ? t->text : "null";
    rzCountedTextRelease(in, t);
    return out;
  }
  if (s->kind == RZX_STMT_DATE || s->kind == RZX_STMT_DATETIME || s->kind == RZX_STMT_TIME) {
    SH_TIME t{0, SH_NO_DATE, 0, 0, SH_NO_TIME, 0, 0, 0};
    rzEvalDateTime(&t, s, &context);
    if (t.year == SH_NO_DATE && t.hour == SH_NO_TIME) return "null";
    char text[64];
    if (t.year == SH_NO_DATE)
      snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
    else
      snprintf(text, sizeof text, "%04d-%02u-%02u", t.year + 1900, t.month + 1u, t.day);
    return text;
  }
  const double v = rzEvalNumber(s, &context);
  if (v == RZ_NULL_NUMBER) return "null";
  char text[40];
  snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace aggrtest

#endif
