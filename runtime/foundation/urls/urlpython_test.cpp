// The escaping of every byte in every part kind, compared with Python's
// urllib.parse by the checker beside this test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "urlescape.h"

namespace {

std::string hex_of(const std::string& bytes) {
  std::string hex;
  char digits[3];
  for (unsigned char b : bytes) {
    snprintf(digits, sizeof digits, "%02x", b);
    hex += digits;
  }
  return hex;
}

// Every byte 1 to 255 alone, and every lead byte with trail bytes that are
// separators or replaced as single bytes.
std::vector<std::string> inputs() {
  std::vector<std::string> texts;
  for (int b = 1; b < 256; ++b) texts.emplace_back(1, static_cast<char>(b));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail : {0x40, 0x5C, 0x7C, 0x80, 0xFC}) texts.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  }
  return texts;
}

TEST(UrlEscapePython, EveryByteInEveryKindAgreesWithUrllib) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
  const char* dir = getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/kvurlXXXXXX";
  int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  FILE* f = fdopen(fd, "w");
  ASSERT_NE(f, nullptr);
  for (int kind = URL_SERVICE; kind <= URL_QUERY_VALUE; ++kind) {
    for (const std::string& text : inputs()) {
      UrlText t{};
      url_escape(static_cast<UrlPart>(kind), text.c_str(), &t);
      ASSERT_FALSE(t.failed);
      fprintf(f, "%d %s %s\n", kind, hex_of(text).c_str(), t.data);
      url_text_free(&t);
    }
  }
  fclose(f);
  std::string command = "python3 '" KV_SOURCE_DIR "/url_escape_check.py' '" + path + "'";
  int rc = std::system(command.c_str());
  unlink(path.c_str());
  EXPECT_EQ(rc, 0) << "the checker's lines above name the disagreements";
}

}  // namespace
