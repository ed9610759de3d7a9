#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "smi_local.h"
#include "smi_test_support.h"

namespace {

struct Queue {
  SMI_REPLY_QUEUE* q = smi_new_reply_queue();
  ~Queue() { q->Release(); }
};

SMIMSG* reply_numbered(uint32_t n) {
  SMIMSG* m = smi_new_message(0);
  m->InitReply(1, 0, n, 0);
  return m;
}

// The replies of one level come in their order; a reply for a lower level
// waits there while the top one is served; a reply nobody waits for is not
// kept. The queue holds one reference on each queued reply.
TEST(SmiReplyQueue, RepliesKeepTheirOrderAndTheirLevels) {
  Queue queue;
  SMIMSG* lower = reply_numbered(1);
  SMIMSG* first = reply_numbered(2);
  SMIMSG* second = reply_numbered(2);
  SMIMSG* stray = reply_numbered(9);
  queue.q->PushWait(1);
  queue.q->PushWait(2);
  EXPECT_EQ(queue.q->PostReply(1, 0, lower), 0);
  EXPECT_EQ(queue.q->PostReply(2, 1, first), 0);
  EXPECT_EQ(queue.q->PostReply(2, 0, second), 0);
  EXPECT_EQ(queue.q->PostReply(9, 0, stray), SMI_S_NO_WAITER);
  EXPECT_EQ(stray->references, 1);
  EXPECT_EQ(first->references, 2);
  SMIMSG* got = nullptr;
  ASSERT_EQ(queue.q->WaitReply(2, &got), 0);
  EXPECT_EQ(got, first);
  ASSERT_EQ(queue.q->WaitReply(2, &got), 0);
  EXPECT_EQ(got, second);
  ASSERT_EQ(queue.q->WaitReply(1, &got), 0);
  EXPECT_EQ(got, lower);
  for (SMIMSG* m : {lower, first, second}) {
    EXPECT_EQ(m->references, 2);
    m->Release();
    m->Release();
  }
  stray->Release();
}

// Two threads wait at two levels of one queue, both on its event; the
// replies come from a third in either order. Each waiter gets its own reply
// whichever of them the event lets through first.
TEST(SmiReplyQueue, ConcurrentWaitersOnTheEventAllGetTheirReplies) {
  for (int round = 0; round < 200; ++round) {
    Queue queue;
    SMIMSG* replies[2] = {reply_numbered(1), reply_numbered(2)};
    SMIMSG* got[2] = {};
    std::atomic<int> pushed{0};
    std::thread lower([&] {
      queue.q->PushWait(1);
      pushed = 1;
      queue.q->WaitReply(1, &got[0]);
    });
    while (pushed.load() != 1) std::this_thread::yield();
    std::thread upper([&] {
      queue.q->PushWait(2);
      pushed = 2;
      queue.q->WaitReply(2, &got[1]);
    });
    while (pushed.load() != 2) std::this_thread::yield();
    const bool upperFirst = round % 2 == 0;
    queue.q->PostReply(upperFirst ? 2 : 1, 0, replies[upperFirst ? 1 : 0]);
    queue.q->PostReply(upperFirst ? 1 : 2, 0, replies[upperFirst ? 0 : 1]);
    lower.join();
    upper.join();
    EXPECT_EQ(got[0], replies[0]) << round;
    EXPECT_EQ(got[1], replies[1]) << round;
    for (int i = 0; i < 2; ++i) {
      if (got[i]) got[i]->Release();
      replies[i]->Release();
    }
  }
}

// A reader that wakes on Wake, counting its waits; it can answer that the
// link is no longer read.
class TestReader final : public SMI_WAIT_READER {
 public:
  explicit TestReader(bool fails) : fails_(fails) {}
  ~TestReader() { CloseHandle(event_); }
  DWORD WaitAndRead(DWORD) override {
    ++waits;
    if (fails_) return WAIT_FAILED;
    WaitForSingleObject(event_, INFINITE);
    return WAIT_OBJECT_0;
  }
  DWORD ReadNext() override {
    ++nexts;
    return WaitAndRead(INFINITE);
  }
  void Wake() override {
    ++wakes;
    SetEvent(event_);
  }
  void Finish() override {}
  // The waits, those of them that were ReadNext's, and the wakes.
  std::atomic<int> nexts{0};
  std::atomic<int> waits{0};
  std::atomic<int> wakes{0};

