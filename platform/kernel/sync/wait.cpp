// Waiting on kernel objects. One process-wide lock guards the waitable state
// of every object and the lists of threads waiting. A waiter first tries to
// be satisfied at once; otherwise it joins the list of each object it waits
// on and sleeps on its thread's futex word. Whoever makes an object
// signalled satisfies the waiters on that object in list order, in its own
// thread and under the lock (taking the objects for them), and wakes them
// once it has released the lock: so a wait-all takes all its objects at
// once, a pulse reaches exactly the threads that wait at that moment, and a
// satisfied thread returns without taking the lock again. An object whose
// signal is a descriptor's readability (poll_fd) has nobody to satisfy its
// waiters: a wait that includes one sleeps in poll() on those descriptors
// and its thread's eventfd, and looks at its objects itself when poll()
// returns.
#include <errno.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "monoclock.h"
#include "syncobj.h"
#include "synchapi.h"
#include "thread_record.h"
#include "winerror.h"

struct KvWaiter;

// A waiter's place in the list of one of its objects.
struct KVPLAT_WAIT_LINK {
  KVPLAT_WAIT_LINK* prev;
  KVPLAT_WAIT_LINK* next;
  KvWaiter* waiter;
  KVPLAT_KOBJ* obj;
};

// One thread's wait.
struct KvWaiter {
  KvWaiter* prev = nullptr;  // every waiter, for the virtual clock's wake
  KvWaiter* next = nullptr;
  KThread* thread;
  DWORD count;
  KVPLAT_KOBJ* const* objs;
  bool all;
  // Set last, with release order, by the thread that satisfied the wait.
  bool done = false;
  DWORD result = WAIT_TIMEOUT;
  DWORD links = 0;
  KVPLAT_WAIT_LINK link[MAXIMUM_WAIT_OBJECTS];
};

