// Reference counts of shared values changed from eight threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "values_testing.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20000;

template <class Fn>
void run_threads(Fn fn) {
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      fn(t);
    });
  for (auto& th : threads) th.join();
}

TEST(ValueRefCounts, EightThreadsAddAndReleaseOnSharedValues) {
  Ref<IValueString> s;
  Ref<IValueStringBuffer> buf;
  Ref<IValueList> list;
  Ref<IEnumUnknown> en;
  ASSERT_EQ(S_OK, CreateString("shared", s.out()));
  ASSERT_EQ(S_OK, CreateStringBufferFromLPTSTR("buffer", buf.out()));
  ASSERT_EQ(S_OK, CreateList(list.out()));
  ASSERT_EQ(S_OK, list->lpVtbl->AddTail(list.p, reinterpret_cast<IUnknown*>(s.p)));
  ASSERT_EQ(S_OK, list->lpVtbl->Enumerate(list.p, en.out()));
  ASSERT_EQ(3, refs_of(s.p));

  run_threads([&](int t) {
    for (int i = 0; i < kRounds; ++i) {
      s->lpVtbl->AddRef(s.p);
      // Through a secondary interface of the buffer: the same count.
      IValueToString* view = nullptr;
      buf->lpVtbl->QueryInterface(buf.p, &IID_IValueToString, reinterpret_cast<void**>(&view));
      list->lpVtbl->AddRef(list.p);
      if (i % 64 == t) {
        // Enumerators made and dropped here take and give back references
        // to the shared string as well.
        IEnumUnknown* clone = nullptr;
        en->lpVtbl->Clone(en.p, &clone);
        clone->lpVtbl->Release(clone);
      }
      list->lpVtbl->Release(list.p);
      view->lpVtbl->Release(view);
      s->lpVtbl->Release(s.p);
    }
  });

  EXPECT_EQ(3, refs_of(s.p));
  EXPECT_EQ(1, refs_of(buf.p));
  EXPECT_EQ(1, refs_of(list.p));
  EXPECT_EQ(1, refs_of(en.p));
}

// The last references released at the same time: exactly one Release sees
// 0 and frees the object (the sanitizer build sees a double free otherwise).
TEST(ValueRefCounts, ConcurrentLastReleasesFreeOnce) {
  for (int round = 0; round < 200; ++round) {
    IValueBlob* blob = nullptr;
    ASSERT_EQ(S_OK, CreateBlobWithSize(32, &blob));
    IValueToString* view = nullptr;
    ASSERT_EQ(S_OK, blob->lpVtbl->QueryInterface(blob, &IID_IValueToString, reinterpret_cast<void**>(&view)));
    for (int i = 2; i < kThreads; ++i) blob->lpVtbl->AddRef(blob);
    std::atomic<int> zeros{0};
    run_threads([&](int t) {
      ULONG n = t % 2 ? view->lpVtbl->Release(view) : blob->lpVtbl->Release(blob);
      if (n == 0) ++zeros;
    });
    EXPECT_EQ(1, zeros.load());
  }
}

}  // namespace
