// Code page 932 conversions: the whole mapping against Python's cp932 codec,
// the choice among several codes of one character, invalid sequences and the
// Win32 rules of MultiByteToWideChar and WideCharToMultiByte.
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows.h"

namespace {

// Python's cp932 decoding of every byte and every two-byte sequence that
// decodes to one character: code (byte, or lead << 8 | trail) to UTF-16 unit.
// Empty when python3 is not there.
const std::map<unsigned, unsigned>& python_cp932() {
  // The table is filled on the first call and kept for the process, so the two tests that use it
  // run python3 once between them.
  static const std::map<unsigned, unsigned> table = [] {
    std::map<unsigned, unsigned> m;
    // Each output line is a code and its unit in hex. The length check drops pairs that are two
    // characters: 0xB1 0x41 decodes to half-width a followed by A, which is no double-byte code.
    const char* script =
        "python3 -c \""
        "import sys\n"
        "for b in range(256):\n"
        "  try: print('%X %X' % (b, ord(bytes([b]).decode('cp932'))))\n"
        "  except UnicodeDecodeError: pass\n"
        "for l in range(0x80, 0x100):\n"
        "  for t in range(256):\n"
        "    try: s = bytes([l, t]).decode('cp932')\n"
        "    except UnicodeDecodeError: continue\n"
        "    if len(s) == 1: print('%X %X' % (l << 8 | t, ord(s)))\n"
        "\" 2>/dev/null";
    FILE* p = popen(script, "r");
    // A missing python3 does not end here: popen still starts a shell, the script prints nothing,
    // and the map stays empty. The tests take an empty map as their sign to skip.
    if (!p) return m;
    unsigned code, unit;
    while (fscanf(p, "%x %x", &code, &unit) == 2) m[code] = unit;
    pclose(p);
    return m;
  }();
  return table;
}

// Passes the length explicitly, so zero bytes inside the input are converted and no terminator is
// counted. A failed call gives an empty string, and results are limited to 256 units.
std::u16string mb_to_wc(const std::string& in, DWORD flags = 0, UINT cp = 932) {
  WCHAR buf[256];
  int n = MultiByteToWideChar(cp, flags, in.data(), (int)in.size(), buf, 256);
  return std::u16string(buf, n > 0 ? (size_t)n : 0);
}

// The counterpart of mb_to_wc, with the same limits. def has to stay null for CP_UTF8, which
// refuses a default character, as InvalidArgumentsAndFlags checks.
std::string wc_to_mb(const std::u16string& in, UINT cp = 932, LPCSTR def = nullptr,
                     BOOL* used = nullptr) {
  char buf[256];
  int n = WideCharToMultiByte(cp, 0, in.data(), (int)in.size(), buf, 256, def, used);
  return std::string(buf, n > 0 ? (size_t)n : 0);
}

TEST(Cp932, DecodingMatchesPythonForEverySequence) {
  const auto& ref = python_cp932();
  if (ref.empty()) GTEST_SKIP() << "python3 with the cp932 codec is not available";
  // Counts the reference codes that the loops reach. Comparing it with ref.size() at the end
  // catches a reference code that no loop visited.
  size_t checked = 0;
  for (unsigned b = 0; b < 256; ++b) {
    char in = (char)b;
    WCHAR out[4];
    SetLastError(0);
    // With MB_ERR_INVALID_CHARS an invalid byte returns 0 instead of the default character. A lone
    // lead byte such as 0x81 belongs to this case, since Python refuses it too.
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, &in, 1, out, 4);
    auto it = ref.find(b);
    if (it == ref.end()) {
      EXPECT_EQ(n, 0) << std::hex << b;
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    } else {
      ASSERT_EQ(n, 1) << std::hex << b;
      EXPECT_EQ((unsigned)out[0], it->second) << std::hex << b;
      ++checked;
    }
  }
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    // Bytes that the platform does not call lead bytes are passed over here; the loop over ref
    // further down fails if Python has a two-byte character starting with one of them.
    if (!IsDBCSLeadByte((BYTE)lead)) continue;
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      char in[2] = {(char)lead, (char)trail};
      WCHAR out[4];
      // All 256 second bytes are tried, so bytes that are no trail byte are covered too. One unit
      // for two input bytes shows that the pair was read as a single character.
      int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, out, 4);
      unsigned code = lead << 8 | trail;
      auto it = ref.find(code);
      if (it == ref.end()) {
        EXPECT_EQ(n, 0) << std::hex << code;
      } else {
        ASSERT_EQ(n, 1) << std::hex << code;
        EXPECT_EQ((unsigned)out[0], it->second) << std::hex << code;
        ++checked;
      }
    }
  }
  // Every two-byte character Python knows starts with one of our lead bytes.
  for (const auto& [code, unit] : ref) {
    if (code > 0xFF) {
      EXPECT_TRUE(IsDBCSLeadByte((BYTE)(code >> 8))) << std::hex << code;
    }
  }
  EXPECT_EQ(checked, ref.size());
}

