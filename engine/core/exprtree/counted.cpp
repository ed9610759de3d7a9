// Counted texts: the text values evaluators hand out, shared by reference
// count and freed with the last reference.
#include <string.h>

#include "core/api/rzexprtree.h"

extern "C" RZ_COUNTED_TEXT* rzCountedTextNew(RZ_INSTANCE* instance, const char* chars, uint32_t length) {
  auto* text = static_cast<RZ_COUNTED_TEXT*>(
      kvstg_alc(instance->pool, static_cast<DWORD>(sizeof(RZ_COUNTED_TEXT) + length + 1), instance->sub));
  if (!text) return nullptr;
  text->count = 1;
  if (length && chars) memcpy(text->text, chars, length);
  text->text[length] = 0;
  return text;
}

extern "C" RZ_COUNTED_TEXT* rzCountedTextRetain(RZ_COUNTED_TEXT* text) {
  if (text) ++text->count;
  return text;
}

extern "C" void rzCountedTextRelease(RZ_INSTANCE* instance, RZ_COUNTED_TEXT* text) {
  if (text && --text->count == 0) kvstg_fee(instance->pool, text);
}
