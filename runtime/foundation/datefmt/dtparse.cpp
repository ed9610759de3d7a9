// Parsing of date and time text: three date fields in the order of the
// locale (iDate), then hour, minute, second and the fraction of a second.
#include <string.h>

#include "calendar.h"
#include "intl.h"

using namespace kvfmt;

namespace {

// Turns text into a date and time record in one pass over seven slots: three date slots in locale
// order, then hour, minute, second and fraction. shdtParse sets up the slots, scan fills them from
// left to right through take_number, month_of_word and take_half_day, and shdtParse then checks
// the whole and stores it. The result is written after the last check, so a refused text leaves
// the caller's record as it was.
enum Field { kMonth, kDay, kYear, kHour, kMinute, kSecond, kFraction };
enum { kOk = 0, kBadDay = 1, kBadMonth = 2, kBadSecond = 3, kBadMinute = 4, kBadHour = 5, kBadSyntax = 6,
       kBadYear = 7, kBadFraction = 8 };

const int kMaxToken = 18;
const int kHourSlot = 3, kFractionSlot = 6;

struct Scan {
  Field fields[7];
  // -1 tells a missing field from a typed 0.
  long long value[7];  // -1 while unset
  int current;
  int last;
};

void set_order(Scan* s, int order) {
  static const Field kOrders[3][3] = {{kMonth, kDay, kYear}, {kDay, kMonth, kYear}, {kYear, kMonth, kDay}};
  memcpy(s->fields, kOrders[order], sizeof kOrders[order]);
}

long long& slot(Scan* s, Field f) {
  for (int i = 0; i < 7; ++i)
    if (s->fields[i] == f) return s->value[i];
  return s->value[0];  // every field has a slot
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Checks a number of len digits for the current field and stores it.
int take_number(Scan* s, long long v, int len, int kind) {
  // Four digits at the start mean a year whatever the locale says, so 2001-12-31 reads alike in
  // all three orders. No value is stored yet, so the order can still change.
  if (s->current == 0 && kind != SHDT_TIME && len == 4) set_order(s, kYearMonthDay);
  Field f = s->fields[s->current];
  switch (f) {
    case kMonth:
      if (v < 1 || v > 12) return kBadMonth;
      break;
    case kDay:
      if (v < 1 || v > 31) return kBadDay;
      break;
    case kYear:
      // Two digits fall in 1950 to 2049: 49 becomes 2049, 50 becomes 1950.
      if (len == 2)
        v += v < 50 ? 2000 : 1900;
      else if (len != 4)
        return kBadYear;
      break;
    case kHour:
      if (v > 23) return kBadHour;
      break;
    case kMinute:
      if (v > 59) return kBadMinute;
      break;
    case kSecond:
      if (v > 59) return kBadSecond;
      break;
    case kFraction:
      if (len > 6 || v > 999999) return kBadFraction;
      // Scales to microseconds by the digits typed: "25" has two, so it becomes 250000.
      for (int i = len; i < 6; ++i) v *= 10;
      break;
  }
  s->value[s->current++] = v;
  return kOk;
}

// The month of a name of the parser's table (without regard to case), or 0.
int month_of_word(const char* word, int len) {
  for (int i = 0; i < kParseMonthCount; ++i) {
    const char* name = intl_name(kParseMonths, i);
    int k = 0;
    while (k < len && name[k] && lower(name[k]) == lower(word[k])) ++k;
    // Both must end together, so neither a prefix nor a longer word matches.
    if (k == len && name[k] == '\0') return intl_parse_month(i);
  }
  return 0;
}

// am (pm false) or pm after a set hour.
int take_half_day(Scan* s, bool pm) {
  long long& hour = s->value[kHourSlot];
  if (hour < 0) return kBadHour;
  if (!pm) {
    // "0 am" is refused, but "0:30 am" passes because its minute is above 0.
    if (hour == 0 && !(s->value[kHourSlot + 1] > 0)) return kBadHour;
    if (hour == 12) hour = 0;
  } else if (hour != 12) {
    // 1 pm gives 13; 13 pm gives 25 and is refused.
    hour += 12;
    if (hour >= 24) return kBadHour;
  }
  // Jumps to the fraction slot, so in "1:30 pm 5" the 5 is read as .500000.
  s->current = s->last;
  return kOk;
}

int scan(Scan* s, const char* p, int kind) {
  bool after_field = false;
  while (*p) {
    char c = *p;
    if (is_blank(c)) {
      ++p;
    } else if ((lower(c) == 'a' || lower(c) == 'p') && lower(p[1]) == 'm') {
      if (int e = take_half_day(s, lower(c) == 'p')) return e;
      p += 2;
      after_field = false;
    } else if (strchr("-/,.:", c)) {
      // One separator per field: a leading or doubled one is refused. Blanks leave the flag alone,
      // so "1 / 2" passes.
      if (!after_field) return kBadSyntax;
      ++p;
      after_field = false;
    } else if (is_digit(c) || is_letter(c)) {
      if (s->current > s->last) return kBadSyntax;
      bool number = is_digit(c);
      int len = 0;
      long long v = 0;
      while (number ? is_digit(p[len]) : is_letter(p[len])) {
        // Eighteen digits fit in a long long, so v cannot overflow.
        if (++len > kMaxToken) return kBadSyntax;
        if (number) v = v * 10 + (p[len - 1] - '0');
      }
      if (number) {
        if (int e = take_number(s, v, len, kind)) return e;
      } else {
        int month = s->fields[s->current] == kMonth ? month_of_word(p, len) : 0;
        if (!month) return kBadSyntax;
        s->value[s->current++] = month;
        // Swallows the dot of "Sep." as part of the word, so a separator may still follow.
        if (len == 3 && p[len] == '.' && month != 5) ++len;
      }
      p += len;
      after_field = true;
    } else {
      return kBadSyntax;
    }
  }
  return kOk;
}

}  // namespace

int KVAPI shdtParse(SH_TIME* result, const char* text, int kind) {
  if (!result || !text || kind < SHDT_DATETIME || kind > SHDT_TIME) return kBadSyntax;
  Scan s;
  set_order(&s, intl_settings_current().date_order);
  s.fields[kHourSlot] = kHour;
  s.fields[kHourSlot + 1] = kMinute;
  s.fields[kHourSlot + 2] = kSecond;
  s.fields[kFractionSlot] = kFraction;
  for (long long& v : s.value) v = -1;
  s.current = kind == SHDT_TIME ? kHourSlot : 0;
  s.last = kind == SHDT_DATE ? kHourSlot - 1 : kFractionSlot;
  if (int e = scan(&s, text, kind)) return e;

  long long year = slot(&s, kYear), month = slot(&s, kMonth), day = slot(&s, kDay);
  // A time needs at least its hour, a date all three fields; other gaps become 0 below.
  if (kind == SHDT_TIME ? s.value[kHourSlot] < 0 : (year < 0 || month < 0 || day < 0)) return kBadSyntax;
  for (long long& v : s.value)
    if (v < 0) v = 0;
  // Waits until here because the day may come before its month and year.
  if (kind != SHDT_TIME && day > month_length(static_cast<int>(year), static_cast<int>(month - 1))) return kBadDay;

  if (kind != SHDT_TIME) {
    result->year = static_cast<int16_t>(year - 1900);
    result->month = static_cast<uint8_t>(month - 1);
    result->day = static_cast<uint8_t>(day);
  }
  if (kind == SHDT_DATE) {
    // Minute, second and microsecond keep the caller's values.
    result->hour = SH_NO_TIME;
    return kOk;
  }
  result->hour = static_cast<uint8_t>(s.value[kHourSlot]);
  result->minute = static_cast<uint8_t>(s.value[kHourSlot + 1]);
  result->second = static_cast<uint8_t>(s.value[kHourSlot + 2]);
  result->microsecond = static_cast<int32_t>(s.value[kFractionSlot]);
  if (kind == SHDT_TIME) {
    result->year = SH_NO_DATE;
    result->spare = 0;
  }
  return kOk;
}
