// The text functions of the text evaluator: concatenation, CHAR, FILL,
// SPACE, LEFT, RIGHT, MID, REPLACE, the trims, the case changes, WORDCAP and
// DAYNAME. Positions and counts are bytes: a double-byte character may be
// cut in half. Each function sizes its one result text before filling it.
#include <math.h>
#include <string.h>

#include "eval_local.h"
#include "fjstr.h"
#include "kvstg.h"
#include "winnls.h"

namespace {

// Upper limit in bytes for texts built by concatenation, FILL and SPACE. The first two give null
// when the result would be longer, while SPACE shortens its count to the limit.
constexpr uint32_t kLongestText = 64000;

// The length runs to the first zero byte and is not taken from a stored size. The text must not be
// null, so callers test it first.
uint32_t length_of(const RZ_COUNTED_TEXT* t) { return static_cast<uint32_t>(strlen(t->text)); }

// A fresh text of length bytes for the caller to fill.
RZ_COUNTED_TEXT* sized(const RZ_EVAL_CONTEXT* context, uint32_t length) {
  // No source bytes are passed, only the length. Callers write exactly that many bytes and add no
  // terminator themselves.
  return rzCountedTextNew(context->instance, nullptr, length);
}

// The caller holds the returned text and has to release it, either directly or by handing it to
// piece(). Null stands for a null operand.
RZ_COUNTED_TEXT* operand_text(const void* node, int index, const RZ_EVAL_CONTEXT* context) {
  return rzEvalString(rzOperand(node, index), context);
}

// A number operand truncated toward zero; false for a null one.
bool operand_count(const void* node, int index, const RZ_EVAL_CONTEXT* context, double* count) {
  // Truncation gives 2 for 2.9 and -2 for -2.9. The count stays a double so that a huge value
  // reaches clamp_count() unharmed, and it is left unset when the operand is null.
  const double value = rzEvalNumber(rzOperand(node, index), context);
  if (value == RZ_NULL_NUMBER) return false;
  *count = trunc(value);
  return true;
}

// A count limited to 0 ... limit.
uint32_t clamp_count(double count, uint32_t limit) {
  // Written as a negated comparison so that a NaN also ends up as 0.
  if (!(count > 0)) return 0;
  // The limit is compared before the cast, because converting a double beyond the 32-bit range to
  // an integer is undefined.
  return count >= limit ? limit : static_cast<uint32_t>(count);
}

// The bytes from begin to end of a text (released here), or null.
RZ_COUNTED_TEXT* piece(const RZ_EVAL_CONTEXT* context, RZ_COUNTED_TEXT* text, uint32_t begin, uint32_t end) {
  // The copy has to come before the release, since it reads from the source text. The source is
  // released even when the copy could not be made, so callers must not touch it afterwards.
  RZ_COUNTED_TEXT* out = rzCountedTextNew(context->instance, text->text + begin, end - begin);
  rzCountedTextRelease(context->instance, text);
  return out;
}

// The text with a change made in a fresh copy.
template <typename Change>
RZ_COUNTED_TEXT* changed_copy(const void* node, const RZ_EVAL_CONTEXT* context, Change change) {
  // The evaluated text may be a literal shared with its node, so the change is never made in
  // place. The change function receives a zero-terminated text and must not lengthen it.
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  if (!text) return nullptr;
  RZ_COUNTED_TEXT* out = piece(context, text, 0, length_of(text));
  if (out) change(out->text);
  return out;
}

// The text without the blanks at its start and/or its end.
RZ_COUNTED_TEXT* trimmed(const void* node, const RZ_EVAL_CONTEXT* context, bool start, bool end) {
  // Only the space byte counts as a blank; tabs stay. In double-byte code pages that byte is never
  // the second half of a character, so a bytewise scan from either end cannot damage one.
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  if (!text) return nullptr;
  uint32_t begin = 0, stop = length_of(text);
  if (start)
    while (begin < stop && text->text[begin] == ' ') ++begin;
  // Stopping at begin keeps the range valid for a text of blanks only: for three blanks begin is
  // already 3, stop stays 3 and the result is empty.
  if (end)
    while (stop > begin && text->text[stop - 1] == ' ') --stop;
  return piece(context, text, begin, stop);
}

// Capitalises the first letter of each word and lowers the rest, in place. Only a space starts a
// new word, so "o'NEIL mary-ann" becomes "O'neil Mary-ann". Double-byte characters and single-byte
// katakana are passed over without ending the wait for a first letter.
void word_caps(char* text) {
  bool word_start = true;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
    // The test of p[1] covers a text that ends in a lone lead byte, as a bytewise cut can leave.
    // Skipping its partner would step over the terminator and run past the end.
    if (IsDBCSLeadByte(*p) && p[1]) {
      ++p;
    } else if (*p >= 0xA1 && *p <= 0xDF) {
      // a single-byte katakana: neither a letter nor a separator
    } else if (*p == ' ') {
      word_start = true;
    } else if (word_start) {
      fjstrnupr(reinterpret_cast<char*>(p), 1);
      word_start = false;
    } else {
      fjstrnlwr(reinterpret_cast<char*>(p), 1);
    }
  }
}

}  // namespace

