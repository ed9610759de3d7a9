// Parsing conversion directives.
#include <gtest/gtest.h>

#include <string.h>

#include "shgrwblk.h"

namespace {

TEST(ParsePercent, Directives) {
  const DWORD W = SH_PCT_WIDTH_GIVEN;
  const DWORD none = SH_PCT_PREC_NONE << SH_PCT_PREC_SHIFT, digits = SH_PCT_PREC_DIGITS << SH_PCT_PREC_SHIFT;
  struct Case {
    const char* directive;
    DWORD flags;
    char pad, size;
    int width, precision;
    char conversion;
    size_t used;  // bytes up to and including the conversion character
  } cases[] = {
      {"%-08.3ld|", SH_PCT_LEFT | W | digits, '0', 'l', 8, 3, 'd', 8},
      {"%d", W | none, ' ', ' ', 0, 1, 'd', 2},
      {"%12s", W | none, ' ', ' ', 12, 1, 's', 4},
      {"% +d", SH_PCT_PLUS | W | none, ' ', ' ', 0, 1, 'd', 4},
      {"%+ d", SH_PCT_PLUS | W | none, ' ', ' ', 0, 1, 'd', 4},
      {"% d", SH_PCT_SPACE | W | none, ' ', ' ', 0, 1, 'd', 3},
      {"%#x", SH_PCT_ALTERNATE | W | none, ' ', ' ', 0, 1, 'x', 3},
      {"%*.*s", SH_PCT_PREC_ARG << SH_PCT_PREC_SHIFT, ' ', ' ', 0, 0, 's', 5},
      {"%5.*f", W, ' ', ' ', 5, 0, 'f', 5},
      {"%.f", W | digits, ' ', ' ', 0, 0, 'f', 3},
      {"%Fp", W | none, ' ', 'F', 0, 1, 'p', 3},
      {"%hx", W | none, ' ', 'h', 0, 1, 'x', 3},
      {"%Lf", W | none, ' ', 'L', 0, 1, 'f', 3},
      {"%Np", W | none, ' ', 'N', 0, 1, 'p', 3},
      {"%%", W | none, ' ', ' ', 0, 1, '%', 2},
      {"%I", W | none, ' ', ' ', 0, 1, 'I', 2},
      {"%-", SH_PCT_LEFT | W | none, ' ', ' ', 0, 1, '\0', 2},  // the text ends: the result stays on it
      {"%10.", W | digits, ' ', ' ', 10, 0, '\0', 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directive);
    DWORD flags = 0xDEAD;
    char pad = 'x', size = 'x', conversion = 'x';
    int width = -5, precision = -5;
    const char* end = sh_parse_pct(c.directive, &flags, &pad, &size, &width, &precision, &conversion);
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(pad, c.pad);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(precision, c.precision);
    EXPECT_EQ(conversion, c.conversion);
    EXPECT_EQ(end, c.directive + c.used);
  }
}

}  // namespace
