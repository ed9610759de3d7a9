// Calls between the apartments of the process: an object of one thread
// reached from another through a stream and through a local-server class
// registration, interface values crossing in both directions, nested calls
// served while waiting, the caller's message filter asked about rejected and
// pending calls on the virtual clock, and the end of the object's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "kvplat_clock.h"
#include "kvplat_handles.h"
#include "objbase.h"
#include "ole2.h"
#include "oleauto.h"
#include "processthreadsapi.h"
#include "synchapi.h"
#include "sysinfoapi.h"
#include "winuser.h"

#include "apartment_fixture.h"

namespace {

using namespace apartment_fixture;

class Apartments : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
  void TearDown() override {
    CoRegisterMessageFilter(nullptr, nullptr);
    CoUninitialize();
    kvplat_clock_set_virtual(0);
    EXPECT_EQ(0, Echo::live.load());
  }
  // After a test with a busy server: what it left queued dropped, the
  // proxy, the server and the events of member 5 gone.
  void end_busy(IDispatch* d, ServerThread* server) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    d->lpVtbl->Release(d);
    delete server;
    CloseHandle(g_entered);
    CloseHandle(g_leave);
  }
  // An Echo of a server thread, as this thread gets it from a stream.
  IDispatch* echo_of(ServerThread** out, std::function<void()> also = [] {}) {
    IStream* stream = nullptr;
    *out = new ServerThread(
        [&stream, also] {
          also();
          Echo* e = new Echo;
          ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)&e->face, &stream));
          echo_release(&e->face);
        });
    IDispatch* d = nullptr;
    EXPECT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, &IID_IDispatch, (void**)&d));
    return d;
  }
};

TEST_F(Apartments, AnObjectOfAnotherThreadRunsThereAndItsInterfaceValuesCrossAsProxies) {
  ServerThread* server = nullptr;
  IDispatch* d = echo_of(&server);
  ASSERT_NE(nullptr, d);
  EXPECT_NE(&kEchoVtbl, d->lpVtbl);
  EXPECT_EQ((LONG)server->id(), member_1(d));

  // An object of this thread handed in is called back here while the call waits.
  Echo* mine = new Echo;
  VARIANTARG arg;
  arg.vt = VT_DISPATCH;
  arg.pdispVal = &mine->face;
  DISPPARAMS one{&arg, nullptr, 1, 0};
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(S_OK, d->lpVtbl->Invoke(d, 2, &IID_NULL, 0, DISPATCH_METHOD, &one, &r, nullptr, nullptr));
  EXPECT_EQ(VT_I4, r.vt);
  EXPECT_EQ((LONG)GetCurrentThreadId(), r.lVal);
  EXPECT_EQ(1, mine->refs.load());  // the proxy the server held is gone

  // A returned object is a proxy into the server's thread too.
  VariantInit(&r);
  ASSERT_EQ(S_OK, d->lpVtbl->Invoke(d, 3, &IID_NULL, 0, DISPATCH_METHOD, nullptr, &r, nullptr, nullptr));
  ASSERT_EQ(VT_DISPATCH, r.vt);
  EXPECT_EQ((LONG)server->id(), member_1(r.pdispVal));
  r.pdispVal->lpVtbl->Release(r.pdispVal);

  // A by-reference object replaced by the server: the old one let go here,
  // the new one reached through a proxy.
  IDispatch* cell = &mine->face;
  arg.vt = VT_DISPATCH | VT_BYREF;
  arg.ppdispVal = &cell;
  ASSERT_EQ(S_OK, d->lpVtbl->Invoke(d, 4, &IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr));
  ASSERT_NE(&mine->face, cell);
  EXPECT_EQ((LONG)server->id(), member_1(cell));
  cell->lpVtbl->Release(cell);  // `mine` went with the replacement

  // Names, and the identity of a proxy handed on again.
  LPOLESTR name = (LPOLESTR)u"x";
  DISPID id = 0;
  EXPECT_EQ(S_OK, d->lpVtbl->GetIDsOfNames(d, &IID_NULL, &name, 1, 0, &id));
  EXPECT_EQ(77, id);
  IStream* again = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)d, &again));
  IUnknown* same = nullptr;
  ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(again, &IID_IUnknown, (void**)&same));
  EXPECT_EQ((void*)d, (void*)same);
  same->lpVtbl->Release(same);

  d->lpVtbl->Release(d);
  delete server;
}

TEST_F(Apartments, AStreamReadOnTheObjectsOwnThreadGivesTheObjectItself) {
  Echo* e = new Echo;
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)&e->face, &stream));
  IDispatch* d = nullptr;
  ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, &IID_IDispatch, (void**)&d));
  EXPECT_EQ(&e->face, d);
  EXPECT_EQ(2, e->refs.load());
  d->lpVtbl->Release(d);
  echo_release(&e->face);

  // Refusals: a stream of something else, a thread outside COM.
  IStream* junk = nullptr;
  ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &junk));
  EXPECT_EQ(E_INVALIDARG, CoGetInterfaceAndReleaseStream(junk, &IID_IDispatch, (void**)&d));
  std::thread([] {
    IStream* s = nullptr;
    Echo e2;
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)&e2.face, &s));
    EXPECT_EQ(CO_E_NOTINITIALIZED, CoRegisterMessageFilter(nullptr, nullptr));
  }).join();
}

