// Semaphores: a count between 0 and a maximum; each satisfied wait takes one.
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "syncobj.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

struct KSemaphore {
  // First member, because the callbacks cast the header pointer to KSemaphore.
  KVPLAT_KOBJ hdr;
  LONG count;  // guarded by the wait lock
  LONG max;
};

BOOL semaphore_signalled(KVPLAT_KOBJ* obj, DWORD) { return ((KSemaphore*)obj)->count > 0; }

BOOL semaphore_acquire(KVPLAT_KOBJ* obj, DWORD) {
  // Relies on semaphore_signalled having held under the same wait lock; otherwise the count would
  // drop below 0.
  --((KSemaphore*)obj)->count;
  // A semaphore has no owner, so it is never reported as abandoned.
  return FALSE;
}

const KVPLAT_WAIT_OPS kSemaphoreOps = {semaphore_signalled, semaphore_acquire};

void destroy_semaphore(KVPLAT_KOBJ* obj) {
  // The name table holds a bare pointer, so the entry goes before the memory does.
  kvplat_named_remove(obj);
  delete (KSemaphore*)obj;
}

}  // namespace

HANDLE WINAPI CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                               LONG lMaximumCount, LPCSTR lpName) {
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* s = new KSemaphore;
  kvplat_waitable_init(&s->hdr, KVH_SEMAPHORE, destroy_semaphore, &kSemaphoreOps);
  // Both fields are set before publishing makes the object reachable. If the name already exists,
  // this object is dropped and the existing counts stand.
  s->count = lInitialCount;
  s->max = lMaximumCount;
  return kv_sync_publish(&s->hdr, lpName);
}

HANDLE WINAPI OpenSemaphoreA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName) {
  return kv_sync_open(lpName, KVH_SEMAPHORE);
}

BOOL WINAPI ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  if (lReleaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return kv_locked<KSemaphore>(hSemaphore, KVH_SEMAPHORE, [&](KSemaphore& s) {
    // Widened because the sum can exceed a LONG. A release is all or nothing: adding 2 to 2 with a
    // maximum of 3 leaves 2.
    if ((int64_t)s.count + lReleaseCount > s.max) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (lpPreviousCount) *lpPreviousCount = s.count;
    s.count += lReleaseCount;
    kvplat_waitable_wake(&s.hdr);
    return TRUE;
  });
}
