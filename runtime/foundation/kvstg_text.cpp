// Copies of texts into pool blocks, and conversions to and from 16-bit wide
// texts in code page 932.
#include <string.h>

#include "kvstg.h"
#include "winnls.h"

namespace {

// A null block passes through, so callers hand a failed allocation on without a check of their
// own. n includes the terminator.
char* copy_into(void* block, const char* text, size_t n) {
  if (block) memcpy(block, text, n);
  return static_cast<char*>(block);
}

}  // namespace

// The text must not be null, since strlen reads it at once.
char* KVAPI kvstg_strdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub) {
  size_t n = strlen(text) + 1;
  return copy_into(kvstg_alc(pool, n, sub), text, n);
}

// No conversion takes place: the bytes are copied as they are, and likewise in kvstg_ansitostrdup.
char* KVAPI kvstg_strtoansidup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub) {
  return kvstg_strdup(pool, text, sub);
}

char* KVAPI kvstg_ansitostrdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub) {
  return kvstg_strdup(pool, text, sub);
}

// The copy belongs to the process default pool, so no kvstg_end releases it; the caller frees it
// with hk_free.
char* KVAPI kvstg_strdup_malloc(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  return copy_into(hk_alloc(hk_default_pool(), n, 0), text, n);
}

WCHAR* KVAPI kvstg_strtounicodedup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub) {
  // The length -1 makes the count include the terminator, so an empty text gives 1 and still gets
  // a block. The first call only measures.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  WCHAR* wide = static_cast<WCHAR*>(kvstg_alc(pool, n * sizeof(WCHAR), sub));
  if (wide) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, n);
  return wide;
}

char* KVAPI kvstg_unicodetostrdup(KVSTG_POOL* pool, const WCHAR* text, KVSTG_SUBPOOL* sub) {
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return nullptr;
  char* mb = static_cast<char*>(kvstg_alc(pool, n, sub));
  if (mb) WideCharToMultiByte(CP_ACP, 0, text, -1, mb, n, nullptr, nullptr);
  return mb;
}

// A plain copy without escaping; dest must have room for the text and its terminator.
char* KVAPI kvstg_strtoprintable(char* dest, const char* text) { return strcpy(dest, text); }

char* KVAPI kvstg_printabletostr(char* dest, const char* text) { return strcpy(dest, text); }

char* KVAPI kvstg_strtoprintabledup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  // Room for six bytes a character, given back once the text is in.
  char* p = copy_into(kvstg_alc(pool, 6 * (n - 1) + 1, sub), text, n);
  if (!p) return nullptr;
  // A text of 10 bytes takes 61 at first and shrinks to 11. n is at least 1, so this never becomes
  // the size 0 that frees the block.
  char* shrunk = static_cast<char*>(kvstg_realc(pool, p, n, sub));
  // If shrinking fails, the larger block still holds the text and is returned instead.
  return shrunk ? shrunk : p;
}

char* KVAPI kvstg_printabletostrdup(KVSTG_POOL* pool, const char* text, KVSTG_SUBPOOL* sub) {
  return text ? kvstg_strdup(pool, text, sub) : nullptr;
}
