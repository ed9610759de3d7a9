// The request queue: filing into the four lists and the order of each mode,
// direct execution on the session's own thread, replies and wait records,
// closing and the shutdown handshake, and the wake-up of a waiting session.
#include <gtest/gtest.h>

#include <processthreadsapi.h>
#include <synchapi.h>
#include <winuser.h>

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "hostfile.h"
#include "ob_session.h"
#include "core/api/obsession.h"
#include "queue_impl.h"
#include "test_requests.h"

namespace {

using reqtest::Held;
using reqtest::Log;

// The references a queue holds now.
uint32_t refs_of(OB_REQUEST_QUEUE* queue) {
  queue->AddRef();
  return queue->Release();
}

// An id the platform never gives a thread: the test's thread is foreign.
const int32_t kOtherThread = 0x7FFFFFF0;

class QueueTest : public ::testing::Test {
 protected:
  obThis* ctx() const { return session_.ctx(); }
  OB_REQUEST_QUEUE* queue() const { return ctx()->request_queue; }
  void be_foreign() { ctx()->session_thread = kOtherThread; }
  // Gives the request the queue's current call chain: a nested call.
  void make_nested(OB_REQUEST* request) {
    KVIID id;
    ASSERT_EQ(ob_get_session_guid(ctx(), &id), 0);
    request->SetCallChainId(&id);
  }
  // The log outlives the session, whose end cancels what is still queued.
  Log log_;
  obtest::Session session_;
};

TEST_F(QueueTest, EachModeHandsOutItsListsInPriorityOrder) {
  struct Case {
    int mode;
    std::vector<int> served;
  };
  // Tags: 1 nested, 2 synchronous, 3 local asynchronous, 4 remote asynchronous.
  const Case cases[] = {{OB_QUEUE_ALL, {1, 2, 3, 4}}, {OB_QUEUE_LOCAL, {1, 3}}, {OB_QUEUE_NESTED, {1}}};
  for (const Case& c : cases) {
    Log log;
    OB_REQUEST_QUEUE* q = queue();
    be_foreign();
    {
      // Added in reverse priority, so that the order comes from the lists.
      Held remote(&log, 4, reqtest::kRemote), local(&log, 3, reqtest::kLocal), sync(&log, 2, reqtest::kSync),
          nested(&log, 1, reqtest::kSync);
      make_nested(nested.get());
      for (OB_REQUEST* r : {remote.get(), local.get(), sync.get(), nested.get()}) ASSERT_EQ(q->AddRequest(r), 0);
      EXPECT_TRUE(log.executed.empty()) << "nothing runs while it is filed";
      EXPECT_EQ(remote->refs(), 2) << "the queue holds its own reference";

      OB_REQUEST* request;
      while (q->NextRequest(c.mode, &request) == 0 && request) {
        request->Execute(ctx());
        request->Release();
      }
      EXPECT_EQ(log.executed, c.served) << "mode " << c.mode;
      EXPECT_EQ(q->HasPending(c.mode), 0);
      EXPECT_EQ(q->HasPending(OB_QUEUE_ALL), c.served.size() < 4);
      q->CancelAll();
      EXPECT_EQ(log.cancelled.size(), 4 - c.served.size());
      EXPECT_EQ(q->HasPending(OB_QUEUE_ALL), 0);
    }
    EXPECT_EQ(log.live, 0) << "every reference was given back";
  }
}

TEST_F(QueueTest, SynchronousRequestOnTheSessionThreadRunsInsideAddRequest) {
  Held sync(&log_, 7, reqtest::kSync);
  sync->on_execute = [&](obThis* session) {
    EXPECT_EQ(session, ctx());
    EXPECT_EQ(queue()->HasPending(OB_QUEUE_ALL), 0) << "it was not filed";
    return int32_t(0x00001234);
  };
  EXPECT_EQ(queue()->AddRequest(sync.get()), 0x00001234);
  EXPECT_EQ(log_.executed, std::vector<int>{7});
  EXPECT_EQ(sync->refs(), 1) << "no reference was taken";

  // From a foreign thread the same request is queued instead.
  be_foreign();
  EXPECT_EQ(queue()->AddRequest(sync.get()), 0);
  EXPECT_EQ(queue()->HasPending(OB_QUEUE_ALL), 1);
  EXPECT_EQ(queue()->HasPending(OB_QUEUE_LOCAL), 0);
  EXPECT_EQ(log_.executed.size(), 1u);
}

TEST_F(QueueTest, RepliesAreMatchedToTheirWaitRecords) {
  OB_REQUEST_QUEUE* q = queue();
  OB_REQUEST* out = reinterpret_cast<OB_REQUEST*>(1);
  EXPECT_EQ(q->PopReply(&out), OB_E_FAIL) << "no wait record";
  EXPECT_EQ(out, nullptr);

  ASSERT_EQ(ob_expect_reply(ctx(), 10), 0);
  ASSERT_EQ(ob_expect_reply(ctx(), 20), 0);
  OB_REPLY* deep = reqtest::new_reply(&log_, 10);
  OB_REPLY* stray = reqtest::new_reply(&log_, 99);
  OB_REPLY* top = reqtest::new_reply(&log_, 20);

  EXPECT_EQ(ob_add_request(ctx(), stray), OB_E_UNKNOWN_REPLY);
  EXPECT_EQ(ob_add_request(ctx(), deep), 0);
  EXPECT_EQ(q->ReplyReady(), 0) << "the reply belongs to a deeper record";
  EXPECT_EQ(q->PopReply(&out), OB_E_FAIL);
  EXPECT_EQ(ob_add_request(ctx(), top), 0);
  ASSERT_EQ(q->ReplyReady(), 1);
  EXPECT_EQ(q->PopReply(&out), 0);
  EXPECT_EQ(out, top);
  out->Release();
  ASSERT_EQ(q->ReplyReady(), 1) << "the deeper record is on top now";
  EXPECT_EQ(q->PopReply(&out), 0);
  EXPECT_EQ(out, deep);
  out->Release();
  EXPECT_EQ(q->ReplyReady(), 0);
  EXPECT_EQ(q->HasPending(OB_QUEUE_ALL), 0) << "replies are never queued as requests";

  EXPECT_EQ(log_.live, 3) << "the stray reply was not taken";
  for (OB_REQUEST* r : {stray, top, deep}) r->Release();
  EXPECT_EQ(log_.live, 0);
}

TEST_F(QueueTest, FailedWaitsAnswerNoReplyInnermostFirst) {
  OB_REQUEST_QUEUE* q = queue();
  ASSERT_EQ(ob_expect_reply(ctx(), 1), 0);
  ASSERT_EQ(ob_expect_reply(ctx(), 2), 0);
  ob_abort_reply_waits(ctx());
  OB_REQUEST* out;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(q->ReplyReady(), 1);
    EXPECT_EQ(q->PopReply(&out), OB_E_NO_REPLY) << i;
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(q->ReplyReady(), 0);
}

// A link that closes right behind a reply fails the waits after the reply
// has reached its record: that reply is still handed out, whichever level
// it answers; the levels without one answer no reply.
TEST_F(QueueTest, AReplyThatCameBeforeTheAbortIsDelivered) {
  for (uint32_t answered : {1u, 2u}) {
    OB_REQUEST_QUEUE* q = queue();
    ASSERT_EQ(ob_expect_reply(ctx(), 1), 0);
    ASSERT_EQ(ob_expect_reply(ctx(), 2), 0);
    OB_REPLY* reply = reqtest::new_reply(&log_, answered);
    ASSERT_EQ(q->AddRequest(reply), 0);
    ob_abort_reply_waits(ctx());
    for (uint32_t level : {2u, 1u}) {
      OB_REQUEST* out = nullptr;
      ASSERT_EQ(q->ReplyReady(), 1) << answered << "/" << level;
      if (level == answered) {
        EXPECT_EQ(q->PopReply(&out), 0) << answered;
        EXPECT_EQ(out, reply) << answered;
        if (out) out->Release();
      } else {
        EXPECT_EQ(q->PopReply(&out), OB_E_NO_REPLY) << answered << "/" << level;
        EXPECT_EQ(out, nullptr);
      }
    }
    EXPECT_EQ(q->ReplyReady(), 0);
    reply->Release();
    EXPECT_EQ(log_.live, 0) << answered;
  }
}

TEST_F(QueueTest, WaitEndsWhenThePeerQueueCloses) {
  obtest::Session peer;
  OB_REQUEST_QUEUE* peer_queue = peer.ctx()->request_queue;
  ASSERT_EQ(ob_expect_reply_from(ctx(), 5, peer_queue), 0);
  EXPECT_EQ(queue()->ReplyReady(), 0);
  std::thread closer([&] { ob_release_request_queue(peer.ctx()); });
  // The waiting side is woken by its look at the peer, not by an event.
  EXPECT_EQ(queue()->WaitForWork(OB_QUEUE_NESTED), 1);
  closer.join();
  ASSERT_EQ(queue()->ReplyReady(), 1);
  OB_REQUEST* out;
  EXPECT_EQ(queue()->PopReply(&out), OB_E_NO_REPLY);
  EXPECT_EQ(out, nullptr);
}

// A reply that reached a wait on a peer is handed out in the hold that
// takes the record, and the record's reference on the peer's queue goes
// with it; the record below keeps waiting.
TEST_F(QueueTest, AReplyToAWaitOnAPeerIsHandedOutAndLetsThePeerGo) {
  obtest::Session peer;
  OB_REQUEST_QUEUE* peer_queue = peer.ctx()->request_queue;
  auto peer_refs = [&] { return refs_of(peer_queue); };
  const uint32_t before = peer_refs();
  ASSERT_EQ(ob_expect_reply(ctx(), 3), 0);
  ASSERT_EQ(ob_expect_reply_from(ctx(), 4, peer_queue), 0);
  EXPECT_EQ(peer_refs(), before + 1);
  OB_REQUEST* out = reinterpret_cast<OB_REQUEST*>(1);
  EXPECT_EQ(queue()->PopReply(&out), OB_E_FAIL) << "nothing came yet";
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(peer_refs(), before + 1) << "a wait not ended keeps its peer";
  OB_REPLY* reply = reqtest::new_reply(&log_, 4);
  ASSERT_EQ(ob_add_request(ctx(), reply), 0);
  EXPECT_EQ(queue()->PopReply(&out), 0);
  EXPECT_EQ(out, reply);
  if (out) out->Release();
  EXPECT_EQ(peer_refs(), before);
  EXPECT_EQ(queue()->ReplyReady(), 0) << "the record of sequence 3 waits on";
  EXPECT_EQ(queue()->PopReply(&out), OB_E_FAIL);
  reply->Release();
  ob_abort_reply_waits(ctx());
  EXPECT_EQ(queue()->PopReply(&out), OB_E_NO_REPLY);
  EXPECT_EQ(log_.live, 0);
}

// A queue closed by another thread while its session takes a wait on a
// closed peer: the record is taken whole (no reply) or found gone, and the
// peer's reference it held is let go of once.
TEST_F(QueueTest, AQueueClosedByAnotherThreadWhileItTakesAWaitOnAClosedPeerLetsThePeerGoOnce) {
  obtest::Session other;
  OB_REQUEST_QUEUE* peer = other.ctx()->request_queue;
  peer->AddRef();
  ob_release_request_queue(other.ctx());
  const uint32_t before = refs_of(peer);
  int taken = 0;
  for (int round = 0; round < 300; ++round) {
    obtest::Session waiter;
    auto* waiting = static_cast<RequestQueue*>(waiter.ctx()->request_queue);
    ASSERT_EQ(ob_expect_reply_from(waiter.ctx(), 7, peer), 0);
    std::atomic<bool> go{false};
    std::thread closer([&] {
      while (!go) std::this_thread::yield();
      waiting->close();
    });
    go = true;
    OB_REQUEST* out = reinterpret_cast<OB_REQUEST*>(1);
    const int32_t first = waiting->PopReply(&out);
    EXPECT_TRUE(first == OB_E_NO_REPLY || first == OB_E_FAIL) << first;
    EXPECT_EQ(out, nullptr);
    taken += first == OB_E_NO_REPLY;
    closer.join();
    EXPECT_EQ(waiting->PopReply(&out), OB_E_FAIL) << "no record is left";
    EXPECT_EQ(refs_of(peer), before) << "round " << round;
  }
  EXPECT_GT(taken, 0);
  peer->Release();
}

// The wait record and the call chain in one step: the chain handed out is
// the session's, and the record waits on its peer as one pushed alone.
TEST_F(QueueTest, AWaitPushedWithTheCallChainWaitsLikeAnyOther) {
  obtest::Session peer;
  OB_REQUEST_QUEUE* peer_queue = peer.ctx()->request_queue;
  auto peer_refs = [&] { return refs_of(peer_queue); };
  const uint32_t before = peer_refs();
  KVIID expected{}, chain{};
  ASSERT_EQ(ob_get_session_guid(ctx(), &expected), 0);
  ASSERT_EQ(ob_expect_reply_in_chain(ctx(), 9, peer_queue, &chain), 0);
  EXPECT_EQ(ob_equal_call_chain_id(&chain, &expected), 1);
  EXPECT_EQ(peer_refs(), before + 1);
  OB_REQUEST* out = nullptr;
  EXPECT_EQ(queue()->PopReply(&out), OB_E_FAIL) << "nothing came yet";
  OB_REPLY* reply = reqtest::new_reply(&log_, 9);
  ASSERT_EQ(ob_add_request(ctx(), reply), 0);
  EXPECT_EQ(queue()->PopReply(&out), 0);
  EXPECT_EQ(out, reply);
  if (out) out->Release();
  reply->Release();
  EXPECT_EQ(peer_refs(), before);
  // The chain is the queue's current one, whatever it was set to.
  const KVIID other = {{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}};
  queue()->SetCallChainId(&other);
  ASSERT_EQ(ob_expect_reply_in_chain(ctx(), 10, nullptr, &chain), 0);
  EXPECT_EQ(ob_equal_call_chain_id(&chain, &other), 1);
  queue()->DropReplyWait();
  obtest::Session bare;
  ob_release_request_queue(bare.ctx());
  EXPECT_EQ(ob_expect_reply_in_chain(bare.ctx(), 11, nullptr, &chain), OB_E_FAIL);
  EXPECT_EQ(log_.live, 0);
}

TEST_F(QueueTest, ClosedQueueRefusesRequests) {
  OB_REQUEST_QUEUE* q = queue();
  Held queued(&log_, 1, reqtest::kRemote), late(&log_, 2, reqtest::kLocal);
  ASSERT_EQ(q->AddRequest(queued.get()), 0);
  EXPECT_EQ(q->IsShuttingDown(), 0);
  EXPECT_EQ(q->Shutdown(), 0) << "on the session's own thread it answers at once";
  EXPECT_EQ(q->IsShuttingDown(), 1);
  EXPECT_EQ(q->AddRequest(late.get()), OB_E_FAIL);
  EXPECT_EQ(late->refs(), 1) << "the refused request stays with its sender";
  OB_REPLY* reply = reqtest::new_reply(&log_, 1);
  EXPECT_EQ(q->AddRequest(reply), OB_E_FAIL);
  reply->Release();
  EXPECT_EQ(q->Shutdown(), OB_E_FAIL) << "shutdown asked twice";
  // The remote request still waits, but not for mode 2, and the wait does
  // not block once shutdown was asked.
  EXPECT_EQ(q->WaitForWork(OB_QUEUE_NESTED), 0);
  EXPECT_EQ(q->HasPending(OB_QUEUE_ALL), 1);
}

TEST_F(QueueTest, ShutdownFromAnotherThreadWaitsForTheSessionThread) {
  be_foreign();
  std::atomic<bool> returned{false};
  int32_t status = -1;
  std::thread asker([&] {
    status = queue()->Shutdown();
    returned = true;
  });
  while (!queue()->IsShuttingDown()) std::this_thread::yield();
  // Not a measure of speed: whatever the delay, the asker must still wait.
  Sleep(50);
  EXPECT_FALSE(returned);
  queue()->SignalShutdownDone();
  asker.join();
  EXPECT_EQ(status, 0);
}

TEST_F(QueueTest, WorkFromAnotherThreadWakesTheWait) {
  Held nested(&log_, 1, reqtest::kSync);
  make_nested(nested.get());
  be_foreign();
  std::thread adder([&] {
    Sleep(20);
    queue()->AddRequest(nested.get());
  });
  EXPECT_EQ(queue()->WaitForWork(OB_QUEUE_NESTED), 1);
  adder.join();
  EXPECT_EQ(queue()->HasPending(OB_QUEUE_NESTED), 1);
  queue()->CancelAll();
}

// Each request from another thread, filed one at a time after the one
// before it was served, ends a wait: whether it comes while the session
// waits, before it waits again or while it serves the one before. A wake-up
// lost leaves the session waiting; the filer then ends that wait with a
// thread message and the test fails.
TEST_F(QueueTest, EveryRequestFromAnotherThreadEndsAWait) {
  constexpr int kRequests = 3000;
  be_foreign();
  std::vector<std::unique_ptr<Held>> requests;
  for (int i = 0; i < kRequests; ++i) requests.push_back(std::make_unique<Held>(&log_, i, reqtest::kLocal));
  std::atomic<int> served{0};
  std::atomic<bool> lost{false};
  const DWORD session_thread = GetCurrentThreadId();
  // A message left in the thread's queue would end every wait.
  for (MSG msg; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);) {
  }
  std::thread filer([&] {
    for (int i = 0; i < kRequests && !lost; ++i) {
      EXPECT_EQ(queue()->AddRequest(requests[i]->get()), 0);
      // A wait that misses its request never lets the count move: after a
      // generous bound the filer wakes the session by a message instead.
      const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (served.load() <= i)
        if (std::chrono::steady_clock::now() > bound) {
          lost = true;
          PostThreadMessageA(session_thread, WM_USER, 0, 0);
          break;
        } else {
          std::this_thread::yield();
        }
    }
  });
  while (served.load() < kRequests && !lost) {
    ASSERT_EQ(queue()->WaitForWork(OB_QUEUE_LOCAL), 1);
    for (OB_REQUEST* request; queue()->NextRequest(OB_QUEUE_LOCAL, &request) == 0 && request;) {
      request->Execute(ctx());
      request->Release();
      ++served;
    }
  }
  filer.join();
  EXPECT_FALSE(lost) << "a request filed after " << served.load() << " served woke no wait";
  EXPECT_EQ(served.load(), kRequests);
}

