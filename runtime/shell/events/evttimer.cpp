// The script timers of the process: one table of timer ids with the
// session each belongs to, shared by the sessions of all threads behind a
// lock, and the timer procedure that serves their ticks with the
// application's idle event.
#include <mutex>

#include "evtfire_local.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "kvsysslots.h"

namespace {

constexpr uint32_t kTimers = 128;
constexpr uint32_t kIdleSlot = KV_SYSSLOT_APPLICATION_IDLE;

struct Entry {
  uint32_t timer_id;
  obThis* session;
};

std::mutex table_lock;
Entry table[kTimers];

}  // namespace

int32_t KVAPI FN_TimerAdd(uint32_t timer_id, obThis* C) {
  if (!timer_id || !C) return 0;
  std::lock_guard<std::mutex> hold(table_lock);
  Entry* free_entry = nullptr;
  for (Entry& e : table) {
    if (e.timer_id == timer_id) {
      e.session = C;
      return 1;
    }
    if (!free_entry && !e.timer_id) free_entry = &e;
  }
  if (!free_entry) return 0;
  *free_entry = {timer_id, C};
  return 1;
}

void KVAPI FN_TimerRemove(uint32_t timer_id) {
  if (!timer_id) return;
  std::lock_guard<std::mutex> hold(table_lock);
  for (Entry& e : table)
    if (e.timer_id == timer_id) e = {0, nullptr};
}

obThis* KVAPI FN_TimerSession(uint32_t timer_id) {
  if (!timer_id) return nullptr;
  std::lock_guard<std::mutex> hold(table_lock);
  for (const Entry& e : table)
    if (e.timer_id == timer_id) return e.session;
  return nullptr;
}

void CALLBACK FN_EvtTimerWnd(HWND, UINT, UINT_PTR id, DWORD time) {
  obThis* C = FN_TimerSession((uint32_t)id);
  FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  if (!rt) return;
  if ((time - rt->last_input_tick) / 1000 < rt->idle_interval) return;
  FN_EvtFireVtbl(C, (struct OB_OBJECT*)rt->application_object, kIdleSlot);
  rt->last_input_tick = time;
}
