// The trace writer read back by tools/tracecheck, a reader written from the
// file's format alone.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "hostfile.h"
#include "kvsysclass.h"
#include "ob_session.h"
#include "pasm.h"
#include "windows.h"
#include "core/api/obgroup.h"
#include "core/api/obtrace.h"
#include "devsupport/api/trformat.h"
#include "devsupport/api/trwriter.h"
#include "trace_local.h"

namespace {

// Runs the checker's subcommand on the file and returns what it prints. Call it after the trace is
// closed or its session has ended, since records may still sit in the writer's staging buffer
// until then. The path is put in single quotes and so must not hold one itself.
std::string tracecheck(const std::string& what, const std::string& file) {
  return kvtest::CommandOutput(std::string(KV_PYTHON3) + " " + KV_TRACECHECK + " " + what + " '" + file + "'");
}

// The lines of tracecheck's listing that begin with the word.
std::vector<std::string> lines_of(const std::string& listing, const std::string& word) {
  // The space added to the word keeps the match to whole words: "group" picks the table's rows but
  // not group_count or group_table_offset.
  std::vector<std::string> out;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(word + " ", 0) == 0) out.push_back(line);
  return out;
}

std::string header_field(const std::string& listing, const std::string& field) {
  const auto rows = lines_of(listing, field);
  return rows.empty() ? "<none>" : rows[0].substr(field.size() + 1);
}

// The members are built in the order they stand and destroyed in reverse: file_ takes its path
// from scratch_, and session_ ends, closing any trace still open, before scratch_ is destroyed.
class TraceWriter : public ::testing::Test {
 protected:
  obThis* ctx() { return session_.ctx(); }
  obtest::Scratch scratch_;
  obtest::Session session_;
  std::string file_ = scratch_.file("run.trc");
};

TEST_F(TraceWriter, ARunWithoutTimeStampsHoldsExactlyItsRecordsAndTheSessionsTables) {
  char appl[] = "orders.apl";
  // The name is read just once, when the open builds the header, and copied up to its first
  // period, so "orders.apl" becomes "orders" and the pointer to the local array can be cleared
  // right after.
  ctx()->appl_entry = appl;
  ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), OB_TIMER_NONE), 1);
  ctx()->appl_entry = nullptr;
  // User records are enabled by the open itself. These two kinds are the ones that the object
  // manager's calls further down write.
  EXPECT_EQ(ob_enable_event_trace(ctx(), OB_ACT_ESQL), 1);
  EXPECT_EQ(ob_enable_event_trace(ctx(), OB_ACT_ERROR), 1);
  EXPECT_EQ(ob_begin_trace(ctx(), "first run"), 1);
  // _ob_trace_event does not look at the enabled kinds, so Routine, Line and other kinds never
  // enabled here are written too. It reads as many 32-bit arguments as the kind has payload words:
  // three for a Routine, one for a Line, two for an Object Create, none for a Garbage Collect.
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_ROUTINE, OB_ACT_ENTRY, 0x00030002u, 7u, 0x1234u), 1);
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_LINE, OB_ACT_ATOMIC, 42u), 1);
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_USER, OB_ACT_ATOMIC, 9u, "note"), 1);
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_ERROR, OB_ACT_ATOMIC, 20569u, ""), 1);
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_GARBAGE_COLLECT, OB_ACT_ENTRY), 1);
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_OBJECT_CREATE, OB_ACT_EXIT, 0x80010002u, 0u), 1);
  // The object manager's writer reaches the same file.
  EXPECT_EQ(ob_trace_event(ctx(), OB_ACT_ESQL, OB_ACT_ENTRY, 15), 1);
  EXPECT_EQ(ob_trace_event_text(ctx(), OB_ACT_ERROR, 3, "bad row"), 1);
  EXPECT_EQ(ob_close_trace(ctx()), 1);  // ends the begun trace first

  const std::string listing = tracecheck("show", file_);
  EXPECT_EQ(header_field(listing, "magic"), "KVTRACE");
  EXPECT_EQ(header_field(listing, "format"), "INTEL 01 146");
  EXPECT_EQ(header_field(listing, "application"), "orders");
  EXPECT_EQ(header_field(listing, "timer_kind"), "1");
  EXPECT_EQ(header_field(listing, "ticks_per_second"), "0");
  // One begin record, eight events and the end record that the close writes.
  EXPECT_EQ(header_field(listing, "activity_count"), "10");
  EXPECT_EQ(header_field(listing, "group_slots"), std::to_string(ctx()->group_table_size));
  // Without a timer a record carries no stamp and the listing shows @0. The number before a text
  // differs by kind: for the begin record it is the length of 'first run', for User and Error
  // records the caller's value, so 9 stands before 'note' as well.
  const std::vector<std::string> want = {
      "rec 9 1 @0 9 'first run'",    "rec 1 1 @0 0x30002 0x7 0x1234", "rec 2 3 @0 0x2A",
      "rec 7 3 @0 9 'note'",         "rec 8 3 @0 20569 ''",           "rec 10 1 @0",
      "rec 5 2 @0 0x80010002 0x0",   "rec 4 1 @0 0xF",                "rec 8 3 @0 3 'bad row'",
      "rec 9 2 @0"};
  EXPECT_EQ(lines_of(listing, "rec"), want);

  // Every named slot of the session's group table, in slot order; the
  // library list's named entries.
  std::vector<std::string> groups;
  // Follows the writer's rule: a slot without a name is skipped but still counts in the numbering,
  // so ids may have gaps.
  for (uint32_t id = 0; id < ctx()->group_table_size; ++id) {
    const OB_GROUP_ENTRY& e = ctx()->group_table[id];
    if (!e.entry_name) continue;
    char mod[16];
    snprintf(mod, sizeof mod, "0x%08X", e.mod_time);
    groups.push_back("group " + std::to_string(id) + " " + mod + " " + e.entry_name);
  }
  EXPECT_EQ(lines_of(listing, "group"), groups);
  EXPECT_EQ(header_field(listing, "group_count"), std::to_string(groups.size()));
  EXPECT_EQ(lines_of(listing, "badkind"), std::vector<std::string>{});
}

