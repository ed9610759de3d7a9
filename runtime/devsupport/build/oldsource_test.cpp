// The version test of compiled objects by format stamp and group kind, and
// the conversion of old global function sources: the texts converted, what
// is left alone, and sources that cannot be converted.
#include <string>
#include <vector>

#include "ob_section_test.h"
#include "core/api/obgroup.h"
#include "devsupport/api/obbuild.h"
#include "oldsource_local.h"

namespace {

// A compiled entry holding only a prefix and a group header of the stamp
// (a 12-byte header below the 14-byte form, else 16 bytes).
std::vector<uint8_t> header_entry(uint32_t stamp, uint16_t flags = 0) {
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back((uint8_t)(v >> (8 * i)));
  };
  put(stamp, 4);
  put(0, 2);
  put(0, 2);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  if (stamp >= OB_STAMP_HEADER14) put(flags, 2);
  if (stamp >= OB_STAMP_HEADER16) put(0, 2);
  return b;
}

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

const char kOld[] =
    "global type f_x from function_object\r\nend type\r\n\r\nglobal function integer f_x (integer a);return a\r\nend "
    "function\r\n";
const char kNew[] =
    "global type f_x from function_object\r\nend type\r\nforward prototypes\r\nglobal function integer f_x (integer "
    "a)\r\nend prototypes\r\n\r\nglobal function integer f_x (integer a);return a\r\nend function\r\n";

using OldSources = SessionTest;

TEST_F(OldSources, VersionTestByStampAndKind) {
  struct {
    const char* what;
    std::vector<uint8_t> entry;
    int answer, readable, status;
  } cases[] = {
      {"current", header_entry(OB_GROUP_STAMP), 1, 1, 0},
      {"newer", header_entry(OB_GROUP_STAMP + 1), 1, 0, 5},
      {"older", header_entry(OB_GROUP_STAMP - 1), 0, 1, 5},
      {"group kind 1", header_entry(OB_GROUP_STAMP, 0x0004), 0, 1, 7},
      {"kind 2 is no kind 1", header_entry(OB_GROUP_STAMP, 0x0008), 1, 1, 0},
      {"short header", std::vector<uint8_t>(10, 0), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_entry(lib_, "u_v.udo", c.entry);
    ctx_->group_status = 99;
    int readable = -1;
    EXPECT_EQ(ob_is_vers2_obj(ctx_, lib_.c_str(), "u_v.udo", &readable), c.answer);
    EXPECT_EQ(readable, c.readable);
    EXPECT_EQ(int32_t{ctx_->group_status}, c.status);
  }
  int readable = -1;
  EXPECT_EQ(ob_is_vers2_obj(ctx_, lib_.c_str(), "missing.udo", &readable), 0);
  EXPECT_EQ(readable, 0);
}

TEST_F(OldSources, OldFunctionSourceGetsItsForwardBlock) {
  put_entry(lib_, "f_x.fun", header_entry(5));
  put_entry(lib_, "f_x.srf", bytes_of(kOld));
  EXPECT_EQ(ob_convert_to_ver2_source(ctx_, lib_.c_str(), "f_x.fun"), 1);
  EXPECT_EQ(entry_bytes(lib_, "f_x.srf"), bytes_of(kNew));
}

// Entries needing nothing answer 1 untouched; sources that cannot be
// converted, and a missing source, answer 0 untouched.
TEST_F(OldSources, WhatIsLeftAlone) {
  struct {
    const char* what;
    const char* entry;
    const char* source;
    uint32_t stamp;
    const char* text;
    int answer;
  } cases[] = {
      {"function of stamp 6", "f_a.fun", "f_a.srf", 6, kOld, 1},
      {"current function", "f_b.fun", "f_b.srf", OB_GROUP_STAMP, kOld, 1},
      {"old user object", "u_c.udo", "u_c.sru", 5, kOld, 1},
      {"no end type", "f_d.fun", "f_d.srf", 5, "global type f_d\r\nglobal function f_d ()\r\n", 0},
      {"end type without its line end", "f_e.fun", "f_e.srf", 5, "global type f_e\r\nend type", 0},
      {"no global after the type", "f_f.fun", "f_f.srf", 5, "type f_f\r\nend type\r\nfunction f_f ()\r\n", 0},
      {"declaration without its )", "f_g.fun", "f_g.srf", 5, "type f_g\r\nend type\r\nglobal function f_g (\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_entry(lib_, c.entry, header_entry(c.stamp));
    put_entry(lib_, c.source, bytes_of(c.text));
    EXPECT_EQ(ob_convert_to_ver2_source(ctx_, lib_.c_str(), c.entry), c.answer);
    EXPECT_EQ(entry_bytes(lib_, c.source), bytes_of(c.text));
  }
  put_entry(lib_, "f_h.fun", header_entry(5));
  EXPECT_EQ(ob_convert_to_ver2_source(ctx_, lib_.c_str(), "f_h.fun"), 0) << "no source entry";
  EXPECT_EQ(ob_convert_to_ver2_source(ctx_, lib_.c_str(), "f_none.fun"), 0) << "no compiled entry";
}

// The searches step over trail bytes: a double-byte character whose trail
// byte is "t", followed by "ype", is no "type" (the first "type" is then the
// one of "end type", and no "end type" follows it).
TEST(OldSourceText, SearchesKeepToCharacters) {
  struct {
    const char* what;
    std::string text;
    bool converts;
    std::string expected;
  } cases[] = {
      {"a trail byte t is no type", "\x83type end type\nglobal f()", false, ""},
      {"global behind a double-byte character", "type\nend type\n\x83\x40global f()x", true,
       "type\nend type\nforward prototypes\r\nglobal f()\r\nend prototypes\r\n\x83\x40global f()x"},
      {"declaration closing on the last byte", "type\nend type\nglobal f()", true,
       "type\nend type\nforward prototypes\r\nglobal f()\r\nend prototypes\r\nglobal f()"},
      {"end type before type", "end type\n", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    EXPECT_EQ(obbuild::convert_old_function_source(c.text, &out), c.converts);
    if (c.converts) {
      EXPECT_EQ(out, c.expected);
    }
  }
}

}  // namespace
