// The dispatch loop and the reply wait on the test's own thread: what a step
// serves in each mode, pumping through the installed handler, nested
// requests during a reply wait, failed waits, the exception guard and the
// collection after a request.
#include <gtest/gtest.h>

#include <kvplat_handles.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <atomic>
#include <functional>
#include <thread>

#include "test_requests.h"
#include "ob_session.h"
#include "core/api/oblocalsession.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"

namespace {

using reqtest::Held;
using reqtest::Log;

// A window system's handler with an empty message queue, or with a few
// messages to hand out.
class FakeHandler : public OB_DISPATCH_HANDLER {
 public:
  int messages = 0;
  int pumped = 0, idles = 0;
  std::vector<obThis*> attached;
  void KVAPI Attach(obThis* session) override { attached.push_back(session); }
  int32_t KVAPI PumpOneMessage(int* handled, int* exit) override {
    *handled = messages > 0;
    if (messages > 0) --messages, ++pumped;
    return 0;
  }
  int32_t KVAPI Idle() override {
    ++idles;
    return 0;
  }
};

class DispatchTest : public ::testing::Test {
 protected:
  obThis* ctx() const { return session_.ctx(); }
  OB_REQUEST_QUEUE* queue() const { return ctx()->request_queue; }
  void make_nested(OB_REQUEST* request) {
    KVIID id;
    ob_get_session_guid(ctx(), &id);
    request->SetCallChainId(&id);
  }
  // Files the request from another thread (the session is bound to this
  // one), as a caller in another session does.
  void add_from_other_thread(OB_REQUEST* request) {
    ctx()->session_thread = static_cast<int32_t>(GetCurrentThreadId());
    std::thread([&] { EXPECT_EQ(queue()->AddRequest(request), 0); }).join();
  }

  // The log outlives the session, whose end cancels what is still queued.
  Log log_;
  obtest::Session session_;
};

TEST_F(DispatchTest, HandlerInstallationDetachesThePreviousOne) {
  FakeHandler first, second;
  EXPECT_EQ(ob_set_windows_dispatch_handler(ctx(), &first), nullptr);
  EXPECT_EQ(ob_set_windows_dispatch_handler(ctx(), &second), &first);
  EXPECT_EQ(first.attached, (std::vector<obThis*>{ctx(), nullptr}));
  EXPECT_EQ(second.attached, std::vector<obThis*>{ctx()});
  EXPECT_EQ(ob_set_windows_dispatch_handler(ctx(), nullptr), &second);
  EXPECT_EQ(second.attached.back(), nullptr);
}

TEST_F(DispatchTest, IdleSessionReturnsAfterOneStep) {
  int more = 1;
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), 0) << "without a handler nothing is pumped";
  EXPECT_EQ(ob_execute_single_message(ctx(), 0, 1, &more), 0);
  EXPECT_EQ(more, 0);
  FakeHandler handler;
  ob_set_windows_dispatch_handler(ctx(), &handler);
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), OB_S_NOTHING_DONE);
  more = 1;
  EXPECT_EQ(ob_execute_single_message(ctx(), 0, 1, &more), OB_S_NOTHING_DONE);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(handler.idles, 2);
  handler.messages = 2;
  EXPECT_EQ(ob_execute_single_message(ctx(), 0, 1, &more), 0) << "a message was handled";
  EXPECT_EQ(ob_execute_single_message(ctx(), 0, 0, &more), 0) << "no pumping asked";
  EXPECT_EQ(handler.pumped, 1);
  ob_set_windows_dispatch_handler(ctx(), nullptr);
}

TEST_F(DispatchTest, LoopServesWhatItsModeServesThenEnds) {
  struct Case {
    int local_only;
    std::vector<int> served;
  };
  // Tags: 1 nested, 2 local asynchronous, 3 remote asynchronous.
  for (const Case& c : {Case{0, {1, 2, 3}}, Case{1, {1, 2}}}) {
    Log log;
    {
      Held remote(&log, 3, reqtest::kRemote), local(&log, 2, reqtest::kLocal), nested(&log, 1, reqtest::kSync);
      make_nested(nested.get());
      for (OB_REQUEST* r : {remote.get(), local.get(), nested.get()}) ASSERT_EQ(ob_add_request(ctx(), r), 0);
      EXPECT_EQ(ob_run_dispatch_loop(ctx(), c.local_only, 1), 0);
      EXPECT_EQ(log.executed, c.served) << c.local_only;
      EXPECT_EQ(remote->refs(), c.local_only ? 2 : 1) << "served requests are released";
      queue()->CancelAll();
    }
    EXPECT_EQ(log.live, 0);
  }
}

