#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sync_testing.h"

namespace {

HANDLE manual_event(BOOL initial = FALSE) { return CreateEventA(nullptr, TRUE, initial, nullptr); }
HANDLE auto_event(BOOL initial = FALSE) { return CreateEventA(nullptr, FALSE, initial, nullptr); }

void close_all(const std::vector<HANDLE>& hs) {
  for (HANDLE h : hs) CloseHandle(h);
}

// A wait-any with a time-out on another thread; its answer.
DWORD start_and_join_wait(DWORD count, const HANDLE* handles, DWORD milliseconds) {
  return join_thread(start_thread([=] { return WaitForMultipleObjects(count, handles, FALSE, milliseconds); }));
}

// An object of another module made waitable: a gate with a number of passes.
struct Gate {
  KVPLAT_KOBJ hdr;
  int passes = 0;
  DWORD last_taker = 0;
};

BOOL gate_signalled(KVPLAT_KOBJ* obj, DWORD) { return ((Gate*)obj)->passes > 0; }

BOOL gate_acquire(KVPLAT_KOBJ* obj, DWORD tid) {
  auto* g = (Gate*)obj;
  --g->passes;
  g->last_taker = tid;
  return FALSE;
}

const KVPLAT_WAIT_OPS kGateOps = {gate_signalled, gate_acquire};

void destroy_gate(KVPLAT_KOBJ* obj) { delete (Gate*)obj; }

Gate* new_gate() {
  auto* g = new Gate;
  kvplat_waitable_init(&g->hdr, KVH_OTHER, destroy_gate, &kGateOps);
  return g;
}

void open_gate(Gate* g) {
  kvplat_wait_lock();
  ++g->passes;
  kvplat_waitable_wake(&g->hdr);
  kvplat_wait_unlock();
}

}  // namespace

TEST(Wait, TimeOutIsNotEarly) {
  HANDLE e = manual_event();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 50), (DWORD)WAIT_TIMEOUT);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(waited.count(), 48);
  CloseHandle(e);
}

TEST(Wait, ZeroTimeOutPolls) {
  HANDLE e = manual_event();
  EXPECT_EQ(WaitForSingleObject(e, 0), (DWORD)WAIT_TIMEOUT);
  SetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  CloseHandle(e);
}

TEST(Wait, WaitAnyAnswersTheLowestSignalledIndex) {
  for (unsigned mask = 1; mask < 16; ++mask) {
    std::vector<HANDLE> hs;
    for (unsigned i = 0; i < 4; ++i) hs.push_back(manual_event((mask >> i) & 1));
    DWORD lowest = (DWORD)__builtin_ctz(mask);
    EXPECT_EQ(WaitForMultipleObjects(4, hs.data(), FALSE, 0), WAIT_OBJECT_0 + lowest) << mask;
    close_all(hs);
  }
}

TEST(Wait, WaitAnyTakesOnlyTheObjectItAnswers) {
  std::vector<HANDLE> hs = {auto_event(), auto_event(TRUE), auto_event(TRUE)};
  EXPECT_EQ(WaitForMultipleObjects(3, hs.data(), FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, hs.data(), FALSE, 0), WAIT_OBJECT_0 + 2);
  EXPECT_EQ(WaitForMultipleObjects(3, hs.data(), FALSE, 0), (DWORD)WAIT_TIMEOUT);
  close_all(hs);
}

TEST(Wait, SixtyFourObjectsAreTheLimit) {
  std::vector<HANDLE> hs;
  for (int i = 0; i < MAXIMUM_WAIT_OBJECTS + 1; ++i) hs.push_back(manual_event());
  SetEvent(hs[63]);
  EXPECT_EQ(WaitForMultipleObjects(64, hs.data(), FALSE, 0), WAIT_OBJECT_0 + 63);
  SetLastError(0);
  EXPECT_EQ(WaitForMultipleObjects(65, hs.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  close_all(hs);
}

TEST(Wait, WaitAllTakesNothingUntilEveryObjectIsSignalled) {
  HANDLE ev = auto_event(TRUE);
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 5, nullptr);
  HANDLE both[2] = {ev, sem};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);  // still signalled: not taken
  SetEvent(ev);
  ReleaseSemaphore(sem, 2, nullptr);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), (DWORD)WAIT_TIMEOUT);  // auto reset by the wait
  LONG previous = -1;
  ReleaseSemaphore(sem, 1, &previous);
  EXPECT_EQ(previous, 1);  // one of the two units taken
  CloseHandle(ev);
  CloseHandle(sem);
}

