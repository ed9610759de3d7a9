// Comments and names as the library manager keeps them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lmiint.h"

namespace {

// Checks copy_comment, entry_name and library_path directly, without a library file. Comments are
// tried around the 255-byte limit and with trailing blanks kept or removed; names and paths are
// tried in mixed case and null.
TEST(Comment, LongCommentIsCutAtACharacterBoundary) {
  struct Case {
    std::string given;
    size_t kept;
  } cases[] = {
      {std::string(300, 'a'), 255},
      {std::string(254, 'a') + "\x82\xa0" + "zz", 254},     // the double-byte character would end at 256
      {std::string(253, 'a') + "\x82\xa0" + "zz", 255},     // it ends at 255: kept whole
      {std::string(255, 'a'), 255},
      {"short", 5},
  };
  for (const Case& c : cases) {
    char dst[256 + 8];
    // The filler shows stray writes: a full comment uses 255 bytes and a terminator, so index 256
    // onward must still hold 0x55.
    memset(dst, 0x55, sizeof dst);
    lmi::copy_comment(dst, c.given.c_str(), false);
    EXPECT_EQ(strlen(dst), c.kept) << c.given.size();
    EXPECT_EQ(std::string(dst), c.given.substr(0, c.kept));
    for (size_t i = 256; i < sizeof dst; ++i) EXPECT_EQ(dst[i], 0x55) << "written past the buffer";
  }
}

TEST(Comment, TrailingBlanksRemovedWhenAsked) {
  char dst[256];
  lmi::copy_comment(dst, "note   ", true);
  EXPECT_STREQ(dst, "note");
  // Blanks alone trim down to an empty string; the loop stops at length 0.
  lmi::copy_comment(dst, "    ", true);
  EXPECT_STREQ(dst, "");
  lmi::copy_comment(dst, "note  ", false);
  EXPECT_STREQ(dst, "note  ");
  lmi::copy_comment(dst, nullptr, true);
  EXPECT_STREQ(dst, "");
}

TEST(Names, EntryNamesAndPathsAreLowerCased) {
  std::string n;
  ASSERT_TRUE(lmi::entry_name("Main.SRJ", n));
  EXPECT_EQ(n, "main.srj");
  EXPECT_FALSE(lmi::entry_name(nullptr, n));
  EXPECT_FALSE(lmi::entry_name("", n));
  ASSERT_TRUE(lmi::library_path("/TMP/Some/App.KVL", n));
  // The full path depends on the platform, so just parts of it are compared.
  EXPECT_NE(n.find("some"), std::string::npos);
  EXPECT_EQ(n.substr(n.size() - 7), "app.kvl");
  for (char c : n) EXPECT_FALSE(c >= 'A' && c <= 'Z') << n;
  EXPECT_FALSE(lmi::library_path(nullptr, n));
}

}  // namespace
