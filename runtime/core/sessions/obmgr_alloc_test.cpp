// Allocations on sub-pools and their trace.
#include <stdio.h>
#include <string.h>

#include <regex>

#include "core/api/obmgr.h"
#include "ob_session.h"

namespace {

using obtest::Scratch;
using obtest::Session;

// The expected lines end in a bare newline, while a log written in text mode on Windows has a
// carriage return before it.
std::string without_cr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Uses the same format as the Addr field of the trace, so that the two texts can be compared
// directly.
std::string hex_addr(const void* p) {
  char buf[32];
  snprintf(buf, sizeof buf, "%#08lX", (unsigned long)p);
  return buf;
}

TEST(ObMgrAlloc, BlobCarriesItsLengthAndCopiesKeepTheTerminator) {
  Scratch scratch;
  Session s;
  obThis* ctx = s.ctx();
  auto* sub = ctx->lvalue_subpool;
  // Zero is the edge case: the block is then just the length word and the extra byte, 5 bytes in
  // all.
  for (uint32_t length : {0u, 1u, 300u}) {
    void* blob = ob_alloc_blob_in_pool(ctx, length, sub);
    ASSERT_NE(blob, nullptr);
    uint32_t stored;
    memcpy(&stored, blob, 4);
    EXPECT_EQ(stored, length);
    // At least, not exactly: the pool may report a block larger than was asked for.
    EXPECT_GE(kvstg_sz(s.pool(), blob), length + 5);
  }
  char* copy = ob_dup_string_in_pool(ctx, "abc\x82\xa0", sub);
  ASSERT_NE(copy, nullptr);
  // Six bytes are three letters, two bytes above 0x7F and the terminator.
  EXPECT_EQ(memcmp(copy, "abc\x82\xa0", 6), 0);
  EXPECT_EQ(ob_dup_string_in_pool(ctx, nullptr, sub), nullptr);

  char* grown = static_cast<char*>(ob_realloc_in_pool(ctx, copy, 4000, sub));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(memcmp(grown, "abc\x82\xa0", 6), 0);
  EXPECT_GE(kvstg_sz(s.pool(), grown), 4000u);
}

// The addresses are kept outside the session's scope only to build the expected lines; the blocks
// are gone by then and must not be read.
TEST(ObMgrAlloc, TraceLinesOfAllocationReallocationFreeAndSubpool) {
  Scratch scratch;
  std::string file = scratch.file("alloc.log");
  void* blob;
  void* moved;
  void* old;
  KVSTG_SUBPOOL* lvalues;
  {
    // The session has to end before the log is read, since the line for the freed sub-pool is
    // written during its teardown.
    Session s;
    obThis* ctx = s.ctx();
    s.trace_to(file, {OB_TRACE_ALLOC, OB_TRACE_LVALUE});
    lvalues = ctx->lvalue_subpool;
    blob = ob_alloc_blob_in_pool(ctx, 11, lvalues);
    // With a null sub-pool the trace shows SP = 0, which the expected reallocation line relies on.
    old = ob_dup_string_in_pool(ctx, "text", nullptr);
    moved = ob_realloc_in_pool(ctx, old, 5000, nullptr);
    obFreeDebug(ctx, moved);
  }
  std::string text = without_cr(kvtest::read_file(file));
  char line[200];
  // The traced length is that of the whole block: 11 for the body and 5 more give 16.
  snprintf(line, sizeof line, "Allocation  : SP = %4ld, Addr = %s, Len = %6ld\n", (long)lvalues,
           hex_addr(blob).c_str(), 16L);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  // The count is shared by the whole process, so earlier tests may have raised it; any positive
  // number is accepted.
  EXPECT_TRUE(std::regex_search(text, std::regex("Lvalue subpool count = [1-9][0-9]*\n"))) << text;
  std::string indent(12, ' ');
  snprintf(line, sizeof line, "Reallocation:\n%sFree        :            Addr = %s\n%sAllocation  : SP = %4ld, Addr = %s, Len = %6ld\n",
           indent.c_str(), hex_addr(old).c_str(), indent.c_str(), 0L, hex_addr(moved).c_str(), 5000L);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  snprintf(line, sizeof line, "Free        :            Addr = %s\n", hex_addr(moved).c_str());
  EXPECT_NE(text.find(line), std::string::npos) << text;
  // Matches the sub-pool address saved before the session ended.
  snprintf(line, sizeof line, "Free Subpool: SP = %4ld\n", (long)lvalues);
  EXPECT_NE(text.find(line), std::string::npos) << text;
}

}  // namespace
