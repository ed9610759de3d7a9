// The mask compilers: compiled bytes, error numbers and the bounds of the
// compiled buffer.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "datefmt_testing.h"
#include "shformat.h"
#include "winerror.h"

namespace {

// Runs the three mask compilers on tables of masks and compares the compiled bytes or the error
// number with the expected ones. The helper compiled turns either outcome into one string, so a
// table can hold both sides as text, and bytes and digit_items build the expected code strings.
// The Compile fixture resets the locale settings before each test, because the date keywords and
// the numeric compiler read them. A sweep over buffer sizes checks the bounds, and a last test
// checks the message of each error number.
typedef int(KVAPI* Compiler)(SH_FORMAT*, const char*, int);

// The compiled bytes, or "error n".
std::string compiled(Compiler compile, const char* mask) {
  // Reading the result back as a C string works because counts are stored plus one: a count of 0
  // becomes byte 1, so no zero byte stands before the terminator.
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  int e = compile(fmt, mask, sizeof fmt);
  return e ? "error " + std::to_string(e) : std::string(reinterpret_cast<char*>(fmt));
}

// Takes ints so that a table can mix code numbers and character literals. Values above 127, such
// as 0x94, are narrowed to the same byte the compiler writes.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// One digit of a picture is the code 23 followed by two count bytes, each plus one: 1 zero gives
// 2, 0 hashes gives 1. A '#' and a '0' compile to the same item there.
std::string digit_items(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += bytes({23, 2, 1});
  return s;
}

using dftest::set_international;

// Both win.ini and the registry have to be emptied: a value left in the registry by an earlier
// test would win over the win.ini text a later test sets.
class Compile : public ::testing::Test {
 protected:
  void SetUp() override {
    dftest::set_intl("");
    dftest::clear_international();
  }
};

// 29 opens the first section and 28 closes each one. The meaning of m depends on what came before:
// in "hh mm mm" the first mm follows an hour and is a minute (16), the second is a month again
// (2). In "h:m:s a/p" the hour was first written as 11 and became 13 when the marker was met. The
// new section in "hh;mm;d" forgets the hour, so its mm is a month.
TEST_F(Compile, DateMasks) {
  struct {
    const char* mask;
    // The member shares its name with the helper, but the initialisers stand outside the struct,
    // so bytes({...}) in the table still calls the helper.
    std::string bytes;
  } cases[] = {
      {"mm/dd/yyyy", bytes({29, 2, '/', 6, '/', 10, 28})},
      {"hh:mm AM/PM", bytes({29, 14, ':', 16, ' ', 19, 28})},
      {"h:m:s a/p", bytes({29, 13, ':', 15, ':', 17, ' ', 22, 28})},
      {"HH:MM A/P", bytes({29, 14, ':', 16, ' ', 21, 28})},
      {"hh mm mm", bytes({29, 12, ' ', 16, ' ', 2, 28})},
      {"mmm mmmm dddd ddd d yy", bytes({29, 3, ' ', 4, ' ', 8, ' ', 7, ' ', 5, ' ', 9, 28})},
      {"ss.ffffff f", bytes({29, 18, '.', 26, 6, ' ', 26, 1, 28})},
      {"GGNN W WW N", bytes({29, 161, 163, ' ', 164, ' ', 165, ' ', 162, 28})},
      {"hh;mm;d", bytes({29, 12, 28, 30, 2, 28, 31, 5, 28})},
      {"[RED]d[BLUE]", bytes({29, 23, '2', '5', '5', 24, 5, 23, '1', '6', '7', '1', '1', '6', '8', '0', 24, 28})},
      {"[12]d", bytes({29, 23, '1', '2', 24, 5, 28})},
      {"[current]hh", bytes({29, 25, 12, 28})},
      {"\\d'dd''d'\"m\"", bytes({29, 'd', 'd', 'd', '\'', 'd', 'm', 28})},
      {"yyyy\x94\x4e", bytes({29, 10, 0x94, 0x4e, 28})},      // 年
      {"\x95\x5Cm", bytes({29, 0x95, 0x5C, 1, 28})},          // 表: its trail byte is no '\'
      {"[\x90\xd4]d", bytes({29, 23, '2', '5', '5', 24, 5, 28})},  // 赤
      {"[\x8c\xbb\x8d\xdd\x8e\x9e\x8d\x8f]", bytes({29, 25, 28})},  // 現在時刻
      {"", bytes({29, 28})},
  };
  for (auto& c : cases)
    EXPECT_EQ(dftest::shown(compiled(shformatCmplDateTimeMask, c.mask)), dftest::shown(c.bytes)) << c.mask;
}

// The run length decides most of these: "hh:mmm" fails as a minute (14) because an hour precedes
// it, while "mmmmm" fails as a month (9). Bad runs of G, N and W report the month error as well. A
// bracket that starts like a number but is none is a colour error (2), an unknown word a keyword
// error (5).
TEST_F(Compile, DateMaskErrors) {
  struct {
    const char* mask;
    int error;
  } cases[] = {
      {"mmmmm", 9},   {"yyy", 11},        {"y", 11},       {"fffffff", 16},  {"Ax", 15},     {"AM/pm", 15},
      {"ddddd", 10},  {"hhh", 12},        {"sss", 13},     {"hh:mmm", 14},   {"G", 9},       {"NNN", 9},
      {"WWW", 9},     {"d;d;d;d", 3},     {"[PURPLE]", 5}, {"[12a]", 2},     {"[RED", 7},    {"'abc", 7},
      {"\"abc", 7},   {"d\\", 7},       {"[99999999999]", 2}, {"[ABCDEFGHIJKLMNOPQRST]", 5}, {"d\x01", 4},
      {"d\xa1", 4},   {"[]", 5},
  };
  for (auto& c : cases) EXPECT_EQ(compiled(shformatCmplDateTimeMask, c.mask), "error " + std::to_string(c.error)) << c.mask;
}

TEST_F(Compile, DateKeywordsExpandTheLocaleMasks) {
  // Defaults: m/d/yy, the time hh':'mm':'ss and the long date mmmm d, yyyy.
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE] [TIME]"),
            bytes({29, 1, '/', 5, '/', 9, ' ', 12, ':', 16, ':', 18, 28}));
  // The comma and the blanks of the long date mask pass through as literals between the codes 4, 5
  // and 10.
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[longdate]"), bytes({29, 4, ' ', 5, ',', ' ', 10, 28}));
  // The Japanese key and GENERAL both select the short date mask, so the two results must be
  // equal.
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[\x92\x5a\x82\xa2\x8c\x60\x8e\xae]"),  // 短い形式
            compiled(shformatCmplDateTimeMask, "[GENERAL]"));
  // A value missing from the registry is taken from win.ini and written back.
  dftest::set_intl("sShortDate=dd.mm.yyyy\r\n");
  // The lookups above have written their values back to the registry. Without this clearing they
  // would hide the new win.ini line.
  dftest::clear_international();
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE]"), bytes({29, 6, '.', 2, '.', 10, 28}));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key), ERROR_SUCCESS);
  char value[32];
  DWORD size = sizeof value, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "sShortDate", nullptr, &type, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_STREQ(value, "dd.mm.yyyy");
  // The registry wins over win.ini.
  set_international("sShortDate", "yyyy/m/d");
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE]"), bytes({29, 10, '/', 1, '/', 5, 28}));
  // The codes join the section they stand in: an AM/PM marker after them makes
  // their hours 12-hour hours.
  set_international("sTime", ".");
  // In the first section the hour 12 is raised to 14 by the marker. The second section starts with
  // the half-day flag cleared and keeps 12.
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[TIME] AM/PM;[TIME]"),
            bytes({29, 14, '.', 16, '.', 18, ' ', 19, 28, 30, 12, '.', 16, '.', 18, 28}));
  // A quote as separator stays a literal quote.
  set_international("sTime", "'");
  set_international("sDate", "'");
  set_international("sShortDate", "yy'mm'dd");
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[TIME]"), bytes({29, 12, '\'', 16, '\'', 18, 28}));
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE]"), bytes({29, 9, '\'', 2, '\'', 6, 28}));
  // A locale mask that names a keyword is refused, not expanded forever.
  set_international("sShortDate", "[SHORTDATE]");
  // The nested compile of the locale mask meets a keyword and returns error 5, which ends the
  // recursion after one level.
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE]"), "error 5");
  set_international("sShortDate", "d;m");  // only its first section counts
  // "d;m" contributes the code 5 and stops at its ';'. The y behind the bracket is then a run of
  // its own, of length 1, hence the year error.
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE]y"), "error 11");
  EXPECT_EQ(compiled(shformatCmplDateTimeMask, "[SHORTDATE]yy"), bytes({29, 5, 9, 28}));
}

