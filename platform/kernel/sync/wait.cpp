// Waiting on kernel objects. One process-wide lock guards the waitable state
// of every object and the list of threads waiting. A waiter first tries to
// be satisfied at once; otherwise it joins the list and sleeps on its own
// condition variable. Whoever makes an object signalled satisfies the waiters
// on it in list order, in its own thread and under the lock (taking the
// objects for them), and then wakes them: so a wait-all takes all its objects
// at once, and a pulse reaches exactly the threads that wait at that moment.
#include <errno.h>
#include <pthread.h>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "monoclock.h"
#include "syncobj.h"
#include "synchapi.h"
#include "thread_record.h"
#include "winerror.h"

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;

struct Waiter {
  Waiter* prev = nullptr;
  Waiter* next = nullptr;
  KThread* thread;
  DWORD count;
  KVPLAT_KOBJ* const* objs;
  bool all;
  bool done = false;
  DWORD result = WAIT_TIMEOUT;
};

Waiter* g_first = nullptr;
Waiter* g_last = nullptr;

void enqueue(Waiter* w) {
  w->prev = g_last;
  w->next = nullptr;
  (g_last ? g_last->next : g_first) = w;
  g_last = w;
}

void dequeue(Waiter* w) {
  (w->prev ? w->prev->next : g_first) = w->next;
  (w->next ? w->next->prev : g_last) = w->prev;
}

bool waits_on(const Waiter* w, const KVPLAT_KOBJ* obj) {
  for (DWORD i = 0; i < w->count; ++i)
    if (w->objs[i] == obj) return true;
  return false;
}

// Takes object i for the waiter; TRUE when it was abandoned.
bool take(Waiter* w, DWORD i) {
  KVPLAT_KOBJ* obj = w->objs[i];
  return obj->wait->acquire && obj->wait->acquire(obj, w->thread->tid);
}

// Satisfies the waiter when its condition holds now. With the lock held.
bool try_complete(Waiter* w) {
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
  w->done = true;
  return true;
}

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

void kvplat_wait_unlock(void) { pthread_mutex_unlock(&g_lock); }

void kv_wait_cond(pthread_cond_t* cv) { pthread_cond_wait(cv, &g_lock); }

void kvplat_waitable_wake(KVPLAT_KOBJ* obj) {
  for (Waiter* w = g_first; w;) {
    Waiter* next = w->next;
    if (waits_on(w, obj) && try_complete(w)) {
      dequeue(w);
      pthread_cond_signal(&w->thread->cv);
    }
    w = next;
  }
}

DWORD kvplat_wait_objects(DWORD count, KVPLAT_KOBJ* const* objs, BOOL wait_all, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objs) return fail(ERROR_INVALID_PARAMETER);
  for (DWORD i = 0; i < count; ++i) {
    if (!objs[i] || !objs[i]->wait) return fail(ERROR_INVALID_HANDLE);
    for (DWORD j = 0; wait_all && j < i; ++j)
      if (objs[j] == objs[i]) return fail(ERROR_INVALID_PARAMETER);
  }
  Waiter w;
  w.thread = kv_thread_self();
  w.count = count;
  w.objs = objs;
  w.all = wait_all != FALSE;
  bool virtual_clock = kv_clock_is_virtual();
  int64_t deadline = kv_clock_ns() + (int64_t)milliseconds * 1000000;

  kvplat_wait_lock();
  if (!try_complete(&w) && milliseconds != 0) {
    enqueue(&w);
    while (!w.done) {
      if (milliseconds == INFINITE) {
        kv_wait_cond(&w.thread->cv);
      } else if (virtual_clock) {
        // The virtual clock only moves by kvplat_clock_advance, which wakes
        // every waiter to look at it again; switching it off ends the wait.
        if (!kv_clock_is_virtual() || kv_clock_ns() >= deadline) break;
        kv_wait_cond(&w.thread->cv);
      } else {
        timespec until = kv_timespec_of_ns(deadline);
        if (pthread_cond_timedwait(&w.thread->cv, &g_lock, &until) == ETIMEDOUT) break;
      }
    }
    if (!w.done) dequeue(&w);
  }
  kvplat_wait_unlock();
  return w.result;
}

void kv_wait_clock_moved() {
  kvplat_wait_lock();
  for (Waiter* w = g_first; w; w = w->next) pthread_cond_signal(&w->thread->cv);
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
