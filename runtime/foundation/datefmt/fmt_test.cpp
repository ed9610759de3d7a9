// The formatters: the rows of dates, numbers and strings, the colours of the
// sections and the bounds of the output buffer.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "datefmt_testing.h"
#include "numdigits.h"
#include "shdec.h"
#include "shformat.h"

namespace {

// Checks the formatters from mask to text. The helpers compile a mask, run one formatter through
// formatted, which guards the end of the buffer, and hand back text and colour. Tables of rows
// then cover dates, eras, numbers, decimals and strings, and later tests try every small buffer
// size and random format bytes. The Format tests share win.ini and the registry, which the fixture
// resets before each of them. The last test looks at the digit records below the number formats.
const unsigned char kCanary = 0xA5;

// Formats into a buffer of size + 1 bytes followed by a canary byte.
template <typename Format>
std::string formatted(int size, Format format, long* colour = nullptr) {
  // Room for size characters, the terminator and the canary. The fill is not zero, so a terminator
  // found here was written by the formatter.
  std::vector<char> buf(static_cast<size_t>(size) + 2, '\x77');
  buf[static_cast<size_t>(size) + 1] = static_cast<char>(kCanary);
  long c = format(buf.data(), size);
  // The terminator may stand at index size, so the first forbidden byte is the one after it.
  EXPECT_EQ(static_cast<unsigned char>(buf[static_cast<size_t>(size) + 1]), kCanary) << "written past the buffer";
  if (colour) *colour = c;
  return buf.data();
}

// Wraps the array so that the helpers can return a compiled mask by value.
struct Compiled {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
};

Compiled date_mask(const char* mask) {
  Compiled c;
  // An EXPECT, not an ASSERT: the helper has to return a value, so the test goes on after a failed
  // compile and reports the mask.
  EXPECT_EQ(shformatCmplDateTimeMask(c.fmt, mask, sizeof c.fmt), 0) << mask;
  return c;
}
Compiled numeric_mask(const char* mask) {
  Compiled c;
  EXPECT_EQ(shformatCmplNumericMask(c.fmt, mask, sizeof c.fmt), 0) << mask;
  return c;
}
Compiled string_mask(const char* mask) {
  Compiled c;
  EXPECT_EQ(shformatCmplStringMask(c.fmt, mask, sizeof c.fmt), 0) << mask;
  return c;
}

// Time parts left out are 0, which makes a plain date midnight.
SH_TIME at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
  SH_TIME t;
  shdtBuildTime(&t, y, mo, d, h, mi, s, us);
  return t;
}

std::string date_text(const char* mask, const SH_TIME* t, int kind = SHFMT_VALUE, long* colour = nullptr) {
  Compiled c = date_mask(mask);
  return formatted(
      100, [&](char* out, int size) { return shformatDateTime(out, size, c.fmt, t, kind); }, colour);
}

std::string number_text(const char* mask, double v, int kind = SHFMT_VALUE, long* colour = nullptr) {
  Compiled c = numeric_mask(mask);
  return formatted(
      100, [&](char* out, int size) { return shformatDouble(out, size, c.fmt, v, kind); }, colour);
}

// Goes through shformatReal rather than widening to double, because a float carries fewer true
// digits.
std::string real_text(const char* mask, float v) {
  Compiled c = numeric_mask(mask);
  return formatted(100, [&](char* out, int size) { return shformatReal(out, size, c.fmt, &v, SHFMT_VALUE); });
}

std::string decimal_text(const char* mask, const char* value, int kind = SHFMT_VALUE) {
  Compiled c = numeric_mask(mask);
  SH_DEC d;
  char text[64];
  strcpy(text, value);
  // Catches a value that the decimal type cannot read before it is mistaken for a formatting
  // error.
  EXPECT_NE(ConvAsciiToDecimal(&d, text), nullptr) << value;
  return formatted(100, [&](char* out, int size) { return shformatDecimal(out, size, c.fmt, &d, kind); });
}

class Format : public ::testing::Test {
 protected:
  // Settings outlive a test: LocaleSeparators ends with empty separators, which would spoil the
  // number rows of any test after it.
  void SetUp() override {
    dftest::set_intl("");
    dftest::clear_international();
  }
};