// Records written across many buffers' worth, among them texts longer
// than the buffer and texts that end exactly at its end, reach the file
// whole and in order, timed or not.
TEST_F(TraceWriter, RecordsAcrossBuffersAndTextsLongerThanTheBufferArriveWhole) {
  // The timer changes the size of a record's head, 2 bytes without a stamp and 10 with one, and so
  // moves the point where a buffer fills. The second open truncates the first round's file.
  for (uint32_t timer : {OB_TIMER_NONE, OB_TIMER_CLOCK}) {
    SCOPED_TRACE(timer);
    ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), timer), 1);
    ASSERT_EQ(ob_enable_event_trace(ctx(), OB_ACT_ROUTINE), 1);
    ASSERT_EQ(ob_begin_trace(ctx(), ""), 1);
    // A User record has its head and two 4-byte words before the text: 2 + 8 = 10 bytes untimed,
    // 10 + 8 = 18 timed. The text fits therefore makes a record of exactly the staging buffer's
    // size, the largest that is still staged whole; longer takes the path that flushes and writes
    // the text directly to the stream.
    const std::string longer(kTraceStageSize + 7232, 'L'), fits(kTraceStageSize - (timer == OB_TIMER_NONE ? 10 : 18), 'F');
    std::vector<std::string> want = {"rec 9 1 0 ''"};
    // Some 660 KB of Routine records: the staged records change hands
    // several times.
    for (uint32_t i = 0; i < 30000; ++i) {
      ASSERT_EQ(_ob_trace_event(ctx(), OB_ACT_ROUTINE, 1 + (i & 1), 0x00010002u, i, 0u), 1);
      char line[64];
      snprintf(line, sizeof line, "rec 1 %u 0x10002 0x%X 0x0", 1 + (i & 1), i);
      want.push_back(line);
      if (i == 1234 || i == 14321) {
        const std::string& text = i == 1234 ? longer : fits;
        ASSERT_EQ(_ob_trace_event(ctx(), OB_ACT_USER, OB_ACT_ATOMIC, i, text.c_str()), 1);
        want.push_back("rec 7 3 " + std::to_string(i) + " '" + text + "'");
      }
    }
    ASSERT_EQ(ob_close_trace(ctx()), 1);
    want.push_back("rec 9 2");
    std::vector<std::string> got = lines_of(tracecheck("show", file_), "rec");
    // The time stamps aside.
    for (std::string& line : got) {
      // Cuts from " @" to the next space, or to the line's end when the stamp comes last: "rec 9 1
      // @57 0 ''" becomes "rec 9 1 0 ''", and "rec 9 2 @57" becomes "rec 9 2".
      const size_t at = line.find(" @");
      if (at != std::string::npos) line.erase(at, line.find(' ', at + 1) == std::string::npos
                                                      ? std::string::npos
                                                      : line.find(' ', at + 1) - at);
    }
    // Must stop the test on a mismatch, because the loop below indexes want by got's size.
    ASSERT_EQ(got.size(), want.size());
    // Compares and prints at most 200 characters a line, so a failure names the record without
    // dumping a huge text; the comparison after the loop covers the full lines.
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].substr(0, 200), want[i].substr(0, 200)) << i;
    EXPECT_TRUE(got == want);
  }
}

