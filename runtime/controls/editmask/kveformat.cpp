// Formatting a value into the display text of its field: the result record,
// strings and numbers (dates are in kveformatdate.cpp).
#include <string.h>

#include "kvefield.h"

namespace {

// Turns a value into the text its field displays, with flags and the position of the first input
// place. KVE_FmtFormatData picks the path by field type: dates go to kveFormatDate, numbers and
// decimals to kveFormatNumber, masked strings to kveFormatString, and strings without a mask are
// taken as they are. Where a code table is in use and knows the value, its display text is shown
// instead. kveNewFormatted packs the outcome into a pool block that the caller frees.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool currency_in_front() {
  int p = kveLocale().currency_position;
  return p == 0 || p == 2;
}

// Whether the number mask shows literal characters: an escape, or a
// character that is no placeholder and none of ".", "," and "%".
bool number_mask_literals(const KVE_FIELD* f, const char* mask) {
  const KveLocale& l = kveLocale();
  bool currency = (f->state & kveCurrency) != 0;
  for (int i = 0; mask[i];) {
    // The currency sign is stepped over whole, or its characters would be taken for literals.
    if (currency && l.currency_length && strncmp(mask + i, l.currency, (size_t)l.currency_length) == 0) {
      i += l.currency_length;
      continue;
    }
    char c = mask[i];
    if (c == '~') return true;
    if (!strchr(".,%", c) && !kveFindMaskChar((unsigned char)c, f->type)) return true;
    i += kveCharBytes(mask + i);
  }
  return false;
}

}  // namespace

KVE_FORMATTED* kveNewFormatted(KVE_FIELD* f, const char* text, DWORD flags, DWORD first) {
  size_t length = strlen(text);
  // Record and text share one block, so a single kvstg_fee releases both, and the text must not be
  // used after it.
  auto* r = (KVE_FORMATTED*)kvstg_alc(f->pool, (DWORD)(sizeof(KVE_FORMATTED) + length + 1), f->subpool);
  if (!r) return nullptr;
  r->text = (char*)(r + 1);
  memcpy(r->text, text, length + 1);
  r->flags = flags;
  r->first_position = first;
  return r;
}

