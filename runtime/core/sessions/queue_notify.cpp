// The request queue's wake-ups: the work event, and the hidden notify window
// through which a session that runs an outside message loop learns of new
// requests by a posted message.
#include <atomic>

#include <errhandlingapi.h>
#include <winuser.h>

#include "core/api/obsession.h"
#include "queue_impl.h"
#include "foundation/api/rtentry.h"

namespace {

const char kNotifyClass[] = "Object Manager - Request Queue Notify";
const char kNotifyMessage[] = "Quillmere - Unowned Notify";
const char kNotifyTitle[] = "Request Queue - notify window";

// Published once per process: the first thread that registers stores its
// answer, the others find it there.
std::atomic<UINT> g_notify_message{0};
std::atomic<int> g_class_registered{0};

LRESULT CALLBACK notify_proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongA(window, 0, reinterpret_cast<LONG>(create->lpCreateParams));
    return 0;
  }
  UINT notify = g_notify_message.load();
  if (notify != 0 && msg == notify) {
    RequestQueue* queue = reinterpret_cast<RequestQueue*>(GetWindowLongA(window, 0));
    if (queue) queue->OnNotify();
    return 0;
  }
  return DefWindowProcA(window, msg, wparam, lparam);
}

bool register_notify_class() {
  if (g_class_registered.load()) return true;
  WNDCLASSA cls = {};
  cls.style = CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = notify_proc;
  cls.cbWndExtra = sizeof(LONG);
  cls.hInstance = rt_lib_instance();
  cls.lpszClassName = kNotifyClass;
  // A thread that loses the race finds the class registered already.
  if (!RegisterClassA(&cls) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  int expected = 0;
  g_class_registered.compare_exchange_strong(expected, 1);
  return true;
}

}  // namespace

UINT queue_notify_message() {
  UINT id = g_notify_message.load();
  if (id) return id;
  UINT made = RegisterWindowMessageA(kNotifyMessage);
  UINT expected = 0;
  if (!g_notify_message.compare_exchange_strong(expected, made)) return expected;
  return made;
}

HWND queue_create_notify_window(RequestQueue* queue) {
  if (!queue_notify_message() || !register_notify_class()) return nullptr;
  return CreateWindowExA(0, kNotifyClass, kNotifyTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                         nullptr, nullptr, rt_lib_instance(), queue);
}

void RequestQueue::signal() {
  Hold hold(this);
  signal_locked();
}

// Under the lock: the work event wakes a waiter, which then waits for the
// lock only as long as the notify message takes. Set once until a waiter
// arms it again (work_signalled_). The session thread filing what its idle
// hook read sets no event: it looks at the lists once its wait returns.
void RequestQueue::signal_locked() {
  if (!work_signalled_) {
    if (!self_filing_locked()) SetEvent(work_event_);
    work_signalled_ = 1;
  }
  if (wait_hook_) wait_hook_->Wake();
  if (in_dispatch_loop_) return;
  if (!notify_posted_ && notify_window_) {
    PostMessageA(notify_window_, queue_notify_message(), 0, 0);
    notify_posted_ = 1;
  }
}

void KVAPI RequestQueue::SetExternalMessageLoop(int flag) {
  if (!flag || !ob_is_session_thread(session_)) return;
  Hold hold(this);
  if (notify_window_) return;
  notify_window_ = queue_create_notify_window(this);
}

void KVAPI RequestQueue::OnNotify() {
  if (!ob_is_session_thread(session_)) return;
  ob_run_dispatch_loop(session_, 0, 1);
  Hold hold(this);
  notify_posted_ = 0;
}

void RequestQueue::destroy_notify_window() {
  HWND window;
  {
    Hold hold(this);
    window = notify_window_;
    notify_window_ = nullptr;
  }
  if (!window) return;
  SetWindowLongA(window, 0, 0);
  DestroyWindow(window);
}
