// CP932 <-> UTF-8 at the operating-system boundary: buffers, replacements,
// and text sent to standard error.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "test_env.h"
#include "windows.h"

namespace {

const char kCp932[] = "a\x95\x5C\x8E\xA6\xB1\x87\x40";  // a表示ｱ①
const char kUtf8[] = "a\xE8\xA1\xA8\xE7\xA4\xBA\xEF\xBD\xB1\xE2\x91\xA0";

TEST(TextConv, BothWaysAndAtTheBufferLimit) {
  char out[64];
  int ulen = (int)strlen(kUtf8), clen = (int)strlen(kCp932);
  EXPECT_EQ(kvplat_cp932_to_utf8(kCp932, -1, out, sizeof out), ulen);
  EXPECT_STREQ(out, kUtf8);
  EXPECT_EQ(kvplat_utf8_to_cp932(kUtf8, -1, out, sizeof out), clen);
  EXPECT_STREQ(out, kCp932);
  // Exactly enough room for the text and its terminator, then one byte less:
  // the output stops before the character that does not fit, terminated.
  EXPECT_EQ(kvplat_cp932_to_utf8(kCp932, -1, out, ulen + 1), ulen);
  SetLastError(0);
  EXPECT_EQ(kvplat_cp932_to_utf8(kCp932, -1, out, ulen), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(out), std::string(kUtf8, ulen - 3));
  EXPECT_EQ(kvplat_utf8_to_cp932(kUtf8, -1, out, clen), -1);
  EXPECT_EQ(std::string(out), std::string(kCp932, clen - 2));
  // An explicit length takes a part of the text.
  EXPECT_EQ(kvplat_cp932_to_utf8(kCp932, 3, out, sizeof out), 4);
  EXPECT_STREQ(out, "a\xE8\xA1\xA8");
  EXPECT_EQ(kvplat_cp932_to_utf8(kCp932, 0, out, 1), 0);
  EXPECT_EQ(kvplat_cp932_to_utf8(nullptr, -1, out, sizeof out), -1);
}

TEST(TextConv, Replacements) {
  struct Case {
    bool to_utf8;
    const char* in;
    const char* out;
  } cases[] = {
      {true, "x\x81", "x\xE3\x83\xBB"},            // lone lead byte: U+30FB
      {true, "\x85\x40y", "\xE3\x83\xBBy"},        // unassigned code
      {false, "x\xC3\xA9y", "x?y"},                // no CP932 code
      {false, "x\xE8\xA1", "x?"},                  // truncated UTF-8
      {false, "\xF0\x9F\x98\x80", "?"},            // outside the BMP
      {false, "\xEF\xBD\x9E", "\x81\x60"},         // full-width tilde
  };
  for (const Case& c : cases) {
    char out[32];
    int n = c.to_utf8 ? kvplat_cp932_to_utf8(c.in, -1, out, sizeof out)
                      : kvplat_utf8_to_cp932(c.in, -1, out, sizeof out);
    EXPECT_EQ(n, (int)strlen(c.out)) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST(TextConv, StandardErrorGetsUtf8) {
  TempDir dir;
  std::string file = dir.path() + "/stderr.txt";
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  int saved = dup(2);
  dup2(fd, 2);
  kvplat_stderr_cp932(kCp932);
  kvplat_stderr_cp932("\n");
  dup2(saved, 2);
  close(saved);
  close(fd);
  char buf[64] = {};
  fd = open(file.c_str(), O_RDONLY);
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, (size_t)n), std::string(kUtf8) + "\n");
}

}  // namespace