RZ_COUNTED_TEXT* rzEvalConcat(const void* node, const RZ_EVAL_CONTEXT* context) {
  // Operands go through rzEvalAsText here, not rzEvalString as in the other functions. A null on
  // either side makes the result null, and a null first operand leaves the second unevaluated.
  RZ_COUNTED_TEXT* a = rzEvalAsText(rzOperand(node, 0), context);
  if (!a) return nullptr;
  RZ_COUNTED_TEXT* b = rzEvalAsText(rzOperand(node, 1), context);
  RZ_COUNTED_TEXT* out = nullptr;
  if (b) {
    const uint32_t la = length_of(a), lb = length_of(b);
    // Lengths of 40000 and 24000 just fit; one byte more gives null.
    if (la + lb <= kLongestText && (out = sized(context, la + lb))) {
      memcpy(out->text, a->text, la);
      memcpy(out->text + la, b->text, lb);
    }
  }
  rzCountedTextRelease(context->instance, a);
  rzCountedTextRelease(context->instance, b);
  return out;
}

RZ_COUNTED_TEXT* rzEvalChar(const void* node, const RZ_EVAL_CONTEXT* context) {
  double n;
  if (!operand_count(node, 0, context, &n)) return nullptr;
  // The remainder is taken first, so that even a huge number fits the integer cast. The mask then
  // wraps negatives: 321 gives 65, the letter A, and -1 gives 255.
  const char byte = static_cast<char>(static_cast<int64_t>(fmod(n, 256.0)) & 0xFF);
  // A zero byte would end the text at once, so 0 and 256 give an empty text.
  return rzCountedTextNew(context->instance, &byte, byte ? 1 : 0);
}

RZ_COUNTED_TEXT* rzEvalFill(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  if (!text) return nullptr;
  double n;
  RZ_COUNTED_TEXT* out = nullptr;
  // A count above the limit is refused with null, whereas a negative one passes and becomes 0
  // below.
  if (operand_count(node, 1, context, &n) && n <= kLongestText) {
    const uint32_t length = length_of(text);
    // An empty pattern forces the count to 0, which also keeps the loop from taking a remainder by
    // zero. With "ab" and 5 the result is "ababa".
    const uint32_t count = length ? clamp_count(n, kLongestText) : 0;
    if ((out = sized(context, count)))
      for (uint32_t i = 0; i < count; ++i) out->text[i] = text->text[i % length];
  }
  rzCountedTextRelease(context->instance, text);
  return out;
}

RZ_COUNTED_TEXT* rzEvalSpace(const void* node, const RZ_EVAL_CONTEXT* context) {
  double n;
  // The count is already truncated, so 0.9 and -0.5 also count as zero and give one blank.
  if (!operand_count(node, 0, context, &n)) return nullptr;
  // SPACE(0) is one blank; a negative count is the empty text.
  const uint32_t count = n == 0 ? 1 : clamp_count(n, kLongestText);
  RZ_COUNTED_TEXT* out = sized(context, count);
  if (out) memset(out->text, ' ', count);
  return out;
}

