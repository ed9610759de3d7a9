// Hashing of dictionary keys.
#include "dicthash.h"

#include <string.h>

#include "fjstr.h"
#include "kvcrt.h"

ULONG dict_number_bucket(ULONG key, ULONG buckets) { return key % buckets; }

ULONG dict_text_bucket(const char* text, size_t length, ULONG buckets, bool nocase) {
  size_t half = length / 2;
  size_t end = half + (half <= 10 ? length - half : 10);
  // A window that would begin on the trail byte of a double-byte character
  // begins on its lead byte: the case mapping must see whole characters.
  size_t start = half > 0 && fmbsbtype(text, static_cast<int>(half)) == FMBS_TRAIL ? half - 1 : half;
  unsigned char window[16];  // at most 12 bytes and the zero
  size_t n = end - start;
  memcpy(window, text + start, n);
  window[n] = 0;
  // The same case folding as the key comparison (_mbsicmp), which folds
  // full-width letters as well as single-byte ones.
  if (nocase) _mbslwr(window);
  ULONG sum = 0;
  for (size_t i = 0; i < n; ++i) sum += window[i];
  return sum % buckets;
}