// A section starts with its marker (27 for the first), its kind (14 picture, 15 percent, 16
// scientific, 17 plain) and a count plus one. "#,##0.00" has the header count 3 for its last run
// of two digits, then 5, 2, 4 for a grouped integer of 1 zero and 3 hashes. "### ###" is found to
// be a picture at its second run, and its count is 7 for six digits.
TEST_F(Compile, NumericMasks) {
  struct {
    const char* mask;
    std::string bytes;
  } cases[] = {
      {"[RED]#,##0.00;[BLUE](#,##0.00)",
       bytes({27, 17, 3, 10, '2', '5', '5', 11, 5, 2, 4, 9, 7, 3, 1, 18, 28, 17, 3, 10, '1', '6', '7', '1', '1', '6',
              '8', '0', 11, '(', 5, 2, 4, 9, 7, 3, 1, ')', 18})},
      {"0.00E+00", bytes({27, 16, 3, 20, 2, 1, 9, 21, 3, 1, 'E', 2, 22, 3, 1, 18})},
      {"#,##0.0e-0", bytes({27, 16, 2, 19, 2, 4, 9, 21, 2, 1, 'e', 3, 22, 2, 1, 18})},
      {"(###) ###-####", bytes({27, 14, 11, '(', 23, 2, 1, 23, 2, 1, 23, 2, 1, ')', ' '}) + digit_items(3) + "-" +
                             digit_items(4) + bytes({18})},
      {"### ###", bytes({27, 14, 7}) + digit_items(3) + " " + digit_items(3) + bytes({18})},
      {"0.0%", bytes({27, 15, 2, 6, 2, 1, 9, 7, 2, 1, '%', 18})},
      {"[currency]", bytes({27, 17, 3, '$', 5, 2, 4, 9, 7, 3, 1, 18, 28, 17, 3, '(', '$', 5, 2, 4, 9, 7, 3, 1, ')', 18})},
      {"$#,##0;-$#,##0", bytes({27, 17, 5, '$', 5, 2, 4, 18, 28, 17, 5, '-', '$', 5, 2, 4, 18})},
      {"[General];[ENGLISH]0", bytes({27, 17, 1, 13, 18, 28, 17, 2, 12, 6, 2, 1, 18})},
      {"0;0;0;'n/a';x", bytes({27, 17, 2, 6, 2, 1, 18, 28, 17, 2, 6, 2, 1, 18, 29, 17, 2, 6, 2, 1, 18, 30, 17, 1, 'n',
                               '/', 'a', 18, 31, 14, 1, 'x', 18})},
      {"#\x89\x7E", bytes({27, 14, 2, 23, 2, 1, 0x89, 0x7E, 18})},  // 円 makes a picture
      {"0\\x'y'", bytes({27, 17, 2, 6, 2, 1, 'x', 'y', 18})},      // escaped and quoted text does not
      {"", bytes({27, 17, 1, 18})},
  };
  for (auto& c : cases) EXPECT_EQ(dftest::shown(compiled(shformatCmplNumericMask, c.mask)), dftest::shown(c.bytes)) << c.mask;
}

