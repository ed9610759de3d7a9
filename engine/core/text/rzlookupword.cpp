// The lookup of a word in a sorted name table.
#include "core/api/rztext.h"
#include "kvcrt.h"

int16_t rzLookupWord(const char* word, const RZ_NAME_TOKEN* table, int16_t count) {
  if (!word || !table || count < 1) return -1;
  int low = 0, high = count - 1;
  const unsigned char* w = reinterpret_cast<const unsigned char*>(word);
  while (low <= high) {
    int middle = (low + high) / 2;
    // The table must ascend in the order _mbsicmp gives, case ignored and double-byte characters
    // compared whole; with another order the halving can step past an entry and return -1.
    int order = _mbsicmp(w, reinterpret_cast<const unsigned char*>(table[middle].name));
    if (order == 0) return static_cast<int16_t>(table[middle].id);
    if (order < 0) high = middle - 1;
    else low = middle + 1;
  }
  return -1;
}