TEST_F(Format, Dates) {
  // Small values on purpose: hour 0 must show as 12 AM, and one-digit parts tell "h:m:s" from
  // "hh:mm:ss".
  SH_TIME feb3 = at(2001, 2, 3, 0, 5, 9, 456789), pm = at(2000, 1, 1, 13, 30), noon = at(2000, 1, 1, 12, 0);
  SH_TIME time_only = feb3, date_only = feb3;
  // The other date fields keep their real values, so a formatter that ignored the mark would print
  // them instead of question marks.
  time_only.year = SH_NO_DATE;
  date_only.hour = SH_NO_TIME;
  struct {
    const char* mask;
    const SH_TIME* value;
    const char* text;
  } cases[] = {
      {"mm/dd/yyyy", &feb3, "02/03/2001"},
      {"mm/dd/yyyy", nullptr, "??" "/??" "/????"},
      {"hh:mm AM/PM", &feb3, "12:05 AM"},
      {"hh:mm AM/PM", &pm, "01:30 PM"},
      {"h am/pm a/p A/P", &noon, "12 pm p P"},
      {"h:m:s", &feb3, "0:5:9"},
      {"m/d/yy mmm mmmm ddd dddd", &feb3, "2/3/01 Feb February Sat \x93\x79\x97\x6a\x93\xfa"},
      {"W WW", &feb3, "\x93\x79 \x93\x79\x97\x6a\x93\xfa"},
      {"f ff ffffff", &feb3, "4 45 456789"},
      {"yyyy hh:mm:ss.fff", &time_only, "???? 00:05:09.456"},
      {"yyyy hh:mm:ss.fff", &date_only, "2001 ??:??:??.???"},
      {"m mm mmm mmmm d dd ddd dddd yy yyyy W WW GG N NN", nullptr, "?? ?? ?? ??? ?? ?? ??? ?? ?? ???? ??? ?? ?? ?? ??"},
      {"h hh AM/PM", nullptr, "?? ?? ??"},
      {"a/p ff", nullptr, "? ??"},
      {"'at' \\h \x95\x5C", &feb3, "at h \x95\x5C"},
  };
  // Both sides go through shown, so a mismatch in code page 932 bytes can be read in the message.
  for (auto& c : cases) EXPECT_EQ(dftest::shown(date_text(c.mask, c.value)), dftest::shown(c.text)) << c.mask;
}

// Every month and weekday name of the string table, as the name codes show
// them (7 January 2001 was a Sunday).
TEST_F(Format, MonthAndWeekdayNames) {
  const char* const kMonths[] = {"Jan January", "Feb February", "Mar March",     "Apr April",
                                 "May May",     "Jun June",     "Jul July",      "Aug August",
                                 "Sep September", "Oct October", "Nov November", "Dec December"};
  for (int m = 1; m <= 12; ++m) {
    SH_TIME t = at(2001, m, 1);
    EXPECT_EQ(date_text("mmm mmmm", &t), kMonths[m - 1]) << m;
  }
  // The short name is English and the long one Japanese, so the expected text is converted to code
  // page 932 before it is compared.
  const char* const kDays[] = {"Sun 日曜日", "Mon 月曜日", "Tue 火曜日", "Wed 水曜日",
                               "Thu 木曜日", "Fri 金曜日", "Sat 土曜日"};
  for (int d = 0; d < 7; ++d) {
    SH_TIME t = at(2001, 1, 7 + d);
    EXPECT_EQ(dftest::shown(date_text("ddd dddd", &t)), dftest::shown(dftest::cp932(kDays[d]))) << d;
  }
}

TEST_F(Format, Eras) {
  struct {
    int y, m, d;
    const char* text;
  } cases[] = {
      {1868, 1, 1, "\x96\xbe\x8e\xa1" "1"},     {1912, 7, 29, "\x96\xbe\x8e\xa1" "45"},
      {1912, 7, 30, "\x91\xe5\x90\xb3" "1"},    {1926, 12, 24, "\x91\xe5\x90\xb3" "15"},
      {1926, 12, 25, "\x8f\xba\x98\x61" "1"},   {1989, 1, 7, "\x8f\xba\x98\x61" "64"},
      {1989, 1, 8, "\x95\xbd\x90\xac" "1"},     {2019, 4, 30, "\x95\xbd\x90\xac" "31"},
      {2019, 5, 1, "\x97\xdf\x98\x61" "1"},     {2024, 6, 7, "\x97\xdf\x98\x61" "6"},
      {1867, 12, 31, "????"},
  };
  for (auto& c : cases) {
    SH_TIME t = at(c.y, c.m, c.d);
    EXPECT_EQ(dftest::shown(date_text("GGN", &t)), dftest::shown(c.text)) << c.y << "-" << c.m << "-" << c.d;
  }
  SH_TIME reiwa = at(2019, 5, 1);
  // NN pads the era year to two digits where N does not.
  EXPECT_EQ(dftest::shown(date_text("GGNN", &reiwa)), dftest::shown("\x97\xdf\x98\x61" "01"));
}

