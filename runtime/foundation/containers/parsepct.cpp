// Parsing of one printf-style conversion directive, as the debug trace
// rewrites its formats.
#include <string.h>

#include "shgrwblk.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A width or precision at p: "*" (from the argument list, value 0) or
// decimal digits (0 when there are none). Answers whether it was "*".
bool read_number(const char*& p, int& value) {
  value = 0;
  if (*p == '*') {
    ++p;
    return true;
  }
  while (is_digit(*p)) value = value * 10 + (*p++ - '0');
  return false;
}

}  // namespace

const char* KVAPI sh_parse_pct(const char* directive, DWORD* flags, char* pad, char* size, int* width, int* precision,
                               char* conversion) {
  const char* p = directive + 1;
  DWORD f = 0;
  *pad = ' ';
  *size = ' ';
  *precision = 1;
  for (;; ++p) {
    if (*p == ' ') {
      if (!(f & SH_PCT_PLUS)) f |= SH_PCT_SPACE;
    } else if (*p == '#') {
      f |= SH_PCT_ALTERNATE;
    } else if (*p == '+') {
      f = (f | SH_PCT_PLUS) & ~SH_PCT_SPACE;
    } else if (*p == '-') {
      f |= SH_PCT_LEFT;
    } else if (*p == '0') {
      *pad = '0';
    } else {
      break;
    }
  }
  if (!read_number(p, *width)) f |= SH_PCT_WIDTH_GIVEN;
  DWORD state = SH_PCT_PREC_NONE;
  if (*p == '.') {
    ++p;
    state = read_number(p, *precision) ? SH_PCT_PREC_ARG : SH_PCT_PREC_DIGITS;
  }
  f |= state << SH_PCT_PREC_SHIFT;
  if (*p && strchr("FLNhl", *p)) *size = *p++;
  *flags = f;
  *conversion = *p;
  return *p ? p + 1 : p;
}
