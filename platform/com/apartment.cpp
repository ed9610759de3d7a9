// Apartments: one per thread that initialised COM, each with a message-only
// window whose messages carry the calls other threads make into it, and the
// modal loop a caller waits in while its call runs there.
#include <atomic>
#include <mutex>
#include <vector>

#include "apartment_local.h"
#include "com_local.h"
#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "winuser.h"

namespace kvcom {

namespace {

constexpr UINT kCallMessage = WM_USER + 0x4C1;
constexpr char kWindowClass[] = "KvComApartment";

enum CallState { kPending, kDone, kRejected, kDisconnected };

// One attempt of a call: the work, and what became of it. Counted: the
// caller holds one reference, the apartment's list of calls not yet started
// another. The work's argument is the caller's: a call that has started
// is waited for even when the caller gives up.
struct Call {
  std::atomic<int> refs{1};
  HRESULT (*work)(void*) = nullptr;
  void* arg = nullptr;
  HANDLE done = nullptr;
  DWORD caller = 0;      // thread id of the caller
  DWORD started = 0;     // tick of the call's first attempt
  HRESULT result = S_OK;
  DWORD reject_type = 0;
  CallState state = kPending;
};

void call_release(Call* call) {
  if (call->refs.fetch_sub(1) != 1) return;
  CloseHandle(call->done);
  delete call;
}

}  // namespace

struct Apartment {
  std::atomic<int> refs{1};
  DWORD thread = 0;
  HWND window = nullptr;
  std::mutex lock;
  bool alive = true;
  std::vector<Call*> waiting;  // posted, not yet started
  struct Export {
    const void* proxy;
    IUnknown* object;
  };
  std::vector<Export> exports;  // the references proxies hold
  // Only the apartment's own thread touches these.
  IMessageFilter* filter = nullptr;
  int outgoing = 0;      // calls this thread waits for now
  DWORD calling = 0;     // the thread its innermost outgoing call went to
  int incoming = 0;      // calls into this apartment running now
};

namespace {

thread_local Apartment* t_apartment = nullptr;

void end_apartment(bool thread_ends);

// A thread that ends with COM still initialised ends its apartment too;
// its windows have gone with its queue by then.
struct ApartmentOwner {
  bool armed = false;
  ~ApartmentOwner() {
    if (armed && t_apartment) end_apartment(true);
  }
};
thread_local ApartmentOwner t_owner;

void finish(Call* call, CallState state) {
  call->state = state;
  SetEvent(call->done);
}

// The call of the message, taken off the apartment's list: null when the
// apartment's end already failed it.
Call* take_waiting(Apartment* a, Call* posted) {
  std::lock_guard<std::mutex> hold(a->lock);
  for (auto it = a->waiting.begin(); it != a->waiting.end(); ++it)
    if (*it == posted) {
      a->waiting.erase(it);
      return posted;
    }
  return nullptr;
}

void serve(Apartment* a, Call* call) {
  DWORD type = a->outgoing == 0            ? CALLTYPE_TOPLEVEL
               : a->calling == call->caller ? CALLTYPE_NESTED
                                            : CALLTYPE_TOPLEVEL_CALLPENDING;
  if (IMessageFilter* f = a->filter) {
    const DWORD answer = f->lpVtbl->HandleInComingCall(f, type, call->caller, GetTickCount() - call->started, nullptr);
    if (answer == SERVERCALL_REJECTED || answer == SERVERCALL_RETRYLATER) {
      call->reject_type = answer;
      finish(call, kRejected);
      return;
    }
  }
  ++a->incoming;
  call->result = call->work(call->arg);
  --a->incoming;
  finish(call, kDone);
}

LRESULT CALLBACK apartment_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg != kCallMessage) return DefWindowProcA(hwnd, msg, wparam, lparam);
  Apartment* a = t_apartment;
  if (a == nullptr) return 0;
  if (Call* call = take_waiting(a, reinterpret_cast<Call*>(lparam))) {
    serve(a, call);
    call_release(call);
  }
  return 0;
}

