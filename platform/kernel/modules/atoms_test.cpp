// Local and global atom tables.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "errhandlingapi.h"
#include "winatom.h"
#include "winerror.h"

namespace {

// The default size holds the longest name, 255 bytes, and its terminator. The preset text exposes
// a call that leaves the buffer alone: it would return 0 against a length of 9. size must not
// exceed the 300 bytes of buf.
std::string name_of(ATOM a, int size = 256) {
  char buf[300] = "unchanged";
  UINT n = GetAtomNameA(a, buf, size);
  EXPECT_EQ(n, std::string(buf).size());
  return buf;
}

// The tables live as long as the process and this test deletes nothing, so its atoms remain for
// later tests; names used elsewhere should differ from these.
TEST(Atoms, StringAtomsIgnoreCaseAndKeepTheFirstSpelling) {
  ATOM a = AddAtomA("Hello World");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(AddAtomA("HELLO world"), a);
  EXPECT_EQ(FindAtomA("hello WORLD"), a);
  EXPECT_EQ(name_of(a), "Hello World");
  EXPECT_NE(AddAtomA("Hello World!"), a);
  // Only ASCII letters are folded, never the second byte of a double-byte
  // character: ア is 0x83 0x41 and ヂ is 0x83 0x61.
  ATOM katakana_a = AddAtomA("\x83\x41");
  EXPECT_NE(AddAtomA("\x83\x61"), katakana_a);
  // If 0xB1 were taken for a lead byte, the x after it would be a trail byte, would not be folded,
  // and the two atoms would differ.
  EXPECT_EQ(AddAtomA("\xB1x"), AddAtomA("\xB1X")); // ｱ is a single byte
  EXPECT_EQ(AddAtomA("\x82\x81"), AddAtomA("\x82\x60")); // full-width ａ and Ａ
  EXPECT_EQ(name_of(katakana_a), "\x83\x41");
}

TEST(Atoms, ReferenceCounts) {
  ATOM a = AddAtomA("counted");
  EXPECT_EQ(AddAtomA("COUNTED"), a);
  // DeleteAtom returns 0 on success and the atom itself on failure. Two adds need two deletes, so
  // the name is still found after this first one.
  EXPECT_EQ(DeleteAtom(a), 0);
  EXPECT_EQ(FindAtomA("counted"), a);
  EXPECT_EQ(DeleteAtom(a), 0);
  SetLastError(0);
  EXPECT_EQ(FindAtomA("counted"), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DeleteAtom(a), a);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // The missing buffer is rejected before the atom is looked up.
  EXPECT_EQ(GetAtomNameA(a, nullptr, 0), 0u);
}

TEST(Atoms, IntegerAtomsAreThemselves) {
  struct Case {
    LPCSTR text;
    ATOM atom; // 0: invalid
  } cases[] = {
      {"#123", 123},           {MAKEINTATOM(123), 123},  {"#1", 1},
      {"#49151", 0xBFFF},      {MAKEINTATOM(0xBFFF), 0xBFFF}, {"#0", 0},
      {"#49152", 0},           {"#99999999999", 0},      {MAKEINTATOM(0xC000), 0},
      {MAKEINTATOM(0), 0},
  };
  // The trace shows the expected atom, not the text, because a MAKEINTATOM value is a number in a
  // pointer and must not be read as a string. "#99999999999" cannot overflow: parsing stops at
  // 99999, the first value past the limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atom);
    SetLastError(0);
    EXPECT_EQ(AddAtomA(c.text), c.atom);
    EXPECT_EQ(FindAtomA(c.text), c.atom);
    EXPECT_EQ(GetLastError(), c.atom ? 0u : (DWORD)ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(name_of(123), "#123");
  // Integer atoms are not stored, so deleting one succeeds without effect and it is still found
  // afterwards.
  EXPECT_EQ(DeleteAtom(123), 0);
  EXPECT_EQ(FindAtomA("#123"), 123);
  ATOM named = AddAtomA("#12a"); // not a number: a name
  EXPECT_GE(named, 0xC000);
  EXPECT_EQ(name_of(named), "#12a");
}

TEST(Atoms, NameLengthsAndTruncation) {
  std::string longest(255, 'n');
  EXPECT_NE(AddAtomA(longest.c_str()), 0);
  SetLastError(0);
  EXPECT_EQ(AddAtomA((longest + "n").c_str()), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(AddAtomA(""), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME);

  ATOM a = AddAtomA("\x93\xFA\x96\x7Bx"); // 日本x
  // The name has 5 bytes, so size 6 just fits it with the terminator. Size 4 has room for 3 bytes,
  // but the third would be half a character, so only 2 are copied; size 2 leaves room for no whole
  // character.
  EXPECT_EQ(name_of(a, 6), "\x93\xFA\x96\x7Bx");
  EXPECT_EQ(name_of(a, 5), "\x93\xFA\x96\x7B");
  EXPECT_EQ(name_of(a, 4), "\x93\xFA");
  EXPECT_EQ(name_of(a, 2), "");
  // This is 0xFFFF, the last number to be given out, so it is still unused here.
  EXPECT_EQ(name_of(0xC000 + 0x3FFF), "");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(Atoms, GlobalTableIsSeparateFromTheLocalOne) {
  ATOM g = GlobalAddAtomA("Only Global");
  ASSERT_GE(g, 0xC000);
  EXPECT_EQ(FindAtomA("only global"), 0);
  EXPECT_EQ(GlobalFindAtomA("ONLY GLOBAL"), g);
  char buf[32];
  EXPECT_EQ(GlobalGetAtomNameA(g, buf, sizeof buf), 11u);
  EXPECT_STREQ(buf, "Only Global");
  EXPECT_EQ(GlobalAddAtomA("only global"), g);
  EXPECT_EQ(GlobalDeleteAtom(g), 0);
  // The name was added twice, so only this second delete removes it.
  EXPECT_EQ(GlobalDeleteAtom(g), 0);
  EXPECT_EQ(GlobalFindAtomA("Only Global"), 0);
  EXPECT_EQ(GlobalAddAtomA("#7"), 7);
}

// A number names one atom of one table: a key given as an atom number
// can never mean a local atom and a global one at once.
TEST(Atoms, TheTwoTablesNeverShareANumber) {
  std::vector<ATOM> local, global;
  // Adding in turn to both tables would make separate counters hand out equal numbers at once.
  for (int i = 0; i < 4; ++i) {
    local.push_back(AddAtomA(("Local number " + std::to_string(i)).c_str()));
    global.push_back(GlobalAddAtomA(("Global number " + std::to_string(i)).c_str()));
  }
  char buf[32];
  for (ATOM l : local) {
    for (ATOM g : global) EXPECT_NE(l, g);
    EXPECT_EQ(GlobalGetAtomNameA(l, buf, sizeof buf), 0u) << l;
  }
  for (ATOM g : global) EXPECT_EQ(GetAtomNameA(g, buf, sizeof buf), 0u) << g;
  for (ATOM l : local) EXPECT_EQ(DeleteAtom(l), 0);
  for (ATOM g : global) EXPECT_EQ(GlobalDeleteAtom(g), 0);
}

} // namespace
