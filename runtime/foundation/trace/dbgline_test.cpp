// Trace lines byte for byte: prefix, indentation, the working format's
// conversions, long lines, and the Entering/Leaving lines.
#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>

#include "trace_fixture.h"

namespace {

using tracetest::read_file;
using tracetest::TempDir;
using tracetest::TraceContext;

std::string blanks(int n) { return std::string(n, ' '); }

// Each case sets up its own context, makes one call and compares the whole file, so stray bytes
// before or after the line would show as well.
TEST(TraceLine, PrefixIndentationAndConversions) {
  struct Case {
    const char* what;
    LONG category;
    // The level is the number of sh_dbg_start_indent calls made before the line.
    int header, indent, level;
    // A callable, so that the trace call runs only once the loop has set up the context for it.
    std::function<int()> trace;
    std::string expect;
  };
  const Case cases[] = {
      {"category 5 at level 1", 5, 1, 1, 1, [] { return _sh_dbg_out(5, "Value %d\n", 7); },
       "(5)" + blanks(9) + "  Value 7\r\n"},
      {"header off", 5, 0, 1, 2, [] { return _sh_dbg_out(5, "x\n"); }, "    x\r\n"},
      {"indent off", 12, 1, 0, 3, [] { return _sh_dbg_out(12, "x\n"); }, "(12)" + blanks(8) + "x\r\n"},
      {"level 0", 5, 1, 1, 0, [] { return _sh_dbg_out(5, "x"); }, "(5)" + blanks(9) + "x"},
      {"wide category", 1234567890, 1, 1, 0, [] { return _sh_dbg_out(1234567890, "x"); }, "(1234567890) x"},
      {"negative category", -7, 1, 1, 0, [] { return _sh_dbg_out(-7, "x"); }, "(-7)" + blanks(8) + "x"},
      {"line feeds", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "a\nb\n\n"); }, "a\r\nb\r\n\r\n"},
      {"%I at level 1", 5, 0, 0, 1, [] { return _sh_dbg_out(5, "[%I]"); }, "[" + blanks(14) + "]"},
      {"%I at level 0", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "[%I]"); }, "[" + blanks(12) + "]"},
      {"%% is dropped", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "100%% %d", 3); }, "100 3"},
      {"unknown conversions are dropped without an argument", 5, 0, 0, 0,
       [] { return _sh_dbg_out(5, "%o|%q|%d", 8, 9); }, "||8"},
      {"a lone percent at the end", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "end%"); }, "end"},
      {"integers and characters", 5, 0, 0, 0,
       [] { return _sh_dbg_out(5, "%d %i %u %x %X %c %05d %-4d| %+d", -1, 2, 3u, 0xab, 0xcd, 'Z', 42, 7, 5); },
       "-1 2 3 ab CD Z 00042 7   | +5"},
      {"floating values", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "%f %.2e %G %g %E", 1.5, 1234.5, 0.0001, 2.0, 1e10); },
       "1.500000 1.23e+03 0.0001 2 1.000000E+10"},
      {"width and precision from arguments", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "[%*d|%.*f]", 5, 42, 2, 3.14159); },
       "[   42|3.14]"},
      {"size modifiers", 5, 0, 0, 0,
       [] { return _sh_dbg_out(5, "%Lf %lf %ld %hd %hx %Fs %Ns %ls", 1.5, 2.5, 7L, 0x12345, 0x12345, "far", "near", "l"); },
       "1.500000 2.500000 7 9029 2345 far near l"},
      {"%n counts the text behind the prefix", 5, 1, 1, 0,
       [] {
         // Starts at a value %n cannot store, so a count that was never written shows. The prefix
         // is put in the buffer before the caller's text is formatted, so the count is 2 and not
         // 14.
         int count = -1;
         int r = _sh_dbg_out(5, "ab%ncd%d", &count, 9);
         return r == 1 && count == 2 ? 1 : 0;
       },
       "(5)" + blanks(9) + "abcd9"},
      {"texts in CP932 unchanged", 5, 1, 1, 1, [] { return _sh_dbg_out(5, "%s=%s\n", "\x83\x65\x83\x58", "\x95\x5c"); },
       "(5)" + blanks(9) + "  \x83\x65\x83\x58=\x95\x5c\r\n"},
      {"null text", 5, 0, 0, 0, [] { return _sh_dbg_out(5, "%s", (const char*)nullptr); }, "(null)"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The name is the same for every case, so the comparison below also needs the text of the case
    // before to be gone.
    std::string path = dir.file("line.dbg");
    TraceContext t(path);
    sh_dbg_set(t.get(), c.category);
    sh_dbg_header(t.get(), c.header);
    sh_dbg_indent(t.get(), c.indent);
    for (int i = 0; i < c.level; ++i) sh_dbg_start_indent(t.get());
    // An untraced line returns 1 too; only the file's content proves that the line was written.
    EXPECT_EQ(c.trace(), 1);
    EXPECT_EQ(read_file(path), c.expect);
  }
}

