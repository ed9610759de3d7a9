// The process's kernel-object handle table and object reference counts.
//
// A handle value is (generation << 20) | (slot << 2): slot 1 to 2^18-1,
// generation 0 to 2047 counting the reuses of the slot. Closed slots are
// reused oldest first, and each reuse bumps the generation, so a stale handle
// does not reach the object that now holds its slot.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "thread_record.h"
#include "winerror.h"

namespace {

constexpr uint32_t kSlotBits = 18;
constexpr uint32_t kSlotLimit = 1u << kSlotBits;
constexpr uint32_t kGenShift = kSlotBits + 2;
constexpr uint32_t kGenMask = 0x7FF;
constexpr uint32_t kNoSlot = 0;

const HANDLE kCurrentProcess = (HANDLE)(LONG_PTR)-1;
const HANDLE kCurrentThread = (HANDLE)(LONG_PTR)-2;

struct Slot {
  KVPLAT_KOBJ* obj = nullptr;
  uint32_t gen = 0;
  uint32_t next_free = kNoSlot;
};

// Lookups, by far the most frequent use, share the lock; opening and
// closing take it alone (and go first when they wait). A lookup counts itself
// in a share of the readers' count that its thread keeps for its life, each
// share on a cache line of its own, so that the lookups of many threads at
// once do not all write one line (which made that line the bottleneck of
// busy processes). A writer raises its flag, then waits until every share is
// empty; a reader that finds the flag raised steps back and waits for the
// writer to finish.
class TableLock {
 public:
  void lock() {
    writing_.lock();
    writer_.store(true, std::memory_order_seq_cst);
    for (Share& s : shares_) {
      for (int spins = 0; s.readers.load(std::memory_order_seq_cst) != 0; ++spins) {
        if (spins < 64)
          __builtin_ia32_pause();
        else
          sched_yield();
      }
    }
  }
  void unlock() {
    writer_.store(false, std::memory_order_release);
    writing_.unlock();
  }
  void lock_shared() {
    Share& s = mine();
    for (;;) {
      s.readers.fetch_add(1, std::memory_order_seq_cst);
      if (!writer_.load(std::memory_order_seq_cst)) return;
      s.readers.fetch_sub(1, std::memory_order_release);
      // The writer ends before this lock is free.
      std::lock_guard<std::mutex> g(writing_);
    }
  }
  void unlock_shared() { mine().readers.fetch_sub(1, std::memory_order_release); }

 private:
  static constexpr int kShares = 32;
  struct alignas(64) Share {
    std::atomic<int> readers{0};
  };
  Share& mine() {
    static thread_local int share = -1;
    if (share < 0) share = (int)(next_.fetch_add(1, std::memory_order_relaxed) % kShares);
    return shares_[share];
  }
  Share shares_[kShares];
  alignas(64) std::atomic<bool> writer_{false};
  std::mutex writing_;
  std::atomic<unsigned> next_{0};
};

struct Table {
  TableLock lock;
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is never used
  uint32_t free_head = kNoSlot;
  uint32_t free_tail = kNoSlot;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be closed during exit
  return *t;
}

HANDLE make_handle(uint32_t slot, uint32_t gen) {
  return (HANDLE)(UINT_PTR)((gen << kGenShift) | (slot << 2));
}

// The slot of a handle value when it names a live entry; kNoSlot otherwise.
// Called with the table locked.
uint32_t find_slot(Table& t, HANDLE h) {
  auto v = (uint32_t)(UINT_PTR)h;
  if (v & 3) return kNoSlot;
  uint32_t slot = (v >> 2) & (kSlotLimit - 1);
  uint32_t gen = v >> kGenShift;
  if (slot == kNoSlot || slot >= t.slots.size()) return kNoSlot;
  const Slot& s = t.slots[slot];
  return s.obj && s.gen == gen ? slot : kNoSlot;
}

bool kind_matches(const KVPLAT_KOBJ* obj, int kind) { return kind == KVH_ANY || obj->kind == kind; }

}  // namespace

