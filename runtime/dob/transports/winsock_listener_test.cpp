#include "winsock_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "frame_client.h"
#include "frame_peer.h"
#include "loopback_listener.h"
#include "transport_test_support.h"
#include "winsock_connection.h"

using transporttest::ConnectRaw;
using transporttest::Eventually;
using transporttest::FrameClient;
using transporttest::FramePeer;
using transporttest::FreePort;
using transporttest::Owner;
using transporttest::Acceptor;
using transporttest::Sink;

namespace {

class WinsockListener : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    listener_ = new DKV_WINSOCK_LISTENER(&owner_);
    listener_->AddRef();
  }
  void TearDown() override {
    listener_->StopListening();
    listener_->Release();
    // The accepted connections hold the owner, and use their sinks, until
    // their readers end.
    acceptor_->ReleaseConnections();
    EXPECT_TRUE(Eventually([&] { return owner_.references() == 1; }));
    acceptor_.reset();
    WSACleanup();
  }
  void Listen(const std::string& port) {
    port_ = port;
    info_ = {10, "127.0.0.1", port_.c_str()};
    listener_->SetAcceptSink(acceptor_.get());
    listener_->Listen(&info_);
  }

  Owner owner_;
  std::unique_ptr<Acceptor> acceptor_ = std::make_unique<Acceptor>();
  DKV_WINSOCK_LISTENER* listener_ = nullptr;
  std::string port_;
  SMI_CONNECT_INFO info_{};
};

TEST_F(WinsockListener, NeedsAHandlerAndAServiceName) {
  SMI_CONNECT_INFO info{10, "127.0.0.1", "0"};
  listener_->Listen(&info);
  EXPECT_TRUE(owner_.HasReport(9964));
  listener_->SetAcceptSink(nullptr);
  EXPECT_EQ(2u, owner_.Reports().size());
  listener_->SetAcceptSink(acceptor_.get());
  SMI_CONNECT_INFO noService{10, "127.0.0.1", nullptr};
  listener_->Listen(&noService);
  EXPECT_TRUE(owner_.HasReport(9971));
  Listen("nosuchservice");
  EXPECT_TRUE(owner_.HasReport(9952, "nosuchservice"));
  EXPECT_EQ(0, listener_->AcceptThreads());
}

TEST_F(WinsockListener, StartsMaxListeningThreadsAcceptThreads) {
  struct Case {
    const char* value;
    int threads;
  } cases[] = {{nullptr, 4}, {"0", 1}, {"20", 16}, {"3", 3}};
  for (const Case& c : cases) {
    if (c.value) owner_.Set("MaxListeningThreads", c.value);
    Listen(FreePort());
    EXPECT_EQ(c.threads, listener_->AcceptThreads()) << (c.value ? c.value : "absent");
    listener_->StopListening();
    EXPECT_TRUE(Eventually([&] { return listener_->AcceptThreads() == 0; })) << (c.value ? c.value : "absent");
  }
  EXPECT_TRUE(owner_.Reports().empty());
}

TEST_F(WinsockListener, EachConnectionHasAReaderUnlessThreadPoolingIsExactlyOne) {
  for (const char* pooling : {"2", "1"}) {
    owner_.Set("ThreadPooling", pooling);
    Listen(FreePort());
    FramePeer peer;
    // A body as long as a message's routing header at least.
    const std::string word(32, 'w');
    ASSERT_TRUE(peer.Start({"connect", port_, "ping", word}));
    EXPECT_EQ((std::vector<std::string>{"echo " + word, "answer control", "dropped 0"}), peer.Rest()) << pooling;
    // Off: no socket ever went to a watcher.
    if (std::string(pooling) == "2") {
      EXPECT_EQ(0, listener_->Monitor()->Watchers());
    }
    listener_->StopListening();
  }
  EXPECT_TRUE(owner_.Reports().empty());
}

TEST_F(WinsockListener, ARefusedConnectionIsClosedAndReported) {
  acceptor_->refuse = true;
  Listen(FreePort());
  FramePeer peer;
  ASSERT_TRUE(peer.Start({"connect", port_, "close"}));
  EXPECT_EQ((std::vector<std::string>{"closed"}), peer.Rest());
  ASSERT_TRUE(Eventually([&] { return owner_.HasReport(9961); }));
  EXPECT_EQ(1, acceptor_->offered.load());
  EXPECT_EQ(0, acceptor_->Received());
}

