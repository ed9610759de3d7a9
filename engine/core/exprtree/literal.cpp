// The counted texts of string literals: a u32 reference count, then the
// characters and a NUL, in the instance's pool.
#include <string.h>

#include "core/exprtree/fields.h"
#include "kvstg.h"

namespace exprtree {

RZ_COUNTED_TEXT* literal_new(RZ_INSTANCE* instance, const char* text) {
  size_t length = strlen(text);
  RZ_COUNTED_TEXT* counted =
      static_cast<RZ_COUNTED_TEXT*>(kvstg_alc(instance->pool, sizeof(RZ_COUNTED_TEXT) + length + 1, instance->sub));
  if (!counted) return nullptr;
  counted->count = 1;
  memcpy(counted->text, text, length + 1);
  return counted;
}

void literal_retain(RZ_COUNTED_TEXT* text) {
  if (text) ++text->count;
}

void literal_release(RZ_INSTANCE* instance, RZ_COUNTED_TEXT* text) {
  if (text && --text->count == 0) kvstg_fee(instance->pool, text);
}

}  // namespace exprtree
