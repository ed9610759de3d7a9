// Test support of calls between the threads of the process: a dispatch
// object that tells the thread it runs on, a recording message filter, a
// thread with an apartment of its own serving its message loop, and a
// driver moving the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "kvplat_clock.h"
#include "kvplat_handles.h"
#include "objbase.h"
#include "oleauto.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "winuser.h"

namespace apartment_fixture {

const CLSID kEchoClass = {0x6B7C0A01, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

// A dispatch object of the test: 1 answers the thread it runs on; 2 calls
// member 1 of the object in its argument and answers that; 3 answers a new
// object; 4 replaces its by-reference object argument with a new object;
// 5 keeps its thread busy until g_leave is set.
struct Echo {
  IDispatch face;
  std::atomic<int> refs{1};
  static std::atomic<int> live;
  static std::atomic<int> invokes;
  Echo();
  ~Echo() { --live; }
};
inline std::atomic<int> Echo::live{0};
inline std::atomic<int> Echo::invokes{0};

inline HANDLE g_entered, g_leave;

inline Echo* of(IDispatch* d) { return reinterpret_cast<Echo*>(d); }

inline HRESULT STDMETHODCALLTYPE echo_qi(IDispatch* self, const IID* iid, void** out) {
  if (memcmp(iid, &IID_IUnknown, sizeof(IID)) && memcmp(iid, &IID_IDispatch, sizeof(IID))) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ++of(self)->refs;
  *out = self;
  return S_OK;
}
inline ULONG STDMETHODCALLTYPE echo_add_ref(IDispatch* self) { return ++of(self)->refs; }
inline ULONG STDMETHODCALLTYPE echo_release(IDispatch* self) {
  const int left = --of(self)->refs;
  if (left == 0) delete of(self);
  return left;
}
inline HRESULT STDMETHODCALLTYPE echo_count(IDispatch*, UINT* n) {
  *n = 0;
  return S_OK;
}
inline HRESULT STDMETHODCALLTYPE echo_info(IDispatch*, UINT, LCID, void**) { return E_NOTIMPL; }
inline HRESULT STDMETHODCALLTYPE echo_ids(IDispatch*, const IID*, LPOLESTR*, UINT, LCID, DISPID* ids) {
  ids[0] = 77;
  return S_OK;
}
inline HRESULT call_member_1(IDispatch* d, VARIANT* result) {
  DISPPARAMS none{};
  return d->lpVtbl->Invoke(d, 1, &IID_NULL, 0, DISPATCH_METHOD, &none, result, nullptr, nullptr);
}
inline HRESULT STDMETHODCALLTYPE echo_invoke(IDispatch*, DISPID id, const IID*, LCID, WORD, DISPPARAMS* params,
                                      VARIANT* result, void*, UINT*) {
  ++Echo::invokes;
  switch (id) {
    case 1:
      result->vt = VT_I4;
      result->lVal = (LONG)GetCurrentThreadId();
      return S_OK;
    case 2:
      return call_member_1(params->rgvarg[0].pdispVal, result);
    case 3:
      result->vt = VT_DISPATCH;
      result->pdispVal = &(new Echo)->face;
      return S_OK;
    case 4: {
      IDispatch** cell = params->rgvarg[0].ppdispVal;
      if (*cell) (*cell)->lpVtbl->Release(*cell);
      *cell = &(new Echo)->face;
      return S_OK;
    }
    case 5:
      SetEvent(g_entered);
      WaitForSingleObject(g_leave, INFINITE);
      return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}
const IDispatchVtbl kEchoVtbl = {echo_qi, echo_add_ref, echo_release, echo_count, echo_info, echo_ids, echo_invoke};
inline Echo::Echo() : face{&kEchoVtbl} { ++live; }

// A class object making Echo objects.
inline HRESULT STDMETHODCALLTYPE factory_qi(IClassFactory* self, const IID*, void** out) {
  *out = self;
  return S_OK;
}
inline ULONG STDMETHODCALLTYPE factory_ref(IClassFactory*) { return 2; }
inline HRESULT STDMETHODCALLTYPE factory_create(IClassFactory*, IUnknown*, const IID* iid, void** out) {
  Echo* e = new Echo;
  HRESULT hr = echo_qi(&e->face, iid, out);
  echo_release(&e->face);
  return hr;
}
inline HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory*, BOOL) { return S_OK; }
const IClassFactoryVtbl kFactoryVtbl = {factory_qi, factory_ref, factory_ref, factory_create, factory_lock};
inline IClassFactory g_factory{&kFactoryVtbl};

// A message filter of the test: answers from the callables, recording.
struct Filter {
  IMessageFilter face;
  std::function<DWORD(DWORD)> incoming = [](DWORD) { return (DWORD)SERVERCALL_ISHANDLED; };
  std::function<DWORD(DWORD elapsed)> retry = [](DWORD) { return (DWORD)-1; };
  std::function<DWORD(DWORD elapsed, DWORD type)> pending = [](DWORD, DWORD) { return (DWORD)PENDINGMSG_WAITNOPROCESS; };
  std::vector<DWORD> incoming_ticks, retry_elapsed, pending_elapsed, pending_types;
  Filter();
};
inline Filter* of(IMessageFilter* f) { return reinterpret_cast<Filter*>(f); }
inline HRESULT STDMETHODCALLTYPE filter_qi(IMessageFilter* self, const IID*, void** out) {
  *out = self;
  return S_OK;
}
inline ULONG STDMETHODCALLTYPE filter_ref(IMessageFilter*) { return 2; }
inline DWORD STDMETHODCALLTYPE filter_incoming(IMessageFilter* self, DWORD type, HTASK, DWORD, LPINTERFACEINFO) {
  of(self)->incoming_ticks.push_back(GetTickCount());
  return of(self)->incoming(type);
}
inline DWORD STDMETHODCALLTYPE filter_retry(IMessageFilter* self, HTASK, DWORD elapsed, DWORD) {
  of(self)->retry_elapsed.push_back(elapsed);
  return of(self)->retry(elapsed);
}
inline DWORD STDMETHODCALLTYPE filter_pending(IMessageFilter* self, HTASK, DWORD elapsed, DWORD type) {
  of(self)->pending_elapsed.push_back(elapsed);
  of(self)->pending_types.push_back(type);
  return of(self)->pending(elapsed, type);
}
const IMessageFilterVtbl kFilterVtbl = {filter_qi, filter_ref, filter_ref, filter_incoming, filter_retry,
                                        filter_pending};
inline Filter::Filter() : face{&kFilterVtbl} {}

// A thread with an apartment of its own: runs `setup` there, then serves
// its message loop until told to stop.
class ServerThread {
 public:
  explicit ServerThread(std::function<void()> setup, std::function<void()> teardown = [] {}) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, setup, teardown, ready] {
      CoInitialize(nullptr);
      id_ = GetCurrentThreadId();
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before anybody posts
      setup();
      SetEvent(ready);
      while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
      teardown();
      CoUninitialize();
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  void stop() {
    if (!thread_.joinable()) return;
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  ~ServerThread() { stop(); }
  DWORD id() const { return id_; }

 private:
  std::thread thread_;
  DWORD id_ = 0;
};

inline LONG member_1(IDispatch* d) {
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(S_OK, call_member_1(d, &r));
  return r.vt == VT_I4 ? r.lVal : -1;
}

// Moves the virtual clock in steps until told to stop.
class ClockDriver {
 public:
  // A step every `pause_us` microseconds of real time.
  explicit ClockDriver(DWORD step, unsigned pause_us = 200)
      : thread_([this, step, pause_us] {
          while (!stop_) {
            kvplat_clock_advance(step);
            std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
          }
        }) {}
  ~ClockDriver() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace apartment_fixture
