// The process-wide timer manager: the list of running timers of timing
// objects, the thread timers behind them and the callback that runs a
// timing object's event when its timer elapses.
#include <stdlib.h>

#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "obtimer.h"
#include "processthreadsapi.h"
#include "kvsysslots.h"

namespace {

OB_TIMER_MGR* volatile g_manager = nullptr;

OB_OBJECT* instance_of(const OB_TIMER_RECORD* record) {
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(record->instance));
}

void unlink(OB_TIMER_MGR* mgr, OB_TIMER_NODE* node) {
  (node->prev ? node->prev->next : mgr->head) = node->next;
  (node->next ? node->next->prev : mgr->tail) = node->prev;
}

// Kills the node's timer and frees the node and its record; under the lock.
// A thread timer can only be killed by its own thread: one stopped from
// another thread is killed when it next elapses and is no longer listed.
void remove_node(OB_TIMER_MGR* mgr, OB_TIMER_NODE* node) {
  if (node->record->thread == GetCurrentThreadId()) KillTimer(nullptr, node->record->id);
  unlink(mgr, node);
  if (OB_OBJECT* inst = instance_of(node->record)) ob_inst_reflist_remove(inst, &node->record->instance);
  free(node->record);
  free(node);
}

}  // namespace

// The first caller makes the manager; when several threads race, the one
// whose compare-exchange installs its copy wins and the others drop theirs.
OBEXPORT int32_t OBAPI ob_get_timer_object_mgr(OB_TIMER_MGR** out) {
  OB_TIMER_MGR* mgr = g_manager;
  if (!mgr) {
    auto* made = static_cast<OB_TIMER_MGR*>(calloc(1, sizeof(OB_TIMER_MGR)));
    if (!made) {
      *out = nullptr;
      return OB_E_FAIL;
    }
    InitializeCriticalSection(&made->lock);
    mgr = static_cast<OB_TIMER_MGR*>(
        InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_manager), made, nullptr));
    if (mgr) {
      DeleteCriticalSection(&made->lock);
      free(made);
    } else {
      mgr = made;
    }
  }
  *out = mgr;
  return 0;
}

OBEXPORT int32_t OBAPI ob_timer_mgr_start(OB_TIMER_MGR* mgr, OB_OBJECT* inst, uint32_t milliseconds) {
  UINT_PTR id = SetTimer(nullptr, 0, milliseconds, obTimerProc);
  if (!id) return OB_E_FAIL;
  auto* record = static_cast<OB_TIMER_RECORD*>(calloc(1, sizeof(OB_TIMER_RECORD)));
  auto* node = static_cast<OB_TIMER_NODE*>(calloc(1, sizeof(OB_TIMER_NODE)));
  if (!record || !node || ob_inst_reflist_add(inst, &record->instance, 0) < 0) {
    free(record);
    free(node);
    KillTimer(nullptr, id);
    return OB_E_FAIL;
  }
  record->instance = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst));
  record->id = id;
  record->thread = GetCurrentThreadId();
  node->record = record;
  EnterCriticalSection(&mgr->lock);
  node->prev = mgr->tail;
  (mgr->tail ? mgr->tail->next : mgr->head) = node;
  mgr->tail = node;
  LeaveCriticalSection(&mgr->lock);
  return 0;
}

OBEXPORT int32_t OBAPI ob_timer_mgr_stop(OB_TIMER_MGR* mgr, OB_OBJECT* inst) {
  EnterCriticalSection(&mgr->lock);
  for (OB_TIMER_NODE* n = mgr->head; n; n = n->next) {
    if (instance_of(n->record) != inst) continue;
    remove_node(mgr, n);
    break;
  }
  LeaveCriticalSection(&mgr->lock);
  return 1;
}

// The event runs outside the lock: it may start or stop timers itself. A
// timer of this callback that is not listed (any more) is killed.
OBEXPORT int32_t OBAPI ob_timer_mgr_fire(OB_TIMER_MGR* mgr, UINT_PTR id) {
  const DWORD thread = GetCurrentThreadId();
  EnterCriticalSection(&mgr->lock);
  OB_TIMER_NODE* n = mgr->head;
  while (n && (n->record->id != id || n->record->thread != thread)) n = n->next;
  OB_OBJECT* inst = n ? instance_of(n->record) : nullptr;
  if (n && !inst) remove_node(mgr, n);
  LeaveCriticalSection(&mgr->lock);
  if (!n) KillTimer(nullptr, id);
  if (!inst) return OB_E_FAIL;
  OB_RUNTIME_CLASS* cls = nullptr;
  inst->get_runtime_class(&cls);
  OT_DATA_NODE result{};
  return inst->invoke_static(cls, KV_SYSSLOT_TIMING_TIMER, 0, nullptr, &result);
}

OBEXPORT uint32_t OBAPI ob_timer_mgr_count(OB_TIMER_MGR* mgr) {
  uint32_t count = 0;
  EnterCriticalSection(&mgr->lock);
  for (OB_TIMER_NODE* n = mgr->head; n; n = n->next) ++count;
  LeaveCriticalSection(&mgr->lock);
  return count;
}

OBEXPORT void CALLBACK obTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  OB_TIMER_MGR* mgr = nullptr;
  if (ob_get_timer_object_mgr(&mgr) == 0) ob_timer_mgr_fire(mgr, id);
}
