// Names of the property entry and the companion entry of a class group,
// derived from the name of its compiled entry.
#include <string.h>

#include "groupio_local.h"

namespace {

// Writes head (n bytes) followed by tail into out; 0 when it does not fit.
int compose(const char* head, size_t n, const char* tail, char* out, uint32_t size) {
  size_t t = strlen(tail);
  if (!out || n + t + 1 > size) return 0;
  memcpy(out, head, n);
  memcpy(out + n, tail, t + 1);
  return 1;
}

// The suffix of an entry name: from its last dot, or null.
const char* suffix_of(const char* entry) {
  const char* dot = entry ? strrchr(entry, '.') : nullptr;
  return dot && dot[1] ? dot : nullptr;
}

}  // namespace

OBEXPORT int OBAPI ob_property_entry_name(const char* entry, char* out, uint32_t size) {
  if (!entry) return 0;
  const char* dot = strchr(entry, '.');
  return compose(entry, dot ? (size_t)(dot - entry) : strlen(entry), ".prp", out, size);
}

OBEXPORT int OBAPI ob_companion_entry_name(const char* entry, char* out, uint32_t size) {
  const char* suffix = suffix_of(entry);
  if (!suffix) return 0;
  size_t n = (size_t)(suffix - entry);
  if (strcmp(suffix, ".apl") == 0) return compose(entry, n, ".pra", out, size);
  if (strcmp(suffix, ".udo") == 0 || strcmp(suffix, ".win") == 0) return compose(entry, n, ".bin", out, size);
  return 0;
}