HWND make_window() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSA cls{};
    cls.lpfnWndProc = apartment_proc;
    cls.lpszClassName = kWindowClass;
    RegisterClassA(&cls);
  });
  return CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Posts the call into the apartment; false when it has ended.
bool post(Apartment* target, Call* call) {
  std::lock_guard<std::mutex> hold(target->lock);
  if (!target->alive) return false;
  call->refs.fetch_add(1);
  target->waiting.push_back(call);
  if (!PostMessageA(target->window, kCallMessage, 0, reinterpret_cast<LPARAM>(call))) {
    target->waiting.pop_back();
    call->refs.fetch_sub(1);
    return false;
  }
  return true;
}

// Serves the calls other threads made into the waiting thread's apartment.
void serve_own_calls(Apartment* self) {
  MSG m;
  while (PeekMessageA(&m, self->window, kCallMessage, kCallMessage, PM_REMOVE | PM_NOYIELD)) DispatchMessageA(&m);
}

// What a waiting thread without a filter does with its messages: paints.
void default_processing() {
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD)) DispatchMessageA(&m);
}

// New messages arrived while waiting: serve the own apartment's calls, then
// ask the filter about the rest. False when the call is to be cancelled.
bool on_messages(Apartment* self, DWORD callee, DWORD started) {
  serve_own_calls(self);
  GetQueueStatus(QS_ALLINPUT);  // what is there now counts as seen
  MSG m;
  if (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD)) return true;
  IMessageFilter* f = self->filter;
  if (f == nullptr) {
    default_processing();
    return true;
  }
  const DWORD type = self->incoming > 0 ? PENDINGTYPE_NESTED : PENDINGTYPE_TOPLEVEL;
  const DWORD answer = f->lpVtbl->MessagePending(f, callee, GetTickCount() - started, type);
  if (answer == PENDINGMSG_CANCELCALL) return false;
  if (answer == PENDINGMSG_WAITDEFPROCESS) default_processing();
  GetQueueStatus(QS_ALLINPUT);
  return true;
}

// Waits for the event (null: only until `until` on the tick clock), pumping
// as on_messages says. WAIT_OBJECT_0 when it came, WAIT_TIMEOUT when the
// time ran out, WAIT_ABANDONED when the filter cancelled.
DWORD modal_wait(Apartment* self, HANDLE event, DWORD callee, DWORD started, DWORD until) {
  for (;;) {
    DWORD timeout = INFINITE;
    if (event == nullptr) {
      const DWORD now = GetTickCount();
      if ((LONG)(until - now) <= 0) return WAIT_TIMEOUT;
      timeout = until - now;
    }
    const DWORD r = MsgWaitForMultipleObjects(event ? 1 : 0, event ? &event : nullptr, FALSE, timeout, QS_ALLINPUT);
    if (event != nullptr && r == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    if (r == WAIT_FAILED) return WAIT_ABANDONED;
    if (r == (event ? WAIT_OBJECT_0 + 1 : WAIT_OBJECT_0) && !on_messages(self, callee, started)) return WAIT_ABANDONED;
  }
}

// The end of a cancelled call that had already started, serving the own
// apartment's calls meanwhile.
void wait_started(Apartment* self, HANDLE done) {
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_POSTMESSAGE | QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    serve_own_calls(self);
    GetQueueStatus(QS_ALLINPUT);
  }
}

// Keeps the waiting thread's note of whom it calls.
struct Outgoing {
  Apartment* self;
  DWORD before;
  Outgoing(Apartment* a, DWORD callee) : self(a), before(a->calling) {
    ++a->outgoing;
    a->calling = callee;
  }
  ~Outgoing() {
    --self->outgoing;
    self->calling = before;
  }
};

}  // namespace

Apartment* apartment_self() {
  if (t_apartment) apartment_add_ref(t_apartment);
  return t_apartment;
}

void apartment_add_ref(Apartment* apartment) { apartment->refs.fetch_add(1); }

void apartment_release(Apartment* apartment) {
  if (apartment != nullptr && apartment->refs.fetch_sub(1) == 1) delete apartment;
}

