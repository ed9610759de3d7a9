// Shared helpers of the synchronisation objects of this module.
#ifndef KV_SYNC_SYNCOBJ_H
#define KV_SYNC_SYNCOBJ_H
#include <pthread.h>

#include "kvplat_handles.h"

// Runs fn(object) with the wait lock held on the object of a handle of the
// kind. FALSE (last error from the lookup) for a handle of another kind,
// else fn's answer.
template <typename T, typename Fn>
BOOL kv_locked(HANDLE h, int kind, Fn fn) {
  KVPLAT_KOBJ* obj = kvplat_handle_get(h, kind);
  if (!obj) return FALSE;
  kvplat_wait_lock();
  BOOL ok = fn(*(T*)obj);
  kvplat_wait_unlock();
  kvplat_kobj_release(obj);
  return ok;
}

// Sleeps on cv with the wait lock held (kvplat_wait_lock), which it releases
// meanwhile.
void kv_wait_cond(pthread_cond_t* cv);

// A handle for a new event, mutex or semaphore: registers it under name
// (NULL or "" for none) and opens a handle. When the name exists with the
// same kind, the existing object gets the handle (last error
// ERROR_ALREADY_EXISTS); otherwise last error is ERROR_SUCCESS. The creator's
// reference to obj is consumed in every case; NULL on failure.
HANDLE kv_sync_publish(KVPLAT_KOBJ* obj, LPCSTR name);
// A handle for the existing named object of the kind (OpenEventA and kin).
HANDLE kv_sync_open(LPCSTR name, int kind);

// With the wait lock held: every mutex owned by thread tid becomes free and
// abandoned. Called when the thread ends.
void kv_mutex_abandon_owned(DWORD tid);

#endif
