// The international settings and real-number text under them.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "datefmt_testing.h"
#include "shformat.h"
#include "shintl.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// Answers the compiled codes as a string, up to the NUL, so that two masks can be compared by what
// they compile to. An error becomes a text with its number, which shows up in the failure message.
std::string compiled_numeric(const char* mask) {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  int e = shformatCmplNumericMask(fmt, mask, sizeof fmt);
  return e ? "error " + std::to_string(e) : reinterpret_cast<char*>(fmt);
}

// The size passed is 63, one less than the buffer, because the formatter adds a NUL behind the
// size it is given.
std::string number(const char* mask, double v) {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  if (int e = shformatCmplNumericMask(fmt, mask, sizeof fmt)) return "error " + std::to_string(e);
  char out[64];
  shformatDouble(out, 63, fmt, v, SHFMT_VALUE);
  return out;
}

TEST(Intl, DefaultsWithoutIntlValues) {
  dftest::set_intl("");
  // ".", ",", "$", iCurrency 0, 2 digits, iNegCurr 0, groups of 3.
  EXPECT_EQ(compiled_numeric("[currency]"), compiled_numeric("'$'#,##0.00;('$'#,##0.00)"));
  // The mask is written with ',' and '.' whatever the settings; only the output uses the profile's
  // separators.
  EXPECT_EQ(number("#,##0.00", 1234567.5), "1,234,567.50");
}

TEST(Intl, ValuesOfTheProfile) {
  dftest::set_intl("sDecimal=,\r\nsThousand=.\r\nsCurrency=EUR\r\niCurrency=3\r\niCurrDigits=1\r\n"
                   "iNegCurr=5\r\nsGrouping=2\r\n");
  // iCurrency 3 puts the symbol behind the number with a blank between, iNegCurr 5 puts a minus in
  // front and the symbol directly behind, and iCurrDigits 1 leaves one decimal place.
  EXPECT_EQ(compiled_numeric("[currency]"), compiled_numeric("#,##0.0 'EUR';'-'#,##0.0'EUR'"));
  // Groups of two are counted from the point to the left: 67, 45, 23 and the remaining 1.
  EXPECT_EQ(number("#,##0.00", 1234567.5), "1.23.45.67,50");
  // An empty separator and a grouping of 0 switch the grouping off. The layouts 9 and -1 are out
  // of range and are expected to act like layout 0. The symbol and the decimal point, not named
  // here, are back at their defaults.
  dftest::set_intl("sThousand=\r\nsGrouping=0\r\niCurrDigits=0\r\niCurrency=9\r\niNegCurr=-1\r\n");
  EXPECT_EQ(number("#,##0.00", 1234567.5), "1234567.50");
  EXPECT_EQ(compiled_numeric("[currency]"), compiled_numeric("'$'#,##0;('$'#,##0)"));
}

TEST(Intl, CurrencySymbolWithAQuote) {
  // [currency] stands for a mask in which the symbol is quoted text, so a quote inside the symbol
  // must not end that text early.
  dftest::set_intl("sCurrency=a'b\r\n");
  EXPECT_EQ(number("[currency]", -5), "(a'b5.00)");
}

TEST(Intl, LongTextsAreCutAtACharacterBoundary) {
  // 8 bytes of ASCII and a double-byte 円 (0x89 0x7E): 10 bytes do not fit the
  // 9 of the currency symbol, and half of the character is not kept.
  dftest::set_intl("sCurrency=ABCDEFGH\x89\x7E\r\nsDecimal=\x81\x43x\r\n");
  EXPECT_EQ(compiled_numeric("[currency]"), compiled_numeric("'ABCDEFGH'#,##0.00;('ABCDEFGH'#,##0.00)"));
  // The decimal separator is the first character of the value, here the double-byte "，".
  EXPECT_EQ(number("0.0", 2.5), "2\x81\x43" "5");
  // Five double-byte characters take 10 bytes. The 9 bytes of room would split the fifth, so four
  // of them, 8 bytes, remain.
  dftest::set_intl("sCurrency=\x89\x7E\x89\x7E\x89\x7E\x89\x7E\x89\x7E\r\n");
  EXPECT_EQ(compiled_numeric("[currency]"),
            compiled_numeric("'\x89\x7E\x89\x7E\x89\x7E\x89\x7E'#,##0.00;('\x89\x7E\x89\x7E\x89\x7E\x89\x7E'#,##0.00)"));
}

