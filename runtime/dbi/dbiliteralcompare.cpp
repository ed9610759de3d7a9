// Keyword comparisons: a keyword as a whole word at a position of a text,
// and at the text's beginning.
#include <string.h>

#include "dbiliteral.h"
#include "kvdbisql.h"
#include "kvdbitext.h"

namespace dbi {

namespace {

inline char upper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The keyword's length when the text at p holds at least that many bytes
// before its end, else -1.
long present(const char* p, const char* end, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (at(p + i, end) == 0) return -1;
  return (long)n;
}

}  // namespace

bool same_upper(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (kvdbi_lead_byte((unsigned char)a[i]) && i + 1 < n) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

int compare_word(const char* start, const char* pos, const char* end, const char* keyword) {
  const size_t n = strlen(keyword);
  if (n == 0) return 1;
  if (n == 1) return upper(at(pos, end)) == upper(keyword[0]) && at(pos, end) != 0;
  if (present(pos, end, n) < 0 || !ends_word(at(pos + n, end))) return 0;
  if (pos <= start || !starts_word_after(pos[-1])) return 0;
  return same_upper(pos, keyword, n);
}

int first_word(const char* pos, const char* end, const char* keyword) {
  const size_t n = strlen(keyword);
  if (present(pos, end, n) < 0 || !ends_word(at(pos + n, end))) return 0;
  return same_upper(pos, keyword, n);
}

}  // namespace dbi

int KVAPI DBI_DoCompare(const char* text, const char* position, const char* keyword) {
  return dbi::compare_word(text, position, nullptr, keyword);
}

int KVAPI DBI_DoCompareFirst(const char* text, const char* keyword) { return dbi::first_word(text, nullptr, keyword); }

int KVAPI DBI_DoCompareFirstWithSkip(const char* text, const char* keyword) {
  while (*text == ' ' || *text == '\r' || *text == '\n' || *text == '\t') ++text;
  return DBI_DoCompareFirst(text, keyword);
}