// A session that serves only while HasPending says so (it asks without
// the queue's lock) sees every request that other threads file, each
// thread's in the order it filed them.
TEST_F(QueueTest, RequestsFiledByOtherThreadsAllArriveInOrderToAPollingSession) {
  constexpr int kThreads = 3, kEach = 2000;
  be_foreign();
  std::vector<std::unique_ptr<Held>> requests;
  for (int i = 0; i < kThreads * kEach; ++i) requests.push_back(std::make_unique<Held>(&log_, i, reqtest::kLocal));
  std::vector<std::thread> filers;
  for (int t = 0; t < kThreads; ++t)
    filers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) EXPECT_EQ(queue()->AddRequest(requests[t * kEach + i]->get()), 0);
    });
  int served = 0;
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (served < kThreads * kEach && std::chrono::steady_clock::now() < bound) {
    if (!queue()->HasPending(OB_QUEUE_LOCAL)) {
      std::this_thread::yield();
      continue;
    }
    OB_REQUEST* request = nullptr;
    ASSERT_EQ(queue()->NextRequest(OB_QUEUE_LOCAL, &request), 0);
    ASSERT_NE(request, nullptr) << "pending, yet nothing handed out";
    request->Execute(ctx());
    request->Release();
    ++served;
  }
  for (std::thread& f : filers) f.join();
  EXPECT_EQ(served, kThreads * kEach) << "a filed request was never seen pending";
  EXPECT_EQ(queue()->HasPending(OB_QUEUE_ALL), 0);
  std::vector<int> last(kThreads, -1);
  for (int tag : log_.executed_now()) {
    const int t = tag / kEach;
    EXPECT_GT(tag, last[t]) << "thread " << t << " out of order";
    last[t] = tag;
  }
}

