// Masks built from the locale: the date and time keywords and the currency
// keyword.
#include <string.h>

#include "kvefield.h"

namespace {

// Longest currency mask in bytes, not counting the terminating zero, so buffers for it need one
// byte more.
constexpr int kMaskLimit = 255;

// Appends to a mask of at most limit bytes; false when it would not fit.
struct Out {
  char* text;
  int limit;
  int length;
  // A piece that does not fit is refused whole, leaving the text as it was and still terminated.
  // The zero is not counted in limit, so text needs room for limit + 1 bytes.
  bool put(const char* s, int n) {
    if (length + n > limit) return false;
    memcpy(text + length, s, (size_t)n);
    length += n;
    text[length] = '\0';
    return true;
  }
  bool put(const char* s) { return put(s, (int)strlen(s)); }
};

int run_of(const char* s) {
  int n = 0;
  while (s[n] && kveUpper(s[n]) == kveUpper(s[0])) ++n;
  return n;
}

// Normalizes runs of letters to the lengths used in masks: "m/d/yy" becomes "mm/dd/yy", and "dddd"
// shrinks to "dd". A run of an unsupported length refuses the whole source, and out then keeps
// what was translated up to that point.
bool translate(Out& out, const char* source) {
  bool hour_seen = false;
  for (int i = 0; source[i];) {
    char c = source[i];
    // Copied as a pair before any other test, because the second byte of a double-byte character
    // can have the value of a backslash or a letter.
    if (kveIsLead((unsigned char)c) && source[i + 1]) {
      if (!out.put(source + i, 2)) return false;
      i += 2;
      continue;
    }
    if (c == '\\') {
      if (!source[i + 1]) return out.put(source + i, 1);
      int n = kveCharBytes(source + i + 1);
      if (!out.put(source + i + 1, n)) return false;
      i += 1 + n;
      continue;
    }
    if (c == '\'' || c == '"') {
      const char* end = strchr(source + i + 1, c);
      // The quotes are dropped and their content is copied bare; without a closing quote the rest
      // of the source is the content.
      int n = end ? (int)(end - (source + i + 1)) : (int)strlen(source + i + 1);
      if (!out.put(source + i + 1, n)) return false;
      i += 1 + n + (end ? 1 : 0);
      continue;
    }
    int n = run_of(source + i);
    const char* letters = nullptr;
    switch (kveUpper(c)) {
      case 'M':
        // The letter m means minutes once an hour has been met and months before that, so "mmm" is
        // taken in a date but refused after "hh".
        if (hour_seen) {
          if (n > 2) return false;
          letters = "mm";
        } else {
          if (n > 4) return false;
          letters = n == 3 ? "mmm" : "mm";
        }
        break;
      case 'D':
        if (n > 4) return false;
        letters = n == 3 ? "ddd" : "dd";
        break;
      case 'Y':
        if (n != 2 && n != 4) return false;
        letters = n == 2 ? "yy" : "yyyy";
        break;
      case 'H':
        if (n > 2) return false;
        letters = "hh";
        hour_seen = true;
        break;
      case 'S':
        if (n > 2) return false;
        letters = "ss";
        break;
      case 'F': {
        if (n > 6) return false;
        static const char kF[] = "fffffff";
        if (!out.put(kF, n + 1)) return false;
        i += n;
        continue;
      }
      case 'A': {
        char five[6] = {};
        for (int k = 0; k < 5 && source[i + k]; ++k) five[k] = (char)kveUpper(source[i + k]);
        if (strcmp(five, "AM/PM") != 0) return false;
        if (!out.put(source + i, 5)) return false;
        i += 5;
        continue;
      }
      default:
        if (!out.put(source + i, 1)) return false;
        ++i;
        continue;
    }
    if (!out.put(letters)) return false;
    i += n;
  }
  return true;
}

}  // namespace

// Appends to the text already in buffer, which must be terminated. Any kind but KVE_TIME gets the
// short date.
bool kveBuildLocaleMask(char* buffer, int limit, KVE_DATATYPE kind) {
  char source[128];
  if (kind == KVE_TIME) {
    GetProfileStringA("intl", "sTimeFormat", "hh:mm", source, 100);
    // At most 99 characters were read, so the suffix fits in source.
    if (GetProfileIntA("intl", "iTime", 1) == 0) strcat(source, " AM/PM");
  } else {
    GetProfileStringA("intl", "sShortDate", "mm/dd/yy", source, 100);
  }
  Out out{buffer, limit, (int)strlen(buffer)};
  return translate(out, source);
}

bool kveBuildCurrencyMask(char* buffer, int digits) {
  const KveLocale& l = kveLocale();
  char integer[kMaskLimit + 1] = "";
  Out whole{integer, kMaskLimit, 0};
  int count = digits - (l.currency_digits > 0 ? l.currency_digits : 0);
  if (count > 0) {
    int group = l.mon_grouping;
    // The leftmost group takes the remainder. With 9 digits, 2 of them decimals, and groups of 3,
    // count is 7 and first is 1, giving "#,###,###" and then ".00".
    int first = count % group == 0 ? group : count % group;
    for (int done = 0, size = first; done < count; done += size, size = group) {
      if (done && !whole.put(",")) return false;
      for (int k = 0; k < size; ++k)
        if (!whole.put("#")) return false;
    }
  }
  char decimals[kMaskLimit + 1] = "";
  Out part{decimals, kMaskLimit, 0};
  if (l.currency_digits > 0) {
    if (!part.put(".")) return false;
    for (int k = 0; k < l.currency_digits; ++k)
      if (!part.put("0")) return false;
  }
  // The number parts are complete before buffer is touched; it must hold 256 bytes.
  buffer[0] = '\0';
  Out out{buffer, kMaskLimit, 0};
  bool before = l.currency_position == 0 || l.currency_position == 2;
  if (before && !out.put(l.currency)) return false;
  if (!out.put(integer) || !out.put(decimals)) return false;
  if (!before && !out.put(l.currency)) return false;
  return true;
}
