// Typing and deleting in number and decimal fields: digits inserted into
// the integer part or written over it, the decimals overwritten, and the
// number laid out again by its mask after every change.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "kvefield.h"
#include "winctl.h"

namespace {

bool is_digit(unsigned int c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

bool overwrite(const KVE_FIELD* f) { return (f->state & kveOverwrite) != 0; }
// Changes the bit directly. kveSetOverwrite sets it too, but clears it again for number masks that
// hold a "#" and no literals.
void set_overwrite(KVE_FIELD* f, bool on) { f->state = on ? f->state | kveOverwrite : f->state & ~kveOverwrite; }

// room must hold two bytes. A pending text is one character at most, and an empty one means
// nothing is pending.
void pend(char* room, unsigned int c) {
  room[0] = (char)c;
  room[1] = '\0';
}

std::string mask_text(const KVE_FIELD* f) { return f->mask ? f->mask : ""; }

// The integer part is as long as the mask's.
bool integer_full(KVE_FIELD* f, const std::string& text) {
  // For "#,##0.00" the offset is 5, so "1,234.50" is full and "234.50", with its separator at 3,
  // still takes a digit.
  return kveDecimalOffset(f, mask_text(f), true) == kveDecimalOffset(f, text, false);
}

// The digit rule of "#" and "0": 0 refused, 1 accepted into a pending text.
int digit_rule(KVE_FIELD* f, unsigned int c, int p, const std::string& text) {
  bool sign = c == '+' || c == '-';
  if (!is_digit(c) && !sign) return 0;
  if (sign && p != (int)f->first_position) return 0;
  int sep = kveDecimalOffset(f, text, false);
  // Decimals have fixed places, so a digit behind the separator replaces the one at the caret,
  // unless a selection has just been typed over. An offset of 0 counts as no separator.
  if (f->decimal_places && sep && p > sep) {
    pend((f->state & kveJustReplaced) ? f->pending_insert : f->pending_overwrite, c);
    return 1;
  }
  char here = p < (int)text.size() ? text[(size_t)p] : '\0';
  // A sign at the caret gives way to the new character instead of being pushed along.
  if (is_sign(here)) {
    pend(f->pending_overwrite, c);
    return 1;
  }
  if (f->decimal_places) {
    if (integer_full(f, text)) {
      set_overwrite(f, true);
      // The integer part is full and the caret stands on the separator, so there is no digit here
      // to write over.
      if (p == sep) return 0;
    }
  } else if (text.size() == f->display_length) {
    set_overwrite(f, true);
  }
  if (overwrite(f) && !(f->state & kveJustReplaced)) {
    pend(f->pending_overwrite, c);
  } else if (!(f->format_flags & KVE_FMT_LITERALS)) {
    const std::string mask = mask_text(f);
    bool comma_here = p < (int)mask.size() && mask[(size_t)p] == ',';
    // When the text is full and the mask has a comma here, the digit is accepted but nothing
    // becomes pending, and the text stays as it is.
    if (!(text.size() == f->display_length && comma_here)) pend(f->pending_insert, c);
    // Looks one digit ahead: with a display length of 3 and "12" in the field, this digit fills
    // the number, so overwriting is switched on.
    if (!f->decimal_places && text.size() + 1 >= f->display_length) set_overwrite(f, true);
  } else {
    pend(f->pending_overwrite, c);
  }
  return 1;
}

int position_behind_separator(KVE_FIELD* f) {
  std::string now = kveText(f);
  return kveDecimalOffset(f, now, false) + 1;
}

// The text with the characters of [from, to) taken out, or each replaced by
// "0" where zero is set.
std::string edited(const std::string& text, int from, int to, bool zero) {
  std::string out = text.substr(0, (size_t)from);
  if (zero) out.append((size_t)(to - from), '0');
  out += text.substr((size_t)std::min((int)text.size(), to));
  return out;
}

}  // namespace

// Reads given, or the field's own text when given is null, as a number, and shows it as the mask
// lays it out. Returns how much longer the shown text became, measured against what the field held
// before, even when given is passed. 0 means the same length, but also a text that is too long or
// a format that failed.
int kveReformatNumber(KVE_FIELD* f, const char* given) {
  std::string text = given ? given : kveText(f);
  if (text.size() > (given ? 255u : 254u)) return 0;
  std::string old = kveText(f);
  const KveLocale& l = kveLocale();
  std::string digits;
  bool literals = (f->format_flags & KVE_FMT_LITERALS) != 0;
  for (size_t i = 0; i < text.size();) {
    // The currency text is skipped as a whole before single characters are looked at, since a
    // decimal character inside it would otherwise end up in the number.
    if (!literals && (f->state & kveCurrency) && l.currency_length &&
        text.compare(i, (size_t)l.currency_length, l.currency) == 0) {
      i += (size_t)l.currency_length;
      continue;
    }
    char c = text[i];
    // With literals in the mask a "-" counts only as the very first character, because further on
    // it may be a literal between digits.
    if (is_digit((unsigned char)c) || c == '+' || (c == '-' && (!literals || i == 0))) digits += c;
    else if (c == l.decimal) digits += '.';
    // Steps by whole characters, so the second byte of a double-byte character is not read as a
    // character of its own.
    i += (size_t)kveCharBytes(text.c_str() + i);
  }
  KVE_FORMATTED* r;
  if (f->type == KVE_NUMBER) {
    double value = atof(digits.c_str());
    if (f->state & kvePercent) value *= 0.01;
    r = KVE_FmtFormatData(f->window, &value);
  } else {
    SH_DEC d, rounded;
    ZeroDecimal(&d);
    // A text without a digit, such as "" or "-", is not converted and stays zero.
    if (digits.find_first_of("0123456789") != std::string::npos) ConvAsciiToDecimal(&d, digits.c_str());
    RoundDecimal(&rounded, &d, (int16_t)f->decimal_places);
    // Rounding comes before the division because decimal_places counts the digits as shown: 12.34
    // becomes 0.1234, which would shrink to 0.12 if it were rounded to two places afterwards.
    if (f->state & kvePercent) {
      SH_DEC hundred;
      ConvAsciiToDecimal(&hundred, "100");
      DivideDecimal(&d, &rounded, &hundred);
      rounded = d;
    }
    r = KVE_FmtFormatData(f->window, &rounded);
  }
  if (!r) return 0;
  // Callers switch drawing off while they edit the raw text; it comes back on here, just before
  // the finished text is set.
  kveRedraw(f, true);
  kveSetWindowText(f, r->text);
  // r->text is measured before r goes back to the pool.
  int change = (int)strlen(r->text) - (int)old.size();
  kvstg_fee(f->pool, r);
  return change;
}

// digit_rule decides what happens to the character; this method applies the pending text through
// the base control, has the number laid out again and then places the caret. Each path returns 1,
// including those that refuse the character.
int kveTypeNumberChar(KVE_FIELD* f, unsigned int c, LPARAM) {
  KVE_UtilSetFormatRect(f->window);
  // Left-over pending text would be applied again, because the steps below only look at whether
  // each text is empty.
  f->pending_overwrite[0] = f->pending_insert[0] = '\0';
  std::string text = kveText(f);
  int p = kveGetSel(f).start;
  int index = kveCharIndex(text, p);
  int sep = kveDecimalOffset(f, text, false);
  if (index + 1 > kveMaskLength(f)) return 1;
  // With "12.34" the separator is at 2, so position 4 still takes a digit and position 5 is past
  // the last decimal.
  if (f->decimal_places && sep && p > sep + (int)f->decimal_places) return 1;
  char decimal = kveLocale().decimal;
  if (!digit_rule(f, c, p, text)) {
    if (c != (unsigned char)decimal || !f->decimal_places) {
      MessageBeep(0);
      return 1;
    }
    // The decimal key in the integer part drops the digits between caret and separator: with the
    // caret behind "12" in "1234.50" the number becomes 12.50, and typing goes on in the decimals.
    if (p < sep) {
      kveReformatNumber(f, (text.substr(0, (size_t)p) + text.substr((size_t)sep)).c_str());
      kveSetCaret(f, position_behind_separator(f));
      kveSetOverwrite(f);
      return 1;
    }
    if (p == sep) {
      kveSetCaret(f, sep + 1);
      return 1;
    }
    MessageBeep(0);
    return 1;
  }
  unsigned int m = kveMaskAt(f, text, index);
  // A character aimed at a literal is refused. Where the mask has "." or "," it is let through,
  // unless the text shows a thousands separator at the caret.
  if (!kveIsPlaceholder(f, m) && p < (int)text.size()) {
    if (text[(size_t)p] == kveLocale().thousand || (m != '.' && m != ',')) {
      MessageBeep(0);
      return 1;
    }
  }
  if (p < (int)f->first_position) {
    p = (int)f->first_position;
    kveSetCaret(f, p);
  }
  // A minus goes in without a new layout. "-" alone reads as zero, so reformatting now would lose
  // the sign before a digit could follow it.
  if (c == '-') {
    if (f->pending_overwrite[0]) {
      kveSelect(f, p, p + 1);
      kveBase(f, EM_REPLACESEL, TRUE, (LPARAM)f->pending_overwrite);
      kveSetCaret(f, p);
    } else if (f->pending_insert[0]) {
      kveBase(f, WM_CHAR, (WPARAM)(unsigned char)f->pending_insert[0], 1);
      kveSetCaret(f, p + 1);
    }
    return 1;
  }
  if (f->pending_overwrite[0]) {
    bool minus = p < (int)text.size() && text[(size_t)p] == '-';
    if (f->decimal_places && !overwrite(f)) kveRedraw(f, false);
    // The end is held to the text's length, so overwriting at the end appends.
    kveSelect(f, p, std::min((int)text.size(), p + (int)strlen(f->pending_overwrite)));
    kveReplaceSelection(f, f->pending_overwrite);
    if (f->decimal_places && !overwrite(f)) {
      if (p < sep) {
        if (kveReformatNumber(f, nullptr) != 0) kveSetCaret(f, position_behind_separator(f));
      } else {
        // The layout replaces the whole text, so the caret is read before it and put back after
        // it.
        int caret = kveGetSel(f).start;
        kveRedraw(f, true);
        if (f->state & (kvePercent | kveCurrency)) kveReformatNumber(f, nullptr);
        kveSetCaret(f, caret);
      }
    }
    if (minus) kveSetCaret(f, 1);
  } else if (f->pending_insert[0]) {
    kveRedraw(f, false);
    for (const char* q = f->pending_insert; *q; ++q) kveBase(f, WM_CHAR, (WPARAM)(unsigned char)*q, 1);
    // The raw digit is already in the text when the change is measured. Typing 4 behind "123"
    // gives "1234", then "1,234": the change is 1 and the caret goes to 3 + 1 + 1 = 5, the end. In
    // an empty field with decimals, 5 becomes "5.00", and adding the change of 3 would carry the
    // caret past the decimals, hence the separate case.
    int change = kveReformatNumber(f, nullptr);
    int caret = text.empty() && f->decimal_places ? (int)f->first_position + 1 : p + 1 + change;
    kveSetCaret(f, std::max(0, caret));
  }
  std::string now = kveText(f);
  int caret = kveGetSel(f).start;
  if (f->decimal_places) {
    if (integer_full(f, now)) set_overwrite(f, true);
    int now_sep = kveDecimalOffset(f, now, false);
    if (now_sep && caret > now_sep + (int)f->decimal_places) {
      if (f->state & kveAutoskip) kveMoveCaret(f, VK_RIGHT, 0);
      return 1;
    }
  } else if (now.size() == f->display_length) {
    set_overwrite(f, true);
  }
  // As long as the number has room the caret is already right. Once it is full, the caret has to
  // pass literals to reach the next digit to overwrite.
  if (!overwrite(f)) return 1;
  if (!kveSkipLiterals(f, kveCharIndex(now, caret))) {
    if (f->state & kveAutoskip) kveMoveCaret(f, VK_RIGHT, 0);
  } else {
    kveSetCaret(f, kveGetSel(f).end);
  }
  set_overwrite(f, false);
  return 1;
}

// Clears sel for a deletion, or for a character about to be typed over it when typed is set.
// Returns 0 when it cleared nothing.
int kveClearNumberSelection(KVE_FIELD* f, bool typed, unsigned int key, KveSel sel, const std::string& text) {
  bool letter = key <= 0xFF && ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z'));
  if (typed && letter) {
    MessageBeep(0);
    return 0;
  }
  bool whole = sel.start == 0 && sel.end >= (int)text.size();
  int start = std::max(sel.start, (int)f->first_position), end = sel.end;
  set_overwrite(f, false);
  // Makes digit_rule insert the character that follows rather than write it over the digit that
  // moved up to the caret.
  if (typed) f->state |= kveJustReplaced;
  bool deleting = key == VK_DELETE || key == VK_BACK;
  if (whole) {
    if (!typed && !deleting) return 0;
    KVE_FmtSetData(f->window, nullptr);
    if (!typed || !f->decimal_places) {
      kveSetCaret(f, (int)f->first_position);
      if (typed) set_overwrite(f, true);
      return 1;
    }
    // The separator is looked up again because clearing the data has changed the text.
    int sep = kveDecimalOffset(f, kveText(f), false);
    kveSetCaret(f, key == (unsigned char)kveLocale().decimal ? sep + 1 : (int)f->first_position);
    return 1;
  }
  if (!typed && !deleting) return 0;
  int sep = kveDecimalOffset(f, text, false);
  // Decimals are zeroed to keep their places. Typing 5 over "34" in "12.34" first gives "12.00";
  // clearing kveJustReplaced then lets the 5 replace the first zero, giving "12.50".
  if (f->decimal_places && sep && start > sep) {
    kveReformatNumber(f, edited(text, start, end, true).c_str());
    kveSetCaret(f, start);
    set_overwrite(f, true);
    f->state &= ~kveJustReplaced;
  } else if (f->decimal_places && sep && end > sep) {
    // The decimals are zeroed first because that keeps the length, so start and sep still fit for
    // the cut in the integer part. Clearing "23.4" in "123.45" gives "123.05" and then "1.05"; the
    // separator itself stays.
    std::string zeroed = edited(text, sep + 1, end, true);
    kveReformatNumber(f, edited(zeroed, start, sep, false).c_str());
    kveSetCaret(f, position_behind_separator(f));
  } else {
    kveReformatNumber(f, edited(text, start, end, false).c_str());
    kveSetCaret(f, start);
  }
  return 1;
}

int kveDeleteNumber(KVE_FIELD* f, UINT vk) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  const KveLocale& l = kveLocale();
  if (sel.start != sel.end) {
    int cleared = kveClearSelection(f, false, vk);
    // An edit control drops its modified flag when its text is set, so the deletion marks the
    // field as changed itself.
    kveBase(f, EM_SETMODIFY, TRUE, 0);
    if (vk == VK_BACK) f->state |= kveBackDone;
    if (!cleared) {
      kveBase(f, EM_REPLACESEL, TRUE, (LPARAM) "");
      kveReformatNumber(f, nullptr);
      kveSetCaret(f, sel.start);
      if (vk == VK_DELETE) f->key_passed_on = 0;
    }
    return 1;
  }
  set_overwrite(f, false);
  int sep = kveDecimalOffset(f, text, false);
  if (vk == VK_DELETE) {
    f->key_passed_on = 1;
    int p = sel.start;
    // A thousands separator goes with the Delete; the decimal separator and
    // literals are stepped over to the next digit.
    if (p < (int)text.size() && text[(size_t)p] == l.thousand) text.erase((size_t)p, 1);
    while (p < (int)text.size() && !kveIsPlaceholder(f, kveMaskAt(f, text, kveCharIndex(text, p)))) ++p;
    if (p >= (int)text.size()) return 1;
    if (f->decimal_places && sep && p > sep) {
      bool hash = kveMaskAt(f, text, kveCharIndex(text, p)) == '#';
      // A decimal under "0" turns into a zero, one under "#" is taken out and the rest moves up:
      // deleting the 2 of "1.25" gives "1.05" or "1.5".
      kveReformatNumber(f, edited(text, p, p + 1, !hash).c_str());
      kveSetCaret(f, p + 1);
      set_overwrite(f, true);
    } else {
      int change = kveReformatNumber(f, edited(text, p, p + 1, false).c_str());
      kveSetCaret(f, change > 0 ? p + change : p);
    }
    return 1;
  }
  f->state |= kveBackDone;
  int q = sel.start - 1;
  if (q < 0) return 1;
  // Back on a separator takes the digit in front of it: with the caret behind the comma of
  // "1,234", the 1 goes and "234" remains.
  if (text[(size_t)q] == l.thousand || text[(size_t)q] == l.decimal) --q;
  if (q < 0) return 1;
  // On a literal nothing is deleted; the caret only moves to just behind the nearest digit place
  // on the left, ready for the next Back.
  if (!kveIsPlaceholder(f, kveMaskAt(f, text, kveCharIndex(text, q)))) {
    while (q > 0 && !kveIsPlaceholder(f, kveMaskAt(f, text, kveCharIndex(text, q)))) --q;
    kveSetCaret(f, q + 1);
    f->key_passed_on = 1;
    return 0;
  }
  if (f->decimal_places && sep && q > sep) {
    bool hash = kveMaskAt(f, text, kveCharIndex(text, q)) == '#';
    kveReformatNumber(f, edited(text, q, q + 1, !hash).c_str());
    kveSetCaret(f, q);
    set_overwrite(f, true);
    return 1;
  }
  // With literals and no decimals each digit keeps its place in the mask, so it is replaced by "0"
  // instead of closing the gap.
  if (!f->decimal_places && (f->format_flags & KVE_FMT_LITERALS)) {
    kveSelect(f, q, q + 1);
    kveReplaceSelection(f, "0");
    kveSetCaret(f, q);
    return 0;
  }
  int change = kveReformatNumber(f, edited(text, q, q + 1, false).c_str());
  // Back at the end of "1,234" leaves "123": q is 4, the change is -2, and the caret lands at 4 +
  // 1 - 2 = 3, again the end.
  kveSetCaret(f, std::max(0, q + 1 + change));
  return 1;
}
