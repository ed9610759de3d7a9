// The window layer's message loop. The object manager's dispatch loop serves
// the session's requests and, between them, has the handler take one window
// message: the pump never waits. A loop ends on WM_QUIT, or once per pending
// exit the layer recorded (a response window or the last window closed).
#include <windows.h>

#include "evtpost_local.h"
#include "shell/hosting/fnhost.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnrtctx.h"
#include "ole/api/kvroimodule.h"
#include "shell/api/fnwndprocs.h"
#include "shwinos.h"
#include "winmdi.h"

namespace {

// The private message by which posted events wake a window; as a thread
// message it runs nothing, and the request it names is released.
constexpr UINT kPostedEventWake = 0x808;

// The translation chain: the first step that takes the message ends it.
void translate_and_dispatch(const FN_RTCONTEXT* rt, MSG* msg) {
  if (shMouseWheelMessageFilter(msg)) return;
  if (FN_OlePreTranslateMessage(msg)) return;
  if (rt && rt->frame_window && rt->accelerators && TranslateAcceleratorA(rt->frame_window, rt->accelerators, msg))
    return;
  if (rt && rt->mdi_client && TranslateMDISysAccel(rt->mdi_client, msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}

}  // namespace

int32_t KVAPI FN_DISPATCH_HANDLER::PumpOneMessage(int* handled, int* exit) {
  return FN_DispatchPump(this, handled, exit);
}

int32_t OBAPI FN_DispatchPump(FN_DISPATCH_HANDLER* handler, int* got, int* stop) {
  *stop = 0;
  FN_RTCONTEXT* rt = handler->owner() ? fn_rt_context(handler->owner()) : nullptr;
  MSG msg;
  *got = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
  if (*got) {
    if (msg.message == WM_QUIT)
      *stop = 1;
    else if (!msg.hwnd && msg.message == kPostedEventWake)
      fn_posted_release(handler->owner(), (uintptr_t)msg.lParam);
    else if (!msg.hwnd && msg.message == WM_USER && handler->stop_on_thread_user_message)
      *stop = 1;
    else
      translate_and_dispatch(rt, &msg);
  }
  if (rt && rt->pending_loop_exits > 0) {
    rt->pending_loop_exits--;
    *stop = 1;
  }
  return 0;
}

namespace {

// The loop over a handler of its own; with stop_on_user a thread message
// WM_USER ends it too.
void run_loop(obThis* ctx, int32_t stop_on_user) {
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (rt) rt->loop_nesting++;
  FN_DISPATCH_HANDLER* handler = new FN_DISPATCH_HANDLER;
  handler->stop_on_thread_user_message = stop_on_user;
  OB_DISPATCH_HANDLER* previous = ob_set_windows_dispatch_handler(ctx, handler);
  ob_run_dispatch_loop(ctx, 0, 0);
  ob_set_windows_dispatch_handler(ctx, previous);
  delete handler;
  if (rt) rt->loop_nesting--;
}

}  // namespace

void OBAPI FN_AppMessageLoop(obThis* ctx) { run_loop(ctx, 0); }

int32_t OBAPI FN_PluginPollLoop(obThis* ctx) {
  run_loop(ctx, 1);
  return 0;
}

int32_t OBAPI FN_RunMessageLoop(obThis* ctx) {
  FN_AppMessageLoop(ctx);
  return 0;
}
