// Waiting for kernel objects or queue input, and the queue's status.
#include <algorithm>

#include "dialog.h"
#include "errhandlingapi.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "winerror.h"
#include "wm_inputscript.h"
#include "wm_paint.h"
#include "wm_state.h"

namespace {

// With the lock held: the kinds of input in the queue now.
DWORD queue_kinds(WmQueue* q) {
  // A pending quit counts as a posted message, and input that is neither a key nor a mouse move
  // counts as a mouse button.
  DWORD kinds = 0;
  if (!q->posted.empty() || q->quit) kinds |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  if (!q->sent.empty()) kinds |= QS_SENDMESSAGE;
  for (const MSG& m : q->input) kinds |= m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST ? QS_KEY
                                         : m.message == WM_MOUSEMOVE                        ? QS_MOUSEMOVE
                                                                                            : QS_MOUSEBUTTON;
  if (wm_paint_due(q, nullptr)) kinds |= QS_PAINT;
  if (wm_timers_next_due(q) <= GetTickCount64()) kinds |= QS_TIMER;
  return kinds;
}

DWORD fail(DWORD error) {
  SetLastError(error);
  return WAIT_FAILED;
}

// The wait itself, with references to the objects held by the caller.
DWORD wait(DWORD count, KVPLAT_KOBJ* const* objs, DWORD milliseconds, DWORD mask, DWORD flags) {
  DWORD input = WAIT_OBJECT_0 + count;
  // The start is read once, so rounds that end early for a timer do not lengthen the caller's
  // time-out.
  ULONGLONG start = GetTickCount64();
  for (;;) {
    wm_lock();
    WmQueue* q = wm_queue_self();
    DWORD kinds = queue_kinds(q);
    // A due timer and, when asked for, input already there wake at once.
    bool now = (mask & QS_TIMER & kinds) || ((flags & MWMO_INPUTAVAILABLE) && (mask & kinds));
    ULONGLONG due = mask & QS_TIMER ? wm_timers_next_due(q) : ~0ull;
    // The lock must be free during the wait, or no other thread could post to this queue.
    wm_unlock();
    if (now) return input;
    // A poll with a time-out of 0 skips this step and the next, so it neither answers a dialog nor
    // feeds the script.
    if (milliseconds && (mask & QS_INPUT) && dlg_before_wait()) return input;  // a modal dialog answered
    if (milliseconds && (mask & QS_INPUT) && wm_input_script_step()) return input;  // a scripted step fed
    ULONGLONG elapsed = GetTickCount64() - start;
    DWORD left = milliseconds == INFINITE ? INFINITE
                 : elapsed >= milliseconds ? 0
                                           : (DWORD)(milliseconds - elapsed);
    DWORD timeout = left;
    // The wait is cut short at the next timer. With 500 ms left and a timer due in 200 it sleeps
    // 200, finds that this was not the whole of left, and goes round again to see QS_TIMER. A
    // timer that has come due meanwhile gives 0, not an underflow.
    if (due != ~0ull) timeout = (DWORD)std::min<ULONGLONG>(timeout, due - std::min(due, GetTickCount64()));
    DWORD result = wm_queue_wait(q, mask, count, objs, timeout);
    if (result != WAIT_TIMEOUT || timeout == left) return result;
  }
}

}  // namespace

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds,
                                         DWORD dwWakeMask, DWORD dwFlags) {
  // One place is kept for the queue's own answer, so the count must stay below
  // MAXIMUM_WAIT_OBJECTS.
  if (nCount >= MAXIMUM_WAIT_OBJECTS || (nCount && !pHandles) || (dwFlags & MWMO_WAITALL))
    return fail(ERROR_INVALID_PARAMETER);
  KVPLAT_KOBJ* objs[MAXIMUM_WAIT_OBJECTS];
  // Counts the references taken; the loop stops at the first handle that gives none, and exactly
  // this many are released below.
  DWORD got = 0;
  while (got < nCount && (objs[got] = kvplat_handle_get(pHandles[got], KVH_ANY))) ++got;
  DWORD result = got == nCount ? wait(nCount, objs, dwMilliseconds, dwWakeMask, dwFlags) : WAIT_FAILED;
  // Saved before the releases, which could change the last error, and put back only when the wait
  // failed.
  DWORD error = GetLastError();
  for (DWORD i = 0; i < got; ++i) kvplat_kobj_release(objs[i]);
  if (result == WAIT_FAILED) SetLastError(error);
  return result;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                       DWORD dwWakeMask) {
  return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask, fWaitAll ? MWMO_WAITALL : 0);
}

BOOL WINAPI WaitMessage(void) {
  // Without MWMO_INPUTAVAILABLE, input already looked at does not end the wait, but a due timer
  // does.
  return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0) != WAIT_FAILED;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
  wm_lock();
  WmQueue* q = wm_queue_self();
  DWORD kinds = queue_kinds(q) & flags;
  DWORD fresh = q->wake_new.load(std::memory_order_relaxed) & flags & 0xFFFF;
  // Clears the marks of all kinds, also those left out of flags, so a later call does not report
  // them as new.
  wm_queue_clear(q, 0xFFFF);
  wm_unlock();
  return (kinds << 16) | fresh;
}
