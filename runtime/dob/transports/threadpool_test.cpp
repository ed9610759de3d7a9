#include "threadpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kvplat_clock.h"
#include "transport_test_support.h"

namespace {

// A job that waits for a gate and counts itself when it ran and when it
// was destroyed.
struct Gate {
  SyncEvent open{TRUE, FALSE};
  std::atomic<int> started{0};
  std::atomic<int> ran{0};
  std::atomic<int> destroyed{0};
};

class GatedJob final : public Runnable {
 public:
  explicit GatedJob(Gate* gate) : gate_(gate) {}
  ~GatedJob() override { ++gate_->destroyed; }
  DWORD Run() override {
    ++gate_->started;
    WaitForSingleObject(gate_->open.GetHandle(), INFINITE);
    ++gate_->ran;
    return 0;
  }

 private:
  Gate* gate_;
};

// Spins (no sleep) until the condition holds, moving the virtual clock on
// by step each round; false when it never held.
template <class Condition>
bool Eventually(Condition condition, DWORD step = 0) {
  for (int i = 0; i < 200000; ++i) {
    if (condition()) return true;
    if (step) kvplat_clock_advance(step);
    std::this_thread::yield();
  }
  return condition();
}

using transporttest::VirtualClock;

}  // namespace

TEST(ThreadPool, BurstGrowsToTheMaximumAndShrinksBackAfterTheIdleTimeOut) {
  VirtualClock clock;
  Gate gate;
  auto* pool = new ThreadPool(10, 50, 100);
  EXPECT_EQ(10, pool->CurrentWorkers());
  int taken = 0;
  for (int i = 0; i < 60; ++i) {
    auto* job = new GatedJob(&gate);
    if (pool->Submit(job)) {
      ++taken;
    } else {
      delete job;
    }
  }
  EXPECT_EQ(50, taken);
  EXPECT_EQ(50, pool->CurrentWorkers());
  ASSERT_TRUE(Eventually([&] { return gate.started == 50; }));
  gate.open.Set();
  ASSERT_TRUE(Eventually([&] { return gate.destroyed == 60; }));
  // One idle time-out later only the initial workers are left.
  EXPECT_TRUE(Eventually([&] { return pool->CurrentWorkers() == 10; }, 100));
  EXPECT_EQ(10, pool->CurrentWorkers());
  // The pool still serves after shrinking.
  Gate second;
  second.open.Set();
  ASSERT_TRUE(pool->Submit(new GatedJob(&second)));
  EXPECT_TRUE(Eventually([&] { return second.destroyed == 1; }));
  delete pool;
  EXPECT_EQ(50, gate.ran.load());
}

TEST(ThreadPool, AWorkerThatLeftIsNotCountedIdle) {
  VirtualClock clock;
  auto* pool = new ThreadPool(1, 2, 100);
  // Two items make a second worker, which leaves one idle time-out later.
  Gate first;
  first.open.Set();
  ASSERT_TRUE(pool->Submit(new GatedJob(&first)));
  ASSERT_TRUE(pool->Submit(new GatedJob(&first)));
  ASSERT_TRUE(Eventually([&] { return first.destroyed == 2; }));
  ASSERT_TRUE(Eventually([&] { return pool->CurrentWorkers() == 1; }, 100));
  // With the one worker busy, the next item gets a worker of its own at
  // once rather than waiting behind the busy one; a third finds both busy
  // and is refused.
  Gate second;
  ASSERT_TRUE(pool->Submit(new GatedJob(&second)));
  ASSERT_TRUE(Eventually([&] { return second.started == 1; }));
  ASSERT_TRUE(pool->Submit(new GatedJob(&second)));
  EXPECT_TRUE(Eventually([&] { return second.started == 2; }));
  auto* extra = new GatedJob(&second);
  const int taken = pool->Submit(extra);
  EXPECT_EQ(0, taken);
  if (!taken) delete extra;
  second.open.Set();
  EXPECT_TRUE(Eventually([&] { return second.destroyed == 3; }));
  delete pool;
}