TEST_F(Apartments, ALocalServerClassObjectOfAnotherThreadServesThisOne) {
  DWORD cookie = 0;
  ServerThread server(
      [&cookie] {
        ASSERT_EQ(S_OK, CoRegisterClassObject(&kEchoClass, (IUnknown*)&g_factory, CLSCTX_LOCAL_SERVER,
                                              REGCLS_MULTIPLEUSE, &cookie));
      },
      [&cookie] { CoRevokeClassObject(cookie); });
  IDispatch* d = nullptr;
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(&kEchoClass, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                                                  (void**)&d));
  ASSERT_EQ(S_OK, CoCreateInstance(&kEchoClass, nullptr, CLSCTX_ALL, &IID_IDispatch, (void**)&d));
  EXPECT_EQ((LONG)server.id(), member_1(d));
  IUnknown* outer = (IUnknown*)d;
  IUnknown* none = nullptr;
  IClassFactory* f = nullptr;
  ASSERT_EQ(S_OK, CoGetClassObject(&kEchoClass, CLSCTX_LOCAL_SERVER, nullptr, &IID_IClassFactory, (void**)&f));
  EXPECT_EQ(CLASS_E_NOAGGREGATION, f->lpVtbl->CreateInstance(f, outer, &IID_IUnknown, (void**)&none));
  EXPECT_EQ(S_OK, f->lpVtbl->LockServer(f, TRUE));
  f->lpVtbl->Release(f);
  d->lpVtbl->Release(d);
  EXPECT_EQ(CO_E_OBJNOTREG, CoRevokeClassObject(cookie));  // only its thread revokes
}

TEST_F(Apartments, ProxiesOfAnEndedThreadAnswerDisconnected) {
  ServerThread* server = nullptr;
  IDispatch* d = echo_of(&server);
  ASSERT_NE(nullptr, d);
  const int live = Echo::live;
  server->stop();
  EXPECT_EQ(live - 1, Echo::live.load());
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(RPC_E_DISCONNECTED, call_member_1(d, &r));
  IDispatch* other = nullptr;
  EXPECT_EQ(RPC_E_DISCONNECTED, d->lpVtbl->QueryInterface(d, &IID_IClassFactory, (void**)&other));
  d->lpVtbl->Release(d);
  delete server;
  // The end of its thread let the server's object go.
}

TEST_F(Apartments, ARejectedCallIsRetriedAsTheCallersFilterSays) {
  kvplat_clock_set_virtual(1);
  Filter server_filter;
  std::atomic<int> rejections{1};
  server_filter.incoming = [&rejections](DWORD) {
    return rejections-- > 0 ? (DWORD)SERVERCALL_RETRYLATER : (DWORD)SERVERCALL_ISHANDLED;
  };
  ServerThread* server = nullptr;
  IDispatch* d = echo_of(&server, [&server_filter] { CoRegisterMessageFilter(&server_filter.face, nullptr); });
  ASSERT_NE(nullptr, d);
  VARIANT r;
  VariantInit(&r);
  // Without a filter of the caller the first rejection fails the call.
  EXPECT_EQ(RPC_E_CALL_REJECTED, call_member_1(d, &r));

  Filter mine;
  ASSERT_EQ(S_OK, CoRegisterMessageFilter(&mine.face, nullptr));
  // Below 100: retried at once, the clock standing still.
  rejections = 3;
  mine.retry = [](DWORD) { return (DWORD)0; };
  server_filter.incoming_ticks.clear();
  EXPECT_EQ((LONG)server->id(), member_1(d));
  EXPECT_EQ(std::vector<DWORD>(3, 0), mine.retry_elapsed);
  ASSERT_EQ(4u, server_filter.incoming_ticks.size());
  EXPECT_EQ(server_filter.incoming_ticks.front(), server_filter.incoming_ticks.back());

  // 300: the retry waits until 300 ms have passed since the filter was asked.
  rejections = 1;
  mine.retry_elapsed.clear();
  mine.retry = [](DWORD) { return (DWORD)300; };
  server_filter.incoming_ticks.clear();
  {
    ClockDriver clock(10);
    EXPECT_EQ((LONG)server->id(), member_1(d));
  }
  ASSERT_EQ(2u, server_filter.incoming_ticks.size());
  ASSERT_EQ(1u, mine.retry_elapsed.size());
  EXPECT_GE(server_filter.incoming_ticks[1] - server_filter.incoming_ticks[0], 300u);

  // -1: the call fails.
  rejections = 5;
  mine.retry = [](DWORD) { return (DWORD)-1; };
  EXPECT_EQ(RPC_E_CALL_REJECTED, call_member_1(d, &r));
  // A thread's own filter replaced: the old one handed back.
  IMessageFilter* old = nullptr;
  ASSERT_EQ(S_OK, CoRegisterMessageFilter(nullptr, &old));
  EXPECT_EQ(&mine.face, old);
  rejections = 0;
  d->lpVtbl->Release(d);
  delete server;
}