TEST_F(WinsockListener, SixtyFiveClientsAreWatchedByTwoWatchers) {
  owner_.Set("ThreadPooling", "1");
  Listen(FreePort());
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  a.sin_port = ws_htons(static_cast<u_short>(atoi(port_.c_str())));
  std::vector<SOCKET> clients;
  for (int i = 0; i < 65; ++i) {
    SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a)) << i;
    clients.push_back(s);
  }
  DKV_SOCKET_MONITOR* monitor = listener_->Monitor();
  int counts[8] = {};
  auto watched = [&] {
    const int n = monitor->WatchedSockets(counts, 8);
    int total = 0;
    for (int i = 0; i < n; ++i) total += counts[i];
    return n == 2 && total == 65;
  };
  ASSERT_TRUE(Eventually(watched));
  std::sort(counts, counts + 2);
  EXPECT_EQ(1, counts[0]);
  EXPECT_EQ(64, counts[1]);
  // A frame on one of them is read on the pool and echoed.
  uint8_t frame[16 + 28];
  winsock_encode_header({kWinsockProtocol, 28, 0, 0}, frame);
  memset(frame + 16, 'm', 28);
  ASSERT_EQ(44, ws_send(clients[30], reinterpret_cast<char*>(frame), 44, 0));
  uint8_t back[44];
  int got = 0;
  while (got < 44) {
    const int n = ws_recv(clients[30], reinterpret_cast<char*>(back) + got, 44 - got, 0);
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_EQ(0, memcmp(frame, back, 44));
  // The socket is watched again.
  ASSERT_TRUE(Eventually(watched));
  // Closed clients end their connections; watchers left without sockets
  // end after their idle rounds.
  for (SOCKET s : clients) closesocket(s);
  EXPECT_TRUE(Eventually([&] { return monitor->Watchers() == 0; }));
}

// A request of 1.7 MB reaches the server whole and its echo the client, in
// both modes (a socket buffer of "BufSize" bytes once held such a frame at
// some 40 KiB a second, past the time-out).
TEST_F(WinsockListener, ALongRequestArrivesWholeWithinTheTimeOut) {
  for (const char* pooling : {"0", "1"}) {
    SCOPED_TRACE(pooling);
    owner_.Set("ThreadPooling", pooling);
    Listen(FreePort());
    FramePeer peer;
    ASSERT_TRUE(peer.Start({"connect", port_, "long-echo", "1700000"}));
    EXPECT_EQ((std::vector<std::string>{"echo 1700000 same", "answer control", "dropped 0"}), peer.Rest());
    listener_->StopListening();
  }
  EXPECT_TRUE(owner_.Reports().empty());
}

// Frames that arrive together in one piece are all read and echoed, with a
// reader thread and on the pool (whose watcher no longer sees the bytes of
// the later frames in the socket once the first receive has taken them).
TEST_F(WinsockListener, FramesSentTogetherAreAllEchoed) {
  for (const char* pooling : {"0", "1"}) {
    SCOPED_TRACE(pooling);
    owner_.Set("ThreadPooling", pooling);
    Listen(FreePort());
    SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
    a.sin_port = ws_htons(static_cast<u_short>(atoi(port_.c_str())));
    ASSERT_EQ(0, ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
    const int wait_ms = 5000;
    ws_setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait_ms), sizeof wait_ms);
    uint8_t frames[3 * (16 + 28)];
    for (int i = 0; i < 3; ++i) {
      winsock_encode_header({kWinsockProtocol, 28, 0, 0}, frames + i * 44);
      memset(frames + i * 44 + 16, 'a' + i, 28);
    }
    ASSERT_EQ(static_cast<int>(sizeof frames), ws_send(s, reinterpret_cast<char*>(frames), sizeof frames, 0));
    uint8_t back[sizeof frames];
    int got = 0;
    while (got < static_cast<int>(sizeof back)) {
      const int n = ws_recv(s, reinterpret_cast<char*>(back) + got, static_cast<int>(sizeof back) - got, 0);
      ASSERT_GT(n, 0) << "after " << got << " bytes";
      got += n;
    }
    EXPECT_EQ(0, memcmp(frames, back, sizeof frames));
    closesocket(s);
    listener_->StopListening();
  }
}

