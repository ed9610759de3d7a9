// The rules a mask of each data type must keep to be taken.
#include <string.h>

#include "kvefield.h"

namespace {

constexpr size_t kMaskLimit = 256;

// Steps over an escape and the character it escapes; the display cells
// passed are added to *cells.
int escaped_bytes(const char* at, DWORD* cells) {
  // A "~" at the very end escapes nothing and takes no cell.
  if (!at[1]) return 1;
  int n = kveCharBytes(at + 1);
  *cells += (DWORD)n;
  return 1 + n;
}

// Refuses nothing; it only records whether the mask holds a character that is not a placeholder.
bool check_string(KVE_FIELD* f, const char* mask) {
  for (const char* p = mask; *p; ++p)
    if (!strchr("!#0AX^ax", *p)) f->state |= kveMaskLiterals;
  return true;
}

// Digits may not follow a percent sign, which needs a digit before it and may occur once. Commas
// belong between the first digit and the point: "#,##0.00%" passes this scan, "#.##,#" does not.
bool check_number(KVE_FIELD* f, const char* mask) {
  const KveLocale& l = kveLocale();
  bool digit = false, percent = false, point = false;
  for (int i = 0; mask[i];) {
    // The currency symbol is matched first so that its characters are not read as mask characters.
    // An empty symbol must be excluded, as it would match everywhere without moving i.
    if (l.currency_length && strncmp(mask + i, l.currency, (size_t)l.currency_length) == 0) {
      i += l.currency_length;
      continue;
    }
    unsigned char c = (unsigned char)mask[i];
    if (kveIsLead(c) && mask[i + 1]) {
      f->state |= kveMaskLiterals;
      i += 2;
      continue;
    }
    ++i;
    switch (c) {
      case '#':
      case '0':
        if (percent) return false;
        digit = true;
        break;
      case '%':
        if (percent || !digit) return false;
        percent = true;
        break;
      case ',':
        if (!digit || point) return false;
        break;
      case '.': point = true; break;
      case '"':
      case '\'': return false;
      case '~':
        if (!digit) return false;
        f->state |= kveMaskLiterals;
        if (mask[i]) i += kveCharBytes(mask + i);
        break;
      default: f->state |= kveMaskLiterals; break;
    }
  }
  // A mask without digits has no number format to compile and is taken as it is.
  if (!digit) return true;
  SH_FORMAT format[SH_FORMAT_SIZE];
  char text[kMaskLimit * 2];
  kveNumberDisplayFormat(mask, (f->state & kveCurrency) != 0, text);
  return shformatCmplNumericMask(format, text, SH_FORMAT_SIZE) == 0;
}

// The date parts: one flag each.
enum : unsigned { kD = 1, kM = 2, kY = 4, kJ = 8, kG = 16, kN = 32, kH = 64, kMin = 128, kS = 256, kF = 512 };

// Each part is tested against the flags seen so far before its own flag is set, which refuses
// repeats and conflicting parts in either order, such as a day of the month beside a day of the
// year.
bool check_date(KVE_FIELD* f, const char* mask) {
  unsigned seen = 0;
  for (int i = 0; mask[i];) {
    DWORD ignored = 0;
    if (mask[i] == '~') {
      i += escaped_bytes(mask + i, &ignored);
      continue;
    }
    if (kveIsLead((unsigned char)mask[i]) && mask[i + 1]) {
      i += 2;
      continue;
    }
    int n = kveRunLength(mask + i);
    bool ok = true;
    switch (kveUpper(mask[i])) {
      case 'D': ok = n == 2 && !(seen & (kD | kJ)); seen |= kD; break;
      case 'M': ok = (n == 2 || n == 3) && !(seen & (kM | kJ)); seen |= kM; break;
      case 'Y':
        ok = (n == 2 || n == 4) && !(seen & (kY | kG | kN));
        seen |= kY;
        f->year_digits = (WORD)n;
        break;
      case 'J': ok = n == 3 && !(seen & (kD | kM | kJ)); seen |= kJ; break;
      case 'G':
        ok = n == 2 && !(seen & (kG | kY));
        seen |= kG;
        // With 4 here, kveFullYear adds 1900 to the stored year and does not move years below 50
        // into the 2000s.
        f->year_digits = 4;
        break;
      case 'N': ok = n == 2 && !(seen & (kN | kY)); seen |= kN; break;
      default: n = 1; break;
    }
    if (!ok) return false;
    i += n;
  }
  // A day of the year needs either a plain year or both era and era year: "jjj/yy" passes, "jjj"
  // and "gg jjj" do not.
  if (seen & kJ) return ((seen & kY) && !(seen & (kG | kN))) || ((seen & kG) && (seen & kN) && !(seen & kY));
  // Without a day of the year the mask must name a year: by its digits or
  // by an era.
  return (seen & (kY | kG)) != 0;
}

// Time and date-time masks; dates only with the date-time type.
bool check_time(KVE_FIELD* f, const char* mask, bool with_date) {
  unsigned seen = 0;
  bool am_pm = false;
  DWORD cells = 0;
  for (int i = 0; mask[i];) {
    if (mask[i] == '~') {
      i += escaped_bytes(mask + i, &cells);
      continue;
    }
    // Must come before the letter tests, which would take the M of "AM" as a month or minute run
    // of length 1 and refuse the mask.
    if (strlen(mask + i) >= 5 && kveIsAmPm(mask + i)) {
      if (am_pm) return false;
      am_pm = true;
      // Counted in display cells, where the "~" of an escape takes no room: in "hh~:mm AM/PM" the
      // position is 6, although the byte offset is 7.
      f->ampm_position = (short)cells;
      cells += 5;
      i += 5;
      continue;
    }
    if (kveIsLead((unsigned char)mask[i]) && mask[i + 1]) {
      i += 2;
      cells += 2;
      continue;
    }
    int n = kveRunLength(mask + i);
    bool ok = true;
    unsigned char u = kveUpper(mask[i]);
    if (u == 'M') {
      // In a date-time mask, m before any hour is the month and after it the minutes, so both
      // occurrences in "mm/dd/yy hh:mm" are taken. In a time mask it is minutes wherever it
      // stands.
      if (!(seen & kH) && with_date) {
        ok = (n == 2 || n == 3) && !(seen & (kM | kJ));
        seen |= kM;
      } else {
        ok = n == 2 && !(seen & kMin);
        seen |= kMin;
      }
    } else if (u == 'H' || u == 'S') {
      unsigned bit = u == 'H' ? kH : kS;
      ok = n == 2 && !(seen & bit);
      seen |= bit;
    } else if (u == 'F') {
      ok = n >= 1 && n <= 6 && !(seen & kF);
      seen |= kF;
    } else if (with_date && u == 'D') {
      ok = n == 2 && !(seen & (kD | kJ));
      seen |= kD;
    } else if (with_date && u == 'J') {
      ok = n == 3 && !(seen & (kD | kJ | kM));
      seen |= kJ;
    } else if (with_date && u == 'Y') {
      ok = (n == 2 || n == 4) && !(seen & kY);
      seen |= kY;
      f->year_digits = (WORD)n;
    } else if (with_date && u == 'G') {
      ok = n == 2 && !(seen & (kG | kY));
      seen |= kG;
      f->year_digits = 4;
    } else if (with_date && u == 'N') {
      ok = n == 2 && !(seen & (kN | kY));
      seen |= kN;
    } else {
      n = 1;
    }
    if (!ok) return false;
    i += n;
    cells += (DWORD)n;
  }
  // Each finer unit needs all the coarser ones: fractions need seconds, seconds need minutes,
  // minutes need hours. "hh" alone passes, "mm:ss" does not.
  bool hms = (seen & kH) && (seen & kMin) && (seen & kS);
  if ((seen & kF) && !hms) return false;
  if ((seen & kS) && !((seen & kH) && (seen & kMin))) return false;
  if ((seen & kMin) && !(seen & kH)) return false;
  if (with_date) {
    // A date-time mask must name a year, but no time part is required, so "mm/dd/yy" passes. An
    // era year counts only together with its era.
    if (!(seen & (kY | kG | kN))) return false;
    if ((seen & kD) && !(seen & kM)) return false;
    if ((seen & kN) && (!(seen & kG) || (seen & kY))) return false;
  }
  // Set only for an accepted mask, whereas ampm_position is already written during the scan.
  if (am_pm) f->state |= kveAmPm;
  return true;
}

}  // namespace

// The field's type must be set before the call, as it selects the rules. A refused mask can still
// have changed year_digits, ampm_position and the literals flag.
bool kveCheckMask(KVE_FIELD* f, const char* mask) {
  // The checks only ever set these flags, so those left by an earlier mask have to be cleared
  // first.
  f->state &= ~kveMaskLiterals;
  f->state &= ~kveAmPm;
  if (strlen(mask) >= kMaskLimit) return false;
  switch (f->type) {
    case KVE_NUMBER:
    case KVE_DECIMAL: return check_number(f, mask);
    case KVE_DATE: return check_date(f, mask);
    case KVE_TIME: return check_time(f, mask, false);
    case KVE_DATETIME: return check_time(f, mask, true);
    default: return check_string(f, mask);
  }
}