TEST_F(Apartments, ThePendingCallIsCancelledWhenTheCallersFilterSays) {
  kvplat_clock_set_virtual(1);
  g_entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_leave = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ServerThread* server = nullptr;
  IDispatch* d = echo_of(&server);
  ASSERT_NE(nullptr, d);
  // Another client keeps the server busy in a call of its own.
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)d, &stream));
  std::thread other([stream] {
    CoInitialize(nullptr);
    IDispatch* p = nullptr;
    ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, &IID_IDispatch, (void**)&p));
    DISPPARAMS none{};
    EXPECT_EQ(S_OK, p->lpVtbl->Invoke(p, 5, &IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
    p->lpVtbl->Release(p);
    CoUninitialize();
  });
  WaitForSingleObject(g_entered, INFINITE);

  Filter mine;
  std::atomic<int> asked{0};
  mine.pending = [&asked](DWORD elapsed, DWORD) {
    ++asked;
    return elapsed > 400 ? (DWORD)PENDINGMSG_CANCELCALL : (DWORD)PENDINGMSG_WAITNOPROCESS;
  };
  ASSERT_EQ(S_OK, CoRegisterMessageFilter(&mine.face, nullptr));
  const DWORD me = GetCurrentThreadId();
  std::thread driver([&asked, me] {
    while (asked == 0) {
      PostThreadMessageA(me, WM_NULL, 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (DWORD step : {200u, 300u}) {
      const int seen = asked;
      kvplat_clock_advance(step);
      PostThreadMessageA(me, WM_NULL, 0, 0);
      while (asked == seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const int invokes = Echo::invokes;
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(RPC_E_CALL_CANCELED, call_member_1(d, &r));
  driver.join();
  ASSERT_FALSE(mine.pending_elapsed.empty());
  EXPECT_EQ(500u, mine.pending_elapsed.back());
  for (DWORD e : mine.pending_elapsed) EXPECT_TRUE(e == 0 || e == 200 || e == 500) << e;
  for (DWORD t : mine.pending_types) EXPECT_EQ((DWORD)PENDINGTYPE_TOPLEVEL, t);
  // The cancelled call never ran, also once the server is free again.
  SetEvent(g_leave);
  other.join();
  EXPECT_EQ((LONG)server->id(), member_1(d));
  EXPECT_EQ(invokes + 1, Echo::invokes.load());  // the other client's call counted before
  end_busy(d, server);
}

// A call this thread makes while it serves a call into its own apartment
// is nested: its filter hears PENDINGTYPE_NESTED.
IDispatch* g_server_echo = nullptr;
ULONG STDMETHODCALLTYPE nester_ref(IDispatch*) { return 1; }  // lives on the test's stack
HRESULT STDMETHODCALLTYPE nester_invoke(IDispatch*, DISPID, const IID*, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                        void*, UINT*) {
  DISPPARAMS none{};
  const HRESULT hr = g_server_echo->lpVtbl->Invoke(g_server_echo, 5, &IID_NULL, 0, DISPATCH_METHOD, &none, nullptr,
                                                   nullptr, nullptr);
  result->vt = VT_I4;
  result->lVal = SUCCEEDED(hr) ? 9 : -9;
  return S_OK;
}

TEST_F(Apartments, ACallMadeWhileServingACallIsNested) {
  g_entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_leave = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ServerThread* server = nullptr;
  g_server_echo = echo_of(&server);
  ASSERT_NE(nullptr, g_server_echo);
  Filter mine;
  std::atomic<int> asked{0};
  mine.pending = [&asked](DWORD, DWORD) {
    ++asked;
    return (DWORD)PENDINGMSG_WAITNOPROCESS;
  };
  ASSERT_EQ(S_OK, CoRegisterMessageFilter(&mine.face, nullptr));
  static const IDispatchVtbl kNesterVtbl = {echo_qi, nester_ref, nester_ref, echo_count, echo_info, echo_ids,
                                            nester_invoke};
  IDispatch nester{&kNesterVtbl};
  const DWORD me = GetCurrentThreadId();
  // Once the server is busy in the nested call, this thread's filter is
  // made to answer; then the server is let go.
  std::thread driver([&asked, me] {
    WaitForSingleObject(g_entered, INFINITE);
    while (asked == 0) {
      PostThreadMessageA(me, WM_NULL, 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetEvent(g_leave);
  });
  VARIANTARG arg;
  arg.vt = VT_DISPATCH;
  arg.pdispVal = &nester;
  DISPPARAMS one{&arg, nullptr, 1, 0};
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(S_OK, g_server_echo->lpVtbl->Invoke(g_server_echo, 2, &IID_NULL, 0, DISPATCH_METHOD, &one, &r, nullptr,
                                                nullptr));
  driver.join();
  EXPECT_EQ(9, r.lVal);
  // (messages left queued are offered again at the top level afterwards)
  ASSERT_FALSE(mine.pending_types.empty());
  EXPECT_EQ((DWORD)PENDINGTYPE_NESTED, mine.pending_types.front());
  end_busy(g_server_echo, server);
}

}  // namespace
