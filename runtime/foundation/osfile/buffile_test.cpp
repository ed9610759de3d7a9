/*
 * Writes files through the buffered functions, compares what reached the disk with what was sent,
 * and reads it back in pieces. Further tests pin down when waiting bytes reach the file, what a
 * close without a flush drops, and the state a failed open leaves behind. The stream variant runs
 * against an in-memory stream whose function table is filled in by hand, so that a short write can
 * be forced.
 */
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "osfile.h"
#include "osfile_fixture.h"

namespace {

class OsBufFileTest : public OsFileTest {};

std::string pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; i++) s += (char)('a' + i % 26);
  return s;
}

TEST_F(OsBufFileTest, WriteAndReadBackAcrossBufferSizes) {
  // The sizes cover chunks that straddle the buffer's end (3 into 7), data that fills it exactly
  // (49 in sevens, 16 in one go), the default size chosen by 0, and an empty file.
  const struct {
    DWORD bufsize;
    size_t length;
    size_t chunk;
  } cases[] = {{7, 50, 3}, {7, 49, 7}, {16, 16, 16}, {0, 40000, 1000}, {5, 0, 1}};
  for (const auto& c : cases) {
    std::string data = pattern(c.length);
    OS_FILE f;
    ASSERT_EQ(osFileOpenNew(pool_, nullptr, &f, "b.bin", c.bufsize), 1);
    EXPECT_EQ(f.bufsize, c.bufsize ? c.bufsize : 16284u);
    EXPECT_EQ(f.read, 0u);
    EXPECT_EQ(osFileSize(&f), 0u);
    // A file opened for writing refuses reads and reports size 0.
    char tmp[4];
    EXPECT_EQ(osFileRead(&f, tmp, 1), 0u);
    for (size_t i = 0; i < c.length; i += c.chunk) {
      DWORD n = (DWORD)std::min(c.chunk, c.length - i);
      ASSERT_EQ(osFileWrite(&f, data.data() + i, n), n);
    }
    EXPECT_EQ(osFileClose(&f, 1), 1);
    EXPECT_EQ(f.buffer, nullptr);
    EXPECT_EQ(read_host("b.bin"), data);

    ASSERT_EQ(osFileOpenRead(pool_, nullptr, &f, "b.bin", c.bufsize), 1);
    EXPECT_EQ(osFileSize(&f), c.length);
    EXPECT_EQ(osFileWrite(&f, "x", 1), 0u);
    // The ten spare bytes keep the requested count above 0 at the end of the data, so the loop
    // stops because the file has no more to give, and surplus bytes would show in got.
    std::string back(c.length + 10, '\0');
    DWORD got = 0, n;
    while ((n = osFileRead(&f, &back[got], (DWORD)std::min<size_t>(c.chunk, back.size() - got))) > 0)
      got += n;
    EXPECT_EQ(got, c.length);
    EXPECT_EQ(back.substr(0, got), data);
    // The 0 is the flush flag handed back, not a failure.
    EXPECT_EQ(osFileClose(&f, 0), 0);
  }
}

TEST_F(OsBufFileTest, FlushByNullDataAndCloseWithoutFlush) {
  OS_FILE f;
  ASSERT_EQ(osFileOpenNew(pool_, nullptr, &f, "f.bin", 100), 1);
  EXPECT_EQ(osFileWrite(&f, "abc", 3), 3u);
  // Three bytes do not fill the buffer of 100, so nothing has been written yet.
  EXPECT_EQ(read_host("f.bin"), "");
  EXPECT_EQ(osFileWrite(&f, nullptr, 0), 1u);
  EXPECT_EQ(read_host("f.bin"), "abc");
  EXPECT_EQ(osFileWrite(&f, "def", 3), 3u);
  EXPECT_EQ(osFileClose(&f, 0), 0);  // waiting bytes dropped
  EXPECT_EQ(read_host("f.bin"), "abc");
  EXPECT_EQ(osFileWrite(&f, "x", 1), 0u);  // not open
  EXPECT_EQ(osFileWrite(&f, nullptr, 0), 0u);
}

