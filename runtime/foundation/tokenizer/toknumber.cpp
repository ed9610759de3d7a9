// Numbers and the date, time and date-and-time literals.
#include "shdt.h"
#include "tokinput.h"
#include "tokscan.h"

namespace kvtok {

namespace {

// Takes characters as long as they follow the pattern ('9' stands for a
// digit); false at the first one that does not.
bool expect(SH_TOKEN_STATE* s, const char* pattern) {
  for (const char* p = pattern; *p; ++p) {
    bool fits = *p == '9' ? is_digit(s->current) : s->current == static_cast<BYTE>(*p);
    if (!fits) return false;
    take(s);
  }
  return true;
}

void take_digits(SH_TOKEN_STATE* s) {
  while (is_digit(s->current)) take(s);
}

// The literal's type when the date and time parser accepts its text.
SH_TOKEN_TYPE checked(SH_TOKEN_STATE* s, int kind, SH_TOKEN_TYPE type) {
  SH_TIME t;
  return shdtParse(&t, s->text, kind) == 0 ? type : SH_TOKEN_BAD;
}

// Behind "e": an optional sign and at least one digit.
SH_TOKEN_TYPE scan_exponent(SH_TOKEN_STATE* s) {
  if (s->current == '+' || s->current == '-') take(s);
  if (!is_digit(s->current)) return SH_TOKEN_BAD;
  take_digits(s);
  return SH_TOKEN_REAL;
}

// Behind "hh:" of a time or of a date and time: "mm:ss", then "." or ":"
// with the digits of a fraction.
SH_TOKEN_TYPE scan_clock(SH_TOKEN_STATE* s, int kind) {
  if (!expect(s, "99:99")) return SH_TOKEN_BAD;
  if (s->current == '.' || s->current == ':') {
    take(s);
    take_digits(s);
  }
  return checked(s, kind, kind == SHDT_TIME ? SH_TOKEN_TIME : SH_TOKEN_DATETIME);
}

// Behind "yyyy-": "mm-dd", then " hh:" and a clock when they follow.
SH_TOKEN_TYPE scan_date(SH_TOKEN_STATE* s) {
  if (!expect(s, "99-99")) return SH_TOKEN_BAD;
  if (s->current == ' ' && is_digit(peek(s, 1)) && is_digit(peek(s, 2)) && peek(s, 3) == ':') {
    expect(s, " 99:");
    return scan_clock(s, SHDT_DATETIME);
  }
  return checked(s, SHDT_DATE, SH_TOKEN_DATE);
}

}  // namespace

SH_TOKEN_TYPE scan_fraction(SH_TOKEN_STATE* s) {
  take_digits(s);
  if (s->current == 'e' || s->current == 'E') {
    take(s);
    return scan_exponent(s);
  }
  return SH_TOKEN_REAL;
}

SH_TOKEN_TYPE scan_number(SH_TOKEN_STATE* s) {
  DWORD digits = 0;
  for (; is_digit(s->current); ++digits) take(s);
  BYTE c = s->current;
  if (c == '.') {
    take(s);
    return scan_fraction(s);
  }
  if (c == 'e' || c == 'E') {
    take(s);
    return scan_exponent(s);
  }
  if (c == '-' && is_digit(s->next) && digits == 4 && s->date_literals) {
    take(s);
    return scan_date(s);
  }
  if (c == ':' && is_digit(s->next) && (digits == 1 || digits == 2)) {
    take(s);
    return scan_clock(s, SHDT_TIME);
  }
  return SH_TOKEN_INTEGER;
}

}  // namespace kvtok
