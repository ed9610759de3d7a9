// The runtime library cache of a session.
#include <cstring>

#include "fake_session.h"
#include "lmitest.h"

namespace {

using namespace lmitest;

// Strings that session_list points into; SetUp fills it before a test searches.
std::vector<std::string> g_libs;

// Hands out borrowed pointers: the array lives in the static vector and the texts in g_libs, so a
// result holds only until the next call or the next change of g_libs.
const char* const* KVAPI session_list(obThis*, int* count) {
  static std::vector<const char*> ptrs;
  // The vector outlives the call; without the clear, pointers from an earlier test, whose strings
  // g_libs has since replaced, would stay at the front of the list.
  ptrs.clear();
  for (const auto& s : g_libs) ptrs.push_back(s.c_str());
  *count = static_cast<int>(ptrs.size());
  return ptrs.data();
}

class RuntimeCache : public ::testing::Test {
 protected:
  // Both libraries hold a.srj with different data, so the text read shows which one answered;
  // b.srj is only in the second, so finding it means passing the first.
  void SetUp() override {
    first = fresh_library("rtfirst.kvl");
    second = fresh_library("rtsecond.kvl");
    put(first, {{"a.srj", "first a"}});
    put(second, {{"a.srj", "second a"}, {"b.srj", "second b"}});
    g_libs = {first, second};
    LMI_SetLibraryListSource(session_list);
    session.pool = pool();
    context = session.ctx();
  }
  // The list source is set outside the fixture object, so it is taken back here and does not reach
  // tests that run later in the same program.
  void TearDown() override { LMI_SetLibraryListSource(nullptr); }

