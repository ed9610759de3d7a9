// Test support: the bytes a hex text spells (an independent reader's
// output), up to its first character that is no hex digit.
#pragma once
#include <ctype.h>

#include <string>

inline std::string bytes_of_hex(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size() && isxdigit((unsigned char)text[i]) && isxdigit((unsigned char)text[i + 1]);
       i += 2)
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}