RZ_COUNTED_TEXT* rzEvalLeft(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  if (!text) return nullptr;
  double n;
  // The text has not been handed to piece() yet, so this way out has to release it.
  if (!operand_count(node, 1, context, &n)) return rzCountedTextRelease(context->instance, text), nullptr;
  return piece(context, text, 0, clamp_count(n, length_of(text)));
}

RZ_COUNTED_TEXT* rzEvalRight(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  if (!text) return nullptr;
  double n;
  if (!operand_count(node, 1, context, &n)) return rzCountedTextRelease(context->instance, text), nullptr;
  const uint32_t length = length_of(text);
  // The clamp keeps the unsigned subtraction from wrapping. For "hello" and 2 the piece runs from
  // 3 to 5, "lo"; a count of 9 gives the whole text.
  return piece(context, text, length - clamp_count(n, length), length);
}

RZ_COUNTED_TEXT* rzEvalMid(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  if (!text) return nullptr;
  const uint32_t length = length_of(text);
  // The preset count stands when there is no third operand, and reaches to the end of the text.
  double start, count = length;
  // A missing third operand is allowed, but one that is present and evaluates to null makes the
  // whole result null.
  if (!operand_count(node, 1, context, &start) || (rzOperand(node, 2) && !operand_count(node, 2, context, &count)))
    return rzCountedTextRelease(context->instance, text), nullptr;
  // Positions start at 1. For "abcdef", 3 and 2, skip is 2 and the piece is "cd". A start of 0 or
  // less acts like 1 without shortening the count, and a start past the end gives an empty text.
  const uint32_t skip = clamp_count(start - 1, length);
  return piece(context, text, skip, skip + clamp_count(count, length - skip));
}

RZ_COUNTED_TEXT* rzEvalReplace(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* text = operand_text(node, 0, context);
  double start = RZ_NULL_NUMBER, count = RZ_NULL_NUMBER;
  // The single & evaluates both operands even when one is null; && would skip the second.
  const bool numbers = operand_count(node, 1, context, &start) & operand_count(node, 2, context, &count);
  RZ_COUNTED_TEXT* with = operand_text(node, 3, context);
  RZ_COUNTED_TEXT* out = nullptr;
  if (text && numbers && with) {
    const uint32_t length = length_of(text), lw = length_of(with);
    // For "abcdef", start 2, count 3 and "XY": head is 1, skipped 3 and tail 2, giving "aXYef". A
    // start past the end makes head the whole length, so the new text is appended.
    const uint32_t head = clamp_count(start - 1, length);
    const uint32_t skipped = clamp_count(count, length - head);
    const uint32_t tail = length - head - skipped;
    if ((out = sized(context, head + lw + tail))) {
      memcpy(out->text, text->text, head);
      memcpy(out->text + head, with->text, lw);
      memcpy(out->text + head + lw, text->text + head + skipped, tail);
    }
  }
  rzCountedTextRelease(context->instance, text);
  rzCountedTextRelease(context->instance, with);
  return out;
}

RZ_COUNTED_TEXT* rzEvalTrim(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t opcode = rzOpcodeOf(node);
  // Each one-sided opcode switches off the opposite end; any other opcode trims both.
  return trimmed(node, context, opcode != RZX_RIGHTTRIM, opcode != RZX_LEFTTRIM);
}

RZ_COUNTED_TEXT* rzEvalCase(const void* node, const RZ_EVAL_CONTEXT* context) {
  switch (rzOpcodeOf(node)) {
    case RZX_UPPER:
      return changed_copy(node, context, fjstrupr);
    case RZX_LOWER:
      return changed_copy(node, context, fjstrlwr);
  }
  // Any opcode other than the upper and lower ones is treated as WORDCAP.
  return changed_copy(node, context, word_caps);
}

RZ_COUNTED_TEXT* rzEvalDayName(const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME t;
  rzEvalDateTime(&t, rzOperand(node, 0), context);
  // A null value carries this mark in its year and has no weekday to name.
  if (t.year == SH_NO_DATE) return nullptr;
  char name[64] = {};
  if (!shdtDayName(static_cast<int16_t>(shdtDayOfWeek(&t)), name) || !name[0]) return nullptr;
  return rzCountedTextNew(context->instance, name, static_cast<uint32_t>(strlen(name)));
}