// Sixty-four clients in lock-step round trips on the pool while its extra
// workers leave at every idle time-out (the platform's clock is moved on all
// the time): every request is read and answered. A worker that left once
// still counted as idle, so that the pool's queue outgrew its count and a
// read waited there for ever; a client's receive is bounded by a time-out.
TEST_F(WinsockListener, SixtyFourPooledClientsGetEveryEchoWhileWorkersComeAndGo) {
  constexpr int kClients = 64;
  constexpr int kRounds = 2500;
  // The layer's clock stands still: no accepted connection is overdue.
  transporttest::SteppedClock layerClock;
  transporttest::VirtualClock waits;
  acceptor_->keepMessages = false;
  owner_.Set("ThreadPooling", "1");
  Listen(FreePort());
  std::atomic<int> done{0}, failed{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      SOCKET s = ConnectRaw("127.0.0.1", port_);
      bool ok = s != INVALID_SOCKET;
      const int wait_ms = 30000;
      ws_setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait_ms), sizeof wait_ms);
      uint8_t frame[16 + 28];
      winsock_encode_header({kWinsockProtocol, 28, 0, 0}, frame);
      for (int i = 0; ok && i < kRounds && failed == 0; ++i) {
        memset(frame + 16, 'a' + (c + i) % 26, 28);
        ok = ws_send(s, reinterpret_cast<char*>(frame), sizeof frame, 0) == static_cast<int>(sizeof frame);
        uint8_t back[sizeof frame];
        int got = 0;
        while (ok && got < static_cast<int>(sizeof back)) {
          const int n = ws_recv(s, reinterpret_cast<char*>(back) + got, static_cast<int>(sizeof back) - got, 0);
          ok = n > 0;
          got += ok ? n : 0;
        }
        ok = ok && memcmp(frame, back, sizeof frame) == 0;
      }
      if (!ok) ++failed;
      if (s != INVALID_SOCKET) closesocket(s);
      ++done;
    });
  }
  while (done < kClients) {
    kvplat_clock_advance(100);
    std::this_thread::yield();
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(0, failed.load());
  listener_->StopListening();
}

}  // namespace

namespace {

TEST_F(WinsockListener, BindsToItsLocationOnly) {
  port_ = FreePort();
  info_ = {10, "127.0.0.2", port_.c_str()};
  listener_->SetAcceptSink(acceptor_.get());
  listener_->Listen(&info_);
  ASSERT_TRUE(owner_.Reports().empty());
  SOCKET other = ConnectRaw("127.0.0.1", port_);
  EXPECT_EQ(INVALID_SOCKET, other);
  SOCKET own = ConnectRaw("127.0.0.2", port_);
  EXPECT_NE(INVALID_SOCKET, own);
  ASSERT_TRUE(Eventually([&] { return acceptor_->offered == 1; }));
  closesocket(own);
}

TEST_F(WinsockListener, AnAcceptedConnectionMustSendItsFirstFrameInTime) {
  transporttest::SteppedClock clock;
  owner_.Set("TimeOut", "2");
  for (const char* pooling : {"0", "1"}) {
    owner_.Set("ThreadPooling", pooling);
    Listen(FreePort());
    // Counted before the connect: the accept may be offered before it returns.
    const int before = acceptor_->offered;
    SOCKET s = ConnectRaw("127.0.0.1", port_);
    ASSERT_NE(INVALID_SOCKET, s);
    ASSERT_TRUE(Eventually([&] { return acceptor_->offered == before + 1; }));
    // Silent: after two seconds of the layer's clock the server closes.
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
    char b;
    int r = -1;
    EXPECT_TRUE(Eventually(
        [&] {
          r = ws_recv(s, &b, 1, 0);
          if (r == 0) return true;
          clock.Advance(100);
          return false;
        },
        200000))
        << pooling;
    EXPECT_TRUE(owner_.HasReport(9959, "WSAETIMEDOUT")) << pooling;
    closesocket(s);
    listener_->StopListening();
  }
}

// A pooling listener whose sinks hold the requests that begin with "hold"
// until the gate opens.
class PooledListener : public WinsockListener {
 protected:
  void SetUp() override {
    WinsockListener::SetUp();
    acceptor_->gate = gate_.GetHandle();
    owner_.Set("ThreadPooling", "1");
    Listen(FreePort());
  }
  void TearDown() override {
    gate_.Set();
    WinsockListener::TearDown();
  }
  SyncEvent gate_{TRUE, FALSE};
};

// Requests that block the threads reading them, more than the pool starts
// with, leave the other sockets of their watcher served; once they go on,
// each gets its own echo.
TEST_F(PooledListener, BlockedRequestsDoNotStopTheOtherSocketsBeingServed) {
  constexpr int kHeld = 12;
  std::vector<std::unique_ptr<FrameClient>> holders;
  for (int i = 0; i < kHeld; ++i) {
    holders.push_back(std::make_unique<FrameClient>(port_));
    ASSERT_TRUE(holders.back()->Connected());
    ASSERT_TRUE(holders.back()->Send("hold " + std::to_string(i)));
  }
  ASSERT_TRUE(Eventually([&] { return acceptor_->held == kHeld; }));
  FrameClient free(port_);
  for (int i = 0; i < 50; ++i) ASSERT_EQ("free " + std::to_string(i), free.Echo("free " + std::to_string(i)));
  // Every socket shares the one watcher.
  EXPECT_EQ(1, listener_->Monitor()->Watchers());
  gate_.Set();
  for (int i = 0; i < kHeld; ++i) EXPECT_EQ("hold " + std::to_string(i), holders[i]->Receive()) << i;
  for (int i = 0; i < kHeld; ++i) EXPECT_EQ("again", holders[i]->Echo("again")) << i;
  EXPECT_TRUE(owner_.Reports().empty());
}

// A request that arrives while the pool's thread still serves the one
// before it on the same socket (held in its sink) is served after it: the
// report of its bytes, which comes to another of the lane's threads
// meanwhile, is not lost.
TEST_F(PooledListener, ARequestArrivingWhileTheLastIsServedIsServedNext) {
  FrameClient client(port_);
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.Send("hold 0"));
  ASSERT_TRUE(Eventually([&] { return acceptor_->held == 1; }));
  const int before = listener_->Monitor()->Reports();
  ASSERT_TRUE(client.Send("after"));
  ASSERT_TRUE(Eventually([&] { return listener_->Monitor()->Reports() > before; }));
  gate_.Set();
  EXPECT_EQ("hold 0", client.Receive());
  EXPECT_EQ("after", client.Receive());
  EXPECT_EQ("again", client.Echo("again"));
  EXPECT_TRUE(owner_.Reports().empty());
}