// Of several codes of one character, Windows gives the first in code order,
// the NEC-selected IBM rows 0xED and 0xEE coming after all others.
TEST(Cp932, EncodingGivesThePreferredCodeOfEveryCharacter) {
  const auto& ref = python_cp932();
  if (ref.empty()) GTEST_SKIP() << "python3 with the cp932 codec is not available";
  // Orders codes by preference, lowest first. 0xED40 ranks as 0x1ED40, behind 0xFA5C, so U+7E8A is
  // expected to encode as 0xFA5C although 0xED40 is the smaller code. Single-byte codes have lead
  // 0 and keep their own value.
  auto rank = [](unsigned code) {
    unsigned lead = code >> 8;
    return (lead == 0xED || lead == 0xEE ? 0x10000u : 0u) + code;
  };
  std::map<unsigned, unsigned> preferred;
  for (const auto& [code, unit] : ref) {
    auto it = preferred.find(unit);
    if (it == preferred.end() || rank(code) < rank(it->second)) preferred[unit] = code;
  }
  // Covers all 65536 units, including U+0000 and lone surrogates. A unit that no reference code
  // decodes to must come out as one '?' with used set.
  for (unsigned u = 0; u < 0x10000; ++u) {
    char16_t w = (char16_t)u;
    unsigned char out[4];
    // Starts out non-zero, so the EXPECT_FALSE below passes only if the call itself cleared it.
    BOOL used = -1;
    int n = WideCharToMultiByte(932, 0, &w, 1, (char*)out, 4, nullptr, &used);
    auto it = preferred.find(u);
    if (it == preferred.end()) {
      ASSERT_EQ(n, 1) << std::hex << u;
      EXPECT_EQ(out[0], '?') << std::hex << u;
      EXPECT_TRUE(used) << std::hex << u;
    } else {
      // Rebuilds the code in the form the reference uses: bytes 0xFA 0x5C give 0xFA5C. Any other
      // count gives ~0u, which equals no code, so a failed call cannot pass.
      unsigned code = n == 1 ? out[0] : n == 2 ? (unsigned)out[0] << 8 | out[1] : ~0u;
      EXPECT_EQ(code, it->second) << std::hex << u;
      EXPECT_FALSE(used) << std::hex << u;
    }
  }
}

TEST(Cp932, KnownCharactersOfEveryRegion) {
  struct Case {
    const char* bytes;
    char16_t unit;
  } cases[] = {
      {"\x41", u'A'},         {"\x5C", 0x005C},       {"\x7E", 0x007E},
      {"\xA1", 0xFF61},       {"\xB1", 0xFF71},       {"\xDF", 0xFF9F},  // half-width katakana
      {"\x80", 0x0080},       {"\xA0", 0xF8F0},       {"\xFD", 0xF8F1},  // Windows' single bytes
      {"\xFF", 0xF8F3},       {"\x81\x40", 0x3000},   {"\x81\x5F", 0xFF3C},
      {"\x81\x60", 0xFF5E},   {"\x82\xA0", 0x3042},   {"\x83\x41", 0x30A2},
      {"\x88\x9F", 0x4E9C},   {"\x95\x5C", 0x8868},   // trail byte 0x5C
      {"\x87\x40", 0x2460},   {"\x87\x54", 0x2160},   // NEC row 13
      {"\xED\x40", 0x7E8A},   {"\xFA\x40", 0x2170},   // NEC-selected IBM, IBM extensions
      {"\xFA\x5C", 0x7E8A},   {"\xF0\x40", 0xE000},   // user-defined area
  };
  // Strict decoding, so a case cannot pass by way of a replacement character. The inputs are read
  // as C strings, which means a case added here cannot contain a zero byte.
  for (const Case& c : cases) {
    std::u16string w = mb_to_wc(c.bytes, MB_ERR_INVALID_CHARS);
    ASSERT_EQ(w.size(), 1u) << c.bytes;
    EXPECT_EQ(w[0], c.unit) << c.bytes;
  }
  // The way back for chosen characters. Both \xED\x40 and \xFA\x5C decode to U+7E8A above, but
  // only \xFA\x5C may come back.
  struct Pref {
    char16_t unit;
    const char* bytes;
  } prefs[] = {
      {0x7E8A, "\xFA\x5C"}, {0x2170, "\xFA\x40"}, {0x2160, "\x87\x54"}, {0xFFE2, "\x81\xCA"},
      {0x2235, "\x81\xE6"}, {0x2252, "\x81\xE0"}, {0xFF5E, "\x81\x60"}, {0x3231, "\x87\x8A"},
  };
  for (const Pref& p : prefs) EXPECT_EQ(wc_to_mb(std::u16string(1, p.unit)), p.bytes) << std::hex << (unsigned)p.unit;
}

