// The thread's message filter. While the thread waits for a call into
// another apartment, rejected calls are retried at once during the first
// 300 ms, then every 300 ms until the call time-out has passed; a top-level
// call still pending after the time-out is cancelled; after 3000 ms fresh
// user input throws away every queued mouse and key message; paint messages
// are dispatched so that windows repaint during the call.
#include <stdlib.h>
#include <string.h>

#include <memprobe.h>
#include <winuser.h>

#include "ole/kvolemessagefilter_local.h"

namespace {

constexpr DWORD kRetryAtOnceBelow = 301;
constexpr DWORD kRetryEvery = 300;
constexpr DWORD kInputKept = 3000;

KVOLEMessageFilter* self_of(IMessageFilter* f) { return reinterpret_cast<KVOLEMessageFilter*>(f); }

HRESULT STDMETHODCALLTYPE filter_query(IMessageFilter* f, const IID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == nullptr || (memcmp(iid, &IID_IUnknown, sizeof(IID)) != 0 && memcmp(iid, &IID_IMessageFilter, sizeof(IID)) != 0))
    return E_NOINTERFACE;
  f->lpVtbl->AddRef(f);
  *out = f;
  return S_OK;
}

// Not counted: the owner deletes the filter.
ULONG STDMETHODCALLTYPE filter_add_ref(IMessageFilter*) { return 999; }
ULONG STDMETHODCALLTYPE filter_release(IMessageFilter*) { return 0; }

DWORD STDMETHODCALLTYPE filter_incoming(IMessageFilter*, DWORD, HTASK, DWORD, LPINTERFACEINFO) {
  return SERVERCALL_ISHANDLED;
}

DWORD STDMETHODCALLTYPE filter_retry(IMessageFilter* f, HTASK, DWORD elapsed, DWORD) {
  if (elapsed < kRetryAtOnceBelow) return 0;
  if (static_cast<int32_t>(elapsed) > self_of(f)->owner->call_timeout) return static_cast<DWORD>(-1);
  return kRetryEvery;
}

// A click or key press queued that is not an auto-repeated key.
bool fresh_input() {
  static const UINT kInput[] = {WM_KEYDOWN,       WM_SYSKEYDOWN,    WM_LBUTTONDOWN,   WM_RBUTTONDOWN,
                                WM_MBUTTONDOWN,   WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN,
                                WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_NCLBUTTONDBLCLK,
                                WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDBLCLK};
  for (UINT message : kInput) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, message, message, PM_NOREMOVE | PM_NOYIELD)) continue;
    const bool repeat = (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && (m.lParam & (1L << 30)) != 0;
    return !repeat;
  }
  return false;
}

void discard(UINT first, UINT last) {
  MSG m;
  while (PeekMessageA(&m, nullptr, first, last, PM_REMOVE | PM_NOYIELD)) {
  }
}

DWORD STDMETHODCALLTYPE filter_pending(IMessageFilter* f, HTASK callee, DWORD elapsed, DWORD type) {
  KVOLEMessageFilter* self = self_of(f);
  IMessageFilter* previous = self->previous;
  if (previous != nullptr && !IsBadReadPtr(previous, 4))
    return previous->lpVtbl->MessagePending(previous, callee, elapsed, type);
  if (static_cast<int32_t>(elapsed) > self->owner->call_timeout && type == PENDINGTYPE_TOPLEVEL) {
    self->busy = 0;
    return PENDINGMSG_CANCELCALL;
  }
  if (elapsed > kInputKept && !self->busy && fresh_input()) {
    self->busy = 1;
    discard(WM_MOUSEFIRST, 0x209);
    discard(WM_KEYFIRST, 0x108);
    self->busy = 0;
  }
  if (self->busy) return PENDINGMSG_WAITDEFPROCESS;
  MSG m;
  HWND last = nullptr;
  bool removed = false;
  while (PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD)) {
    removed = true;
    last = m.hwnd;
    DispatchMessageA(&m);
  }
  if (removed) PostMessageA(last, WM_PAINT, 0, 0);
  return PENDINGMSG_WAITNOPROCESS;
}

// The earlier filter is only forgotten: it may be gone already (another
// thread state's filter, deleted before this one).
void filter_destroy(KVOLEMessageFilter* self) {
  self->previous = nullptr;
  CoRegisterMessageFilter(nullptr, nullptr);
}

const KVOLEMessageFilterVtbl kFilterVtbl = {
    {filter_query, filter_add_ref, filter_release, filter_incoming, filter_retry, filter_pending},
    filter_destroy,
};

}  // namespace

KVOLEMessageFilter* KVOLEMessageFilter_New(KVOLEAPPLICATIONDATA* owner) {
  auto* filter = static_cast<KVOLEMessageFilter*>(calloc(1, sizeof(KVOLEMessageFilter)));
  if (filter == nullptr) return nullptr;
  filter->lpVtbl = &kFilterVtbl;
  filter->owner = owner;
  CoRegisterMessageFilter(reinterpret_cast<IMessageFilter*>(filter), &filter->previous);
  return filter;
}

void KVOLEMessageFilter_Delete(KVOLEMessageFilter* filter) {
  if (filter == nullptr) return;
  filter->lpVtbl->destroy(filter);
  free(filter);
}