TEST_F(DispatchTest, ClosedLocalSessionEndsTheLoopWhenPendingWorkIsDone) {
  OB_LOCAL_SESSION* local = ob_get_local_session(ctx());
  ASSERT_NE(local, nullptr);
  local->AddRef();
  local->state = OB_LSESSION_CLOSED;
  Held first(&log_, 1, reqtest::kLocal), second(&log_, 2, reqtest::kRemote);
  ASSERT_EQ(ob_add_request(ctx(), first.get()), 0);
  ASSERT_EQ(ob_add_request(ctx(), second.get()), 0);
  // No exit on idle: only the closed local session ends this loop.
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 0), 0);
  EXPECT_EQ(log_.executed, (std::vector<int>{1, 2}));
  ob_detach_local_session(ctx());
  local->Release();
}

TEST_F(DispatchTest, FailingRequestEndsTheLoopAfterItsRelease) {
  Held failing(&log_, 1, reqtest::kLocal), after(&log_, 2, reqtest::kLocal);
  failing->on_execute = [](obThis*) { return OB_E_FAIL; };
  ASSERT_EQ(ob_add_request(ctx(), failing.get()), 0);
  ASSERT_EQ(ob_add_request(ctx(), after.get()), 0);
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), OB_E_FAIL);
  EXPECT_EQ(log_.executed, std::vector<int>{1});
  EXPECT_EQ(failing->refs(), 1);
  queue()->CancelAll();
}

TEST_F(DispatchTest, ForeignThreadMayNotRunTheLoopOrWait) {
  ctx()->session_thread = 0x7FFFFFF0;
  OB_REQUEST* reply;
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), OB_E_FAIL);
  EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), OB_E_FAIL);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(ob_is_foreign_thread(ctx()), 1);
  EXPECT_EQ(ob_is_session_thread(ctx()), 0);
  ctx()->session_thread = OB_NO_SESSION_THREAD;
  EXPECT_EQ(ob_is_session_thread(ctx()), 1);
}

TEST_F(DispatchTest, ReplyWaitServesNestedRequestsOnly) {
  const uint32_t sequence = 41;
  ASSERT_EQ(ob_expect_reply(ctx(), sequence), 0);
  Held unrelated(&log_, 2, reqtest::kSync), nested(&log_, 1, reqtest::kSync);
  KVIID other;
  ob_new_call_chain_id(&other);
  unrelated->SetCallChainId(&other);
  make_nested(nested.get());
  nested->on_execute = [&](obThis* session) {
    // The callee answers the waiting call from inside the nested call.
    OB_REPLY* reply = reqtest::new_reply(&log_, sequence);
    int32_t status = ob_add_request(session, reply);
    reply->Release();
    return status;
  };
  add_from_other_thread(unrelated.get());
  add_from_other_thread(nested.get());

  OB_REQUEST* reply = nullptr;
  EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), 0);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->GetSequenceNumber(), sequence);
  reply->Release();
  EXPECT_EQ(log_.executed, std::vector<int>{1}) << "the unrelated request waits for the reply";
  EXPECT_EQ(queue()->HasPending(OB_QUEUE_ALL), 1);
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), 0);
  EXPECT_EQ(log_.executed, (std::vector<int>{1, 2}));
}

TEST_F(DispatchTest, SynchronousRequestRunsInItsCallersChain) {
  Held sync(&log_, 1, reqtest::kSync);
  KVIID caller, own, during;
  ob_new_call_chain_id(&caller);
  sync->SetCallChainId(&caller);
  ob_get_session_guid(ctx(), &own);
  sync->on_execute = [&](obThis* session) { return ob_get_session_guid(session, &during); };
  add_from_other_thread(sync.get());
  EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), 0);
  EXPECT_TRUE(ob_equal_call_chain_id(&during, &caller));
  KVIID after;
  ob_get_session_guid(ctx(), &after);
  EXPECT_TRUE(ob_equal_call_chain_id(&after, &own)) << "the session's own chain is restored";
}

