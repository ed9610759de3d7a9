// Critical sections: recursive locks that live entirely in their 24-byte
// record. LockCount is a futex word: -1 free, 0 owned, 1 owned and a thread
// may sleep on it. OwningThread and RecursionCount are written only by the
// owner; another thread reading OwningThread never sees itself there.
//
// The owner is named by its thread pointer (the address of the thread's own
// control block, which the thread register points at), not by its thread
// id: reading it is one instruction, where the id is a thread-storage read
// through the loader's lookup call (every library here is loaded by dlopen,
// so no cheaper storage model is open to it), and entry and exit each asked
// for it. The pointer is unique among live threads. A thread that ends
// while it owns a section leaves the section's state undefined (as Windows
// documents); a later thread given the same control block may then be
// taken for the owner.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "synchapi.h"

namespace {

constexpr LONG kFree = -1;
constexpr LONG kOwned = 0;
constexpr LONG kContended = 1;
// Spin counts above this are flags (the high bit asks Windows to preallocate).
constexpr DWORD kSpinMask = 0x00FFFFFF;

void futex_wait(LONG* word, LONG value) {
  syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

__attribute__((noinline)) void futex_wake_one(LONG* word) { syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0); }

bool try_lock(LPCRITICAL_SECTION cs) {
  LONG expected = kFree;
  return __atomic_compare_exchange_n(&cs->LockCount, &expected, kOwned, false, __ATOMIC_ACQUIRE,
                                     __ATOMIC_RELAXED);
}

// The road of a section another thread holds: spins, then sleeps on the
// futex word. Kept out of line, so that entry and exit of a free section
// set up nothing for the system calls.
__attribute__((noinline)) void lock_contended(LPCRITICAL_SECTION cs) {
  for (ULONG_PTR spin = __atomic_load_n(&cs->SpinCount, __ATOMIC_RELAXED); spin > 0; --spin) {
    __builtin_ia32_pause();
    if (try_lock(cs)) return;
  }
  LONG seen = kFree;
  if (__atomic_compare_exchange_n(&cs->LockCount, &seen, kOwned, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
    return;
  if (seen != kContended) seen = __atomic_exchange_n(&cs->LockCount, kContended, __ATOMIC_ACQUIRE);
  while (seen != kFree) {
    futex_wait(&cs->LockCount, kContended);
    seen = __atomic_exchange_n(&cs->LockCount, kContended, __ATOMIC_ACQUIRE);
  }
}

void lock(LPCRITICAL_SECTION cs) {
  if (!try_lock(cs)) lock_contended(cs);
}

void unlock(LPCRITICAL_SECTION cs) {
  if (__atomic_exchange_n(&cs->LockCount, kFree, __ATOMIC_RELEASE) == kContended) futex_wake_one(&cs->LockCount);
}

HANDLE owner_of(LPCRITICAL_SECTION cs) { return __atomic_load_n(&cs->OwningThread, __ATOMIC_RELAXED); }

void take(LPCRITICAL_SECTION cs, HANDLE self) {
  __atomic_store_n(&cs->OwningThread, self, __ATOMIC_RELAXED);
  cs->RecursionCount = 1;
}

HANDLE self_id() { return (HANDLE)__builtin_thread_pointer(); }

}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  InitializeCriticalSectionAndSpinCount(lpCriticalSection, 0);
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
  lpCriticalSection->DebugInfo = nullptr;
  lpCriticalSection->LockCount = kFree;
  lpCriticalSection->RecursionCount = 0;
  lpCriticalSection->OwningThread = nullptr;
  lpCriticalSection->LockSemaphore = nullptr;
  lpCriticalSection->SpinCount = dwSpinCount & kSpinMask;
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  HANDLE self = self_id();
  if (owner_of(lpCriticalSection) == self) {
    ++lpCriticalSection->RecursionCount;
    return;
  }
  lock(lpCriticalSection);
  take(lpCriticalSection, self);
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  HANDLE self = self_id();
  if (owner_of(lpCriticalSection) == self) {
    ++lpCriticalSection->RecursionCount;
    return TRUE;
  }
  if (!try_lock(lpCriticalSection)) return FALSE;
  take(lpCriticalSection, self);
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (owner_of(lpCriticalSection) != self_id()) return;
  if (--lpCriticalSection->RecursionCount > 0) return;
  __atomic_store_n(&lpCriticalSection->OwningThread, (HANDLE) nullptr, __ATOMIC_RELAXED);
  unlock(lpCriticalSection);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {}
