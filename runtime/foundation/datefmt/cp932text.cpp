// Conversion of the system's own texts and copies into fixed rooms.
#include "cp932text.h"

#include <string.h>

#include "fjstr.h"
#include "kvplat_base.h"

namespace kvfmt {

std::vector<std::string> cp932_all(const char* const* utf8, size_t count) {
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // A CP932 text is never longer than its UTF-8 form.
    std::string text(strlen(utf8[i]) + 1, '\0');
    int n = kvplat_utf8_to_cp932(utf8[i], -1, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    out.push_back(std::move(text));
  }
  return out;
}

int fit_bytes(const char* text, int max) { return max > 0 ? fmbsnbcnt(text, fmbsnccnt(text, max)) : 0; }

int copy_cut(char* room, int size, const char* text) {
  if (!room || size <= 0) return 0;
  int n = text ? fit_bytes(text, size - 1) : 0;
  memcpy(room, text ? text : "", static_cast<size_t>(n));
  room[n] = '\0';
  return n;
}

}  // namespace kvfmt
