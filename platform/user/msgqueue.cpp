// Posting, sending, retrieving and dispatching messages.
#include <algorithm>

#include "dde.h"
#include "dialog.h"
#include "errhandlingapi.h"
#include "kvdde_bridge.h"
#include "kvplat_sends.h"
#include "kvplat_post.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "winerror.h"
#include "wm_input.h"
#include "wm_inputscript.h"
#include "wm_paint.h"
#include "wm_state.h"

namespace {

constexpr size_t kMaxPosted = 10000;
constexpr DWORD kPostedBits = QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
const HWND kThreadOnly = (HWND)(LONG_PTR)-1;

bool in_range(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// With the lock held: queues a posted message.
BOOL post(WmQueue* q, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (!q || !q->alive) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  if (q->posted.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  q->posted.push_back(MSG{hwnd, msg, wparam, lparam, GetTickCount(), wm_cursor_pos()});
  wm_queue_wake(q, kPostedBits);
  return TRUE;
}

// Serves a message sent from another thread: runs the window procedure and
// hands the answer back. Called and returning with the lock held.
void serve(WmQueue* q, WmSent* s) {
  WmSent* outer = q->serving;
  q->serving = s;
  wm_unlock();
  LRESULT result = wm_call_proc(s->hwnd, s->msg, s->wparam, s->lparam);
  wm_lock();
  q->serving = outer;
  if (s->abandoned) {  // the sender has left
    delete s;
    return;
  }
  s->result = result;
  s->done = true;  // the sender may leave (and s go) once the lock is released
  wm_queue_wake(s->sender, kWakeReply);
}

// With the lock held: serves every message sent to q.
void serve_all(WmQueue* q) {
  while (!q->sent.empty()) {
    WmSent* s = q->sent.front();
    q->sent.pop_front();
    serve(q, s);
  }
}

// With the lock held: the message retrieval step of PeekMessage/GetMessage:
// posted messages, WM_QUIT, input, timers, then WM_PAINT.
BOOL take(WmQueue* q, MSG* out, HWND filter, UINT lo, UINT hi, UINT flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  DWORD kinds = flags >> 16 ? flags >> 16 : QS_ALLINPUT;
  if (kinds & QS_POSTMESSAGE) {
    if (!filter && !lo && !hi && !q->posted.empty()) {
      // No filter: the first posted message, as the search below would find it.
      *out = q->posted.front();
      if (remove) {
        q->posted.pop_front();
        wm_release_taken(q, *out);
      }
      return TRUE;
    }
    for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
      if (!in_range(it->message, lo, hi) || !wm_filter_matches(filter, it->hwnd)) continue;
      *out = *it;
      if (remove && it == q->posted.begin())
        q->posted.pop_front();
      else if (remove)
        q->posted.erase(it);
      if (remove) wm_release_taken(q, *out);
      return TRUE;
    }
    if (q->quit && in_range(WM_QUIT, lo, hi)) {
      *out = MSG{nullptr, WM_QUIT, (WPARAM)q->quit_code, 0, GetTickCount(), {0, 0}};
      if (remove) q->quit = false;
      return TRUE;
    }
  }
  if (kinds & QS_INPUT) {
    for (auto it = q->input.begin(); it != q->input.end(); ++it) {
      if (!in_range(it->message, lo, hi) || !wm_filter_matches(filter, it->hwnd)) continue;
      *out = *it;
      if (remove) {
        q->input.erase(it);
        wm_input_taken(q, *out);
      }
      return TRUE;
    }
  }
  if ((kinds & QS_TIMER) && in_range(WM_TIMER, lo, hi) && wm_timers_take(q, filter, GetTickCount64(), remove, out))
    return TRUE;
  if ((kinds & QS_PAINT) && in_range(WM_PAINT, lo, hi)) {
    if (HWND due = wm_paint_due(q, filter)) {
      // WM_PAINT stays due until the window's update region is validated.
      *out = MSG{due, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
      return TRUE;
    }
  }
  return FALSE;
}

// One look at the calling thread's queue: serves the sent messages, then
// takes a message as PeekMessage does.
BOOL peek(WmQueue* q, MSG* out, HWND filter, UINT lo, UINT hi, UINT flags) {
  wm_queue_clear(q, QS_ALLINPUT | QS_ALLPOSTMESSAGE);
  serve_all(q);
  BOOL got = take(q, out, filter, lo, hi, flags);
  if (got) {
    q->last_time = out->time;
    q->last_pos = (DWORD)(((WORD)out->pt.y << 16) | (WORD)out->pt.x);
  }
  return got;
}

// With the lock held: the milliseconds until the next timer is due.
DWORD until_next_timer(WmQueue* q) {
  ULONGLONG due = wm_timers_next_due(q);
  if (due == ~0ull) return INFINITE;
  ULONGLONG now = GetTickCount64();
  return due <= now ? 0 : (DWORD)std::min<ULONGLONG>(due - now, INFINITE - 1);
}

// A cross-thread send: queue it to the receiver and wait for the answer,
// serving meanwhile what is sent to this thread. A thread whose sends are
// refused gets 0 at once, also for a send it is waiting on. Called with the
// lock held.
LRESULT send_across(WmQueue* target, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WmQueue* self = wm_queue_self();
  if (self->sends_refused) return 0;
  WmSent* s = new WmSent{hwnd, msg, wparam, lparam, self};
  target->sent.push_back(s);
  wm_queue_wake(target, QS_SENDMESSAGE);
  constexpr DWORD kMask = QS_SENDMESSAGE | kWakeReply;
  while (!s->done && !self->sends_refused) {
    wm_queue_clear(self, kMask);
    if (!self->sent.empty()) {
      serve_all(self);
      continue;
    }
    wm_unlock();
    wm_queue_wait(self, kMask, 0, nullptr, INFINITE);
    wm_lock();
  }
  if (!s->done) {
    // Refused while waiting: a message still queued is taken back; one
    // being served is left to its server.
    auto it = std::find(target->sent.begin(), target->sent.end(), s);
    if (it == target->sent.end()) {
      s->abandoned = true;
      return 0;
    }
    target->sent.erase(it);
  }
  const LRESULT result = s->done ? s->result : 0;
  delete s;
  return result;
}

}  // namespace

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return PostThreadMessageA(GetCurrentThreadId(), Msg, wParam, lParam);
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  BOOL ok = w && post(w->queue, hWnd, Msg, wParam, lParam);
  wm_unlock();
  return ok;
}

BOOL kvplat_post_released(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, KVPLAT_POST_RELEASE release) {
  wm_lock();
  WmQueue* q = wm_queue_self();
  if (hWnd) {
    WmWindow* w = wm_window_or_error(hWnd);
    q = w ? w->queue : nullptr;
  }
  BOOL ok = q && post(q, hWnd, Msg, wParam, lParam);
  if (ok) q->releases.push_back(WmRelease{hWnd, Msg, lParam, release, WmRelease::kQueued});
  wm_unlock();
  if (!ok) release(lParam);
  return ok;
}

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  wm_lock();
  WmQueue* q = idThread == GetCurrentThreadId() ? wm_queue_self() : wm_queue_of(idThread);
  BOOL ok = post(q, nullptr, Msg, wParam, lParam);
  wm_unlock();
  return ok;
}

