// Numbers of texts: the conversions LONG, INTEGER, REAL and NUMBER (the
// lengths, positions and first bytes are measured with the text
// functions). Texts evaluated as operands are released after use.
#include <stdlib.h>
#include <string.h>

#include "eval_local.h"
#include "numfamilies.h"
#include "shintl.h"

namespace {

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
  const double out = text ? of_text(opcode, instance, text->text) : RZ_NULL_NUMBER;
  rzCountedTextRelease(instance, text);
  return out;
}
