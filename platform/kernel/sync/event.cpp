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
  bool state;  // guarded by the wait lock
};

BOOL event_signalled(KVPLAT_KOBJ* obj, DWORD) { return ((KEvent*)obj)->state; }

BOOL event_acquire(KVPLAT_KOBJ* obj, DWORD) {
  auto* e = (KEvent*)obj;
  if (!e->manual) e->state = false;
  return FALSE;
}

const KVPLAT_WAIT_OPS kEventOps = {event_signalled, event_acquire};

void destroy_event(KVPLAT_KOBJ* obj) {
  kvplat_named_remove(obj);
  delete (KEvent*)obj;
}

// Sets the state of the event; signalling satisfies the waiters it can.
BOOL set_state(HANDLE h, bool signal, bool pulse) {
  return kv_locked<KEvent>(h, KVH_EVENT, [&](KEvent& e) {
    e.state = signal;
    if (signal) kvplat_waitable_wake(&e.hdr);
    if (pulse) e.state = false;
    return TRUE;
  });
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