// Both numbers and the text are far longer than the 80 bytes the line buffer starts with, so
// formatting must be repeated after the buffer has grown. The second line is much shorter than the
// first and must carry nothing over from it.
TEST(TraceLine, LongLinesAreWrittenWhole) {
  TempDir dir;
  std::string path = dir.file("long.dbg");
  TraceContext t(path);
  std::string text(10000, 'q');
  char big[400];
  snprintf(big, sizeof big, "%f", 1e300);
  ASSERT_GT(strlen(big), 300u);
  ASSERT_EQ(_sh_dbg_out(7, "%f|%s|%500d\n", 1e300, text.c_str(), 1), 1);
  ASSERT_EQ(_sh_dbg_out(7, "%f\n", -1e308), 1);
  char bigger[400];
  snprintf(bigger, sizeof bigger, "%f", -1e308);
  std::string prefix = "(7)" + blanks(9);
  EXPECT_EQ(read_file(path), prefix + big + "|" + text + "|" + blanks(499) + "1\r\n" + prefix + bigger + "\r\n");
}

// All three calls return 1, since a line that is not wanted is no failure. Switching off keeps
// category 7 in the table, so switching on again is enough to trace it.
TEST(TraceLine, LinesOnlyForTracedCategories) {
  TempDir dir;
  std::string path = dir.file("sel.dbg");
  TraceContext t(path);
  EXPECT_EQ(_sh_dbg_out(8, "not traced\n"), 1);
  sh_dbg_off(t.get());
  EXPECT_EQ(_sh_dbg_out(7, "switched off\n"), 1);
  sh_dbg_on(t.get());
  EXPECT_EQ(_sh_dbg_out(7, "traced\n"), 1);
  EXPECT_EQ(read_file(path), "(7)" + blanks(9) + "traced\r\n");
}

// Entering writes its line and then goes one level deeper, while leaving goes back first, so the
// two lines of a routine start in the same column.
TEST(TraceLine, EnterAndLeaveIndent) {
  TempDir dir;
  std::string path = dir.file("enter.dbg");
  TraceContext t(path);
  SH_DBG_CONTEXT* ctx = t.get();
  std::string p = "(7)" + blanks(9);
  EXPECT_EQ(sh_dbg_enter(ctx, 7, "outer"), 1);
  EXPECT_EQ(sh_dbg_enter(ctx, 7, "inner"), 1);
  EXPECT_EQ(_sh_dbg_out(7, "body\n"), 1);
  // An untraced category neither writes a line nor moves the level, which stays at 2.
  EXPECT_EQ(sh_dbg_enter(ctx, 8, "untraced"), 1);
  EXPECT_EQ(ctx->level, 2);
  EXPECT_EQ(sh_dbg_leave(ctx, 7, "inner"), 1);
  EXPECT_EQ(sh_dbg_leave(ctx, 7, "outer"), 1);
  // One exit more than there were entries: the line is still written, and the level stays at 0.
  EXPECT_EQ(sh_dbg_leave(ctx, 7, "extra"), 1);
  EXPECT_EQ(ctx->level, 0);
  EXPECT_EQ(read_file(path), p + "Entering outer\r\n" + p + "  Entering inner\r\n" + p + "    body\r\n" + p +
                                 "  Leaving inner\r\n" + p + "Leaving outer\r\n" + p + "Leaving extra\r\n");
}

TEST(TraceLine, EnterReportsAnOutputThatCannotBeOpened) {
  TempDir dir;
  TraceContext t(dir.file("no/such/dir/x.dbg"));
  EXPECT_EQ(sh_dbg_enter(t.get(), 7, "f"), 0);
  // The level rises even though the line was lost, so that the matching sh_dbg_leave brings it
  // back to 0.
  EXPECT_EQ(t.get()->level, 1);
  EXPECT_EQ(_sh_dbg_out(7, "x\n"), 0);
}

}  // namespace
