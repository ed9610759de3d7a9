// The thread's message filter and its OLE state: the filter's answers on
// retries and pending calls by elapsed time and the call time-out, the
// queued input it keeps or throws away, paints dispatched, an earlier
// filter asked first; the state's clipboard formats and paste table; and
// calls into a busy server thread on the virtual clock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <ole2.h>
#include <windows.h>

#include "apartment_fixture.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroimodule.h"
#include "ole/kvolemessagefilter_local.h"

namespace {

using namespace apartment_fixture;

template <typename F>
void on_thread(F f) {
  std::thread(f).join();
}

IMessageFilter* as_filter(KVOLEMessageFilter* f) { return reinterpret_cast<IMessageFilter*>(f); }

TEST(OleMessageFilter, RejectedCallsAreRetriedAtOnceThenEvery300MsUntilTheTimeOut) {
  on_thread([] {
    ASSERT_EQ(0, KVROI_Init());
    KVOLEAPPLICATIONDATA* data = KVROI_GetOleState();
    ASSERT_NE(nullptr, data->message_filter);
    IMessageFilter* f = as_filter(data->message_filter);
    struct Case {
      int32_t timeout;
      DWORD elapsed, answer;
    } cases[] = {
        {300000, 0, 0},          {300000, 300, 0},        {300000, 301, 300},       {300000, 300000, 300},
        {300000, 300001, ~0u},   {1000, 1000, 300},       {1000, 1001, ~0u},        {0, 300001, ~0u},
        {-5, 299999, 300},       {1000, 0x80000000u, 300},  // a negative elapsed time never passes the time-out
        {100, 200, 0},                                       // under 301 ms always at once
    };
    for (const Case& c : cases) {
      KVOLEAPPLICATIONDATA_SetCallTimeout(data, c.timeout);
      EXPECT_EQ(c.answer, f->lpVtbl->RetryRejectedCall(f, 0, c.elapsed, SERVERCALL_RETRYLATER))
          << c.timeout << " " << c.elapsed;
    }
    // Incoming calls are always handled; the filter is not counted.
    EXPECT_EQ((DWORD)SERVERCALL_ISHANDLED, f->lpVtbl->HandleInComingCall(f, CALLTYPE_TOPLEVEL, 0, 0, nullptr));
    EXPECT_EQ(999u, f->lpVtbl->AddRef(f));
    EXPECT_EQ(0u, f->lpVtbl->Release(f));
    void* out = nullptr;
    EXPECT_EQ(S_OK, f->lpVtbl->QueryInterface(f, &IID_IMessageFilter, &out));
    EXPECT_EQ((void*)f, out);
    EXPECT_EQ(E_NOINTERFACE, f->lpVtbl->QueryInterface(f, &IID_IDispatch, &out));
    EXPECT_EQ(0, KVROI_Term());
    // The filter went with the state.
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    IMessageFilter* left = reinterpret_cast<IMessageFilter*>(1);
    EXPECT_EQ(S_OK, CoRegisterMessageFilter(nullptr, &left));
    EXPECT_EQ(nullptr, left);
    CoUninitialize();
  });
}

// A window counting its paints.
int g_paints = 0;
LRESULT CALLBACK counting_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_PAINT) {
    ++g_paints;
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Takes every message queued for the thread off, counting them.
int queued() {
  int n = 0;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) ++n;
  return n;
}