// Two waiters on overlapping sets: A needs {event, sem}, B needs {sem, gate}.
// B blocked on its never-opened gate must hold no unit of sem, so A gets
// through; once the gate opens, B gets the next unit.
TEST(Wait, WaitAllOnOverlappingSetsIsAtomic) {
  HANDLE ev = auto_event();
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 5, nullptr);
  HANDLE gate = manual_event();
  std::atomic<DWORD> b_result{0xFFFF};
  HANDLE b = start_thread([&] {
    HANDLE set[2] = {sem, gate};
    b_result = WaitForMultipleObjects(2, set, TRUE, INFINITE);
    return 0;
  });
  ReleaseSemaphore(sem, 1, nullptr);
  std::atomic<DWORD> a_result{0xFFFF};
  HANDLE a = start_thread([&] {
    HANDLE set[2] = {ev, sem};
    a_result = WaitForMultipleObjects(2, set, TRUE, INFINITE);
    return 0;
  });
  // Whoever may wait on sem meanwhile, the unit is there for a single wait
  // (a partial wait-all holding it would keep it forever).
  ASSERT_EQ(WaitForSingleObject(sem, 10000), WAIT_OBJECT_0);
  ReleaseSemaphore(sem, 1, nullptr);
  SetEvent(ev);
  join_thread(a);
  EXPECT_EQ(a_result, WAIT_OBJECT_0);
  EXPECT_EQ(b_result, 0xFFFFu);
  ReleaseSemaphore(sem, 1, nullptr);
  SetEvent(gate);
  join_thread(b);
  EXPECT_EQ(b_result, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(sem, 0), (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(ev, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(ev);
  CloseHandle(sem);
  CloseHandle(gate);
}

TEST(Wait, WaitAllUnderContentionNeverLosesOrDuplicatesUnits) {
  // Four threads each take {mutex-like auto event, semaphore} 500 times; the
  // main thread feeds both. Every unit given is taken exactly once.
  HANDLE ev = auto_event();
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1000000, nullptr);
  const int kThreads = 4, kRounds = 500;
  std::atomic<int> taken{0};
  std::vector<HANDLE> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.push_back(start_thread([&] {
      HANDLE set[2] = {sem, ev};
      for (int i = 0; i < kRounds; ++i) {
        if (WaitForMultipleObjects(2, set, TRUE, INFINITE) != WAIT_OBJECT_0) return 1;
        ++taken;
        SetEvent(ev);  // pass the event on
      }
      return 0;
    }));
  SetEvent(ev);
  for (int i = 0; i < kThreads * kRounds; ++i) ReleaseSemaphore(sem, 1, nullptr);
  for (HANDLE t : threads) EXPECT_EQ(join_thread(t), 0u);
  EXPECT_EQ(taken, kThreads * kRounds);
  EXPECT_EQ(WaitForSingleObject(sem, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(ev);
  CloseHandle(sem);
}

TEST(Wait, PingPongPairsLoseNoWake) {
  // Sixteen pairs of threads hand a turn back and forth through two
  // auto-reset events each, with time-outs so that waits also end and
  // start again while the partner signals; a lost wake leaves a pair stuck
  // (its waits time out and the round fails).
  const int kPairs = 16, kRounds = 2000;
  std::vector<HANDLE> events, threads;
  std::atomic<int> turns{0};
  for (int p = 0; p < kPairs; ++p) {
    HANDLE ping = auto_event(), pong = auto_event();
    events.push_back(ping);
    events.push_back(pong);
    auto player = [&turns, kRounds](HANDLE mine, HANDLE theirs, bool first) {
      return [=, &turns]() -> DWORD {
        if (first) SetEvent(theirs);
        for (int i = 0; i < kRounds; ++i) {
          DWORD r;
          int slices = 0;
          while ((r = WaitForSingleObject(mine, 1)) == (DWORD)WAIT_TIMEOUT && ++slices < 10000) {
          }
          if (r != WAIT_OBJECT_0) return 1;
          ++turns;
          if (!(first && i == kRounds - 1)) SetEvent(theirs);
        }
        return 0;
      };
    };
    threads.push_back(start_thread(player(ping, pong, false)));
    threads.push_back(start_thread(player(pong, ping, true)));
  }
  for (HANDLE t : threads) EXPECT_EQ(join_thread(t), 0u);
  EXPECT_EQ(turns, 2 * kPairs * kRounds);
  close_all(events);
}

TEST(Wait, TimedOutWaitersLeaveEveryListAndAnObjectGivenTwiceIsTakenOnce) {
  // A wait that timed out on {a, b} takes no later signal of either.
  HANDLE a = auto_event(), b = auto_event();
  HANDLE pair[2] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 5), (DWORD)WAIT_TIMEOUT);
  HANDLE three[3] = {b, a, b};
  EXPECT_EQ(start_and_join_wait(3, three, 5), (DWORD)WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(a));
  EXPECT_TRUE(SetEvent(b));
  EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), WAIT_OBJECT_0);
  // A wait-any given the same event twice answers its first index and
  // takes the one signal once.
  HANDLE twice[2] = {a, a};
  HANDLE w = start_thread([&] { return WaitForMultipleObjects(2, twice, FALSE, INFINITE); });
  EXPECT_TRUE(SetEvent(a));
  EXPECT_EQ(join_thread(w), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Wait, PulseReleasesWaitersAndLeavesTheEventUnsignalled) {
  HANDLE e = manual_event();
  EXPECT_TRUE(PulseEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), (DWORD)WAIT_TIMEOUT);  // nobody waited: nothing kept
  HANDLE waiter = start_thread([&] { return WaitForSingleObject(e, INFINITE); });
  // The waiter may not be waiting yet when a pulse comes; pulse until it was.
  int pulses = 0;
  while (WaitForSingleObject(waiter, 1) == (DWORD)WAIT_TIMEOUT && pulses < 5000) PulseEvent(e), ++pulses;
  ASSERT_LT(pulses, 5000);
  EXPECT_EQ(join_thread(waiter), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), (DWORD)WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Wait, FailuresAnswerWaitFailedWithTheReason) {
  HANDLE e = manual_event(TRUE);
  KVPLAT_KOBJ plain;
  kvplat_kobj_init(&plain, KVH_OTHER, nullptr);
  HANDLE not_waitable = kvplat_handle_open(&plain);
  struct Case {
    const char* what;
    std::vector<HANDLE> handles;
    BOOL all;
    DWORD error;
  } cases[] = {
      {"no handle", {}, FALSE, ERROR_INVALID_PARAMETER},
      {"closed handle", {e, (HANDLE)0x7FFFFFFC}, FALSE, ERROR_INVALID_HANDLE},
      {"null handle", {nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {"object not waitable", {e, not_waitable}, FALSE, ERROR_INVALID_HANDLE},
      {"process pseudo-handle", {GetCurrentProcess()}, FALSE, ERROR_INVALID_HANDLE},
      {"same object twice in wait-all", {e, e}, TRUE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects((DWORD)c.handles.size(), c.handles.data(), c.all, 0), WAIT_FAILED) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  HANDLE twice[2] = {e, e};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);  // allowed for wait-any
  CloseHandle(not_waitable);
  CloseHandle(e);
}

TEST(Wait, OwnThreadPseudoHandleNeverSignals) {
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), (DWORD)WAIT_TIMEOUT);
}

TEST(Wait, ObjectsOfOtherModulesJoinWaits) {
  Gate* gate = new_gate();
  HANDLE h = kvplat_handle_open(&gate->hdr);
  kvplat_kobj_release(&gate->hdr);
  HANDLE ev = manual_event();
  DWORD waiter_tid = 0;
  HANDLE waiter = start_thread(
      [&] {
        HANDLE set[2] = {ev, h};
        return WaitForMultipleObjects(2, set, FALSE, INFINITE);
      },
      0, &waiter_tid);
  open_gate(gate);
  EXPECT_EQ(join_thread(waiter), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(gate->last_taker, waiter_tid);  // acquire is told who waited
  EXPECT_EQ(gate->passes, 0);

  KVPLAT_KOBJ* objs[2] = {&gate->hdr, kvplat_handle_get(ev, KVH_EVENT)};
  EXPECT_EQ(kvplat_wait_objects(2, objs, FALSE, 0), (DWORD)WAIT_TIMEOUT);
  open_gate(gate);
  SetEvent(ev);
  EXPECT_EQ(kvplat_wait_objects(2, objs, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(gate->last_taker, GetCurrentThreadId());
  kvplat_kobj_release(objs[1]);
  CloseHandle(ev);
  CloseHandle(h);
}
