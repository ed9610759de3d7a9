/*
 * Tests the thread-local storage indexes: separate values per thread, null after reallocation, the
 * limit on indexes and the refusal of bad ones. Indexes are shared by the whole process and the
 * lowest free one is handed out first, so the tests free what they allocate and rely on no other
 * thread allocating meanwhile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "sync_testing.h"

TEST(Tls, ValuesArePerThreadAndNewThreadsReadNull) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 0, theirs = 0;
  ASSERT_TRUE(TlsSetValue(index, &mine));
  // Starts non-null, so a null afterwards must have come from TlsGetValue.
  void* seen_first = &mine;
  void* seen_after = nullptr;
  DWORD error = 1;
  std::thread([&] {
    SetLastError(5);
    seen_first = TlsGetValue(index);
    error = GetLastError();
    TlsSetValue(index, &theirs);
    seen_after = TlsGetValue(index);
  }).join();
  EXPECT_EQ(seen_first, nullptr);
  // A successful read clears the last error, which tells a null value from a failure.
  EXPECT_EQ(error, (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(seen_after, &theirs);
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_TRUE(TlsFree(index));
}

TEST(Tls, ReallocatedIndexReadsNullInEveryThread) {
  DWORD index = TlsAlloc();
  int value = 0;
  TlsSetValue(index, &value);
  HANDLE stored = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE freed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  void* other_after = &value;
  HANDLE other = start_thread([&] {
    TlsSetValue(index, &value);
    SetEvent(stored);
    WaitForSingleObject(freed, INFINITE);
    // This thread's value still has the old generation, so it must read null although the thread
    // never cleared it.
    other_after = TlsGetValue(index);
    return 0;
  });
  WaitForSingleObject(stored, INFINITE);
  ASSERT_TRUE(TlsFree(index));
  ASSERT_EQ(TlsAlloc(), index);  // the lowest free index comes back
  EXPECT_EQ(TlsGetValue(index), nullptr);
  SetEvent(freed);
  join_thread(other);
  EXPECT_EQ(other_after, nullptr);
  TlsFree(index);
  CloseHandle(stored);
  CloseHandle(freed);
}

TEST(Tls, ThereAre1088IndexesAndThenNone) {
  std::vector<DWORD> got;
  for (DWORD i; (i = TlsAlloc()) != TLS_OUT_OF_INDEXES;) got.push_back(i);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_ITEMS);
  // TLS_MINIMUM_AVAILABLE (64) plus 1024. An index left allocated elsewhere would lower the count.
  EXPECT_EQ(got.size(), 1088u);
  EXPECT_EQ(std::set<DWORD>(got.begin(), got.end()).size(), got.size());
  EXPECT_LT(*std::max_element(got.begin(), got.end()), 1088u);
  // Every index holds its own value.
  for (DWORD i : got) TlsSetValue(i, (LPVOID)(UINT_PTR)(i + 1));
  for (DWORD i : got) EXPECT_EQ(TlsGetValue(i), (LPVOID)(UINT_PTR)(i + 1));
  ASSERT_TRUE(TlsFree(got[100]));
  EXPECT_EQ(TlsAlloc(), got[100]);
  for (DWORD i : got) EXPECT_TRUE(TlsFree(i));
}

TEST(Tls, BadIndexesAreRefused) {
  SetLastError(0);
  // 1088 is the first index out of range.
  EXPECT_EQ(TlsGetValue(1088), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, nullptr));
  DWORD index = TlsAlloc();
  ASSERT_TRUE(TlsFree(index));
  SetLastError(0);
  EXPECT_FALSE(TlsFree(index));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
