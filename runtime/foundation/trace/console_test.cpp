// The console writer: UTF-8 on standard error, one lock for the process that
// a thread may take more than once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "trace_fixture.h"

namespace {

using tracetest::StderrCapture;
using tracetest::TempDir;
using tracetest::TraceContext;

// Only the line between the two console switches is echoed, while the file gets all three. The
// echo is UTF-8 and the file keeps the CP932 bytes. Both indented lines have 11 blanks behind
// "(7)": 9 to fill the 12 prefix columns and 2 for level 1.
TEST(Console, TracedLinesAreEchoedAsUtf8) {
  TempDir dir;
  std::string path = dir.file("c.dbg");
  TraceContext t(path);
  StderrCapture err(dir.file("err"));
  _sh_dbg_out(7, "quiet\n");
  sh_dbg_set(t.get(), SH_DBG_CONSOLE);
  sh_dbg_start_indent(t.get());
  _sh_dbg_out(7, "%s\n", "\x83\x65\x83\x58\x83\x67");
  sh_dbg_del(t.get(), SH_DBG_CONSOLE);
  _sh_dbg_out(7, "quiet again\n");
  EXPECT_EQ(err.text(), "(7)           \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\n");
  EXPECT_EQ(tracetest::read_file(path), "(7)         quiet\r\n(7)           \x83\x65\x83\x58\x83\x67\r\n"
                                        "(7)           quiet again\r\n");
}

TEST(Console, TheLockKeepsOtherThreadsOutAndLetsItsOwnerIn) {
  TempDir dir;
  StderrCapture err(dir.file("err"));
  os_console_lock_init();
  os_console_enter();
  os_console_write("A1 ");
  std::atomic<bool> started{false};
  std::thread other([&] {
    started = true;
    os_console_write("B ");
  });
  while (!started) std::this_thread::yield();
  // The flag is raised before the other thread asks for the lock, so the pause gives it time to
  // get there and wait.
  usleep(20000);
  os_console_write("A2 ");
  os_console_leave();
  other.join();
  EXPECT_EQ(err.text(), "A1 A2 B ");
}

}  // namespace