TEST_F(Format, DateSectionsAndColours) {
  SH_TIME t = at(2001, 2, 3, 4, 5, 6);
  // Starts at a value that no row expects, so a colour that was never returned would show.
  long colour = -1;
  EXPECT_EQ(date_text("[RED]yyyy;'none';'after'", &t, SHFMT_VALUE, &colour), "2001");
  // Red sits in the low byte of the colour, hence 255.
  EXPECT_EQ(colour, 255);
  // The kind picks the section: the second for null, the third for after null. A colour belongs to
  // its own section, so the uncoloured null text gives 0 and not red.
  EXPECT_EQ(date_text("[RED]yyyy;'none';'after'", nullptr, SHFMT_NULL, &colour), "none");
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(date_text("[RED]yyyy;'none';[12]'after'", &t, SHFMT_AFTER_NULL, &colour), "after");
  EXPECT_EQ(colour, 12);
  // Without a null section the text is empty; the value section does not step in.
  EXPECT_EQ(date_text("yyyy", &t, SHFMT_NULL), "");
  SH_TIME now;
  shdtNow(&now);
  std::string current = date_text("[CURRENT]yyyy", nullptr);
  EXPECT_EQ(current, std::to_string(now.year + 1900));
}

TEST_F(Format, Numbers) {
  // Halves are rounded on decimal digits: 2.675 is stored slightly below the half and still gives
  // 2.68. In "#0.0#E+0" the value 99999 is 99.999E+3, which rounds to 100.00 and so moves on to
  // 10.0E+4. A mask of sixteen digits drops the final 1 of 8.200000000000001. Zero takes the first
  // section unless there is a third one, and NAN and INFINITY give empty text.
  struct {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"0.0%", 0.125, "12.5%"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E-00", 12345, "1.23E04"},
      {"#0.0#E+0", 99999, "10.0E+4"},
      {"(###) ###-####", 5551234, "(000) 555-1234"},
      {"(###) ###-####", -5551234, "(-000) 555-1234"},
      {"#-#.##", 12.345, "1-2.35"},  // 12.345 is 12.3450000000000006...
      {"#-#", 12345, "1-2"},
      {"0.00", 2.675, "2.68"},
      {"0.00", 1.005, "1.01"},
      {"0", 0.5, "1"},
      {"0", -0.5, "-1"},
      {"#.##", 0.5, ".5"},
      {"0,000", 5, "0,005"},
      {"#,##0", 1e20, "100,000,000,000,000,000,000"},
      {"0.000000000000000E+00", 8.200000000000001, "8.200000000000000E+00"},
      {"0.000000000000000E+00", 434.99999999999994, "4.350000000000000E+02"},
      {"[General]", 1.0 / 3, "0.333333"},
      {"[General]", 123456.789, "123456.789"},
      {"[General]", 1e20, "1E+20"},
      {"[General]", 0.0001, "0.0001"},
      {"[General]", 0.000015, "1.5E-5"},
      {"[General]", 0, "0"},
      {"[General]", -2.5, "-2.5"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00)", -3, "(3.00)"},
      {"0.00;(0.00)", 0, "0.00"},
      {"'$'#,##0.00", 1234.567, "$1,234.57"},
      {"0.00", NAN, ""},
      {"0.00", INFINITY, ""},
  };
  for (auto& c : cases) EXPECT_EQ(number_text(c.mask, c.value), c.text) << c.mask << " of " << c.value;
}

