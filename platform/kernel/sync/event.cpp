// Events: manual-reset events stay signalled until reset; auto-reset events
// let one waiter through per signal.
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "syncobj.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

struct KEvent {
  KVPLAT_KOBJ hdr;
  bool manual;
  bool state;  // changed under the wait lock, read without it by set_state
};

BOOL event_signalled(KVPLAT_KOBJ* obj, DWORD) { return ((KEvent*)obj)->state; }

BOOL event_acquire(KVPLAT_KOBJ* obj, DWORD) {
  auto* e = (KEvent*)obj;
  if (!e->manual) __atomic_store_n(&e->state, false, __ATOMIC_RELEASE);
  return FALSE;
}

const KVPLAT_WAIT_OPS kEventOps = {event_signalled, event_acquire};

void destroy_event(KVPLAT_KOBJ* obj) {
  kvplat_named_remove(obj);
  delete (KEvent*)obj;
}

// Sets the state of the event; signalling satisfies the waiters it can. An
// event already in the state asked is left as it is without the wait lock:
// setting a signalled event or resetting an unsignalled one changes nothing
// for any waiter (the wait lock is shared by every wait of the process, and
// an overlapped operation that completes at once sets its event each time).
BOOL set_state(HANDLE h, bool signal, bool pulse) {
  KVPLAT_KOBJ* obj = kvplat_handle_get(h, KVH_EVENT);
  if (!obj) return FALSE;
  auto& e = *(KEvent*)obj;
  // A full barrier either way, as the locked road gives.
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  if (pulse || __atomic_load_n(&e.state, __ATOMIC_ACQUIRE) != signal) {
    kvplat_wait_lock();
    __atomic_store_n(&e.state, signal, __ATOMIC_RELEASE);
    if (signal) kvplat_waitable_wake(&e.hdr);
    if (pulse) __atomic_store_n(&e.state, false, __ATOMIC_RELEASE);
    kvplat_wait_unlock();
  }
  kvplat_kobj_release(obj);
  return TRUE;
}

}  // namespace

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCSTR lpName) {
  auto* e = new KEvent;
  kvplat_waitable_init(&e->hdr, KVH_EVENT, destroy_event, &kEventOps);
  e->manual = bManualReset != FALSE;
  e->state = bInitialState != FALSE;
  return kv_sync_publish(&e->hdr, lpName);
}

HANDLE WINAPI OpenEventA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName) {
  return kv_sync_open(lpName, KVH_EVENT);
}

BOOL WINAPI SetEvent(HANDLE hEvent) { return set_state(hEvent, true, false); }

BOOL WINAPI ResetEvent(HANDLE hEvent) { return set_state(hEvent, false, false); }

BOOL WINAPI PulseEvent(HANDLE hEvent) { return set_state(hEvent, true, true); }