TEST_F(TraceWriter, TimeStampsCountTheClockLessTheTracersOwnTime) {
  for (uint32_t timer : {OB_TIMER_CLOCK, OB_TIMER_PROCESS, OB_TIMER_THREAD}) {
    ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), timer), 1);
    ASSERT_EQ(ob_begin_trace(ctx(), ""), 1);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(_ob_trace_event(ctx(), OB_ACT_USER, OB_ACT_ATOMIC, i, "x"), 1);
    ASSERT_EQ(ob_close_trace(ctx()), 1);
    const std::string listing = tracecheck("show", file_);
    // All three timers count 100 ns units: the CPU times by their FILETIME form, the clock by the
    // performance counter's frequency.
    EXPECT_EQ(header_field(listing, "ticks_per_second"), "10000000") << timer;
    EXPECT_EQ(header_field(listing, "activity_count"), "2002");
    const auto recs = lines_of(listing, "rec");
    ASSERT_EQ(recs.size(), 2002u);
    unsigned long long last = 0;
    for (const std::string& r : recs) {
      const unsigned long long at = std::stoull(r.substr(r.find('@') + 1));
      // Equal stamps are allowed, since neighbouring records can fall within one tick of the
      // timer.
      EXPECT_GE(at, last) << r;
      last = at;
    }
    // 2,002 records take measurable clock time under the wall clock.
    if (timer == OB_TIMER_CLOCK) {
      EXPECT_GT(std::stoull(header_field(listing, "tracer_time")), 0ull);
    }
  }
}

// The performance counter's stamps (read through the processor's counter
// where it can be) are the performance counter's own ticks: each record's
// stamp plus the tracer time spent before it lies between the counter read
// before the trace opened and after it closed.
TEST_F(TraceWriter, ClockStampsAreThePerformanceCountersTicks) {
  LARGE_INTEGER before, after;
  QueryPerformanceCounter(&before);
  ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), OB_TIMER_CLOCK), 1);
  ASSERT_EQ(ob_begin_trace(ctx(), ""), 1);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(_ob_trace_event(ctx(), OB_ACT_USER, OB_ACT_ATOMIC, i, "x"), 1);
  ASSERT_EQ(ob_close_trace(ctx()), 1);
  QueryPerformanceCounter(&after);
  const std::string listing = tracecheck("show", file_);
  const unsigned long long tracer = std::stoull(header_field(listing, "tracer_time"));
  const auto recs = lines_of(listing, "rec");
  ASSERT_EQ(recs.size(), 502u);
  // A grain of calibration error either way (a few ticks over this span).
  const unsigned long long slack = 50;
  for (const std::string& r : recs) {
    const unsigned long long at = std::stoull(r.substr(r.find('@') + 1));
    // A stamp is the clock less the tracer time spent before that record. Adding the whole run's
    // tracer time gives back at least what was left out, so the sum cannot fall below the first
    // reading by more than the slack.
    EXPECT_GE(at + tracer + slack, (unsigned long long)before.QuadPart) << r;
    // Leaving time out can only lower a stamp, so the upper bound needs no tracer time.
    EXPECT_LE(at, (unsigned long long)after.QuadPart + slack) << r;
  }
  const unsigned long long first = std::stoull(recs.front().substr(recs.front().find('@') + 1));
  const unsigned long long last = std::stoull(recs.back().substr(recs.back().find('@') + 1));
  // Both values are unsigned: if the last stamp were below the first, the difference would wrap to
  // a huge number and fail here.
  EXPECT_LE(last - first, (unsigned long long)(after.QuadPart - before.QuadPart));
}

