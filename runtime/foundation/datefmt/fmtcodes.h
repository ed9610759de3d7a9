// The byte codes of compiled formats, shared by the compilers and the
// formatters, and the walk over their items.
#ifndef KV_FMTCODES_H
#define KV_FMTCODES_H

#include "winnls.h"

namespace kvfmt {

// Date-time codes.
enum DateCode : unsigned char {
  kDtMonth = 1, kDtMonth2 = 2, kDtMonthShort = 3, kDtMonthLong = 4,
  kDtDay = 5, kDtDay2 = 6, kDtDayShort = 7, kDtDayLong = 8,
  kDtYear2 = 9, kDtYear4 = 10,
  kDtHour = 11, kDtHour2 = 12, kDtHour12 = 13, kDtHour12_2 = 14,
  kDtMinute = 15, kDtMinute2 = 16, kDtSecond = 17, kDtSecond2 = 18,
  kDtAmPm = 19, kDtAmPmLower = 20, kDtAP = 21, kDtAPLower = 22,
  kDtColour = 23, kDtColourEnd = 24, kDtCurrent = 25, kDtFraction = 26, kDtEnd = 28,
  kDtEra = 161, kDtEraYear = 162, kDtEraYear2 = 163, kDtWeekdayChar = 164, kDtWeekdayLong = 165,
};
// Section markers: date-time and string sections 29 to 31, numeric 27 to 31.
const unsigned char kDtFirstMarker = 29, kStrFirstMarker = 29, kNumFirstMarker = 27;
// The numeric sections by use.
enum NumericMarker : unsigned char {
  kNumPositive = 27, kNumNegative = 28, kNumZero = 29, kNumNull = 30, kNumAfterNull = 31
};

// String codes.
enum StringCode : unsigned char { kStrChar = 1, kStrGeneral = 2, kStrColour = 3, kStrColourEnd = 4, kStrEnd = 5 };

// Numeric codes; a section is marker, kind, count, items, kNumEnd.
enum NumericCode : unsigned char {
  kNumExpSign = 2, kNumExpSignNeg = 3,
  kNumInteger = 5, kNumIntegerPlain = 6, kNumFraction = 7, kNumPoint = 9,
  kNumColour = 10, kNumColourEnd = 11, kNumEnglish = 12, kNumGeneral = 13,
  kNumEnd = 18,
  kNumSciInteger = 19, kNumSciIntegerPlain = 20, kNumSciFraction = 21, kNumExponent = 22, kNumDigit = 23,
};
enum NumericKind : unsigned char { kKindPicture = 14, kKindPercent = 15, kKindScientific = 16, kKindPlain = 17 };

inline bool is_lead_pair(const unsigned char* p) { return IsDBCSLeadByte(p[0]) && p[1] != 0; }

// Numeric items that carry the counts (zeros + 1, hashes + 1).
inline bool has_counts(unsigned char code) {
  return code == kNumInteger || code == kNumIntegerPlain || code == kNumFraction ||
         (code >= kNumSciInteger && code <= kNumDigit);
}

// The numeric item after the one at p (p is not at the NUL).
inline const unsigned char* next_numeric_item(const unsigned char* p) {
  if (is_lead_pair(p)) return p + 2;
  if (has_counts(*p)) return p[1] == 0 ? p + 1 : p[2] == 0 ? p + 2 : p + 3;
  if (*p == kNumColour) {
    ++p;
    while (*p && *p != kNumColourEnd) ++p;
    return *p ? p + 1 : p;
  }
  return p + 1;
}

// The codes of the date-time or string section opened by marker (sections
// closed by end), or null. No argument of these codes equals an end code.
inline const unsigned char* find_section(const unsigned char* fmt, unsigned char marker, unsigned char end) {
  for (const unsigned char* p = fmt; *p;) {
    if (*p++ == marker) return p;
    while (*p && *p != end) p += is_lead_pair(p) ? 2 : 1;
    if (*p) ++p;
  }
  return nullptr;
}

// Colour digits from p up to the end code; p is left behind the end code.
inline long read_colour(const unsigned char*& p, unsigned char end) {
  unsigned long v = 0;
  while (*p && *p != end) v = v * 10 + static_cast<unsigned>(*p++ - '0');
  if (*p) ++p;
  return static_cast<long>(v);
}

}  // namespace kvfmt

#endif