  // Reads the entry a search left open, in pieces of up to 64 bytes until a read gives 0 or a
  // negative code, then closes the entry but not the library.
  std::string read_open(LMI_LIBRARY* lib) {
    std::string out;
    char buf[64];
    int n;
    while ((n = LMI_ReadEntry(lib, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    LMI_CloseEntry(lib);
    return out;
  }

  std::string first, second;
  fdtest::FakeSessionHooks hooks;
  fdtest::FakeSession session;
  obThis* context = nullptr;
};

// Walks the states in order: a work unit or a stop before the start is refused, a second start is
// refused, and after the stop the work unit call fails again.
TEST_F(RuntimeCache, SessionCodes) {
  EXPECT_EQ(LMI_StartRuntimeSession(nullptr, 1), LMI_E_NULLCONTEXT);
  EXPECT_EQ(LMI_StartRuntimeSession(context, 0), LMI_E_NULLCONTEXT);
  EXPECT_EQ(LMI_StartRuntimeWorkUnit(context, 1), LMI_E_IO);
  EXPECT_EQ(LMI_StopRuntimeSession(context, 1), LMI_E_IO);
  ASSERT_EQ(LMI_StartRuntimeSession(context, 1), 0);
  EXPECT_EQ(LMI_StartRuntimeSession(context, 1), LMI_E_IO);
  EXPECT_EQ(LMI_StartRuntimeWorkUnit(context, 1), 0);
  EXPECT_EQ(LMI_StopRuntimeWorkUnit(context, 1), 0);
  EXPECT_EQ(LMI_StopRuntimeSession(context, 1), 0);
  EXPECT_EQ(LMI_StopRuntimeWorkUnit(context, 1), LMI_E_IO);
}

TEST_F(RuntimeCache, SearchFollowsTheListAndRemembers) {
  ASSERT_EQ(LMI_StartRuntimeSession(context, 1), 0);
  // The upper-case name finds the entry stored as a.srj, and the library comes back with that
  // entry already open for reading.
  LMI_LIBRARY* lib = LMI_SearchForRuntimeLibrary(context, pool(), "A.SRJ", LM_ENTRY_READ, nullptr);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(read_open(lib), "first a") << "the first library of the list wins";
  EXPECT_EQ(LMI_CloseLibrary(lib), 0) << "kept open by the cache";
  lib = LMI_SearchForRuntimeLibrary(context, pool(), "b.srj", LM_ENTRY_READ, nullptr);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(read_open(lib), "second b");
  LMI_CloseLibrary(lib);

  // Both libraries have been opened by now, so this count is the base line: neither the failed
  // search nor the repeated one below may raise it.
  DWORD opens = LMI_TestLibraryOpens();
  EXPECT_EQ(LMI_SearchForRuntimeLibrary(context, pool(), "absent.srj", LM_ENTRY_READ, nullptr), nullptr);
  EXPECT_EQ(LMI_TestLibraryOpens(), opens) << "both libraries are cached";
  lib = LMI_SearchForRuntimeLibrary(context, pool(), "b.srj", LM_ENTRY_READ, nullptr);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(read_open(lib), "second b");
  EXPECT_EQ(LMI_TestLibraryOpens(), opens);

  // After the work unit the files are closed: a remembered absence opens
  // nothing, a remembered entry reopens only its own library.
  ASSERT_EQ(LMI_StopRuntimeWorkUnit(context, 1), 0);
  EXPECT_EQ(LMI_SearchForRuntimeLibrary(context, pool(), "absent.srj", LM_ENTRY_READ, nullptr), nullptr);
  EXPECT_EQ(LMI_TestLibraryOpens(), opens);
  put(second, {{"b.srj", "changed b"}});
  // The count is taken again because put opens the library itself, which must not be charged to
  // the search that follows.
  opens = LMI_TestLibraryOpens();
  lib = LMI_SearchForRuntimeLibrary(context, pool(), "b.srj", LM_ENTRY_READ, nullptr);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(read_open(lib), "changed b") << "the header area is read again";
  // Exactly one more open: the first library comes earlier in the list but is not opened again on
  // the way to b.srj.
  EXPECT_EQ(LMI_TestLibraryOpens(), opens + 1);
  EXPECT_EQ(LMI_StopRuntimeSession(context, 1), 0);
}

// No session is started here, so nothing is kept between searches.
TEST_F(RuntimeCache, WithoutStateEverySearchOpensTheLibraries) {
  LMI_LIBRARY* lib = LMI_SearchForRuntimeLibrary(context, pool(), "b.srj", LM_ENTRY_READ, nullptr);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(read_open(lib), "second b");
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
  DWORD opens = LMI_TestLibraryOpens();
  EXPECT_EQ(LMI_SearchForRuntimeLibrary(context, pool(), "absent.srj", LM_ENTRY_READ, nullptr), nullptr);
  // The absent name costs two opens, one for each library in the list, where the cached search
  // above costs none.
  EXPECT_EQ(LMI_TestLibraryOpens(), opens + 2);
  EXPECT_EQ(LMI_SearchForRuntimeLibrary(nullptr, pool(), "b.srj", LM_ENTRY_READ, nullptr), nullptr);
}

TEST_F(RuntimeCache, RemovedLibraryIsOpenedAgain) {
  ASSERT_EQ(LMI_StartRuntimeSession(context, 1), 0);
  LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(context, pool(), first.c_str());
  ASSERT_NE(lib, nullptr);
  DWORD opens = LMI_TestLibraryOpens();
  // A second open of the same path gives the same pointer and leaves the count alone.
  EXPECT_EQ(LMI_OpenRuntimeLibrary(context, pool(), first.c_str()), lib);
  EXPECT_EQ(LMI_TestLibraryOpens(), opens);
  // Once the entry is removed the old pointer is not used again; the next open of the path must
  // raise the count by one.
  EXPECT_EQ(LMI_RemoveLibraryHashEntry(context, first.c_str()), 0);
  lib = LMI_OpenRuntimeLibrary(context, pool(), first.c_str());
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(LMI_TestLibraryOpens(), opens + 1);
  // Three outcomes are told apart: 0 for an entry that is there, LMI_E_IO for a missing entry in
  // an existing library, LMI_E_NULLLIB when there is no library at the path.
  EXPECT_EQ(LMI_LibraryEntryExists(pool(), "a.srj", first.c_str()), 0);
  EXPECT_EQ(LMI_LibraryEntryExists(pool(), "zz.srj", first.c_str()), LMI_E_IO);
  EXPECT_EQ(LMI_LibraryEntryExists(pool(), "a.srj", path("none.kvl").c_str()), LMI_E_NULLLIB);
  EXPECT_EQ(LMI_StopRuntimeSession(context, 1), 0);
}

}  // namespace
