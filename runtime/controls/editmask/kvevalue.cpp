// Putting values into a field and reading them back.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "fjstr.h"
#include "kvefield.h"
#include "shintl.h"

namespace {


// The digits, decimal separator and signs of a number text, the currency
// text skipped.
std::string number_chars(const char* text) {
  const KveLocale& l = kveLocale();
  std::string out;
  size_t limit = 255;
  for (size_t i = 0; text[i] && i < limit;) {
    if (l.currency_length && strncmp(text + i, l.currency, (size_t)l.currency_length) == 0) {
      i += (size_t)l.currency_length;
      continue;
    }
    char c = text[i];
    if ((c >= '0' && c <= '9') || c == l.decimal || c == '+' || c == '-') out += c;
    i += (size_t)kveCharBytes(text + i);
  }
  return out;
}

}  // namespace

bool kveFitsMask(const KVE_FIELD* f, const char* text) {
  return strlen(text) == f->display_length || (DWORD)fmbslen(text) == f->display_length;
}

bool kveReadCanonical(KVE_FIELD* f, const char* text, SH_TIME* out) {
  SH_TIME t = kveEmptyTime();
  if (!kveReadByMask(f, text, &t)) return false;
  char canonical[64];
  int day = t.day ? t.day : 1;
  if (f->type == KVE_DATE) {
    if (t.year == SH_NO_DATE) return false;
    snprintf(canonical, sizeof canonical, "%4.4d-%2.2d-%2.2d", t.year + 1900, t.month + 1, day);
  } else if (f->type == KVE_TIME) {
    if (t.hour == SH_NO_TIME) return false;
    snprintf(canonical, sizeof canonical, "%2.2d:%2.2d:%2.2d:%6.6ld", t.hour, t.minute, t.second, (long)t.microsecond);
  } else if (t.hour != SH_NO_TIME) {
    if (t.year == SH_NO_DATE) return false;
    snprintf(canonical, sizeof canonical, "%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d:%6.6ld", t.year + 1900, t.month + 1, day,
             t.hour, t.minute, t.second, (long)t.microsecond);
  } else {
    if (t.year == SH_NO_DATE) return false;
    snprintf(canonical, sizeof canonical, "%4.4d-%2.2d-%2.2d", t.year + 1900, t.month + 1, day);
  }
  SH_TIME parsed = kveEmptyTime();
  if (shdtParse(&parsed, canonical, kveParseKind(f->type)) != 0) return false;
  *out = parsed;
  return true;
}

namespace {

// The blank test of a date text: every character but "/", ":", "-", ".",
// blanks and what stands from the AM/PM part on is "0".
bool blank_date_text(const KVE_FIELD* f, const char* text, size_t end) {
  end = std::min(end, strlen(text));
  if ((f->state & kveAmPm) && f->ampm_position >= 0 && (size_t)f->ampm_position < end) end = (size_t)f->ampm_position;
  for (size_t i = 0; i < end; ++i)
    if (!strchr("/:-. ", text[i]) && text[i] != '0') return false;
  return true;
}

// The display offset of a date-time mask's first hour part: where the date
// parts end.
size_t date_parts_end(const KVE_FIELD* f) {
  const char* mask = f->mask ? f->mask : "";
  size_t cells = 0;
  for (size_t i = 0; mask[i];) {
    if (mask[i] == '~') {
      if (!mask[i + 1]) break;
      int n = kveCharBytes(mask + i + 1);
      cells += (size_t)n;
      i += 1 + (size_t)n;
      continue;
    }
    if (mask[i] == 'H' || mask[i] == 'h') return cells;
    int n = kveCharBytes(mask + i);
    cells += (size_t)n;
    i += (size_t)n;
  }
  return cells;
}

SH_TIME* date_value(KVE_FIELD* f, const char* text, bool from_code) {
  SH_TIME* t = kveParseDateText(f, text);
  if (!t) {
    t = (SH_TIME*)kvstg_alc(f->pool, sizeof(SH_TIME), f->subpool);
    if (!t) return nullptr;
    *t = kveEmptyTime();
    if (from_code) shdtParse(t, text, kveParseKind(f->type));
  }
  bool blank = blank_date_text(f, text, (size_t)-1);
  bool none = false;
  // A date-time whose date parts show only zeros has no date.
  if (f->type == KVE_DATETIME && !blank && blank_date_text(f, text, date_parts_end(f))) t->year = SH_NO_DATE;
  bool has_date = t->year != SH_NO_DATE, has_time = t->hour != SH_NO_TIME;
  if (f->type == KVE_DATE) {
    if (blank) none = true;
    else if (t->year == 0 && t->month == 0 && t->day == 0) t->day = 1;
    if (!has_date || t->year == -1900) none = true;
  } else if (f->type == KVE_TIME) {
    none = (blank && (f->state & kveAmPm)) || !has_time;
  } else {
    if (has_date && blank) none = true;
    else if (!has_date && (f->state & kveAmPm) && blank) none = true;
    else if (!has_date && !has_time) none = true;
    else if (has_date && t->year == -1900) none = true;
    else if (has_time && !has_date) {
      t->year = 0;
      t->month = 0;
      t->day = 1;
    } else if (has_date && !has_time) {
      t->hour = t->minute = t->second = 0;
      t->microsecond = 0;
    }
  }
  if (none) {
    kveFree(f, t);
    return nullptr;
  }
  if (kveLocale().auto_complete_dates && f->type != KVE_TIME && t->year != SH_NO_DATE && t->day == 0) t->day = 1;
  return t;
}

char* number_value(KVE_FIELD* f, const char* text) {
  char* digits = kveNumberText(f, text);
  if (!digits) return nullptr;
  if (!strpbrk(digits, "0123456789")) {
    kveFree(f, digits);
    return nullptr;
  }
  if (!(f->state & kvePercent)) return digits;
  std::string plain(strlen(digits) + 1, '\0');
  shNormalizeReal(plain.data(), digits);
  kveFree(f, digits);
  double value = atof(plain.c_str()) * 0.01;
  SH_FORMAT general[SH_FORMAT_SIZE];
  char out[36] = "";
  if (shformatCmplNumericMask(general, "[GENERAL]", SH_FORMAT_SIZE) == 0) shformatDouble(out, 35, general, value, SHFMT_VALUE);
  return kveDup(f, out);
}

}  // namespace

