// The formatter of dates and times.
#include "calendar.h"
#include "fixedtexts.h"
#include "fmtcodes.h"
#include "fmtout.h"
#include "intl.h"
#include "shformat.h"

using namespace kvfmt;

namespace {

// Writes v in at least min_digits digits, zeros in front, so that it ends at
// end; answers its first character.
char* number_text(char* end, int min_digits, long v) {
  // The magnitude is taken in unsigned arithmetic because the smallest long has no positive
  // counterpart.
  unsigned long u = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
  char* p = end;
  do {
    *--p = (char)('0' + u % 10);
    u /= 10;
  } while (u != 0 || end - p < min_digits);
  // The sign is not counted in min_digits: -5 in two digits becomes "-05".
  if (v < 0) *--p = '-';
  return p;
}

// 24 bytes hold the 20 characters of the longest 64-bit long with its sign; min_digits must stay
// below that.
void put_number(TextOut& out, int min_digits, long v) {
  char text[24];
  char* p = number_text(text + sizeof text, min_digits, v);
  out.put(p, (int)(text + sizeof text - p));
}

struct Era {
  int text;
  int year, month, day;  // first day
  int offset;            // the era's year is the year less this
};

// Eras from their first day (the first, before which no era is printed, is
// counted from the start of 1868).
const Era kEras[] = {{kEraReiwa, 2019, 5, 1, 2018},
                     {kEraHeisei, 1989, 1, 8, 1988},
                     {kEraShowa, 1926, 12, 25, 1925},
                     {kEraTaisho, 1912, 7, 30, 1911},
                     {kEraMeiji, 1868, 1, 1, 1867}};

// The table runs from the newest era to the oldest, so the first one that has begun is the right
// one. 7 January 1989 fails the Heisei test by one day and falls to Showa, as year 1989 - 1925 =
// 64. A date before 1868 gives null.
const Era* era_of(const SH_TIME* t) {
  int y = t->year + 1900, m = t->month + 1, d = t->day;
  for (const Era& e : kEras)
    if (y > e.year || (y == e.year && (m > e.month || (m == e.month && d >= e.day)))) return &e;
  return nullptr;
}

// The month comes from the caller's value and may be out of range; it must not reach the name list
// as an index.
const char* name_or(NameList list, int i, int count, const char* none) {
  return i >= 0 && i < count ? intl_name(list, i) : none;
}

// Writes one date code; p is behind it and is moved past its argument.
void date_code(TextOut& out, unsigned char code, const unsigned char*& p, const SH_TIME* t, long* colour) {
  // A value may be null or lack its date or its time part. The codes of a lacking part write
  // question marks, while the codes of the other part still work.
  bool date = t && has_date(t), time = t && has_time(t);
  switch (code) {
    case kDtMonth:
    case kDtMonth2:
      return date ? put_number(out, code == kDtMonth ? 1 : 2, t->month + 1) : out.put("??");
    case kDtMonthShort:
      return out.put(date ? name_or(kShortMonths, t->month, 12, "??") : "??");
    case kDtMonthLong:
      return out.put(date ? name_or(kLongMonths, t->month, 12, "???") : "???");
    case kDtDay:
    case kDtDay2:
      return date ? put_number(out, code == kDtDay ? 1 : 2, t->day) : out.put("??");
    case kDtDayShort:
      return out.put(date ? intl_name(kShortDays, shdtDayOfWeek(t)) : "???");
    case kDtDayLong:
      return out.put(date ? intl_name(kLongDays, shdtDayOfWeek(t)) : "??");
    case kDtYear2:
      // The second % 100 matters for years below zero, where the C++ remainder is negative: year
      // -1 gives -1, then 99.
      return date ? put_number(out, 2, ((t->year + 1900) % 100 + 100) % 100) : out.put("??");
    case kDtYear4:
      return date ? put_number(out, 4, t->year + 1900) : out.put("????");
    case kDtHour:
    case kDtHour2:
      return time ? put_number(out, code == kDtHour ? 1 : 2, t->hour) : out.put("??");
    case kDtHour12:
    case kDtHour12_2: {
      // Hour 0 becomes 12, 12 stays and 13 becomes 1. AM or PM is decided separately from the
      // 24-hour value.
      int h = !time ? 0 : t->hour == 0 ? 12 : t->hour > 12 ? t->hour - 12 : t->hour;
      return time ? put_number(out, code == kDtHour12 ? 1 : 2, h) : out.put("??");
    }
    case kDtMinute:
    case kDtMinute2:
      return time ? put_number(out, code == kDtMinute ? 1 : 2, t->minute) : out.put("??");
    case kDtSecond:
    case kDtSecond2:
      return time ? put_number(out, code == kDtSecond ? 1 : 2, t->second) : out.put("??");
    case kDtAmPm:
      return out.put(!time ? "??" : t->hour >= 12 ? "PM" : "AM");
    case kDtAmPmLower:
      return out.put(!time ? "??" : t->hour >= 12 ? "pm" : "am");
    case kDtAP:
      return out.put(!time ? "?" : t->hour >= 12 ? "P" : "A");
    case kDtAPLower:
      return out.put(!time ? "?" : t->hour >= 12 ? "p" : "a");
    case kDtColour:
      *colour = read_colour(p, kDtColourEnd);
      return;
    case kDtFraction: {
      // The byte behind the code is the number of fraction digits. A format that ends here has no
      // such byte, and p must then stay on the NUL, or the caller's loop would run past the end.
      int n = *p ? *p++ : 0;
      if (n > 6) n = 6;
      if (!time) return out.repeat('?', n);
      char digits[24];
      // The microseconds are written in six digits and cut after n, not rounded: 45678 with n = 3
      // gives "045678" and then "045".
      return out.put(number_text(digits + sizeof digits, 6, static_cast<long>(t->microsecond)), n);
    }
    case kDtEra:
    case kDtEraYear:
    case kDtEraYear2: {
      const Era* e = date ? era_of(t) : nullptr;
      // Reached without a date part as well as for a date before the first era.
      if (!e) return out.put("??");
      if (code == kDtEra) return out.put(fixed_text(e->text));
      return put_number(out, code == kDtEraYear ? 1 : 2, t->year + 1900 - e->offset);
    }
    case kDtWeekdayChar:
      return out.put(date ? fixed_text(kWeekdayChar0 + shdtDayOfWeek(t)) : "???");
    case kDtWeekdayLong:
      return out.put(date ? fixed_text(kWeekdayLong0 + shdtDayOfWeek(t)) : "??");
    default:
      // A byte that is no code is a literal of the mask and is written as it stands.
      return out.put(static_cast<char>(code));
  }
}

}  // namespace

