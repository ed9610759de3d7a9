// Object reference texts: IOR hex round trips, corbaloc and iiop forms.
#include <gtest/gtest.h>

#include "ior.h"

namespace {

// Puts object references through their text forms and checks what comes back. One test writes a
// reference as hex and reads it again, one runs a table of corbaloc and iiop locations through the
// matching parser, and one feeds damaged hex texts that have to be refused. None of them needs a
// connection.
TEST(Ior, ATextRoundTripsAndKeepsItsProfile) {
  occ::Ior ior;
  ior.type_id = "IDL:Ostrel/SessionManager:1.0";
  ior.host = "127.0.0.1";
  ior.port = 2809;
  // The zero and the 0xFF show that a key is plain bytes, neither ended at a zero nor limited to
  // text.
  ior.key = {'S', 'e', 's', 0, 0xFF};
  const std::string text = occ::ior_text(ior);
  ASSERT_EQ(text.compare(0, 4, "IOR:"), 0);
  occ::Ior back;
  ASSERT_TRUE(occ::parse_ior_text(text, back));
  EXPECT_EQ(back.type_id, ior.type_id);
  EXPECT_EQ(back.host, ior.host);
  EXPECT_EQ(back.port, 2809);
  EXPECT_EQ(back.key, ior.key);
  EXPECT_EQ(back.minor, 2);
  // Upper-case digits read the same.
  std::string upper = text;
  // Starts at 4 to leave the "IOR:" prefix alone, so only the hex digits change case.
  for (size_t i = 4; i < upper.size(); ++i) upper[i] = static_cast<char>(toupper(upper[i]));
  occ::Ior again;
  ASSERT_TRUE(occ::parse_ior_text(upper, again));
  EXPECT_EQ(again.key, ior.key);
}

TEST(Ior, LocationFormsGiveHostPortAndKey) {
  struct Case {
    std::string text;
    bool ok;
    const char* host;
    uint16_t port;
    const char* key;
    uint8_t minor;
  };
  // The last row gives its length, 22, because the text holds a zero byte at which a plain literal
  // would end.
  const Case cases[] = {
      {"corbaloc:iiop:127.0.0.1:9000/NameService", true, "127.0.0.1", 9000, "NameService", 2},
      {"corbaloc:iiop:1.0@host:1/a%20b", true, "host", 1, "a b", 0},
      {"corbaloc::host/key", true, "host", 2809, "key", 2},
      {"corbaloc:iiop:[::1]:7,iiop:other:8/k", true, "::1", 7, "k", 2},
      {"corbaloc:rir:/NameService", false, "", 0, "", 0},
      {"corbaloc:iiop:host:99999/k", false, "", 0, "", 0},
      {"corbaloc:iiop:host:1/%4", false, "", 0, "", 0},
      {"iiop://server:4000", true, "server", 4000, "SessionManager", 2},
      {"iiop://server:4000/Other", true, "server", 4000, "Other", 2},
      {"iiop://server", false, "", 0, "", 0},
      {"corbaloc:iiop:1.2 127.0.0.1:1/k", false, "", 0, "", 0},
      {std::string("corbaloc:iiop:h\0st:1/k", 22), false, "", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    occ::Ior ior;
    const std::string& text = c.text;
    // The prefix alone picks the parser, so a row with any other start goes to parse_corbaloc.
    const bool ok = text.rfind("iiop://", 0) == 0 ? occ::parse_iiop_url(text, ior) : occ::parse_corbaloc(text, ior);
    ASSERT_EQ(ok, c.ok);
    if (!ok) continue;
    EXPECT_EQ(ior.host, c.host);
    EXPECT_EQ(ior.port, c.port);
    EXPECT_EQ(std::string(ior.key.begin(), ior.key.end()), c.key);
    EXPECT_EQ(ior.minor, c.minor);
  }
}

TEST(Ior, DamagedTextsAreRefused) {
  occ::Ior ior;
  ior.host = "h";
  ior.port = 1;
  ior.key = {1};
  const std::string good = occ::ior_text(ior);
  // In turn: no digits, an odd digit count, letters that are not hex, the last byte cut off, and a
  // wrong prefix.
  for (const std::string& bad : {std::string("IOR:"), std::string("IOR:0"), std::string("IOR:zz"), good.substr(0, good.size() - 2),
                                 std::string("XOR:") + good.substr(4)}) {
    SCOPED_TRACE(bad);
    occ::Ior out;
    EXPECT_FALSE(occ::parse_ior_text(bad, out));
  }
  // A nil reference: no profile.
  occ::Ior nil;
  occ::Ior out;
  ASSERT_TRUE(occ::parse_ior_text(occ::ior_text(nil), out));
  EXPECT_TRUE(out.nil());
}

}  // namespace