void kvplat_kobj_init(KVPLAT_KOBJ* obj, int kind, void (*destroy)(KVPLAT_KOBJ*)) {
  obj->kind = kind;
  obj->refs = 1;
  obj->destroy = destroy;
  obj->wait = nullptr;
  obj->waiters_first = nullptr;
  obj->waiters_last = nullptr;
  obj->poll_fd = -1;
}

void kvplat_kobj_addref(KVPLAT_KOBJ* obj) { __atomic_add_fetch(&obj->refs, 1, __ATOMIC_RELAXED); }

void kvplat_kobj_release(KVPLAT_KOBJ* obj) {
  if (__atomic_sub_fetch(&obj->refs, 1, __ATOMIC_ACQ_REL) == 0 && obj->destroy) obj->destroy(obj);
}

HANDLE kvplat_handle_open(KVPLAT_KOBJ* obj) {
  if (!obj) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard<TableLock> g(t.lock);
  uint32_t slot = t.free_head;
  if (slot != kNoSlot) {
    t.free_head = t.slots[slot].next_free;
    if (t.free_head == kNoSlot) t.free_tail = kNoSlot;
  } else {
    if (t.slots.size() >= kSlotLimit) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    slot = (uint32_t)t.slots.size();
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot];
  s.obj = obj;
  s.next_free = kNoSlot;
  kvplat_kobj_addref(obj);
  return make_handle(slot, s.gen);
}

KVPLAT_KOBJ* kvplat_handle_get(HANDLE h, int kind) {
  if (h == kCurrentThread && (kind == KVH_ANY || kind == KVH_THREAD)) {
    KVPLAT_KOBJ* self = &kv_thread_self()->hdr;
    kvplat_kobj_addref(self);
    return self;
  }
  Table& t = table();
  std::shared_lock<TableLock> g(t.lock);
  uint32_t slot = find_slot(t, h);
  if (slot == kNoSlot || !kind_matches(t.slots[slot].obj, kind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  KVPLAT_KOBJ* obj = t.slots[slot].obj;
  kvplat_kobj_addref(obj);
  return obj;
}

BOOL kvplat_handle_close(HANDLE h, int kind) {
  if (h == kCurrentProcess || h == kCurrentThread) return TRUE;
  Table& t = table();
  KVPLAT_KOBJ* obj;
  {
    std::lock_guard<TableLock> g(t.lock);
    uint32_t slot = find_slot(t, h);
    if (slot == kNoSlot || !kind_matches(t.slots[slot].obj, kind)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    Slot& s = t.slots[slot];
    obj = s.obj;
    s.obj = nullptr;
    s.gen = (s.gen + 1) & kGenMask;
    if (t.free_tail != kNoSlot)
      t.slots[t.free_tail].next_free = slot;
    else
      t.free_head = slot;
    t.free_tail = slot;
  }
  kvplat_kobj_release(obj);  // outside the lock: destroy functions may close handles
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) { return kvplat_handle_close(hObject, KVH_ANY); }

BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                            HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                            DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwOptions) {
  for (HANDLE process : {hSourceProcessHandle, hTargetProcessHandle}) {
    if (process == kCurrentProcess) continue;
    KVPLAT_KOBJ* other = kvplat_handle_get(process, KVH_PROCESS);
    if (other) {
      kvplat_kobj_release(other);
      SetLastError(ERROR_NOT_SUPPORTED);
    }
    return FALSE;  // last error ERROR_INVALID_HANDLE from kvplat_handle_get otherwise
  }
  if (!lpTargetHandle && !(dwOptions & DUPLICATE_CLOSE_SOURCE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hSourceHandle == kCurrentProcess) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  KVPLAT_KOBJ* obj = kvplat_handle_get(hSourceHandle, KVH_ANY);
  if (!obj) return FALSE;
  HANDLE copy = lpTargetHandle ? kvplat_handle_open(obj) : nullptr;
  kvplat_kobj_release(obj);
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) kvplat_handle_close(hSourceHandle, KVH_ANY);
  if (!lpTargetHandle) return TRUE;
  *lpTargetHandle = copy;
  return copy != nullptr;
}
