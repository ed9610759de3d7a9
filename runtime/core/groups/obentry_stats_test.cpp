// Input/output statistics of a group read, kept per session.
#include <string.h>

#include <string>

#include "ob_session.h"
#include "core/api/obentryio.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// Gives the session an entry buffer of that many bytes.
void buffer_of(Session& s, uint32_t n) {
  s.ctx()->entry_buffer2 = static_cast<uint8_t*>(kvstg_alc(s.pool(), n, nullptr));
  memset(s.ctx()->entry_buffer2, 0, n);
  s.ctx()->entry_length = n;
}

std::string text_of(const std::string& file) {
  std::string t = kvtest::read_file(file);
  t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
  return t;
}

TEST(ObEntryStats, ReportOfAGroupRead) {
  Scratch scratch;
  Session s;
  std::string file = scratch.file("stats.log");
  s.trace_to(file, {OB_TRACE_IOSTATS});
  buffer_of(s, 64);
  ob_io_stats_start(s.ctx(), "w_main.win");
  ASSERT_NE(ob_take(s.ctx(), 16, OB_IO_GROUP), nullptr);
  ASSERT_NE(ob_take(s.ctx(), 10, OB_IO_CONPOOL), nullptr);
  ASSERT_NE(ob_take(s.ctx(), 6, OB_IO_CONPOOL), nullptr);
  ASSERT_NE(ob_take(s.ctx(), 8, OB_IO_UNCOUNTED), nullptr);
  ob_count_io(s.ctx(), OB_IO_UNCOUNTED, 100);
  ob_count_io(s.ctx(), OB_IO_EVENTLOOKUP, 32);
  ob_io_stats_report(s.ctx());
  ob_close_entry(s.ctx());

  const std::string want =
      "Reading Object Group: w_main.win\n\n"
      "IO Source           Count   Size           PCT\n\n"
      "Group                    1            16  25\n"
      "Global Symtab            0             0   0\n"
      "Conpool\t\t\t\t     2            16  25\n"
      "Symbol Table\t\t     0             0   0\n"
      "Typedef                  0             0   0\n"
      "Class                    0             0   0\n"
      "VTable                   0             0   0\n"
      "Instance image           0             0   0\n"
      "Routine                  0             0   0\n"
      "Pcode                    0             0   0\n"
      "Event Lookup             1            32  50\n"
      "\n"
      "Total                    4            64\n\n\n";
  EXPECT_EQ(text_of(file), want);
}

TEST(ObEntryStats, NothingIsCountedWhileTheCategoryIsOff) {
  Scratch scratch;
  Session s;
  buffer_of(s, 16);
  ob_io_stats_start(s.ctx(), "w_main.win");
  EXPECT_EQ(+s.ctx()->io_stats, nullptr);
  ob_count_io(s.ctx(), OB_IO_GROUP, 16);
  EXPECT_NE(ob_take(s.ctx(), 16, OB_IO_GROUP), nullptr);
  ob_close_entry(s.ctx());
}

TEST(ObEntryStats, EachSessionCountsItsOwnReads) {
  Scratch scratch;
  Session a, b;
  a.trace_to(scratch.file("a.log"), {OB_TRACE_IOSTATS});
  b.trace_to(scratch.file("b.log"), {OB_TRACE_IOSTATS});
  buffer_of(a, 30);
  buffer_of(b, 30);
  ob_io_stats_start(a.ctx(), "a.win");
  ob_io_stats_start(b.ctx(), "b.win");
  ob_take(a.ctx(), 10, OB_IO_PCODE);
  ob_take(a.ctx(), 10, OB_IO_PCODE);
  ob_take(b.ctx(), 4, OB_IO_PCODE);
  auto* sa = a.ctx()->io_stats;
  auto* sb = b.ctx()->io_stats;
  ASSERT_TRUE(sa && sb && sa != sb);
  EXPECT_EQ(sa[OB_IO_PCODE].count, 2);
  EXPECT_EQ(sa[OB_IO_PCODE].bytes, 20u);
  EXPECT_EQ(sb[OB_IO_PCODE].count, 1);
  EXPECT_EQ(sb[OB_IO_PCODE].bytes, 4u);
  // A new read starts from zero.
  ob_io_stats_start(a.ctx(), "a.win");
  EXPECT_EQ(sa[OB_IO_PCODE].count, 0);
  EXPECT_EQ(sa[OB_IO_PCODE].bytes, 0u);
  ob_close_entry(a.ctx());
  ob_close_entry(b.ctx());
}

}  // namespace