// Walks one session through its states in order, each step relying on the one before. The numbers
// are the writer's return values: 1 success, 2 already begun, 3 not begun, 5 cannot open, 8 no
// open trace, 9 already open.
TEST_F(TraceWriter, TheStatesAnswerAsTheyStand) {
  EXPECT_EQ(ob_begin_trace(ctx(), "x"), 8);
  EXPECT_EQ(ob_end_trace(ctx()), 8);
  EXPECT_EQ(ob_close_trace(ctx()), 8);
  EXPECT_EQ(ob_enable_event_trace(ctx(), OB_ACT_LINE), 8);
  EXPECT_EQ(ob_disable_event_trace(ctx(), OB_ACT_LINE), 8);
  EXPECT_EQ(_ob_trace_event(ctx(), OB_ACT_LINE, OB_ACT_ATOMIC, 1u), 8);
  // A failed open frees its context and leaves the session without a trace, so the open that
  // follows starts from a clean state.
  EXPECT_EQ(ob_open_trace(ctx(), scratch_.file("no/such/dir/x.trc").c_str(), OB_TIMER_NONE), 5);

  ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), OB_TIMER_NONE), 1);
  // The check for an open trace comes before the file is created, which is why second.trc reads
  // back empty at the end.
  EXPECT_EQ(ob_open_trace(ctx(), scratch_.file("second.trc").c_str(), OB_TIMER_NONE), 9);
  // The session's options: not begun, only user activities.
  ASSERT_NE(static_cast<uint32_t*>(ctx()->profiling), nullptr);  // a copy: the context is packed
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_BEGUN], 0u);
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], 1u << OB_ACT_USER);
  EXPECT_EQ(ob_end_trace(ctx()), 3);
  // Lines bring routines; routines off take lines with them.
  EXPECT_EQ(ob_enable_event_trace(ctx(), OB_ACT_LINE), 1);
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], (1u << OB_ACT_USER) | (1u << OB_ACT_LINE) | (1u << OB_ACT_ROUTINE));
  EXPECT_EQ(ob_disable_event_trace(ctx(), OB_ACT_ROUTINE), 1);
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], 1u << OB_ACT_USER);
  // (32 + 4) % 32 is 4, so this sets the ESQL bit.
  EXPECT_EQ(ob_enable_event_trace(ctx(), 32 + OB_ACT_ESQL), 1) << "kinds are taken modulo 32";
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], (1u << OB_ACT_USER) | (1u << OB_ACT_ESQL));
  // Clearing a bit that is not set still answers success.
  EXPECT_EQ(ob_disable_event_trace(ctx(), OB_ACT_LINE), 1);

  ASSERT_EQ(ob_begin_trace(ctx(), "a"), 1);
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_BEGUN], 1u);
  EXPECT_TRUE(ob_trace_wants(ctx(), OB_ACT_ESQL));
  EXPECT_FALSE(ob_trace_wants(ctx(), OB_ACT_ROUTINE));
  EXPECT_EQ(ob_begin_trace(ctx(), "b"), 2);
  EXPECT_EQ(ob_enable_event_trace(ctx(), OB_ACT_ROUTINE), 2);
  EXPECT_EQ(ob_disable_event_trace(ctx(), OB_ACT_USER), 2);
  EXPECT_EQ(ctx()->profiling[OB_PROFILE_KINDS], (1u << OB_ACT_USER) | (1u << OB_ACT_ESQL)) << "nothing changed";
  EXPECT_EQ(ob_end_trace(ctx()), 1);
  // The end clears just the begun flag. The ESQL bit stays set, so the next begin records the same
  // kinds without enabling them again.
  EXPECT_FALSE(ob_trace_wants(ctx(), OB_ACT_ESQL));
  // Begin and end alternate within one file.
  EXPECT_EQ(ob_begin_trace(ctx(), nullptr), 1);
  EXPECT_EQ(ob_end_trace(ctx()), 1);
  EXPECT_EQ(ob_close_trace(ctx()), 1);
  EXPECT_EQ(static_cast<uint32_t*>(ctx()->profiling), nullptr) << "the options go with the trace";
  EXPECT_EQ(lines_of(tracecheck("show", file_), "rec"),
            (std::vector<std::string>{"rec 9 1 @0 1 'a'", "rec 9 2 @0", "rec 9 1 @0 0 ''", "rec 9 2 @0"}));
  EXPECT_EQ(kvtest::read_file(scratch_.file("second.trc")), "") << "the second open made no file";
}

