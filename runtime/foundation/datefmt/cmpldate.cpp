// The compiler of date-time masks.
#include <string.h>

#include "fixedtexts.h"
#include "fmtcodes.h"
#include "fmtcompile.h"
#include "localemask.h"

using namespace kvfmt;

namespace {

struct DateCompiler {
  CodeOut out;
  int sections;       // sections opened so far
  int section_start;  // index of the current section's first code
  bool twelve_hour;   // an AM/PM marker is in the section
  bool after_hour;    // an hour code with no minute or half-day marker since
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A section becomes a 12-hour section: the hour codes it has so far too.
void make_twelve_hour(DateCompiler& c) {
  unsigned char* p = c.out.buf + c.section_start;
  unsigned char* end = c.out.buf + c.out.len;
  while (p < end) {
    if (is_lead_pair(p)) {
      p += 2;
      continue;
    }
    if (*p == kDtHour || *p == kDtHour2) *p = static_cast<unsigned char>(*p + (kDtHour12 - kDtHour));
    p += *p == kDtFraction ? 2 : 1;
  }
  c.twelve_hour = true;
}

// The code of a run of one letter, or the error of a run of that length.
int letter_run(DateCompiler& c, char letter, int run, unsigned char* code) {
  auto pick = [&](int low, int high, int first, int error) {
    if (run < low || run > high) return error;
    *code = static_cast<unsigned char>(first + run - low);
    return SHFMT_OK;
  };
  switch (letter) {
    case 'M':
      if (c.after_hour) {
        c.after_hour = false;
        return pick(1, 2, kDtMinute, SHFMT_ERR_MINUTE);
      }
      return pick(1, 4, kDtMonth, SHFMT_ERR_MONTH);
    case 'D':
      return pick(1, 4, kDtDay, SHFMT_ERR_DAY);
    case 'Y':
      if (run != 2 && run != 4) return SHFMT_ERR_YEAR;
      *code = run == 2 ? kDtYear2 : kDtYear4;
      return SHFMT_OK;
    case 'H':
      c.after_hour = true;
      return pick(1, 2, c.twelve_hour ? kDtHour12 : kDtHour, SHFMT_ERR_HOUR);
    case 'S':
      return pick(1, 2, kDtSecond, SHFMT_ERR_SECOND);
    case 'F':  // the digit count follows the code
      if (run > 6) return SHFMT_ERR_FRACTION;
      *code = kDtFraction;
      return SHFMT_OK;
    case 'G':
      return pick(2, 2, kDtEra, SHFMT_ERR_MONTH);
    case 'N':
      return pick(1, 2, kDtEraYear, SHFMT_ERR_MONTH);
    default:  // 'W'
      return pick(1, 2, kDtWeekdayChar, SHFMT_ERR_MONTH);
  }
}

int compile_text(DateCompiler& c, const char* p, bool nested);

// The keyword or colour of a bracket.
int bracket(DateCompiler& c, const Bracket& b, bool nested) {
  int e = SHFMT_OK;
  if (put_bracket_colour(c.out, b, true, kDtColour, kDtColourEnd, &e)) return e;
  auto is = [&](const char* english, int japanese) {
    return strcmp(b.text, english) == 0 || strcmp(b.text, fixed_text(japanese)) == 0;
  };
  if (is("CURRENT", kKeyCurrent)) return c.out.put(kDtCurrent);
  LocaleMask which;
  if (is("SHORTDATE", kKeyShortDate) || is("GENERAL", kKeyGeneral))
    which = kShortDateMask;
  else if (is("LONGDATE", kKeyLongDate))
    which = kLongDateMask;
  else if (is("TIME", kKeyTime))
    which = kTimeMask;
  else
    return SHFMT_ERR_KEYWORD;
  if (nested) return SHFMT_ERR_KEYWORD;  // a locale mask names no keyword
  char mask[kLocaleMaskRoom];
  locale_mask(which, mask);
  return compile_text(c, mask, true);
}

// A quoted literal; p is behind the opening quote and is left behind the
// closing one. In single quotes two quotes stand for one.
int quoted(DateCompiler& c, const char*& p, char quote) {
  for (;;) {
    int n = mask_char(p);
    if (n == 0) return SHFMT_ERR_END;
    if (n == 1 && *p == quote) {
      if (quote == '\'' && p[1] == '\'') {
        if (int e = c.out.put('\'')) return e;
        p += 2;
        continue;
      }
      ++p;
      return SHFMT_OK;
    }
    if (int e = put_literal(c.out, p, n, true)) return e;
    p += n;
  }
}

// Compiles mask text into the current section. A nested text (a keyword's
// locale mask) contributes its first section only.
int compile_text(DateCompiler& c, const char* p, bool nested) {
  static const char* const kHalfDay[] = {"AM/PM", "am/pm", "A/P", "a/p"};
  for (int n; (n = mask_char(p)) != 0;) {
    if (n == 2) {
      if (int e = put_literal(c.out, p, 2, true)) return e;
      p += 2;
      continue;
    }
    char u = upper(*p);
    if (*p == ';') {
      if (nested) return SHFMT_OK;
      if (c.sections == 3) return SHFMT_ERR_SECTIONS;
      if (int e = c.out.put(kDtEnd)) return e;
      if (int e = c.out.put(static_cast<unsigned char>(kDtFirstMarker + c.sections++))) return e;
      c.section_start = c.out.len;
      c.twelve_hour = c.after_hour = false;
      ++p;
    } else if (strchr("MDYHSFGNW", u)) {
      int run = 1;
      while (upper(p[run]) == u) ++run;
      unsigned char code;
      if (int e = letter_run(c, u, run, &code)) return e;
      if (int e = c.out.put(code)) return e;
      if (code == kDtFraction)
        if (int e = c.out.put(static_cast<unsigned char>(run))) return e;
      p += run;
    } else if (u == 'A') {
      int k = 0;
      while (k < 4 && strncmp(p, kHalfDay[k], strlen(kHalfDay[k])) != 0) ++k;
      if (k == 4) return SHFMT_ERR_HALFDAY;
      make_twelve_hour(c);
      c.after_hour = false;
      if (int e = c.out.put(static_cast<unsigned char>(kDtAmPm + k))) return e;
      p += strlen(kHalfDay[k]);
    } else if (*p == '\\') {
      int m = mask_char(p + 1);
      if (m == 0) return SHFMT_ERR_END;
      if (int e = put_literal(c.out, p + 1, m, true)) return e;
      p += 1 + m;
    } else if (*p == '\'' || *p == '"') {
      char quote = *p++;
      if (int e = quoted(c, p, quote)) return e;
    } else if (*p == '[') {
      Bracket b;
      ++p;
      if (int e = read_bracket(p, &b)) return e;
      if (int e = bracket(c, b, nested)) return e;
    } else {
      if (int e = put_literal(c.out, p, 1, true)) return e;
      ++p;
    }
  }
  return SHFMT_OK;
}

}  // namespace

int KVAPI shformatCmplDateTimeMask(SH_FORMAT* fmt, const char* mask, int size) {
  if (!fmt || size <= 0) return SHFMT_ERR_TOO_LARGE;
  DateCompiler c{{fmt, size, 0}, 1, 1, false, false};
  int e = c.out.put(kDtFirstMarker);
  if (!e) e = compile_text(c, mask ? mask : "", false);
  if (!e) e = c.out.put(kDtEnd);
  c.out.terminate();
  return e;
}
