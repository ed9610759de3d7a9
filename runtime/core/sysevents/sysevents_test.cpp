/*
 * Checks the system event tables through their public calls: the name of an id, the id of a name,
 * and the arguments an event declares. The first test sends the names it reads by id back through
 * the search in several spellings, so that the name table and the search are checked against each
 * other. The later tests compare chosen events with literal expectations, going from name to id
 * before asking for a declaration. The totals and loop bounds are literal numbers, so a change in
 * the number of events has to be carried through all of them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "core/api/fnsysevt.h"

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

// Raises the characters at even positions and leaves the rest, so "kvm_close" becomes "KvM_ClOsE".
std::string alternate(std::string s) {
  for (size_t i = 0; i < s.size(); i += 2) s[i] = (char)std::toupper((unsigned char)s[i]);
  return s;
}

// Stops at the first difference or at the common terminator. If one string is a prefix of the
// other, its zero differs from the other's character, so neither is read past its end.
int lowered_compare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::tolower((unsigned char)*a), cb = std::tolower((unsigned char)*b);
    if (ca != cb || !ca) return ca - cb;
  }
}

TEST(SysEvtSrch, EveryNameFindsItsIdInAnyCase) {
  ASSERT_EQ(FN_SysEvtCount(), 659);
  int named = 0;
  for (uint32_t id = 0; id < 659; ++id) {
    const char* name = FN_SysEvtName(id);
    ASSERT_NE(name, nullptr) << id;
    if (!*name) continue;  // the reserved id
    ++named;
    EXPECT_EQ(std::strncmp(name, "kvm_", 4), 0) << name;
    EXPECT_EQ(FN_SysEvtSrch(name), (int32_t)id) << name;
    EXPECT_EQ(FN_SysEvtSrch(upper(name).c_str()), (int32_t)id) << name;
    EXPECT_EQ(FN_SysEvtSrch(alternate(name).c_str()), (int32_t)id) << name;
  }
  // One id has an empty name, so 659 ids give 658 names; the next check pins that id to 649.
  EXPECT_EQ(named, 658);
  EXPECT_STREQ(FN_SysEvtName(649), "");
}

TEST(SysEvtSrch, NamesAreDistinctWhenLowered) {
  // Duplicate names would make the search miss one of them.
  for (uint32_t a = 0; a < 659; ++a)
    for (uint32_t b = a + 1; b < 659; ++b)
      ASSERT_NE(lowered_compare(FN_SysEvtName(a), FN_SysEvtName(b)), 0) << a << " " << b;
}

TEST(SysEvtSrch, KnownIdsAndUnknownNames) {
  struct Case {
    const char* name;
    int32_t id;
  } cases[] = {
      {"kvm_other", 434},        {"KVM_OTHER", 434},      {"Kvm_Other", 434},
      {"kvm_activate", 0},       {"kvm_close", 70},       {"kvm_constructor", 76},
      {"kvm_rznhtmlcontextapplied", 658},                 {"kvm_component_activate", 652},
      {"kvm_wininichange", 637}, {"kvm_renhscroll", 638},
      {"", -1},                  {"kvm_", -1},            {"kvm_activatex", -1},
      {"activate", -1},          {"kvm_other ", -1},      {"zzz", -1},
      {"a", -1},
  };
  // The misses include the bare prefix, a known name with one more letter or a trailing blank, and
  // a name without its prefix: a match must cover the whole name.
  for (const Case& c : cases) EXPECT_EQ(FN_SysEvtSrch(c.name), c.id) << c.name;
  EXPECT_EQ(FN_SysEvtSrch(nullptr), -1);
  // The first id past the table gives null, unlike the reserved id inside it, which gives an empty
  // string.
  EXPECT_EQ(FN_SysEvtName(659), nullptr);
}

struct Arg {
  uint16_t type;
  uint32_t by_ref;
  const char* name;
};

TEST(LookupEventDecl, DeclarationsOfEvents) {
  struct Case {
    const char* event;
    uint32_t count;
    Arg args[6];
  } cases[] = {
      {"kvm_activate", 0, {}},
      {"kvm_close", 0, {}},
      {"kvm_activateapp", 1, {{7, 0, "activate"}}},
      {"kvm_cbgetlbtext", 2, {{10, 0, "index"}, {6, 1, "buffer"}}},
      {"kvm_emgetrect", 4, {{2, 1, "left"}, {2, 1, "top"}, {2, 1, "right"}, {2, 1, "bottom"}}},
      {"kvm_keydown", 2, {{16426, 0, "key"}, {10, 0, "keyflags"}}},
      {"kvm_ctlcolor", 3, {{2, 0, "hdc"}, {2, 0, "hwndchild"}, {1, 0, "type"}}},
      {"kvm_rzndberror",
       5,
       {{2, 0, "sqldbcode"}, {6, 0, "sqlerrtext"}, {6, 0, "sqlsyntax"}, {16398, 0, "buffer"}, {2, 0, "row"}}},
      {"kvm_rznsql",
       5,
       {{16463, 0, "request"}, {16462, 0, "sqltype"}, {6, 0, "sqlsyntax"}, {16398, 0, "buffer"}, {2, 0, "row"}}},
      {"kvm_rzndragdrop", 3, {{16484, 0, "source"}, {2, 0, "row"}, {16517, 0, "rzo"}}},
      {"kvm_windowposchanged",
       6,
       {{2, 0, "hwndafter"}, {2, 0, "xpos"}, {2, 0, "ypos"}, {2, 0, "newwidth"}, {2, 0, "newheight"},
        {10, 0, "flags"}}},
      {"kvm_emsetpasswordchar", 1, {{18, 0, "password"}}},
      {"kvm_lbsetitemheight", 2, {{10, 0, "index"}, {9, 0, "newheight"}}},
      {"kvm_tvnendlabeledit", 2, {{2, 0, "handle"}, {6, 0, "newtext"}}},
      {"kvm_command", 3, {{2, 0, "hwndchild"}, {9, 0, "childid"}, {9, 0, "notificationcode"}}},
  };
  for (const Case& c : cases) {
    int32_t id = FN_SysEvtSrch(c.event);
    ASSERT_GE(id, 0) << c.event;
    // The start values differ from the expected ones, so an output the call leaves unwritten fails
    // the test.
    uint32_t count = 99;
    uint16_t type = 0;
    // FN_SYSEVT_WHOLE in place of an argument index asks about the event itself.
    EXPECT_EQ(FN_LookupEventDecl(id, &count, &type, nullptr, nullptr, FN_SYSEVT_WHOLE), 1);
    EXPECT_EQ(count, c.count) << c.event;
    EXPECT_EQ(type, 2) << c.event;
    for (uint32_t i = 0; i < c.count; ++i) {
      uint32_t by_ref = 7;
      const char* name = nullptr;
      EXPECT_EQ(FN_LookupEventDecl(id, &count, &type, &by_ref, &name, i), 1);
      EXPECT_EQ(type, c.args[i].type) << c.event << " " << i;
      EXPECT_EQ(by_ref, c.args[i].by_ref) << c.event << " " << i;
      EXPECT_STREQ(name, c.args[i].name) << c.event << " " << i;
    }
  }
}

TEST(LookupEventDecl, CountsOverTheTableAndOutOfRange) {
  int without = 0;
  for (uint32_t id = 0; id < 659; ++id) {
    uint32_t count = 99;
    FN_LookupEventDecl(id, &count, nullptr, nullptr, nullptr, FN_SYSEVT_WHOLE);
    EXPECT_LE(count, 6u) << id;
    if (count == 0 && *FN_SysEvtName(id)) ++without;
  }
  EXPECT_EQ(without, 290);
  // An argument the event does not have, and an id beyond the table.
  uint16_t type = 5;
  uint32_t by_ref = 5, count = 5;
  const char* name = "x";
  // Event 0 is kvm_activate, which has no arguments, so index 0 is already past its end. The call
  // still returns 1 and clears the outputs.
  EXPECT_EQ(FN_LookupEventDecl(0, &count, &type, &by_ref, &name, 0), 1);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(by_ref, 0u);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(FN_LookupEventDecl(659, &count, &type, nullptr, nullptr, FN_SYSEVT_WHOLE), 1);
  EXPECT_EQ(count, 0u);
}

}  // namespace