// Looks up the section of the wanted kind and runs through its codes once, answering the last
// colour met, or 0. The text goes through a TextOut whose destructor writes the NUL, so out is
// terminated on the early return as well. A format without the section gives an empty text.
long KVAPI shformatDateTime(char* out, int size, const SH_FORMAT* fmt, const SH_TIME* value, int kind) {
  TextOut text(out, size);
  if (!fmt || kind < SHFMT_VALUE || kind > SHFMT_AFTER_NULL) return 0;
  const unsigned char* p = find_section(fmt, static_cast<unsigned char>(kDtFirstMarker + kind), kDtEnd);
  long colour = 0;
  // Stands outside the loop because value may point to it for all later codes.
  SH_TIME now;
  while (p && *p && *p != kDtEnd) {
    // Must come before the code is read: a trail byte can lie between 161 and 165 and would then
    // be taken for an era code.
    if (is_lead_pair(p)) {
      text.put(reinterpret_cast<const char*>(p), 2);
      p += 2;
      continue;
    }
    unsigned char code = *p++;
    // From here on the section prints the current time instead of the caller's value; codes before
    // this one have used the caller's.
    if (code == kDtCurrent)
      value = shdtNow(&now);
    else
      date_code(text, code, p, value, &colour);
  }
  return colour;
}