TEST_F(Format, NumberSectionsAndColours) {
  long colour = -1;
  // The negative section brings its own parentheses, so no minus sign is added.
  const char* mask = "[RED]#,##0.00;[BLUE](#,##0.00)";
  EXPECT_EQ(number_text(mask, 1234.5, SHFMT_VALUE, &colour), "1,234.50");
  EXPECT_EQ(colour, 255);
  EXPECT_EQ(number_text(mask, -1234.5, SHFMT_VALUE, &colour), "(1,234.50)");
  // Blue fills the third byte: 255 * 65536 = 16711680.
  EXPECT_EQ(colour, 16711680);
  EXPECT_EQ(number_text(mask, 0, SHFMT_VALUE, &colour), "0.00");
  // Zero has no section of its own here and takes text and colour from the first.
  EXPECT_EQ(colour, 255);
  EXPECT_EQ(number_text(mask, 5, SHFMT_NULL, &colour), "");  // no null section
  EXPECT_EQ(colour, 0);
  // With all five sections present the kind decides, and the value 5 plays no part.
  EXPECT_EQ(number_text("0;-0;0;'null';'after'", 5, SHFMT_NULL), "null");
  EXPECT_EQ(number_text("0;-0;0;'null';'after'", 5, SHFMT_AFTER_NULL), "after");
  // The keyword brings a whole mask with it, including the parentheses for negative values.
  EXPECT_EQ(number_text("[currency]", -1234.5), "($1,234.50)");
}

TEST_F(Format, LocaleSeparators) {
  // Comma and point swap roles in the output, while the mask keeps its own notation: "#,##0.00"
  // still means groups and two places.
  dftest::set_intl("sDecimal=,\r\nsThousand=.\r\n");
  EXPECT_EQ(number_text("#,##0.00", 1234567.891), "1.234.567,89");
  EXPECT_EQ(number_text("[General]", 0.5), "0,5");
  dftest::set_intl("sDecimal=\r\nsThousand=\r\n");
  // Empty separators are honoured, not replaced by defaults, so 1,234.50 runs together as 123450.
  EXPECT_EQ(number_text("#,##0.00", 1234.5), "123450");
}

TEST_F(Format, RealsAndDecimals) {
  // As a double, 0.1f is 0.10000000149 and would end in 1 at nine places. The zeros show that the
  // digits are taken at float precision.
  EXPECT_EQ(real_text("0.000000000", 0.1f), "0.100000000");
  EXPECT_EQ(real_text("#,##0.00", 1234.5f), "1,234.50");
  EXPECT_EQ(real_text("0.0000000E+00", 3.1415927f), "3.1415927E+00");
  EXPECT_EQ(decimal_text("#,##0.00", "1234.567"), "1,234.57");
  // A half is rounded away from zero for negative values too.
  EXPECT_EQ(decimal_text("#,##0.00", "-1234.565"), "-1,234.57");
  EXPECT_EQ(decimal_text("0.0%", "0.125"), "12.5%");
  // [General] drops the trailing zero that the decimal carries.
  EXPECT_EQ(decimal_text("[General]", "1.50"), "1.5");
  EXPECT_EQ(decimal_text("0.00E+00", "123456789012345678"), "1.23E+17");
  EXPECT_EQ(decimal_text("0%", "900000000000000000"), "90000000000000000000%");  // beyond the decimal type
  EXPECT_EQ(decimal_text("0.0;(0.0);'zero'", "0.000"), "zero");
  // A null pointer gives the null section when the kind asks for it, and empty text, not a crash,
  // when the kind says value.
  Compiled c = numeric_mask("0;0;0;'null'");
  EXPECT_EQ(formatted(20, [&](char* out, int size) { return shformatDecimal(out, size, c.fmt, nullptr, SHFMT_NULL); }),
            "null");
  EXPECT_EQ(formatted(20, [&](char* out, int size) { return shformatDecimal(out, size, c.fmt, nullptr, SHFMT_VALUE); }),
            "");
  EXPECT_EQ(formatted(20, [&](char* out, int size) { return shformatReal(out, size, c.fmt, nullptr, SHFMT_VALUE); }),
            "");
}

