// Quoting a text for the source syntax. The tokenizer reads "~" followed by
// a double quote, a backslash or a tilde as that character alone, and takes
// a lead byte together with the byte after it as one character, whatever
// that byte is: such a byte is copied as it stands.
#include <string.h>

#include "core/api/rztext.h"
#include "kvcrt.h"

namespace {

bool escaped(unsigned char c) { return c == '"' || c == '\\' || c == '~'; }

// Bytes of the character at p: 2 for a lead byte and the byte after it, 1
// for a single byte, 0 for a lead byte that ends the text. Such a lead byte
// is no character; written before the closing quote it would take the
// quote as its second byte, so it is left out.
size_t char_bytes(const unsigned char* p) { return _ismbblead(p[0]) ? (p[1] ? 2 : 0) : 1; }

}  // namespace

char* rzSyntaxQuote(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text) {
  const unsigned char* from = reinterpret_cast<const unsigned char*>(text ? text : "");
  size_t size = 1;
  for (const unsigned char* p = from; size_t n = *p ? char_bytes(p) : 0; p += n) size += n + (n == 1 && escaped(*p));
  char* out = static_cast<char*>(kvstg_alc(pool, static_cast<DWORD>(size), sub));
  if (!out) return nullptr;
  char* to = out;
  for (const unsigned char* p = from; size_t n = *p ? char_bytes(p) : 0; p += n) {
    if (n == 1 && escaped(*p)) *to++ = '~';
    memcpy(to, p, n);
    to += n;
  }
  *to = 0;
  return out;
}