TEST_F(OsBufFileTest, OpenFailures) {
  OS_FILE f;
  EXPECT_EQ(osFileOpenRead(pool_, nullptr, &f, "missing.bin", 0), 0);
  // The invalid handle marks f as not open, and the reason is left in f.of by osOpenFile.
  EXPECT_EQ(f.file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(f.of.nErrCode, 2);
  EXPECT_EQ(osFileOpenNew(pool_, nullptr, &f, "C:\\nodir\\x.bin", 0), 0);
  EXPECT_EQ(f.file, INVALID_HANDLE_VALUE);
  EXPECT_NE(f.of.nErrCode, 0);
}

// A stream over a string, with a limit on the bytes one Write may take (to
// show a short write).
struct StringStream {
  // The functions below cast the OS_STREAM pointer they receive back to StringStream, so base has
  // to stay the first member.
  OS_STREAM base;
  std::string data;
  size_t at = 0;
  size_t write_limit = 1u << 30;
};

LONG STDMETHODCALLTYPE s_qi(OS_STREAM*, const void*, void**) { return (LONG)0x80004002; }
// Serves both reference counting slots; the streams are local variables, so no count is kept.
ULONG STDMETHODCALLTYPE s_ref(OS_STREAM*) { return 1; }
LONG STDMETHODCALLTYPE s_read(OS_STREAM* self, void* dest, ULONG count, ULONG* done) {
  auto* s = (StringStream*)self;
  // At the end of the data this gives 0 bytes and still reports success.
  ULONG n = (ULONG)std::min<size_t>(count, s->data.size() - s->at);
  memcpy(dest, s->data.data() + s->at, n);
  s->at += n;
  *done = n;
  return 0;
}
LONG STDMETHODCALLTYPE s_write(OS_STREAM* self, const void* data, ULONG count, ULONG* done) {
  auto* s = (StringStream*)self;
  // A short write also returns success; only the count in done reveals it.
  ULONG n = (ULONG)std::min<size_t>(count, s->write_limit);
  s->data.append((const char*)data, n);
  *done = n;
  return 0;
}
const OS_STREAMVTBL kStreamVtbl = {s_qi, s_ref, s_ref, s_read, s_write};

TEST(OsStgFile, BufferedStreamReadAndWrite) {
  StringStream s;
  s.base.lpVtbl = &kStreamVtbl;
  BYTE buffer[4];
  // As in open_buffered, a writer starts with its count at the buffer size, and the reader below
  // with 0.
  OS_STGFILE w = {buffer, &s.base, sizeof buffer, 0, sizeof buffer};
  EXPECT_EQ(osStgFileWrite(&w, "abcdefghij", 10), 10u);
  // Ten bytes through a buffer of four make two full writes; "ij" waits for the flush.
  EXPECT_EQ(s.data, "abcdefgh");
  EXPECT_EQ(osStgFileWrite(&w, nullptr, 0), 1u);
  EXPECT_EQ(s.data, "abcdefghij");

  OS_STGFILE r = {buffer, &s.base, 0, 0, sizeof buffer};
  char out[16] = {};
  EXPECT_EQ(osStgFileRead(&r, out, 3), 3u);
  // Only 7 of the 16 bytes asked for are left. out starts zeroed, so the text read ends in a NUL.
  EXPECT_EQ(osStgFileRead(&r, out + 3, 16), 7u);
  EXPECT_STREQ(out, "abcdefghij");

  StringStream short_stream;
  short_stream.base.lpVtbl = &kStreamVtbl;
  short_stream.write_limit = 2;
  OS_STGFILE sw = {buffer, &short_stream.base, sizeof buffer, 0, sizeof buffer};
  EXPECT_EQ(osStgFileWrite(&sw, "abcdef", 6), 0u);  // the first full buffer falls short
}

}  // namespace
