// Memory probes: readable, read-only, inaccessible and partly accessible
// ranges answer without a fault, and a write probe changes nothing.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "memprobe.h"

namespace {

// Three pages: read-write, read-only, inaccessible.
class MemProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = (size_t)sysconf(_SC_PAGESIZE);
    void* p = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    base_ = (char*)p;
    // The first two pages are filled while both are still writable; after the mprotect below, a
    // write to the second would fault.
    memset(base_, 0x5A, 2 * page_);
    ASSERT_EQ(mprotect(base_ + page_, page_, PROT_READ), 0);
    ASSERT_EQ(mprotect(base_ + 2 * page_, page_, PROT_NONE), 0);
  }
  void TearDown() override { munmap(base_, 3 * page_); }
  size_t page_ = 0;
  char* base_ = nullptr;
};

TEST_F(MemProbe, RangesAnswerByTheAccessOfEveryPageTheyTouch) {
  // The page size is known only at run time, so the table holds this marker and the loop puts
  // page_ in its place.
  const UINT_PTR kOnePage = ~(UINT_PTR)0;  // the length of a page
  // The first three values double as page indexes into the mapping, so their order must match the
  // protections that SetUp gives the pages. The other two stand for addresses outside it.
  enum Where { WRITABLE, READ_ONLY, NONE, NULL_POINTER, TOP };
  const struct Case {
    const char* what;
    Where start;
    long offset;  // from the start of the page (-1: the last byte of the page before)
    UINT_PTR length;
    BOOL bad_read, bad_write;
  } cases[] = {
      {"inside the writable page", WRITABLE, 10, 100, FALSE, FALSE},
      {"the whole writable page", WRITABLE, 0, kOnePage, FALSE, FALSE},
      {"from the writable page into the read-only one", READ_ONLY, -1, 2, FALSE, TRUE},
      {"the read-only page", READ_ONLY, 0, 16, FALSE, TRUE},
      {"from the read-only page into the inaccessible one", NONE, -1, 2, TRUE, TRUE},
      {"the last byte before the inaccessible page", NONE, -1, 1, FALSE, TRUE},
      {"the inaccessible page", NONE, 0, 1, TRUE, TRUE},
      {"an empty range anywhere", NONE, 0, 0, FALSE, FALSE},
      {"a null pointer with a length", NULL_POINTER, 0, 1, TRUE, TRUE},
      {"a null pointer without", NULL_POINTER, 0, 0, FALSE, FALSE},
      {"a range past the end of the address space", TOP, 0, 16, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    // TOP starts 8 bytes below the end of the address space, so a length of 16 wraps: the last
    // byte would be at address 7, below the start, and the probe must refuse the range without
    // touching it.
    char* start = c.start == NULL_POINTER ? nullptr
                  : c.start == TOP        ? (char*)(uintptr_t)-8
                                          : base_ + (size_t)c.start * page_;
    if (start) start += c.offset;
    // Only the marker is replaced; the other lengths, 0 included, are used as they stand.
    const UINT_PTR length = c.length == kOnePage ? page_ : c.length;
    EXPECT_EQ(c.bad_read, IsBadReadPtr(start, length)) << c.what;
    EXPECT_EQ(c.bad_write, IsBadWritePtr(start, length)) << c.what;
  }
  // A long readable range is probed page by page in several batches.
  const size_t pages = 600;
  // With 256 pages to a batch, 600 pages take three calls, of 256, 256 and 88 pages, so the step
  // from one batch to the next is covered too.
  char* big = (char*)mmap(nullptr, pages * page_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(big, MAP_FAILED);
  EXPECT_FALSE(IsBadReadPtr(big, pages * page_));
  EXPECT_TRUE(IsBadWritePtr(big, pages * page_));
  // Page 500 falls in the second batch, which holds pages 256 to 511. A probe that looked only at
  // the first batch or at the ends of the range would miss it.
  ASSERT_EQ(mprotect(big + 500 * page_, page_, PROT_NONE), 0);
  EXPECT_TRUE(IsBadReadPtr(big, pages * page_)) << "a hole late in the range";
  munmap(big, pages * page_);
}

TEST_F(MemProbe, AWriteProbeLeavesTheBytesAsTheyWere) {
  // Since 7 is odd, the values repeat only after 256 bytes, so a byte overwritten with a near
  // neighbour's value shows up in the comparison below.
  for (size_t i = 0; i < page_; ++i) base_[i] = (char)(i * 7);
  EXPECT_FALSE(IsBadWritePtr(base_, page_));
  // The assertion stops at the first changed byte and reports its index.
  for (size_t i = 0; i < page_; ++i) ASSERT_EQ(base_[i], (char)(i * 7)) << i;
}

}  // namespace
