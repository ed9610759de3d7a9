// The placeholders of the mask language and the walk that finds the mask
// character governing a character of a display text.
#include <string.h>

#include "fjstr.h"
#include "kvefield.h"

namespace {

// Lies outside the types 1 to 6, so it can mark an entry that serves all of them.
constexpr BYTE kAllTypes = 7;

// First match in table order is taken.
const KVE_MASKCHAR kMaskChars[31] = {
    {kveRuleDigit, '#', KVE_STRING},       {kveRuleNumber, '#', KVE_NUMBER},
    {kveRuleNumber, '#', KVE_DECIMAL},     {kveRuleDigit, '0', KVE_STRING},
    {kveRuleNumber, '0', KVE_NUMBER},      {kveRuleNumber, '0', KVE_DECIMAL},
    {kveRuleAlnum, 'A', KVE_STRING},       {kveRuleAny, 'X', kAllTypes},
    {kveRuleUpper, '!', KVE_STRING},       {kveRuleUpper, '!', kAllTypes},
    {kveRuleLower, '^', KVE_STRING},       {kveRuleLower, '^', kAllTypes},
    {kveRuleYear, 'Y', KVE_DATE},          {kveRuleYear, 'Y', KVE_DATETIME},
    {kveRuleMonth, 'M', KVE_DATE},         {kveRuleMonth, 'M', KVE_DATETIME},
    {kveRuleMonth, 'M', KVE_TIME},         {kveRuleDay, 'D', KVE_DATE},
    {kveRuleDay, 'D', KVE_DATETIME},       {kveRuleDayOfYear, 'J', KVE_DATE},
    {kveRuleDayOfYear, 'J', KVE_DATETIME}, {kveRuleHour, 'H', KVE_DATETIME},
    {kveRuleHour, 'H', KVE_TIME},          {kveRuleMinute, 'S', KVE_DATETIME},
    {kveRuleMinute, 'S', KVE_TIME},        {kveRuleDigit, 'F', KVE_TIME},
    {kveRuleDigit, 'F', KVE_DATETIME},     {kveRuleEraName, 'G', KVE_DATE},
    {kveRuleEraName, 'G', KVE_DATETIME},   {kveRuleEraYear, 'N', KVE_DATE},
    {kveRuleEraYear, 'N', KVE_DATETIME},
};

// The mask character at a display-character index: an escaped pair answers
// "~", a double-byte character its two bytes; past the end the last one.
unsigned int mask_walk(const char* mask, int index) {
  unsigned int last = 0;
  // i counts bytes and at counts display characters. In "a~-b" index 0 is "a", index 1 the escaped
  // pair, answered as "~", index 2 "b", and any larger index "b" again. An empty mask gives 0.
  for (int i = 0, at = 0; mask[i];) {
    unsigned int ch;
    int step;
    if (mask[i] == '~' && mask[i + 1]) {
      ch = '~';
      step = 1 + kveCharBytes(mask + i + 1);
    } else {
      step = kveCharBytes(mask + i);
      ch = step == 2 ? ((unsigned char)mask[i] << 8) | (unsigned char)mask[i + 1] : (unsigned char)mask[i];
    }
    if (at == index) return ch;
    last = ch;
    i += step;
    ++at;
  }
  return last;
}

bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first "." of the mask, escaped or not; -1 when none.
int mask_point(const char* mask, bool* escaped) {
  for (int i = 0; mask[i]; i += kveCharBytes(mask + i)) {
    if (mask[i] == '.') {
      *escaped = i > 0 && mask[i - 1] == '~';
      return i;
    }
  }
  *escaped = false;
  return -1;
}

}  // namespace

// The lead bytes of Shift-JIS. The codes 0xA1 to 0xDF between the two ranges are single-byte
// katakana and must not swallow the byte behind them.
bool kveIsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Trail bytes begin at 0x40 and so overlap the ASCII letters and "~"; a walk therefore has to step
// by whole characters.
bool kveIsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
unsigned char kveUpper(unsigned int ch) {
  return ch >= 'a' && ch <= 'z' ? (unsigned char)(ch - 'a' + 'A') : (unsigned char)ch;
}
// The marker is all upper or all lower case; "Am/Pm" is not one.
bool kveIsAmPm(const char* at) { return strncmp(at, "AM/PM", 5) == 0 || strncmp(at, "am/pm", 5) == 0; }
// Both markers are needed, because a zeroed record alone would read as a real date and midnight.
SH_TIME kveEmptyTime() {
  SH_TIME t = {};
  t.year = SH_NO_DATE;
  t.hour = SH_NO_TIME;
  return t;
}
// A lead byte directly before the terminator counts as one byte, so no walk steps over the end of
// the text.
int kveCharBytes(const char* text) { return kveIsLead((unsigned char)text[0]) && text[1] ? 2 : 1; }

