// Session threads: activation starts a thread that serves the queue, a
// request from another thread wakes it, deactivation ends it (with the
// runtime destroyed there when the delete is deferred), and the thread can
// be started again afterwards.
#include <gtest/gtest.h>

#include <processthreadsapi.h>
#include <synchapi.h>
#include <kvplat_handles.h>
#include <ole2.h>
#include <winuser.h>

#include <atomic>

#include "test_requests.h"
#include "ob_session.h"
#include "core/api/obsession.h"

namespace {

using reqtest::Held;
using reqtest::Log;

// Generous bound: only to fail instead of hanging.
const DWORD kBound = 10000;

std::atomic<obThis*> g_destroyed{nullptr};
std::atomic<DWORD> g_destroy_thread{0};
HANDLE g_destroy_done = nullptr;

void KVAPI loop_only(obThis* ctx) { ob_run_dispatch_loop(ctx, 0, 0); }
void KVAPI record_destroy(obThis* ctx) {
  g_destroyed = ctx;
  g_destroy_thread = GetCurrentThreadId();
  SetEvent(g_destroy_done);
}
const OB_SESSION_THREAD_HOOKS kRecordingHooks = {loop_only, record_destroy};

class SessionThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_destroy_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_destroyed = nullptr;
    previous_ = ob_set_session_thread_hooks(&kRecordingHooks);
  }
  void TearDown() override {
    ob_set_session_thread_hooks(previous_);
    CloseHandle(g_destroy_done);
  }
  obThis* ctx() const { return session_.ctx(); }

  // A request that tells on which thread it ran.
  struct Probe {
    Log log;
    Held request{&log, 1, reqtest::kRemote};
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> thread{0};
    std::atomic<int> running_flag{-1};
    std::atomic<HRESULT> ole{E_FAIL};
    Probe() {
      request->on_execute = [this](obThis* session) {
        thread = GetCurrentThreadId();
        running_flag = session->session_thread_running;
        // The session thread has OLE initialised already: a further
        // initialisation only counts.
        ole = OleInitialize(nullptr);
        if (SUCCEEDED(ole.load())) OleUninitialize();
        SetEvent(done);
        return 0;
      };
    }
    ~Probe() { CloseHandle(done); }
  };

  obtest::Session session_;
  const OB_SESSION_THREAD_HOOKS* previous_ = nullptr;
};

TEST_F(SessionThreadTest, ActivatedSessionServesRequestsOnItsThread) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ob_activate_session(ctx()), 0) << round;
    EXPECT_EQ(ob_activate_session(ctx()), OB_E_FAIL) << "a second activation";
    EXPECT_EQ(ob_is_foreign_thread(ctx()), 1);

    Probe probe;
    ASSERT_EQ(ob_add_request(ctx(), probe.request.get()), 0);
    ASSERT_EQ(WaitForSingleObject(probe.done, kBound), WAIT_OBJECT_0) << "the idle loop was woken";
    EXPECT_NE(probe.thread.load(), GetCurrentThreadId());
    EXPECT_EQ(probe.thread.load(), static_cast<DWORD>(ctx()->session_thread));
    EXPECT_EQ(probe.running_flag.load(), 1);
    EXPECT_EQ(probe.ole.load(), S_FALSE);

    EXPECT_EQ(ob_deactivate_session(ctx(), 0), 0);
    EXPECT_EQ(+ctx()->session_thread, OB_NO_SESSION_THREAD) << "the thread has left its loop";
    EXPECT_EQ(+ctx()->session_thread_running, 0);
    EXPECT_EQ(g_destroyed.load(), nullptr);
    // The queue is closed now; a fresh one lets the session be activated
    // again.
    ob_release_request_queue(ctx());
    ASSERT_EQ(ob_create_request_queue(ctx()), 0);
  }
}

TEST_F(SessionThreadTest, DeferredDeleteDestroysTheRuntimeOnTheSessionThread) {
  ASSERT_EQ(ob_activate_session(ctx()), 0);
  DWORD session_thread = static_cast<DWORD>(ctx()->session_thread);
  EXPECT_EQ(ob_deactivate_session(ctx(), 1), 0);
  ASSERT_EQ(WaitForSingleObject(g_destroy_done, kBound), WAIT_OBJECT_0);
  EXPECT_EQ(g_destroyed.load(), ctx());
  EXPECT_EQ(g_destroy_thread.load(), session_thread);
  EXPECT_EQ(ob_deactivate_session(ctx(), 0), OB_E_FAIL) << "shutdown asked twice";
}

TEST_F(SessionThreadTest, QuitMessageOnlyRestartsTheLoop) {
  ob_set_session_thread_hooks(nullptr);
  ASSERT_EQ(ob_activate_session(ctx()), 0);
  DWORD thread = static_cast<DWORD>(ctx()->session_thread);
  // The thread's queue exists once the thread has looked at it; until then
  // the post is refused and tried again.
  while (!PostThreadMessageA(thread, WM_QUIT, 0, 0)) Sleep(1);
  Probe probe;
  ASSERT_EQ(ob_add_request(ctx(), probe.request.get()), 0);
  ASSERT_EQ(WaitForSingleObject(probe.done, kBound), WAIT_OBJECT_0);
  EXPECT_EQ(probe.thread.load(), thread);
  EXPECT_EQ(ob_deactivate_session(ctx(), 0), 0);
  EXPECT_EQ(+ctx()->session_thread, OB_NO_SESSION_THREAD);
}

TEST_F(SessionThreadTest, ActivationNeedsAQueue) {
  ob_release_request_queue(ctx());
  EXPECT_EQ(ob_activate_session(ctx()), OB_E_FAIL);
  EXPECT_EQ(ob_deactivate_session(ctx(), 0), OB_E_FAIL);
  EXPECT_EQ(+ctx()->session_thread, OB_NO_SESSION_THREAD);
}

}  // namespace
