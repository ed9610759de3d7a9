// Mutexes: owned by one thread at a time, recursively. When the owner ends
// without releasing, the mutex becomes free and abandoned: the next wait that
// takes it answers WAIT_ABANDONED_0 + its index.
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "syncobj.h"
#include "synchapi.h"
#include "thread_record.h"
#include "winerror.h"

namespace {

// Fields guarded by the wait lock.
struct KMutex {
  KVPLAT_KOBJ hdr;
  DWORD owner = 0;  // thread id, 0 when free
  DWORD recursion = 0;
  bool abandoned = false;
  KMutex* prev = nullptr;  // all mutexes of the process, for abandonment
  KMutex* next = nullptr;
};

KMutex* g_mutexes = nullptr;

BOOL mutex_signalled(KVPLAT_KOBJ* obj, DWORD tid) {
  DWORD owner = ((KMutex*)obj)->owner;
  return owner == 0 || owner == tid;
}

BOOL mutex_acquire(KVPLAT_KOBJ* obj, DWORD tid) {
  auto* m = (KMutex*)obj;
  m->owner = tid;
  ++m->recursion;
  bool abandoned = m->abandoned;
  m->abandoned = false;
  return abandoned;
}

const KVPLAT_WAIT_OPS kMutexOps = {mutex_signalled, mutex_acquire};

void destroy_mutex(KVPLAT_KOBJ* obj) {
  auto* m = (KMutex*)obj;
  kvplat_wait_lock();
  (m->prev ? m->prev->next : g_mutexes) = m->next;
  if (m->next) m->next->prev = m->prev;
  kvplat_wait_unlock();
  kvplat_named_remove(obj);
  delete m;
}

}  // namespace

void kv_mutex_abandon_owned(DWORD tid) {
  for (KMutex* m = g_mutexes; m; m = m->next) {
    if (m->owner != tid) continue;
    m->owner = 0;
    m->recursion = 0;
    m->abandoned = true;
    kvplat_waitable_wake(&m->hdr);
  }
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName) {
  auto* m = new KMutex;
  kvplat_waitable_init(&m->hdr, KVH_MUTEX, destroy_mutex, &kMutexOps);
  // The owner needs a thread record: its end is what abandons the mutex.
  DWORD owner = bInitialOwner ? kv_thread_self()->tid : 0;
  kvplat_wait_lock();
  m->next = g_mutexes;
  if (g_mutexes) g_mutexes->prev = m;
  g_mutexes = m;
  if (owner) mutex_acquire(&m->hdr, owner);
  kvplat_wait_unlock();
  return kv_sync_publish(&m->hdr, lpName);
}

HANDLE WINAPI OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName) {
  return kv_sync_open(lpName, KVH_MUTEX);
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  DWORD self = GetCurrentThreadId();
  return kv_locked<KMutex>(hMutex, KVH_MUTEX, [&](KMutex& m) {
    if (m.owner != self) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--m.recursion == 0) {
      m.owner = 0;
      kvplat_waitable_wake(&m.hdr);
    }
    return TRUE;
  });
}