 private:
  bool fails_;
  HANDLE event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
};

// A reading waiter is woken through its reader by a reply or a cancel from
// another thread; one whose link is no longer read waits on the event and
// is woken too. A reply already queued is taken without reading.
TEST(SmiReplyQueue, ReadingWaitersAreWokenThroughTheirReaderOrTheEvent) {
  for (bool fails : {false, true}) {
    for (bool cancel : {false, true}) {
      Queue queue;
      TestReader reader(fails);
      SMIMSG* reply = reply_numbered(4);
      SMIMSG* got = nullptr;
      int32_t result = 1;
      queue.q->PushWait(4);
      std::thread waiter([&] { result = queue.q->WaitReplyReading(4, &got, &reader); });
      if (cancel)
        queue.q->CancelAll();
      else
        queue.q->PostReply(4, 0, reply);
      waiter.join();
      EXPECT_EQ(result, cancel ? static_cast<int32_t>(E_FAIL) : 0) << fails << cancel;
      EXPECT_EQ(got, cancel ? nullptr : reply) << fails << cancel;
      if (!fails) {
        EXPECT_LE(reader.waits.load(), reader.wakes.load() + 1) << cancel;
      }
      if (got) got->Release();
      reply->Release();
    }
  }
  Queue queue;
  TestReader reader(false);
  SMIMSG* reply = reply_numbered(6);
  queue.q->PushWait(6);
  queue.q->PostReply(6, 0, reply);
  SMIMSG* got = nullptr;
  EXPECT_EQ(queue.q->WaitReplyReading(6, &got, &reader), 0);
  EXPECT_EQ(got, reply);
  EXPECT_EQ(reader.waits.load(), 0);
  got->Release();
  reply->Release();
}

// A reading waiter whose level is on top of a queue that only its
// connection holds reads the link's next message at once (ReadNext); one
// below another level, or on a queue another holder shares, waits as
// before, for a reply that may come from elsewhere or for the level above
// to go.
TEST(SmiReplyQueue, OnlyTheTopWaiterOfAnUnsharedQueueReadsAtOnce) {
  enum Case { kTopAlone, kBelowAnother, kShared };
  for (Case c : {kTopAlone, kBelowAnother, kShared}) {
    Queue queue;
    if (c == kShared) queue.q->AddRef();
    TestReader reader(false);
    SMIMSG* replies[2] = {reply_numbered(4), reply_numbered(5)};
    queue.q->PushWait(4);
    if (c == kBelowAnother) queue.q->PushWait(5);
    SMIMSG* got = nullptr;
    std::thread waiter([&] { queue.q->WaitReplyReading(4, &got, &reader); });
    while (reader.waits.load() == 0) std::this_thread::yield();
    queue.q->PostReply(4, 0, replies[0]);
    if (c == kBelowAnother) {
      // The level above goes once its reply is taken: the waiter below is
      // woken for its own.
      SMIMSG* upper = nullptr;
      queue.q->PostReply(5, 0, replies[1]);
      ASSERT_EQ(queue.q->WaitReply(5, &upper), 0);
      upper->Release();
    }
    waiter.join();
    EXPECT_EQ(got, replies[0]) << c;
    EXPECT_EQ(reader.nexts.load(), c == kTopAlone ? reader.waits.load() : 0) << c;
    if (got) got->Release();
    for (SMIMSG* m : replies) m->Release();
    if (c == kShared) queue.q->Release();
  }
}

}  // namespace
