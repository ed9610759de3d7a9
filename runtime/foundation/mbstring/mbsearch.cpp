// Searching double-byte texts: characters, patterns and sets.
#include <string.h>

#include "fjstr.h"
#include "mbwalk.h"

using kvmbs::char_size;
using kvmbs::char_value;

namespace {

// The end of the walk: the terminating NUL, or the lead byte that a NUL
// follows (a lead byte without its trail byte ends the text).
const char* walk_end(const char* p) {
  for (int n; (n = char_size(p)) != 0;) p += n;
  return p;
}

}  // namespace

char* KVAPI fjstrchr(const char* text, unsigned short ch) {
  if (!text) return nullptr;
  for (int n; (n = char_size(text)) != 0; text += n)
    if (char_value(text, n) == ch && (n == 2) == (ch > 0xFF)) return const_cast<char*>(text);
  if (ch != 0) return nullptr;
  const char* end = text;
  while (*end) ++end;  // past a lead byte left without its trail byte
  return const_cast<char*>(end);
}

char* KVAPI fjstrrchr(const char* text, unsigned short ch) {
  if (!text) return nullptr;
  if (ch == 0) return fjstrchr(text, 0);
  const char* last = nullptr;
  for (int n; (n = char_size(text)) != 0; text += n)
    if (char_value(text, n) == ch && (n == 2) == (ch > 0xFF)) last = text;
  return const_cast<char*>(last);
}

char* KVAPI fjstrstr(const char* text, const char* pattern) {
  if (!text || !pattern || !*text) return nullptr;
  // A pattern is a text too: a lead byte at its end is no character.
  size_t plen = static_cast<size_t>(walk_end(pattern) - pattern);
  size_t rest = static_cast<size_t>(walk_end(text) - text);
  for (int n; (n = char_size(text)) != 0; text += n, rest -= static_cast<size_t>(n)) {
    if (rest < plen) return nullptr;
    if (memcmp(text, pattern, plen) == 0) return const_cast<char*>(text);
  }
  return nullptr;
}

char* KVAPI fjstrmatch(const char* text, const char* set) {
  if (!text || !set) return nullptr;
  for (int n; (n = char_size(text)) != 0; text += n)
    if (fjstrchr(set, char_value(text, n))) return const_cast<char*>(text);
  return nullptr;
}