TEST(Cp932, InvalidSequencesBecomeTheDefaultCharacterOrFail) {
  // std::string carries the length, which the last case needs: its second byte is zero. The
  // literal "\x7F" "b" is split because b is a hex digit and would otherwise become part of the
  // escape.
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {std::string("\x81", 1), u"\u30FB"},                  // lead byte at the end
      {"\x81\x20", u"\u30FB "},                             // lead byte before a non-trail byte
      {std::string("a\x81\x7F" "b", 4), u"a\u30FB\u007Fb"}, // 0x7F is no trail byte
      {"\x85\x40", u"\u30FB"},                              // unassigned code, both bytes taken
      {"\xEF\xFC" "x", u"\u30FBx"},
      {std::string("\x81\x00", 2), std::u16string(u"\u30FB\0", 2)},
  };
  // Each input runs twice: without flags the bad sequence becomes U+30FB and the rest is kept;
  // with MB_ERR_INVALID_CHARS the whole call fails, even where valid characters surround the bad
  // one.
  for (const Case& c : cases) {
    EXPECT_EQ(mb_to_wc(c.in), c.out);
    WCHAR buf[16];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, c.in.data(), (int)c.in.size(), buf, 16), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
  }
}

TEST(Cp932, SizesTerminatorsAndBufferLimits) {
  // Four bytes but three characters, because 0x95 0x5C is one; the counts below differ by that and
  // by the terminator.
  const char* text = "a\x95\x5C\xB1";  // a, 表, half-width a
  WCHAR w[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 4);  // counts the terminator
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 4, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, w, 4), 4);
  EXPECT_EQ(std::u16string(w, 4), std::u16string(u"a\u8868\uFF71\0", 4));
  SetLastError(0);
  // One unit short of the four needed: the call must fail with 0, not return a shortened text.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, w, 3), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

  const char16_t* wide = u"a\u8868\uFF71";
  char mb[8];
  // 1 + 2 + 1 bytes and the terminator make 5; the explicit length 3 below leaves the terminator
  // out and gives 4.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 3, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, mb, 5, nullptr, nullptr), 5);
  EXPECT_STREQ(mb, text);
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 2, mb, 2, nullptr, nullptr), 0);  // 表 does not fit whole
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 2, mb, 3, nullptr, nullptr), 3);
}