TEST_F(TraceWriter, AFileNeverBegunHasAValidHeaderAndCompleteTables) {
  // Two groups in two libraries of the library list; no record names them.
  std::string error;
  const std::string first = scratch_.file("first.kvl"), second = scratch_.file("second.kvl");
  for (const std::string& lib : {first, second}) {
    const std::string name = lib == first ? "u_one" : "u_two";
    ASSERT_TRUE(pasm_assemble(ctx(), "group \"" + lib + "\" \"" + name + ".udo\"\nclass " + name +
                                         "\nendclass\n", &error).ok) << error;
  }
  const char* libs[] = {first.c_str(), second.c_str()};
  // The order given here is the order in which the library table must list the two files.
  ASSERT_GE(ob_set_liblist(ctx(), libs, 2), 0);
  ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), OB_TIMER_CLOCK), 1);
  ASSERT_EQ(ob_close_trace(ctx()), 1);
  const std::string listing = tracecheck("show", file_);
  // The close adds an end record just for a begun trace. With no records at all, the group table
  // starts directly behind the header.
  EXPECT_EQ(header_field(listing, "activity_count"), "0");
  EXPECT_EQ(header_field(listing, "group_table_offset"), std::to_string(OB_TRACE_HEADER_SIZE));
  std::vector<std::string> names;
  // The name is the last field of a group row, after the id and the modification time.
  for (const std::string& g : lines_of(listing, "group")) names.push_back(g.substr(g.rfind(' ') + 1));
  // Looks for the two names instead of comparing the whole list, since the session's table may
  // hold other groups.
  EXPECT_NE(std::find(names.begin(), names.end(), "u_one.udo"), names.end()) << listing;
  EXPECT_NE(std::find(names.begin(), names.end(), "u_two.udo"), names.end()) << listing;
  EXPECT_EQ(lines_of(listing, "lib"), (std::vector<std::string>{"lib " + first, "lib " + second}));
  EXPECT_EQ(lines_of(listing, "rec").size(), 0u);
}

TEST_F(TraceWriter, AFailedWriteClosesTheTraceAndLeavesTheOpeningHeader) {
  // The device that is always full: the first flush of the buffer fails.
  ASSERT_EQ(ob_open_trace(ctx(), "/dev/full", OB_TIMER_NONE), 1);
  ASSERT_EQ(ob_begin_trace(ctx(), ""), 1);
  int32_t result = 1;
  int written = 0;
  const std::string text(100, 'x');
  // The limit ends the loop if no write ever fails.
  while (result == 1 && written < 10000) {
    result = _ob_trace_event(ctx(), OB_ACT_USER, OB_ACT_ATOMIC, 1u, text.c_str());
    ++written;
  }
  EXPECT_EQ(result, 7);
  // Each untimed record takes 2 + 8 + 100 = 110 bytes, so about kTraceStageSize / 110 of them fit
  // before the buffer must be handed over. The margin of two covers the begin record's 6 bytes and
  // the rounding.
  EXPECT_GT(written, static_cast<int>(kTraceStageSize / 110) - 2) << "the first hand-over of the staged records fails";
  EXPECT_LT(written, static_cast<int>(kTraceStageSize / 110) + 2);
  // The failing write has closed the trace itself and still answers 7, the write error, whatever
  // the close returned.
  EXPECT_EQ(ob_end_trace(ctx()), 8) << "the trace is closed";
  EXPECT_EQ(static_cast<uint32_t*>(ctx()->profiling), nullptr);
  EXPECT_EQ(ob_open_trace(ctx(), file_.c_str(), OB_TIMER_NONE), 1) << "a new trace can open";
  EXPECT_EQ(ob_close_trace(ctx()), 1);
}

