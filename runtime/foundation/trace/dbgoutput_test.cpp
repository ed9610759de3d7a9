// The output of a context: first open and later opens, nesting, standard
// streams, reopening after each line, and the settings file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "trace_fixture.h"

namespace {

using tracetest::read_file;
using tracetest::StderrCapture;
using tracetest::TempDir;
using tracetest::TraceContext;
using tracetest::write_file;

// What the trace puts before each line of category 7, the category that TraceContext enables;
// files are compared whole, so every blank counts.
const std::string kPrefix = "(7)         ";

TEST(TraceOutput, FirstOpenEmptiesTheFileLaterOpensAppend) {
  TempDir dir;
  std::string path = dir.file("t.dbg");
  write_file(path, "from an earlier run\r\n");
  TraceContext t(path);
  // No open is held here, so the line opens and closes the file by itself. This first open
  // truncates, which removes the earlier run's text, and clears first_open; the second line then
  // appends.
  EXPECT_EQ(_sh_dbg_out(7, "one\n"), 1);
  EXPECT_EQ(t.get()->first_open, 0);
  EXPECT_EQ(t.get()->file, -1);
  EXPECT_EQ(_sh_dbg_out(7, "two\n"), 1);
  EXPECT_EQ(read_file(path), kPrefix + "one\r\n" + kPrefix + "two\r\n");
}

TEST(TraceOutput, NestedOpenKeepsTheFileUntilTheLastClose) {
  TempDir dir;
  std::string path = dir.file("t.dbg");
  TraceContext t(path);
  SH_DBG_CONTEXT* ctx = t.get();
  EXPECT_EQ(sh_dbg_open(ctx), 1);
  int fd = ctx->file;
  EXPECT_GE(fd, 0);
  EXPECT_EQ(sh_dbg_open(ctx), 1);
  EXPECT_EQ(ctx->open_count, 2);
  // The line is written inside the two opens already held, so the count stays above zero and the
  // handle survives.
  _sh_dbg_out(7, "x\n");
  EXPECT_EQ(ctx->file, fd);
  sh_dbg_close(ctx);
  EXPECT_EQ(ctx->file, fd);
  sh_dbg_close(ctx);
  EXPECT_EQ(ctx->file, -1);
  // F_GETFD fails on a closed descriptor, which proves that the handle was really closed and not
  // just forgotten.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  // One close too many is ignored: close_output returns at a count of zero instead of counting
  // below it.
  sh_dbg_close(ctx);
  EXPECT_EQ(ctx->open_count, 0);
  EXPECT_EQ(read_file(path), kPrefix + "x\r\n");
}

TEST(TraceOutput, AFileThatCannotBeOpened) {
  TempDir dir;
  TraceContext t(dir.file("missing/t.dbg"));
  // O_CREAT makes a file but not its directory. The failure comes before first_open and open_count
  // change, so a later successful open would still empty the file.
  EXPECT_EQ(sh_dbg_open(t.get()), 0);
  EXPECT_EQ(t.get()->open_count, 0);
  EXPECT_EQ(t.get()->first_open, 1);
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* unnamed = sh_dbg_init(pool);
  EXPECT_EQ(sh_dbg_open(unnamed), 0);
  sh_dbg_term(unnamed);
  kvstg_end(pool);
}

TEST(TraceOutput, NulDiscards) {
  TraceContext t("nul");
  EXPECT_EQ(_sh_dbg_out(7, "gone\n"), 1);
}

TEST(TraceOutput, StandardStreamsGetUtf8AndAreNeverClosed) {
  TempDir dir;
  TraceContext t("stderr");
  SH_DBG_CONTEXT* ctx = t.get();
  // Naming a standard stream sets the handle at once, before any open.
  EXPECT_EQ(ctx->file, 2);
  {
    // The capture swaps what descriptor 2 refers to, so the context's stored handle 2 now leads to
    // the file.
    StderrCapture err(dir.file("err"));
    EXPECT_EQ(sh_dbg_open(ctx), 1);
    // Three double-byte characters, six bytes of CP932, arrive as nine bytes of UTF-8.
    EXPECT_EQ(_sh_dbg_out(7, "%s\n", "\x83\x65\x83\x58\x83\x67"), 1);
    sh_dbg_close(ctx);
    EXPECT_EQ(_os_fprintf(2, "[%d]", 5), 3);
    EXPECT_EQ(err.text(), kPrefix + "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\n[5]");
  }
  EXPECT_EQ(ctx->file, 2);
  EXPECT_NE(fcntl(2, F_GETFD), -1);
  EXPECT_EQ(sh_dbg_outfile(ctx, "stdout"), 1);
  EXPECT_EQ(ctx->file, 1);
  EXPECT_EQ(sh_dbg_outfile(ctx, dir.file("f").c_str()), 1);
  // An ordinary name leaves the handle at -1 until the next open.
  EXPECT_EQ(ctx->file, -1);
  EXPECT_NE(fcntl(1, F_GETFD), -1);
}

TEST(TraceOutput, ANewNameClosesTheOldFileAndStillGetsLines) {
  TempDir dir;
  std::string a = dir.file("a.dbg"), b = dir.file("b.dbg");
  TraceContext t(a);
  SH_DBG_CONTEXT* ctx = t.get();
  EXPECT_EQ(sh_dbg_open(ctx), 1);
  int fd = ctx->file;
  _sh_dbg_out(7, "to a\n");
  // Renaming closes the old file but leaves open_count at 1. The next line finds no handle and
  // opens b, which then stays open until the close below.
  EXPECT_EQ(sh_dbg_outfile(ctx, b.c_str()), 1);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  _sh_dbg_out(7, "to b\n");
  sh_dbg_close(ctx);
  EXPECT_EQ(ctx->file, -1);
  EXPECT_EQ(read_file(a), kPrefix + "to a\r\n");
  EXPECT_EQ(read_file(b), kPrefix + "to b\r\n");
}

TEST(TraceOutput, CategoryMinusOneReopensAnOpenFileAfterEachLine) {
  TempDir dir;
  for (bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "reopening" : "kept open");
    std::string path = dir.file(reopen ? "r.dbg" : "k.dbg");
    TraceContext t(path);
    if (reopen) sh_dbg_set(t.get(), SH_DBG_REOPEN);
    ASSERT_EQ(sh_dbg_open(t.get()), 1);
    // The file goes away while it is open: only a reopened file brings the
    // next line back to its name.
    unlink(path.c_str());
    // This line goes to the unlinked file; the reopening after it creates the name again, so only
    // "second" is found there.
    _sh_dbg_out(7, "first\n");
    _sh_dbg_out(7, "second\n");
    sh_dbg_close(t.get());
    EXPECT_EQ(access(path.c_str(), F_OK) == 0, reopen);
    if (reopen) {
      EXPECT_EQ(read_file(path), kPrefix + "second\r\n");
    }
  }
}

