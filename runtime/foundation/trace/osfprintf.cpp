// Formatted writes to a file handle, at most 1024 bytes at a time.
#include <stdio.h>

#include "kvplat_base.h"
#include "shdbg.h"
#include "textout.h"

namespace {

constexpr int kMaxText = 1024;

// The length of the longest prefix of text[0, len) that ends on a character
// boundary of code page 932.
int whole_characters(const char* text, int len) {
  int i = 0;
  while (i < len) {
    int step = kvplat_cp932_is_lead((unsigned char)text[i]) ? 2 : 1;
    if (i + step > len) break;
    i += step;
  }
  return i;
}

}  // namespace

int KVAPI os_vfprintf(int file, const char* format, va_list args) {
  char text[kMaxText + 1];
  int n = vsnprintf(text, sizeof text, format, args);
  if (n < 0) return -1;
  if (n > kMaxText) n = whole_characters(text, kMaxText);
  return kvtrace::write_text(file, text, n) ? n : -1;
}

int _os_fprintf(int file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = os_vfprintf(file, format, args);
  va_end(args);
  return n;
}