// "#,##0 0" and "0.0 0" need a second run of digits, but a grouped integer or a point cannot be
// turned into a picture, so they end as character errors. A second period has its own number, 6.
TEST_F(Compile, NumericMaskErrors) {
  struct {
    const char* mask;
    int error;
  } cases[] = {
      {"0.0.0", 6},           {"0;0;0;0;0;0", 3},   {"0;0;0;[currency]", 5}, {"[PURPLE]0", 5},   {"[12a]0", 2},
      {"'abc", 7},            {"[RED", 7},          {"0\\", 7},              {"#,##0 0", 4},     {"0.0 0", 4},
      {"0\x01", 4},           {"[TIME]0", 5},
  };
  for (auto& c : cases) EXPECT_EQ(compiled(shformatCmplNumericMask, c.mask), "error " + std::to_string(c.error)) << c.mask;
  // Another country copies other characters as literals.
  dftest::set_intl("iCountry=81\r\n");
  // With country 1 the x would make the section a picture. Here it stays a plain number: 6, 1, 2
  // is an ungrouped integer of 0 zeros and 1 hash, followed by the literal.
  EXPECT_EQ(compiled(shformatCmplNumericMask, "#x"), bytes({27, 17, 2, 6, 1, 2, 'x', 18}));
}

// 1 stands for a bare '@', while a quoted or escaped one stays the character '@'. In the last mask
// the trail byte 0x5C must not be read as an escape, or the '@' behind it would turn into a
// literal.
TEST_F(Compile, StringMasks) {
  struct {
    const char* mask;
    std::string bytes;
  } cases[] = {
      {"@@-@@", bytes({29, 1, 1, '-', 1, 1, 5})},
      {"[RED]@;[general];'@'\\@", bytes({29, 3, '2', '5', '5', 4, 1, 5, 30, 2, 5, 31, '@', '@', 5})},
      {"[7]\x95\x5C@", bytes({29, 3, '7', 4, 0x95, 0x5C, 1, 5})},
  };
  for (auto& c : cases) EXPECT_EQ(dftest::shown(compiled(shformatCmplStringMask, c.mask)), dftest::shown(c.bytes)) << c.mask;
  // The first element names its type so that the list's type can be deduced; the other pairs are
  // converted to it.
  for (auto [mask, error] : {std::pair{"@;@;@;@", 3}, {"[12a]", 2}, {"[FOO]", 5}, {"'@", 7}, {"@\\", 7}})
    EXPECT_EQ(compiled(shformatCmplStringMask, mask), "error " + std::to_string(error)) << mask;
}