TEST_F(QueueTest, OutsideMessageLoopIsReachedThroughTheNotifyWindow) {
  ob_set_external_message_loop(ctx(), 1);
  ctx()->session_thread = static_cast<int32_t>(GetCurrentThreadId());
  Held first(&log_, 1, reqtest::kRemote), second(&log_, 2, reqtest::kRemote);
  std::thread([&] {
    EXPECT_EQ(queue()->AddRequest(first.get()), 0);
    EXPECT_EQ(queue()->AddRequest(second.get()), 0);
  }).join();
  // One notify message for both requests; dispatching it serves the queue.
  MSG msg;
  int messages = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++messages;
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(log_.executed, (std::vector<int>{1, 2}));
  // Served, the queue posts again for the next request.
  Held third(&log_, 3, reqtest::kLocal);
  std::thread([&] { EXPECT_EQ(queue()->AddRequest(third.get()), 0); }).join();
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(log_.executed, (std::vector<int>{1, 2, 3}));
}

TEST_F(QueueTest, TracesHowEachRequestWasFiledAndHandedOut) {
  obtest::Scratch scratch;
  const std::string file = scratch.file("queue.trc");
  session_.trace_to(file, {OB_TRACE_SESSIONS});
  be_foreign();
  Held remote(&log_, 4, reqtest::kRemote), local(&log_, 3, reqtest::kLocal), sync(&log_, 2, reqtest::kSync),
      nested(&log_, 1, reqtest::kSync);
  make_nested(nested.get());
  for (OB_REQUEST* r : {remote.get(), local.get(), sync.get(), nested.get()}) ASSERT_EQ(queue()->AddRequest(r), 0);
  OB_REQUEST* request;
  while (queue()->NextRequest(OB_QUEUE_ALL, &request) == 0 && request) request->Release();
  sh_dbg_close(session_.trace());
  char q[32];
  snprintf(q, sizeof q, "Queue(%08X) ", static_cast<unsigned>(reinterpret_cast<uintptr_t>(queue())));
  std::string text = kvtest::read_file(file);
  size_t at = 0;
  for (const char* line : {"Add Remote ASYNC Request", "Add Local ASYNC Request", "Add SYNC Request",
                           "Add NESTED Request", "Returning NESTED request", "Returning SYNC request",
                           "Returning Local ASYNC request", "Returning Remote ASYNC request"}) {
    size_t found = text.find(std::string(q) + line, at);
    ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
    at = found + 1;
  }
}