TEST(Intl, ValidReals) {
  dftest::set_intl("");
  // Blanks may surround the number but not follow its sign. Thousand separators may stand anywhere
  // among the integer digits, as in "1,2,3", but not behind the point. At least one digit is
  // needed beside the point and one in the exponent. "1e309" is refused because it exceeds the
  // range of a double.
  struct {
    const char* text;
    int valid;
  } cases[] = {
      {"1,234.5", 1}, {"-.5", 1},    {"+5", 1},     {"1e308", 1},  {"1e309", 0},     {"1e1000", 0},
      {"1E-308", 1},  {"1.5  ", 1},  {"  1.5", 1},  {"1.5x", 0},   {",", 0},         {"", 0},
      {"1.5 x", 0},   {"1.2.3", 0},  {"1e", 0},     {"1e+", 0},    {"-", 0},         {".", 0},
      {"+.", 0},      {"1,", 1},     {"12e3 ", 1},  {"1.5e2", 1},  {"- 5", 0},       {"1,2,3", 1},
      {".5e1", 1},    {"1.,5", 0},   {"\x95\x5C", 0},
  };
  for (auto& c : cases) EXPECT_EQ(shIsValidReal(c.text), c.valid) << "\"" << c.text << "\"";
  EXPECT_EQ(shIsValidReal(nullptr), 0);

  dftest::set_intl("sDecimal=,\r\nsThousand=.\r\n");
  EXPECT_EQ(shIsValidReal("1.234,5"), 1);
  // With the separators swapped, the '.' is a thousand separator behind the decimal one, which
  // makes the text invalid.
  EXPECT_EQ(shIsValidReal("1,234.5"), 0);
  dftest::set_intl("sDecimal=,\r\nsThousand=\" \"\r\n");  // quoted: values lose their blanks
  EXPECT_EQ(shIsValidReal("1 234,5 "), 1);
  // The blank is the thousand separator here, and it stands among the fraction digits; in the line
  // above the last blank is merely trailing.
  EXPECT_EQ(shIsValidReal("1,5 5"), 0);
}

TEST(Intl, NormalizedReals) {
  dftest::set_intl("sDecimal=,\r\nsThousand=.\r\n");
  char out[32];
  // The result has '.' as its decimal point whatever the profile says.
  shNormalizeReal(out, "1.234,5");
  EXPECT_STREQ(out, "1234.5");
  // This variant drops the thousand separators too but keeps the decimal separator of the profile.
  shNormalizeRealbyLocale(out, "-1.234.567,25");
  EXPECT_STREQ(out, "-1234567,25");
  dftest::set_intl("sDecimal=\x81\x43\r\nsThousand=\\\r\n");
  // The separator '\' is never found in the trail byte of 表 (0x95 0x5C).
  shNormalizeReal(out, "1\\234\x81\x43" "5\x95\x5C");
  EXPECT_STREQ(out, "1234.5\x95\x5C");
}

TEST(Intl, NoRightToLeftLanguages) {
  // Covers each single-byte value, so no byte of a double-byte character is taken for a
  // right-to-left letter either.
  for (unsigned c = 0; c < 256; ++c) {
    EXPECT_EQ(shIsCharRTL(c), 0);
    EXPECT_EQ(shIsCharHebrew(c), 0);
    EXPECT_EQ(shIsCharArabic(c), 0);
  }
  EXPECT_EQ(shSetKeyboardLanguage(2, 0), 0);
  EXPECT_EQ(shSetKeyboardLanguage(0, 0), 0);
  EXPECT_EQ(shMakeMenuRtoL(nullptr, 1), 0);
}

TEST(Intl, RightToLeftTextIsLaidOutAsLeftToRightText) {
  HDC dc = CreateCompatibleDC(nullptr);
  const char text[] = "ab \x93\xfa\x96\x7b cd ef";
  for (UINT format : {DT_LEFT, DT_RIGHT | DT_WORDBREAK, DT_CENTER | DT_SINGLELINE}) {
    // Both rectangles must start out equal, since DT_CALCRECT makes each call write the measured
    // size into its own.
    RECT ours = {0, 0, 40, 30}, plain = ours;
    int height = shDrawTextRtoL(dc, text, -1, &ours, format | DT_CALCRECT);
    EXPECT_GT(height, 0) << format;
    // DT_CALCRECT only measures, so the test compares height and rectangle and draws nothing.
    EXPECT_EQ(DrawTextA(dc, text, -1, &plain, format | DT_CALCRECT), height) << format;
    EXPECT_EQ(0, memcmp(&ours, &plain, sizeof ours)) << format;
  }
  DeleteDC(dc);
}

}  // namespace