int KVAPI KVE_FmtSetData(HWND window, const void* value) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return 0;
  f->state &= ~kveCodeShown;
  if (f->state & kveUseCodeTable) {
    if (!f->code_table) {
      kveSetWindowText(f, "");
      f->state |= kveProgramText;
      return 1;
    }
    if (const char* shown = kveCodeToDisplay(f, (const char*)value)) {
      f->state |= kveCodeShown;
      kveSetWindowText(f, shown);
      return 1;
    }
    if (f->state & kveListOnly) f->state |= kveProgramText;
  }
  kveSetOverwrite(f);
  KVE_FORMATTED* r = KVE_FmtFormatData(window, value);
  if (!r) return 0;
  kveSetWindowText(f, r->text);
  if (!(f->state & kveProgramText)) {
    f->format_flags = r->flags;
    if (r->first_position) {
      kveBase(f, EM_SETSEL, r->first_position, r->first_position);
      kveBase(f, EM_SCROLLCARET, 0, 0);
    }
    f->first_position = r->first_position;
  }
  kvstg_fee(f->pool, r);
  return 1;
}

int KVAPI KVE_FmtSetDataString(HWND window, const char* text) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return 0;
  if (!text) text = "";
  if (kveIsNumberType(f->type)) {
    std::string digits = number_chars(text);
    std::string plain(digits.size() + 1, '\0');
    if (f->type == KVE_NUMBER) {
      shNormalizeRealbyLocale(plain.data(), digits.c_str());
      double value = atof(plain.c_str());
      if (f->state & kvePercent) value *= 0.01;
      return KVE_FmtSetData(window, &value);
    }
    shNormalizeReal(plain.data(), digits.c_str());
    SH_DEC d;
    ZeroDecimal(&d);
    ConvAsciiToDecimal(&d, plain.c_str());
    if (f->state & kvePercent) {
      SH_DEC hundred, out;
      ConvAsciiToDecimal(&hundred, "100");
      DivideDecimal(&out, &d, &hundred);
      d = out;
    }
    return KVE_FmtSetData(window, &d);
  }
  if (!kveIsDateType(f->type)) return KVE_FmtSetData(window, text);
  SH_TIME value = kveEmptyTime();
  bool read = (kveFitsMask(f, text) || (f->state & kveAmPm)) && kveReadCanonical(f, text, &value);
  if (!read) {
    value = kveEmptyTime();
    if (shdtParse(&value, text, kveParseKind(f->type)) != 0) value = kveEmptyTime();
  }
  return KVE_FmtSetData(window, &value);
}

void* KVAPI KVE_FmtGetData(HWND window) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return nullptr;
  char* text = kveWindowText(f);
  if (!text) return nullptr;
  if (!*text) {
    kveFree(f, text);
    return kveDup(f, kveIsNumberType(f->type) ? "0" : "");
  }
  bool from_code = false;
  if ((f->state & kveUseCodeTable) && f->code_table) {
    if (const char* data = kveDisplayToCode(f, text)) {
      char* copy = kveDup(f, data);
      kveFree(f, text);
      if (!kveIsDateType(f->type)) return copy;
      text = copy;
      from_code = true;
    }
  }
  void* answer;
  if (kveIsNumberType(f->type)) {
    answer = number_value(f, text);
  } else if (kveIsDateType(f->type)) {
    answer = date_value(f, text, from_code);
  } else {
    answer = KVE_FmtUnformatData(window, text);
    if (!answer) answer = kveDup(f, "");
  }
  kveFree(f, text);
  return answer;
}
