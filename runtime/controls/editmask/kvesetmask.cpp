// Compiling a mask into a field: keywords, the checks by type, the defaults
// of refused masks, and what the field derives from its mask.
#include <stdlib.h>
#include <string.h>

#include "kvcrt.h"
#include "kvefield.h"

namespace {

constexpr int kMaskLimit = 255;

const char* default_mask(KVE_DATATYPE type) {
  switch (type) {
    case KVE_NUMBER:
    case KVE_DECIMAL: return "#,#.00";
    case KVE_DATE: return "MM/DD/YY";
    case KVE_TIME: return "HH:MM:SS:FFF";
    case KVE_DATETIME: return "MM/DD/YY HH:MM:SS:FFF";
    default: return "";
  }
}

// The rules of a type run over a built mask for what they record; their
// verdict is not used.
void record_by(KVE_FIELD* f, const char* mask, KVE_DATATYPE as) {
  KVE_DATATYPE type = f->type;
  f->type = as;
  kveCheckMask(f, mask);
  f->type = type;
}

// The digit count of "[currency(n)": -1 when the keyword has no count.
int currency_digits(const char* mask) {
  const char* open = strchr(mask, '(');
  if (!open) return -1;
  const char* close = strchr(open + 1, ')');
  if (!close || close - open - 1 > 19) return -1;
  char number[20];
  memcpy(number, open + 1, (size_t)(close - open - 1));
  number[close - open - 1] = '\0';
  int digits = atoi(number);
  return digits <= 16 ? digits : -1;
}

// Builds a keyword mask into built; false when the mask is no keyword or
// does not build.
bool build_keyword(KVE_FIELD* f, const char* mask, char* built) {
  built[0] = '\0';
  if (_stricmp(mask, "[date]") == 0) {
    if (!kveBuildLocaleMask(built, kMaskLimit, KVE_DATE)) return false;
    record_by(f, built, KVE_DATE);
    return true;
  }
  if (_stricmp(mask, "[time]") == 0) {
    if (!kveBuildLocaleMask(built, kMaskLimit, KVE_TIME)) return false;
    record_by(f, built, KVE_TIME);
    return true;
  }
  if (_stricmp(mask, "[date] [time]") == 0 || _stricmp(mask, "[date][time]") == 0) {
    if (!kveBuildLocaleMask(built, kMaskLimit, KVE_DATE) || strlen(built) + 1 > (size_t)kMaskLimit) return false;
    strcat(built, " ");
    if (!kveBuildLocaleMask(built, kMaskLimit, KVE_TIME)) return false;
    record_by(f, built, KVE_DATETIME);
    return true;
  }
  // A currency keyword that does not build is checked as an ordinary mask,
  // which is no currency mask.
  f->state &= ~kveCurrency;
  if (strncmp(mask, "[currency", 9) != 0) return false;
  int digits = currency_digits(mask);
  if (digits < 0 || !kveBuildCurrencyMask(built, digits)) return false;
  f->state |= kveCurrency;
  return true;
}

// The "." at which the decimal places are counted: with the currency text
// in front, only one behind it.
DWORD count_decimal_places(const KVE_FIELD* f) {
  const KveLocale& l = kveLocale();
  bool front = (f->state & kveCurrency) && (l.currency_position == 0 || l.currency_position == 2);
  for (const char* p = strchr(f->mask, '.'); p; p = strchr(p + 1, '.')) {
    if (front && p - f->mask < l.currency_length) continue;
    DWORD n = 0;
    while (p[1 + n] == '0' || p[1 + n] == '#') ++n;
    return n;
  }
  return 0;
}

void show_empty(HWND window, KVE_FIELD* f) {
  if (f->state & kveUseCodeTable) return;
  if (kveIsDateType(f->type)) {
    SH_TIME empty = kveEmptyTime();
    KVE_FmtSetData(window, &empty);
  } else if (kveIsNumberType(f->type)) {
    KVE_FmtSetData(window, nullptr);
  } else {
    KVE_FmtSetData(window, "");
  }
}

}  // namespace

void kveNumberDisplayFormat(const char* mask, bool currency, char* out) {
  const KveLocale& l = kveLocale();
  int n = 0;
  for (int i = 0; mask[i];) {
    if (currency && l.currency_length && strncmp(mask + i, l.currency, (size_t)l.currency_length) == 0) {
      i += l.currency_length;
    } else if (mask[i] == '~' && mask[i + 1]) {
      out[n++] = '\\';
      ++i;
    } else {
      out[n++] = mask[i++];
    }
  }
  out[n] = '\0';
}

const SH_FORMAT* kveNumberFormat(KVE_FIELD* f) {
  if (f->number_format) return f->number_format;
  auto* format = (SH_FORMAT*)kvstg_alc(f->pool, SH_FORMAT_SIZE, f->subpool);
  if (!format) return nullptr;
  char text[2 * (kMaskLimit + 1)];
  kveNumberDisplayFormat(f->mask ? f->mask : "", (f->state & kveCurrency) != 0, text);
  if (shformatCmplNumericMask(format, text, SH_FORMAT_SIZE) != 0) shformatCmplNumericMask(format, "#,#.00", SH_FORMAT_SIZE);
  f->number_format = format;
  return format;
}

void kveDropNumberFormat(KVE_FIELD* f) {
  kveFree(f, f->number_format);
  f->number_format = nullptr;
}

void kveSetOverwrite(KVE_FIELD* f) {
  f->state |= kveOverwrite;
  if (kveIsNumberType(f->type) && !(f->format_flags & KVE_FMT_LITERALS) && f->mask && strchr(f->mask, '#'))
    f->state &= ~kveOverwrite;
}

int KVAPI KVE_FmtSetMask(HWND window, const char* mask, int type) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return 1;
  f->type = (KVE_DATATYPE)type;
  kveFree(f, f->mask);
  f->mask = nullptr;
  f->decimal_places = 0;
  kveDropNumberFormat(f);
  if (!mask) mask = "";
  char built[kMaskLimit + 1];
  int answer = 1;
  if (build_keyword(f, mask, built)) {
    f->mask = kveDup(f, built);
  } else if (*mask && kveCheckMask(f, mask)) {
    f->mask = kveDup(f, mask);
  } else {
    const char* fallback = default_mask(f->type);
    kveCheckMask(f, fallback);
    f->mask = kveDup(f, fallback);
    if (f->type == KVE_DATE || f->type == KVE_DATETIME) f->year_digits = 2;
    answer = 0;
  }
  if (kveIsNumberType(f->type)) {
    f->decimal_places = count_decimal_places(f);
    if (strchr(f->mask, '%'))
      f->state |= kvePercent;
    else
      f->state &= ~kvePercent;
  }
  f->mask_set = 1;
  kveSetOverwrite(f);
  f->display_length = kveDisplayLength(f->mask);
  show_empty(window, f);
  return answer;
}
