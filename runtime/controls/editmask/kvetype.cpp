// Typing into string, date and time fields: what each placeholder accepts
// and writes, and where the caret goes after a write.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "kvefield.h"

namespace {

bool is_digit(unsigned int c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void pend(KVE_FIELD* f, const char* text) {
  // strncpy writes no terminator when the text fills the buffer, so the last byte is set by hand.
  strncpy(f->pending_overwrite, text, sizeof f->pending_overwrite - 1);
  f->pending_overwrite[sizeof f->pending_overwrite - 1] = '\0';
}

void pend_char(KVE_FIELD* f, unsigned int c) {
  char one[3] = {};
  // A key above 0xFF is a double-byte character with its lead byte in the high half; it is written
  // in that order.
  if (c > 0xFF) {
    one[0] = (char)(c >> 8);
    one[1] = (char)c;
  } else {
    one[0] = (char)c;
  }
  pend(f, one);
}

// Two characters written, the caret stopping after the first.
void pend_two(KVE_FIELD* f, char first, char second) {
  char two[3] = {first, second, '\0'};
  pend(f, two);
  f->state |= kveTwoPending;
}

// Where a keystroke lands: the text, the caret's character index, and the
// run of the mask character there.
struct Spot {
  std::string text;
  int index;
  int run_index;  // equal characters before it within the run
  int run_length;
  // The text character at a distance from the caret ('\0' outside).
  char at(int delta) const {
    // The distance is in characters and is turned into bytes here, so double-byte text before the
    // caret does no harm to it.
    int i = kveByteOffset(text, index + delta);
    return i >= 0 && i < (int)text.size() ? text[(size_t)i] : '\0';
  }
};

Spot spot_of(KVE_FIELD* f, const std::string& text, int index) {
  Spot s{text, index, 0, 1};
  unsigned int m = kveUpper(kveMaskAt(f, text, index));
  auto same = [&](int i) {
    unsigned int o = kveMaskAt(f, text, i);
    // A '~' position never joins a run. In YYYY with the caret on the third Y, run_index is 2 and
    // run_length is 4.
    return o != '~' && kveUpper(o) == m;
  };
  while (index - s.run_index - 1 >= 0 && same(index - s.run_index - 1)) ++s.run_index;
  int after = 0;
  while (index + after + 1 < kveMaskLength(f) && same(index + after + 1)) ++after;
  s.run_length = s.run_index + after + 1;
  return s;
}

// The digits shown in the run of a date part, -1 when they do not read.
int part_value(KVE_FIELD* f, const std::string& text, char part) {
  int length = kveMaskLength(f);
  for (int i = 0; i < length; ++i) {
    // The first run of the letter decides; later runs of it are not looked at.
    if (kveUpper(kveMaskAt(f, text, i)) != (unsigned char)part) continue;
    Spot s = spot_of(f, text, i);
    int at = kveByteOffset(text, i);
    // Digits take one byte each, so the run length serves as the byte count and this check keeps
    // the reads inside the text.
    if (at + s.run_length > (int)text.size()) return -1;
    int value = 0;
    for (int k = 0; k < s.run_length; ++k) {
      char c = text[(size_t)(at + k)];
      // One blank or letter makes the whole part unreadable, so a month shown by name gives -1.
      if (!is_digit((unsigned char)c)) return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  }
  return -1;
}

// The era named in the text's era-name part and the era year shown; -1 and
// 0 when they do not read.
struct EraShown {
  int era = -1;
  int year = 0;
  bool parts = false;  // the mask has era parts
};

EraShown era_shown(KVE_FIELD* f, const std::string& text) {
  EraShown e;
  int length = kveMaskLength(f);
  for (int i = 0; i < length; ++i) {
    unsigned int m = kveUpper(kveMaskAt(f, text, i));
    if (m == 'G') {
      e.parts = true;
      int at = kveByteOffset(text, i);
      if (at + 4 <= (int)text.size()) e.era = kveEraByName(text.c_str() + at);
      // The name covers two mask characters; the second is passed over so that the lookup does not
      // start in its middle.
      i += 1;
    }
  }
  e.year = part_value(f, text, 'N');
  if (e.year < 0) e.year = 0;
  return e;
}

bool month_before_hour(KVE_FIELD* f, const std::string& text, int index) {
  // An M placeholder is a month only while no H stands before it.
  for (int i = 0; i < index; ++i)
    if (kveUpper(kveMaskAt(f, text, i)) == 'H') return false;
  return true;
}

// The shown date read by the mask, for the checks of the date rules.
bool shown_date(KVE_FIELD* f, const std::string& text, SH_TIME* out) {
  SH_TIME* t = kveParseDateText(f, text.c_str());
  if (!t) return false;
  *out = *t;
  // The parser's result belongs to the field's pool, so it is copied out and released here.
  kveFree(f, t);
  return true;
}

bool rule_minute(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (!is_digit(c)) return false;
  // 6 to 9 cannot be the tens of a minute, so 7 is written as 07.
  if (s.run_index == 0 && c >= '6') pend_two(f, '0', (char)c);
  else pend_char(f, c);
  return true;
}

bool rule_hour(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (!is_digit(c)) return false;
  // The pair describes the last ten: with AM/PM it allows 10 to 12, otherwise 20 to 23. In a
  // 24-hour field 3 on the first position becomes 03, 2 before a shown 7 is refused because it
  // would read 27, and 4 after a 2 is refused as well.
  bool twelve = (f->state & kveAmPm) != 0;
  char high = twelve ? '1' : '2';
  char limit = twelve ? '3' : '4';
  if (s.run_index == 0) {
    if (c > (unsigned)high) {
      pend_two(f, '0', (char)c);
      return true;
    }
    if (c == (unsigned)high && s.at(1) >= limit) return false;
  } else if (s.at(-1) == high && c >= (unsigned)limit) {
    return false;
  }
  pend_char(f, c);
  return true;
}

// Month names: the letters before the caret and the key begin a name; a
// month shorter than the day shown gives way to the next with the same
// beginning, except on the third letter. The rest of the name is written.
bool rule_month_name(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (c > 0xFF) return false;
  std::string typed;
  // The letters already shown before the caret count as typed, and case is ignored.
  for (int k = s.run_index; k > 0; --k) typed += (char)kveUpper((unsigned char)s.at(-k));
  typed += (char)kveUpper(c);
  int day = part_value(f, s.text, 'D');
  SH_TIME shown;
  // The year used when none is shown is a leap year, so 29 February remains possible.
  int year = shown_date(f, s.text, &shown) && shown.year != SH_NO_DATE ? kveFullYear(shown.year, f->year_digits) : 2000;
  for (int m = 0; m < 12; ++m) {
    std::string name = kveMonthName(m);
    for (char& ch : name) ch = (char)kveUpper((unsigned char)ch);
    if (name.compare(0, typed.size(), typed) != 0) continue;
    // With English names, J followed by U finds June first; if the day shown is 31, June is too
    // short and July is written. On the third letter the day is not checked, so June can still be
    // chosen by typing its N.
    if (s.run_index < 2 && day > kveMonthLength(m, year)) continue;
    // Only the tail from the caret to the end of the run is written, in the name's own case.
    std::string rest = std::string(kveMonthName(m)).substr((size_t)s.run_index, (size_t)(s.run_length - s.run_index));
    pend(f, rest.c_str());
    f->state |= kveTwoPending;
    return true;
  }
  return false;
}

bool rule_month(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (s.run_length == 3) return rule_month_name(f, c, s);
  if (!is_digit(c)) return false;
  char tens = s.run_index == 0 ? (char)c : s.at(-1);
  char units = s.run_index == 0 ? s.at(1) : (char)c;
  // The month is measured against the day only when both digits are settled. On the first position
  // the units may still change, except when a zero is put in front of the key.
  bool check = s.run_index != 0;
  if (s.run_index == 0) {
    // 5 on the first position can only mean 05, so the month is complete with one key.
    if (c > '1') {
      pend_two(f, '0', (char)c);
      tens = '0';
      units = (char)c;
      check = true;
    } else if (c == '1' && units >= '3') {
      pend_two(f, '1', '0');
      units = '0';
    } else {
      pend_char(f, c);
    }
  } else {
    if (tens == '1' && c >= '3') return false;
    pend_char(f, c);
  }
  SH_TIME shown;
  // The pending text is already filled at this point. A refusal is still harmless to the field
  // because kveTypeChar returns before it writes.
  if (!shown_date(f, s.text, &shown)) return false;
  int month = is_digit((unsigned char)tens) && is_digit((unsigned char)units) ? (tens - '0') * 10 + (units - '0') : -1;
  // With day 31 shown, month 04 is refused. The length is asked for with the month counted from 0,
  // while the era check below takes it from 1.
  if (check && shown.year != SH_NO_DATE && month >= 1 && month <= 12 &&
      shown.day > kveMonthLength(month - 1, kveFullYear(shown.year, f->year_digits)))
    return false;
  EraShown e = era_shown(f, s.text);
  // A first digit that leads to 00 or 10 is let through without the era check, as the units typed
  // next may bring the month into the era.
  bool tens_before_zero = s.run_index == 0 && (c == '0' || c == '1') && units == '0';
  if (e.parts && e.year && e.era >= 0 && month >= 1 && !tens_before_zero && !kveDateInEra(e.era, e.year, month, 0))
    return false;
  return true;
}

bool rule_day(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (!is_digit(c)) return false;
  // A month that does not read as a number, such as a name, leaves the limit at 31.
  int month = part_value(f, s.text, 'M');
  int length = 31;
  if (month >= 1 && month <= 12) {
    SH_TIME shown;
    int year = shown_date(f, s.text, &shown) && shown.year != SH_NO_DATE ? kveFullYear(shown.year, f->year_digits) : 2000;
    length = kveMonthLength(month - 1, year);
  }
  if (s.run_index == 0) {
    char units = is_digit((unsigned char)s.at(1)) ? s.at(1) : '0';
    // With 19 shown, typing 3 would give 39; 30 still fits a month of 30 or 31 days, so 30 is
    // written. In February 30 is too long as well and the key is refused.
    if ((int)(c - '0') * 10 + (units - '0') > length) {
      if ((int)(c - '0') * 10 > length) return false;
      pend_two(f, (char)c, '0');
      return true;
    }
  } else {
    char tens = is_digit((unsigned char)s.at(-1)) ? s.at(-1) : '0';
    // With a limit of 30 and 3 already shown, a 1 is refused.
    if ((tens - '0') * 10 + (int)(c - '0') > length) return false;
  }
  EraShown e = era_shown(f, s.text);
  if (e.parts && e.year && e.era >= 0 && month >= 1) {
    char tens = s.run_index == 0 ? (char)c : s.at(-1);
    char units = s.run_index == 0 ? s.at(1) : (char)c;
    // As with months, tens of 0 to 3 before a zero are not held against the era yet, because the
    // units are still to come.
    bool low_tens_before_zero = s.run_index == 0 && c < '4' && units == '0';
    int day = (tens - '0') * 10 + (units - '0');
    if (!low_tens_before_zero && !kveDateInEra(e.era, e.year, month, day)) return false;
  }
  pend_char(f, c);
  return true;
}

bool rule_era_year(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (!is_digit(c)) return false;
  char tens = s.run_index == 0 ? (char)c : s.at(-1);
  char units = s.run_index == 0 ? s.at(1) : (char)c;
  int year = (is_digit((unsigned char)tens) ? tens - '0' : 0) * 10 + (is_digit((unsigned char)units) ? units - '0' : 0);
  // Era years start at 1, so a key that would leave 00 is refused.
  if (year == 0) return false;
  EraShown e = era_shown(f, s.text);
  if (e.era >= 0) {
    int month = part_value(f, s.text, 'M'), day = part_value(f, s.text, 'D');
    // Parts that do not read are passed as 0, and the year is then judged without them.
    if (!kveDateInEra(e.era, year, month > 0 ? month : 0, day > 0 ? day : 0)) return false;
  }
  pend_char(f, c);
  return true;
}

// Era names: a letter of an era's abbreviation on the first position, the
// name's second character on the second; the name written from the caret.
bool rule_era_name(KVE_FIELD* f, unsigned int c, const Spot& s) {
  int era = -1;
  if (s.run_index == 0) {
    if (c > 0xFF) return false;
    for (int e = 0; e < 4; ++e)
      if (kveEras[e].abbreviation[0] == (char)kveUpper(c)) era = e;
  } else {
    int first = kveByteOffset(s.text, s.index - 1);
    // The second position needs a real first character before it and a double-byte key. The two
    // make up the four bytes that are looked up as a name.
    if (first + 2 > (int)s.text.size() || s.text[(size_t)first] == ' ' || s.text[(size_t)first] == '?' || c <= 0xFF)
      return false;
    char name[5] = {s.text[(size_t)first], s.text[(size_t)first + 1], (char)(c >> 8), (char)c, '\0'};
    era = kveEraByName(name);
  }
  if (era < 0) return false;
  int year = part_value(f, s.text, 'N');
  if (year > 0) {
    int month = part_value(f, s.text, 'M'), day = part_value(f, s.text, 'D');
    if (!kveDateInEra(era, year, month > 0 ? month : 0, day > 0 ? day : 0)) return false;
  }
  // From the second position on, the two bytes of the first character are left out, as they
  // already stand in the text.
  pend(f, (const char*)kveEras[era].name + (s.run_index == 0 ? 0 : 2));
  return true;
}

bool rule_day_of_year(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (!is_digit(c)) return false;
  SH_TIME shown;
  // Without a year the limit is 365, since 2001 is not a leap year.
  int year = shown_date(f, s.text, &shown) && shown.year != SH_NO_DATE ? kveFullYear(shown.year, f->year_digits) : 2001;
  int bound = kveIsLeap(year) ? 366 : 365;
  // The three digits are read from the start of the run, whatever the caret's position, and the
  // key then replaces its own. A position that is not a digit counts as 0.
  char digits[3] = {s.at(-s.run_index), s.at(1 - s.run_index), s.at(2 - s.run_index)};
  digits[s.run_index < 3 ? s.run_index : 2] = (char)c;
  int value = 0;
  for (char d : digits) value = value * 10 + (is_digit((unsigned char)d) ? d - '0' : 0);
  // With 150 shown, 4 on the first position would give 450, so 04 is written and the text reads
  // 040. On the last position no such shift is possible: 7 over 365 gives 367 and is refused.
  if (value > bound) {
    if (s.run_index == 2) return false;
    pend_two(f, '0', (char)c);
    return true;
  }
  pend_char(f, c);
  return true;
}

bool rule_year(KVE_FIELD* f, unsigned int c, const Spot& s) {
  if (!is_digit(c)) return false;
  pend_char(f, c);
  // The year is checked only when its last digit is typed; until then it is a mixture of old and
  // new digits.
  if (s.run_index != s.run_length - 1) return true;
  SH_TIME shown;
  // Without a readable date there is nothing to check.
  if (!shown_date(f, s.text, &shown) || shown.year == SH_NO_DATE) return true;
  int year = 0;
  for (int k = s.run_index; k > 0; --k) year = year * 10 + (s.at(-k) - '0');
  year = year * 10 + (int)(c - '0');
  // Two digits turn at 50: 49 is 2049 and 50 is 1950.
  int full = s.run_length == 2 ? (year < 50 ? 2000 + year : 1900 + year) : year;
  // Month 1 is February here, so with 29 February shown the year 2023 is refused and 2024
  // accepted.
  if (shown.month == 1 && shown.day >= 29 && !kveIsLeap(full)) return false;
  return true;
}

// The keystroke rule of a placeholder; an accepted character is left in the
// pending text.
bool apply_rule(KVE_FIELD* f, const KVE_MASKCHAR* m, unsigned int c, const Spot& s) {
  switch (m->rule) {
    case kveRuleDigit:
      if (!is_digit(c)) return false;
      pend_char(f, c);
      return true;
    case kveRuleAlnum:
      if (!is_digit(c) && !is_letter(c)) return false;
      pend_char(f, c);
      return true;
    case kveRuleAny:
      // A control character is accepted but leaves nothing pending, so the text stays as it is.
      if (c > 0xFF || (c >= 0x20 && c != 0x7F)) pend_char(f, c);
      return true;
    case kveRuleUpper:
    case kveRuleLower:
      if (c > 0xFF) return false;
      pend_char(f, (unsigned)(m->rule == kveRuleUpper ? kvstg_ansitoupper((int)c) : kvstg_ansitolower((int)c)));
      return true;
    case kveRuleYear: return rule_year(f, c, s);
    case kveRuleMonth:
      if (f->type == KVE_TIME || !month_before_hour(f, s.text, s.index)) return rule_minute(f, c, s);
      return rule_month(f, c, s);
    // Two places are a day of the month; a run of another length is taken as the day of the year.
    case kveRuleDay: return s.run_length == 2 ? rule_day(f, c, s) : rule_day_of_year(f, c, s);
    case kveRuleDayOfYear: return rule_day_of_year(f, c, s);
    case kveRuleHour: return rule_hour(f, c, s);
    case kveRuleMinute: return rule_minute(f, c, s);
    case kveRuleEraYear: return rule_era_year(f, c, s);
    case kveRuleEraName: return rule_era_name(f, c, s);
    case kveRuleNumber: return false;
  }
  return false;
}

}  // namespace

int kveTypeChar(KVE_FIELD* f, unsigned int c, LPARAM) {
  KVE_UtilSetFormatRect(f->window);
  // Emptied first, because its length later tells whether the key wrote anything.
  f->pending_overwrite[0] = '\0';
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  int caret = sel.start;
  int index = kveCharIndex(text, caret);
  const KveLocale& l = kveLocale();
  // On the AM/PM position the first byte of either marker writes that whole marker. The case must
  // match, and the morning marker wins if both begin alike.
  bool am_pm = (f->type == KVE_TIME || f->type == KVE_DATETIME) && (f->state & kveAmPm) && caret == f->ampm_position &&
               c <= 0xFF && ((unsigned char)l.morning[0] == c || (unsigned char)l.afternoon[0] == c);
  if (am_pm) {
    pend(f, (unsigned char)l.morning[0] == c ? l.morning : l.afternoon);
  } else {
    if (index + 1 > kveMaskLength(f)) return 1;
    unsigned int m = kveMaskAt(f, text, index);
    const KVE_MASKCHAR* entry = kveIsPlaceholder(f, m) ? kveFindMaskChar(m, f->type) : nullptr;
    if (entry) {
      // A space blanks one position without asking the placeholder's rule.
      if (c == ' ') {
        pend_char(f, c);
      } else if (!apply_rule(f, entry, c, spot_of(f, text, index))) {
        // A rule may set this flag and then refuse the key; left on, it would put the caret in the
        // wrong place after a later write.
        f->state &= ~kveTwoPending;
        if (kveUpper(m) == 'N' || (c == '2' && kveUpper(m) == 'M') || kveIsDateType(f->type)) {
          MessageBeep(0);
          return 1;
        }
        // Typing a literal jumps behind its next occurrence.
        int length = kveCharIndex(text, (int)text.size());
        // In a string field showing 12-34, typing '-' on the first digit moves the caret before
        // the 3 and writes nothing. Date types have beeped and returned before this.
        for (int i = index + 1; i < length; ++i) {
          int at = kveByteOffset(text, i);
          unsigned int here = kveCharBytes(text.c_str() + at) == 2
                                  ? ((unsigned char)text[(size_t)at] << 8) | (unsigned char)text[(size_t)at + 1]
                                  : (unsigned char)text[(size_t)at];
          if (here == c && kveMaskAt(f, text, i) != '~') {
            kveSetCaret(f, kveByteOffset(text, i + 1));
            return 1;
          }
        }
        MessageBeep(0);
        return 1;
      }
    } else if (caret < (int)f->first_position) {
      // A key typed on a literal ahead of the first input position is applied at that position
      // instead, so caret, index and mask entry are all taken again.
      caret = (int)f->first_position;
      kveSetCaret(f, caret);
      index = kveCharIndex(text, caret);
      m = kveMaskAt(f, text, index);
      entry = kveIsPlaceholder(f, m) ? kveFindMaskChar(m, f->type) : nullptr;
      if (!entry || !apply_rule(f, entry, c, spot_of(f, text, index))) {
        MessageBeep(0);
        return 1;
      }
    } else {
      MessageBeep(0);
      return 1;
    }
  }
  int written = (int)strlen(f->pending_overwrite);
  if (written) {
    int chars = kveCharIndex(std::string(f->pending_overwrite), written);
    kveRedraw(f, false);
    // As many characters are selected as will be written, so typing overwrites and the text stays
    // in line with the mask. The end is clamped to the end of the text.
    kveSelect(f, caret, std::min((int)text.size(), kveByteOffset(text, index + chars)));
    kveReplaceSelection(f, f->pending_overwrite);
    kveRedraw(f, true);
    // Read again, because replacing single-byte characters with double-byte ones moves the offsets
    // behind them.
    std::string now = kveText(f);
    bool two = (f->state & kveTwoPending) != 0;
    f->state &= ~kveTwoPending;
    // After 7 became 07 the caret stands on the 7, so the next key can still replace it.
    if (chars >= 2 && two) {
      kveSetCaret(f, kveByteOffset(now, index + 1));
    } else {
      // The caret stands behind what was written.
      kveSetCaret(f, std::min((int)now.size(), kveByteOffset(now, index + chars)));
    }
  }
  // Taken from the control and not from the index above, because a key that wrote nothing has
  // skipped the caret placement.
  int at = kveCharIndex(kveText(f), kveGetSel(f).start);
  if (kveStepsToPlaceholder(f, at - 1, 1) == 0) {
    if (f->state & kveAutoskip) kveMoveCaret(f, VK_RIGHT, 0);
    else kveSetCaret(f, kveGetSel(f).start);
  } else if (kveSkipLiterals(f, at)) {
    kveSetCaret(f, kveGetSel(f).end);
  }
  return 1;
}
