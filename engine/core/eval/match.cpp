// MATCH: the pattern compiled into the double-byte-aware program of the
// foundation's matcher and the text matched as 16-bit character units.
#include <string.h>

#include "eval_local.h"
#include "shregexpr.h"
#include "windows.h"

namespace {

// The text as 16-bit units, a double-byte character as lead * 256 + trail,
// ended by 0; null when no memory is left.
uint16_t* widened(RZ_INSTANCE* instance, const char* text) {
  const size_t length = strlen(text);
  auto* out =
      static_cast<uint16_t*>(kvstg_alc(instance->pool, static_cast<DWORD>((length + 1) * sizeof(uint16_t)), instance->sub));
  if (!out) return nullptr;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  uint16_t* o = out;
  while (*p) {
    if (IsDBCSLeadByte(*p) && p[1]) {
      *o++ = static_cast<uint16_t>(p[0] << 8 | p[1]);
      p += 2;
    } else {
      *o++ = *p++;
    }
  }
  *o = 0;
  return out;
}

}  // namespace

extern "C" uint16_t* rzRegexCompile(RZ_INSTANCE* instance, const char* pattern) {
  // Twice the pattern's length in units, ten more while that is too small;
  // the block has one unit more, so that an empty pattern has one too.
  int units = static_cast<int>(2 * strlen(pattern));
  for (;;) {
    auto* program = static_cast<uint16_t*>(
        kvstg_alc(instance->pool, static_cast<DWORD>(units * sizeof(uint16_t) + sizeof(uint16_t)), instance->sub));
    if (!program) return nullptr;
    const int result = shregExprCmplW(program, pattern, units);
    if (result == SHREGEXPR_OK) return program;
    kvstg_fee(instance->pool, program);
    if (result != SHREGEXPR_NO_ROOM) return nullptr;
    units += 10;
  }
}

extern "C" int16_t rzEvalMatch(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_INSTANCE* instance = context->instance;
  RZ_COUNTED_TEXT* text = rzEvalString(rzOperand(node, 0), context);
  RZ_COUNTED_TEXT* pattern = text ? rzEvalString(rzOperand(node, 1), context) : nullptr;
  int16_t answer = 0;
  if (uint16_t* program = pattern ? rzRegexCompile(instance, pattern->text) : nullptr) {
    if (uint16_t* units = widened(instance, text->text)) {
      answer = shregExprMatchW(units, program) > 0;
      kvstg_fee(instance->pool, units);
    }
    kvstg_fee(instance->pool, program);
  }
  rzCountedTextRelease(instance, text);
  rzCountedTextRelease(instance, pattern);
  return answer;
}
