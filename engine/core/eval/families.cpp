// The boolean evaluator's families: BETWEEN and IN by value kind, the
// IS-functions on texts and the row-state tests.
#include <string.h>

#include "eval_local.h"
#include "shintl.h"

namespace {

// The values stand in the second operand. It may be null, so the loops over it test the list as
// well as the count.
const RZ_VALUELIST_NODE* list_of(const void* node) {
  return static_cast<const RZ_VALUELIST_NODE*>(rzOperand(node, 1));
}

// One field marks the whole part as absent: a value holding just a time of day has no date and
// counts as null in the date families, and the reverse holds for no_time.
bool no_date(const SH_TIME& t) { return t.year == SH_NO_DATE; }
bool no_time(const SH_TIME& t) { return t.hour == SH_NO_TIME; }

// BETWEEN and IN over date-time values: `missing` tells a null value of the
// kind, `order` the comparison.
int16_t between_times(const void* node, const RZ_EVAL_CONTEXT* context, bool (*missing)(const SH_TIME&),
                      int16_t (*order)(const SH_TIME*, const SH_TIME*)) {
  // The null test reads what rzEvalDateTime returns, while the comparison below reads these
  // locals, so the evaluator has to leave its result in the struct it is given. The first null
  // operand ends the work, and later operands are then not evaluated.
  SH_TIME value, low, high;
  if (missing(*rzEvalDateTime(&value, rzOperand(node, 0), context))) return 0;
  if (missing(*rzEvalDateTime(&low, rzOperand(node, 1), context))) return 0;
  if (missing(*rzEvalDateTime(&high, rzOperand(node, 2), context))) return 0;
  // Both bounds are inclusive. Bounds in the wrong order are not swapped: March 5 between March 9
  // and March 1 is false.
  return order(&value, &low) >= 0 && order(&value, &high) <= 0;
}

int16_t in_times(const void* node, const RZ_EVAL_CONTEXT* context, bool (*missing)(const SH_TIME&),
                 int16_t (*order)(const SH_TIME*, const SH_TIME*)) {
  SH_TIME value, element;
  if (missing(*rzEvalDateTime(&value, rzOperand(node, 0), context))) return 0;
  const RZ_VALUELIST_NODE* list = list_of(node);
  for (uint16_t i = 0; list && i < list->count; ++i) {
    // A null element is skipped and does not end the search, so a match behind it is still found.
    if (missing(*rzEvalDateTime(&element, list->element[i], context))) continue;
    if (order(&value, &element) == 0) return 1;
  }
  return 0;
}

// A text operand tested by `test`; a null text is false.
int16_t text_test(const void* node, const RZ_EVAL_CONTEXT* context, bool (*test)(const char*)) {
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  // The test reads the text's own characters, so it has to run before the release. The release is
  // also reached with null.
  const int16_t answer = text && test(text->text);
  rzCountedTextRelease(context->instance, text);
  return answer;
}

bool parses_as(const char* text, int kind) {
  // The parsed value is thrown away; what counts is the parser's 0 for success.
  SH_TIME scratch;
  return shdtParse(&scratch, text, kind) == 0;
}

// The trailer of the row a row-state test names: its argument's number - 1,
// or the context row without an argument or with a null number; null for a
// row outside the primary buffer.
const RZ_ROW* tested_row(const void* node, const RZ_EVAL_CONTEXT* context) {
  // The context counts rows from 0 and the argument from 1. An argument of 2.9 is cut to 2 and
  // names row 1; an argument of 0 gives row -1, which the range test below turns into null.
  int32_t row = context->row;
  if (const void* argument = rzOperand(node, 0)) {
    const double number = rzEvalNumber(argument, context);
    if (number != RZ_NULL_NUMBER) row = static_cast<int32_t>(number) - 1;
  }
  const RZ_ROW_STORE* store = context->store;
  // Must come before the array read, since the context row itself may lie outside the buffer or
  // the context may have no store.
  if (!store || row < 0 || row >= store->primaryCount) return nullptr;
  return store->primaryRows[row];
}

int16_t row_status(const void* node, const RZ_EVAL_CONTEXT* context, uint16_t bit) {
  const RZ_ROW* row = tested_row(node, context);
  // A row that cannot be found answers 0, the same as a row without the bit.
  return row && (rzRowTrailer(row)->status & bit) != 0;
}

}  // namespace

extern "C" int16_t rzEvalBetweenNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  const double value = rzEvalNumber(rzOperand(node, 0), context);
  // The null number equals itself, so it would take part in the comparison below like any other
  // value; each operand therefore needs its own test. Later operands are not evaluated after a
  // null.
  if (value == RZ_NULL_NUMBER) return 0;
  const double low = rzEvalNumber(rzOperand(node, 1), context);
  if (low == RZ_NULL_NUMBER) return 0;
  const double high = rzEvalNumber(rzOperand(node, 2), context);
  if (high == RZ_NULL_NUMBER) return 0;
  return low <= value && value <= high;
}

