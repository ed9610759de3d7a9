// Laying a digit record out by the items of a numeric section.
#include "numlayout.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fmtcodes.h"

namespace kvfmt {
namespace {

// One pass over a section: layout_number calls these methods in item order, and minus and next
// carry state from one item to later ones. The references point at that call's arguments, so a
// Layout must not outlive it.
struct Layout {
  TextOut& out;
  const SectionInfo& info;
  const Digits& d;
  const IntlSettings& intl;
  bool minus;
  int exponent;  // of a scientific section
  int next;      // next digit of a scientific or picture section

  // Digit i of the whole number (counted from the first significant digit).
  char digit(int i) const { return i >= 0 && i < d.count ? d.d[i] : '0'; }

  // Items that write the number's digits or decimal point call this first, and clearing minus lets
  // only the first of them write '-'. Literals ahead of that item stay in front of the sign, as in
  // "$-5".
  void sign() {
    if (minus) out.put('-');
    minus = false;
  }

  // total digits from source, with the thousands separator between groups
  // when grouped.
  template <typename Source>
  void grouped_digits(int total, bool grouped, Source source) {
    int size = intl.grouping;
    // A size of 0 would divide by zero below, so it turns grouping off, as an empty separator
    // does. With size 3, seven digits leave 6 after the first and 3 after the fourth: 1,234,567.
    grouped = grouped && size > 0 && intl.thousand[0];
    for (int k = 0; k < total; ++k) {
      out.put(source(k));
      int left = total - k - 1;
      if (grouped && left > 0 && left % size == 0) out.put(intl.thousand);
    }
  }

  void integer(int zeros, bool grouped) {
    int len = d.exponent > 0 ? d.exponent : 0;
    int total = len > zeros ? len : zeros;
    grouped_digits(total, grouped, [&](int k) { return k < total - len ? '0' : digit(k - (total - len)); });
  }

  // Writes at least zeros places, then goes on only up to the last nonzero digit within the
  // hashes. With one zero and two hashes, 2.05 gives "05" and 2.5 gives "5". Later digits are
  // dropped, so d must already be rounded.
  void fraction(int zeros, int hashes) {
    int keep = zeros;
    for (int i = 0; i < zeros + hashes; ++i)
      if (digit(d.exponent + i) != '0' && i + 1 > keep) keep = i + 1;
    for (int i = 0; i < keep; ++i) out.put(digit(d.exponent + i));
  }

  void sci_fraction(int zeros, int hashes) {
    for (int i = 0; i < zeros; ++i) out.put(digit(next++));
    for (int i = 0; i < hashes && next < d.count; ++i) out.put(digit(next++));
  }

  void exponent_digits(int zeros) {
    char text[16];
    int n = snprintf(text, sizeof text, "%d", abs(exponent));
    out.repeat('0', zeros - n);
    out.put(text, n);
  }

  // count less one is taken as the number of digits in the picture. With count 6 and two fraction
  // digits there are three whole places, so 12.34 gives 0, 1, 2, 3, 4 for k from 0 to 4.
  char picture_digit(int k) const {
    int places = info.count - 1 - info.picture_fraction;
    if (places < 0) places = 0;
    if (k < places) {
      int len = d.exponent > 0 ? d.exponent : 0;
      return len <= places ? (k < places - len ? '0' : digit(k - (places - len))) : digit(k);
    }
    return digit(d.exponent + (k - places));
  }

