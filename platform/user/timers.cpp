// Timers. A timer is no message in the queue: a due timer makes its WM_TIMER
// when the queue is looked at and nothing else is there, and only then is
// its next due time set; so at most one WM_TIMER of a timer is pending.
#include <algorithm>

#include "errhandlingapi.h"
#include "processthreadsapi.h"
#include "sysinfoapi.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

std::vector<WmTimer>::iterator find(WmQueue* q, HWND hwnd, UINT_PTR id) {
  return std::find_if(q->timers.begin(), q->timers.end(),
                      [=](const WmTimer& t) { return t.hwnd == hwnd && t.id == id; });
}

// A thread timer id not in use on the queue.
UINT_PTR new_thread_timer_id(WmQueue* q) {
  static UINT_PTR next = 0;
  do next = next % 0x7FFF + 1;
  while (find(q, nullptr, next) != q->timers.end());
  return next;
}

// The queue of the timers of hwnd (the calling thread's for nullptr);
// nullptr with the last error set when hwnd is no window of this thread.
WmQueue* timer_queue(HWND hwnd) {
  if (!hwnd) return wm_queue_self();
  WmWindow* w = wm_window_or_error(hwnd);
  if (w && w->tid != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return w ? w->queue : nullptr;
}

}  // namespace

void wm_timers_remove_window(WmQueue* q, HWND hwnd) {
  std::erase_if(q->timers, [hwnd](const WmTimer& t) { return t.hwnd == hwnd; });
}

ULONGLONG wm_timers_next_due(WmQueue* q) {
  ULONGLONG due = ~0ull;
  for (const WmTimer& t : q->timers) due = std::min(due, t.due);
  return due;
}

BOOL wm_timers_take(WmQueue* q, HWND filter, ULONGLONG now, bool remove, MSG* msg) {
  WmTimer* first = nullptr;
  for (WmTimer& t : q->timers)
    if (t.due <= now && wm_filter_matches(filter, t.hwnd) && (!first || t.due < first->due)) first = &t;
  if (!first) return FALSE;
  *msg = MSG{first->hwnd, WM_TIMER, first->id, (LPARAM)first->proc, (DWORD)now, {0, 0}};
  if (remove) first->due = now + first->elapse;
  return TRUE;
}

bool wm_timer_has_proc(WmQueue* q, HWND hwnd, UINT_PTR id, LPARAM proc) {
  auto it = find(q, hwnd, id);
  return it != q->timers.end() && (LPARAM)it->proc == proc;
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  UINT elapse = std::clamp(uElapse, kMinimumElapse, kMaximumElapse);
  ULONGLONG due = GetTickCount64() + elapse;
  wm_lock();
  UINT_PTR id = 0;
  if (WmQueue* q = timer_queue(hWnd)) {
    // A window timer may have any id, 0 too; a thread timer's id 0 asks for
    // a new one.
    auto it = hWnd || nIDEvent ? find(q, hWnd, nIDEvent) : q->timers.end();
    UINT_PTR set = hWnd || nIDEvent ? nIDEvent : new_thread_timer_id(q);
    if (it != q->timers.end())
      *it = WmTimer{hWnd, set, elapse, lpTimerFunc, due};
    else
      q->timers.push_back(WmTimer{hWnd, set, elapse, lpTimerFunc, due});
    // 0 is the failure answer: a window timer of id 0 answers 1.
    id = set ? set : 1;
  }
  wm_unlock();
  return id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  wm_lock();
  BOOL ok = FALSE;
  if (WmQueue* q = timer_queue(hWnd)) {
    auto it = find(q, hWnd, uIDEvent);
    if (it != q->timers.end()) {
      q->timers.erase(it);
      ok = TRUE;
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
  }
  wm_unlock();
  return ok;
}
