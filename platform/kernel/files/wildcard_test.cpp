// The Windows wildcard rules on CP932 names.
#include <gtest/gtest.h>

#include "files_internal.h"

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(WildcardTest, Table) {
  // In "*.txt" against "a.b.txt" the star may pass the first dot but not the last, which the
  // literal dot then takes. "*." rejects "a.b" for the same reason: its dot takes the last one and
  // "b" is left over. A '?' may stand for nothing only at a dot or at the end, so "a?.txt" accepts
  // "a.txt" while "a?c" rejects "ac". "*\x5c" fails because the 0x5C in the name is the second
  // half of a character, not a backslash of its own.
  const MatchCase cases[] = {
      {"*", "anything.at.all", true},
      {"*", ".", true},
      {"*.*", "noext", true},
      {"*.*", "a.b.c", true},
      {"*.*", "..", true},
      {"*.txt", "a.txt", true},
      {"*.txt", "a.b.txt", true},
      {"*.txt", "A.TXT", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "txt", false},
      {"*.txt", ".txt", true},
      {"*.", "noext", true},
      {"*.", "a.b", false},
      {"file.*", "file", true},
      {"file.*", "file.c", true},
      {"file.*", "filex", false},
      {"?", "a", true},
      {"?", "ab", false},
      {"?", ".", false},
      {"??", "a", true},
      {"??", "ab", true},
      {"??", "abc", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a.c", false},
      {"a?.txt", "a.txt", true},
      {"a?.txt", "ab.txt", true},
      {"a?.txt", "abc.txt", false},
      {"*.htm?", "x.htm", true},
      {"*.htm?", "x.html", true},
      {"*.htm", "x.html", false},
      {"ReadMe", "README", true},
      {"readme", "readme.txt", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"abc.", "abc", true},
      // A double-byte character is one character; its trail byte is
      // compared as it is (0x8341 is not 0x8361, though 0x41 and 0x61 are
      // 'A' and 'a').
      {"?.txt", "\x95\x5c.txt", true},
      {"\x95\x5c*", "\x95\x5c\x95\x5c.dat", true},
      {"\x83\x41", "\x83\x61", false},
      {"\x83\x41", "\x83\x41", true},
      {"*\x5c", "\x95\x5c", false},
      {"\x82\x81", "\x82\x81", true},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the message names the failing pair.
  for (const MatchCase& c : cases)
    EXPECT_EQ(kvfiles_wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

}  // namespace
