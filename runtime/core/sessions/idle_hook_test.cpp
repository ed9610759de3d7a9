// The dispatch loop's idle wait through a hook: what the hook files on the
// session's thread is filed, not run inside the wait, sets no event that
// would end the next wait, and is served once the wait returns, even when
// the hook gives up after filing it; a hook that gives up leaves the wait
// to the work event; the queue holds the hook until it is replaced or the
// queue closes.
#include <gtest/gtest.h>

#include <processthreadsapi.h>
#include <synchapi.h>

#include <atomic>
#include <functional>
#include <thread>

#include "test_requests.h"
#include "ob_session.h"
#include "core/api/obref.h"
#include "core/api/obsession.h"

namespace {

using reqtest::Held;
using reqtest::Log;

class FakeIdleHook : public OB_IDLE_HOOK {
 public:
  void KVAPI AddRef() override { ++refs; }
  void KVAPI Release() override { --refs; }
  DWORD KVAPI WaitIdle(HANDLE work) override {
    ++waits;
    return on_wait ? on_wait(work) : static_cast<DWORD>(WAIT_FAILED);
  }
  std::atomic<int> refs{0}, waits{0};
  std::function<DWORD(HANDLE)> on_wait;
};

class IdleHookTest : public ::testing::Test {
 protected:
  obThis* ctx() const { return session_.ctx(); }
  OB_REQUEST_QUEUE* queue() const { return ctx()->request_queue; }
  // A synchronous request of a chain of its own, as a peer's call is.
  void own_chain(OB_REQUEST* request) {
    KVIID id;
    ob_new_call_chain_id(&id);
    request->SetCallChainId(&id);
  }

  Log log_;
  obtest::Session session_;
};

TEST_F(IdleHookTest, WhatTheHookFilesIsServedAfterItsWaitAndLeavesNoEventBehind) {
  for (const DWORD answer : {static_cast<DWORD>(WAIT_OBJECT_0), static_cast<DWORD>(WAIT_FAILED)}) {
    Log log;
    Held call(&log, 1, reqtest::kSync);
    own_chain(call.get());
    FakeIdleHook hook;
    hook.on_wait = [&](HANDLE) {
      EXPECT_EQ(queue()->AddRequest(call.get()), 0);
      EXPECT_TRUE(log.executed_now().empty()) << "run inside the idle wait";
      return answer;
    };
    queue()->SetIdleHook(&hook);
    // A hook that gives up after filing does not leave the request waiting
    // for an event nobody set.
    EXPECT_EQ(queue()->WaitForWork(OB_QUEUE_ALL), 1) << answer;
    EXPECT_EQ(ob_run_dispatch_loop(ctx(), 0, 1), 0);
    EXPECT_EQ(log.executed, std::vector<int>{1}) << answer;
    // The next idle wait finds the work event unset.
    hook.on_wait = [](HANDLE work) {
      EXPECT_EQ(WaitForSingleObject(work, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a stale work event";
      return static_cast<DWORD>(WAIT_OBJECT_0);
    };
    EXPECT_EQ(queue()->WaitForWork(OB_QUEUE_ALL), 1);
    EXPECT_EQ(hook.waits.load(), 2);
    queue()->SetIdleHook(nullptr);
    EXPECT_EQ(hook.refs.load(), 0);
  }
}

// A hook that cannot wait leaves the thread to the work event, which work
// filed from another thread signals; the local-only loop's wait does not
// use the hook at all.
TEST_F(IdleHookTest, AHookThatGivesUpOrALocalOnlyWaitWaitsForTheWorkEvent) {
  struct Case {
    int mode;
    reqtest::Kind kind;
    int hook_waits;
  };
  for (const Case c : {Case{OB_QUEUE_ALL, reqtest::kRemote, 1}, Case{OB_QUEUE_LOCAL, reqtest::kLocal, 0}}) {
    Log log;
    Held request(&log, 2, c.kind);
    FakeIdleHook hook;
    queue()->SetIdleHook(&hook);
    ctx()->session_thread = static_cast<int32_t>(GetCurrentThreadId());
    std::thread other([&] {
      // Filed once this thread is in its wait (or about to be).
      while (c.hook_waits && hook.waits.load() == 0) std::this_thread::yield();
      EXPECT_EQ(queue()->AddRequest(request.get()), 0);
    });
    EXPECT_EQ(queue()->WaitForWork(c.mode), 1) << c.mode;
    other.join();
    EXPECT_EQ(hook.waits.load(), c.hook_waits) << c.mode;
    EXPECT_EQ(ob_run_dispatch_loop(ctx(), c.mode == OB_QUEUE_LOCAL, 1), 0);
    EXPECT_EQ(log.executed, std::vector<int>{2}) << c.mode;
    queue()->SetIdleHook(nullptr);
  }
}

TEST_F(IdleHookTest, TheQueueHoldsItsHookUntilReplacedOrClosed) {
  FakeIdleHook first, second;
  {
    obtest::Session other;
    OB_REQUEST_QUEUE* q = other.ctx()->request_queue;
    q->SetIdleHook(&first);
    EXPECT_EQ(first.refs.load(), 1);
    q->SetIdleHook(&second);
    EXPECT_EQ(first.refs.load(), 0) << "the replaced hook is given back";
    EXPECT_EQ(second.refs.load(), 1);
  }
  EXPECT_EQ(second.refs.load(), 0) << "the closed queue gives its hook back";
}

}  // namespace
