// Quoted strings and their "~" escapes.
#include "tokinput.h"
#include "tokscan.h"

namespace kvtok {

namespace {

int digit_value(BYTE c, int base) {
  int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
  return v < base ? v : -1;
}

// A numeric escape at its first digit, or at the base letter for octal and
// hexadecimal: the character of that value (1 to 255) in place of the
// escape. When a digit is missing or the value is out of range, the escape
// stays in the text as far as it was read, and false is returned.
bool numeric_escape(SH_TOKEN_STATE* s, int base, int digits) {
  DWORD mark = s->length;
  add(s, '~');
  if (base != 10) take(s);
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    int d = digit_value(s->current, base);
    if (d < 0) return false;
    value = value * base + d;
    take(s);
  }
  if (value < 1 || value > 255) return false;
  cut(s, mark);
  add(s, static_cast<BYTE>(value));
  return true;
}

// The control character of a letter escape ("~n" and the like), or 0.
BYTE control_of(BYTE c) {
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
  }
  return 0;
}

// At the character behind "~"; false for a malformed numeric escape.
bool escape(SH_TOKEN_STATE* s) {
  BYTE c = s->current;
  switch (c) {
    case '"': case '\'': case '?': case '\\': case '~':
      take(s);
      return true;
    case '0': case '1': case '2':
      return numeric_escape(s, 10, 3);
    case 'o': case 'O':
      return numeric_escape(s, 8, 3);
    case 'h': case 'H':
      return numeric_escape(s, 16, 2);
  }
  if (BYTE control = control_of(c)) {
    add(s, control);
    read(s);
    return true;
  }
  // Any other character is kept with the "~"; the string's loop takes it.
  add(s, '~');
  return true;
}

}  // namespace

SH_TOKEN_TYPE scan_string(SH_TOKEN_STATE* s) {
  BYTE quote = s->current;
  read(s);
  for (;;) {
    BYTE c = s->current;
    if (c == 0) return SH_TOKEN_BAD;
    if (c == quote) {
      read(s);
      return SH_TOKEN_STRING;
    }
    if (c == '~') {
      read(s);
      if (!escape(s)) return SH_TOKEN_BAD;
      continue;
    }
    take_char(s);
  }
}

}  // namespace kvtok
