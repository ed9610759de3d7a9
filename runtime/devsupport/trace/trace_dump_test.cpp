// The text dump against tools/tracecheck's, byte for byte, over traces that
// tracecheck writes from its short text form (crafted ones included) and
// one the writer wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "command_output.h"
#include "hostfile.h"
#include "ob_session.h"
#include "devsupport/api/trformat.h"
#include "devsupport/api/trwriter.h"

namespace {

// Holds a scratch directory and a session for each test. fixture turns a text form into a binary
// trace, and expect_same dumps that trace with both programs and compares the results.
class TraceDump : public ::testing::Test {
 protected:
  // The result is run by a shell. Callers put paths in single quotes, so a path must not contain
  // one.
  std::string tool(const std::string& args) { return std::string(KV_PYTHON3) + " " + KV_TRACECHECK + " " + args; }
  // A trace from tracecheck's text form.
  std::string fixture(const std::string& name, const std::string& form) {
    const std::string form_file = scratch_.file(name + ".form"), out = scratch_.file(name + ".trc");
    kvtest::write_file(form_file, form);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    EXPECT_EQ(system((tool("write '" + form_file + "' '" + out + "'")).c_str()), 0);
    return out;
  }
  // tracecheck's dump and ours of the file.
  void expect_same(const std::string& trace, const char* what) {
    const std::string theirs = scratch_.file("theirs.txt"), ours = scratch_.file("ours.txt");
    // ASSERT leaves only this helper, so the caller's loop still goes on to its next case.
    ASSERT_EQ(system((tool("dump '" + trace + "' > '" + theirs + "'")).c_str()), 0) << what;
    ASSERT_EQ(ob_dump_trace(session_.ctx(), trace.c_str(), ours.c_str()), 1) << what;
    EXPECT_EQ(kvtest::read_file(ours), kvtest::read_file(theirs)) << what;
  }
  obtest::Scratch scratch_;
  obtest::Session session_;
};

TEST_F(TraceDump, TheListingEqualsTracechecksForEveryKindOfTrace) {
  // Each form is a small script for tracecheck. Besides ordinary traces there are raw bytes, false
  // lengths, counts and offsets past the end, which both dumps must treat alike.
  const struct {
    const char* what;
    const char* form;
  } cases[] = {
      {"every kind, clock timer",
       "timer 2\nticks 3579545\napp orders\nskew 77\n"
       "begin @1 \"run one\"\nrec routine entry @2 0xFFFFFFFF 0xFFFF 0\nrec routine entry @3 0x00020001 12 0x5000\n"
       "rec line atomic @4 42\nrec esql entry @5 15\nrec esql exit @6 15\nrec create entry @7 0x00030001 0x6000\n"
       "rec destroy exit @8 0x00030001 0x6000\nuser @9 7 \"hello\"\nerror @10 20569 \"no access\"\n"
       "rec gc entry @11\nrec gc exit @12\nrec routine exit @13 0x00020001 12 0x5000\nend @14\n"
       "group 1 0x386D4380 \"orders.udo\"\ngroup 0 0x1 _typedef.grp\nlib c:\\apps\\orders.kvl\nlib d.kvl\n"},
      {"no time stamps", "timer 1\nbegin \"\"\nrec line atomic 7\nuser 1 \"u\"\nend\ngroup 3 0 a\n"},
      {"never closed", "timer 2\nopen\nbegin \"lost\"\nuser 1 \"u\"\n"},
      {"never closed without time stamps", "timer 1\nopen\nbegin \"lost\"\n"},
      {"kind bytes above 10 are skipped alone, kinds 0 and 3 listed",
       "timer 1\nbytes 0b ff\nrec 0 0\nrec pcode 5 1 2\nbytes 0c\nuser 1 \"after\"\ngroup 1 0 g\n"},
      {"a text longer than the bytes left ends the records",
       "timer 2\nuser @1 1 \"short\"\nuser @2 2 \"cut\" len=0xFFFFFFFF\nuser @3 3 \"unseen\"\ngroup 1 0 g\n"},
      {"a record cut by the group table", "timer 2\nuser @1 1 \"whole\"\nbytes 07 03 01\ngroup 1 0 g\n"},
      {"tables past the end stop their walks",
       "timer 1\nuser 1 \"x\"\ngroup 1 0 g\nlib l\nset group_count 40\nset library_count 9\n"},
      {"offsets past the end", "timer 1\nuser 1 \"x\"\nset group_table_offset 0x7FFFFFF0\nset library_table_offset 0xFFFFFFFF\n"
                               "set group_count 3\nset library_count 2\n"},
      {"unknown timer and large counts",
       "timer 9\nticks 0xFFFFFFFFFFFFFFFF\nskew 0x8000000000000000\nuser @0xFFFFFFFFFFFFFFFF 0xFFFFFFFF \"m\"\n"
       "set activity_count 0xFFFFFFFF\nset group_slots 0x80000000\n"},
      {"a sub-kind above 3", "timer 1\nrec line 9 5\nrec routine 0 1 2 3\n"},
      {"a full application name", "timer 1\napp abcdefghijklmnopqrstuvwxyz012345\n"},
  };
  // The cases share one file name and overwrite each other's files, so what is the only sign of
  // which case failed.
  for (const auto& c : cases) expect_same(fixture("case", c.form), c.what);
}

TEST_F(TraceDump, AWrittenTraceListsAsTracecheckListsIt) {
  obThis* ctx = session_.ctx();
  const std::string file = scratch_.file("w.trc");
  // Covers a trace without time stamps and one with them, as the dump prints the stamp column only
  // for the latter.
  for (uint32_t timer : {OB_TIMER_NONE, OB_TIMER_THREAD}) {
    ASSERT_EQ(ob_open_trace(ctx, file.c_str(), timer), 1);
    ASSERT_EQ(ob_enable_event_trace(ctx, OB_ACT_ROUTINE), 1);
    ASSERT_EQ(ob_begin_trace(ctx, "w"), 1);
    _ob_trace_event(ctx, OB_ACT_ROUTINE, OB_ACT_ENTRY, 0x10002u, 3u, 0u);
    _ob_trace_event(ctx, OB_ACT_USER, OB_ACT_ATOMIC, 1u, "text");
    _ob_trace_event(ctx, OB_ACT_ROUTINE, OB_ACT_EXIT, 0x10002u, 3u, 0u);
    // Asked while the trace is still open, the dump must refuse with 9.
    EXPECT_EQ(ob_dump_trace(ctx, file.c_str(), scratch_.file("x.txt").c_str()), 9) << "the session writes a trace";
    // Closing has to come before expect_same, whose own call to ob_dump_trace would otherwise get
    // 9 as well.
    ASSERT_EQ(ob_close_trace(ctx), 1);
    expect_same(file, timer == OB_TIMER_NONE ? "written, no time stamps" : "written, thread times");
  }
}

TEST_F(TraceDump, FilesThatCannotBeReadOrWrittenAnswerTheirCodes) {
  obThis* ctx = session_.ctx();
  // A valid trace, so that the failures below come from the paths and not from the content.
  const std::string trace = fixture("ok", "timer 1\nuser 1 \"x\"\n");
  EXPECT_EQ(ob_dump_trace(ctx, scratch_.file("missing.trc").c_str(), scratch_.file("o.txt").c_str()), 5);
  // The dump does not create directories, so opening the output fails.
  EXPECT_EQ(ob_dump_trace(ctx, trace.c_str(), scratch_.file("no/dir/o.txt").c_str()), 5);
  // On Linux /dev/full can be opened but refuses writes, so the error shows up only when the
  // buffered text is flushed or the file closed.
  EXPECT_EQ(ob_dump_trace(ctx, trace.c_str(), "/dev/full"), 7);
  const std::string tiny = scratch_.file("tiny.trc");
  // Seven bytes, too few for a header.
  kvtest::write_file(tiny, "KVTRACE");
  EXPECT_EQ(ob_dump_trace(ctx, tiny.c_str(), scratch_.file("t.txt").c_str()), 6) << "shorter than the header";
  // The output file is opened before the header is checked, so it exists but has nothing written
  // to it.
  EXPECT_EQ(kvtest::read_file(scratch_.file("t.txt")), "");
}

}  // namespace
