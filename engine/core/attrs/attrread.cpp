// The readers of number, text, date-time and boolean attributes: evaluated
// for the instance's evaluation row, a null value taking the statement's
// constant, the result kept in the statement's cache.
#include <math.h>
#include <string.h>

#include "attrs_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzunits.h"
#include "kvstg.h"

namespace {

int32_t to_pixels(const RZ_INSTANCE* in, int32_t value, uint16_t unit_kind) {
  if (unit_kind == RZ_UNIT_HORIZONTAL) return rzUnitsToPixelsX(in, value);
  if (unit_kind == RZ_UNIT_VERTICAL) return rzUnitsToPixelsY(in, value);
  return value;
}

// A double truncated toward zero into 32 bits; a value beyond them stops at
// the nearest bound instead of being undefined.
int32_t truncate32(double value) {
  if (isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

char* rz_attr_text_or_constant(RZ_INSTANCE* in, RZ_STATEMENT* s, const char* constant) {
  RZ_EVAL_CONTEXT context = rz_attr_context(in);
  RZ_COUNTED_TEXT* value = rzEvalString(s, &context);
  const char* text = value ? value->text : constant;
  char* copy = text ? kvstg_strdup(in->pool, text, in->sub) : nullptr;
  rzCountedTextRelease(in, value);
  return copy;
}

extern "C" int32_t rzEvalAttrLong(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s) return 0;
  RZ_EVAL_CONTEXT context = rz_attr_context(in);
  double value = rzEvalNumber(s, &context);
  // Only an integer statement has the constant, the unit kind and the
  // cache at these places.
  if (s->kind != RZX_STMT_INT) return value == RZ_NULL_NUMBER ? 0 : truncate32(value);
  RZ_STMT_INT_T* n = reinterpret_cast<RZ_STMT_INT_T*>(s);
  int32_t units = value == RZ_NULL_NUMBER ? n->constant : truncate32(value);
  n->cached = to_pixels(in, units, n->unit_kind);
  if (!s->tree) n->dynamic = 0;
  return n->cached;
}

extern "C" int32_t rzAttrPixels(const RZ_INSTANCE* in, const RZ_STATEMENT* s) {
  if (!s || s->kind != RZX_STMT_INT) return 0;
  const RZ_STMT_INT_T* n = reinterpret_cast<const RZ_STMT_INT_T*>(s);
  return to_pixels(in, n->constant, n->unit_kind);
}

extern "C" double rzEvalAttrDouble(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s) return 0.0;
  RZ_EVAL_CONTEXT context = rz_attr_context(in);
  double value = rzEvalNumber(s, &context);
  if (s->kind != RZX_STMT_NUM) return value;
  RZ_STMT_NUM_T* n = reinterpret_cast<RZ_STMT_NUM_T*>(s);
  n->cached = value == RZ_NULL_NUMBER ? n->constant : value;
  if (!s->tree) n->dynamic = 0;
  return n->cached;
}

// String and pointer statements share the places of the dynamic flag
// (+12), the cached text (+16) and the constant (+20); no other kind has a
// place that would own the text.
extern "C" char* rzEvalAttrString(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s || (s->kind != RZX_STMT_STR && s->kind != RZX_STMT_POINTER)) return nullptr;
  RZ_STMT_STR_T* t = reinterpret_cast<RZ_STMT_STR_T*>(s);
  if (t->cached) {
    kvstg_fee(in->pool, t->cached);
    t->cached = nullptr;
  }
  t->cached = rz_attr_text_or_constant(in, s, t->constant);
  if (!s->tree) t->dynamic = 0;
  return t->cached;
}

extern "C" SH_TIME rzEvalAttrDateTime(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s) return rz_null_time();
  RZ_EVAL_CONTEXT context = rz_attr_context(in);
  SH_TIME value;
  rzEvalDateTime(&value, s, &context);
  if (s->kind != RZX_STMT_DATE && s->kind != RZX_STMT_TIME && s->kind != RZX_STMT_DATETIME) return value;
  // A time of day never has a date: it is null when it has no time.
  bool is_null = s->kind == RZX_STMT_TIME ? value.hour == SH_NO_TIME : value.year == SH_NO_DATE;
  RZ_STMT_TIME_T* t = reinterpret_cast<RZ_STMT_TIME_T*>(s);
  t->cached = is_null ? t->constant : value;
  if (!s->tree) t->dynamic = 0;
  return t->cached;
}

extern "C" uint16_t rzEvalAttrBool(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  if (!s) return 0;
  RZ_EVAL_CONTEXT context = rz_attr_context(in);
  int16_t answer = rzEvalBool(s, &context);
  if (s->kind != RZX_STMT_BOOL) return answer > 0 ? 1 : 0;
  RZ_STMT_BOOL_T* b = reinterpret_cast<RZ_STMT_BOOL_T*>(s);
  b->cached = answer < 0 ? b->constant : static_cast<uint16_t>(answer != 0);
  b->dynamic = 0;
  return b->cached;
}
