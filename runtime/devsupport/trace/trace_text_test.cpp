// The text form of activity records, one case per class of record, and a
// message far longer than any fixed buffer.
#include <gtest/gtest.h>

#include <string>

#include "devsupport/api/trreader.h"

namespace {

// Value-initialises the record first, so value, text and text_length stay zero or null unless
// with_text sets them.
TraceActivityRecord record(uint32_t kind, uint32_t sub, uint64_t time, uint32_t w0 = 0, uint32_t w1 = 0,
                           uint32_t w2 = 0) {
  TraceActivityRecord a{};
  a.kind = kind;
  a.sub_kind = sub;
  a.time_stamp = time;
  a.words[0] = w0;
  a.words[1] = w1;
  a.words[2] = w2;
  return a;
}

// The record keeps a pointer into the caller's string and copies no bytes, so hello and label
// below are named locals that outlive the table.
TraceActivityRecord with_text(TraceActivityRecord a, uint32_t value, const std::string& text) {
  a.value = value;
  a.text = text.data();
  a.text_length = (uint32_t)text.size();
  return a;
}

TEST(TraceText, EachClassOfRecordWritesItsFields) {
  const std::string hello = "hello", label = "run 1";
  // Sub-kind 3 has an empty name, which leaves two spaces after "Line", "User" and "Error". Of a
  // Routine's second word just the low 16 bits are printed, and a Begin entry prints its label but
  // not its value 5.
  const struct {
    TraceActivityRecord a;
    const char* want;
  } cases[] = {
      {record(1, 1, 0x1A, 0x40010002, 7, 0xABCD), "Routine Entry 000000000000001A 2 4001 7 0000ABCD"},
      {record(1, 2, 0, 0xFFFFFFFF, 0xFFFF, 0), "Routine Exit 0000000000000000 65535 FFFF 65535 00000000"},
      {record(2, 3, 0x10, 42), "Line  0000000000000010 42"},
      {record(4, 1, 1, 15), "ESQL Entry 0000000000000001 15"},
      {record(5, 2, 2, 0x00050001, 0x99), "Object Create Exit 0000000000000002 1 0005 00000099 Create"},
      {record(6, 1, 3, 0x00050001, 0x99), "Object Destroy Entry 0000000000000003 1 0005 00000099 Destroy"},
      {with_text(record(7, 3, 4), 12, hello), "User  0000000000000004 12 hello"},
      {with_text(record(8, 3, 5), 2, ""), "Error  0000000000000005 2 "},
      {with_text(record(9, 1, 6), 5, label), "Begin Entry 0000000000000006 run 1"},
      {record(9, 2, 7), "Begin Exit 0000000000000007"},
      {record(10, 1, 8), "Garbage Collect Entry 0000000000000008"},
      {record(2, 9, 9, 1), "Line INVALID 0000000000000009 1"},
  };
  // The right side is a std::string, so this compares characters and not pointers.
  for (const auto& c : cases) EXPECT_EQ(c.want, trace_activity_text(c.a));
  // At 100,000 characters the message would be cut if it went through the 64-byte buffer that
  // holds the number before it.
  const std::string long_message(100000, 'x');
  EXPECT_EQ(std::string("User  0000000000000000 1 ") + long_message,
            trace_activity_text(with_text(record(7, 3, 0), 1, long_message)));
}

}  // namespace
