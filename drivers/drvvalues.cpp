// The value texts of the drivers: decimals digit by digit over the 80-bit
// magnitude, dates and times in ISO order.
#include "drvvalues.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <vector>

#include "kvdbitext.h"
#include "kvplat_base.h"

namespace kvdrv {

namespace {

// The factor is the most output bytes one input byte can need, and one more byte is kept for a
// terminator. A null text, an empty text and a failed conversion (negative count) all give the
// empty string, so callers cannot tell them apart.
std::string convert(const char* in, int (*fn)(const char*, int, char*, int), size_t factor) {
  if (!in || !*in) return std::string();
  std::vector<char> out(strlen(in) * factor + 1);
  int n = fn(in, -1, out.data(), (int)out.size());
  return n < 0 ? std::string() : std::string(out.data(), (size_t)n);
}

}  // namespace

// A half-width katakana is one byte in code page 932 and three in UTF-8, hence the factor 3; the
// other way a text never grows.
std::string to_utf8(const char* cp932) { return convert(cp932, kvplat_cp932_to_utf8, 3); }
std::string to_cp932(const char* utf8) { return convert(utf8, kvplat_utf8_to_cp932, 1); }

std::string enclosed(const char* text, char mark) {
  std::string out(1, mark);
  // A null text is taken as empty and gives just the two marks.
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == mark) out += mark;
    out += *p;
  }
  return out + mark;
}

char* add_statement(DBI_TRANSACTION* t, const std::string& sql) {
  if (!t->syntax) t->syntax = shlist_new(t->pool, nullptr);
  // The list keeps only the pointer, so the text is copied into the pool and outlives the caller's
  // string.
  char* copy = kvstg_strdup(t->pool, sql.c_str(), nullptr);
  shlist_insert(t->syntax, copy);
  return copy;
}

// Divides the magnitude by ten again and again, from the highest 16-bit word (index 4) down; each
// pass leaves the next digit, lowest first, as its remainder. Zero still takes one pass and gives
// "0".
std::string decimal_text(const SH_DEC* d) {
  uint16_t mag[5];
  // The division uses up the magnitude, so it works on a copy.
  memcpy(mag, d->mag, sizeof mag);
  std::string digits;
  for (;;) {
    uint32_t rest = 0;
    bool zero = true;
    for (int i = 4; i >= 0; --i) {
      uint32_t cur = (rest << 16) | mag[i];
      mag[i] = (uint16_t)(cur / 10);
      rest = cur % 10;
      zero = zero && mag[i] == 0;
    }
    digits.insert(digits.begin(), (char)('0' + rest));
    if (zero) break;
  }
  // Zeros are put in front until a digit stands before the point: magnitude 5 with scale 3 becomes
  // "0005", then "0.005". A negative scale counts as 0.
  const size_t scale = d->scale > 0 ? (size_t)d->scale : 0;
  while (digits.size() <= scale) digits.insert(digits.begin(), '0');
  if (scale) digits.insert(digits.end() - (long)scale, '.');
  return (d->flags & SHDEC_NEGATIVE) ? "-" + digits : digits;
}

bool decimal_from_text(const char* s, SH_DEC* d) {
  memset(d, 0, sizeof *d);
  char plain[64];
  // A text with an exponent (a real's) is written out in plain digits first.
  if (strpbrk(s, "eE")) snprintf(plain, sizeof plain, "%.6f", strtod(s, nullptr)), s = plain;
  if (*s == '-') d->flags = SHDEC_NEGATIVE, ++s;
  else if (*s == '+') ++s;
  bool point = false;
  for (; *s; ++s) {
    if (*s == '.' && !point) {
      point = true;
      continue;
    }
    // The first other character, a second point included, ends the number without an error: "12 x"
    // reads as 12.
    if (*s < '0' || *s > '9') break;
    if (point && d->scale >= SHDEC_MAX_SCALE) break;
    uint32_t carry = (uint32_t)(*s - '0');
    // Multiplies the five words by ten and adds the digit, lowest word first. The carry between
    // words stays at most 9, so 32 bits suffice; one left after the top word means the value
    // exceeds 80 bits.
    for (int i = 0; i < 5; ++i) {
      uint32_t cur = (uint32_t)d->mag[i] * 10 + carry;
      d->mag[i] = (uint16_t)cur;
      carry = cur >> 16;
    }
    if (carry) return false;
    if (point) ++d->scale;
  }
  return true;
}

std::string time_text(const SH_TIME* t, DWORD type) {
  char out[40];
  int n = 0;
  if (type != DBI_TYPE_TIME)
    n += snprintf(out + n, sizeof out - (size_t)n, "%04d-%02d-%02d", t->year + 1900, t->month + 1, t->day);
  if (type != DBI_TYPE_DATE) {
    // A non-zero n means a date was written, so a blank must part it from the time.
    if (n) out[n++] = ' ';
    n += snprintf(out + n, sizeof out - (size_t)n, "%02d:%02d:%02d", t->hour, t->minute, t->second);
    if (t->microsecond) snprintf(out + n, sizeof out - (size_t)n, ".%06d", (int)t->microsecond);
  }
  return out;
}