// More connections than the pool has threads for lanes of four: once no
// thread can be had, sockets join lanes that are watched, over their share,
// and every connection is served.
TEST_F(PooledListener, ConnectionsBeyondThePoolsThreadsAreServed) {
  constexpr int kClients = 240;
  std::vector<std::unique_ptr<FrameClient>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<FrameClient>(port_));
    ASSERT_EQ("first " + std::to_string(i), clients.back()->Echo("first " + std::to_string(i))) << i;
  }
  for (int i = 0; i < kClients; ++i) EXPECT_EQ("again", clients[i]->Echo("again")) << i;
  EXPECT_EQ(4, listener_->Monitor()->Watchers());
  EXPECT_TRUE(owner_.Reports().empty());
}

// A client that leaves while the server reads its request: the reply meets
// a closed peer, the connection is lost once and never watched again, and
// the listener serves on.
TEST_F(PooledListener, AClientClosedWhileItsRequestIsReadIsLostOnce) {
  FrameClient stays(port_);
  ASSERT_EQ("before", stays.Echo("before"));
  {
    FrameClient leaves(port_);
    ASSERT_TRUE(leaves.Send("hold and leave"));
    ASSERT_TRUE(Eventually([&] { return acceptor_->held == 1; }));
    leaves.Close();
  }
  gate_.Set();
  ASSERT_TRUE(Eventually([&] { return acceptor_->Lost() == 1; }));
  int counts[4] = {};
  EXPECT_TRUE(Eventually([&] { return listener_->Monitor()->WatchedSockets(counts, 4) == 1 && counts[0] == 1; }));
  EXPECT_EQ("after", stays.Echo("after"));
  EXPECT_EQ(1, acceptor_->Lost());
}

