// The session reply queue: a reply posted from the receiving thread reaches
// the waiting session thread, a call back into the session that arrives
// during the wait runs first, and a cancelled wait ends without a reply.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/api/oblocalsession.h"
#include "core/api/obreqqueue.h"
#include "dob/api/dkvsess.h"
#include "ob_session.h"

namespace {

// A call of the peer into the session: records that it ran, and on which
// thread; the peer answers the waiting request once it has.
class CallBack final : public OB_REQUEST {
 public:
  CallBack(std::atomic<int>* ran, SMI_REPLY_QUEUE* queue, SMIMSG* reply) : ran_(ran), queue_(queue), reply_(reply) {}
  int32_t KVAPI Execute(obThis*) override {
    ++*ran_;
    thread_ = std::this_thread::get_id();
    std::thread receiver([this] { EXPECT_GE(queue_->PostReply(41, 0, reply_), 0); });
    receiver.join();
    return 0;
  }
  int32_t KVAPI Abort(obThis*) override { return 0; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 1; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}
  std::thread::id thread_;

 private:
  std::atomic<int>* ran_;
  SMI_REPLY_QUEUE* queue_;
  SMIMSG* reply_;
};

class SessionReplyQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    ASSERT_EQ(ob_create_request_queue(session_.ctx()), 0);
    queue_ = dkvsess_new_reply_queue(ob_get_local_session(session_.ctx()));
  }
  void TearDown() override {
    queue_->Release();
    ob_release_request_queue(session_.ctx());
  }
  obtest::Session session_;
  SMI_REPLY_QUEUE* queue_ = nullptr;
};

TEST_F(SessionReplyQueue, TheWaiterGetsThePostedReplyAfterTheCallsThatCameFirst) {
  SMIMSG* reply = smi_new_message(0);
  std::atomic<int> ran{0};
  auto* call = new CallBack(&ran, queue_, reply);
  call->AddRef();
  // A call back carries the identifier of the session that waits.
  KVIID chain{};
  ASSERT_EQ(ob_get_session_guid(session_.ctx(), &chain), 0);
  call->SetCallChainId(&chain);
  queue_->PushWait(41);
  std::thread receiver([&] { EXPECT_GE(ob_get_local_session(session_.ctx())->AddRequest(call), 0); });
  SMIMSG* got = nullptr;
  EXPECT_EQ(queue_->WaitReply(41, &got), 0);
  receiver.join();
  EXPECT_EQ(got, reply);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(call->thread_, std::this_thread::get_id());
  if (got) got->Release();
  call->Release();
  EXPECT_EQ(reply->Release(), 0u);  // the queue kept no reference
}

TEST_F(SessionReplyQueue, ACancelledWaitEndsWithoutAReply) {
  queue_->PushWait(7);
  std::thread lost([&] { EXPECT_EQ(queue_->CancelAll(), 0); });
  SMIMSG* got = reinterpret_cast<SMIMSG*>(1);
  EXPECT_EQ(queue_->WaitReply(7, &got), DKV_E_WAIT_ENDED);
  EXPECT_EQ(got, nullptr);
  lost.join();
  void* other = &got;
  EXPECT_EQ(queue_->QueryInterface(&got, &other), static_cast<int32_t>(E_NOINTERFACE));
  EXPECT_EQ(other, nullptr);
}

}  // namespace