// Walks mask and value side by side: i steps through the mask, j through the value, o through the
// output. Under "###-####" with literals on, "123" fills three places, then the dash and four
// blanks follow. Value characters left over when the mask ends are dropped. A mask without
// placeholders leaves *first as the caller set it.
void kveFormatString(KVE_FIELD* f, const char* value, char* out, DWORD* first) {
  const char* mask = f->mask ? f->mask : "";
  size_t room = kveTextRoom - 1;
  bool literals = (f->state & kveMaskLiterals) != 0;
  bool placed = false, mask_blank = false;
  size_t o = 0, j = 0;
  auto put = [&](const char* s, size_t n) {
    if (o + n > room) return;
    memcpy(out + o, s, n);
    o += n;
  };
  bool laying_out = false;
  for (size_t i = 0; mask[i];) {
    // When the value runs out, the text stops there if the field has no mask literals. Otherwise,
    // and for an empty value, the rest of the mask is laid out with blanks in its places.
    if (!value[j] && !laying_out) {
      if (*value && !literals) break;
      laying_out = true;
    }
    char c = mask[i];
    if (c == '~') {
      if (!mask[i + 1]) break;
      int n = kveCharBytes(mask + i + 1);
      put(mask + i + 1, (size_t)n);
      i += 1 + (size_t)n;
      continue;
    }
    if (c == ' ') {
      put(" ", 1);
      mask_blank = true;
      ++i;
      continue;
    }
    int mask_bytes = kveCharBytes(mask + i);
    const KVE_MASKCHAR* m = mask_bytes == 1 ? kveFindMaskChar((unsigned char)c, KVE_STRING) : nullptr;
    if (!m) {
      put(mask + i, (size_t)mask_bytes);
      i += (size_t)mask_bytes;
      continue;
    }
    ++i;
    if (!placed) {
      *first = (DWORD)o;
      placed = true;
    }
    if (laying_out) {
      put(" ", 1);
      continue;
    }
    unsigned char v = (unsigned char)value[j];
    int n = kveCharBytes(value + j);
    switch (m->rule) {
      case kveRuleUpper:
      case kveRuleLower: {
        char ch[2] = {value[j], value[j + 1]};
        if (n == 1) ch[0] = (char)(m->rule == kveRuleUpper ? kvstg_ansitoupper(v) : kvstg_ansitolower(v));
        put(ch, (size_t)n);
        j += (size_t)n;
        break;
      }
      case kveRuleDigit: {
        const KveLocale& l = kveLocale();
        // A character that is not allowed is used up and shown as a blank, so "1a2" in three digit
        // places gives "1 2".
        if (n == 1 && (is_digit((char)v) || v == (unsigned char)l.decimal || v == (unsigned char)l.thousand || v == ' '))
          put(value + j, 1);
        else
          put(" ", 1);
        j += (size_t)n;
        break;
      }
      case kveRuleAlnum:
        // Unlike in a digit place, a refused character is tried again at the next place: "a%b" in
        // three such places gives "a" and two blanks.
        if (n == 1 && (is_digit((char)v) || (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || v == ' ')) {
          put(value + j, 1);
          j += 1;
        } else {
          // Neither copied nor consumed: the position stays blank.
          put(" ", 1);
        }
        break;
      default:
        // A lead byte without a trail byte counts as one byte, so that j does not step over the
        // terminator.
        if (n == 2 && !kveIsTrail((unsigned char)value[j + 1])) n = 1;
        put(value + j, (size_t)n);
        j += (size_t)n;
        break;
    }
  }
  out[o] = '\0';
  // A text of nothing but blanks becomes empty, unless the mask has a blank of its own. An empty
  // value under "###" gives "", not three blanks.
  if (!mask_blank && strspn(out, " ") == o) out[0] = '\0';
}

void kveFormatNumber(KVE_FIELD* f, const double* number, const SH_DEC* decimal, char* out, DWORD* flags,
                     DWORD* first) {
  const KveLocale& l = kveLocale();
  const char* mask = f->mask ? f->mask : "";
  if (number_mask_literals(f, mask)) *flags |= KVE_FMT_LITERALS;
  char digits[256] = "";
  if (const SH_FORMAT* format = kveNumberFormat(f)) {
    if (number)
      shformatDouble(digits, 255, format, *number, SHFMT_VALUE);
    else
      shformatDecimal(digits, 255, format, decimal, SHFMT_VALUE);
  }
  bool currency = (f->state & kveCurrency) != 0;
  bool front = currency && currency_in_front();
  out[0] = '\0';
  if (front) strcpy(out, l.currency);
  strcat(out, digits);
  if (currency && !front) strcat(out, l.currency);
  const char* at = out + (front ? l.currency_length : 0);
  while (*at && !is_digit(*at) && *at != '+' && *at != '-') at += kveCharBytes(at);
  if (*at) {
    DWORD offset = (DWORD)(at - out);
    const char* point = strchr(out, l.decimal);
    // In ".50" the first digit is at 1, right behind the point at 0, so the position moves back to
    // 0, onto the point.
    if (f->decimal_places && point && offset == (DWORD)(point - out) + 1) --offset;
    *first = front ? (DWORD)l.currency_length : offset;
  } else {
    *first = (DWORD)strcspn(mask, "#0");
  }
}

// What value must point to depends on the field type: an SH_TIME, a double, an SH_DEC or a string;
// a date field with a code table in use takes a string too. Null gives the empty form. The answer
// is null if the window has no field or memory runs out.
KVE_FORMATTED* KVAPI KVE_FmtFormatData(HWND window, const void* value) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return nullptr;
  f->state &= ~kveCodeShown;
  DWORD flags = KVE_FMT_DONE, first = 0;
  char text[kveTextRoom];
  bool coded = (f->state & kveUseCodeTable) && f->code_table;
  if (kveIsDateType(f->type)) {
    // With a code table in use the value is a data text.
    const char* shown = coded && value ? kveCodeToDisplay(f, (const char*)value) : nullptr;
    if (shown) {
      strcpy(text, shown);
      f->state |= kveCodeShown;
    } else {
      SH_TIME empty = kveEmptyTime();
      // A code the table does not know is still a text and no SH_TIME, so the empty time is
      // formatted in its place.
      kveFormatDate(f, coded || !value ? &empty : (const SH_TIME*)value, text, &flags, &first);
    }
    flags |= KVE_FMT_LITERALS;
    return kveNewFormatted(f, text, flags, first);
  }
  if (f->type == KVE_NUMBER) {
    double zero = 0;
    kveFormatNumber(f, value ? (const double*)value : &zero, nullptr, text, &flags, &first);
  } else if (f->type == KVE_DECIMAL) {
    SH_DEC zero;
    ZeroDecimal(&zero);
    kveFormatNumber(f, nullptr, value ? (const SH_DEC*)value : &zero, text, &flags, &first);
  } else if (!f->mask || !*f->mask) {
    // Without a mask the text is the value, whatever its length.
    const char* plain = value ? (const char*)value : "";
    const char* shown = coded ? kveCodeToDisplay(f, plain) : nullptr;
    if (shown) f->state |= kveCodeShown;
    return kveNewFormatted(f, shown ? shown : plain, flags, first);
  } else {
    kveFormatString(f, value ? (const char*)value : "", text, &first);
  }
  if (coded) {
    // The lookup uses the formatted text, not the raw value: "ab1234" under "!!!-###" is looked up
    // as "AB1-234".
    if (const char* shown = kveCodeToDisplay(f, text)) {
      f->state |= kveCodeShown;
      return kveNewFormatted(f, shown, flags, first);
    }
  }
  return kveNewFormatted(f, text, flags, first);
}
