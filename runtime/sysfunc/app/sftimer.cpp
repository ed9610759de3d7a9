// Idle and Timer: the application's idle notification through the window
// system's timer table, and timer 1 of a window, whose ticks reach the
// window's Timer event.
#include "shell/api/fnactive.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "windows.h"

namespace {

constexpr UINT kIdleTick = 1000;
constexpr UINT_PTR kWindowTimer = 1;

}  // namespace

SF_HANDLER(fnIdle) {
  int32_t null = 0;
  const int16_t seconds = ot_get_intarg(ctx, &null);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (null || !rt) {
    sf::return_int(ctx, -1, null != 0);
    return 1;
  }
  if (seconds > 0) {
    rt->last_input_tick = GetTickCount();
    rt->idle_interval = (uint32_t)seconds;
    if (!rt->idle_timer_running) {
      const UINT_PTR id = SetTimer(nullptr, 0, kIdleTick, FN_EvtTimerWnd);
      if (!id) {
        sf::return_int(ctx, -1);
        return 1;
      }
      rt->idle_timer_id = (uint32_t)id;
      // A full table leaves the timer running without a session to serve.
      FN_TimerAdd(rt->idle_timer_id, ctx);
      rt->idle_timer_running = 1;
    }
    sf::return_int(ctx, 1);
    return 1;
  }
  if (!rt->idle_timer_running) {
    sf::return_int(ctx, -1);
    return 1;
  }
  FN_TimerRemove(rt->idle_timer_id);
  const bool killed = KillTimer(nullptr, rt->idle_timer_id) != 0;
  rt->idle_timer_running = 0;
  rt->idle_timer_id = 0;
  sf::return_int(ctx, killed ? 1 : -1);
  return 1;
}

SF_HANDLER(fnTimer) {
  int32_t null = 0, window_null = 0;
  float interval = 0;
  ot_get_floatarg(ctx, &interval, &null);
  uint32_t window = 0;
  if (argc >= 2) ot_get_obinstarg(ctx, &window, &window_null);
  if (null || window_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  FN_CTLDATA* rec = argc >= 2 ? FN_CtlFromObj(ctx, (struct OB_OBJECT*)(uintptr_t)window)
                    : rt      ? FN_ActiveFindWnd(ctx, rt->event_window)
                              : nullptr;
  if (!rec || !rec->window) {
    sf::return_int(ctx, -1);
    return 1;
  }
  // Milliseconds in single precision, as far as 32 bits hold them.
  const float ms = interval * 1000.0f;
  const UINT period = ms >= 4294967296.0f ? 0xFFFFFFFFu : ms <= 0.0f ? 0u : (UINT)ms;
  const bool done = period ? SetTimer(rec->window, kWindowTimer, period, nullptr) != 0
                           : KillTimer(rec->window, kWindowTimer) != 0;
  sf::return_int(ctx, done ? 1 : -1);
  return 1;
}
