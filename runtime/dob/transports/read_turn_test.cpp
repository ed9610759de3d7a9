// The read turn over a loopback TCP pair: the reader thread stands back
// while a caller waits, a caller is woken by another thread or by the turn
// coming free, read-ahead bytes are read without waiting, and the end of
// reading lets everybody go.
#include "read_turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "loopback_listener.h"
#include "transport_test_support.h"
#include "wake_socket.h"

namespace {

using transporttest::Eventually;

class ReadTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    SOCKADDR_IN a;
    SOCKET listening = kvtest::loopback_listener(&a, 1);
    ASSERT_NE(INVALID_SOCKET, listening);
    peer_ = ws_socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(0, ws_connect(peer_, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
    ours_ = ws_accept(listening, nullptr, nullptr);
    closesocket(listening);
    ASSERT_NE(INVALID_SOCKET, ours_);
  }
  void TearDown() override {
    closesocket(peer_);
    closesocket(ours_);
    WSACleanup();
  }
  void PeerSends(char byte) { ASSERT_EQ(1, ws_send(peer_, &byte, 1, 0)); }
  char Take() {
    char byte = 0;
    EXPECT_EQ(1, ws_recv(ours_, &byte, 1, 0));
    return byte;
  }

  ReadTurn turn_;
  SOCKET peer_ = INVALID_SOCKET;
  SOCKET ours_ = INVALID_SOCKET;
};

// A reader thread that takes the turn for every byte and records it.
struct Reader {
  explicit Reader(ReadTurn* turn, SOCKET s) {
    thread = std::thread([=, this] {
      while (turn->TakeForReader(s)) {
        char byte = 0;
        if (ws_recv(s, &byte, 1, 0) == 1) seen.push_back(byte);
        count = static_cast<int>(seen.size());
        turn->Leave(false);
      }
    });
  }
  std::thread thread;
  std::string seen;  // written by the thread, read after count
  std::atomic<int> count{0};
};

TEST_F(ReadTurnTest, TheReaderStandsBackWhileACallerWaitsAndReadsAgainAfter) {
  Reader reader(&turn_, ours_);
  std::promise<ReadTurn::Outcome> got;
  std::thread caller([&] {
    ReadTurnWaiter waiter;
    const ReadTurn::Outcome o = turn_.TakeForCaller(ours_, &waiter, INFINITE);
    if (o == ReadTurn::kRead) {
      EXPECT_EQ('a', Take());
      turn_.Leave(false);
    }
    got.set_value(o);
  });
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  PeerSends('a');
  EXPECT_EQ(ReadTurn::kRead, got.get_future().get());
  caller.join();
  EXPECT_EQ(0, reader.count.load()) << "the reader thread took the caller's byte";
  // Nobody waits now: the reader thread reads again.
  PeerSends('b');
  ASSERT_TRUE(Eventually([&] { return reader.count.load() == 1; }));
  EXPECT_EQ("b", reader.seen);
  turn_.End();
  ws_shutdown(ours_, SD_BOTH);
  reader.thread.join();
}

TEST_F(ReadTurnTest, AWakeEndsTheCallersWaitNowOrItsNext) {
  ReadTurnWaiter waiter;
  // Woken before it waits: the next wait ends at once.
  turn_.Wake(&waiter);
  EXPECT_EQ(ReadTurn::kWoken, turn_.TakeForCaller(ours_, &waiter, INFINITE));
  // Woken from another thread while it waits.
  std::thread waker([&] {
    ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
    turn_.Wake(&waiter);
  });
  EXPECT_EQ(ReadTurn::kWoken, turn_.TakeForCaller(ours_, &waiter, INFINITE));
  waker.join();
  EXPECT_EQ(0, turn_.Callers());
  // Not woken and nothing to read: the time given ends the wait.
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &waiter, 0));
}

TEST_F(ReadTurnTest, ACallerWaitingWhileAnotherReadsIsWokenWhenTheTurnComesFree) {
  PeerSends('x');
  ASSERT_TRUE(turn_.TakeForReader(ours_));
  std::promise<ReadTurn::Outcome> got;
  std::thread caller([&] {
    ReadTurnWaiter waiter;
    got.set_value(turn_.TakeForCaller(ours_, &waiter, INFINITE));
  });
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  // The holder reads the byte (it may be the caller's reply) and lets go.
  EXPECT_EQ('x', Take());
  turn_.Leave(false);
  EXPECT_EQ(ReadTurn::kWoken, got.get_future().get());
  caller.join();
}

TEST_F(ReadTurnTest, BytesReadAheadAreReadWithoutWaitingForTheSocket) {
  ReadTurnWaiter waiter;
  PeerSends('p');
  ASSERT_EQ(ReadTurn::kRead, turn_.TakeForCaller(ours_, &waiter, INFINITE));
  EXPECT_EQ('p', Take());
  // The socket is empty, but the holder kept bytes of a next frame.
  turn_.Leave(true);
  EXPECT_EQ(ReadTurn::kRead, turn_.TakeForCaller(ours_, &waiter, 0));
  turn_.Leave(true);
  EXPECT_TRUE(turn_.TakeForReader(ours_));
  turn_.Leave(false);
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &waiter, 0));
}

TEST_F(ReadTurnTest, TheEndOfReadingLetsTheReaderAndTheCallersGo) {
  Reader reader(&turn_, ours_);
  std::promise<ReadTurn::Outcome> got;
  std::thread caller([&] {
    ReadTurnWaiter waiter;
    got.set_value(turn_.TakeForCaller(ours_, &waiter, INFINITE));
  });
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  turn_.End();
  EXPECT_EQ(ReadTurn::kEnded, got.get_future().get());
  caller.join();
  // The reader thread ends too, parked or (as the connection's close
  // wakes it) in its select.
  ws_shutdown(ours_, SD_BOTH);
  reader.thread.join();
  EXPECT_EQ(0, reader.count.load());
  ReadTurnWaiter late;
  EXPECT_EQ(ReadTurn::kEnded, turn_.TakeForCaller(ours_, &late, INFINITE));
  EXPECT_FALSE(turn_.TakeForReader(ours_));
}

// Each waiting thread has a wake socket of its own; with as many of them
// open at once as a busy process has threads, a wake sent on one reaches
// that one and no other (a wake that went astray left its caller waiting
// for ever, with its reply filed).
TEST(WakeSockets, EachWakeReachesOnlyItsOwnSocket) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  constexpr int kSockets = 800;
  std::vector<SOCKET> wakes;
  for (int i = 0; i < kSockets; ++i) {
    const SOCKET s = transport_wake_socket();
    ASSERT_NE(INVALID_SOCKET, s);
    wakes.push_back(s);
  }
  for (SOCKET s : wakes) ASSERT_EQ(1, ws_send(s, "w", 1, 0));
  int astray = 0;
  for (SOCKET s : wakes) {
    char datagram[4];
    const bool own = ws_recv(s, datagram, sizeof datagram, 0) == 1;
    const bool more = ws_recv(s, datagram, sizeof datagram, 0) > 0;
    if (!own || more) ++astray;
  }
  EXPECT_EQ(0, astray);
  for (SOCKET s : wakes) closesocket(s);
  WSACleanup();
}

}  // namespace
