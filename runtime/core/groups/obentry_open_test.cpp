// Entry input and output over a real library file.
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ob_session.h"
#include "lmi.h"
#include "core/api/obentryio.h"

namespace {

using obtest::Scratch;
using obtest::Session;
using Bytes = std::vector<uint8_t>;

Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// The whole entry as the library manager reads it.
Bytes lmi_entry(KVSTG_POOL* pool, const std::string& library, const char* entry) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library.c_str(), LM_MODE_READ, 0);
  Bytes out;
  if (!lib) return out;
  if (LMI_OpenEntry(lib, entry, LM_ENTRY_READ, nullptr) == 0) {
    uint8_t buf[256];
    int n;
    while ((n = LMI_ReadEntry(lib, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  return out;
}

class ObEntryIo : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = scratch_.file("objects.kvl");
    ASSERT_EQ(LMI_CreateLibrary(s_.pool(), library_.c_str(), "entry i/o"), 0);
  }
  obThis* ctx() { return s_.ctx(); }

  void write_entry(const char* entry, const std::vector<Bytes>& records) {
    ASSERT_EQ(ob_open_lib_for_write(ctx(), library_.c_str()), 0);
    ASSERT_EQ(ob_open_entry_for_write(ctx(), entry, nullptr), 0);
    for (const Bytes& r : records) EXPECT_EQ(ob_write(ctx(), r.data(), static_cast<uint32_t>(r.size())), 0);
    ob_close_entry(ctx());
    ob_close_lib(ctx());
  }

  void expect_no_buffer() {
    EXPECT_EQ(+ctx()->entry_buffer, nullptr);
    EXPECT_EQ(+ctx()->entry_buffer2, nullptr);
    EXPECT_EQ(+ctx()->entry_pos, 0u);
    EXPECT_EQ(+ctx()->entry_length, 0u);
  }

  std::string trace_text() {
    std::string t = kvtest::read_file(scratch_.file("io.log"));
    t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
    return t;
  }

  Scratch scratch_;
  Session s_;
  std::string library_;
};

TEST_F(ObEntryIo, RecordsTakenInOrderWriteBackByteForByte) {
  Bytes head = pattern(16, 1), body = pattern(700, 40), tail = pattern(3, 200);
  write_entry("w_main.win", {head, body, tail});

  ASSERT_EQ(ob_open_lib_for_read(ctx(), library_.c_str()), 0);
  ASSERT_EQ(ob_open_entry_for_read(ctx(), "w_main.win"), 0);
  EXPECT_EQ(+ctx()->entry_length, head.size() + body.size() + tail.size());
  std::vector<Bytes> taken;
  for (const Bytes* want : {&head, &body, &tail}) {
    auto* p = static_cast<uint8_t*>(ob_take(ctx(), static_cast<uint32_t>(want->size()), OB_IO_GROUP));
    ASSERT_NE(p, nullptr);
    taken.emplace_back(p, p + want->size());
    EXPECT_EQ(taken.back(), *want);
  }
  uint32_t at_end = ctx()->entry_pos;
  EXPECT_EQ(ob_take(ctx(), 1, OB_IO_GROUP), nullptr);
  EXPECT_EQ(+ctx()->entry_pos, at_end);
  ob_close_entry(ctx());
  expect_no_buffer();
  ob_close_lib(ctx());
  EXPECT_EQ(ctx()->open_library, nullptr);

  write_entry("w_copy.win", taken);
  Bytes first = lmi_entry(s_.pool(), library_, "w_main.win");
  EXPECT_EQ(first.size(), at_end);
  EXPECT_EQ(first, lmi_entry(s_.pool(), library_, "w_copy.win"));
}

TEST_F(ObEntryIo, MissingEntryAnswers6AndLeavesNoBuffer) {
  write_entry("w_main.win", {pattern(20, 3)});
  ASSERT_EQ(ob_open_lib_for_read(ctx(), library_.c_str()), 0);
  uint8_t header[8];
  EXPECT_EQ(ob_open_entry_for_read(ctx(), "w_none.win"), OB_IO_NO_ENTRY);
  expect_no_buffer();
  EXPECT_EQ(ob_open_entry_header_for_read(ctx(), "w_none.win", header), OB_IO_NO_ENTRY);
  expect_no_buffer();
  // The library is still usable.
  EXPECT_EQ(ob_open_entry_for_read(ctx(), "w_main.win"), 0);
  ob_close_entry(ctx());
  ob_close_lib(ctx());
}

TEST_F(ObEntryIo, FailuresWithoutLibraryOrEntry) {
  s_.trace_to(scratch_.file("io.log"), {0});
  std::string missing = scratch_.file("missing.kvl");
  EXPECT_EQ(ob_open_lib_for_read(ctx(), missing.c_str()), OB_IO_FAILED);
  EXPECT_EQ(ob_open_lib_for_write(ctx(), missing.c_str()), OB_IO_FAILED);
  EXPECT_EQ(ctx()->open_library, nullptr);
  EXPECT_EQ(ob_open_entry_for_read(ctx(), "w_main.win"), OB_IO_FAILED);
  EXPECT_EQ(ob_open_entry_for_write(ctx(), "w_main.win", nullptr), OB_IO_FAILED);
  EXPECT_EQ(ob_lib_entry_delete(ctx(), "w_main.win"), 0);
  std::string t = trace_text();
  EXPECT_NE(t.find("Failure opening library " + missing + "\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Failure opening library entry for write\n"), std::string::npos) << t;
}

TEST_F(ObEntryIo, WriteThatCannotWriteEverythingAnswers3) {
  write_entry("w_main.win", {pattern(20, 3)});
  s_.trace_to(scratch_.file("io.log"), {0});
  Bytes record = pattern(10, 9);
  // Read-only library, entry open for reading.
  ASSERT_EQ(ob_open_lib_for_read(ctx(), library_.c_str()), 0);
  ASSERT_EQ(ob_open_entry_for_read(ctx(), "w_main.win"), 0);
  EXPECT_EQ(ob_write(ctx(), record.data(), 10), OB_IO_SHORT_WRITE);
  ob_close_entry(ctx());
  // Library open for writing, but no entry.
  EXPECT_EQ(ob_write(ctx(), record.data(), 10), OB_IO_SHORT_WRITE);
  ob_close_lib(ctx());
  EXPECT_NE(trace_text().find("Failure writing library entry\n"), std::string::npos);
}

// Overwrites the tag of the data block that holds the marker bytes.
void damage_block_with(const std::string& file, const Bytes& marker) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  Bytes all{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  auto hit = std::search(all.begin(), all.end(), marker.begin(), marker.end());
  ASSERT_NE(hit, all.end());
  size_t block = static_cast<size_t>(hit - all.begin()) / 512 * 512;
  ASSERT_EQ(memcmp(&all[block], "DAT*", 4), 0);
  f.clear();
  f.seekp(static_cast<std::streamoff>(block));
  f.write("XXXX", 4);
}

TEST_F(ObEntryIo, CloseAfterFailedPreReadFreesNothingTwice) {
  Bytes data = pattern(1500, 11);
  Bytes marker(data.begin() + 1100, data.begin() + 1132);
  write_entry("w_bad.win", {data});
  write_entry("w_good.win", {pattern(30, 5)});
  damage_block_with(library_, marker);
  s_.trace_to(scratch_.file("io.log"), {OB_TRACE_ENTRYIO});

  ASSERT_EQ(ob_open_lib_for_read(ctx(), library_.c_str()), 0);
  EXPECT_EQ(ob_open_entry_for_read(ctx(), "w_bad.win"), OB_IO_FAILED);
  expect_no_buffer();
  ob_close_entry(ctx());
  expect_no_buffer();
  ob_close_entry(ctx());
  expect_no_buffer();
  // The failed entry was closed: another one opens.
  EXPECT_EQ(ob_open_entry_for_read(ctx(), "w_good.win"), 0);
  ob_close_entry(ctx());
  ob_close_lib(ctx());
  EXPECT_NE(trace_text().find("Failure on pre-read of opened library entry\n"), std::string::npos);
}

TEST_F(ObEntryIo, CallerBufferIsTakenFromAndFreedAtClose) {
  Bytes data = pattern(12, 70);
  ctx()->entry_buffer2 = static_cast<uint8_t*>(kvstg_alc(s_.pool(), 12, nullptr));
  memcpy(ctx()->entry_buffer2, data.data(), 12);
  ctx()->entry_length = 12;
  auto* p = static_cast<uint8_t*>(ob_take(ctx(), 12, OB_IO_GROUP));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Bytes(p, p + 12), data);
  ob_close_entry(ctx());
  expect_no_buffer();
}