void time_from_text(const char* s, DWORD type, SH_TIME* t) {
  memset(t, 0, sizeof *t);
  // sscanf leaves fields it cannot read untouched, so a lone time gets 1 January 1900 and a lone
  // date gets midnight.
  int y = 1900, mo = 1, d = 1, h = 0, mi = 0, se = 0;
  char frac[16] = "";
  // A date leads with its year: digits, then the first "-" before any ":".
  // A "-" after a time, or before any digit, is no date's.
  const char* dash = strchr(s, '-');
  const char* colon = strchr(s, ':');
  if (dash && dash != s && isdigit((unsigned char)s[0]) && (!colon || dash < colon)) {
    sscanf(s, "%d-%d-%d", &y, &mo, &d);
    const char* rest = strpbrk(s, " T");
    // The fraction stops at the first non-digit, which drops a zone: "14:07:09.25+09:00" keeps
    // "25", later 250000 microseconds. The width 15 leaves room for the terminator.
    if (rest) sscanf(rest + 1, "%d:%d:%d.%15[0-9]", &h, &mi, &se, frac);
  } else {
    sscanf(s, "%d:%d:%d.%15[0-9]", &h, &mi, &se, frac);
  }
  // Fields that are no time of day ("-01:00", an interval) read as midnight.
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) {
    h = mi = se = 0;
    memset(frac, 0, sizeof frac);
  }
  // The record counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
  t->year = (int16_t)(y - 1900), t->month = (uint8_t)(mo - 1), t->day = (uint8_t)d;
  t->hour = (uint8_t)h, t->minute = (uint8_t)mi, t->second = (uint8_t)se;
  // Six digits of the fraction, missing ones 0 (the buffer is zero-filled).
  for (int i = 0; i < 6; ++i) t->microsecond = t->microsecond * 10 + (frac[i] ? frac[i] - '0' : 0);
  if (type == DBI_TYPE_DATE) t->hour = SH_NO_TIME;
  if (type == DBI_TYPE_TIME) t->year = SH_NO_DATE, t->month = 0, t->day = 0;
}

namespace {

// Whether the bytes are all below 0x80: the same text in both code pages.
bool ascii(const char* p, int n) {
  int i = 0;
  for (uint32_t w; i + 4 <= n; i += 4) {
    // Copied out because the text may lie at an unaligned address; the mask then tests the high
    // bit of four bytes at once.
    memcpy(&w, p + i, 4);
    if (w & 0x80808080u) return false;
  }
  for (; i < n; ++i)
    if ((unsigned char)p[i] >= 0x80) return false;
  return true;
}

}  // namespace

void deliver_text(const char* utf8, int bytes, BYTE* out, DWORD room, int32_t* indicator) {
  *indicator = 0;
  if (!room) return;
  if (ascii(utf8, bytes)) {
    // The same bytes in both code pages: copied without a conversion.
    const size_t n = (size_t)bytes < room ? (size_t)bytes : room - 1;
    memcpy(out, utf8, n);
    out[n] = 0;
    // Ten bytes into a room of 5 deliver four and a terminator, with the indicator at 10.
    if (n < (size_t)bytes) *indicator = bytes;
    return;
  }
  // The conversion reads up to the terminator and not by the byte count, so a text that is not
  // plain ASCII must be NUL-terminated.
  const std::string text = to_cp932(utf8);
  const size_t n = kvdbi_copy_cut((char*)out, room, text.c_str());
  if (n < text.size()) *indicator = (int32_t)text.size();
}

std::string where_part(const char* text) {
  bool quoted = false;
  for (const char* p = text; *p; ++p) {
    // A doubled quote inside a literal flips the state twice, so the scan rightly stays inside it.
    if (*p == '\'') quoted = !quoted;
    if (!quoted && strncasecmp(p, "where", 5) == 0 && (p == text || p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\n' ||
                                                      p[-1] == '\r'))
      return std::string(" ") + p;
  }
  return std::string();
}

}  // namespace kvdrv

namespace kvdrv {

// catalogue_fonts reads the texts by position, seven to a font, so any change of order here must
// be made there too.
const char kFontColumns[] =
    "tabdfhgt, tabdfwgt, tabdfitl, tabdfunl, tabdfchr, tabdfptc, tabdffce, "
    "tabhfhgt, tabhfwgt, tabhfitl, tabhfunl, tabhfchr, tabhfptc, tabhffce, "
    "tablfhgt, tablfwgt, tablfitl, tablfunl, tablfchr, tablfptc, tablffce";

void catalogue_fonts(void* fonts, const char* const texts[kFontColumnCount]) {
  for (int slot = 0; slot < 3; ++slot) {
    const char* const* v = texts + slot * 7;
    LOGFONTA f;
    memset(&f, 0, sizeof f);
    // The record is packed: each font is copied in whole.
    char* const at = static_cast<char*>(fonts) + slot * sizeof f;
    // Without a height the font's other six texts are ignored and an all-zero record is written.
    if (!v[0]) {
      memcpy(at, &f, sizeof f);
      continue;
    }
    const auto number = [](const char* text) { return text ? atol(text) : 0L; };
    f.lfHeight = number(v[0]);
    f.lfWeight = number(v[1]);
    f.lfItalic = number(v[2]) ? 1 : 0;
    f.lfUnderline = number(v[3]) ? 1 : 0;
    f.lfCharSet = static_cast<BYTE>(number(v[4]));
    f.lfPitchAndFamily = static_cast<BYTE>(number(v[5]));
    if (v[6]) kvdbi_copy_cut(f.lfFaceName, sizeof f.lfFaceName, v[6]);
    memcpy(at, &f, sizeof f);
  }
}

}  // namespace kvdrv
