// IF and CASE: the result node chosen for the row, and rzCaseSelect, the
// branch whose WHEN list first matches the CASE subject.
#include <string.h>

#include "eval_local.h"

namespace {

// CASE subject kinds.
constexpr uint16_t kText = 0, kNumber = 1, kTime = 5, kDate = 6;
constexpr uint16_t kNoBranch = 0xFFFF;

// The CASE subject, evaluated once; its text is released at the end.
struct Subject {
  uint16_t kind;
  const RZ_EVAL_CONTEXT* context;
  double number = RZ_NULL_NUMBER;
  SH_TIME time{};
  RZ_COUNTED_TEXT* text = nullptr;

  Subject(uint16_t k, const void* node, const RZ_EVAL_CONTEXT* c) : kind(k), context(c) {
    switch (kind) {
      case kText: text = rzEvalString(node, context); break;
      case kNumber: number = rzEvalNumber(node, context); break;
      default: rzEvalDateTime(&time, node, context);
    }
  }
  ~Subject() { rzCountedTextRelease(context->instance, text); }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  bool null() const {
    switch (kind) {
      case kText: return !text;
      case kNumber: return number == RZ_NULL_NUMBER;
      case kTime: return time.hour == SH_NO_TIME;
    }
    return time.year == SH_NO_DATE;
  }

  // Evaluates the value node afresh and sets *order to the sign of subject
  // against value; false for a null value.
  bool order_against(const void* node, int* order) const {
    switch (kind) {
      case kText: {
        RZ_COUNTED_TEXT* v = rzEvalString(node, context);
        if (!v) return false;
        // Byte order: a double-byte character compares as its two bytes.
        *order = v == text ? 0 : strcmp(text->text, v->text);
        rzCountedTextRelease(context->instance, v);
        return true;
      }
      case kNumber: {
        const double v = rzEvalNumber(node, context);
        if (v == RZ_NULL_NUMBER) return false;
        *order = number < v ? -1 : number > v ? 1 : 0;
        return true;
      }
      case kTime: {
        SH_TIME v;
        rzEvalDateTime(&v, node, context);
        if (v.hour == SH_NO_TIME) return false;
        *order = rzCompareTime(&time, &v);
        return true;
      }
    }
    SH_TIME v;
    rzEvalDateTime(&v, node, context);
    if (v.year == SH_NO_DATE) return false;
    *order = rzCompareDateTime(&time, &v);
    return true;
  }

  // One value of a WHEN list: a range, a comparison or a plain value.
  bool matches(const void* value) const {
    int order = 0;
    switch (rzOpcodeOf(value)) {
      case RZX_WHEN_RANGE:
        // The high bound is evaluated only once the low one is reached.
        return order_against(rzOperand(value, 0), &order) && order >= 0 &&
               order_against(rzOperand(value, 1), &order) && order <= 0;
      case RZX_WHEN_EQ: return order_against(rzOperand(value, 0), &order) && order == 0;
      case RZX_WHEN_GE: return order_against(rzOperand(value, 0), &order) && order >= 0;
      case RZX_WHEN_GT: return order_against(rzOperand(value, 0), &order) && order > 0;
      case RZX_WHEN_LE: return order_against(rzOperand(value, 0), &order) && order <= 0;
      case RZX_WHEN_LT: return order_against(rzOperand(value, 0), &order) && order < 0;
      case RZX_WHEN_NE: return order_against(rzOperand(value, 0), &order) && order != 0;
    }
    return order_against(value, &order) && order == 0;
  }
};

}  // namespace

extern "C" uint16_t rzCaseSelect(const void* node, const RZ_EVAL_CONTEXT* context) {
  const auto* c = static_cast<const RZ_CASE_NODE*>(node);
  if (c->kind != kText && c->kind != kNumber && c->kind != kTime && c->kind != kDate) return kNoBranch;
  const Subject subject(c->kind, c->subject, context);
  if (subject.null()) return kNoBranch;
  for (uint16_t i = 0; i < c->count; ++i) {
    const RZ_VALUELIST_NODE* when = c->branch[i].when;
    if (!when) continue;
    for (uint16_t k = 0; k < when->count; ++k)
      if (when->element[k] && subject.matches(when->element[k])) return i;
  }
  return kNoBranch;
}

const void* rzIfChoice(const void* node, const RZ_EVAL_CONTEXT* context) {
  return rzEvalBool(rzOperand(node, 0), context) ? rzOperand(node, 1) : rzOperand(node, 2);
}

const void* rzCaseChoice(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t branch = rzCaseSelect(node, context);
  const auto* c = static_cast<const RZ_CASE_NODE*>(node);
  return branch == kNoBranch ? c->otherwise : c->branch[branch].result;
}
