// Pending tokens, push-back, the rest of the input, positions and memory.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "tokfixture.h"

namespace {

TEST(TokenPending, StaysUntilAskedWithItsType) {
  Tokens t("abc 12");
  SH_TOKEN_STATE* s = t.state();
  // The first request scans "abc"; a wrong type leaves it in its slot, so the right request below
  // still finds it.
  EXPECT_EQ(shtoken(s, SH_TOKEN_INTEGER), nullptr);
  EXPECT_EQ(shtoken(s, SH_TOKEN_STRING), nullptr);
  SH_TOKEN_VALUE* name = shtoken(s, SH_TOKEN_NAME);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->text, "abc");
  EXPECT_EQ(name->refs, 1u);
  t.drop(name);
  // Asking for a name scans 12 and leaves it pending as an integer for the next check.
  EXPECT_EQ(shtokenCheck(s, SH_TOKEN_NAME), 0);
  EXPECT_EQ(shtokenCheck(s, SH_TOKEN_INTEGER), 1);
  EXPECT_EQ(shtokenCheck(s, SH_TOKEN_ANY), 1);  // the end
  EXPECT_EQ(s->pushback, -1);
}

TEST(TokenPushBack, FiveAreKeptAndASixthIsIgnored) {
  Tokens t("t0 t1 t2 t3 t4 t5 rest");
  SH_TOKEN_STATE* s = t.state();
  SH_TOKEN_VALUE* v[6];
  // Taking a token empties its slot, so nothing is pending when the pushes begin.
  for (auto& value : v) ASSERT_NE(value = shtoken(s, SH_TOKEN_NAME), nullptr);
  // The sixth push is ignored and its value released: a second reference
  // held here shows the release.
  ++v[5]->refs;
  // The third value goes back as an integer although its text is "t2": the type given at push-back
  // decides later requests, not the text.
  for (int i = 0; i < 6; ++i) shtokenReject(s, v[i], i == 2 ? SH_TOKEN_INTEGER : SH_TOKEN_NAME);
  EXPECT_EQ(s->pushback, 4);
  EXPECT_EQ(v[5]->refs, 1u);
  t.drop(v[5]);

  // Tokens come back in reverse order of pushing, from v[4] down to v[0].
  for (int i = 4; i >= 0; --i) {
    SCOPED_TRACE(i);
    if (i == 2) {
      EXPECT_EQ(shtoken(s, SH_TOKEN_NAME), nullptr);
    }
    SH_TOKEN_VALUE* back = shtoken(s, i == 2 ? SH_TOKEN_INTEGER : SH_TOKEN_NAME);
    EXPECT_EQ(back, v[i]);
    t.drop(back);
  }
  EXPECT_EQ(t.next(), "0:rest");
}

TEST(TokenPushBack, CheckReleasesTheValue) {
  Tokens t("x");
  SH_TOKEN_STATE* s = t.state();
  SH_TOKEN_VALUE* x = shtoken(s, SH_TOKEN_NAME);
  ASSERT_NE(x, nullptr);
  // The extra reference keeps the block alive after the check has released the other one, so that
  // its count can be read.
  ++x->refs;
  shtokenReject(s, x, SH_TOKEN_NAME);
  EXPECT_EQ(shtokenCheck(s, SH_TOKEN_NAME), 1);
  EXPECT_EQ(x->refs, 1u);
  t.drop(x);
}

TEST(TokenRest, TakesEverythingFromTheLastScannedTokenOn) {
  Tokens t("abc def 'g' // h");
  SH_TOKEN_STATE* s = t.state();
  // The request only makes the tokenizer scan "abc", leaving its text in the buffer for the rest
  // to be appended to.
  EXPECT_EQ(shtoken(s, SH_TOKEN_INTEGER), nullptr);
  SH_TOKEN_VALUE* rest = shtoken(s, SH_TOKEN_REST);
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest->text, "abc def 'g' // h");
  t.drop(rest);
  EXPECT_EQ(t.next(), "0:abc");  // still pending
  EXPECT_EQ(t.next(), "11:");

  // A string's text is held without its quotes.
  Tokens q("'x' y");
  EXPECT_EQ(q.peek_type(), SH_TOKEN_STRING);
  rest = shtoken(q.state(), SH_TOKEN_REST);
  ASSERT_NE(rest, nullptr);
  // The buffer holds x from the scanned string, and the rest adds " y".
  EXPECT_STREQ(rest->text, "x y");
  q.drop(rest);
}