// Every compiler stays within the size it is given, whatever the mask.
TEST_F(Compile, NeverWritesPastTheBuffer) {
  // The 5000 zeros overflow a count byte, so that mask is too large whatever the buffer size.
  std::string zeros(5000, '0'), literals(2000, 'x'), long_date(3000, ' ');
  struct {
    Compiler compile;
    std::string mask;
  } cases[] = {
      {shformatCmplDateTimeMask, "mm/dd/yyyy hh:mm:ss AM/PM [SHORTDATE] [LONGDATE]"},
      {shformatCmplDateTimeMask, long_date},
      {shformatCmplNumericMask, "[RED]#,##0.00;[BLUE](#,##0.00);[currency]"},
      {shformatCmplNumericMask, zeros},
      {shformatCmplNumericMask, literals},
      {shformatCmplNumericMask, "[currency]"},
      {shformatCmplStringMask, literals},
  };
  for (auto& c : cases) {
    // The extra element leaves a guard byte at buf[size] even when size reaches SH_FORMAT_SIZE.
    SH_FORMAT full[SH_FORMAT_SIZE + 1];
    int whole = c.compile(full, c.mask.c_str(), SH_FORMAT_SIZE);
    // The exact need is the codes plus the terminator. A mask that fails at full size is tried at
    // every size up to SH_FORMAT_SIZE and must fail at each.
    int need = whole ? SH_FORMAT_SIZE : static_cast<int>(strlen(reinterpret_cast<char*>(full))) + 1;
    for (int size = 1; size <= need; ++size) {
      SH_FORMAT buf[SH_FORMAT_SIZE + 1];
      memset(buf, 0xEE, sizeof buf);
      int e = c.compile(buf, c.mask.c_str(), size);
      // The byte just behind the given size must keep its fill value.
      EXPECT_EQ(buf[size], 0xEE) << c.mask.substr(0, 40) << " size " << size;
      // The condition groups as (size < need || whole), so success is expected exactly when size
      // equals the need of a mask that compiles.
      EXPECT_EQ(e, size < need || whole ? SHFMT_ERR_TOO_LARGE : SHFMT_OK) << c.mask.substr(0, 40) << " size " << size;
    }
  }
  // A run or a currency fraction too long for its count byte.
  EXPECT_EQ(compiled(shformatCmplNumericMask, std::string(300, '#').c_str()), "error 1");
  dftest::set_intl("iCurrDigits=2000000000\r\n");
  EXPECT_EQ(compiled(shformatCmplNumericMask, "[currency]"), "error 1");
  // The larger buffer shows that the refusal does not depend on the room offered.
  SH_FORMAT big[4096];
  EXPECT_EQ(shformatCmplNumericMask(big, "[currency]", sizeof big), SHFMT_ERR_TOO_LARGE);
}