void WINAPI PostQuitMessage(int nExitCode) {
  wm_lock();
  WmQueue* q = wm_queue_self();
  q->quit = true;
  q->quit_code = nExitCode;
  wm_queue_wake(q, kPostedBits);
  wm_unlock();
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST || hWnd == (HWND)(LONG_PTR)-1) {
    // Every top-level window of the desktop as it stands now, in z-order.
    wm_lock();
    const std::vector<HWND> list = wm_desktop()->children;
    wm_unlock();
    for (HWND w : list)
      if (IsWindow(w)) SendMessageA(w, Msg, wParam, lParam);
    // An initiate also reaches the windows of the user's other processes.
    if (Msg == WM_DDE_INITIATE) kvdde_bridge_initiate((HWND)wParam, lParam);
    return 0;
  }
  WNDPROC proc = nullptr;
  if (wm_own_proc(hWnd, &proc)) return proc ? proc(hWnd, Msg, wParam, lParam) : 0;
  wm_lock();
  WmWindow* w = wm_window(hWnd);
  if (!w || w->queue == wm_queue_current()) {
    // Gone, or made ours, since the look above.
    wm_unlock();
    return w ? SendMessageA(hWnd, Msg, wParam, lParam) : 0;
  }
  LRESULT result = w->queue && w->queue->alive ? send_across(w->queue, hWnd, Msg, wParam, lParam) : 0;
  wm_unlock();
  return result;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wm_lock();
  BOOL got = peek(wm_queue_self(), lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
  wm_unlock();
  return got;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  wm_lock();
  if (hWnd && hWnd != kThreadOnly && !wm_window_or_error(hWnd)) {
    wm_unlock();
    return -1;
  }
  WmQueue* q = wm_queue_self();
  while (!peek(q, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
    DWORD timeout = until_next_timer(q);
    wm_unlock();
    if (dlg_before_wait() || wm_input_script_step()) {  // a modal dialog answered, a scripted step fed
      wm_lock();
      continue;
    }
    wm_queue_wait(q, QS_ALLINPUT | QS_ALLPOSTMESSAGE, 0, nullptr, timeout);
    wm_lock();
  }
  wm_unlock();
  return lpMsg->message != WM_QUIT;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only the callback of a live timer is called, never an arbitrary pointer.
    wm_lock();
    bool live = wm_timer_has_proc(wm_queue_self(), lpMsg->hwnd, lpMsg->wParam, lpMsg->lParam);
    wm_unlock();
    if (live) ((TIMERPROC)lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    return 0;
  }
  WNDPROC proc = nullptr;
  if (lpMsg->hwnd && !wm_own_proc(lpMsg->hwnd, &proc)) proc = nullptr;  // another thread's window
  bool owned = wm_release_dispatching(*lpMsg);
  LRESULT result = proc ? proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
  if (owned) wm_release_dispatched(*lpMsg);
  return result;
}

DWORD WINAPI GetMessagePos(void) {
  wm_lock();
  DWORD pos = wm_queue_self()->last_pos;
  wm_unlock();
  return pos;
}

LONG WINAPI GetMessageTime(void) {
  wm_lock();
  LONG time = (LONG)wm_queue_self()->last_time;
  wm_unlock();
  return time;
}

void kvplat_refuse_sends(DWORD thread_id) {
  wm_lock();
  if (WmQueue* q = thread_id == GetCurrentThreadId() ? wm_queue_self() : wm_queue_of(thread_id)) {
    q->sends_refused = true;
    wm_queue_wake(q, kWakeReply);
  }
  wm_unlock();
}

BOOL WINAPI InSendMessage(void) {
  wm_lock();
  BOOL in = wm_queue_self()->serving != nullptr;
  wm_unlock();
  return in;
}
