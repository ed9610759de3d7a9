// Token sequences: each text with the tokens it gives, as "type:text".
#include <gtest/gtest.h>

#include "tokfixture.h"

namespace {

// The type numbers in the expected text are those of SH_TOKEN_TYPE: 0 is a name, 1 a run of other
// characters, 3 an integer, 4 a real, 5 a string, 11 the end and 18 a bad token.
struct Case {
  const char* text;
  const char* tokens;
};

void expect_sequences(const Case* cases, size_t n, int dot_ends_names = 0, int date_literals = 1) {
  for (size_t i = 0; i < n; ++i) {
    // A fresh state per case keeps leftovers of one text out of the next. The switches can still
    // be set here because shtokenInit only reads the first character and scans nothing.
    Tokens t(cases[i].text);
    t.state()->dot_ends_names = dot_ends_names;
    t.state()->date_literals = date_literals;
    EXPECT_EQ(t.all(), cases[i].tokens) << "text: " << cases[i].text;
  }
}

TEST(TokenSequence, NamesRunsAndPunctuation) {
  // A dot stays in a name only when a letter or digit follows, so "a..b" falls into four tokens.
  // "=" is a token of its own at the start, which splits "==" in two, yet it may continue a run,
  // as in "<=".
  const Case cases[] = {
      {"a.b = 'x~ny'", "0:a.b | 1:= | 5:x\ny | 11:"},
      {"", "11:"},
      {" \t\r\n ", "11:"},
      {"abc_1#$x a.1 a..b a.", "0:abc_1#$x | 0:a.1 | 0:a | 6:. | 6:. | 0:b | 0:a | 6:. | 11:"},
      {"_a $b", "1:_ | 0:a | 1:$ | 0:b | 11:"},
      // Double-byte characters, katakana and other high bytes make names.
      {"\x88\xea\x93\xf1 \xb1\xb2x \x80\xfd", "0:\x88\xea\x93\xf1 | 0:\xb1\xb2x | 0:\x80\xfd | 11:"},
      {"<= >= == +-* <:> a;b ,,",
       "1:<= | 1:>= | 1:= | 1:= | 1:+-* | 1:<:> | 0:a | 1:; | 0:b | 1:, | 1:, | 11:"},
      {"+\xb1 +\x88\xea +'x' +\"y\" -(1)",
       "1:+ | 0:\xb1 | 1:+ | 0:\x88\xea | 1:+ | 5:x | 1:+ | 5:y | 1:- | 8:( | 3:1 | 9:) | 11:"},
      {"`x`{}:()", "2:` | 0:x | 2:` | 12:{ | 13:} | 7:: | 8:( | 9:) | 11:"},
      {"x/ y", "0:x | 1:/ | 0:y | 11:"},
  };
  expect_sequences(cases, std::size(cases));
}

TEST(TokenSequence, DotEndsNamesWhenAsked) {
  // With the switch on, the name stops at the dot; as a digit follows in "a.1", the dot then
  // begins the real ".1".
  const Case cases[] = {{"a.b a.1", "0:a | 6:. | 0:b | 0:a | 4:.1 | 11:"}};
  expect_sequences(cases, std::size(cases), 1);
}

TEST(TokenSequence, Numbers) {
  // In "1.5.3" the fraction stops at the second dot, which starts a new real ".3". A dash makes a
  // date only behind exactly four digits, so both 123 and 12345 stay integers.
  const Case cases[] = {
      {"42 1.5e3 2E-1 .5 7. 1.5.3", "3:42 | 4:1.5e3 | 4:2E-1 | 4:.5 | 4:7. | 4:1.5 | 4:.3 | 11:"},
      {"1e+ x", "18:1e+ | 0:x | 11:"},
      {"1e", "18:1e | 11:"},
      {"1.5e-x", "18:1.5e- | 0:x | 11:"},
      {"123-45 12345-1", "3:123 | 1:- | 3:45 | 3:12345 | 1:- | 3:1 | 11:"},
      {"12abc", "3:12 | 0:abc | 11:"},
  };
  expect_sequences(cases, std::size(cases));
}

TEST(TokenSequence, DatesAndTimes) {
  // A literal is bad either because its shape breaks off or because the date parser refuses it, as
  // with month 13. A broken shape keeps what was taken: "12:3:00" fails at the second colon,
  // giving the bad "12:3", then ":" and 00. Behind a date the blank is taken only after two digits
  // and a colon have been seen by looking ahead.
  const Case cases[] = {
      {"1999-12-31", "15:1999-12-31 | 11:"},
      {"1999-13-31", "18:1999-13-31 | 11:"},
      {"2000-02-29 2001-02-29", "15:2000-02-29 | 18:2001-02-29 | 11:"},
      {"12:30:15.5", "16:12:30:15.5 | 11:"},
      {"1:05:09 12:30:15:25 12:30:15.", "16:1:05:09 | 16:12:30:15:25 | 16:12:30:15. | 11:"},
      {"24:00:00 12:61:00 12:30:15.1234567", "18:24:00:00 | 18:12:61:00 | 18:12:30:15.1234567 | 11:"},
      {"1999-12-31 12:30:00", "17:1999-12-31 12:30:00 | 11:"},
      {"1999-12-31 12:30:00.25)", "17:1999-12-31 12:30:00.25 | 9:) | 11:"},
      {"1999-12-31 25:30:00", "18:1999-12-31 25:30:00 | 11:"},
      // Shapes that are not complete.
      {"1999-12", "18:1999-12 | 11:"},
      {"1999-1-31", "18:1999-1 | 1:- | 3:31 | 11:"},
      {"12:30", "18:12:30 | 11:"},
      {"12:3:00", "18:12:3 | 7:: | 3:00 | 11:"},
      {"1999-12-31 12:30", "18:1999-12-31 12:30 | 11:"},
      // A date followed by something that is not " hh:" stays a date.
      {"1999-12-31 5 1999-12-31 12", "15:1999-12-31 | 3:5 | 15:1999-12-31 | 3:12 | 11:"},
      {"123:45", "3:123 | 7:: | 3:45 | 11:"},
  };
  expect_sequences(cases, std::size(cases));
}

TEST(TokenSequence, DatesOffGiveNumbersAndRuns) {
  // The switch guards only the dash behind four digits; times are recognised regardless.
  const Case cases[] = {
      {"1999-12", "3:1999 | 1:- | 3:12 | 11:"},
      {"12:30:00", "16:12:30:00 | 11:"},
  };
  expect_sequences(cases, std::size(cases), 0, 0);
}

TEST(TokenSequence, StringsAndEscapes) {
  // Decimal, octal and hexadecimal escapes name the same bytes: ~065, ~o101 and ~h41 all give "A".
  // After a malformed escape the scan goes on behind it, so the old closing quote opens a new
  // string that never ends: "'~256'" gives the bad "~256" and then an empty bad token.
  const Case cases[] = {
      {"\"abc", "18:abc | 11:"},
      {"'it\"s' \"it's\"", "5:it\"s | 5:it's | 11:"},
      {"'~\"~'~?~\\~~'", "5:\"'?\\~ | 11:"},
      {"\"~a~b~f~n~r~t~v\"", "5:\a\b\f\n\r\t\v | 11:"},
      {"'~065~o101~O102~h41~H4a~255~001'", "5:AABAJ\xff\x01 | 11:"},
      {"'~q~3x~\x88\xea'", "5:~q~3x~\x88\xea | 11:"},
      // Trail bytes that look like "~" or "\" belong to their character.
      {"'\x81\x7e\x83\x5c'", "5:\x81\x7e\x83\x5c | 11:"},
      {"'\xb1\xb2'", "5:\xb1\xb2 | 11:"},
      {"'a~", "18:a~ | 11:"},
      {"''", "5: | 11:"},
      // Malformed numeric escapes end the string where they fail.
      {"'~000' z", "18:~000 | 18: z | 11:"},
      {"'~25x'", "18:~25 | 0:x | 18: | 11:"},
      {"'~256'", "18:~256 | 18: | 11:"},
      {"'~o400'", "18:~o400 | 18: | 11:"},
      {"'~o8'", "18:~o | 3:8 | 18: | 11:"},
      {"'~h00'", "18:~h00 | 18: | 11:"},
      {"'~hg1'", "18:~h | 0:g1 | 18: | 11:"},
  };
  expect_sequences(cases, std::size(cases));
}

TEST(TokenSequence, CommentsAndDirectives) {
  // Comments are read without being added to the text, so an unclosed one gives a bad token with
  // no text. A directive skips to the first letter or digit: the quoted path loses its quote and
  // slash, its name runs to the blank, and only "x" is left.
  const Case cases[] = {
      {"a+/*c*/b", "0:a | 1:+ | 0:b | 11:"},
      {"a /* x\n y */ b", "0:a | 0:b | 11:"},
      {"a // c\nb // d", "0:a | 0:b | 11:"},
      {"/* never closed", "18: | 11:"},
      {"#12x #3", "14:12 | 0:x | 14:3 | 11:"},
      {"#define x", "18:define | 0:x | 11:"},
      {"# x", "18: | 0:x | 11:"},
      {"#", "18: | 11:"},
      {"#include", "18:include | 11:"},
      {"#include  \n ", "18:include | 11:"},
      // Nothing is opened: what follows comes from the text itself.
      {"#include foo.h\nbar", "0:bar | 11:"},
      {"#include \"/etc/passwd\" x", "0:x | 11:"},
      {"#include a #include b c", "0:c | 11:"},
      {"#include last", "11:"},
  };
  expect_sequences(cases, std::size(cases));
}

}  // namespace
