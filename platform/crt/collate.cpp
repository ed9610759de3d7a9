// The one collation of the platform layer, behind CompareStringA, lstrcmpA
// and lstrcmpiA, for every locale.
//
// Texts are read as code page 932 characters (a lead byte and the byte after
// it are one character; a lead byte at the end stands alone). Each character
// has a class and a primary value:
//
//   class 0  ignorable: '-' and '\'' (word sort, that is without
//            SORT_STRINGSORT; with it they are punctuation)
//   class 1  punctuation, symbols, blanks and control bytes (0x00-0x7F that
//            are neither digits nor letters), by byte value
//   class 2  digits '0'-'9'
//   class 3  letters: ASCII, by their lower-case form
//   class 4  other single bytes (0x80-0xFF: half-width katakana ...), by byte
//   class 5  double-byte characters, by code; the full-width Latin letters
//            by their lower-case code
//
// Two texts compare in three passes; the first difference decides:
//
//   1. the sequences of (class, primary value) of their characters that are
//      not ignorable; a text that is a beginning of the other comes first;
//   2. unless NORM_IGNORECASE: the case of those characters, position by
//      position, lower case before upper case;
//   3. the whole sequences of character codes (ignorable ones included),
//      case-folded under NORM_IGNORECASE; a beginning comes first.
//
// Pass 3 keeps the order total: texts are equal only when they are the same
// bytes (or, ignoring case, the same after case folding). So "a_b" < "a1" <
// "ab" < "Ab" < "b", "co-op" < "coop" < "coops", and "coop" < "co-op" never
// holds. NORM_IGNORENONSPACE changes nothing: code page 932 has no
// nonspacing marks.
#include <string.h>

#include "errhandlingapi.h"
#include "mbchar.h"
#include "winerror.h"
#include "winnls.h"

using namespace kvcrt;

namespace {

struct Text {
  const unsigned char* s;
  size_t n;
};

// The code of the character at t.s[i], and its length.
unsigned char_at(const Text& t, size_t i, size_t& len) {
  unsigned c = t.s[i];
  if (is_lead((unsigned char)c) && i + 1 < t.n) {
    len = 2;
    return c << 8 | t.s[i + 1];
  }
  len = 1;
  return c;
}

struct Weight {
  unsigned primary;  // class << 16 | value; 0 for ignorable characters
  bool upper;
};

Weight weigh(unsigned c, bool string_sort) {
  if (c > 0xFF) return {5u << 16 | to_lower(c), c != to_lower(c)};
  if (!string_sort && (c == '-' || c == '\'')) return {0, false};
  if (is_digit(c)) return {2u << 16 | c, false};
  if (is_ascii_letter(c)) return {3u << 16 | to_lower(c), c != to_lower(c)};
  return {(c < 0x80 ? 1u : 4u) << 16 | c, false};
}

// One pass: compares the keys the function gives for each character
// (skipping characters for which it gives 0) lexicographically.
template <typename Key>
int pass(const Text& a, const Text& b, Key key) {
  size_t i = 0, j = 0;
  for (;;) {
    unsigned ka = 0, kb = 0;
    while (i < a.n && !ka) {
      size_t len;
      ka = key(char_at(a, i, len));
      i += len;
    }
    while (j < b.n && !kb) {
      size_t len;
      kb = key(char_at(b, j, len));
      j += len;
    }
    if (ka != kb) return ka < kb ? -1 : 1;
    if (!ka) return 0;
  }
}

int collate(const Text& a, const Text& b, DWORD flags) {
  bool string_sort = flags & SORT_STRINGSORT;
  bool ignore_case = flags & NORM_IGNORECASE;
  int r = pass(a, b, [&](unsigned c) { return weigh(c, string_sort).primary; });
  if (r) return r;
  if (!ignore_case) {
    // 1 for lower case and caseless, 2 for upper case; 0 skips ignorables.
    r = pass(a, b, [&](unsigned c) {
      Weight w = weigh(c, string_sort);
      return w.primary ? (w.upper ? 2u : 1u) : 0u;
    });
    if (r) return r;
  }
  // Codes + 1, as 0 means "no key".
  return pass(a, b, [&](unsigned c) { return (ignore_case ? to_lower(c) : c) + 1; });
}

// The first-pass weights of the single bytes, word sort and string sort.
struct SingleByteWeights {
  unsigned primary[2][256];
  SingleByteWeights() {
    for (unsigned c = 0; c < 256; ++c)
      for (int string_sort = 0; string_sort < 2; ++string_sort) primary[string_sort][c] = weigh(c, string_sort).primary;
  }
};

// Every pass compares the texts character by character, so characters the
// two texts share at their start decide nothing: the comparison starts at
// the first whole character in which they differ. When that is a single,
// not ignorable byte in each and their first-pass weights differ, those
// weights decide at once; otherwise the passes run over the rest.
int collate_from_difference(const Text& a, const Text& b, DWORD flags) {
  size_t i = 0;
  const size_t n = a.n < b.n ? a.n : b.n;
  while (i < n && a.s[i] == b.s[i]) {
    if (!is_lead(a.s[i])) {
      ++i;
    } else if (i + 1 < n && a.s[i + 1] == b.s[i + 1]) {
      i += 2;
    } else {
      break;
    }
  }
  if (i == a.n || i == b.n) {
    // One text is the other's beginning: the shorter comes first.
    if (i == a.n && i == b.n) return 0;
    return i == a.n ? -1 : 1;
  }
  const unsigned char x = a.s[i], y = b.s[i];
  if (x != y && !is_lead(x) && !is_lead(y)) {
    static const SingleByteWeights weights;
    const unsigned* primary = weights.primary[flags & SORT_STRINGSORT ? 1 : 0];
    if (primary[x] && primary[y] && primary[x] != primary[y]) return primary[x] < primary[y] ? -1 : 1;
  }
  return collate(Text{a.s + i, a.n - i}, Text{b.s + i, b.n - i}, flags);
}

Text text_of(const char* s, int cch) {
  size_t n = cch < 0 ? strlen(s) : strnlen(s, (size_t)cch);
  return {(const unsigned char*)s, n};
}

int compare_nullable(const char* a, const char* b, DWORD flags) {
  if (!a || !b) return a == b ? 0 : a ? 1 : -1;
  return collate_from_difference(text_of(a, -1), text_of(b, -1), flags);
}

}  // namespace

int WINAPI CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                          LPCSTR lpString2, int cchCount2) {
  if (!lpString1 || !lpString2 || cchCount1 < -1 || cchCount2 < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwCmpFlags & ~(DWORD)(NORM_IGNORECASE | NORM_IGNORENONSPACE | SORT_STRINGSORT)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  return collate_from_difference(text_of(lpString1, cchCount1), text_of(lpString2, cchCount2), dwCmpFlags) + 2;
}

int WINAPI lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return compare_nullable(lpString1, lpString2, 0); }

int WINAPI lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) {
  return compare_nullable(lpString1, lpString2, NORM_IGNORECASE);
}
