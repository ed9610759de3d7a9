// Names made for the native binding entries: escapes, lower case, the hex
// form of every other byte and the output size counting each character.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/api/obgroupio.h"

namespace {

std::string sanitized(const char* name, uint32_t size) {
  char out[200];
  memset(out, '?', sizeof out);
  ob_sanitize_kv_name(nullptr, out, size, name);
  return out;
}

TEST(SanitizedName, EveryByteBecomesALetterDigitOrEscape) {
  struct {
    const char* name;
    uint32_t size;
    const char* expected;
  } cases[] = {
      {"W_Main", 123, "w_main"},
      {"a.b@c#d$e%f-g\x01", 123, "a_bAcNdLeRfDgH"},
      {"x y+", 123, "xX20yX2B"},
      {"\x82\xa0z", 123, "X82XA0z"},
      // Eight bytes of room: seven characters. "X20" needs n + 3 below 7.
      {"abc def", 8, "abcX20d"},
      {"abcd efg", 8, "abcdXef"},
      {"abcdefghij", 8, "abcdefg"},
      {"", 8, ""},
      {"abc", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitized(c.name, c.size), c.expected) << c.name << " size " << c.size;
}

}  // namespace
