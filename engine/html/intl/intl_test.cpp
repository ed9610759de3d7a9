// The locale formats from the profile's "intl" values (and their defaults)
// and the label and blank rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/api/rzhtmlintl.h"
#include "winprofile.h"

namespace {

// Writes values into the profile's "intl" section, reads the five formats back as one comparable
// value, and runs the label and blank conversions over tables of inputs and expected texts. The
// profile is state shared by the format tests, so their fixture clears the keys before and after
// each one. Within a test the values stay set, and later steps build on earlier ones.
struct Formats {
  std::string short_date, long_date, time, positive, negative;
  bool operator==(const Formats&) const = default;
};
// GoogleTest finds this overload by argument type and uses it to print a failed comparison
// readably.
void PrintTo(const Formats& f, std::ostream* os) {
  *os << f.short_date << " | " << f.long_date << " | " << f.time << " | " << f.positive << " | " << f.negative;
}

Formats Read() {
  char a[RZ_INTL_FORMAT_SIZE], b[RZ_INTL_FORMAT_SIZE], t[RZ_INTL_FORMAT_SIZE];
  // The currency functions append to what the buffer holds, so these two must start as empty
  // strings; the date and time functions overwrite theirs.
  char p[RZ_INTL_FORMAT_SIZE] = "", n[RZ_INTL_FORMAT_SIZE] = "";
  rzIntlDateFormat(a, 0), rzIntlDateFormat(b, 1), rzIntlTimeFormat(t);
  rzIntlPosCurrencyFormat(p), rzIntlNegCurrencyFormat(n);
  return {a, b, t, p, n};
}

const char* const kKeys[] = {"sShortDate", "sLongDate", "sTime", "iCurrDigits", "iCurrency", "iNegCurr"};

class IntlFormats : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    // A null value deletes the key, which makes the readers fall back to their defaults.
    for (const char* key : kKeys) WriteProfileStringA("intl", key, nullptr);
  }
};

TEST_F(IntlFormats, DefaultsWithoutProfileValues) {
  EXPECT_EQ(Read(), (Formats{"m/d/yy", "mmmm d, yyyy", "hh:mm:ss", "\\\\#,##0.00", "(\\\\#,##0.00)"}));
}

TEST_F(IntlFormats, ProfileValuesShapeEveryFormat) {
  ASSERT_TRUE(WriteProfileStringA("intl", "sShortDate", "yyyy/mm/dd"));
  ASSERT_TRUE(WriteProfileStringA("intl", "sLongDate", "yyyy'年'm'月'd'日'"));
  ASSERT_TRUE(WriteProfileStringA("intl", "sTime", "."));
  ASSERT_TRUE(WriteProfileStringA("intl", "iCurrDigits", "0"));
  const Formats f = Read();
  EXPECT_EQ(f.short_date, "yyyy/mm/dd");
  EXPECT_EQ(f.long_date, "yyyy'年'm'月'd'日'");
  EXPECT_EQ(f.time, "hh.mm.ss");
  // Zero digits drop the decimal point as well as the zeros.
  EXPECT_EQ(f.positive, "\\\\#,##0");

  const std::string s = "\\\\";
  // The fifth entry repeats the first: position 4 is out of range and falls back to 0.
  const std::vector<std::string> positive = {s + "#,##0.0", "#,##0.0" + s, s + " #,##0.0", "#,##0.0 " + s, s + "#,##0.0"};
  ASSERT_TRUE(WriteProfileStringA("intl", "iCurrDigits", "1"));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(WriteProfileStringA("intl", "iCurrency", std::to_string(i).c_str()));
    EXPECT_EQ(Read().positive, positive[static_cast<size_t>(i)]) << i;
  }
  const std::vector<std::string> negative = {"(" + s + "#,##0.0)", "-" + s + "#,##0.0", s + "-#,##0.0",
                                             s + "#,##0.0-",       "(#,##0.0" + s + ")", "-#,##0.0" + s,
                                             "#,##0.0-" + s,       "#,##0.0" + s + "-",  "(" + s + "#,##0.0)"};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(WriteProfileStringA("intl", "iNegCurr", std::to_string(i).c_str()));
    EXPECT_EQ(Read().negative, negative[static_cast<size_t>(i)]) << i;
  }
  ASSERT_TRUE(WriteProfileStringA("intl", "iNegCurr", "9"));
  EXPECT_EQ(Read().negative, negative[0]);
  // A negative digit count leaves the point alone; a huge one stays within
  // the buffer.
  ASSERT_TRUE(WriteProfileStringA("intl", "iCurrDigits", "-1"));
  // iNegCurr is still 9 here, so the parentheses of pattern 0 remain around the bare point.
  EXPECT_EQ(Read().negative, "(" + s + "#,##0.)");
  ASSERT_TRUE(WriteProfileStringA("intl", "iCurrDigits", "500"));
  EXPECT_LT(Read().negative.size(), static_cast<size_t>(RZ_INTL_FORMAT_SIZE));
}

TEST(HtmlLabelText, AmpersandsAndMarkup) {
  // Each ampersand looks only at the next character: in "a&&&b" the first two each see another one
  // and become entities, while the third sees "b" and is dropped. The byte pairs are double-byte
  // characters, copied whole.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"&File", "File"},         {"a&&b", "a&amp;b"},          {"a&&&b", "a&amp;&amp;b"},
               {"x&nbsp;y", "x&nbsp;y"}, {"<b>\"q\"", "&lt;b&gt;&quot;q&quot;"},
               {"\x95\x5C&\x83\x5C", "\x95\x5C\x83\x5C"}, {"end&", "end"}};
  for (const auto& c : cases) {
    RZ_HTML_BUFFER b{};
    rzHtmlLabelText(&b, c.in);
    EXPECT_STREQ(b.text ? b.text : "", c.out) << c.in;
    rzHtmlBufferFree(&b);
  }
}

TEST(HtmlSpacesToNbsp, BlanksWithinTheLimitAndTheRoom) {
  // The limit counts input bytes and the size counts output bytes with the ending zero. For "a  b"
  // in 8 bytes, "a" and one entity take 7, so the second blank no longer fits. A limit of 3 keeps
  // one double-byte character, never half of the next.
  const struct {
    const char* in;
    uint32_t limit, size;
    const char* out;
  } cases[] = {{"a b", 10, 64, "a&nbsp;b"},      {"a b c", 3, 64, "a&nbsp;b"},  {"a  b", 10, 8, "a&nbsp;"},
               {"\x95\x5C\x95\x5C", 3, 64, "\x95\x5C"}, {"ab", 0, 64, ""}, {" ", 1, 6, ""}};
  for (const auto& c : cases) {
    char out[64];
    rzHtmlSpacesToNbsp(out, c.size, c.in, c.limit);
    EXPECT_STREQ(out, c.out) << c.in << " " << c.limit << " " << c.size;
  }
}

}  // namespace
