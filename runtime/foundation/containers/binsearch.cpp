// Binary searches over ascending arrays and over (text, value) tables sorted
// by text.
#include "kvcrt.h"
#include "shgrwblk.h"

namespace {

// Halves lo..hi by cmp(mid), which answers negative when the key lies below
// element mid. The index found, or -1 with hi left at the last element below
// the key.
template <class Cmp>
LONG search(LONG count, Cmp cmp, LONG& hi) {
  LONG lo = 0;
  hi = count - 1;
  while (lo <= hi) {
    LONG mid = lo + (hi - lo) / 2;
    int c = cmp(mid);
    if (c < 0)
      hi = mid - 1;
    else if (c > 0)
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

template <class Cmp>
LONG search_table(const char* key, const SH_TEXT_VALUE* table, LONG count, Cmp cmp) {
  LONG hi;
  LONG at = search(count, [&](LONG mid) { return cmp(key, table[mid].text); }, hi);
  return at < 0 ? -1 : (LONG)table[at].value;
}

}  // namespace

LONG KVAPI sh_binary_search(const void* key, const void* array, DWORD elemsize, LONG count,
                            SH_SEARCH_FN compare) {
  const char* base = static_cast<const char*>(array);
  LONG hi;
  return search(count, [&](LONG mid) { return compare(key, base + (size_t)mid * elemsize); }, hi);
}

LONG KVAPI sh_bin_search(const void* key, const void* array, DWORD elemsize, LONG count, SH_SEARCH_FN compare,
                         int* found) {
  const char* base = static_cast<const char*>(array);
  LONG hi;
  LONG at = search(count, [&](LONG mid) { return compare(key, base + (size_t)mid * elemsize); }, hi);
  *found = at >= 0;
  return at >= 0 ? at : hi;
}

LONG KVAPI shBinSrch(const char* key, const SH_TEXT_VALUE* table, LONG count) {
  return search_table(key, table, count, [](const char* a, const char* b) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
  });
}

LONG KVAPI shBinSrchi(const char* key, const SH_TEXT_VALUE* table, LONG count) {
  return search_table(key, table, count, _stricmp);
}
