// The trace parser over crafted bytes: records of every kind, the two
// tables, the open checks, and hostile lengths and offsets that must end a
// walk without reading past the bytes.
#include "devsupport/api/trparse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "trace_bytes.h"

namespace {

using tracetest::TraceBytes;

std::string text_of(const TraceActivityRecord& a) { return std::string(a.text, a.text_length); }

// Init and check, as the reader opens a file.
int open_bytes(TRACE_PARSER* p, const TraceBytes& t, size_t size = SIZE_MAX) {
  uint32_t n = (uint32_t)std::min(size, t.bytes().size());
  if (!trace_parse_init(p, t.bytes().data(), n)) return 0;
  return trace_parse_check(p);
}

// A closed trace with one record of each kind the writer writes.
TraceBytes every_kind(uint32_t timer_kind) {
  TraceBytes t(timer_kind);
  t.text_record(9, 1, 10, 0, "run")
      .routine(1, 11, 2, 0x4001, 7, 0xABCD)
      .line(12, 42)
      .record(4, 1, 13, {15})
      .record(4, 2, 14, {15})
      .record(5, 1, 15, {0x00050002, 0x1234})
      .record(6, 2, 16, {0x00050002, 0x1234})
      .text_record(7, 3, 17, 99, "user says")
      .text_record(8, 3, 18, 5, "")
      .record(10, 1, 19)
      .record(10, 2, 20)
      .routine(2, 21, 2, 0x4001, 7)
      .record(9, 2, 22)
      .group(0, "_typedef.grp", 7)
      .group(2, "app.grp", 0x5F00AA01)
      .library("c:\\app\\app.kvl")
      .library("lib2.kvl")
      .close(0, 13);
  return t;
}

// The two ways through the records: the function, and the inline step
// that reads plain timed records itself and hands the rest to it.
using Reader = int32_t (*)(TRACE_PARSER*, TraceActivityRecord*);
struct NamedReader {
  const char* name;
  Reader next;
};
const NamedReader kReaders[] = {{"trace_parse_next", trace_parse_next}, {"trace_parse_step", trace_parse_step}};

std::vector<TraceActivityRecord> walk(TRACE_PARSER* p, Reader next = trace_parse_next) {
  std::vector<TraceActivityRecord> all;
  TraceActivityRecord a;
  while (next(p, &a) == TRACE_PARSE_RECORD) all.push_back(a);
  return all;
}

std::string fields_of(const TraceActivityRecord& a) {
  char buf[200];
  snprintf(buf, sizeof buf, "%u %u %llu %u %u %u %u %u %u ", a.kind, a.sub_kind, (unsigned long long)a.time_stamp,
           a.words[0], a.words[1], a.words[2], a.word_count, a.value, a.text_length);
  return buf + (a.text ? "'" + text_of(a) + "'" : std::string("null"));
}

// The step sets every field of every record as the function does, under
// both timer kinds, and stops where it stops.
TEST(TraceParse, TheInlineStepReadsWhatTheFunctionReads) {
  for (uint32_t timer : {2u, 1u}) {
    SCOPED_TRACE(timer);
    TraceBytes t = every_kind(timer);
    TRACE_PARSER a, b;
    ASSERT_EQ(1, open_bytes(&a, t));
    ASSERT_EQ(1, open_bytes(&b, t));
    std::vector<std::string> by_function, by_step;
    for (const TraceActivityRecord& r : walk(&a)) by_function.push_back(fields_of(r));
    for (const TraceActivityRecord& r : walk(&b, trace_parse_step)) by_step.push_back(fields_of(r));
    EXPECT_EQ(13u, by_step.size());
    EXPECT_EQ(by_function, by_step);
    EXPECT_EQ(a.position, b.position);
  }
}

// Every answer of the step up to the end: the records' fields, a bad kind
// byte as its record.
std::vector<std::string> stepped(const TraceBytes& t) {
  TRACE_PARSER p;
  trace_parse_init(&p, t.bytes().data(), (uint32_t)t.bytes().size());
  std::vector<std::string> out;
  TraceActivityRecord a;
  for (int32_t got; (got = trace_parse_step(&p, &a)) != TRACE_PARSE_END;) out.push_back(fields_of(a));
  return out;
}

// Batches of any size hand out what the step hands out, in its order, up
// to the same end: runs of Routine records, every other kind, bad kind
// bytes, kind 0, cut and hostile records, timed or not.
TEST(TraceParse, BatchesHandOutWhatTheStepHandsOut) {
  std::vector<std::pair<std::string, TraceBytes>> files;
  files.emplace_back("every kind, timed", every_kind(2));
  files.emplace_back("every kind, untimed", every_kind(1));
  for (uint32_t timer : {2u, 1u}) {
    TraceBytes t(timer);
    for (uint32_t i = 0; i < 300; ++i) {
      t.routine(1 + (i & 1), 100 + i, 2, 0x4001, (uint16_t)i, i);
      if (i % 97 == 5) t.line(100 + i, i).text_record(7, 3, 100 + i, i, "note");
      if (i == 150) t.raw({0xEE});
      if (i == 200) t.record(0, 0, 1);
    }
    t.raw({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0});  // a Routine record cut by the group table
    t.group(0, "g").close();
    files.emplace_back(std::string("runs of calls, timer ") + std::to_string(timer), t);
  }
  {
    TraceBytes t;
    t.line(1, 5).record(7, 3, 2, {1, 0xFFFFFFFFu}).routine(1, 3, 2, 1, 1).group(0, "g").close();
    files.emplace_back("text length 0xFFFFFFFF", t);
  }
  for (const auto& [what, t] : files) {
    const std::vector<std::string> want = stepped(t);
    ASSERT_FALSE(want.empty()) << what;
    // One batch through the whole walk, so that its slots take records of
    // every shape in turn; the sizes cycle through their list.
    const std::vector<std::vector<uint32_t>> size_lists = {{1}, {2}, {3}, {7}, {63}, {64}, {64, 3, 17, 1}};
    for (const std::vector<uint32_t>& sizes : size_lists) {
      std::string name;
      for (uint32_t size : sizes) name += " " + std::to_string(size);
      SCOPED_TRACE(what + ", batches of" + name);
      TRACE_PARSER p;
      trace_parse_init(&p, t.bytes().data(), (uint32_t)t.bytes().size());
      TRACE_BATCH batch = {};
      std::vector<std::string> got;
      uint32_t n;
      for (size_t call = 0; (n = trace_parse_batch(&p, &batch, sizes[call % sizes.size()])) != 0; ++call) {
        for (uint32_t i = 0; i < n; ++i) got.push_back(fields_of(batch.records[i]));
        ASSERT_LE(got.size(), want.size() + TRACE_BATCH_SIZE) << "the walk ends";
      }
      EXPECT_EQ(got, want);
      EXPECT_EQ(0u, trace_parse_batch(&p, &batch, sizes[0])) << "and stays at its end";
    }
  }
  // A batch whose slots held texts walks another file's calls.
  TRACE_BATCH batch = {};
  for (const auto& [what, t] : files) {
    SCOPED_TRACE("one batch after another file: " + what);
    const std::vector<std::string> want = stepped(t);
    TRACE_PARSER p;
    trace_parse_init(&p, t.bytes().data(), (uint32_t)t.bytes().size());
    std::vector<std::string> got;
    for (uint32_t n; (n = trace_parse_batch(&p, &batch, 5)) != 0;)
      for (uint32_t i = 0; i < n; ++i) got.push_back(fields_of(batch.records[i]));
    EXPECT_EQ(got, want);
  }
  // A size above the batch's room is its room.
  TRACE_PARSER p;
  const TraceBytes& calls = files[2].second;
  trace_parse_init(&p, calls.bytes().data(), (uint32_t)calls.bytes().size());
  EXPECT_EQ(uint32_t{TRACE_BATCH_SIZE}, trace_parse_batch(&p, &batch, 1000));
}

TEST(TraceParse, ReadsEveryKindWithItsPayloadAndBothTables) {
  for (uint32_t timer : {2u, 1u}) {
    SCOPED_TRACE(timer);
    TraceBytes t = every_kind(timer);
    TRACE_PARSER p;
    ASSERT_EQ(1, open_bytes(&p, t));
    EXPECT_STREQ("app", p.header.application);
    EXPECT_EQ(13u, p.header.activity_count);
    EXPECT_EQ(3u, p.header.group_slots);
    auto all = walk(&p);
    ASSERT_EQ(13u, all.size());
    auto time = [&](uint64_t t) { return timer == 1 ? 0 : t; };
    EXPECT_EQ(9u, all[0].kind);
    EXPECT_EQ("run", text_of(all[0]));
    EXPECT_EQ(time(10), all[0].time_stamp);
    EXPECT_EQ(1u, all[1].kind);
    EXPECT_EQ(0x40010002u, all[1].words[0]);
    EXPECT_EQ(7u, all[1].words[1]);
    EXPECT_EQ(0xABCDu, all[1].words[2]);
    EXPECT_EQ(time(11), all[1].time_stamp);
    EXPECT_EQ(42u, all[2].words[0]);
    EXPECT_EQ(3u, all[2].sub_kind);
    EXPECT_EQ(15u, all[3].words[0]);
    EXPECT_EQ(0x1234u, all[5].words[1]);
    EXPECT_EQ(99u, all[7].value);
    EXPECT_EQ("user says", text_of(all[7]));
    EXPECT_EQ(5u, all[8].value);
    EXPECT_EQ(0u, all[8].text_length);
    EXPECT_EQ(10u, all[9].kind);
    EXPECT_EQ(9u, all[12].kind);
    EXPECT_EQ(2u, all[12].sub_kind);
    EXPECT_EQ(nullptr, all[12].text);
    EXPECT_EQ(3u, all[0].value);  // a label's length
    EXPECT_EQ(3u, all[1].word_count);
    EXPECT_EQ(time(22), all[12].time_stamp);
    EXPECT_EQ(TRACE_PARSE_END, trace_parse_next(&p, &all[0]));

    trace_parse_rewind(&p);
    TraceActivityRecord first;
    ASSERT_EQ(TRACE_PARSE_RECORD, trace_parse_next(&p, &first));
    EXPECT_EQ(9u, first.kind);

    TRACE_GROUP_RECORD g;
    ASSERT_EQ(1, trace_parse_first_group(&p, &g));
    EXPECT_EQ(0, g.group_id);
    EXPECT_EQ("_typedef.grp", std::string(g.name, g.name_length));
    EXPECT_EQ(7u, g.modification_time);
    ASSERT_EQ(1, trace_parse_next_group(&p, &g));
    EXPECT_EQ(2, g.group_id);
    EXPECT_EQ(0x5F00AA01u, g.modification_time);
    EXPECT_EQ(0, trace_parse_next_group(&p, &g));
    ASSERT_EQ(1, trace_parse_first_group(&p, &g));  // the walk starts again
    EXPECT_EQ(0, g.group_id);

    TRACE_LIBRARY_RECORD l;
    ASSERT_EQ(1, trace_parse_first_library(&p, &l));
    EXPECT_EQ("c:\\app\\app.kvl", std::string(l.name, l.name_length));
    ASSERT_EQ(1, trace_parse_next_library(&p, &l));
    EXPECT_EQ("lib2.kvl", std::string(l.name, l.name_length));
    EXPECT_EQ(0, trace_parse_next_library(&p, &l));
  }
}

// Each change makes a file that is no closed trace of this format.
TEST(TraceParse, OpenAnswers11ForEveryBrokenHeader) {
  struct Case {
    const char* what;
    std::function<void(TraceBytes&)> change;
  };
  const Case cases[] = {
      {"magic", [](TraceBytes& t) { t.put_text(0, "KVTRACF"); }},
      {"magic with a byte after its NUL", [](TraceBytes& t) { t.put32(20, 1); }},
      {"format text", [](TraceBytes& t) { t.put_text(32, "INTEL 01 145"); }},
      {"never closed (group count 0)", [](TraceBytes& t) { t.put32(112, 0); }},
      {"group table inside the header", [](TraceBytes& t) { t.put32(100, 167); }},
      {"library table before the group table", [](TraceBytes& t) { t.put32(104, t.group_table() - 1); }},
      {"library table past the end", [](TraceBytes& t) { t.put32(104, (uint32_t)t.bytes().size() + 1); }},
      {"group table past the end", [](TraceBytes& t) { t.put32(100, 0xFFFFFFF0u); }},
      {"slot count 65,537", [](TraceBytes& t) { t.put32(116, 65537); }},
      {"slot count 2^32 - 1", [](TraceBytes& t) { t.put32(116, 0xFFFFFFFFu); }},
      {"a group id at the slot count", [](TraceBytes& t) { t.put32(116, 2); }},
      {"more groups than the table holds", [](TraceBytes& t) { t.put32(112, 3); }},
      {"a group name longer than the table", [](TraceBytes& t) { t.put32(t.group_table() + 6, 0xFFFFFFFFu); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceBytes t = every_kind(2);
    c.change(t);
    TRACE_PARSER p;
    EXPECT_EQ(11, open_bytes(&p, t));
  }
  TraceBytes t = every_kind(2);
  TRACE_PARSER p;
  EXPECT_EQ(0, trace_parse_init(&p, t.bytes().data(), 167));
  EXPECT_EQ(11, trace_parse_check(&p));
  TraceActivityRecord a;
  EXPECT_EQ(TRACE_PARSE_END, trace_parse_next(&p, &a));
  // The highest slot count and a group table right behind the header pass.
  TraceBytes edge;
  edge.group(0, "g").close(65536);
  EXPECT_EQ(1, open_bytes(&p, edge));
  EXPECT_EQ(168u, p.header.group_table_offset);
}

// A length beyond the bytes before the group table ends the walk as the
// end of the file does; nothing after it is read, nothing wraps.
TEST(TraceParse, HostileRecordsEndTheWalkCleanly) {
  struct Case {
    const char* what;
    std::function<void(TraceBytes&)> add;
    size_t whole;  // records read before the walk ends
    int last;      // what the walk answers then
  };
  const Case cases[] = {
      {"text length 0xFFFFFFFF", [](TraceBytes& t) { t.record(7, 3, 2, {1, 0xFFFFFFFFu}).line(3, 1); }, 1, TRACE_PARSE_END},
      {"label length past the group table", [](TraceBytes& t) { t.record(9, 1, 2, {50}); }, 1, TRACE_PARSE_END},
      {"payload cut by the group table", [](TraceBytes& t) { t.raw({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}); }, 1,
       TRACE_PARSE_END},
      {"a kind byte above 10", [](TraceBytes& t) { t.raw({11}).line(3, 1); }, 1, TRACE_PARSE_BAD_KIND},
      {"a kind byte 0", [](TraceBytes& t) { t.record(0, 0, 2); }, 2, TRACE_PARSE_END},
  };
  for (const NamedReader& reader : kReaders)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(reader.name) + ": " + c.what);
      TraceBytes t;
      t.line(1, 5);
      c.add(t);
      t.group(0, "g").close();
      TRACE_PARSER p;
      ASSERT_EQ(1, open_bytes(&p, t));
      TraceActivityRecord a;
      int found;
      size_t n = 0;
      while ((found = reader.next(&p, &a)) == TRACE_PARSE_RECORD) ++n;
      EXPECT_EQ(c.whole, n);
      EXPECT_EQ(c.last, found);
      EXPECT_LE(p.position, t.group_table());
    }
  // After a passed-over byte the walk goes on with the next record.
  TraceBytes t;
  t.raw({0xFF}).line(1, 9).group(0, "g").close();
  TRACE_PARSER p;
  ASSERT_EQ(1, open_bytes(&p, t));
  TraceActivityRecord a;
  EXPECT_EQ(TRACE_PARSE_BAD_KIND, trace_parse_next(&p, &a));
  EXPECT_EQ(0xFFu, a.kind);
  ASSERT_EQ(TRACE_PARSE_RECORD, trace_parse_next(&p, &a));
  EXPECT_EQ(9u, a.words[0]);
}

// Without checks the header of an unclosed file reads (the dump lists it)
// and offers no records; a library name longer than the file ends the walk.
TEST(TraceParse, UncheckedHeaderAndHostileLibraryTable) {
  TraceBytes open_only;
  open_only.line(1, 1).line(2, 2);
  open_only.put_text(0, "KVTRACE");
  TRACE_PARSER p;
  ASSERT_EQ(1, trace_parse_init(&p, open_only.bytes().data(), (uint32_t)open_only.bytes().size()));
  EXPECT_EQ(11, trace_parse_check(&p));
  TraceActivityRecord a;
  EXPECT_EQ(TRACE_PARSE_END, trace_parse_next(&p, &a));
  TRACE_GROUP_RECORD g;
  EXPECT_EQ(0, trace_parse_first_group(&p, &g));

  TraceBytes t;
  t.group(0, "g").library("a").library("b").close();
  t.put32(t.library_table() + 5, 0xFFFFFFFFu);  // the second name's length
  ASSERT_EQ(1, open_bytes(&p, t));
  TRACE_LIBRARY_RECORD l;
  EXPECT_EQ(1, trace_parse_first_library(&p, &l));
  EXPECT_EQ(0, trace_parse_next_library(&p, &l));
  t.put32(108, 0xFFFFFFFFu);  // a library count far beyond the names
  ASSERT_EQ(1, open_bytes(&p, t));
  int n = 0;
  for (int more = trace_parse_first_library(&p, &l); more; more = trace_parse_next_library(&p, &l)) ++n;
  EXPECT_EQ(1, n);
}

}  // namespace
