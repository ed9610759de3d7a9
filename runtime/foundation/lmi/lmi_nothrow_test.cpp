// Memory running out inside an export: the export answers its failure code
// (null for a library handle) instead of letting the exception out, and the
// same call answers normally once memory is there again.
#include <cstdlib>
#include <functional>
#include <new>

#include "lmitest.h"

using namespace lmitest;

namespace {

// While set, every allocation through the global operator new fails.
bool g_fail_allocations = false;

struct AllocationsFail {
  AllocationsFail() { g_fail_allocations = true; }
  ~AllocationsFail() { g_fail_allocations = false; }
};

int KVAPI count_entry(LMI_ENTRY_INFO*, void* arg) {
  ++*static_cast<int*>(arg);
  return 0;
}

}  // namespace

// The replacement operators take their memory from malloc and give it back
// with free, which the compiler cannot see are one pair. Every form is
// replaced, so that no block passes between these and the default ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return g_fail_allocations ? nullptr : std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
  void* p = operator new(size, std::nothrow);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

TEST(LmiNoThrow, AllocationFailureAnswersTheFailureCode) {
  std::string p = fresh_library("nothrow.kvl");
  put(p, {{"a_first.srw", std::string(3000, 'a')}, {"b_second.srw", "bb"}});
  ASSERT_EQ(0, LMI_CheckRegisterEntry(pool(), p.c_str(), "b_second.srw"));
  LMI_LIBRARY* reader = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  LMI_LIBRARY* writer = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(nullptr, reader);
  ASSERT_NE(nullptr, writer);
  int listed = 0;
  std::vector<char> checkouts(4096);
  const std::string long_name(40, 'n');
  const std::string long_entry = long_name + ".srw";
  const struct {
    const char* what;
    std::function<int()> call;
  } cases[] = {
      {"list", [&] { return LMI_ListEntries(reader, ".*", count_entry, &listed); }},
      {"check-out list", [&] { return LMI_GetCheckOutEntries(reader, checkouts.data()); }},
      {"modify", [&] { return LMI_ModifyEntry(writer, "a_first.srw", "new comment"); }},
      {"lookup by a long name", [&] { return LMI_EntryExists(writer, long_entry.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int failed;
    {
      AllocationsFail fail;
      failed = c.call();
    }
    EXPECT_EQ(LMI_E_IO, failed);
    int again = c.call();
    EXPECT_TRUE(again == 0 || again == LMI_E_NOTFOUND) << again;
  }
  EXPECT_EQ(2, listed);
  EXPECT_EQ(0, LMI_CloseLibrary(reader));
  EXPECT_EQ(0, LMI_CloseLibrary(writer));
  // A library handle: null, and the library opens once memory is there.
  LMI_LIBRARY* opened;
  {
    AllocationsFail fail;
    opened = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  }
  EXPECT_EQ(nullptr, opened);
  opened = LMI_OpenLibrary(pool(), p.c_str(), LM_MODE_READ, 0);
  ASSERT_NE(nullptr, opened);
  EXPECT_EQ("bb", read_entry(opened, "b_second.srw"));
  EXPECT_EQ(std::string(3000, 'a'), read_entry(opened, "a_first.srw"));
  EXPECT_EQ(0, LMI_CloseLibrary(opened));
}