  void general() {
    if (d.count == 0) return out.put('0');
    int e = d.exponent - 1;
    // e is the exponent with one digit before the point. The digits 15 give 0.015 for e = -2 and
    // 1500 for e = 3, but 1.5E+17 for e = 17.
    if (e >= -4 && e <= 16) {
      if (d.exponent <= 0) {
        out.put('0');
        out.put(intl.decimal);
        out.repeat('0', -d.exponent);
        out.put(d.d, d.count);
        return;
      }
      for (int i = 0; i < d.exponent; ++i) out.put(digit(i));
      if (d.count > d.exponent) {
        out.put(intl.decimal);
        out.put(d.d + d.exponent, d.count - d.exponent);
      }
      return;
    }
    out.put(d.d[0]);
    if (d.count > 1) {
      out.put(intl.decimal);
      out.put(d.d + 1, d.count - 1);
    }
    char text[16];
    out.put(text, snprintf(text, sizeof text, "E%c%d", e < 0 ? '-' : '+', abs(e)));
  }
};

}  // namespace

SectionInfo scan_section(const unsigned char* header) {
  SectionInfo info{};
  info.kind = header[1];
  info.count = header[2];
  bool point = false;
  for (const unsigned char* p = header + 3; *p && *p != kNumEnd; p = next_numeric_item(p)) {
    if (is_lead_pair(p)) continue;
    // Counts are stored one higher than their value, which keeps them apart from the zero byte
    // that ends the items: bytes 3 and 2 mean two zeros and one hash.
    int zeros = has_counts(*p) && p[1] ? p[1] - 1 : 0;
    int hashes = has_counts(*p) && p[1] && p[2] ? p[2] - 1 : 0;
    switch (*p) {
      case kNumInteger:
      case kNumIntegerPlain:
      case kNumSciInteger:
      case kNumSciIntegerPlain:
        info.int_places = zeros + hashes;
        break;
      case kNumFraction:
      case kNumSciFraction:
        info.frac_zeros = zeros;
        info.frac_hashes = hashes;
        break;
      case kNumGeneral:
        info.general = true;
        break;
      case '.':
        point = true;
        break;
      case kNumDigit:
        if (point) ++info.picture_fraction;
        break;
    }
  }
  return info;
}

long layout_number(TextOut& out, const unsigned char* header, const SectionInfo& info, Digits d, bool minus,
                   const IntlSettings& intl) {
  // The initializers must follow the field order of Layout. The scientific exponent is what the
  // integer places leave over: 12345 has exponent 5, so one place leaves 4 (1.2345E+4) and three
  // leave 2 (123.45E+2).
  Layout l{out, info, d, intl, minus, d.count ? d.exponent - info.int_places : 0, 0};
  long colour = 0;
  int picture_next = 0;
  for (const unsigned char* p = header + 3; *p && *p != kNumEnd;) {
    const unsigned char* item = p;
    p = next_numeric_item(p);
    if (is_lead_pair(item)) {
      out.put(reinterpret_cast<const char*>(item), 2);
      continue;
    }
    int zeros = has_counts(*item) && item[1] ? item[1] - 1 : 0;
    int hashes = has_counts(*item) && item[1] && item[2] ? item[2] - 1 : 0;
    switch (*item) {
      case kNumInteger:
      case kNumIntegerPlain:
        l.sign();
        l.integer(zeros, *item == kNumInteger);
        break;
      case kNumSciInteger:
      case kNumSciIntegerPlain:
        l.sign();
        l.grouped_digits(zeros + hashes, *item == kNumSciInteger, [&](int k) { return l.digit(k); });
        // The fraction item goes on behind these digits. Their number must equal the int_places of
        // scan_section, from which the exponent was computed.
        l.next = zeros + hashes;
        break;
      case kNumPoint:
        l.sign();
        out.put(intl.decimal);
        break;
      case kNumFraction:
        l.sign();
        l.fraction(zeros, hashes);
        break;
      case kNumSciFraction:
        l.sign();
        l.sci_fraction(zeros, hashes);
        break;
      case kNumExpSign:
        out.put(l.exponent < 0 ? '-' : '+');
        break;
      case kNumExpSignNeg:
        if (l.exponent < 0) out.put('-');
        break;
      case kNumExponent:
        l.exponent_digits(zeros);
        break;
      case kNumDigit:
        l.sign();
        out.put(l.picture_digit(picture_next++));
        break;
      case kNumColour: {
        // p is already behind the colour item, so q is only a working cursor. The last colour of a
        // section wins.
        const unsigned char* q = item + 1;
        colour = read_colour(q, kNumColourEnd);
        break;
      }
      case kNumGeneral:
        l.sign();
        l.general();
        break;
      case kNumEnglish:
        break;
      default:
        out.put(static_cast<char>(*item));
        break;
    }
  }
  return colour;
}

}  // namespace kvfmt