TEST(OleMessageFilter, PendingCallsKeepInputThreeSecondsCancelOnlyTopLevelCallsAndPaint) {
  on_thread([] {
    ASSERT_EQ(0, KVROI_Init());
    KVOLEAPPLICATIONDATA* data = KVROI_GetOleState();
    IMessageFilter* f = as_filter(data->message_filter);
    WNDCLASSA cls{};
    cls.lpfnWndProc = counting_proc;
    cls.lpszClassName = "KvFilterCount";
    RegisterClassA(&cls);
    HWND w = CreateWindowExA(0, "KvFilterCount", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, w);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);

    // Past the time-out a top-level call is cancelled, a nested one not.
    KVOLEAPPLICATIONDATA_SetCallTimeout(data, 0);
    EXPECT_EQ(300000, data->call_timeout);
    EXPECT_EQ((DWORD)PENDINGMSG_CANCELCALL, f->lpVtbl->MessagePending(f, 0, 300001, PENDINGTYPE_TOPLEVEL));
    EXPECT_EQ((DWORD)PENDINGMSG_WAITNOPROCESS, f->lpVtbl->MessagePending(f, 0, 300001, PENDINGTYPE_NESTED));
    EXPECT_EQ((DWORD)PENDINGMSG_WAITNOPROCESS, f->lpVtbl->MessagePending(f, 0, 300000, PENDINGTYPE_TOPLEVEL));

    // Input queued during the first 3000 ms stays; after that a fresh key
    // press or click throws every mouse and key message away.
    struct Case {
      UINT message;
      LPARAM lparam;
      DWORD elapsed;
      int left;
    } cases[] = {
        {WM_KEYDOWN, 0, 3000, 3},           {WM_LBUTTONDOWN, 0, 3000, 3},  {WM_KEYDOWN, 0, 3001, 0},
        {WM_LBUTTONDOWN, 0, 3001, 0},
        {WM_NCRBUTTONDBLCLK, 0, 5000, 1},   // fresh, but only mouse and key messages go
        {WM_KEYDOWN, 1L << 30, 5000, 3},    // an auto-repeated key is no fresh input
        {WM_KEYUP, 0, 5000, 3},             // nor a release
    };
    for (const Case& c : cases) {
      PostMessageA(w, WM_MOUSEMOVE, 0, 0);
      PostMessageA(w, WM_CHAR, 'a', 0);
      PostMessageA(w, c.message, 0, c.lparam);
      EXPECT_EQ((DWORD)PENDINGMSG_WAITNOPROCESS, f->lpVtbl->MessagePending(f, 0, c.elapsed, PENDINGTYPE_TOPLEVEL));
      EXPECT_EQ(c.left, queued()) << std::hex << c.message << std::dec << " " << c.elapsed;
      EXPECT_EQ(0, data->message_filter->busy);
    }

    // A window that needs painting is painted while the call waits.
    g_paints = 0;
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ((DWORD)PENDINGMSG_WAITNOPROCESS, f->lpVtbl->MessagePending(f, 0, 10, PENDINGTYPE_TOPLEVEL));
    EXPECT_EQ(1, g_paints);
    // the one more paint posted to that window
    ASSERT_TRUE(PeekMessageA(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(w, m.hwnd);
    DestroyWindow(w);
    EXPECT_EQ(0, KVROI_Term());
  });
}

TEST(OleMessageFilter, AnEarlierFilterAnswersPendingCallsFirst) {
  on_thread([] {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    Filter earlier;
    earlier.pending = [](DWORD, DWORD) { return (DWORD)PENDINGMSG_WAITDEFPROCESS; };
    ASSERT_EQ(S_OK, CoRegisterMessageFilter(&earlier.face, nullptr));
    ASSERT_EQ(0, KVROI_Init());
    KVOLEAPPLICATIONDATA* data = KVROI_GetOleState();
    IMessageFilter* f = as_filter(data->message_filter);
    EXPECT_EQ(&earlier.face, data->message_filter->previous);
    EXPECT_EQ((DWORD)PENDINGMSG_WAITDEFPROCESS, f->lpVtbl->MessagePending(f, 7, 400000, PENDINGTYPE_TOPLEVEL));
    EXPECT_EQ(std::vector<DWORD>{400000}, earlier.pending_elapsed);
    EXPECT_EQ(0, KVROI_Term());
    // Not put back when the state ends.
    IMessageFilter* left = reinterpret_cast<IMessageFilter*>(1);
    EXPECT_EQ(S_OK, CoRegisterMessageFilter(nullptr, &left));
    EXPECT_EQ(nullptr, left);
    CoUninitialize();
  });
}

TEST(OleThreadState, RegistersTheTransferFormatsAndThePasteTable) {
  on_thread([] {
    ASSERT_EQ(0, KVROI_Init());
    const KVOLEAPPLICATIONDATA* data = KVROI_GetOleState();
    const struct {
      int which;
      const char* name;
    } names[] = {{KVOLE_CF_EMBED_SOURCE, "Embed Source"},
                 {KVOLE_CF_EMBEDDED_OBJECT, "Embedded Object"},
                 {KVOLE_CF_OBJECT_DESCRIPTOR, "Object Descriptor"},
                 {KVOLE_CF_LINK_SOURCE, "Link Source"},
                 {KVOLE_CF_LINK_SOURCE_DESCRIPTOR, "Link Source Descriptor"}};
    for (const auto& n : names) {
      char got[64] = {};
      ASSERT_NE(0u, data->clipboard_formats[n.which]);
      GetClipboardFormatNameA(data->clipboard_formats[n.which], got, sizeof got);
      EXPECT_STREQ(n.name, got);
    }
    ASSERT_EQ(5, data->paste_format_count);
    const struct {
      UINT format;
      DWORD tymed;
    } paste[] = {{RegisterClipboardFormatA("Embed Source"), TYMED_ISTORAGE},
                 {RegisterClipboardFormatA("Embedded Object"), TYMED_ISTORAGE},
                 {RegisterClipboardFormatA("Object Descriptor"), TYMED_HGLOBAL},
                 {CF_METAFILEPICT, TYMED_MFPICT},
                 {CF_TEXT, TYMED_HGLOBAL}};
    for (int i = 0; i < 5; ++i) {
      const FORMATETC& e = data->paste_formats[i];
      EXPECT_EQ(paste[i].format, e.cfFormat) << i;
      EXPECT_EQ(paste[i].tymed, e.tymed) << i;
      EXPECT_EQ(nullptr, e.ptd);
      EXPECT_EQ((DWORD)DVASPECT_CONTENT, e.dwAspect);
      EXPECT_EQ(-1, e.lindex);
    }
    EXPECT_EQ(0, KVROI_Term());
  });
}

// A server thread whose filter refuses every call, reached by a thread with
// the OLE state's filter: retried at once under 301 ms, then every 300 ms,
// failed once the call time-out has passed.
TEST(OleMessageFilter, OnTheVirtualClockARefusedCallEndsPastTheTimeOut) {
  kvplat_clock_set_virtual(1);
  Filter refusing;
  refusing.incoming = [](DWORD) { return (DWORD)SERVERCALL_RETRYLATER; };
  on_thread([&refusing] {
    ASSERT_EQ(0, KVROI_Init());
    KVOLEAPPLICATIONDATA_SetCallTimeout(KVROI_GetOleState(), 1000);
    IStream* stream = nullptr;
    auto* server = new ServerThread([&stream, &refusing] {
      CoRegisterMessageFilter(&refusing.face, nullptr);
      Echo* e = new Echo;
      CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)&e->face, &stream);
      echo_release(&e->face);
    });
    IDispatch* d = nullptr;
    ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, &IID_IDispatch, (void**)&d));
    VARIANT r;
    VariantInit(&r);
    const DWORD start = GetTickCount();
    HRESULT hr;
    {
      ClockDriver clock(10, 1000);
      hr = call_member_1(d, &r);
    }
    EXPECT_EQ(RPC_E_CALL_REJECTED, hr);
    const std::vector<DWORD> ticks = refusing.incoming_ticks;
    ASSERT_GE(ticks.size(), 3u);
    // Retries at once come first; once one waited 300 ms, every later
    // one does (the clock moves by 10 ms steps meanwhile).
    size_t at_once = 0, late = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
      const DWORD gap = ticks[i] - ticks[i - 1];
      if (gap >= 300)
        ++late;
      else if (late == 0)
        ++at_once;
      else
        ADD_FAILURE() << "a retry " << gap << " ms after the one before, at " << ticks[i] - start;
    }
    EXPECT_GE(at_once, 1u);
    EXPECT_GE(late, 2u);
    EXPECT_GT(GetTickCount() - start, 1000u);
    refusing.incoming = [](DWORD) { return (DWORD)SERVERCALL_ISHANDLED; };
    d->lpVtbl->Release(d);
    delete server;
    EXPECT_EQ(0, KVROI_Term());
  });
  kvplat_clock_set_virtual(0);
  EXPECT_EQ(0, Echo::live.load());
}

