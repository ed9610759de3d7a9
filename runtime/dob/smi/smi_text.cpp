// Name comparison and secret handling of the message layer.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "fjstr.h"
#include "smi_local.h"

// Both texts are walked in step and must not be null. Single bytes match without regard to case,
// the bytes of a multibyte character only exactly.
bool smi_names_equal(const char* a, const char* b) {
  int i = 0;
  for (;; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (fmbsbtype(a, i) == FMBS_SINGLE || x == 0) {
      if (tolower(x) != tolower(y)) return false;
    } else if (x != y) {
      return false;
    }
    if (x == 0) return true;
  }
}

const char* smi_find_at(const char* text) { return fjstrchr(text, '@'); }

// Finds the word anywhere in the name, so "DbPassword2" counts.
bool smi_is_secret(const char* name) {
  static const char kWord[] = "password";
  const size_t n = strlen(name);
  for (size_t at = 0; at + 8 <= n; ++at) {
    size_t i = 0;
    while (i < 8 && tolower(static_cast<unsigned char>(name[at + i])) == kWord[i]) ++i;
    if (i == 8) return true;
  }
  return false;
}

void smi_free_wiped(char* text) {
  if (!text) return;
  // Without volatile the stores before free could be dropped as dead.
  volatile char* p = text;
  while (*p) *p++ = 0;
  free(text);
}