// After a burst that needed more threads than the pool starts with, the
// pool's extra threads leave one idle time-out later (the platform's
// clock is moved on) and the watcher still serves.
TEST_F(PooledListener, ThePoolShrinksBackAfterABurst) {
  transporttest::VirtualClock clock;
  DKV_SOCKET_MONITOR* monitor = listener_->Monitor();
  constexpr int kHeld = 30;
  std::vector<std::unique_ptr<FrameClient>> holders;
  for (int i = 0; i < kHeld; ++i) {
    holders.push_back(std::make_unique<FrameClient>(port_));
    ASSERT_TRUE(holders.back()->Send("hold"));
  }
  ASSERT_TRUE(Eventually([&] { return acceptor_->held == kHeld; }));
  // Each held request holds a thread.
  EXPECT_GT(monitor->PoolThreads(), 20);
  gate_.Set();
  for (auto& h : holders) ASSERT_EQ("hold", h->Receive());
  EXPECT_TRUE(Eventually([&] {
    kvplat_clock_advance(100);
    return monitor->PoolThreads() == 10;
  }));
  EXPECT_EQ("still", holders[7]->Echo("still"));
}

// A watcher's sockets fill lanes of four that each have threads of their
// own. A lane whose sockets went is left without a thread; a socket that
// joins it later, the other lanes being full, gets it one again and is
// served.
TEST_F(PooledListener, ALaneLeftWithoutAThreadGetsOneWhenASocketJoinsIt) {
  DKV_SOCKET_MONITOR* monitor = listener_->Monitor();
  // Two lanes' worth: the first four share the first lane's thread, the
  // next four a second lane.
  std::vector<std::unique_ptr<FrameClient>> first;
  for (int i = 0; i < 8; ++i) {
    first.push_back(std::make_unique<FrameClient>(port_));
    ASSERT_EQ("first", first.back()->Echo("first"));
    ASSERT_TRUE(Eventually([&] { return monitor->WatchingThreads() == (i < 4 ? 1 : 2); })) << i;
  }
  for (int i = 4; i < 8; ++i) first[i]->Close();
  // Only the first lane keeps a thread: the second has no socket left.
  ASSERT_TRUE(Eventually([&] {
    int counts[2] = {};
    return monitor->WatchedSockets(counts, 2) == 1 && counts[0] == 4 && monitor->WatchingThreads() == 1;
  }));
  // The first lane is full: a new client joins a lane without a thread.
  std::vector<std::unique_ptr<FrameClient>> later;
  for (int i = 0; i < 3; ++i) {
    later.push_back(std::make_unique<FrameClient>(port_));
    ASSERT_EQ("later " + std::to_string(i), later.back()->Echo("later " + std::to_string(i))) << i;
  }
  EXPECT_GE(monitor->WatchingThreads(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ("stays", first[i]->Echo("stays"));
  for (auto& c : later) EXPECT_EQ("again", c->Echo("again"));
  EXPECT_EQ(1, monitor->Watchers());
}

}  // namespace

struct SocketMonitorTestAccess {
  static SyncLock* Lock(DKV_SOCKET_MONITOR* m) { return &m->lock_; }
};

namespace {

// Sockets handed to the watch manager faster than its first watcher's
// thread starts: that watcher fills up with the later ones before it takes
// the first from the pending list, which a second watcher then takes.
TEST(SocketMonitor, SocketsAddedFasterThanAWatcherStartsAreAllWatched) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  Owner owner;
  TransportOptions options;
  transport_read_options(&owner, true, &options);
  SOCKADDR_IN a;
  SOCKET l = kvtest::loopback_listener(&a, 128);
  ASSERT_NE(INVALID_SOCKET, l);
  constexpr int kSockets = 65;
  std::vector<SOCKET> peers;
  std::vector<DKV_WINSOCK_CONNECTION*> accepted;
  for (int i = 0; i < kSockets; ++i) {
    SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a)) << i;
    peers.push_back(s);
    accepted.push_back(new DKV_WINSOCK_CONNECTION(ws_accept(l, nullptr, nullptr), &owner, nullptr, options));
    accepted.back()->AddRef();
  }
  {
    DKV_SOCKET_MONITOR monitor;
    {
      // The first watcher's thread cannot take its pending socket before
      // all are added.
      LockGuard hold(SocketMonitorTestAccess::Lock(&monitor));
      for (DKV_WINSOCK_CONNECTION* c : accepted) monitor.AddSocket(c->Socket(), c);
    }
    int counts[4] = {};
    EXPECT_TRUE(Eventually([&] {
      return monitor.WatchedSockets(counts, 4) == 2 && counts[0] + counts[1] == kSockets;
    }));
    for (SOCKET s : peers) closesocket(s);
    EXPECT_TRUE(Eventually([&] { return monitor.Watchers() == 0; }));
  }
  for (DKV_WINSOCK_CONNECTION* c : accepted) c->Release();
  closesocket(l);
  WSACleanup();
}

}  // namespace