TEST_F(ObEntryIo, HeaderOpenThenDirectReads) {
  Bytes data = pattern(40, 90);
  write_entry("w_main.win", {data});
  s_.trace_to(scratch_.file("io.log"), {0, OB_TRACE_ENTRYIO});
  ASSERT_EQ(ob_open_lib_for_read(ctx(), library_.c_str()), 0);
  uint8_t header[8];
  ASSERT_EQ(ob_open_entry_header_for_read(ctx(), "w_main.win", header), 0);
  EXPECT_EQ(Bytes(header, header + 8), Bytes(data.begin(), data.begin() + 8));
  expect_no_buffer();

  uint8_t buf[12];
  EXPECT_EQ(ob_read_entry_into_buff(ctx(), buf, sizeof buf), 12);
  EXPECT_EQ(Bytes(buf, buf + 12), Bytes(data.begin() + 8, data.begin() + 20));
  auto* block = static_cast<uint8_t*>(ob_read_entry(ctx(), 10, nullptr));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Bytes(block, block + 10), Bytes(data.begin() + 20, data.begin() + 30));
  // Ten bytes remain: asking for more fails.
  EXPECT_EQ(ob_read_entry(ctx(), 11, nullptr), nullptr);
  ob_close_entry(ctx());
  ob_close_lib(ctx());
  std::string t = trace_text();
  EXPECT_NE(t.find("Bytes read = 12\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Record length = 10\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Failure reading library entry\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Entering ob_open_entry_header_for_read\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Leaving ob_open_entry_header_for_read\n"), std::string::npos) << t;
}

TEST_F(ObEntryIo, DeleteEntry) {
  write_entry("w_main.win", {pattern(5, 1)});
  ASSERT_EQ(ob_open_lib_for_write(ctx(), library_.c_str()), 0);
  EXPECT_EQ(ob_lib_entry_delete(ctx(), "w_main.win"), 1);
  EXPECT_EQ(ob_lib_entry_delete(ctx(), "w_main.win"), 0);
  ob_close_lib(ctx());
  EXPECT_TRUE(lmi_entry(s_.pool(), library_, "w_main.win").empty());
}

}  // namespace