TEST_F(QueueTest, MarksOnlyLocalAsynchronousRequests) {
  Held local(&log_, 1, reqtest::kLocal), remote(&log_, 2, reqtest::kRemote), local2(&log_, 3, reqtest::kLocal);
  for (OB_REQUEST* r : {local.get(), remote.get(), local2.get()}) ASSERT_EQ(queue()->AddRequest(r), 0);
  queue()->MarkQueuedObjects();
  EXPECT_EQ(log_.marked, (std::vector<int>{1, 3}));
  queue()->CancelAll();
  EXPECT_EQ(log_.cancelled, (std::vector<int>{1, 3, 2}));
}

TEST_F(QueueTest, BusyWithQueuedWorkOrARunningScript) {
  EXPECT_EQ(queue()->IsBusy(), 0);
  ctx()->call_depth = 1;
  EXPECT_EQ(queue()->IsBusy(), 1);
  ctx()->call_depth = 0;
  Held remote(&log_, 1, reqtest::kRemote);
  ASSERT_EQ(queue()->AddRequest(remote.get()), 0);
  EXPECT_EQ(queue()->IsBusy(), 1);
  queue()->CancelAll();
}

TEST(CallChainId, NewIdsAreRandomVersion4) {
  KVIID a, b;
  ob_new_call_chain_id(&a);
  ob_new_call_chain_id(&b);
  EXPECT_FALSE(ob_equal_call_chain_id(&a, &b));
  EXPECT_TRUE(ob_equal_call_chain_id(&a, &a));
  for (const KVIID* id : {&a, &b}) {
    EXPECT_EQ(id->bytes[6] >> 4, 4);
    EXPECT_EQ(id->bytes[8] >> 6, 2);
  }
}

