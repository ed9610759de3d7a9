// The text functions, the number functions over texts, STRING with and
// without display formats, expressions as text and the profile-file
// lookups, over small stores.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "core/api/rzattrs.h"
#include "eval_fixture.h"
#include "scoped_env.h"
#include "state_dir.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// Stands for the null text in expected answers, so that null and the empty text compare as
// different.
const std::string kNull = "<null>";

// The text an evaluator gives, released; kNull for the null text.
template <RZ_COUNTED_TEXT* (*Eval)(const void*, const RZ_EVAL_CONTEXT*)>
std::string shown(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* t = Eval(node, context);
  if (!t) return kNull;
  // The characters are copied out before the release, since the counted text may not be read after
  // it.
  std::string out = t->text;
  rzCountedTextRelease(context->instance, t);
  return out;
}
// Plain function pointers to the two instances of shown, in the form expect_answers takes its
// evaluator. text_of evaluates a node that is already a text, as_text takes a node of any result
// kind.
const auto text_of = shown<rzEvalString>;
const auto as_text = shown<rzEvalAsText>;

// Row 0: text "abc", number 5, a date; row 1: all null. The instance has
// default formats for numbers, date-times, dates and times.
struct TextStore : evaltest::Store {
  // Both rows are appended first and only row 0 is filled, which leaves row 1 null in its three
  // columns. Columns count from 1 in set() and col(), rows from 0.
  TextStore() : Store({RZ_TYPE_CHAR, RZ_TYPE_NUMBER, RZ_TYPE_DATE}) {
    append();
    append();
    const double five = 5;
    const SH_TIME d = date(2003, 4, 1);
    set(0, 1, "abc");
    set(0, 2, &five);
    set(0, 3, &d);
    // The slots follow the order rzEvalAsText expects: number, date-time, date, time. The last
    // argument is the value kind, the same 2, 3 and 5 that STRING compiles its own masks with.
    instance.default_formats[0] = rzFormatMaskCompile(&instance, "[GENERAL]", 2);
    instance.default_formats[1] = rzFormatMaskCompile(&instance, "yyyy-mm-dd hh:mm", 3);
    instance.default_formats[2] = rzFormatMaskCompile(&instance, "yyyy-mm-dd", 3);
    instance.default_formats[3] = rzFormatMaskCompile(&instance, "hh:mm:ss", 5);
  }
  // These nodes name a column and not a value: the row of the case decides whether "abc", 5 and
  // the date come back or null. Most null operands in the tests below are such a node at row 1.
  void* text() { return col(RZX_COL_STR, 1); }
  void* number() { return col(RZX_COL_NUM, 2); }
  void* day() { return col(RZX_COL_DATE, 3); }
  // A function node of its opcode's size: operands not given stay null.
  void* f(uint16_t opcode, std::initializer_list<void*> operands) {
    // The size comes from the opcode table, so optional operands still have their slot. MID with
    // two operands thus reads a null third one instead of memory past the node.
    return op(opcode, operands, rzOpcodeInfo[opcode].size);
  }
};

// Each case gives a label, the node, the row to evaluate it at and the expected answer. A null
// operand on either side makes the whole concatenation null, and operands that are not texts go
// through the default formats.
TEST(StringEval, ConcatenationAndItsLimit) {
  TextStore s;
  // 40000 + 24000 is exactly 64000, the longest result allowed; one more "x" makes 64001 and the
  // answer null.
  const std::string a(40000, 'a'), b(24000, 'b');
  void* big = s.f(RZX_CONCAT, {s.str(a.c_str()), s.str(b.c_str())});
  // Reuses big as an operand, so the limit is tested on the result of a nested concatenation.
  void* too_big = s.f(RZX_CONCAT, {big, s.str("x")});
  const evaltest::Case<std::string> cases[] = {
      {"'' + ''", s.f(RZX_CONCAT, {s.str(""), s.str("")}), 0, ""},
      {"'ab' + 'cd'", s.f(RZX_CONCAT, {s.str("ab"), s.str("cd")}), 0, "abcd"},
      {"null + 'a'", s.f(RZX_CONCAT, {s.text(), s.str("a")}), 1, kNull},
      {"'a' + null", s.f(RZX_CONCAT, {s.str("a"), s.text()}), 1, kNull},
      {"a number in the default format", s.f(RZX_CONCAT, {s.str("n="), s.number()}), 0, "n=5"},
      {"a date in the default date format", s.f(RZX_CONCAT, {s.day(), s.str("!")}), 0, "2003-04-01!"},
      {"64000 bytes", big, 0, a + b},
      {"64001 bytes", too_big, 0, kNull},
  };
  evaltest::expect_answers(s, cases, text_of);
}

