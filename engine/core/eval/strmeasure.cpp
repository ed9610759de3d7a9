// The number functions over texts: LEN, ASC and POS, in bytes.
#include <math.h>
#include <string.h>

#include "eval_local.h"
#include "fjstr.h"

double rzEvalLen(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  if (!text) return RZ_NULL_NUMBER;
  // Counts bytes up to the closing zero, so three double-byte characters give 6.
  const double out = static_cast<double>(strlen(text->text));
  rzCountedTextRelease(context->instance, text);
  return out;
}

double rzEvalAsc(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  if (!text) return RZ_NULL_NUMBER;
  // The cast keeps high bytes positive: 0xE9 gives 233. For the empty text this reads the closing
  // zero and gives 0.
  const double out = static_cast<unsigned char>(text->text[0]);
  rzCountedTextRelease(context->instance, text);
  return out;
}

double rzEvalPos(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  RZ_COUNTED_TEXT* search = rzEvalString(rzOperand(node, 1), context);
  double begin = 0;
  bool has_start = true;
  if (rzOperand(node, 2)) {
    const double start = rzEvalNumber(rzOperand(node, 2), context);
    has_start = start != RZ_NULL_NUMBER;
    // Turns the 1-based start into an offset: 4 becomes 3, and 0 becomes -1, which the range test
    // below answers with 0. Starts above 32767 are capped first.
    begin = trunc(start > 32767 ? 32767 : start) - 1;
  }
  double out = RZ_NULL_NUMBER;
  if (text && search && has_start) {
    const size_t length = strlen(text->text);
    out = 0;
    if (length && search->text[0] && begin >= 0 && begin < static_cast<double>(length)) {
      const char* found = fjstrstr(text->text + static_cast<size_t>(begin), search->text);
      // Measured from the start of the whole text, not from begin: a match at offset 5 gives 6.
      if (found) out = static_cast<double>(found - text->text + 1);
    }
  }
  rzCountedTextRelease(context->instance, text);
  rzCountedTextRelease(context->instance, search);
  return out;
}
