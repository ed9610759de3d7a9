// Parameter markers of the PostgreSQL driver: any text is scanned to its
// end. Every marker found was a question mark, so the text sent is the
// input with that many of its question marks replaced by "$1", "$2", ... in
// order; in a text without quotes, dollars, dashes and slashes every
// question mark is one.
#include <string>

#include "../fuzz_target.h"
#include "pgmarkers.h"

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText text(data, size);
  const std::string sql(text.get());
  int count = -1;
  const std::string sent = pgdrv::number_markers(sql, &count);
  size_t marks = 0;
  for (char c : sql) marks += c == '?';
  size_t longer = 0;
  for (int n = 1; n <= count; ++n) longer += std::to_string(n).size();
  if (count < 0 || (size_t)count > marks || sent.size() != sql.size() + longer) abort();
  size_t left = 0;
  for (char c : sent) left += c == '?';
  if (left != marks - (size_t)count) abort();
  if (sql.find_first_of("'\"$-/") == std::string::npos && (size_t)count != marks) abort();
  return 0;
}