// Submitters that each keep one item in the pool while its extra workers
// come and go all the time (an idle time-out of 0): every item taken runs.
// More submitters than workers: a worker that left still counted as idle
// would let the queue outgrow its count, and an item would wait for ever.
TEST(ThreadPool, EveryItemTakenRunsWhileWorkersComeAndGo) {
  constexpr int kSubmitters = 24;
  constexpr int kRounds = 1500;
  auto* pool = new ThreadPool(2, 8, 0);
  std::atomic<int> stuck{0};
  std::vector<std::thread> submitters;
  for (int t = 0; t < kSubmitters; ++t) {
    submitters.emplace_back([&] {
      Gate gate;
      gate.open.Set();
      for (int i = 0; i < kRounds && stuck == 0; ++i) {
        auto* job = new GatedJob(&gate);
        while (!pool->Submit(job)) std::this_thread::yield();
        const int done = i + 1;
        if (!transporttest::Eventually([&] { return gate.destroyed == done || stuck != 0; }) || stuck != 0) {
          ++stuck;
          return;
        }
      }
    });
  }
  for (std::thread& t : submitters) t.join();
  EXPECT_EQ(0, stuck.load());
  delete pool;
}

TEST(ThreadPool, DestructionJoinsMoreWorkersThanOneWaitHolds) {
  Gate gate;
  auto* pool = new ThreadPool(70, 70, INFINITE);
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(pool->Submit(new GatedJob(&gate))) << i;
  ASSERT_TRUE(Eventually([&] { return gate.started == 70; }));
  // Every worker is busy: the 71st item is refused.
  auto* extra = new GatedJob(&gate);
  EXPECT_EQ(0, pool->Submit(extra));
  delete extra;
  std::thread opener([&] {
    while (gate.started < 70) std::this_thread::yield();
    gate.open.Set();
  });
  delete pool;  // returns only when all 70 workers have ended
  EXPECT_EQ(70, gate.ran.load());
  opener.join();
}

TEST(BlockingList, PushPopAndRemove) {
  int a = 1, b = 2, c = 3;
  BlockingList list;
  void* v = nullptr;
  // An empty list answers a zero time-out at once.
  EXPECT_EQ(0, list.PopFront(&v, 0));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), list.LastWaitResult());
  ASSERT_EQ(1, list.PushBack(&a));
  ASSERT_EQ(1, list.PushBack(&b));
  ASSERT_EQ(1, list.PushFront(&c));
  ASSERT_EQ(1, list.PushBack(&a));
  // Order c a b a; removing a takes its first copy only.
  EXPECT_EQ(1, list.Remove(&a));
  struct Step {
    bool front;
    void* expected;
  } steps[] = {{true, &c}, {false, &a}, {true, &b}};
  for (const Step& s : steps) {
    ASSERT_EQ(1, s.front ? list.PopFront(&v, 0) : list.PopBack(&v, 0));
    EXPECT_EQ(s.expected, v);
  }
  EXPECT_EQ(0, list.Remove(&a));
  EXPECT_EQ(0, list.PopBack(&v, 0));
}

TEST(BlockingList, PopWaitsForAPushOrTheCancelObject) {
  int a = 1;
  BlockingList list;
  std::thread pusher([&] { list.PushBack(&a); });
  void* v = nullptr;
  ASSERT_EQ(1, list.PopFront(&v));
  EXPECT_EQ(&a, v);
  pusher.join();
  SyncEvent cancel(TRUE, TRUE);
  ASSERT_EQ(1, list.PushBack(&a));
  // The cancel object comes first in the wait: a set one wins over a value.
  EXPECT_EQ(0, list.PopFront(&v, INFINITE, &cancel));
  cancel.Reset();
  EXPECT_EQ(1, list.PopFront(&v, INFINITE, &cancel));
}