TEST_F(DispatchTest, FailAllWaitsEndsBothNestedWaits) {
  int32_t inner_status = 0;
  Held outer_call(&log_, 1, reqtest::kSync), failer(&log_, 2, reqtest::kSync);
  make_nested(outer_call.get());
  make_nested(failer.get());
  // The first nested call makes a call of its own and waits; a nested call
  // served during that wait fails every wait of the session.
  outer_call->on_execute = [&](obThis* session) {
    ob_expect_reply(session, 2);
    ob_add_request(session, failer.get());
    OB_REQUEST* reply;
    inner_status = ob_wait_for_reply(session, &reply);
    return 0;
  };
  failer->on_execute = [](obThis* session) { return ob_abort_reply_waits(session); };
  ASSERT_EQ(ob_expect_reply(ctx(), 1), 0);
  ASSERT_EQ(ob_add_request(ctx(), outer_call.get()), 0);
  OB_REQUEST* reply;
  EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), OB_E_NO_REPLY);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(inner_status, OB_E_NO_REPLY);
  EXPECT_EQ(log_.executed, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue()->ReplyReady(), 0) << "both records are gone";
}

TEST_F(DispatchTest, WaitOfAShutDownSessionEndsWithoutReply) {
  ASSERT_EQ(ob_expect_reply(ctx(), 9), 0);
  ASSERT_EQ(ob_expect_reply(ctx(), 8), 0);
  ASSERT_EQ(queue()->Shutdown(), 0);
  OB_REQUEST* reply;
  EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), OB_E_NO_REPLY);
  // The record of the ended wait went with it; the outer one is still there.
  queue()->FailAllWaits();
  ASSERT_EQ(queue()->ReplyReady(), 1);
  EXPECT_EQ(queue()->PopReply(&reply), OB_E_NO_REPLY);
  EXPECT_EQ(queue()->ReplyReady(), 0);
}

// A wait on a session whose queue closes ends without a reply, whether the
// close comes before the wait looks or while it sleeps; its record goes and
// the record below it keeps waiting for its own reply.
TEST_F(DispatchTest, WaitOnAPeerEndsWhenThePeerQueueCloses) {
  for (const bool closed_first : {true, false}) {
    obtest::Session peer;
    ASSERT_EQ(ob_expect_reply(ctx(), 7), 0);
    ASSERT_EQ(ob_expect_reply_from(ctx(), 8, peer.ctx()->request_queue), 0);
    std::thread closer;
    if (closed_first)
      ob_release_request_queue(peer.ctx());
    else
      closer = std::thread([&] { ob_release_request_queue(peer.ctx()); });
    OB_REQUEST* reply = reinterpret_cast<OB_REQUEST*>(1);
    EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), OB_E_NO_REPLY) << closed_first;
    if (closer.joinable()) closer.join();
    EXPECT_EQ(reply, nullptr) << closed_first;
    EXPECT_EQ(queue()->PopReply(&reply), OB_E_FAIL) << "the outer record waits on";
    OB_REPLY* answer = reqtest::new_reply(&log_, 7);
    ASSERT_EQ(ob_add_request(ctx(), answer), 0);
    answer->Release();
    EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), 0) << closed_first;
    EXPECT_EQ(reply, answer) << closed_first;
    if (reply) reply->Release();
    EXPECT_EQ(queue()->ReplyReady(), 0) << closed_first;
  }
  EXPECT_EQ(log_.live, 0);
}

TEST_F(DispatchTest, ExceptionGuardOnlyOnSessionThreads) {
  struct Case {
    bool throw_execute, throw_abort;
    int32_t abort_status;
    int32_t status;
    std::vector<int> aborted;
  };
  const Case cases[] = {
      {false, false, 0, 0x00000077, {}},      // runs normally: Execute's status
      {true, false, 0x00000005, 5, {1}},      // aborted: the status of Abort
      {true, false, OB_E_FAIL, 0, {1}},       // a failed abort is contained
      {true, true, 0, 0, {1}},                // the abort throws: contained too
  };
  ctx()->session_thread_running = 1;
  for (const Case& c : cases) {
    Log log;
    // The sender keeps a reference of its own, as the caller of a
    // synchronous request does.
    Held request(&log, 1, reqtest::kLocal);
    request->throw_in_execute = c.throw_execute;
    request->throw_in_abort = c.throw_abort;
    request->abort_status = c.abort_status;
    request->on_execute = [](obThis*) { return int32_t(0x77); };
    Held next(&log, 2, reqtest::kLocal);
    ASSERT_EQ(ob_add_request(ctx(), request.get()), 0);
    ASSERT_EQ(ob_add_request(ctx(), next.get()), 0);
    int more = 0;
    EXPECT_EQ(ob_execute_single_message(ctx(), 0, 1, &more), c.status);
    EXPECT_EQ(log.aborted, c.aborted);
    EXPECT_EQ(request->refs(), 1) << "the queue gave its reference back";
    EXPECT_EQ(more, 1) << "the loop goes on";
    EXPECT_EQ(ob_execute_single_message(ctx(), 0, 1, &more), 0);
    EXPECT_EQ(log.executed, (std::vector<int>{1, 2}));
  }
  // Without the running flag nothing is caught.
  ctx()->session_thread_running = 0;
  Held throwing(&log_, 3, reqtest::kLocal);
  throwing->throw_in_execute = true;
  ASSERT_EQ(ob_add_request(ctx(), throwing.get()), 0);
  int more;
  EXPECT_ANY_THROW(ob_execute_single_message(ctx(), 0, 1, &more));
  // The queue's reference was lost with the unwinding.
  EXPECT_EQ(throwing->refs(), 2);
  throwing->Release();
}

