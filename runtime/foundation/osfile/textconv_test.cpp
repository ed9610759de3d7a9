/*
 * Exercises line-end conversion in memory, on block reads and on writes. The memory test compares
 * the measured length with the converted text and tries modes that must be refused. The file tests
 * place or read back content on the host side and reach the same file through handles on drive C:.
 * The block test also records the length of each returned block, which shows where a split CR LF
 * pair ended up.
 */
#include <string>

#include <gtest/gtest.h>

#include "kvplat_handles.h"
#include "osfile.h"
#include "osfile_fixture.h"

namespace {

TEST(OsConvText, LineEndsByDirectionAndMode) {
  const struct {
    std::string in;
    int direction;
    int mode;
    std::string out;
  } cases[] = {
      {"a\nb\rc", 0, 0, "a\r\nb\r\nc"},
      {"a\r\nb", 0, 1, "a\r\nb"},
      {"\n\r", 0, 0, "\r\n\r\n"},
      {"\r", 0, 0, "\r\n"},
      {"a\r\nb", 1, 0, "a\r\nb"},
      {"a\nb\r", 1, 1, "a\nb\r"},
      {"a\r\nb\n", 1, 2, "a\rb"},
      {"a\r\nb\r", 1, 3, "a\nb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(osConvTextLen(c.in.data(), c.in.size(), c.direction, c.mode), c.out.size())
        << c.direction << c.mode;
    char buf[32];
    ASSERT_EQ(osConvText(c.in.data(), c.in.size(), buf, sizeof buf, c.direction, c.mode), 1);
    // osConvText adds no terminator, so the text is cut out of buf by its expected length.
    EXPECT_EQ(std::string(buf, c.out.size()), c.out) << c.direction << c.mode;
  }
  char buf[32];
  // Direction 0 knows modes 0 and 1 only, and direction 1 stops at mode 3, as the next line
  // checks.
  EXPECT_EQ(osConvText("a\nb", 3, buf, sizeof buf, 0, 2), 0);
  EXPECT_EQ(osConvText("a\nb", 3, buf, sizeof buf, 1, 4), 0);
  EXPECT_EQ(osConvText("a\nb", 3, buf, 3, 0, 0), 0);  // 4 bytes do not fit in 3
}

class OsTextFileTest : public OsFileTest {
 protected:
  HANDLE open_read(const char* name) {
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  // Reads the whole file in blocks of count bytes, converting line ends.
  std::string read_blocks(const char* name, DWORD count, std::string* blocks) {
    HANDLE h = open_read(name);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    std::string all;
    for (;;) {
      // osTextFileRead may replace buf by a larger block, so each round allocates its own and
      // frees whatever pointer comes back.
      char* buf = (char*)kvstg_alc(pool_, count, nullptr);
      LONG n = osTextFileRead(pool_, nullptr, h, &buf, count, 0);
      EXPECT_GE(n, 0);
      if (n > 0) {
        all.append(buf, n);
        if (blocks) *blocks += std::to_string(n) + ",";
      }
      kvstg_fee(pool_, buf);
      // Ends at the end of the file (0) and also on a failure (-1), since EXPECT_GE does not stop
      // the loop.
      if (n <= 0) break;
    }
    CloseHandle(h);
    return all;
  }
};

TEST_F(OsTextFileTest, ReadGrowsLoneLineEnds) {
  write_host("t.txt", std::string("a\nb\rc", 5));
  HANDLE h = open_read("C:\\t.txt");
  char* buf = (char*)kvstg_alc(pool_, 5, nullptr);
  // Each of the two lone line ends gains a byte, 5 + 2 = 7, which is more than the 5 bytes asked
  // for, so buf has to grow.
  ASSERT_EQ(osTextFileRead(pool_, nullptr, h, &buf, 5, 0), 7);
  EXPECT_EQ(std::string(buf, 7), "a\r\nb\r\nc");
  EXPECT_GE(kvstg_sz(pool_, buf), 7u);
  EXPECT_EQ(osTextFileRead(pool_, nullptr, h, &buf, 5, 2), 0);  // unknown mode
  kvstg_fee(pool_, buf);
  CloseHandle(h);
  char* none = nullptr;
  EXPECT_EQ(osTextFileRead(pool_, nullptr, INVALID_HANDLE_VALUE, &none, 5, 0), -1);
}

TEST_F(OsTextFileTest, PairSplitAcrossBlocksIsOneLineEnd) {
  // The blocks column lists lengths after conversion. Reading "a\r\n\r\nb" in twos, "a\r" takes
  // the LF behind it and gives 3, "\r\n" gives 2 and "b" gives 1.
  const struct {
    std::string content;
    DWORD count;
    std::string text;
    std::string blocks;
  } cases[] = {
      {"ab\r\ncd", 3, "ab\r\ncd", "4,2,"},          // the LF joins the first block
      {"ab\rxy", 3, "ab\r\nxy", "4,2,"},            // lone CR; 'x' stays for the next read
      {"ab\r", 3, "ab\r\n", "4,"},                  // CR at the end of the file
      {"a\r\n\r\nb", 2, "a\r\n\r\nb", "3,2,1,"},    // pairs split and not split
      {"\n\n", 1, "\r\n\r\n", "2,2,"},
  };
  for (const auto& c : cases) {
    write_host("s.txt", c.content);
    std::string blocks;
    EXPECT_EQ(read_blocks("C:\\s.txt", c.count, &blocks), c.text) << c.content;
    EXPECT_EQ(blocks, c.blocks) << c.content;
  }
}

TEST_F(OsTextFileTest, WriteModes) {
  const struct {
    int mode;
    std::string out;
  } cases[] = {{0, "a\r\nb\n"}, {1, "a\r\nb\n"}, {2, "a\rb"}, {3, "a\nb\n"}};
  // Mode 2 drops both LFs, leaving 3 bytes, and mode 3 drops the CR, leaving 4; written counts
  // these converted bytes, not the 5 passed in.
  for (const auto& c : cases) {
    HANDLE h = CreateFileA("C:\\w.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 99;
    EXPECT_EQ(osTextFileWrite(pool_, h, "a\r\nb\n", 5, &written, c.mode), h);
    EXPECT_EQ(written, c.out.size());
    CloseHandle(h);
    EXPECT_EQ(read_host("w.txt"), c.out) << c.mode;
  }
  HANDLE h = CreateFileA("C:\\w.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  EXPECT_EQ(osTextFileWrite(pool_, h, "a\r\nb", 4, &written, 3), h);
  EXPECT_EQ(written, 3u);
  // The mode is checked before the write, so a valid handle does not help here.
  EXPECT_EQ(osTextFileWrite(pool_, h, "a", 1, &written, 4), INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(osTextFileWrite(pool_, INVALID_HANDLE_VALUE, "a", 1, &written, 0),
            INVALID_HANDLE_VALUE);
}

}  // namespace