// Counts are bytes and fractions are cut off: LEFT with 2.9 takes 2 bytes. Negative counts give
// the empty text for FILL, SPACE, LEFT, RIGHT and MID, while in REPLACE a negative count removes
// nothing and just inserts.
TEST(StringEval, CountsAndCutsInBytes) {
  TextStore s;
  // Four bytes in all, so LEFT 1 returns half of the first character and RIGHT 3 starts at its
  // second byte. The functions must not round to whole characters.
  const char* kana = "\x82\xa0\x82\xa2";  // two double-byte characters
  // 32000 pairs make 64000 bytes, the longest FILL allowed; asking for 64001 gives null.
  std::string ab_64000;
  for (int i = 0; i < 32000; ++i) ab_64000 += "ab";
  // Some edges to keep: CHAR(321) is 321 - 256 = 65, "A". SPACE(0) gives one blank, yet SPACE(-2)
  // none. MID and REPLACE read start 0 as 1, and a start past the end gives MID the empty text but
  // makes REPLACE append.
  const evaltest::Case<std::string> cases[] = {
      {"char(65)", s.f(RZX_CHAR, {s.num(65)}), 0, "A"},
      {"char(321) keeps the low byte", s.f(RZX_CHAR, {s.num(321)}), 0, "A"},
      {"char(66.9) truncates", s.f(RZX_CHAR, {s.num(66.9)}), 0, "B"},
      {"char(0)", s.f(RZX_CHAR, {s.num(0)}), 0, ""},
      {"char(null)", s.f(RZX_CHAR, {s.number()}), 1, kNull},
      {"fill('ab', 5)", s.f(RZX_FILL, {s.str("ab"), s.num(5)}), 0, "ababa"},
      {"fill('', 3)", s.f(RZX_FILL, {s.str(""), s.num(3)}), 0, ""},
      {"fill('ab', 0)", s.f(RZX_FILL, {s.str("ab"), s.num(0)}), 0, ""},
      {"fill('ab', -4)", s.f(RZX_FILL, {s.str("ab"), s.num(-4)}), 0, ""},
      {"fill('ab', 64000)", s.f(RZX_FILL, {s.str("ab"), s.num(64000)}), 0, ab_64000},
      {"fill('ab', 64001)", s.f(RZX_FILL, {s.str("ab"), s.num(64001)}), 0, kNull},
      {"fill(null, 2)", s.f(RZX_FILL, {s.text(), s.num(2)}), 1, kNull},
      {"fill('ab', null)", s.f(RZX_FILL, {s.str("ab"), s.number()}), 1, kNull},
      {"space(0)", s.f(RZX_SPACE, {s.num(0)}), 0, " "},
      {"space(3)", s.f(RZX_SPACE, {s.num(3)}), 0, "   "},
      {"space(-2)", s.f(RZX_SPACE, {s.num(-2)}), 0, ""},
      {"left('hello', 2.9)", s.f(RZX_LEFT, {s.str("hello"), s.num(2.9)}), 0, "he"},
      {"left('hello', 0)", s.f(RZX_LEFT, {s.str("hello"), s.num(0)}), 0, ""},
      {"left('hello', -2)", s.f(RZX_LEFT, {s.str("hello"), s.num(-2)}), 0, ""},
      {"left('hi', 10)", s.f(RZX_LEFT, {s.str("hi"), s.num(10)}), 0, "hi"},
      {"left cuts a double-byte character", s.f(RZX_LEFT, {s.str(kana), s.num(1)}), 0, "\x82"},
      {"left(text, null)", s.f(RZX_LEFT, {s.text(), s.number()}), 1, kNull},
      {"right('hello', 2)", s.f(RZX_RIGHT, {s.str("hello"), s.num(2)}), 0, "lo"},
      {"right('hello', 0)", s.f(RZX_RIGHT, {s.str("hello"), s.num(0)}), 0, ""},
      {"right('hello', -1)", s.f(RZX_RIGHT, {s.str("hello"), s.num(-1)}), 0, ""},
      {"right('hello', 9)", s.f(RZX_RIGHT, {s.str("hello"), s.num(9)}), 0, "hello"},
      {"right cuts a double-byte character", s.f(RZX_RIGHT, {s.str(kana), s.num(3)}), 0, "\xa0\x82\xa2"},
      {"mid('hello', 0, 2) starts at the first byte", s.f(RZX_MID, {s.str("hello"), s.num(0), s.num(2)}), 0, "he"},
      {"mid('hello', 10)", s.f(RZX_MID, {s.str("hello"), s.num(10)}), 0, ""},
      {"mid('hello', 2)", s.f(RZX_MID, {s.str("hello"), s.num(2)}), 0, "ello"},
      {"mid('hello', 2, 3)", s.f(RZX_MID, {s.str("hello"), s.num(2), s.num(3)}), 0, "ell"},
      {"mid('hello', 4, 9)", s.f(RZX_MID, {s.str("hello"), s.num(4), s.num(9)}), 0, "lo"},
      {"mid('hello', 2, -1)", s.f(RZX_MID, {s.str("hello"), s.num(2), s.num(-1)}), 0, ""},
      {"mid('hello', null)", s.f(RZX_MID, {s.str("hello"), s.number()}), 1, kNull},
      {"mid('hello', 1, null)", s.f(RZX_MID, {s.str("hello"), s.num(1), s.number()}), 1, kNull},
      {"replace('abcdef', 2, 3, 'XY')", s.f(RZX_REPLACE, {s.str("abcdef"), s.num(2), s.num(3), s.str("XY")}), 0,
       "aXYef"},
      {"replace beyond the end appends", s.f(RZX_REPLACE, {s.str("abc"), s.num(10), s.num(1), s.str("XY")}), 0,
       "abcXY"},
      {"replace from start 0", s.f(RZX_REPLACE, {s.str("abc"), s.num(0), s.num(1), s.str("X")}), 0, "Xbc"},
      {"replace a negative count", s.f(RZX_REPLACE, {s.str("abc"), s.num(2), s.num(-1), s.str("X")}), 0, "aXbc"},
      {"replace more than is left", s.f(RZX_REPLACE, {s.str("abc"), s.num(2), s.num(50), s.str("X")}), 0, "aX"},
      {"replace with null", s.f(RZX_REPLACE, {s.str("abc"), s.num(1), s.num(1), s.text()}), 1, kNull},
      {"replace in null", s.f(RZX_REPLACE, {s.text(), s.num(1), s.num(1), s.str("x")}), 1, kNull},
  };
  evaltest::expect_answers(s, cases, text_of);
}

