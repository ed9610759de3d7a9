// Pieces shared by the mask compilers.
#include "fmtcompile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fixedtexts.h"
#include "fjstr.h"
#include "fmtcodes.h"

namespace kvfmt {

// With size 4 the buffer takes three bytes and refuses the fourth, because terminate() writes at
// buf[len] without a check of its own.
int CodeOut::put(unsigned char b) {
  if (len + 1 >= size) return SHFMT_ERR_TOO_LARGE;
  buf[len++] = b;
  return SHFMT_OK;
}

// Stops at the first byte that does not fit. The bytes before it stay in the buffer, so a caller
// must give up the whole compilation on an error.
int CodeOut::put_text(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (int e = put(static_cast<unsigned char>(s[i]))) return e;
  return SHFMT_OK;
}

int mask_char(const char* p) { return fmbsnbcnt(p, 1); }

// Only a single byte can be mistaken for a code: the formatters step over a lead byte and its
// trail byte together before they look for codes.
int put_literal(CodeOut& out, const char* p, int n, bool date) {
  unsigned char c = static_cast<unsigned char>(*p);
  if (n == 1 && (c < 32 || (date && c >= kDtEra && c <= kDtWeekdayLong))) return SHFMT_ERR_CHARACTER;
  return out.put_text(p, n);
}

// p moves only on success; after an error it still stands behind the '['. An empty bracket counts
// as a word with an empty text.
int read_bracket(const char*& p, Bracket* b) {
  const char* q = p;
  int len = 0;
  b->digits = *q >= '0' && *q <= '9';
  for (int n; *q != ']'; q += n) {
    n = mask_char(q);
    if (n == 0) return SHFMT_ERR_END;
    if (b->digits && (n != 1 || *q < '0' || *q > '9')) return SHFMT_ERR_COLOUR;
    // Characters beyond the room are counted but not copied, so the scan still reaches the end and
    // a missing ']' is reported before an excessive length.
    if (len + n < static_cast<int>(sizeof b->text)) memcpy(b->text + len, q, static_cast<size_t>(n));
    len += n;
  }
  if (len >= static_cast<int>(sizeof b->text)) return b->digits ? SHFMT_ERR_COLOUR : SHFMT_ERR_KEYWORD;
  b->text[len] = '\0';
  // The limit of ten digits, leading zeros included, keeps strtoll in range: 2147483647 passes,
  // 2147483648 does not.
  if (b->digits && (len > 10 || strtoll(b->text, nullptr, 10) > 0x7FFFFFFF)) return SHFMT_ERR_COLOUR;
  fjstrupr(b->text);
  p = q + 1;
  return SHFMT_OK;
}

namespace {

// The value is red + 256 * green + 65536 * blue, so RED is 255 and BLUE is 255 * 65536 = 16711680.
struct ColourName {
  const char* name;
  long value;
  int japanese;
};

const ColourName kColours[] = {
    {"BLACK", 0, kColourBlack},          {"BLUE", 16711680, kColourBlue},   {"CYAN", 16776960, kColourCyan},
    {"GREEN", 65280, kColourGreen},      {"MAGENTA", 16711935, kColourMagenta}, {"RED", 255, kColourRed},
    {"WHITE", 16777215, kColourWhite}, {"YELLOW", 65535, kColourYellow},
};

}  // namespace

// On false nothing is put and *result is left untouched, so the bracket can still be tried as
// another keyword. True says only that it was a colour; *result may still hold the error of a full
// buffer.
bool put_bracket_colour(CodeOut& out, const Bracket& b, bool japanese, unsigned char open, unsigned char close,
                        int* result) {
  char digits[sizeof b.text];
  if (b.digits) {
    strcpy(digits, b.text);
  } else {
    const ColourName* found = nullptr;
    for (const ColourName& c : kColours)
      if (strcmp(b.text, c.name) == 0 || (japanese && strcmp(b.text, fixed_text(c.japanese)) == 0)) found = &c;
    if (!found) return false;
    snprintf(digits, sizeof digits, "%ld", found->value);
  }
  int e = out.put(open);
  if (!e) e = out.put_text(digits, static_cast<int>(strlen(digits)));
  if (!e) e = out.put(close);
  *result = e;
  return true;
}

// Both words must end together: "MON" and "MONTH" differ. Only a to z are folded, independent of
// the locale.
bool same_word(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace kvfmt