TEST(TraceOutput, SettingsFile) {
  TempDir dir;
  std::string out = dir.file("out.dbg");
  // Padding brings the content to at least the 40 bytes that sh_dbg_read_input demands. The name
  // and its end must lie within those 40: "/tmp/trace_test.XXXXXX/out.dbg" has 30, so with a line
  // feed alone it makes 31, which is too short and changes nothing.
  std::string pad(40, 'z');
  struct Case {
    const char* what;
    std::string content;  // "" with exists false: no file
    bool exists;
    int result;
    std::string outfile;  // empty: unchanged (none)
  } cases[] = {
      {"missing", "", false, 0, ""},
      {"shorter than 40 bytes", out + "\n", true, 1, ""},
      {"name and line feed", out + "\n" + pad, true, 1, out},
      {"name and CR LF", out + "\r\n" + pad, true, 1, out},
      {"name and blank", out + " 5 6 7" + pad, true, 1, out},
      {"40 bytes without end", std::string("/tmp/") + std::string(35, 'n'), true, 1,
       std::string("/tmp/") + std::string(35, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string settings = dir.file("settings.txt");
    unlink(settings.c_str());
    if (c.exists) write_file(settings, c.content);
    KVSTG_POOL* pool = kvstg_begin(0);
    SH_DBG_CONTEXT* ctx = sh_dbg_init(pool);
    // With a category enabled beforehand, switch_on makes the context active as soon as a name is
    // read.
    sh_dbg_set(ctx, 7);
    KVSTG_POOL* other_pool = kvstg_begin(0);
    SH_DBG_CONTEXT* other = sh_dbg_init(other_pool);
    EXPECT_EQ(sh_dbg_read_input(ctx, settings.c_str()), c.result);
    // ContextLock makes ctx current before the file is looked at, so this holds for the missing
    // file too.
    EXPECT_EQ(sh_dbg_this(), ctx);
    bool named = !c.outfile.empty();
    EXPECT_EQ(ctx->outfile ? std::string(ctx->outfile) : std::string(), c.outfile);
    EXPECT_EQ(ctx->switched_on, named ? 1 : 0);
    EXPECT_EQ(ctx->active, named ? 1 : 0);
    sh_dbg_term(other);
    sh_dbg_term(ctx);
    kvstg_end(other_pool);
    kvstg_end(pool);
  }
}

TEST(TraceOutput, FormattedWritesStopAt1024Bytes) {
  TempDir dir;
  std::string path = dir.file("f.txt");
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::string a1023(1023, 'a');
  // The double-byte character that would straddle the limit is left out.
  EXPECT_EQ(_os_fprintf(fd, "%s\x83\x65tail", a1023.c_str()), 1023);
  // Width 5 with zero padding turns 2.25 into "002.2", since the exact tie rounds to the even
  // digit; the two bars make 7 bytes.
  EXPECT_EQ(_os_fprintf(fd, "|%05.1f|", 2.25), 7);
  std::string b2000(2000, 'b');
  EXPECT_EQ(_os_fprintf(fd, "%s", b2000.c_str()), 1024);
  close(fd);
  EXPECT_EQ(read_file(path), a1023 + "|002.2|" + std::string(1024, 'b'));
  // Writing to the closed handle fails, which is reported as -1 and not as a byte count.
  EXPECT_EQ(_os_fprintf(fd, "closed"), -1);
}

}  // namespace