TEST_F(Format, Strings) {
  // Places count characters, not bytes: "@@" passes a two-byte character and the x after it, three
  // bytes in all. Places without a character become blanks, so a null text still prints the
  // pattern. [GENERAL] takes what the places before it left over, and literals after it still
  // follow.
  struct {
    const char* mask;
    const char* text;
    int kind;
    const char* result;
  } cases[] = {
      {"@@-@@", "abc", SHFMT_VALUE, "ab-c "},
      {"@@-@@", nullptr, SHFMT_VALUE, "  -  "},
      {"@@", "\x95\x5Cxy", SHFMT_VALUE, "\x95\x5Cx"},
      {"@[GENERAL]!", "abc", SHFMT_VALUE, "abc!"},
      {"<@>;'null'", nullptr, SHFMT_NULL, "null"},
      {"<@>", "abc", SHFMT_NULL, ""},
      {"<@>", "abc", SHFMT_AFTER_NULL, ""},
      {";'null'", "abc", SHFMT_VALUE, ""},
  };
  for (auto& c : cases) {
    Compiled f = string_mask(c.mask);
    EXPECT_EQ(formatted(50, [&](char* out, int size) { return shformatString(out, size, f.fmt, c.text, c.kind); }),
              c.result)
        << c.mask;
  }
  // Without a section for the value the text stands unformatted.
  SH_FORMAT only_null[] = {30, 'x', 5, 0};
  EXPECT_EQ(formatted(50, [&](char* out, int size) { return shformatString(out, size, only_null, "abc", 0); }), "abc");
  Compiled red = string_mask("[RED]@");
  long colour = 0;
  // Only the colour matters here; the text is ignored.
  formatted(10, [&](char* out, int size) { return shformatString(out, size, red.fmt, "x", 0); }, &colour);
  EXPECT_EQ(colour, 255);
}

// Every output is cut to the size given, at a character boundary.
TEST_F(Format, OutputIsBoundedByItsBuffer) {
  SH_TIME t = at(1989, 1, 8, 13, 30, 15, 250000);
  Compiled era = date_mask("GGN yyyy/mm/dd hh:mm:ss.ffffff dddd");
  Compiled money = numeric_mask("[currency]");
  Compiled general = numeric_mask("[General]");
  Compiled picture = numeric_mask("(###) ###-####");
  Compiled text = string_mask("@@@@[GENERAL]");
  // One-byte and two-byte characters are mixed, so some sizes end in the middle of a character.
  const char* sample = "\x95\x5C\x95\x5C" "ab\x95\x5C";
  std::string full_era, full_money, full_general, full_picture, full_text;
  // Returns the outputs in a fixed order, so that index i means the same format in whole and in
  // cut.
  auto all = [&](int size) {
    return std::vector<std::string>{
        formatted(size, [&](char* o, int n) { return shformatDateTime(o, n, era.fmt, &t, 0); }),
        formatted(size, [&](char* o, int n) { return shformatDouble(o, n, money.fmt, -1234567.891, 0); }),
        formatted(size, [&](char* o, int n) { return shformatDouble(o, n, general.fmt, 1.0 / 7, 0); }),
        formatted(size, [&](char* o, int n) { return shformatDouble(o, n, picture.fmt, 5551234, 0); }),
        formatted(size, [&](char* o, int n) { return shformatString(o, n, text.fmt, sample, 0); }),
    };
  };
  // 200 is more than any of these outputs needs, so this run gives the uncut texts.
  std::vector<std::string> whole = all(200);
  EXPECT_EQ(dftest::shown(whole[0]), dftest::shown("\x95\xbd\x90\xac" "1 1989/01/08 13:30:15.250000 \x93\xfa\x97\x6a\x93\xfa"));
  // Starts at 0, where nothing but the terminator may be written.
  for (int size = 0; size <= 60; ++size) {
    std::vector<std::string> cut = all(size);
    for (size_t i = 0; i < cut.size(); ++i) {
      // The longest prefix of whole characters that fits.
      std::string expected;
      for (size_t k = 0; k < whole[i].size();) {
        // The range 0x81 to 0x9F covers the lead bytes in these samples; code page 932 has more
        // from 0xE0 on, which a new sample might need.
        size_t n = (static_cast<unsigned char>(whole[i][k]) >= 0x81 && static_cast<unsigned char>(whole[i][k]) <= 0x9F) ? 2 : 1;
        // For the era text at size 3, the first character takes 2 bytes and the second would make
        // 4, so 2 bytes are expected and the third stays unused.
        if (expected.size() + n > static_cast<size_t>(size)) break;
        expected += whole[i].substr(k, n);
        k += n;
      }
      EXPECT_EQ(dftest::shown(cut[i]), dftest::shown(expected)) << "output " << i << " size " << size;
    }
  }
  // A null buffer returns colour 0 without formatting.
  EXPECT_EQ(shformatDouble(nullptr, 10, money.fmt, 1, 0), 0);
  EXPECT_EQ(shformatDateTime(nullptr, 10, era.fmt, &t, 0), 0);
}

