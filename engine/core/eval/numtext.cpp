// Numbers of texts: lengths and positions in bytes, the first byte, and the
// conversions LONG, INTEGER, REAL and NUMBER. Texts evaluated as operands
// are released after use.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "eval_local.h"
#include "kvcrt.h"
#include "numfamilies.h"
#include "shintl.h"

namespace {

// POS(text, search [, start]): the 1-based byte position of the first
// occurrence of search at or after byte start - 1, 0 for none.
double position(const char* text, const char* search, double start) {
  if (!*text || !*search) return 0;
  const double begin = trunc(start > 32767 ? 32767 : start) - 1;
  if (begin < 0 || begin >= static_cast<double>(strlen(text))) return 0;
  const auto* from = reinterpret_cast<const unsigned char*>(text) + static_cast<size_t>(begin);
  const unsigned char* found = _mbsstr(from, reinterpret_cast<const unsigned char*>(search));
  return found ? static_cast<double>(found - reinterpret_cast<const unsigned char*>(text) + 1) : 0;
}

// A pool copy of the text rewritten by `normalize`; null when out of memory.
char* normalized(RZ_INSTANCE* instance, const char* text, RZ_NUMBER_NORMALIZER normalize) {
  char* plain = static_cast<char*>(kvstg_alc(instance->pool, static_cast<DWORD>(strlen(text) + 1), instance->sub));
  if (plain) normalize(plain, text);
  return plain;
}

// LONG: a valid real number written without point or exponent that fits
// 32 bits; not a number 0, a point or an exponent null, too large 0.
double long_of(RZ_INSTANCE* instance, const char* text) {
  if (!shIsValidReal(text)) return 0;
  char* plain = normalized(instance, text, shNormalizeReal);
  if (!plain) return RZ_NULL_NUMBER;
  double out = RZ_NULL_NUMBER;
  if (!strpbrk(plain, ".eE")) {
    out = strtod(plain, nullptr);
    if (out > 2147483647.0 || out < -2147483648.0) out = 0;
  }
  kvstg_fee(instance->pool, plain);
  return out;
}

double of_text(uint16_t opcode, RZ_INSTANCE* instance, const char* text) {
  switch (opcode) {
    case RZX_LEN:
      return static_cast<double>(strlen(text));
    case RZX_ASC:
      return static_cast<unsigned char>(text[0]);
    case RZX_LONG:
      return long_of(instance, text);
    case RZX_INTEGER: {
      const double v = long_of(instance, text);
      return v != RZ_NULL_NUMBER && (v < -32768 || v > 32767) ? 0 : v;
    }
    case RZX_REAL:
      if (!shIsValidReal(text)) return 0;
      return rzNormalizedTextNumber(instance, text, shNormalizeRealbyLocale);
    case RZX_NUMBER:
      return rzNormalizedTextNumber(instance, text, shNormalizeRealbyLocale);
  }
  return RZ_NULL_NUMBER;
}

}  // namespace

double rzNormalizedTextNumber(RZ_INSTANCE* instance, const char* text, RZ_NUMBER_NORMALIZER normalize) {
  char* plain = normalized(instance, text, normalize);
  if (!plain) return RZ_NULL_NUMBER;
  const double out = strtod(plain, nullptr);
  kvstg_fee(instance->pool, plain);
  return out;
}

double rzNumFromText(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* instance = context->instance;
  const uint16_t opcode = rzOpcodeOf(node);
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  double out = RZ_NULL_NUMBER;
  if (opcode == RZX_POS) {
    RZ_COUNTED_TEXT* search = rzEvalString(rzOperand(node, 1), context);
    const void* start_node = rzOperand(node, 2);
    const double start = start_node ? rzEvalNumber(start_node, context) : 1;
    if (text && search && start != RZ_NULL_NUMBER) out = position(text->text, search->text, start);
    rzCountedTextRelease(instance, search);
  } else if (text) {
    out = of_text(opcode, instance, text->text);
  }
  rzCountedTextRelease(instance, text);
  return out;
}