// Trimming removes blanks only, not tabs. Case changes must know double-byte characters: in
// "\x82\x61" the second byte equals "a" but is a trail byte, so UPPER leaves it alone.
TEST(StringEval, TrimsCasesAndWords) {
  TextStore s;
  // The literals are split after "\x61" because a hex escape takes in the hex digits that follow,
  // and "b" is one. In WORDCAP a hyphen starts no new word, and the byte "\xb1" doesn't use up the
  // capital: "\xb1z" after a blank becomes "\xb1Z".
  const evaltest::Case<std::string> cases[] = {
      {"trim", s.f(RZX_TRIM, {s.str("  a b  ")}), 0, "a b"},
      {"trim leaves tabs", s.f(RZX_TRIM, {s.str("\t a \t")}), 0, "\t a \t"},
      {"trim of blanks only", s.f(RZX_TRIM, {s.str("   ")}), 0, ""},
      {"lefttrim", s.f(RZX_LEFTTRIM, {s.str("  a  ")}), 0, "a  "},
      {"righttrim", s.f(RZX_RIGHTTRIM, {s.str("  a  ")}), 0, "  a"},
      {"trim(null)", s.f(RZX_TRIM, {s.text()}), 1, kNull},
      {"upper", s.f(RZX_UPPER, {s.str("abC1")}), 0, "ABC1"},
      {"lower", s.f(RZX_LOWER, {s.str("AbC1")}), 0, "abc1"},
      {"upper keeps a trail byte", s.f(RZX_UPPER, {s.str("\x82\x61z")}), 0, "\x82\x61Z"},
      {"wordcap", s.f(RZX_WORDCAP, {s.str("hello WORLD-wide")}), 0, "Hello World-wide"},
      {"wordcap after a double-byte character", s.f(RZX_WORDCAP, {s.str("\x82\x61" "bc dE")}), 0,
       "\x82\x61" "Bc De"},
      {"wordcap passes a katakana byte", s.f(RZX_WORDCAP, {s.str("a\xb1Z \xb1z")}), 0, "A\xb1z \xb1Z"},
      {"wordcap(null)", s.f(RZX_WORDCAP, {s.text()}), 1, kNull},
      {"bitmap", s.f(RZX_BITMAP, {s.str("logo.bmp")}), 0, "logo.bmp"},
      {"dayname of a Tuesday", s.f(RZX_DAYNAME, {s.day()}), 0, "\x89\xce\x97j\x93\xfa"},
      {"dayname(null)", s.f(RZX_DAYNAME, {s.day()}), 1, kNull},
  };
  evaltest::expect_answers(s, cases, text_of);
}

