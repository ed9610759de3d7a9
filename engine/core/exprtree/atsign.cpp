// The "@" of a text replaced by a name. The second byte of a double-byte
// character is never taken for an "@".
#include <string.h>

#include "core/api/rzexprtree.h"
#include "kvcrt.h"

namespace {

// Calls out(bytes, count) for each piece of the text with its "@"s
// replaced; returns the length of the result.
template <typename F>
size_t substitute(const char* name, size_t name_length, const char* text, F out) {
  size_t length = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    size_t bytes = _ismbblead(*p) && p[1] ? 2 : 1;
    if (*p == '@') {
      out(name, name_length);
      length += name_length;
    } else {
      out(reinterpret_cast<const char*>(p), bytes);
      length += bytes;
    }
    p += bytes;
  }
  return length;
}

}  // namespace

extern "C" char* rzSubstituteAtSign(RZ_INSTANCE* instance, const char* name, const char* text) {
  if (!text) return nullptr;
  if (!name) name = "";
  size_t name_length = strlen(name);
  size_t length = substitute(name, name_length, text, [](const char*, size_t) {});
  char* result = static_cast<char*>(kvstg_alc(instance->pool, length + 1, instance->sub));
  if (!result) return nullptr;
  char* end = result;
  substitute(name, name_length, text, [&](const char* bytes, size_t count) {
    memcpy(end, bytes, count);
    end += count;
  });
  *end = '\0';
  return result;
}