extern "C" int16_t rzEvalBetweenString(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* instance = context->instance;
  // All three start as null because the loop below may stop early, and the releases at the end run
  // over the whole array.
  RZ_COUNTED_TEXT* texts[3] = {nullptr, nullptr, nullptr};
  int16_t answer = 0;
  // Counts the texts obtained. It reaches 3 only when none was null; otherwise the answer stays 0.
  int i = 0;
  while (i < 3 && (texts[i] = rzEvalString(rzOperand(node, i), context))) ++i;
  // The order is that of the bytes, so case matters: "b" does not lie between "A" and "C", as 0x62
  // is above 0x43.
  if (i == 3) answer = strcmp(texts[0]->text, texts[1]->text) >= 0 && strcmp(texts[0]->text, texts[2]->text) <= 0;
  for (RZ_COUNTED_TEXT* t : texts) rzCountedTextRelease(instance, t);
  return answer;
}

extern "C" int16_t rzEvalBetweenDate(const void* node, const RZ_EVAL_CONTEXT* context) {
  return between_times(node, context, no_date, rzCompareDateTime);
}

extern "C" int16_t rzEvalBetweenTime(const void* node, const RZ_EVAL_CONTEXT* context) {
  return between_times(node, context, no_time, rzCompareTime);
}

extern "C" int16_t rzEvalInNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  const double value = rzEvalNumber(rzOperand(node, 0), context);
  if (value == RZ_NULL_NUMBER) return 0;
  const RZ_VALUELIST_NODE* list = list_of(node);
  for (uint16_t i = 0; list && i < list->count; ++i) {
    const double element = rzEvalNumber(list->element[i], context);
    // Equality is exact, without a tolerance: a computed 0.1 + 0.2 does not match a listed 0.3.
    if (element != RZ_NULL_NUMBER && element == value) return 1;
  }
  return 0;
}

extern "C" int16_t rzEvalInString(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* instance = context->instance;
  RZ_COUNTED_TEXT* value = rzEvalString(rzOperand(node, 0), context);
  if (!value) return 0;
  int16_t answer = 0;
  const RZ_VALUELIST_NODE* list = list_of(node);
  // The answer is part of the loop condition, so that a match still passes the element's release
  // before the loop ends. Elements behind the match are not evaluated.
  for (uint16_t i = 0; !answer && list && i < list->count; ++i) {
    RZ_COUNTED_TEXT* element = rzEvalString(list->element[i], context);
    answer = element && strcmp(value->text, element->text) == 0;
    rzCountedTextRelease(instance, element);
  }
  rzCountedTextRelease(instance, value);
  return answer;
}

extern "C" int16_t rzEvalInDate(const void* node, const RZ_EVAL_CONTEXT* context) {
  return in_times(node, context, no_date, rzCompareDateTime);
}

extern "C" int16_t rzEvalInTime(const void* node, const RZ_EVAL_CONTEXT* context) {
  return in_times(node, context, no_time, rzCompareTime);
}

extern "C" int16_t rzEvalIsNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  // The lambda captures nothing, which lets it convert to the plain function pointer text_test
  // takes.
  return text_test(node, context, [](const char* text) { return shIsValidReal(text) != 0; });
}

extern "C" int16_t rzEvalIsDate(const void* node, const RZ_EVAL_CONTEXT* context) {
  return text_test(node, context, [](const char* text) { return parses_as(text, SHDT_DATE); });
}

extern "C" int16_t rzEvalIsDateTime(const void* node, const RZ_EVAL_CONTEXT* context) {
  return text_test(node, context, [](const char* text) { return parses_as(text, SHDT_DATETIME); });
}

extern "C" int16_t rzEvalIsTime(const void* node, const RZ_EVAL_CONTEXT* context) {
  return text_test(node, context, [](const char* text) { return parses_as(text, SHDT_TIME); });
}

extern "C" int16_t rzEvalIsSelected(const void* node, const RZ_EVAL_CONTEXT* context) {
  const RZ_ROW* row = tested_row(node, context);
  if (!row) return 0;
  const RZ_ROW_LEVEL* const* levels = rzRowTrailer(row)->levels;
  // A row found by tested_row implies a store, so the store needs no test here. A row without
  // levels, or without one at the store's index, counts as not selected.
  const RZ_ROW_LEVEL* level = levels ? levels[context->store->levelIndex] : nullptr;
  return level && (rzLevelFlags(level) & RZ_LEVEL_SELECTED) != 0;
}

extern "C" int16_t rzEvalIsRowModified(const void* node, const RZ_EVAL_CONTEXT* context) {
  return row_status(node, context, RZ_ROW_MODIFIED);
}

extern "C" int16_t rzEvalIsRowNew(const void* node, const RZ_EVAL_CONTEXT* context) {
  return row_status(node, context, RZ_ROW_NEW);
}
