// Reading a display text back into a date or time by the field's mask.
#include <stdlib.h>
#include <string.h>

#include "fjstr.h"
#include "kvcrt.h"
#include "kvefield.h"
#include "shintl.h"

namespace {

struct Reader {
  KVE_FIELD* f;
  SH_TIME* t;
  const char* text;  // the whole display text
  bool hour_seen = false;
  bool year_seen = false;
};

// A number of n characters at the position: false when the text ends
// before it or it is no valid number (blanks are not).
bool number_at(const char* at, int n, int* value) {
  char digits[16];
  if (n <= 0 || n > 15) return false;
  for (int k = 0; k < n; ++k) {
    if (!at[k]) return false;
    digits[k] = at[k];
  }
  digits[n] = '\0';
  if (!shIsValidReal(digits)) return false;
  *value = atoi(digits);
  return true;
}

void resolve_day_of_year(Reader& r) {
  KVE_FIELD* f = r.f;
  if (!(f->state & kveDayOfYearFirst) && !f->pending_day_of_year) return;
  int month, day;
  kveDayOfYearToDate(f->pending_day_of_year, kveIsLeap(kveFullYear(r.t->year, f->year_digits)), &month, &day);
  r.t->month = (uint8_t)month;
  r.t->day = (uint8_t)day;
  f->state &= ~kveDayOfYearFirst;
}

// The era named at the text's "G" part, -1 when none.
int era_in_text(const Reader& r) {
  const char* mask = r.f->mask;
  int index = 0;
  for (const char* p = r.text; *p; p += kveCharBytes(p), ++index) {
    unsigned int m = kveMaskCharAt(mask, r.text, r.f->type, index);
    if (m == 'G' || m == 'g') return strlen(p) >= 4 ? kveEraByName(p) : -1;
  }
  return -1;
}

// The era year at the text's "N" part, 0 when none.
int era_year_in_text(const Reader& r) {
  int index = 0;
  for (const char* p = r.text; *p; p += kveCharBytes(p), ++index) {
    unsigned int m = kveMaskCharAt(r.f->mask, r.text, r.f->type, index);
    if (m == 'N' || m == 'n') {
      int n = 0, value = 0;
      while (p[n] && kveMaskCharAt(r.f->mask, r.text, r.f->type, index + n) == m) ++n;
      return number_at(p, n, &value) ? value : 0;
    }
  }
  return 0;
}

// Reads one run; *used is the number of text bytes it consumed. False when
// the part does not read.
bool read_part(Reader& r, const char* at, const char* mask_at, int* used) {
  KVE_FIELD* f = r.f;
  SH_TIME* t = r.t;
  const KveLocale& l = kveLocale();
  int run = kveRunLength(mask_at);
  int value = 0;
  *used = run;
  switch (kveUpper(mask_at[0])) {
    case 'D':
      if (!number_at(at, 2, &value)) return false;
      t->day = (uint8_t)value;
      *used = 2;
      return true;
    case 'F': {
      if (!number_at(at, run, &value)) return false;
      for (int k = run; k < 6; ++k) value *= 10;
      t->microsecond = value;
      return true;
    }
    case 'G': {
      if (strlen(at) < 2) return false;
      if (at[0] == '?') {
        t->year = -1900;
        *used = 2;
        return true;
      }
      *used = kveCharBytes(at);
      *used += kveCharBytes(at + *used);
      int era = (int)strlen(at) >= 4 ? kveEraByName(at) : -1;
      if (era < 0) return false;
      t->year = (int16_t)(kveEras[era].first_year + era_year_in_text(r) - 1 - 1900);
      return true;
    }
    case 'H':
      if (!number_at(at, 2, &value)) return false;
      *used = 2;
      r.hour_seen = true;
      if ((f->state & kveAmPm) && f->ampm_position >= 0) {
        bool afternoon = (int)strlen(r.text) >= f->ampm_position &&
                         strncmp(r.text + f->ampm_position, l.afternoon, strlen(l.afternoon)) == 0;
        if (afternoon && value < 12) value += 12;
        else if (!afternoon && value == 12) value = 0;
      }
      t->hour = (uint8_t)value;
      return true;
    case 'J':
      if (!number_at(at, 3, &value)) return false;
      *used = 3;
      f->pending_day_of_year = (WORD)value;
      if (r.year_seen) {
        resolve_day_of_year(r);
      } else {
        f->state |= kveDayOfYearFirst;
      }
      return true;
    case 'M':
      if (r.hour_seen) {
        if (!number_at(at, 2, &value)) return false;
        *used = 2;
        if (t->minute == 0) t->minute = (uint8_t)value;
        return true;
      }
      if (run == 2) {
        if (!number_at(at, 2, &value)) return false;
        t->month = (uint8_t)(value > 0 ? value - 1 : 0);
        return true;
      }
      *used = 3;
      for (int m = 0; m < 12; ++m) {
        if (strlen(at) >= 3 && _strnicmp(at, kveMonthName(m), 3) == 0) {
          t->month = (uint8_t)m;
          return true;
        }
      }
      return false;
    case 'N': {
      if (!number_at(at, run, &value)) return false;
      int era = era_in_text(r);
      if (era < 0) return false;
      t->year = (int16_t)(kveEras[era].first_year + value - 1 - 1900);
      r.year_seen = true;
      resolve_day_of_year(r);
      return true;
    }
    case 'S':
      if (!number_at(at, 2, &value)) return false;
      *used = 2;
      t->second = (uint8_t)value;
      return true;
    case 'Y':
      if (run == 2) {
        if (!number_at(at, 2, &value)) return false;
        t->year = (int16_t)(value < 50 ? value + 100 : value);
      } else {
        if (!number_at(at, 4, &value)) return false;
        *used = 4;
        if (value == 0) {
          t->year = -1900;
          return false;
        }
        t->year = (int16_t)(value - 1900);
      }
      r.year_seen = true;
      resolve_day_of_year(r);
      return true;
    default: return true;
  }
}

// The walk over the text; false when a part did not read (the parts read so
// far stay in the record).
bool walk(KVE_FIELD* f, const char* text, SH_TIME* t) {
  Reader r{f, t, text};
  const char* mask = f->mask ? f->mask : "";
  f->state &= ~kveDayOfYearFirst;
  f->pending_day_of_year = 0;
  int index = 0;
  for (const char* p = text; *p;) {
    // The mask position of this text character.
    int mi = 0;
    for (int k = 0; k < index && mask[mi]; ++k) mi += mask[mi] == '~' && mask[mi + 1] ? 1 + kveCharBytes(mask + mi + 1) : kveCharBytes(mask + mi);
    if (!mask[mi]) break;
    if (mask[mi] == '~') {
      p += kveCharBytes(p);
      ++index;
      continue;
    }
    if ((f->state & kveAmPm) && kveIsAmPm(mask + mi)) {
      // Read through the hour; the text there is the morning or afternoon text.
      const KveLocale& l = kveLocale();
      size_t n = strncmp(p, l.afternoon, strlen(l.afternoon)) == 0 ? strlen(l.afternoon)
                 : strncmp(p, l.morning, strlen(l.morning)) == 0   ? strlen(l.morning)
                                                                     : 5;
      p += n < strlen(p) ? n : strlen(p);
      index += 5;
      continue;
    }
    if (kveCharBytes(mask + mi) == 1 && kveFindMaskChar((unsigned char)mask[mi], f->type) && !strchr("X!^x", mask[mi])) {
      int used = 0;
      if (!read_part(r, p, mask + mi, &used)) return false;
      int run = kveRunLength(mask + mi);
      for (int k = 0; k < used && *p; ++k) p += 1;
      index += run;
      continue;
    }
    p += kveCharBytes(p);
    ++index;
  }
  return true;
}

}  // namespace

bool kveReadByMask(KVE_FIELD* f, const char* text, SH_TIME* t) { return walk(f, text, t); }

SH_TIME* kveParseDateText(KVE_FIELD* f, const char* text) {
  if (strlen(text) < f->display_length && !(f->state & kveAmPm)) return nullptr;
  auto* t = (SH_TIME*)kvstg_alc(f->pool, sizeof(SH_TIME), f->subpool);
  if (!t) return nullptr;
  *t = kveEmptyTime();
  walk(f, text, t);
  return t;
}
