// The lookup of a word in a sorted keyword table.
#include "core/api/rzkeyword.h"

namespace {

unsigned fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

// The result is the difference of the first folded bytes that differ: "[" against "Z" gives 91 -
// 122 = -31. A word that ends first sorts before its extensions.
int rzKeywordCompare(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    unsigned x = fold(*p), y = fold(*q);
    if (x != y || x == 0) return static_cast<int>(x) - static_cast<int>(y);
  }
}

// The table must ascend in the order of rzKeywordCompare, or halving the range passes over entries
// it holds.
uint16_t rzKeywordLookup(const char* word, const RZ_KEYWORD* table, uint32_t count) {
  if (!word || !table) return RZ_KEYWORD_NONE;
  uint32_t low = 0, high = count;  // the entries [low, high) are left
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    int order = rzKeywordCompare(word, table[middle].text);
    if (order == 0) return table[middle].id;
    if (order < 0) high = middle;
    else low = middle + 1;
  }
  return RZ_KEYWORD_NONE;
}
