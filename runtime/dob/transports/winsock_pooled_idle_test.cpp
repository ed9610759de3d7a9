// A pooling listener's connection whose session thread waits idle reads its
// next request on that thread: the socket is out of its watcher's set for
// the wait, so the watcher's threads are not woken by it, and watched again
// while the thread is busy, so that the pool reads what comes then. Bytes
// that come as the thread leaves its wait are served, and the link's end
// during the wait ends the connection once.
#include "winsock_listener.h"

#include <gtest/gtest.h>
#include <winuser.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame_client.h"
#include "idle_session_thread.h"
#include "transport_test_support.h"
#include "winsock_connection.h"

namespace {

using transporttest::Eventually;
using transporttest::FrameClient;
using transporttest::FreePort;
using transporttest::Owner;

// Echoes each message on the thread that read it, remembering that thread.
class EchoSink : public SMI_RECEIVE_SINK {
 public:
  SMIMSG* CreateMessage(uint32_t initialSize) override { return smi_new_message(initialSize); }
  int32_t MessageReceived(SMIMSG* m) override {
    servedOn = GetCurrentThreadId();
    link->Send(m);
    return 0;
  }
  void ConnectionLost() override { ++lost; }
  SMI_TRANSPORT* link = nullptr;
  // The acceptor's reference of the link is gone.
  bool released = false;
  std::atomic<DWORD> servedOn{0};
  std::atomic<int> lost{0};
};

// Takes every connection, each with a sink of its own; the first is the
// test's. The sinks stay until the acceptor goes: a connection still
// watched uses its sink after its release.
class EchoAcceptor : public SMI_ACCEPT_SINK {
 public:
  ~EchoAcceptor() { ReleaseConnections(); }
  void ReleaseConnections() {
    std::lock_guard<std::mutex> g(lock_);
    // The link itself echoes what it still reads.
    for (auto& s : sinks_) {
      if (!s->released) s->link->Release();
      s->released = true;
    }
  }
  int32_t AcceptConnection(SMI_TRANSPORT* t) override {
    std::lock_guard<std::mutex> g(lock_);
    t->AddRef();
    sinks_.push_back(std::make_unique<EchoSink>());
    sinks_.back()->link = t;
    t->SetReceiveSink(sinks_.back().get());
    return 1;
  }
  EchoSink* first() {
    std::lock_guard<std::mutex> g(lock_);
    return sinks_.empty() ? nullptr : sinks_[0].get();
  }

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<EchoSink>> sinks_;
};

class PooledIdleRead : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    owner_.Set("ThreadPooling", "1");
    listener_ = new DKV_WINSOCK_LISTENER(&owner_);
    listener_->AddRef();
    port_ = FreePort();
    info_ = {10, "127.0.0.1", port_.c_str()};
    listener_->SetAcceptSink(&acceptor_);
    ASSERT_EQ(0, listener_->Listen(&info_));
    client_ = std::make_unique<FrameClient>(port_);
    ASSERT_TRUE(client_->Connected());
    // The first frame is the pool's.
    ASSERT_EQ("first", client_->Echo("first"));
    sink_ = acceptor_.first();
    ASSERT_NE(nullptr, sink_);
    reader_ = sink_->link->BeginIdleRead();
    ASSERT_NE(nullptr, reader_);
    monitor_ = listener_->Monitor();
  }
  void TearDown() override {
    session_.reset();
    if (reader_) reader_->Finish();
    client_.reset();
    listener_->StopListening();
    listener_->Release();
    // The connections hold the owner until the last of the listener's
    // threads has let go of them.
    acceptor_.ReleaseConnections();
    EXPECT_TRUE(Eventually([&] { return owner_.references() == 1; }));
    WSACleanup();
  }
  // The session thread has begun a wait after its first `after` and its
  // socket is parked for it.
  bool Parked(int after = 0) {
    return Eventually([&] { return session_->waits() > after && monitor_->ParkedSockets() == 1; });
  }

  Owner owner_;
  EchoAcceptor acceptor_;
  EchoSink* sink_ = nullptr;
  DKV_WINSOCK_LISTENER* listener_ = nullptr;
  DKV_SOCKET_MONITOR* monitor_ = nullptr;
  std::string port_;
  SMI_CONNECT_INFO info_{};
  std::unique_ptr<FrameClient> client_;
  SMI_IDLE_READER* reader_ = nullptr;
  std::unique_ptr<transporttest::IdleSessionThread> session_;
};

TEST_F(PooledIdleRead, ARequestWhileTheSessionThreadWaitsIsServedOnItWithoutWakingTheWatcher) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  ASSERT_TRUE(Parked());
  for (int i = 0; i < 20; ++i) {
    const int reports = monitor_->Reports();
    const int waits = session_->waits();
    const std::string body = "idle " + std::to_string(i);
    ASSERT_EQ(body, client_->Echo(body));
    EXPECT_EQ(session_->tid(), sink_->servedOn) << "read by a pool thread: " << i;
    ASSERT_TRUE(Parked(waits)) << i;
    EXPECT_EQ(reports, monitor_->Reports()) << "the watcher was woken by the parked socket: " << i;
  }
  EXPECT_FALSE(session_->failed());
}

TEST_F(PooledIdleRead, WhileTheSessionThreadIsBusyThePoolServesItsSocket) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  ASSERT_TRUE(Parked());
  session_->Hold();
  EXPECT_EQ(0, monitor_->ParkedSockets()) << "the socket stayed with the busy thread";
  for (int i = 0; i < 10; ++i) {
    const std::string body = "busy " + std::to_string(i);
    ASSERT_EQ(body, client_->Echo(body));
    EXPECT_NE(session_->tid(), sink_->servedOn) << i;
  }
  session_->LetGo();
  ASSERT_TRUE(Parked());
  EXPECT_EQ("back", client_->Echo("back"));
  EXPECT_EQ(session_->tid(), sink_->servedOn);
}

// The request is sent as the thread's wait ends for other work (before or
// after the work), so that it comes while the socket is given back to the
// watcher or parked again.
TEST_F(PooledIdleRead, BytesComingAsTheSessionThreadLeavesItsWaitAreServed) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  for (int round = 0; round < 200; ++round) {
    const std::string body = "round " + std::to_string(round);
    if (round % 2) {
      ASSERT_TRUE(client_->Send(body));
      SetEvent(session_->work());
    } else {
      SetEvent(session_->work());
      ASSERT_TRUE(client_->Send(body));
    }
    ASSERT_EQ(body, client_->Receive()) << "never served";
  }
  EXPECT_FALSE(session_->failed());
}

TEST_F(PooledIdleRead, TheLinkEndingDuringTheIdleWaitEndsTheConnectionOnce) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  ASSERT_TRUE(Parked());
  client_->Close();
  ASSERT_TRUE(Eventually([&] { return session_->failed(); }));
  EXPECT_EQ(1, sink_->lost);
  EXPECT_TRUE(owner_.HasReport(9959, "EOF"));
  // The socket is watched no more.
  int counts[4] = {};
  EXPECT_TRUE(Eventually([&] {
    const int n = monitor_->WatchedSockets(counts, 4);
    return monitor_->ParkedSockets() == 0 && (n == 0 || counts[0] == 0);
  }));
  // The listener serves on.
  FrameClient other(port_);
  EXPECT_EQ("other", other.Echo("other"));
  EXPECT_EQ(1, sink_->lost);
}

}  // namespace