TEST(Cp932, InvalidArgumentsAndFlags) {
  // Static, because the lambdas must capture nothing to convert to plain function pointers, and
  // they can still name static variables.
  static WCHAR w[4];
  static char mb[4];
  struct Case {
    int (*call)();
    DWORD error;
  } cases[] = {
      {[] { return MultiByteToWideChar(1252, 0, "a", 1, w, 4); }, ERROR_INVALID_PARAMETER},
      {[] { return MultiByteToWideChar(932, 0, nullptr, 1, w, 4); }, ERROR_INVALID_PARAMETER},
      {[] { return MultiByteToWideChar(932, 0, "a", 0, w, 4); }, ERROR_INVALID_PARAMETER},
      {[] { return MultiByteToWideChar(932, 0, "a", 1, nullptr, 4); }, ERROR_INVALID_PARAMETER},
      {[] { return MultiByteToWideChar(932, MB_COMPOSITE, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
      {[] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, w, 4); }, ERROR_INVALID_FLAGS},
      {[] { return WideCharToMultiByte(932, WC_ERR_INVALID_CHARS, u"a", 1, mb, 4, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {[] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, mb, 4, "?", nullptr); }, ERROR_INVALID_PARAMETER},
      {[] { return WideCharToMultiByte(932, 0, u"a", 1, nullptr, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {[] { return WideCharToMultiByte(932, 0, u"a", -2, mb, 4, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // Cleared before each call, so an error left by the previous row cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(cases[i].call(), 0) << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << i;
  }
}

TEST(Cp932, DefaultCharacterOnTheWayOut) {
  BOOL used = FALSE;
  EXPECT_EQ(wc_to_mb(u"a\u00E9b", 932, nullptr, &used), "a?b");
  EXPECT_TRUE(used);
  // used still holds TRUE from the call before, so this also checks that a clean conversion resets
  // it.
  EXPECT_EQ(wc_to_mb(u"ab", 932, nullptr, &used), "ab");
  EXPECT_FALSE(used);
  EXPECT_EQ(wc_to_mb(u"\u00E9", 932, "*", &used), "*");
  EXPECT_EQ(wc_to_mb(u"x\u00E9", 932, "\x81\x45", &used), "x\x81\x45");  // double-byte default
  // A surrogate pair has no code: one default character per unit.
  EXPECT_EQ(wc_to_mb(u"\U0001F600", 932, nullptr, &used), "??");
  // No best-fit mapping: the yen sign has no code of its own.
  EXPECT_EQ(wc_to_mb(u"\u00A5", 932, nullptr, &used), "?");
}

TEST(Cp932, Utf8BothWays) {
  EXPECT_EQ(mb_to_wc("a\xE8\xA1\xA8\xF0\x9F\x98\x80", 0, CP_UTF8), u"a\u8868\U0001F600");
  EXPECT_EQ(wc_to_mb(u"a\u8868\U0001F600", CP_UTF8), "a\xE8\xA1\xA8\xF0\x9F\x98\x80");
  // The number of U+FFFD matters. A cut-off but well-begun sequence gives one, while bytes that
  // cannot continue each other give one each: 0xED 0xA0 0x80 gives three.
  struct Case {
    std::string in;
    std::u16string out;
  } invalid[] = {
      {"\xE8\xA1", u"\uFFFD"},                  // truncated: one replacement
      {"\xC0\x80", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const Case& c : invalid) {
    EXPECT_EQ(mb_to_wc(c.in, 0, CP_UTF8), c.out);
    WCHAR w[8];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.in.data(), (int)c.in.size(), w, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
  }
  // An unpaired surrogate becomes U+FFFD, the bytes EF BF BD, unless WC_ERR_INVALID_CHARS makes
  // the call fail as below. The literal is split to keep b out of the escape.
  EXPECT_EQ(wc_to_mb(u"a\xD800" "b", CP_UTF8), "a\xEF\xBF\xBD" "b");
  char mb[8];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xDC00", 1, mb, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Cp932, CodePageInformationAgreesWithLeadBytes) {
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 932u);
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  for (unsigned b = 0; b < 256; ++b) {
    bool in_range = false;
    // LeadByte holds pairs of first and last byte, both inclusive, ended by a zero. The bound on i
    // + 1 keeps the pair inside the array even without that zero.
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i]; i += 2)
      in_range = in_range || (b >= info.LeadByte[i] && b <= info.LeadByte[i + 1]);
    EXPECT_EQ(!!IsDBCSLeadByte((BYTE)b), in_range) << b;
    EXPECT_EQ(!!IsDBCSLeadByteEx(932, (BYTE)b), in_range) << b;
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, (BYTE)b));
  }
  EXPECT_FALSE(IsDBCSLeadByte(0x80));
  EXPECT_TRUE(IsDBCSLeadByte(0xFC));
  EXPECT_FALSE(IsDBCSLeadByte(0xFD));
  ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  // info still holds the ranges of page 932 from above, so the call has to overwrite them with an
  // empty list.
  EXPECT_EQ(info.LeadByte[0], 0);
  SetLastError(0);
  EXPECT_FALSE(GetCPInfo(437, &info));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