// A call into a server thread that is busy in another call: once the call
// time-out has passed, the next message the waiting thread gets cancels it.
TEST(OleMessageFilter, OnTheVirtualClockAPendingCallIsCancelledPastTheTimeOut) {
  kvplat_clock_set_virtual(1);
  g_entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  g_leave = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  on_thread([] {
    ASSERT_EQ(0, KVROI_Init());
    KVOLEAPPLICATIONDATA_SetCallTimeout(KVROI_GetOleState(), 1000);
    IStream* mine = nullptr;
    IStream* theirs = nullptr;
    auto* server = new ServerThread([&mine, &theirs] {
      Echo* e = new Echo;
      CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)&e->face, &mine);
      CoMarshalInterThreadInterfaceInStream(&IID_IDispatch, (IUnknown*)&e->face, &theirs);
      echo_release(&e->face);
    });
    // Another client keeps the server in member 5 until g_leave.
    std::thread other([theirs] {
      CoInitialize(nullptr);
      IDispatch* p = nullptr;
      ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(theirs, &IID_IDispatch, (void**)&p));
      DISPPARAMS none{};
      EXPECT_EQ(S_OK, p->lpVtbl->Invoke(p, 5, &IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
      p->lpVtbl->Release(p);
      CoUninitialize();
    });
    WaitForSingleObject(g_entered, INFINITE);
    IDispatch* d = nullptr;
    ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(mine, &IID_IDispatch, (void**)&d));
    std::atomic<bool> returned{false};
    const DWORD me = GetCurrentThreadId();
    std::thread driver([&returned, me] {
      while (!returned) {
        kvplat_clock_advance(1001);
        PostThreadMessageA(me, WM_NULL, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    VARIANT r;
    VariantInit(&r);
    const DWORD start = GetTickCount();
    EXPECT_EQ(RPC_E_CALL_CANCELED, call_member_1(d, &r));
    EXPECT_GT(GetTickCount() - start, 1000u);
    returned = true;
    driver.join();
    SetEvent(g_leave);
    other.join();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    d->lpVtbl->Release(d);
    delete server;
    EXPECT_EQ(0, KVROI_Term());
  });
  kvplat_clock_set_virtual(0);
  CloseHandle(g_entered);
  CloseHandle(g_leave);
  EXPECT_EQ(0, Echo::live.load());
}

}  // namespace
