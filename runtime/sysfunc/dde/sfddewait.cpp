// The waits of a DDE client for its partner: the thread's messages are
// taken and dispatched, under the wait cursor and with a timer that wakes
// the loop, until the partner's answer, the time-out, a quit request or
// the destruction of the current window.
#include "dde.h"
#include "globalmem.h"
#include "shell/api/fndde.h"
#include "sfdde.h"

namespace {

constexpr UINT_PTR kWakeTimer = 0x1111;

// The loop's test of a message from the partner: 0 go on, 1 or 2 end with
// that result, -1 end with 0.
template <class Own>
int32_t wait_for(FN_RTCONTEXT* rt, HWND partner, Own own) {
  HWND current = rt->event_window;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  const UINT_PTR timer = SetTimer(current, kWakeTimer, rt->timeout, nullptr);
  const DWORD deadline = GetTickCount() + rt->timeout;
  int32_t result = 0;
  for (bool done = false; !done;) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
    } else if ((HWND)m.wParam == partner && m.message >= WM_DDE_FIRST && m.message <= WM_DDE_LAST &&
               (result = own(m)) != 0) {
      if (result < 0) result = 0;
      done = true;
      continue;
    } else if (m.message == WM_QUIT) {
      // The run still ends: the request goes back to the thread.
      PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
      break;
    } else {
      if (!(m.message == WM_TIMER && m.hwnd == current && m.wParam == kWakeTimer)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      if (m.message == WM_DESTROY && m.hwnd == current) break;
    }
    if (GetTickCount() > deadline) break;
  }
  if (timer) KillTimer(current, kWakeTimer);
  SetCursor(previous);
  return result;
}

}  // namespace

int32_t OBAPI FN_DdeWaitAck(FN_RTCONTEXT* rt, HWND partner) {
  if (!rt) return 0;
  const int32_t result = wait_for(rt, partner, [](const MSG& m) -> int32_t {
    if (m.message == WM_DDE_TERMINATE) return 1;
    if (m.message != WM_DDE_ACK) return 0;
    UINT_PTR status = 0, atom = 0;
    UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &atom);
    FreeDDElParam(WM_DDE_ACK, m.lParam);
    if (atom >= 0xC000) GlobalDeleteAtom((ATOM)atom);
    return status != 0 ? 1 : -1;
  });
  if (result == 1) rt->dde_response = 1;
  return result;
}

int32_t OBAPI FN_DdeWaitExecAck(FN_RTCONTEXT* rt, HWND partner) {
  if (!rt) return 0;
  return wait_for(rt, partner, [](const MSG& m) -> int32_t {
    if (m.message == WM_DDE_TERMINATE) return 2;
    if (m.message != WM_DDE_ACK) return 0;
    UINT_PTR status = 0, command = 0;
    UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &command);
    FreeDDElParam(WM_DDE_ACK, m.lParam);
    if (status != 0) return 1;
    GlobalFree((HGLOBAL)command);
    return -1;
  });
}

int32_t OBAPI FN_DdeWaitData(FN_RTCONTEXT* rt, HWND partner, MSG* data) {
  if (!rt) return 0;
  return wait_for(rt, partner, [data](const MSG& m) -> int32_t {
    if (m.message == WM_DDE_DATA) {
      *data = m;
      return 1;
    }
    if (m.message != WM_DDE_ACK) return 0;
    UINT_PTR status = 0, atom = 0;
    UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &atom);
    FreeDDElParam(WM_DDE_ACK, m.lParam);
    if (atom) GlobalDeleteAtom((ATOM)atom);
    return -1;
  });
}