int kveParseKind(KVE_DATATYPE type) { return type == KVE_DATE ? SHDT_DATE : type == KVE_TIME ? SHDT_TIME : SHDT_DATETIME; }
bool kveIsNumberType(KVE_DATATYPE type) { return type == KVE_NUMBER || type == KVE_DECIMAL; }
bool kveIsDateType(KVE_DATATYPE type) { return type == KVE_DATE || type == KVE_TIME || type == KVE_DATETIME; }

namespace {

// The placeholder entry of every byte for each type, the first match of the
// table; row 0 serves types outside 1 to 6.
struct MaskCharIndex {
  // The pointers lead into kMaskChars; null means that the byte is no placeholder for that type.
  const KVE_MASKCHAR* entry[7][256] = {};
  MaskCharIndex() {
    for (int type = 1; type <= 6; ++type) {
      for (int ch = 0; ch < 256; ++ch) {
        // Both cases of a letter share an entry, so "m" and "M" find the same one.
        unsigned char u = kveUpper((unsigned)ch);
        for (const KVE_MASKCHAR& m : kMaskChars) {
          if (m.ch == (char)u && (m.type == type || m.type == kAllTypes)) {
            entry[type][ch] = &m;
            break;
          }
        }
      }
    }
    for (int ch = 0; ch < 256; ++ch) {
      for (const KVE_MASKCHAR& m : kMaskChars) {
        if (m.ch == (char)kveUpper((unsigned)ch) && m.type == kAllTypes) {
          entry[0][ch] = &m;
          break;
        }
      }
    }
  }
};
// Built at the first edit mask's first look-up, not at the library's load.
const MaskCharIndex& mask_char_index() {
  // A local static is built once even when several threads ask at the same time.
  static const MaskCharIndex index;
  return index;
}

}  // namespace

const KVE_MASKCHAR* kveFindMaskChar(unsigned int ch, KVE_DATATYPE type) {
  // Double-byte characters are never placeholders, and the row has only 256 columns.
  if (ch > 0xFF) return nullptr;
  return mask_char_index().entry[type >= 1 && type <= 6 ? type : 0][ch];
}

// Case does not end a run: "Mm/DD" gives 2. An empty mask gives 0.
int kveRunLength(const char* mask) {
  unsigned char first = kveUpper((unsigned char)mask[0]);
  int n = 0;
  while (mask[n] && kveUpper((unsigned char)mask[n]) == first) ++n;
  return n;
}

// Counts bytes, not characters: "###~-##" gives 6, a double-byte character adds 2.
DWORD kveDisplayLength(const char* mask) {
  DWORD n = 0;
  for (int i = 0; mask[i];) {
    if (mask[i] == '~') {
      ++i;
      continue;
    }
    int step = kveCharBytes(mask + i);
    n += (DWORD)step;
    i += step;
  }
  return n;
}

unsigned int kveMaskCharAt(const char* mask, const char* text, KVE_DATATYPE type, int index) {
  if (!mask || !*mask) return 0;
  bool escaped;
  int point = mask_point(mask, &escaped);
  // Other masks line up with their text character by character. Numbers do not, as their text
  // grows and shrinks with the value, so below the text itself decides.
  if (!kveIsNumberType(type) || escaped) return mask_walk(mask, index);
  const KveLocale& l = kveLocale();
  // index counts characters; at is used as a byte offset into the text.
  int at = fmbsnbcnt(text, index);
  int length = (int)strlen(text);
  char c = at < length ? text[at] : '\0';
  // The text has the locale's separators, the mask "." and ",". With a decimal comma, the comma of
  // "12,5" is governed by ".".
  if (c == l.decimal && c) return '.';
  if (c == l.thousand && c) return ',';
  if (c && !is_digit(c) && !is_sign(c)) {
    return kveIsLead((unsigned char)c) && text[at + 1] ? ((unsigned char)c << 8) | (unsigned char)text[at + 1]
                                                         : (unsigned char)c;
  }
  const char* text_point = strchr(text, l.decimal);
  if (text_point && point >= 0 && at > text_point - text) {
    // Behind the separator the places are counted from it. For "12.50" under "#,##0.00" the last
    // digit is 2 behind, which is the mask's "0" at 5 + 2 = 7. Digits beyond the mask count as
    // "#".
    int behind = at - (int)(text_point - text);
    return point + behind < (int)strlen(mask) ? (unsigned char)mask[point + behind] : '#';
  }
  int mask_length = (int)strlen(mask);
  // Before the separator only a "0" or the same sign at the same offset is taken from the mask;
  // everything else, the end of the text included, counts as "#".
  if (c && is_digit(c) && at < mask_length && mask[at] == '0') return '0';
  if (c && is_sign(c) && at < mask_length && mask[at] == c) return (unsigned char)c;
  return '#';
}