TEST(TokenPosition, LinesAndColumns) {
  Tokens t("ab\n  cd /* x\ny */ e // z\nf\n");
  SH_TOKEN_STATE* s = t.state();
  EXPECT_EQ(shtokenLine(s), 1);
  // The column is already 1 because shtokenInit has read the first character.
  EXPECT_EQ(shtokenColumn(s), 1);
  // In the second line the uncounted line feed takes column 10 and the columns run on, which puts
  // "e" at 16 and the character behind it at 17. At the end the column is 0, since a line feed
  // resets it and reading at the end does not advance it.
  const struct {
    const char* token;
    int line, column;
  } steps[] = {
      // The position is that of the character behind the token.
      {"0:ab", 1, 3},
      {"0:cd", 2, 5},
      {"0:e", 2, 17},  // the line feed in the block comment is not counted
      {"0:f", 3, 2},   // the one ending the line comment is
      {"11:", 4, 0},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(t.next(), step.token);
    EXPECT_EQ(shtokenLine(s), step.line) << step.token;
    EXPECT_EQ(shtokenColumn(s), step.column) << step.token;
    EXPECT_EQ(shtokenFile(s), nullptr);
  }
}

TEST(TokenPosition, IncludeKeepsTheLineCountAndOpensNothing) {
  Tokens t("#include foo.h\nbar\n#include x y\nbaz\n#include\n\x88\x41x.h\nqux");
  SH_TOKEN_STATE* s = t.state();
  EXPECT_EQ(t.next(), "0:bar");
  EXPECT_EQ(shtokenLine(s), 2);
  EXPECT_EQ(shtokenFile(s), nullptr);
  // The directive raised the level for an empty source, and the read that followed left it again.
  EXPECT_EQ(s->level, 0);
  EXPECT_EQ(t.next(), "0:y");
  EXPECT_EQ(shtokenLine(s), 3);
  EXPECT_EQ(t.next(), "0:baz");
  EXPECT_EQ(shtokenLine(s), 4);
  // The name may follow on a later line.
  EXPECT_EQ(t.next(), "0:qux");
  EXPECT_EQ(shtokenLine(s), 7);
  EXPECT_EQ(s->level, 0);
}

TEST(TokenText, LongTokensGrowTheBuffer) {
  std::string name(1000, 'n');
  std::string text = name + " '" + std::string(700, 's') + "' " + name;
  Tokens t(text.c_str());
  EXPECT_EQ(t.next(), "0:" + name);
  EXPECT_EQ(t.next(), "5:" + std::string(700, 's'));
  // Scanning has taken the whole name and reached the end of the input, so the rest below is
  // exactly this token.
  EXPECT_EQ(t.peek_type(), SH_TOKEN_NAME);
  SH_TOKEN_VALUE* rest = shtoken(t.state(), SH_TOKEN_REST);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(strlen(rest->text), name.size());
  t.drop(rest);
}

TEST(TokenMemory, EndReleasesPendingTokens) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_STAT before, after;
  // Counted before the state exists, so the comparison below covers the state, its text and the
  // token values.
  kvstg_stat(pool, &before);
  SH_TOKEN_STATE* s = shtokenInit(pool, nullptr, "a b c #include d e");
  ASSERT_NE(s, nullptr);
  SH_TOKEN_VALUE* a = shtoken(s, SH_TOKEN_NAME);
  EXPECT_EQ(shtoken(s, SH_TOKEN_INTEGER), nullptr);  // b pending
  // Hands the only reference to "a" back to the state, leaving two values in the slots for
  // shtokenEnd to free.
  shtokenReject(s, a, SH_TOKEN_NAME);
  shtokenEnd(s);
  kvstg_stat(pool, &after);
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);
  kvstg_end(pool);
}

TEST(TokenInit, NullTextIsEmpty) {
  Tokens t(nullptr);
  EXPECT_EQ(t.all(), "11:");
}

}  // namespace