// Formats read from outside may be damaged: the formatters read no further
// than the terminating NUL and write no further than their size.
TEST_F(Format, DamagedFormatsStayInBounds) {
  // The fixed seed makes each run try the same formats, so a failure can be repeated.
  std::mt19937 rng(7);
  SH_TIME t = at(2001, 2, 3, 4, 5, 6, 7);
  SH_DEC d;
  ConvAsciiToDecimal(&d, "-1234.5678");
  float f = 2.5f;
  for (int i = 0; i < 20000; ++i) {
    int len = 1 + static_cast<int>(rng() % 24);
    // The block ends right at the NUL, so a formatter that reads on leaves the allocation, where a
    // memory checker can see it.
    std::vector<unsigned char> fmt(static_cast<size_t>(len) + 1, 0);  // exactly as long as its text
    // Values run from 1 to 255, never 0, so the one NUL is the last byte.
    for (int k = 0; k < len; ++k) fmt[static_cast<size_t>(k)] = static_cast<unsigned char>(1 + rng() % 255);
    // The first byte is held to 27 to 31, a range that includes the 30 opening the format written
    // by hand above; the others stay random.
    fmt[0] = static_cast<unsigned char>(27 + rng() % 5);
    int kind = static_cast<int>(rng() % 3);
    // The texts are dropped: what counts is the canary check inside formatted, and that each call
    // returns.
    formatted(16, [&](char* o, int n) { return shformatDateTime(o, n, fmt.data(), &t, kind); });
    formatted(16, [&](char* o, int n) { return shformatDouble(o, n, fmt.data(), -98765.4321, kind); });
    formatted(16, [&](char* o, int n) { return shformatReal(o, n, fmt.data(), &f, kind); });
    formatted(16, [&](char* o, int n) { return shformatDecimal(o, n, fmt.data(), &d, kind); });
    formatted(16, [&](char* o, int n) { return shformatString(o, n, fmt.data(), "ab\x95\x5C", kind); });
  }
}

TEST_F(Format, DateStringsOfNow) {
  // Ten characters, the terminator and one canary byte.
  char date[11 + 1], time[11 + 1];
  date[11] = time[11] = static_cast<char>(kCanary);
  shdtString(date, time);
  EXPECT_EQ(static_cast<unsigned char>(date[11]), kCanary);
  EXPECT_EQ(static_cast<unsigned char>(time[11]), kCanary);
  // "hh:mm:ss" has a fixed width whatever the hour.
  EXPECT_EQ(strlen(time), 8u);
  SH_TIME t;
  // The parser must accept what shdtString prints; for the date this also means that the short
  // date mask and the parser agree on the order of the fields.
  EXPECT_EQ(shdtParse(&t, time, SHDT_TIME), 0) << time;
  EXPECT_EQ(shdtParse(&t, date, SHDT_DATE), 0) << date;
  // Either pointer may be null, and here both are, so nothing is written.
  shdtString(nullptr, nullptr);
}

}  // namespace

namespace {

// Short decimals take a shortcut past the exponent text; both give the same
// digit records, including the 99/01 rounding and the sign of zero.
TEST(DigitsOfDouble, ShortDecimalsAndTheRestGiveTheSameRecords) {
  // The digits read as a fraction times a power of ten: 1.5 is 0.15 * 10^1, so exponent 1 with
  // digits "15", and 1e20 is 0.1 * 10^21. Zero has no digits but keeps its sign. The double
  // nearest to 99999999999999.9 is 99999999999999.90625, which gives the final 1 at sixteen
  // digits.
  struct Case {
    double v;
    bool negative;
    int exponent;
    const char* digits;
  } cases[] = {
      {1.5, false, 1, "15"},
      {-0.0, true, 0, ""},
      {0.3, false, 0, "3"},
      {4.35, false, 1, "435"},
      {-2.675, true, 1, "2675"},
      {1.5e-6, false, -5, "15"},                          // seven places: the exponent text
      {99999999999999.9, false, 14, "9999999999999991"},  // beyond 14 digits: the exponent text
      {12345678901234.5, false, 14, "123456789012345"},
      {1.0 / 3, false, 0, "3333333333333333"},
      {1e20, false, 21, "1"},
  };
  for (const Case& c : cases) {
    kvfmt::Digits d = kvfmt::digits_of_double(c.v);
    EXPECT_EQ(c.negative, d.negative) << c.v;
    EXPECT_EQ(c.exponent, d.exponent) << c.v;
    // Built from the count, so the comparison does not depend on a terminator in the record.
    EXPECT_EQ(c.digits, std::string(d.d, (size_t)d.count)) << c.v;
  }
}

}  // namespace
