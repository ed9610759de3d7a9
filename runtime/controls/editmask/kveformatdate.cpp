// Formatting a date, time or date-time value by the parts of its mask.
#include <stdio.h>
#include <string.h>

#include "kvefield.h"

namespace {

// Builds the display text of a date, time or date-time by walking its mask from left to right.
// kveFormatDate copies escapes and literals itself and hands a run of placeholders to format_part,
// which writes the matching part and answers how far to move on in the mask. Walk carries what the
// parts share. Writer collects the output and cuts it at 255 bytes, so the caller's buffer needs
// 256 with the terminator.
constexpr size_t kLimit = 255;

struct Writer {
  char* out;
  size_t length = 0;
  void put(const char* s, size_t n) {
    if (length + n > kLimit) n = length < kLimit ? kLimit - length : 0;
    memcpy(out + length, s, n);
    length += n;
  }
  void put(const char* s) { put(s, strlen(s)); }
  // A non-negative number in at least the digits given, zeros in front.
  void number(int value, int digits) {
    char text[16];
    int n = 0;
    do {
      // Digits are set from the right end: 7 in two digits puts '7' at 15 and then '0' at 14,
      // giving "07". 123 in two digits stays "123".
      text[15 - n++] = (char)('0' + value % 10);
      value /= 10;
    } while (value && n < 15);
    while (n < digits && n < 15) text[15 - n++] = '0';
    put(text + 16 - n, (size_t)n);
  }
};

struct Walk {
  const KVE_FIELD* f;
  const SH_TIME* v;
  bool no_date;
  bool no_time;
  // Set by the hour part. An M behind it means minutes, so "MM/DD HH:MM" starts with the month and
  // ends with the minutes.
  bool hour_done = false;
};

// Writes one part; answers the mask characters it consumed.
int format_part(Walk& w, const char* mask, Writer& out) {
  const KVE_FIELD* f = w.f;
  const SH_TIME* v = w.v;
  const KveLocale& l = kveLocale();
  if ((f->state & kveAmPm) && kveIsAmPm(mask)) {
    out.put(!w.no_time && v->hour >= 12 ? l.afternoon : l.morning);
    // The length of "AM/PM" in the mask, not of the text written.
    return 5;
  }
  int run = kveRunLength(mask);
  int full_year = w.no_date ? 0 : kveFullYear(v->year, f->year_digits);
  switch (kveUpper(mask[0])) {
    case 'D':
      if (w.no_date) out.put("00");
      else out.number(v->day, 2);
      break;
    case 'M':
      if (w.hour_done) {
        if (w.no_time) out.put("00");
        else out.number(v->minute, 2);
      } else if (run == 2) {
        if (w.no_date) out.put("00");
        else out.number(v->month + 1, 2);
      } else {
        out.put(w.no_date ? "   " : kveMonthName(v->month));
      }
      break;
    case 'Y': {
      // Years count from 1900: 104 becomes 2004, written as "04" for a run of two and "2004"
      // otherwise.
      int year = w.no_date ? 0 : (v->year + 1900) % 10000;
      if (year < 0) year = -year;
      out.number(run == 2 ? year % 100 : year, run == 2 ? 2 : 4);
      break;
    }
    case 'J':
      // Day of the year: February 10 is the 31 days before the month plus 10, written "041".
      if (w.no_date) out.put("001");
      else out.number(kveDaysBefore(v->month, kveIsLeap(full_year)) + v->day, 3);
      break;
    case 'H':
      w.hour_done = true;
      if (w.no_time) {
        out.put("00");
      } else {
        int hour = v->hour;
        // On the 12-hour clock 0 becomes 12, 12 stays and 13 becomes 1.
        if (f->state & kveAmPm) hour = hour > 12 ? hour - 12 : hour == 0 ? 12 : hour;
        out.number(hour, 2);
      }
      break;
    case 'S':
      if (w.no_time) out.put("00");
      else out.number(v->second, 2);
      break;
    case 'F': {
      Writer six_digits{nullptr};
      char six[16];
      six_digits.out = six;
      six_digits.number(w.no_time ? 0 : (int)(v->microsecond % 1000000), 6);
      // The leading digits are taken: 1500 microseconds are "001500", of which a run of three
      // shows "001".
      out.put(six, (size_t)(run < 6 ? run : 6));
      break;
    }
    case 'G': {
      int era = w.no_date ? -1 : kveEraOfDate(v, f->year_digits);
      out.put(era < 0 ? "??" : (const char*)kveEras[era].name);
      break;
    }
    case 'N': {
      int era = w.no_date ? -1 : kveEraOfDate(v, f->year_digits);
      // Era years start at 1: with a first year of 1989, 2004 is year 16.
      if (era < 0) out.put(run == 2 ? "01" : "0");
      else out.number(full_year - kveEras[era].first_year + 1, run == 2 ? 2 : 1);
      break;
    }
    default: out.put(mask, 1); return 1;
  }
  return run;
}

}  // namespace

void kveFormatDate(KVE_FIELD* f, const SH_TIME* value, char* out, DWORD* flags, DWORD* first) {
  const char* mask = f->mask ? f->mask : "";
  // A copy, so that dropping the hint below leaves the caller's value alone.
  SH_TIME v = *value;
  // A hint that names no era is dropped.
  if (v.spare) {
    bool known = false;
    // The hint is read as a signed offset from 1900, so a first year of 1868 would match -32.
    for (const KVE_ERA& e : kveEras) known = known || e.first_year - 1900 == (signed char)v.spare;
    if (!known) v.spare = 0;
  }
  Walk w{f, &v, v.year == SH_NO_DATE, v.hour == SH_NO_TIME};
  Writer o{out};
  bool placed = false;
  for (size_t i = 0; mask[i] && o.length < kLimit;) {
    char c = mask[i];
    if (c == '~') {
      if (!mask[i + 1]) break;
      int n = kveCharBytes(mask + i + 1);
      o.put(mask + i + 1, (size_t)n);
      *flags |= KVE_FMT_LITERALS;
      i += 1 + (size_t)n;
      continue;
    }
    int bytes = kveCharBytes(mask + i);
    bool part = ((f->state & kveAmPm) && kveIsAmPm(mask + i)) ||
                (bytes == 1 && kveFindMaskChar((unsigned char)c, f->type));
    if (!part) {
      *flags |= KVE_FMT_LITERALS;
      if (placed) *flags |= KVE_FMT_LITERAL_AFTER_FIRST;
      o.put(mask + i, (size_t)bytes);
      i += (size_t)bytes;
      continue;
    }
    // Counts bytes of the text written so far: "(MM/DD/YY)" gives 1, behind the bracket.
    if (!placed) {
      *first = (DWORD)o.length;
      placed = true;
    }
    i += (size_t)format_part(w, mask + i, o);
  }
  out[o.length] = '\0';
}