// Whether the file holds more blocks than its bytes need (with room for
// the file system's own): blocks reserved ahead of the records and never
// given back.
bool holds_blocks_past_its_end(const std::string& path) {
  struct stat st {};
  // A file that cannot be examined counts as holding blocks, so a missing file fails the test.
  if (stat(path.c_str(), &st) != 0) return true;
  // st_blocks counts units of 512 bytes. The 1 MB allowance is well below the 8 MB step, so a
  // single step left behind on a short file is enough to be noticed.
  return static_cast<uint64_t>(st.st_blocks) * 512 > static_cast<uint64_t>(st.st_size) + (1u << 20);
}

// The blocks the writer reserves ahead of its records (steps of 8 MB) are
// given back when the trace closes and when its session ends with it open,
// a long trace or a short one; the records stay whole.
TEST_F(TraceWriter, BlocksReservedAheadOfTheRecordsAreGivenBackAtTheEnd) {
  // A timed Routine record is 22 bytes, so even 250,000 of them, 5,500,000 bytes, end inside the
  // first 8 MB step, and both runs have unused blocks to give back.
  for (uint32_t calls : {100u, 250000u}) {
    SCOPED_TRACE(calls);
    ASSERT_EQ(ob_open_trace(ctx(), file_.c_str(), OB_TIMER_CLOCK), 1);
    ASSERT_EQ(ob_enable_event_trace(ctx(), OB_ACT_ROUTINE), 1);
    ASSERT_EQ(ob_begin_trace(ctx(), ""), 1);
    for (uint32_t i = 0; i < calls; ++i)
      ASSERT_EQ(_ob_trace_event(ctx(), OB_ACT_ROUTINE, 1 + (i & 1), 0x00010002u, i, 0u), 1);
    ASSERT_EQ(ob_close_trace(ctx()), 1);
    EXPECT_FALSE(holds_blocks_past_its_end(file_));
    const std::string listing = tracecheck("show", file_);
    EXPECT_EQ(header_field(listing, "activity_count"), std::to_string(calls + 2));
    // The library table comes last and is empty here, so its offset equals the file's size. That
    // shows the cut at the close removed no written byte and left none over.
    EXPECT_EQ(kvtest::read_file(file_).size(),
              std::stoul(header_field(listing, "library_table_offset")) + 0u) << "no library names follow";
  }
  const std::string open_file = scratch_.file("open.trc");
  {
    // The inner scope ends this session with its trace open, so the file is finished by the
    // session's release of its trace block and not by ob_close_trace.
    obtest::Session other;
    ASSERT_EQ(ob_open_trace(other.ctx(), open_file.c_str(), OB_TIMER_CLOCK), 1);
    ASSERT_EQ(ob_enable_event_trace(other.ctx(), OB_ACT_ROUTINE), 1);
    ASSERT_EQ(ob_begin_trace(other.ctx(), ""), 1);
    for (uint32_t i = 0; i < 250000; ++i)
      ASSERT_EQ(_ob_trace_event(other.ctx(), OB_ACT_ROUTINE, 1 + (i & 1), 0x00010002u, i, 0u), 1);
  }
  EXPECT_FALSE(holds_blocks_past_its_end(open_file));
  // The begin record is 14 bytes: 2 for the kinds, 8 for the stamp and 4 for the length of its
  // empty label. No end record and no tables follow the Routine records.
  EXPECT_EQ(kvtest::read_file(open_file).size(), OB_TRACE_HEADER_SIZE + 14 + 250000 * 22u);
}

TEST_F(TraceWriter, ASessionThatEndsWithItsTraceOpenLeavesAFileNeverClosed) {
  {
    obtest::Session other;
    ASSERT_EQ(ob_open_trace(other.ctx(), file_.c_str(), OB_TIMER_NONE), 1);
    ASSERT_EQ(ob_begin_trace(other.ctx(), "gone"), 1);
  }
  const std::string listing = tracecheck("show", file_);
  EXPECT_EQ(header_field(listing, "group_count"), "0");
  // The open writes these fields as 0 and only ob_close_trace fills them in, so a zero offset
  // marks a trace that was never closed.
  EXPECT_EQ(header_field(listing, "group_table_offset"), "0");
  EXPECT_EQ(lines_of(listing, "rec").size(), 0u) << "a never-closed file lists no records";
  // The begin record still reaches the file, since the session's end flushes the staged bytes: 2
  // for the kinds, 4 for the length and 4 for "gone".
  EXPECT_EQ(kvtest::read_file(file_).size(), OB_TRACE_HEADER_SIZE + 2 + 4 + 4u);
}

}  // namespace
