// The compiler of numeric masks.
#include <string.h>

#include <string>

#include "fmtcodes.h"
#include "fmtcompile.h"
#include "intl.h"
#include "numcurrency.h"

using namespace kvfmt;

namespace {

// Compiles a numeric mask into item codes: the currency keyword is expanded first, then the text
// is split at ';' into at most five sections, compiled one after the other. Each section is either
// a number, with one integer and one fraction run, or a digit picture in which each placeholder is
// an item. The choice is made by a scan beforehand, but may turn out wrong while items are
// written. This value then travels up through the error returns to compile, which drops the
// section's output and compiles it again as a picture.
const int kRestartAsPicture = -1;
const int kMaxSections = 5;
// The plus one keeps zero bytes out of the zero-terminated result, and 254 + 1 still fits a byte.
const int kMaxCount = 254;  // a count byte holds the count + 1

bool is_placeholder(char c) { return c == '#' || c == '0'; }

// A half-open range inside the expanded mask text, which compile owns; end is at the ';' or the
// terminator.
struct Section {
  const char* begin;
  const char* end;
  int number;  // 1 to 5
  bool picture;
};

// The output and the settings last for the whole mask; the other fields are reset by
// compile_section for each attempt at a section.
struct NumCompiler {
  CodeOut out;
  IntlSettings intl;
  int header;  // index of the current section's marker
  bool point, int_run, frac_run, exponent_next, exponent_done;
  // last_run is the length of the latest placeholder run, the exponent's included: 2 after
  // "#,##0.00".
  int kind, last_run, placeholders;
};

bool at_currency(const NumCompiler& c, const char* p) {
  size_t n = strlen(c.intl.currency);
  // An empty currency must match nothing: strncmp over 0 characters reports equality, and
  // compile_items would then stand still.
  return n && strncmp(p, c.intl.currency, n) == 0;
}

// A section that the number items cannot describe is laid out as a digit
// picture (with the country 1 only).
bool needs_picture(const NumCompiler& c, const Section& s) {
  for (const char* p = s.begin; p < s.end;) {
    int n = numeric_element(p);
    char ch = *p;
    if (mask_char(p) == 2) return true;
    if (n > 1) {  // an escape, a quoted text or a bracket
      p += n;
    } else if (at_currency(c, p)) {
      p += strlen(c.intl.currency);
    } else if (strchr("#0.%:+() ", ch) || (ch == ',' && is_placeholder(p[1])) ||
               (ch == '-' && p == s.begin && s.number == 2)) {
      ++p;
    } else if ((ch == 'E' || ch == 'e') && (p[1] == '+' || p[1] == '-') && is_placeholder(p[2])) {
      p += 2;
    } else {
      // In "(###) ###-####" the '-' is neither at the start nor in section 2, so the section is a
      // picture.
      return true;
    }
  }
  return false;
}

// Items of the section compiled so far; fn sees each item's address.
template <typename Fn>
void each_item(NumCompiler& c, Fn fn) {
  for (unsigned char* p = c.out.buf + c.header + 3; p < c.out.buf + c.out.len;) {
    // fn may change the item's code, and the step to the next item reads the changed one, so the
    // new code needs an item of the same length.
    fn(p);
    p = const_cast<unsigned char*>(next_numeric_item(p));
  }
}

// A section found to be a digit picture is compiled again as one, unless it
// already holds number items other than an ungrouped integer.
int restart_as_picture(NumCompiler& c) {
  bool blocked = false;
  // An ungrouped integer is left out of the list: "### ###" restarts, while "#,##0 0" is refused.
  each_item(c, [&](unsigned char* p) {
    if (*p == kNumInteger || *p == kNumFraction || *p == kNumPoint || *p == kNumExpSign || *p == kNumExpSignNeg ||
        *p == kNumGeneral || (*p >= kNumSciInteger && *p <= kNumExponent))
      blocked = true;
  });
  return blocked ? SHFMT_ERR_CHARACTER : kRestartAsPicture;
}

int put_counted(NumCompiler& c, unsigned char code, int zeros, int hashes) {
  // Checked before narrowing: 300 + 1 would be stored as 45.
  if (zeros > kMaxCount || hashes > kMaxCount) return SHFMT_ERR_TOO_LARGE;
  if (int e = c.out.put(code)) return e;
  if (int e = c.out.put(static_cast<unsigned char>(zeros + 1))) return e;
  return c.out.put(static_cast<unsigned char>(hashes + 1));
}

// A run of placeholders at p (with ',' between them for grouping).
int placeholder_run(NumCompiler& c, const char*& p, const char* end) {
  int zeros = 0, hashes = 0;
  bool grouped = false;
  // "#,##0" gives 1 zero, 3 hashes and grouping. A comma with no placeholder behind it ends the
  // run and is later written as a literal.
  for (; p < end; ++p) {
    if (*p == '0')
      ++zeros;
    else if (*p == '#')
      ++hashes;
    else if (*p == ',' && p + 1 < end && is_placeholder(p[1]))
      grouped = true;
    else
      break;
  }
  c.last_run = zeros + hashes;
  if (c.exponent_next) {
    c.exponent_next = false;
    c.exponent_done = true;
    return put_counted(c, kNumExponent, zeros, hashes);
  }
  // One run is allowed on each side of the point; a second one means the section is no number.
  bool& seen = c.point ? c.frac_run : c.int_run;
  if (seen) return restart_as_picture(c);
  seen = true;
  return put_counted(c, c.point ? kNumFraction : grouped ? kNumInteger : kNumIntegerPlain, zeros, hashes);
}

int bracket(NumCompiler& c, const char*& p) {
  Bracket b;
  ++p;
  if (int e = read_bracket(p, &b)) return e;
  int e = SHFMT_OK;
  // A true result means the bracket was a colour, and e then holds the outcome of writing it.
  if (put_bracket_colour(c.out, b, false, kNumColour, kNumColourEnd, &e)) return e;
  if (strcmp(b.text, "ENGLISH") == 0) return c.out.put(kNumEnglish);
  if (strcmp(b.text, "GENERAL") == 0) return c.out.put(kNumGeneral);
  return SHFMT_ERR_KEYWORD;
}

// The characters from begin to end as literals.
int put_literals(CodeOut& out, const char* begin, const char* end) {
  // Steps by whole characters, so a double-byte character is not split.
  for (const char* q = begin; q < end; q += mask_char(q))
    if (int e = put_literal(out, q, mask_char(q), false)) return e;
  return SHFMT_OK;
}

int compile_items(NumCompiler& c, const Section& s) {
  for (const char* p = s.begin; p < s.end;) {
    int n = mask_char(p);
    char ch = *p;
    // Tested first, so that a lead byte is not compared with the mask's special characters.
    if (n == 2) {
      if (int e = put_literal(c.out, p, 2, false)) return e;
      p += 2;
    } else if (ch == '\\') {
      // m is not checked for 0 because compile has already refused sections with an unfinished
      // element.
      int m = mask_char(p + 1);
      if (int e = put_literal(c.out, p + 1, m, false)) return e;
      p += 1 + m;
    } else if (ch == '\'') {
      int len = numeric_element(p);
      if (int e = put_literals(c.out, p + 1, p + len - 1)) return e;
      p += len;
    } else if (ch == '[') {
      if (int e = bracket(c, p)) return e;
    } else if (at_currency(c, p)) {
      const char* end = p + strlen(c.intl.currency);
      if (int e = put_literals(c.out, p, end)) return e;
      p = end;
    } else if (is_placeholder(ch) && s.picture) {
      if (++c.placeholders > kMaxCount) return SHFMT_ERR_TOO_LARGE;
      if (int e = put_counted(c, kNumDigit, 1, 0)) return e;
      ++p;
    } else if (is_placeholder(ch)) {
      if (int e = placeholder_run(c, p, s.end)) return e;
    } else if (ch == '.' && !s.picture) {
      if (c.point) return SHFMT_ERR_PERIODS;
      c.point = true;
      if (int e = c.out.put(kNumPoint)) return e;
      ++p;
    } else if ((ch == 'E' || ch == 'e') && (p[1] == '+' || p[1] == '-') && is_placeholder(p[2]) && !s.picture &&
               !c.exponent_done) {
      if (int e = c.out.put(static_cast<unsigned char>(ch))) return e;
      if (int e = c.out.put(p[1] == '+' ? kNumExpSign : kNumExpSignNeg)) return e;
      c.kind = kKindScientific;
      c.exponent_next = true;
      // Only now is the number known to be scientific, so the items already written are recoded:
      // "0.00E+00" turns 6 and 7 into 20 and 21.
      each_item(c, [](unsigned char* q) {
        if (*q == kNumInteger || *q == kNumIntegerPlain || *q == kNumFraction)
          *q = static_cast<unsigned char>(*q == kNumInteger       ? kNumSciInteger
                                          : *q == kNumIntegerPlain ? kNumSciIntegerPlain
                                                                   : kNumSciFraction);
      });
      p += 2;
    } else if (s.picture || strchr("%:+() ,", ch) || (ch == '-' && p == s.begin && s.number == 2) ||
               c.intl.country != 1) {
      if (ch == '%' && !s.picture) c.kind = kKindPercent;
      if (int e = put_literal(c.out, p, 1, false)) return e;
      ++p;
    } else {
      // For example a second exponent: "0E+0E+0" comes here and ends as a character error, since
      // number items are already written.
      return restart_as_picture(c);
    }
  }
  return SHFMT_OK;
}

int compile_section(NumCompiler& c, const Section& s) {
  c.header = c.out.len;
  c.point = c.int_run = c.frac_run = c.exponent_next = c.exponent_done = false;
  c.kind = s.picture ? kKindPicture : kKindPlain;
  c.last_run = c.placeholders = 0;
  // The last two bytes only hold the place; kind and count are known after the items and overwrite
  // them.
  for (int i = 0; i < 3; ++i)  // marker, kind and count
    if (int e = c.out.put(static_cast<unsigned char>(kNumFirstMarker + s.number - 1))) return e;
  if (int e = compile_items(c, s)) return e;
  c.out.buf[c.header + 1] = static_cast<unsigned char>(c.kind);
  c.out.buf[c.header + 2] = static_cast<unsigned char>((s.picture ? c.placeholders : c.last_run) + 1);
  return c.out.put(kNumEnd);
}

int compile(NumCompiler& c, const char* mask) {
  // Has to outlive the loop, because the sections point into it.
  std::string work;
  if (int e = expand_currency(mask, c.intl, &work)) return e;
  Section s{work.c_str(), nullptr, 1, false};
  for (;;) {
    const char* p = s.begin;
    // Stepping by elements keeps a ';' inside quotes, an escape or a bracket from splitting the
    // mask.
    for (int n; (n = numeric_element(p)) != 0 && *p != ';'; p += n)
      if (n < 0) return SHFMT_ERR_END;
    s.end = p;
    s.picture = c.intl.country == 1 && needs_picture(c, s);
    int start = c.out.len;
    int e = compile_section(c, s);
    if (e == kRestartAsPicture) {
      // The second pass cannot ask for another restart: with picture set, both places that do so
      // are bypassed.
      c.out.len = start;
      s.picture = true;
      e = compile_section(c, s);
    }
    if (e) return e;
    if (*p != ';') return SHFMT_OK;
    if (s.number == kMaxSections) return SHFMT_ERR_SECTIONS;
    s = Section{p + 1, nullptr, s.number + 1, false};
  }
}

}  // namespace

int KVAPI shformatCmplNumericMask(SH_FORMAT* fmt, const char* mask, int size) {
  if (!fmt || size <= 0) return SHFMT_ERR_TOO_LARGE;
  NumCompiler c{};
  c.out = CodeOut{fmt, size, 0};
  c.intl = intl_settings_current();
  int e = compile(c, mask ? mask : "");
  // Terminates the buffer on failure too, which needs the size of at least 1 checked above.
  c.out.terminate();
  return e;
}