// A null operand gives RZ_NULL_NUMBER, while POS answers 0 for not found, an empty text, an empty
// search or a start outside the text.
TEST(StringEval, LengthsCodesAndPositions) {
  TextStore s;
  // POS counts from the start of the text even when it searches from later: "c" in "abcabc" from 4
  // is 6, not 3. In the trail byte case the match is byte 3, since byte 2 belongs to the character
  // before it.
  const evaltest::Case<double> cases[] = {
      {"len of three double-byte characters", s.f(RZX_LEN, {s.str("\x82\xa0\x82\xa2\x82\xa4")}), 0, 6},
      {"len('')", s.f(RZX_LEN, {s.str("")}), 0, 0},
      {"len(null)", s.f(RZX_LEN, {s.text()}), 1, RZ_NULL_NUMBER},
      {"asc('A')", s.f(RZX_ASC, {s.str("Abc")}), 0, 65},
      {"asc of a high byte", s.f(RZX_ASC, {s.str("\xe9")}), 0, 233},
      {"asc('')", s.f(RZX_ASC, {s.str("")}), 0, 0},
      {"asc(null)", s.f(RZX_ASC, {s.text()}), 1, RZ_NULL_NUMBER},
      {"pos('abcabc', 'c')", s.f(RZX_POS, {s.str("abcabc"), s.str("c")}), 0, 3},
      {"pos('abcabc', 'c', 4)", s.f(RZX_POS, {s.str("abcabc"), s.str("c"), s.num(4)}), 0, 6},
      {"pos of an empty search", s.f(RZX_POS, {s.str("abc"), s.str("")}), 0, 0},
      {"pos in an empty text", s.f(RZX_POS, {s.str(""), s.str("a")}), 0, 0},
      {"pos from start 0", s.f(RZX_POS, {s.str("abc"), s.str("a"), s.num(0)}), 0, 0},
      {"pos from beyond the last byte", s.f(RZX_POS, {s.str("abc"), s.str("c"), s.num(4)}), 0, 0},
      {"pos from a start above 32767", s.f(RZX_POS, {s.str("abc"), s.str("c"), s.num(70000)}), 0, 0},
      {"pos not found", s.f(RZX_POS, {s.str("abc"), s.str("x")}), 0, 0},
      {"pos skips a trail byte", s.f(RZX_POS, {s.str("\x82\x61" "a"), s.str("a")}), 0, 3},
      {"pos(null, 'a')", s.f(RZX_POS, {s.text(), s.str("a")}), 1, RZ_NULL_NUMBER},
      {"pos('a', 'a', null)", s.f(RZX_POS, {s.str("a"), s.str("a"), s.number()}), 1, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

TEST(StringEval, StringWithAndWithoutFormats) {
  TextStore s;
  // Midnight carries a real time of 00:00:00, which is what separates it from a date without a
  // time.
  const SH_TIME midnight = datetime(2003, 4, 1, 0, 0, 0), evening = datetime(2003, 4, 1, 18, 5, 0);
  const SH_TIME a_time = tod(10, 30, 15);
  // Names the absent format operand, to tell it from s.text() at row 1, a format operand that is
  // there but null. The first uses the default mask, the second makes the answer null.
  void* no_format = nullptr;
  // The last section of a mask serves null values: the fourth for numbers, the second for texts.
  // In "@@-@@" a placeholder with no character left shows a blank, so "abc" becomes "ab-c ".
  const evaltest::Case<std::string> cases[] = {
      {"string(5)", s.f(RZX_STRING_NUM, {s.number(), no_format}), 0, "5"},
      {"string(5, '0000')", s.f(RZX_STRING_NUM, {s.number(), s.str("0000")}), 0, "0005"},
      {"string(null)", s.f(RZX_STRING_NUM, {s.number(), no_format}), 1, kNull},
      {"string(null) with a null section", s.f(RZX_STRING_NUM, {s.number(), s.str("0;-0;0;'none'")}), 1, "none"},
      {"string(5, null)", s.f(RZX_STRING_NUM, {s.number(), s.text()}), 1, kNull},
      {"a date without a format", s.f(RZX_STRING_DATE, {s.day(), no_format}), 0,
       "4/1/03"},
      // [GENERAL] shows no time of day at midnight; "[shortdate] [time]" would.
      {"a datetime at midnight uses [GENERAL]", s.f(RZX_STRING_DATE, {s.when(RZX_CONST_DATETIME, midnight), no_format}), 0,
       "4/1/03"},
      {"a datetime with a time", s.f(RZX_STRING_DATE, {s.when(RZX_CONST_DATETIME, evening), no_format}), 0,
       "4/1/03 18:05:00"},
      {"a date with a format", s.f(RZX_STRING_DATE, {s.day(), s.str("dd.mm.yyyy")}), 0, "01.04.2003"},
      {"no date", s.f(RZX_STRING_DATE, {s.day(), s.str("yyyy")}), 1, kNull},
      {"a date with a null format", s.f(RZX_STRING_DATE, {s.day(), s.text()}), 1, kNull},
      {"a time without a format", s.f(RZX_STRING_TIME, {s.when(RZX_CONST_TIME, a_time), no_format}), 0, "10:30:15"},
      {"a time with a format", s.f(RZX_STRING_TIME, {s.when(RZX_CONST_TIME, a_time), s.str("hh-mm")}), 0, "10-30"},
      {"a text without a format", s.f(RZX_STRING_STR, {s.text(), no_format}), 0, "abc"},
      {"a text with a format", s.f(RZX_STRING_STR, {s.text(), s.str("@@-@@")}), 0, "ab-c "},
      {"a null text with a null section", s.f(RZX_STRING_STR, {s.text(), s.str("<@>;'none'")}), 1, "none"},
      {"a text with a null format", s.f(RZX_STRING_STR, {s.str("abc"), s.text()}), 1, kNull},
  };
  evaltest::expect_answers(s, cases, text_of);
}

// rzEvalAsText picks the format by result kind, and the four default masks differ so that a wrong
// pick shows up. The evening prints as "2003-04-01 18:05", without the seconds STRING would show.
// A null node gives null.
TEST(StringEval, AnyExpressionAsText) {
  TextStore s;
  const SH_TIME evening = datetime(2003, 4, 1, 18, 5, 0);
  const evaltest::Case<std::string> cases[] = {
      {"a text", s.text(), 0, "abc"},
      {"a number", s.number(), 0, "5"},
      {"a null number", s.number(), 1, kNull},
      {"a boolean", s.op(RZX_NUM_GT, {s.number(), s.num(1)}), 0, "true"},
      {"a false boolean", s.op(RZX_NUM_GT, {s.number(), s.num(9)}), 0, "false"},
      {"a date", s.day(), 0, "2003-04-01"},
      {"a datetime", s.when(RZX_CONST_DATETIME, evening), 0, "2003-04-01 18:05"},
      {"a time", s.when(RZX_CONST_TIME, tod(7, 8, 9)), 0, "07:08:09"},
      {"no date", s.day(), 1, kNull},
      {"no node", nullptr, 0, kNull},
  };
  evaltest::expect_answers(s, cases, as_text);
}

}  // namespace

namespace {

// A profile file in the test's state directory: [s] with a text, a number
// and a value of 300 bytes.
struct ProfileStore : TextStore {
  std::string path;
  // A separate step and not a constructor because the ASSERT macros return from the function they
  // are in, which must be void. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or the test would run
  // on without the file.
  void SetUp(const std::string& dir) {
    path = dir + "/eval_strings.ini";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The long value has 300 bytes so that the cut to 255 can be seen.
    fprintf(f, "[s]\nname=value\ncount=42\nlong=%s\n", std::string(300, 'x').c_str());
    fclose(f);
  }
  // The section is fixed to "s". The fallback is a node, not a value, so it can be null at row 1.
  void* lookup(uint16_t opcode, const char* file, const char* key, void* fallback) {
    return f(opcode, {str(file), str("s"), str(key), fallback});
  }
};

TEST(StringEval, ProfileLookups) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  ProfileStore s;
  ASSERT_NO_FATAL_FAILURE(s.SetUp(dir));
  // Points into s.path, which must not change while the pointer is in use.
  const char* file = s.path.c_str();
  // This name is never created, so lookups in it must fall back to the default.
  const std::string missing = dir + "/none.ini";
  // A null default makes the answer null even though the key "name" exists in the file; a null key
  // does the same in spite of its default.
  const evaltest::Case<std::string> texts[] = {
      {"a key's value", s.lookup(RZX_PROFILESTRING, file, "name", s.str("d")), 0, "value"},
      {"a missing key", s.lookup(RZX_PROFILESTRING, file, "other", s.str("d")), 0, "d"},
      {"a missing file", s.lookup(RZX_PROFILESTRING, missing.c_str(), "name", s.str("d")), 0, "d"},
      {"at most 255 bytes", s.lookup(RZX_PROFILESTRING, file, "long", s.str("d")), 0, std::string(255, 'x')},
      {"a null default", s.lookup(RZX_PROFILESTRING, file, "name", s.text()), 1, kNull},
      {"a null key", s.f(RZX_PROFILESTRING, {s.str(file), s.str("s"), s.text(), s.str("d")}), 1, kNull},
  };
  evaltest::expect_answers(s, texts, text_of);
  // The default is cut to a whole number as well: 7.9 comes back as 7. Negative defaults are kept.
  const evaltest::Case<double> numbers[] = {
      {"a key's number", s.lookup(RZX_PROFILEINT, file, "count", s.num(7)), 0, 42},
      {"a missing key", s.lookup(RZX_PROFILEINT, file, "other", s.num(7.9)), 0, 7},
      {"a missing file", s.lookup(RZX_PROFILEINT, missing.c_str(), "count", s.num(-3)), 0, -3},
      {"a null default", s.lookup(RZX_PROFILEINT, file, "count", s.number()), 1, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, numbers, rzEvalNumber);
}

// A relative file name is searched along the library search path, never
// along the host's PATH.
TEST(StringEval, ProfileFilesAreNeverSearchedAlongPath) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string folder = dir + "/profiles";
  ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
  ProfileStore s;
  ASSERT_NO_FATAL_FAILURE(s.SetUp(folder));
  // One node with a bare file name is evaluated twice below; only the environment differs between
  // the two.
  void* relative = s.lookup(RZX_PROFILESTRING, "eval_strings.ini", "name", s.str("d"));
  RZ_EVAL_CONTEXT context = s.at(0);
  {
    // The folder is put first on PATH, so a search along PATH would find the file and give
    // "value"; the default "d" shows that none took place. The block ends this object's life
    // before KVPATH is set.
    ScopedEnv path("PATH", folder + ":" + getenv("PATH"));
    EXPECT_EQ(text_of(relative, &context), "d");
  }
  ScopedEnv library_path("KVPATH", folder);
  // The same lookup now succeeds, which shows that the "d" above was not due to a bad file or key.
  EXPECT_EQ(text_of(relative, &context), "value");
}

// A protected session reads no profile file: the default comes back, null
// for a null default.
TEST(StringEval, ProfileLookupsInAProtectedSessionGiveTheirDefault) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  // The context is handed to the instance below; without one the test would say nothing about
  // protection.
  ASSERT_NE(evaltest::functions().ctx(), nullptr);
  ProfileStore s;
  ASSERT_NO_FATAL_FAILURE(s.SetUp(dir));
  // Ties the store's instance to the session that protect() switches, so the lookups can see its
  // state.
  s.instance.runtime_context = evaltest::functions().ctx();
  const char* file = s.path.c_str();
  const evaltest::Case<std::string> texts[] = {
      {"an existing key", s.lookup(RZX_PROFILESTRING, file, "name", s.str("d")), 0, "d"},
      {"a null default", s.lookup(RZX_PROFILESTRING, file, "name", s.text()), 1, kNull},
  };
  // The file holds count=42, so an answer of 7 can only be the default.
  const evaltest::Case<double> numbers[] = {
      {"an existing key", s.lookup(RZX_PROFILEINT, file, "count", s.num(7)), 0, 7},
      {"a null default", s.lookup(RZX_PROFILEINT, file, "count", s.number()), 1, RZ_NULL_NUMBER},
  };
  // Nodes are only built above; the lookups happen inside expect_answers, so both calls must stay
  // between protect(1) and protect(0).
  evaltest::functions().protect(1);
  evaltest::expect_answers(s, texts, text_of);
  evaltest::expect_answers(s, numbers, rzEvalNumber);
  evaltest::functions().protect(0);
  // The counter-check: the first text node, which gave "d" under protection, must give "value"
  // once it is lifted.
  RZ_EVAL_CONTEXT context = s.at(0);
  EXPECT_EQ(text_of(texts[0].node, &context), "value") << "the same session unprotected";
}

}  // namespace
