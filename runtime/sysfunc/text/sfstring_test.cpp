// The string functions through the argument interface, on the text a, あ, b
// (bytes 61 82 A0 62: four bytes, three characters) and on the edges of
// counts and positions.
#include <functional>
#include <string>
#include <vector>

#include "sysfunc/frame/sfhandler_testing.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

const char kT[] = "a\x82\xa0" "b";

class StringFunctions : public HandlerCallTest {
 protected:
  // A string result's bytes (freed), or "<null>".
  std::string text(Handler h, std::vector<OT_DATA_NODE> args) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(OT_STRING, r.item.type);
    if (r.item.flags & OT_FLAG_NULL) return "<null>";
    std::string s = at<char>(r.item.value);
    kvstg_fee(pool_, at<char>(r.item.value));
    return s;
  }
  int32_t number(Handler h, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    OT_STACK_NODE r = call(h, std::move(args));
    if (null) *null = (r.item.flags & OT_FLAG_NULL) != 0;
    return (int32_t)r.item.value;
  }
  OT_DATA_NODE s(const char* t) { return stringv(t); }
  static OT_DATA_NODE l(int32_t v) { return longv(v); }
};

TEST_F(StringFunctions, TheWorkedExampleByBytesCharactersAndSafeBytes) {
  struct Case {
    const char* what;
    Handler h;
    std::vector<int32_t> numbers;
    const char* want;
  } cases[] = {
      {"Left 2", fnLeft, {2}, "a\x82"},
      {"LeftW 2", fnLeftW, {2}, "a\x82\xa0"},
      {"LeftC 2", fnLeftC, {2}, "a"},
      {"Left -1", fnLeft, {-1}, ""},
      {"Left 9", fnLeft, {9}, kT},
      {"Right 2", fnRight, {2}, "\xa0" "b"},
      {"RightW 2", fnRightW, {2}, "\x82\xa0" "b"},
      {"RightC 2", fnRightC, {2}, "b"},
      {"Right -1", fnRight, {-1}, ""},
      {"Mid 3", fnMid, {3}, "\xa0" "b"},
      {"MidW 2", fnMidW, {2}, "\x82\xa0" "b"},
      {"MidC 3", fnMidC, {3}, "\x82\xa0" "b"},
      {"MidC 3 2", fnMidC, {3, 2}, "\x82\xa0"},
      {"MidC 1 2", fnMidC, {1, 2}, "a"},
      {"Mid 0", fnMid, {0}, kT},
      {"MidW 0", fnMidW, {0}, ""},
      {"MidC 0", fnMidC, {0}, ""},
      {"Mid 2 0", fnMid, {2, 0}, ""},
      {"Mid 9", fnMid, {9}, ""},
  };
  for (const Case& c : cases) {
    std::vector<OT_DATA_NODE> args{s(kT)};
    for (int32_t n : c.numbers) args.push_back(l(n));
    EXPECT_EQ(std::string(c.want), text(c.h, args)) << c.what;
  }
  EXPECT_EQ(4, number(fnLen, {s(kT)}));
  EXPECT_EQ(3, number(fnLenW, {s(kT)}));
  EXPECT_EQ(4, number(fnPos, {s(kT), s("b")}));
  EXPECT_EQ(3, number(fnPosW, {s(kT), s("b")}));
  EXPECT_EQ("\x82\xa0\x82", text(fnFill, {s("\x82\xa0"), l(3)}));
  EXPECT_EQ("\x82\xa0\x82\xa0\x82\xa0", text(fnFillW, {s("\x82\xa0"), l(3)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(StringFunctions, SearchesReplacementsAndFillsAtTheirEdges) {
  bool null = false;
  EXPECT_EQ(0, number(fnPos, {s("abcabc"), s("c"), l(0)}));
  EXPECT_EQ(6, number(fnPos, {s("abcabc"), s("c"), l(4)}));
  EXPECT_EQ(0, number(fnPos, {s("abcabc"), s("c"), l(7)}));
  EXPECT_EQ(0, number(fnPos, {s("abcabc"), s("")}));
  EXPECT_EQ(0, number(fnPos, {s("abcabc"), s("c"), nullv(OT_LONG)}, &null));
  EXPECT_TRUE(null);
  // The search matches only at character boundaries: 82 A0 holds no A0 62 at 2.
  EXPECT_EQ(0, number(fnPos, {s(kT), s("\xa0" "b")}));
  EXPECT_EQ("abXYZ", text(fnReplace, {s("abc"), l(3), l(5), s("XYZ")}));
  EXPECT_EQ("abcXY", text(fnReplace, {s("abc"), l(9), l(1), s("XY")}));
  EXPECT_EQ("aXYbc", text(fnReplace, {s("abc"), l(2), l(0), s("XY")}));
  EXPECT_EQ("a-b", text(fnReplaceW, {s(kT), l(2), l(1), s("-")}));
  EXPECT_EQ("ababa", text(fnFill, {s("ab"), l(5)}));
  EXPECT_EQ("", text(fnFill, {s("ab"), l(-3)}));
  EXPECT_EQ("", text(fnFillW, {s(""), l(3)}));
  EXPECT_EQ("<null>", text(fnFillC, {s("ab"), l(3)}));
  EXPECT_EQ("   ", text(fnSpace, {l(3)}));
  EXPECT_EQ("", text(fnSpace, {l(-2)}));
  EXPECT_EQ("b\xa0\x82" "a", text(fnReverse, {s(kT)}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

// A text the handler owns may become the result's block; a variable's text
// passed by value (shared) is read only: it keeps its bytes and its block.
TEST_F(StringFunctions, PiecesOfOwnAndSharedTextsLeaveTheCallersTextAlone) {
  struct Case {
    const char* what;
    Handler h;
    std::vector<int32_t> numbers;
    const char* with;  // Replace's new text, or null
    const char* want;
    bool fits;  // the result fits the text's block, so an owned text becomes it
  } cases[] = {
      {"Mid 3 2", fnMid, {3, 2}, nullptr, "cd", true},
      {"Mid 4", fnMid, {4}, nullptr, "def", true},
      {"Left 2", fnLeft, {2}, nullptr, "ab", true},
      {"Right 2", fnRight, {2}, nullptr, "ef", true},
      {"Trim", fnTrim, {}, nullptr, "abcdef", true},
      {"Replace shorter", fnReplace, {2, 3}, "X", "aXef", true},
      {"Replace as long", fnReplace, {2, 2}, "XY", "aXYdef", true},
      {"Replace longer", fnReplace, {6, 1}, "XYZ", "abcdeXYZ", false},
      {"Replace all", fnReplace, {1, 6}, "", "", true},
  };
  const char* const kText = " abcdef ";
  for (const Case& c : cases) {
    for (bool shared : {false, true}) {
      OT_DATA_NODE arg = s(c.h == fnTrim ? kText : kText + 1);
      if (c.h != fnTrim) at<char>(arg.value)[6] = '\0';
      const std::string before = at<char>(arg.value);
      if (shared) arg.flags |= OT_PASS_SHARED;
      std::vector<OT_DATA_NODE> args{arg};
      for (int32_t n : c.numbers) args.push_back(l(n));
      if (c.with) args.push_back(s(c.with));
      OT_STACK_NODE r = call(c.h, args);
      ASSERT_FALSE(r.item.flags & OT_FLAG_NULL) << c.what;
      EXPECT_STREQ(c.want, at<char>(r.item.value)) << c.what << shared;
      if (shared) {
        EXPECT_NE(arg.value, r.item.value) << c.what;
        EXPECT_EQ(before, at<char>(arg.value)) << c.what;
        kvstg_fee(pool_, at<char>(arg.value));
      } else {
        EXPECT_EQ(c.fits, arg.value == r.item.value) << c.what << ": the owned text's block is the result";
      }
      kvstg_fee(pool_, at<char>(r.item.value));
      EXPECT_EQ(baseline_, bytes_in_use()) << c.what << shared;
    }
  }
}

TEST_F(StringFunctions, TrimmingTakesBlanksAndTheWFormsAlsoDoubleByteBlanks) {
  const char wide[] = "\x81\x40 x\t\x81\x40 ";
  EXPECT_EQ("\x81\x40 x\t\x81\x40", text(fnTrim, {s(wide)}));
  EXPECT_EQ("x\t", text(fnTrimW, {s(wide)}));
  EXPECT_EQ("x\t\x81\x40 ", text(fnLeftTrimW, {s(wide)}));
  EXPECT_EQ("\x81\x40 x\t", text(fnRightTrimW, {s(wide)}));
  EXPECT_EQ("x ", text(fnLeftTrim, {s("  x ")}));
  EXPECT_EQ("  x", text(fnRightTrim, {s("  x ")}));
  // A lone 0x81 stops the leading skip and stays.
  EXPECT_EQ("\x81" "a", text(fnLeftTrimW, {s(" \x81" "a")}));
  EXPECT_EQ("ABC\x82\xa0", text(fnUpper, {s("abC\x82\xa0")}));
  EXPECT_EQ("abc", text(fnLower, {s("ABC")}));
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(StringFunctions, ANullArgumentGivesANullResultOfTheFunctionsType) {
  bool null = false;
  EXPECT_EQ("<null>", text(fnMid, {nullv(OT_STRING), l(2), l(1)}));
  EXPECT_EQ("<null>", text(fnMid, {s("abc"), nullv(OT_LONG)}));
  EXPECT_EQ("<null>", text(fnReplace, {s("abc"), l(-9), l(1), nullv(OT_STRING)}));
  EXPECT_EQ("<null>", text(fnSpace, {nullv(OT_LONG)}));
  EXPECT_EQ(0, number(fnLen, {nullv(OT_STRING)}, &null));
  EXPECT_TRUE(null);
  OT_STACK_NODE asc = call(fnAsc, {nullv(OT_STRING)});
  EXPECT_EQ(OT_INTEGER, asc.item.type);
  EXPECT_EQ(0x0501, asc.item.flags);
  OT_STACK_NODE m = call(fnMatch, {s("abc"), nullv(OT_STRING)});
  EXPECT_EQ(OT_BOOLEAN, m.item.type);
  EXPECT_EQ(0x0501, m.item.flags);
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(StringFunctions, CodesCharactersLengthsAndPatterns) {
  EXPECT_EQ(0, number(fnAsc, {s("")}));
  EXPECT_EQ(0x82, number(fnAsc, {s("\x82\xa0")}));
  struct CharCase {
    OT_DATA_NODE arg;
    uint32_t want;
  };
  const uint8_t blob_bytes[] = {2, 0, 0, 0, 'Q', 'R'};
  const uint8_t empty_blob[] = {0, 0, 0, 0};
  std::vector<CharCase> chars = {
      {l(0x141), 0x41}, {s("xy"), 'x'}, {heap(OT_BLOB, blob_bytes, sizeof blob_bytes), 'Q'},
      {heap(OT_BLOB, empty_blob, sizeof empty_blob), 0}, {doublev(66.7), 66}, {charv('z'), 'z'},
  };
  for (const CharCase& c : chars) {
    OT_STACK_NODE r = call(fnChar, {c.arg});
    EXPECT_EQ(OT_CHARACTER, r.item.type);
    EXPECT_EQ(0x0500, r.item.flags);
    EXPECT_EQ(c.want, r.item.value);
  }
  EXPECT_EQ(2, number(fnLen, {heap(OT_BLOB, blob_bytes, sizeof blob_bytes)}));
  EXPECT_EQ(2, number(fnLenW, {heap(OT_BLOB, blob_bytes, sizeof blob_bytes)}));
  // A character argument arrives as a one-character string.
  EXPECT_EQ("Q", text(fnUpper, {charv('q')}));
  struct MatchCase {
    const char *text, *pattern;
    bool want;
  } patterns[] = {
      {"abc", "b", true},     {"abc", "^b", false},  {"abc", "c$", true},   {"abc", "[a-c]+", true},
      {"abc", "[ab", false},  {"", "a", false},      {"abc", "", false},    {"abc", "*a", false},
      {"a.c", "a\\.c", true}, {"abc", "a\\.c", false},
  };
  for (const MatchCase& p : patterns) {
    EXPECT_EQ(p.want ? 1 : 0, number(fnMatch, {s(p.text), s(p.pattern)})) << p.text << " " << p.pattern;
  }
  // MatchW takes a double-byte character as one: "." matches あ whole.
  EXPECT_EQ(1, number(fnMatchW, {s(kT), s("^a.b$")}));
  EXPECT_EQ(0, number(fnMatch, {s(kT), s("^a.b$")}));
  for (Handler h : {fnIsArabic, fnIsAllArabic, fnAnyArabic, fnIsArabicAndNumbers, fnIsHebrew, fnIsAllHebrew,
                    fnAnyHebrew, fnIsHebrewAndNumbers}) {
    OT_STACK_NODE r = call(h, {s("abc")});
    EXPECT_EQ(OT_BOOLEAN, r.item.type);
    EXPECT_EQ(0x0500, r.item.flags);
    EXPECT_EQ(0u, r.item.value);
  }
  EXPECT_EQ(baseline_, bytes_in_use());
}

TEST_F(StringFunctions, ATextEndingInALoneLeadByteIsReadNoFurther) {
  const char lone[] = "ab\x82";
  for (Handler h : {fnLeftW, fnLeftC, fnRightW, fnRightC}) text(h, {s(lone), l(2)});
  for (Handler h : {fnMidW, fnMidC}) text(h, {s(lone), l(2), l(5)});
  for (Handler h : {fnTrimW, fnRightTrimW, fnUpper, fnReverse}) text(h, {s(lone)});
  EXPECT_EQ(3, number(fnLen, {s(lone)}));
  number(fnLenW, {s(lone)});
  number(fnPosW, {s(lone), s("\x82")});
  number(fnMatchW, {s(lone), s("b.")});
  text(fnFillW, {s(lone), l(7)});
  text(fnReplaceW, {s(lone), l(3), l(1), s("x")});
  EXPECT_EQ(baseline_, bytes_in_use());
}

}  // namespace
