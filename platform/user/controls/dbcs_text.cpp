// Byte positions in code page 932 text.
#include "dbcs_text.h"

#include <string.h>

#include "kvplat_base.h"

namespace {

// The length of the character at pos: 2 for a lead byte with a byte after it
// and for "\r\n", else 1.
size_t char_len(std::string_view text, size_t pos) {
  if (pos + 1 >= text.size()) return 1;
  unsigned char c = (unsigned char)text[pos];
  if (kvplat_cp932_is_lead(c) || (c == '\r' && text[pos + 1] == '\n')) return 2;
  return 1;
}

}  // namespace

size_t dbcs_char_start(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  size_t at = 0;
  while (true) {
    size_t next = at + char_len(text, at);
    if (next > pos) return at;
    at = next;
  }
}

size_t dbcs_next(std::string_view text, size_t pos) {
  pos = dbcs_char_start(text, pos);
  return pos >= text.size() ? text.size() : pos + char_len(text, pos);
}

size_t dbcs_prev(std::string_view text, size_t pos) {
  return pos == 0 ? 0 : dbcs_char_start(text, dbcs_char_start(text, pos) - 1);
}

std::string dbcs_case(std::string_view text, bool upper) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = (unsigned char)out[i];
    if (kvplat_cp932_is_lead(c)) {
      ++i;
    } else if (upper && c >= 'a' && c <= 'z') {
      out[i] = (char)(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      out[i] = (char)(c - 'A' + 'a');
    }
  }
  return out;
}