uint32_t g_ticks = 0;
uint32_t KVAPI fake_ticks() { return g_ticks; }

TEST_F(DispatchTest, CollectsAfterARequestAtCallDepthZeroOnly) {
  OB_TICK_SOURCE previous = ob_set_gc_tick_source(fake_ticks);
  ob_set_runtime(ctx(), 1);
  ctx()->runtime_flag = 1;
  for (uint32_t depth : {1u, 0u}) {
    g_ticks = 100000 + depth;
    ctx()->gc_last = 0;
    ctx()->call_depth = depth;
    Held request(&log_, 1, reqtest::kLocal);
    ASSERT_EQ(ob_add_request(ctx(), request.get()), 0);
    int more;
    EXPECT_EQ(ob_execute_single_message(ctx(), 0, 0, &more), 0);
    EXPECT_EQ(+ctx()->gc_last, depth == 0 ? g_ticks : 0u) << "depth " << depth;
  }
  ctx()->call_depth = 0;
  ob_set_runtime(ctx(), 0);
  ctx()->runtime_flag = 0;
  ob_set_gc_tick_source(previous);
}

// A wait hook: Wait blocks on its own event, which Wake sets, unless the
// test gives it something else to do.
class FakeWaitHook : public OB_WAIT_HOOK {
 public:
  FakeWaitHook() : woken_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
  ~FakeWaitHook() { CloseHandle(woken_); }
  DWORD KVAPI Wait(DWORD ms) override {
    ++waits;
    return on_wait ? on_wait() : WaitForSingleObject(woken_, ms);
  }
  void KVAPI Wake() override {
    ++wakes;
    SetEvent(woken_);
  }
  std::atomic<int> waits{0}, wakes{0};
  std::function<DWORD()> on_wait;

 private:
  HANDLE woken_;
};

// The session thread's nested wait sleeps in the hook: work filed from
// another thread wakes it; work the hook itself files (a caller reading its
// own reply) ends it; a hook that can no longer wait leaves it to the
// queue's event.
TEST_F(DispatchTest, ANestedWaitWaitsThroughItsHook) {
  enum Kind { kWokenByOtherThread, kFiledByTheHook, kHookGivesUp };
  for (Kind kind : {kWokenByOtherThread, kFiledByTheHook, kHookGivesUp}) {
    const uint32_t sequence = 50 + kind;
    ASSERT_EQ(ob_expect_reply(ctx(), sequence), 0);
    FakeWaitHook hook;
    std::thread other;
    if (kind == kFiledByTheHook) {
      hook.on_wait = [&] {
        OB_REPLY* reply = reqtest::new_reply(&log_, sequence);
        queue()->AddRequest(reply);
        reply->Release();
        return static_cast<DWORD>(WAIT_OBJECT_0);
      };
    } else {
      if (kind == kHookGivesUp) hook.on_wait = [] { return static_cast<DWORD>(WAIT_FAILED); };
      ctx()->session_thread = static_cast<int32_t>(GetCurrentThreadId());
      other = std::thread([&] {
        while (hook.waits.load() == 0) std::this_thread::yield();
        OB_REPLY* reply = reqtest::new_reply(&log_, sequence);
        EXPECT_EQ(queue()->AddRequest(reply), 0);
        reply->Release();
      });
    }
    EXPECT_EQ(queue()->SetWaitHook(&hook), nullptr);
    OB_REQUEST* reply = nullptr;
    EXPECT_EQ(ob_wait_for_reply(ctx(), &reply), 0) << kind;
    EXPECT_EQ(queue()->SetWaitHook(nullptr), &hook);
    if (other.joinable()) other.join();
    ASSERT_NE(reply, nullptr) << kind;
    EXPECT_EQ(reply->GetSequenceNumber(), sequence);
    reply->Release();
    EXPECT_GE(hook.waits.load(), 1) << kind;
    if (kind == kWokenByOtherThread) {
      EXPECT_GE(hook.wakes.load(), 1) << "filed work wakes the hook";
    }
  }
}

}  // namespace