TEST(CallChainId, TextForm) {
  const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  KVIID id;
  ASSERT_EQ(ob_call_chain_id_from_text("{00112233-4455-6677-8899-AaBbCcDdEeFf}", &id), 0);
  EXPECT_EQ(memcmp(id.bytes, expected, 16), 0);
  const char* bad[] = {nullptr, "", "00112233-4455-6677-8899-aabbccddeeff", "{00112233-4455-6677-8899-aabbccddeefg}",
                       "{00112233-4455-6677-8899+aabbccddeeff}", "{00112233-4455-6677-8899-aabbccddeeff}x"};
  for (const char* text : bad) {
    KVIID untouched = id;
    EXPECT_EQ(ob_call_chain_id_from_text(text, &untouched), OB_E_FAIL) << (text ? text : "(null)");
    EXPECT_EQ(memcmp(untouched.bytes, expected, 16), 0);
  }
  // The request's text setter uses the same form.
  reqtest::Log log;
  reqtest::Held request(&log, 1, reqtest::kSync);
  EXPECT_EQ(request->SetCallChainIdFromText("{00112233-4455-6677-8899-aabbccddeeff}"), 0);
  KVIID got;
  request->GetCallChainId(&got);
  EXPECT_TRUE(ob_equal_call_chain_id(&got, &id));
}

}  // namespace
