// The raw input behind a display text: the characters typed into
// placeholders, the number text, or the date read by the mask.
#include <string.h>

#include <string>

#include "fjstr.h"
#include "kvefield.h"

namespace {

bool placeholder(unsigned int m, KVE_DATATYPE type) { return m != '~' && kveFindMaskChar(m, type); }

// The characters of a string field's text that stand in placeholders.
char* string_input(KVE_FIELD* f, const char* text) {
  if (!f->mask || !*f->mask) return kveDup(f, text);
  std::string out;
  int index = 0;
  for (const char* p = text; *p; ++index) {
    int n = kveCharBytes(p);
    if (n == 2 && !kveIsTrail((unsigned char)p[1])) n = 1;
    if (placeholder(kveMaskCharAt(f->mask, text, f->type, index), f->type)) out.append(p, (size_t)n);
    p += n;
  }
  return kveDup(f, out.c_str());
}

SH_TIME* date_input(KVE_FIELD* f, const char* text) {
  auto* t = (SH_TIME*)kvstg_alc(f->pool, sizeof(SH_TIME), f->subpool);
  if (!t) return nullptr;
  *t = kveEmptyTime();
  if (shdtParse(t, text, kveParseKind(f->type)) != 0) {
    if (f->type != KVE_TIME) t->year = SH_NO_DATE;
    if (f->type != KVE_DATE) t->hour = SH_NO_TIME;
  }
  return t;
}

}  // namespace

char* kveNumberText(KVE_FIELD* f, const char* text) {
  const KveLocale& l = kveLocale();
  const char* mask = f->mask ? f->mask : "";
  bool currency = (f->state & kveCurrency) && l.currency_length;
  bool behind = l.currency_position == 1 || l.currency_position == 3;
  const char* comma = strchr(mask, ',');
  std::string out;
  int index = 0;
  for (const char* p = text; *p; ++index) {
    if (currency && strncmp(p, l.currency, (size_t)l.currency_length) == 0) {
      if (behind) break;
      index += fmbsnccnt(l.currency, l.currency_length) - 1;
      p += l.currency_length;
      continue;
    }
    int n = kveCharBytes(p);
    unsigned int m = kveMaskCharAt(mask, text, f->type, index);
    if (m == ',' && comma) m = (unsigned char)comma[1];
    if (m != '~' && *p != l.thousand && (*p == l.decimal || placeholder(m, f->type))) out.append(p, (size_t)n);
    p += n;
  }
  return kveDup(f, out.c_str());
}

void* KVAPI KVE_FmtUnformatData(HWND window, const char* text) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f || !text || !*text) return nullptr;
  if ((f->state & kveUseCodeTable) && f->code_table) {
    if (const char* data = kveDisplayToCode(f, text)) return kveDup(f, data);
  }
  switch (f->type) {
    case KVE_STRING: return string_input(f, text);
    case KVE_NUMBER:
    case KVE_DECIMAL: return kveNumberText(f, text);
    case KVE_DATE:
    case KVE_TIME:
    case KVE_DATETIME: return date_input(f, text);
    default: return nullptr;
  }
}