void apartment_begin() {
  t_owner.armed = true;  // made before the window's queue, so ended after it
  auto* a = new Apartment;
  a->thread = GetCurrentThreadId();
  t_apartment = a;
  a->window = make_window();
}

void apartment_end() {
  if (t_apartment) end_apartment(false);
}

namespace {

void end_apartment(bool thread_ends) {
  Apartment* a = t_apartment;
  std::vector<Call*> failed;
  std::vector<Apartment::Export> exported;
  {
    std::lock_guard<std::mutex> hold(a->lock);
    a->alive = false;
    failed.swap(a->waiting);
    exported.swap(a->exports);
  }
  for (Call* call : failed) {
    finish(call, kDisconnected);
    call_release(call);
  }
  // The objects other threads reached: their proxies answer disconnected
  // from now on. At the thread's end they may be gone already.
  if (!thread_ends)
    for (const Apartment::Export& e : exported) e.object->lpVtbl->Release(e.object);
  // A thread that ends without uninitialising may have let its filter go
  // already: only an orderly end gives the registration's reference back.
  if (a->filter && !thread_ends) a->filter->lpVtbl->Release(a->filter);
  a->filter = nullptr;
  if (a->window && !thread_ends) DestroyWindow(a->window);
  t_apartment = nullptr;
  apartment_release(a);
}

}  // namespace

bool export_add(Apartment* home, const void* proxy, IUnknown* object) {
  std::lock_guard<std::mutex> hold(home->lock);
  if (!home->alive) return false;
  home->exports.push_back({proxy, object});
  return true;
}

bool export_take(Apartment* home, const void* proxy) {
  std::lock_guard<std::mutex> hold(home->lock);
  for (auto it = home->exports.begin(); it != home->exports.end(); ++it)
    if (it->proxy == proxy) {
      home->exports.erase(it);
      return true;
    }
  return false;
}

HRESULT apartment_call(Apartment* target, HRESULT (*work)(void*), void* arg) {
  Apartment* self = t_apartment;
  if (target == self) return work(arg);
  if (self == nullptr) return CO_E_NOTINITIALIZED;
  const DWORD callee = target->thread;
  const DWORD started = GetTickCount();
  Outgoing note(self, callee);
  for (;;) {
    auto* call = new Call;
    call->work = work;
    call->arg = arg;
    call->caller = self->thread;
    call->started = started;
    call->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!post(target, call)) {
      call_release(call);
      return RPC_E_DISCONNECTED;
    }
    if (modal_wait(self, call->done, callee, started, 0) != WAIT_OBJECT_0) {
      if (take_waiting(target, call))
        call_release(call);  // it never starts
      else
        wait_started(self, call->done);
      call_release(call);
      return RPC_E_CALL_CANCELED;
    }
    const CallState state = call->state;
    const HRESULT result = call->result;
    const DWORD reject_type = call->reject_type;
    call_release(call);
    if (state == kDone) return result;
    if (state == kDisconnected) return RPC_E_DISCONNECTED;
    IMessageFilter* f = self->filter;
    if (f == nullptr) return RPC_E_CALL_REJECTED;
    const DWORD asked = GetTickCount();
    const DWORD retry = f->lpVtbl->RetryRejectedCall(f, callee, asked - started, reject_type);
    if (retry == (DWORD)-1) return RPC_E_CALL_REJECTED;
    if (retry >= 100 && modal_wait(self, nullptr, callee, started, asked + retry) == WAIT_ABANDONED)
      return RPC_E_CALL_CANCELED;
  }
}

}  // namespace kvcom

HRESULT WINAPI CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous) {
  if (previous) *previous = nullptr;
  kvcom::Apartment* a = kvcom::t_apartment;
  if (a == nullptr) return CO_E_NOTINITIALIZED;
  if (filter) filter->lpVtbl->AddRef(filter);
  IMessageFilter* old = a->filter;
  a->filter = filter;
  if (previous)
    *previous = old;
  else if (old)
    old->lpVtbl->Release(old);
  return S_OK;
}