// The message of every error number, from the string table.
TEST(FormatErrors, MessageTexts) {
  // Shared by errors 13 and 16, so a bad fraction run is reported with the text for seconds.
  const char* const kSecond = "秒の指定は s か ss を使用して指定してください。";
  // Numbers outside the table, such as 99 and -1, get the same text as error 8.
  const char* const kInvalid = "表示書式が不適切です。";
  struct {
    int error;
    const char* text;
  } cases[] = {
      {0, "適切な表示書式です。"},
      {1, "表示書式が大きすぎます。"},
      {2, "表示書式の中で不適切な色が指定されています。"},
      {3, "表示書式の中に指定されているセクションが多すぎます。"},
      {4, "表示書式の中に不適切な文字が含まれています。"},
      {5, "表示書式の中に未知のキーが指定されています。"},
      {6, "表示書式の中で使われているピリオドの数が多すぎます。"},
      {7, "予期していない書式文字列の終了。"},
      {8, kInvalid},
      {9, "月の指定は m, mm, mmm か mmmm を使用して指定してください。"},
      {10, "日の指定は d, dd, ddd か dddd を使用して指定してください。"},
      {11, "年の指定は yy か yyyy を使用して指定してください。"},
      {12, "時の指定は h か hh を使用して指定してください。"},
      {13, kSecond},
      {14, "分の指定は m か mm を使用して指定してください。"},
      {15, "時刻の指定は AM/PM, am/pm, a/p or A/P を使用して指定してください。"},
      {16, kSecond},
      {99, kInvalid},
      {-1, kInvalid},
  };
  char text[256];
  // The expected texts go through cp932 here; the check behind the loop spells one message out
  // byte by byte, without that conversion.
  for (auto& c : cases)
    EXPECT_EQ(dftest::shown(shformatErrorString(text, c.error)), dftest::shown(dftest::cp932(c.text))) << c.error;
  // The bytes of code page 932 themselves.
  EXPECT_EQ(dftest::shown(shformatErrorString(text, 0)),
            dftest::shown("\x93\x4b\x90\xd8\x82\xc8\x95\x5c\x8e\xa6\x8f\x91\x8e\xae\x82\xc5\x82\xb7\x81\x42"));
  // With no buffer to fill, the result is null too.
  EXPECT_EQ(shformatErrorString(nullptr, 0), nullptr);
}

}  // namespace
