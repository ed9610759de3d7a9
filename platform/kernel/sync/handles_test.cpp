/*
 * Checks the handle table through opening, lookup, closing and duplication, using throwaway
 * objects whose destroy function bumps a counter. That counter is the main evidence: an object
 * must die when its last reference goes, whether a creator, a handle or a lookup held it. A new
 * object starts with its creator's reference, so the helpers open a handle and then release that
 * reference, leaving the handle as sole owner. The last two tests repeat these steps from many
 * threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "sync_testing.h"

namespace {

// A kernel object of no particular kind that counts its destruction.
struct Probe {
  // Must stay the first member: destroy_probe casts the header pointer straight back to Probe.
  KVPLAT_KOBJ hdr;
  // Borrowed from the test, so the counter has to outlive the object.
  std::atomic<int>* destroyed;
};

void destroy_probe(KVPLAT_KOBJ* obj) {
  auto* p = (Probe*)obj;
  ++*p->destroyed;
  delete p;
}

// The caller receives the creator's reference and has to release it, even after opening a handle.
KVPLAT_KOBJ* new_probe(std::atomic<int>* destroyed) {
  auto* p = new Probe;
  kvplat_kobj_init(&p->hdr, KVH_OTHER, destroy_probe);
  p->destroyed = destroyed;
  return &p->hdr;
}

HANDLE open_probe(std::atomic<int>* destroyed) {
  KVPLAT_KOBJ* obj = new_probe(destroyed);
  HANDLE h = kvplat_handle_open(obj);
  // The handle keeps its own reference, so the object survives this release and closing h destroys
  // it.
  kvplat_kobj_release(obj);
  return h;
}

}  // namespace

TEST(Handles, AreDistinctNonZeroMultiplesOfFour) {
  std::atomic<int> destroyed{0};
  std::set<HANDLE> seen;
  for (int i = 0; i < 200; ++i) {
    HANDLE h = open_probe(&destroyed);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ((UINT_PTR)h % 4, 0u);
    // All 200 handles are still open here, so a failed insert means two live objects share a
    // value.
    EXPECT_TRUE(seen.insert(h).second);
  }
  for (HANDLE h : seen) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(destroyed, 200);
}

TEST(Handles, StaleHandleIsRefusedAfterItsSlotIsReused) {
  // Drops the two low bits and keeps the next 18: 0x14 and 0x100014 both give slot 5, though the
  // handles differ.
  auto slot_of = [](HANDLE h) { return ((UINT_PTR)h >> 2) & 0x3FFFF; };
  std::atomic<int> destroyed{0};
  HANDLE old = open_probe(&destroyed);
  ASSERT_TRUE(CloseHandle(old));
  // Hold new handles until one reuses the slot of the closed one.
  std::vector<HANDLE> fresh;
  do {
    fresh.push_back(open_probe(&destroyed));
    // The mask yields at most 262144 slots, so this bound ends the loop if the old slot never
    // comes back.
    ASSERT_LT(fresh.size(), 300000u);
  } while (slot_of(fresh.back()) != slot_of(old));
  EXPECT_NE(fresh.back(), old);
  // Cleared so that the code read below must come from the lookup.
  SetLastError(0);
  EXPECT_EQ(kvplat_handle_get(old, KVH_ANY), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(old));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(destroyed, 1);  // the stale close reached none of the new objects
  for (HANDLE h : fresh) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(destroyed, 1 + (int)fresh.size());
}

TEST(Handles, UnknownValuesAreRefusedAndPseudoHandlesCloseQuietly) {
  // 1 and 6 are not multiples of four; 0x80000004 is one, and maps to slot 1 under the mask used
  // above, with a high bit set.
  for (UINT_PTR v : {0u, 1u, 4u * 70000, 6u, 0x7FFFFFFCu, 0x80000004u, 0xFFFFFFF0u}) {
    SetLastError(0);
    EXPECT_FALSE(CloseHandle((HANDLE)v)) << v;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE) << v;
  }
  EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
  EXPECT_TRUE(CloseHandle(GetCurrentThread()));
}

TEST(Handles, ObjectLivesWhileAnOperationHoldsIt) {
  std::atomic<int> destroyed{0};
  HANDLE h = open_probe(&destroyed);
  // The lookup adds a reference, so closing h drops only the handle's and the release of held is
  // what destroys the object.
  KVPLAT_KOBJ* held = kvplat_handle_get(h, KVH_OTHER);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(destroyed, 0);
  kvplat_kobj_release(held);
  EXPECT_EQ(destroyed, 1);
}

TEST(Handles, KindIsCheckedOnGetAndClose) {
  std::atomic<int> destroyed{0};
  HANDLE h = open_probe(&destroyed);
  SetLastError(0);
  EXPECT_EQ(kvplat_handle_get(h, KVH_FILE), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // A refused close must leave the handle open, or the matching close below would fail.
  EXPECT_FALSE(kvplat_handle_close(h, KVH_FIND));
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(kvplat_handle_close(h, KVH_OTHER));
  EXPECT_EQ(destroyed, 1);
}

TEST(Handles, DuplicateSharesTheObject) {
  std::atomic<int> destroyed{0};
  HANDLE h = open_probe(&destroyed);
  HANDLE copy = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_NE(copy, h);
  KVPLAT_KOBJ* a = kvplat_handle_get(h, KVH_ANY);
  KVPLAT_KOBJ* b = kvplat_handle_get(copy, KVH_ANY);
  EXPECT_EQ(a, b);
  // Each successful lookup is paid back; a forgotten release would keep the final count at 0.
  kvplat_kobj_release(a);
  kvplat_kobj_release(b);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(destroyed, 0);

  HANDLE moved = nullptr;
  // DUPLICATE_CLOSE_SOURCE closes copy within the call, so moved becomes the only owner and a
  // second close of copy fails.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), copy, GetCurrentProcess(), &moved, 0, FALSE,
                              DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS));
  EXPECT_FALSE(CloseHandle(copy));
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(CloseHandle(moved));
  EXPECT_EQ(destroyed, 1);
}

TEST(Handles, DuplicateRefusesOtherProcessesAndTheProcessItself) {
  std::atomic<int> destroyed{0};
  HANDLE h = open_probe(&destroyed);
  HANDLE copy = nullptr;
  SetLastError(0);
  EXPECT_FALSE(DuplicateHandle((HANDLE)0x1234, h, GetCurrentProcess(), &copy, 0, FALSE, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), h, h, &copy, 0, FALSE, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  // The source here is the process pseudo handle, refused with a code of its own rather than as an
  // invalid handle.
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &copy, 0, FALSE, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(Handles, DuplicateOfCurrentThreadNamesThatThreadEverywhere) {
  HANDLE self = nullptr;
  // GetCurrentThread gives a pseudo handle that means whichever thread uses it; duplicating it
  // yields one bound to this thread.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  EXPECT_NE(self, GetCurrentThread());
  ASSERT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_ABOVE_NORMAL));
  // Another thread sees this thread through the handle, not itself.
  int seen_priority = 0;
  DWORD seen_wait = 0;
  // The raised priority tells this thread from the new one, and a zero time-out answers
  // WAIT_TIMEOUT because this thread is still running.
  std::thread([&] {
    seen_priority = GetThreadPriority(self);
    seen_wait = WaitForSingleObject(self, 0);
  }).join();
  EXPECT_EQ(seen_priority, THREAD_PRIORITY_ABOVE_NORMAL);
  EXPECT_EQ(seen_wait, (DWORD)WAIT_TIMEOUT);
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
  // Later tests may run on this same thread, so it goes back to normal priority.
  SetThreadPriority(self, THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(CloseHandle(self));
}

TEST(Handles, ConcurrentOpenAndCloseNeverMixObjects) {
  std::atomic<int> destroyed{0};
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        KVPLAT_KOBJ* obj = new_probe(&destroyed);
        HANDLE h = kvplat_handle_open(obj);
        KVPLAT_KOBJ* got = kvplat_handle_get(h, KVH_OTHER);
        // The creator's reference is still held, so obj cannot be freed and its address reused
        // before this comparison.
        if (got != obj) ++mismatches;
        if (got) kvplat_kobj_release(got);
        kvplat_kobj_release(obj);
        if (!CloseHandle(h)) ++mismatches;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(destroyed, 8 * 2000);
}

// Lookups from many threads racing with another thread that closes the
// handles they look up: each lookup gets the object still alive, held until
// it lets it go, or nothing; never one being destroyed.
TEST(Handles, LookupsRacingWithClosesGetALiveObjectOrNone) {
  struct Held {
    KVPLAT_KOBJ hdr;
    std::atomic<int> alive{1};
  };
  // Static so that open_held can use it without a capture; the unary plus there turns it into a
  // plain function pointer.
  static auto destroy_held = [](KVPLAT_KOBJ* obj) {
    auto* h = (Held*)obj;
    // Cleared before the delete so that a reader wrongly given a dying object can notice.
    h->alive = 0;
    delete h;
  };
  auto open_held = [] {
    auto* h = new Held;
    kvplat_kobj_init(&h->hdr, KVH_OTHER, +destroy_held);
    HANDLE handle = kvplat_handle_open(&h->hdr);
    kvplat_kobj_release(&h->hdr);
    return handle;
  };
  constexpr int kSlots = 32;
  std::atomic<HANDLE> slots[kSlots];
  for (auto& s : slots) s = open_held();
  std::atomic<bool> done{false};
  std::atomic<int> dead{0}, found{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t)
    readers.emplace_back([&, t] {
      // Starting at t spreads the readers over different slots.
      for (unsigned i = (unsigned)t; !done; ++i) {
        KVPLAT_KOBJ* got = kvplat_handle_get(slots[i % kSlots].load(), KVH_OTHER);
        // Expected when the handle was closed between the load and the lookup.
        if (!got) continue;
        ++found;
        if (((Held*)got)->alive != 1) ++dead;
        kvplat_kobj_release(got);
      }
    });
  // Until the readers, however late they start, have raced with the closes
  // many times.
  for (int round = 0; round < 20000 || found < 20000; ++round) {
    // The replacement is published before the old handle is closed, so readers that loaded the old
    // value race with the close. Round 33 works on slot 1.
    HANDLE old = slots[round % kSlots].exchange(open_held());
    EXPECT_TRUE(CloseHandle(old));
  }
  done = true;
  for (auto& r : readers) r.join();
  for (auto& s : slots) CloseHandle(s.load());
  EXPECT_EQ(dead, 0);
}