namespace {

constexpr uint32_t kArmed = 0;
constexpr uint32_t kWoken = 1;
constexpr uint32_t kAsleep = 2;
constexpr uint32_t kPolling = 3;

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

KvWaiter* g_first = nullptr;
KvWaiter* g_last = nullptr;

// The threads this thread has satisfied under the lock and wakes at unlock,
// each with a reference so that its record outlives the wake.
constexpr int kPendingMax = 32;
thread_local KThread* t_pending[kPendingMax];
thread_local int t_pending_count = 0;

// The futex call; a 64-bit time_t on i386 takes the time64 entry point.
long futex(uint32_t* word, int op, uint32_t value, const timespec* until) {
#if defined(SYS_futex_time64)
  if (sizeof(until->tv_sec) == 8)
    return syscall(SYS_futex_time64, word, op, value, until, nullptr, FUTEX_BITSET_MATCH_ANY);
#endif
  return syscall(SYS_futex, word, op, value, until, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void wake_thread(KThread* t) {
  // Acquire too: a thread seen polling has made its eventfd before.
  const uint32_t was = __atomic_exchange_n(&t->wake, kWoken, __ATOMIC_ACQ_REL);
  if (was == kAsleep) {
    futex(&t->wake, FUTEX_WAKE_PRIVATE, 1, nullptr);
  } else if (was == kPolling) {
    const uint64_t one = 1;
    // A full counter (never reached) is readable all the same.
    if (write(t->wake_fd, &one, sizeof one) < 0) {
    }
  }
}

void flush_pending() {
  for (int i = 0; i < t_pending_count; ++i) {
    wake_thread(t_pending[i]);
    kvplat_kobj_release(&t_pending[i]->hdr);
  }
  t_pending_count = 0;
}

// With the lock held: the thread is woken at unlock (a full list of pending
// wakes is woken at once, under the lock).
void wake_later(KThread* t) {
  if (t_pending_count == kPendingMax) flush_pending();
  kvplat_kobj_addref(&t->hdr);
  t_pending[t_pending_count++] = t;
}

// Sleeps until woken or until the absolute monotonic time (nullptr: no
// limit); false once the time has passed.
bool sleep_until(KThread* t, const timespec* until) {
  uint32_t armed = kArmed;
  if (!__atomic_compare_exchange_n(&t->wake, &armed, kAsleep, false, __ATOMIC_ACQUIRE, __ATOMIC_ACQUIRE))
    return true;  // woken already
  const long r = futex(&t->wake, FUTEX_WAIT_BITSET_PRIVATE, kAsleep, until);
  return !(r != 0 && errno == ETIMEDOUT);
}

// Without an eventfd a polling thread looks for wakes this often.
constexpr int kPollSliceMs = 10;

// Sleeps in poll() until one of the n descriptors is readable, the thread is
// woken, or the absolute monotonic time in ns (-1: no limit) has passed;
// false once the time has passed. A wake that comes after poll() returned
// leaves the eventfd readable: the next such sleep then returns at once and
// drains it (one more look).
bool poll_until(KThread* t, const int* fds, DWORD n, int64_t until) {
  if (t->wake_fd < 0) t->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  uint32_t armed = kArmed;
  if (!__atomic_compare_exchange_n(&t->wake, &armed, kPolling, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    return true;  // woken already
  pollfd p[MAXIMUM_WAIT_OBJECTS + 1];
  for (DWORD i = 0; i < n; ++i) p[i] = pollfd{fds[i], POLLIN, 0};
  DWORD count = n;
  if (t->wake_fd >= 0) p[count++] = pollfd{t->wake_fd, POLLIN, 0};
  int timeout = -1;
  if (until >= 0) {
    const int64_t left = until - kv_clock_ns();
    timeout = left <= 0 ? 0 : (int)((left + 999999) / 1000000);
  }
  if (t->wake_fd < 0 && (timeout < 0 || timeout > kPollSliceMs)) timeout = kPollSliceMs;
  const int r = poll(p, count, timeout);
  if (t->wake_fd >= 0 && r > 0 && p[n].revents) {
    uint64_t value;
    if (read(t->wake_fd, &value, sizeof value) < 0) {
    }
  }
  return !(r == 0 && until >= 0 && kv_clock_ns() >= until);
}

void link_object(KVPLAT_WAIT_LINK* l, KVPLAT_KOBJ* obj, KvWaiter* w) {
  l->prev = obj->waiters_last;
  l->next = nullptr;
  l->waiter = w;
  l->obj = obj;
  (obj->waiters_last ? obj->waiters_last->next : obj->waiters_first) = l;
  obj->waiters_last = l;
}

void unlink_object(KVPLAT_WAIT_LINK* l) {
  KVPLAT_KOBJ* obj = l->obj;
  (l->prev ? l->prev->next : obj->waiters_first) = l->next;
  (l->next ? l->next->prev : obj->waiters_last) = l->prev;
}

// Joins the lists: the global one and, once, that of each distinct object.
void enqueue(KvWaiter* w) {
  w->prev = g_last;
  w->next = nullptr;
  (g_last ? g_last->next : g_first) = w;
  g_last = w;
  for (DWORD i = 0; i < w->count; ++i) {
    bool seen = false;
    for (DWORD j = 0; j < i && !seen; ++j) seen = w->objs[j] == w->objs[i];
    if (!seen) link_object(&w->link[w->links++], w->objs[i], w);
  }
}

void dequeue(KvWaiter* w) {
  (w->prev ? w->prev->next : g_first) = w->next;
  (w->next ? w->next->prev : g_last) = w->prev;
  for (DWORD i = 0; i < w->links; ++i) unlink_object(&w->link[i]);
  w->links = 0;
}

// Takes object i for the waiter; TRUE when it was abandoned.
bool take(KvWaiter* w, DWORD i) {
  KVPLAT_KOBJ* obj = w->objs[i];
  return obj->wait->acquire && obj->wait->acquire(obj, w->thread->tid);
}

// Works out the waiter's result when its condition holds now, taking the
// objects for it. With the lock held.
bool try_satisfy(KvWaiter* w) {
  DWORD tid = w->thread->tid;
  if (w->all) {
    for (DWORD i = 0; i < w->count; ++i)
      if (!w->objs[i]->wait->signalled(w->objs[i], tid)) return false;
    w->result = WAIT_OBJECT_0;
    for (DWORD i = 0; i < w->count; ++i)
      if (take(w, i) && w->result == WAIT_OBJECT_0) w->result = WAIT_ABANDONED_0 + i;
  } else {
    DWORD i = 0;
    while (i < w->count && !w->objs[i]->wait->signalled(w->objs[i], tid)) ++i;
    if (i == w->count) return false;
    w->result = (take(w, i) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
  }
  return true;
}

bool is_done(const KvWaiter* w) { return __atomic_load_n(&w->done, __ATOMIC_ACQUIRE); }

DWORD fail(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

}  // namespace

void kvplat_waitable_init(KVPLAT_KOBJ* obj, int kind, void (*destroy)(KVPLAT_KOBJ*),
                          const KVPLAT_WAIT_OPS* ops) {
  kvplat_kobj_init(obj, kind, destroy);
  obj->wait = ops;
}

void kvplat_wait_lock(void) { pthread_mutex_lock(&g_lock); }

void kvplat_wait_unlock(void) {
  pthread_mutex_unlock(&g_lock);
  if (t_pending_count) flush_pending();
}

void kv_wait_cond(pthread_cond_t* cv) {
  // The threads satisfied so far are not kept waiting for this sleep.
  if (t_pending_count) flush_pending();
  pthread_cond_wait(cv, &g_lock);
}

void kvplat_waitable_wake(KVPLAT_KOBJ* obj) {
  for (KVPLAT_WAIT_LINK* l = obj->waiters_first; l;) {
    // Satisfying a waiter unlinks only its own links, one per object.
    KVPLAT_WAIT_LINK* next = l->next;
    KvWaiter* w = l->waiter;
    // A thread still waiting had none of its objects signalled before this
    // wake, so once this object is taken (an auto-reset event, a semaphore's
    // last unit) nobody further down its list can be satisfied.
    if (!obj->wait->signalled(obj, w->thread->tid)) break;
    if (try_satisfy(w)) {
      KThread* t = w->thread;
      dequeue(w);
      __atomic_store_n(&w->done, true, __ATOMIC_RELEASE);  // w may be gone from here on
      wake_later(t);
    }
    l = next;
  }
}

DWORD kvplat_wait_objects(DWORD count, KVPLAT_KOBJ* const* objs, BOOL wait_all, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objs) return fail(ERROR_INVALID_PARAMETER);
  for (DWORD i = 0; i < count; ++i) {
    if (!objs[i] || !objs[i]->wait) return fail(ERROR_INVALID_HANDLE);
    for (DWORD j = 0; wait_all && j < i; ++j)
      if (objs[j] == objs[i]) return fail(ERROR_INVALID_PARAMETER);
  }
  KvWaiter w;
  KThread* self = kv_thread_self();
  w.thread = self;
  w.count = count;
  w.objs = objs;
  w.all = wait_all != FALSE;
  const bool virtual_clock = kv_clock_is_virtual();
  const int64_t deadline = kv_clock_ns() + (int64_t)milliseconds * 1000000;

  kvplat_wait_lock();
  if (try_satisfy(&w)) {
    kvplat_wait_unlock();
    return w.result;
  }
  if (milliseconds == 0) {
    kvplat_wait_unlock();
    return WAIT_TIMEOUT;
  }
  __atomic_store_n(&self->wake, kArmed, __ATOMIC_RELAXED);
  enqueue(&w);
  kvplat_wait_unlock();

  // The descriptors of the objects signalled by their readability.
  int fds[MAXIMUM_WAIT_OBJECTS];
  DWORD polled = 0;
  for (DWORD i = 0; i < count; ++i)
    if (objs[i]->poll_fd >= 0) fds[polled++] = objs[i]->poll_fd;
  const timespec until = kv_timespec_of_ns(deadline);
  // One sleep: on the futex word, or in poll() when descriptors are waited for.
  auto sleep = [&](bool limited) {
    if (polled) return poll_until(self, fds, polled, limited ? deadline : -1);
    return sleep_until(self, limited ? &until : nullptr);
  };
  for (;;) {
    if (is_done(&w)) return w.result;
    bool more = true;
    if (milliseconds == INFINITE) {
      sleep(false);
    } else if (virtual_clock) {
      // The virtual clock only moves by kvplat_clock_advance, which wakes
      // every waiter to look at it again; switching it off ends the wait.
      if (!kv_clock_is_virtual() || kv_clock_ns() >= deadline)
        more = false;
      else
        sleep(false);
    } else {
      more = sleep(true);
    }
    // Re-armed before the next look, so a wake from here on is not missed
    // (a late wake meant for an earlier wait only costs one more look).
    // (A full barrier: the looks below must not pass it.)
    __atomic_exchange_n(&self->wake, kArmed, __ATOMIC_SEQ_CST);
    if (polled && !is_done(&w)) {
      // Nobody satisfies a wait for a descriptor: the waiter looks itself.
      kvplat_wait_lock();
      const bool now = !is_done(&w) && try_satisfy(&w);
      if (now) dequeue(&w);
      kvplat_wait_unlock();
      if (now) return w.result;
    }
    if (!more) break;
  }
  kvplat_wait_lock();
  if (!is_done(&w)) dequeue(&w);
  kvplat_wait_unlock();
  return w.result;
}

void kv_wait_clock_moved() {
  kvplat_wait_lock();
  for (KvWaiter* w = g_first; w; w = w->next) wake_later(w->thread);
  kvplat_wait_unlock();
}

DWORD WINAPI WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                    DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) return fail(ERROR_INVALID_PARAMETER);
  KVPLAT_KOBJ* objs[MAXIMUM_WAIT_OBJECTS];
  DWORD got = 0;
  while (got < nCount && (objs[got] = kvplat_handle_get(lpHandles[got], KVH_ANY))) ++got;
  DWORD result = got == nCount ? kvplat_wait_objects(nCount, objs, bWaitAll, dwMilliseconds) : WAIT_FAILED;
  DWORD error = GetLastError();
  for (DWORD i = 0; i < got; ++i) kvplat_kobj_release(objs[i]);
  if (result == WAIT_FAILED) SetLastError(error);
  return result;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}
