// Case folding and separator search over code page 932 text.
#include "textfold.h"

namespace kvtext {

std::string fold(const char* s, size_t n) {
  std::string out(s, n);
  for (size_t i = 0; i < n;) {
    size_t len = char_len(s + i, n - i);
    if (len == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += len;
  }
  return out;
}

size_t find_char(const std::string& s, char c, size_t from) {
  for (size_t i = from; i < s.size();) {
    size_t len = char_len(s.data() + i, s.size() - i);
    if (len == 1 && s[i] == c) return i;
    i += len;
  }
  return std::string::npos;
}

}  // namespace kvtext
