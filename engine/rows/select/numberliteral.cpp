// Values as literal text: a number as the shortest decimal text that reads
// back as the same double (or float), so that a value written into a
// statement finds what it was; a text between single quotes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string.h>

#include "kvcrt.h"
#include "rows/api/rzselect.h"

extern "C" void rzNumberLiteral(double value, char* room) {
  // Whole numbers are written out in digits rather than with an exponent.
  if (value > -1e17 && value < 1e17 && value == static_cast<double>(static_cast<int64_t>(value))) {
    snprintf(room, 32, "%.0f", value);
    return;
  }
  for (int digits = 1; digits <= 17; ++digits) {
    snprintf(room, 32, "%.*g", digits, value);
    if (strtod(room, nullptr) == value) return;
  }
}

extern "C" void rzRealLiteral(float value, char* room) {
  for (int digits = 1; digits <= 9; ++digits) {
    snprintf(room, 32, "%.*g", digits, static_cast<double>(value));
    if (strtof(room, nullptr) == value) return;
  }
}

extern "C" char* rzTextLiteral(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text) {
  size_t quotes = 0;
  for (const char* p = text; *p; ++p) quotes += *p == '\'';
  auto* out = static_cast<char*>(kvstg_alc(pool, static_cast<uint32_t>(strlen(text) + quotes + 3), sub));
  if (!out) return nullptr;
  char* w = out;
  *w++ = '\'';
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    // A second byte that looks like a quote is no quote.
    const int bytes = _ismbblead(*p) && p[1] ? 2 : 1;
    if (*p == '\'') *w++ = '\'';
    memcpy(w, p, bytes);
    w += bytes;
    p += bytes;
  }
  *w++ = '\'';
  *w = 0;
  return out;
}
