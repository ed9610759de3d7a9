// The read turn over a loopback TCP pair: the reader thread stands back
// while a caller waits, a caller is woken by another thread or by the turn
// coming free, read-ahead bytes are read without waiting, and the end of
// reading lets everybody go. The idle session thread's take ends for the
// socket, its work event, a window message and the end, and reads bytes
// another holder left ahead.
#include "read_turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include <kvplat_socket_handle.h>
#include <winuser.h>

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
    ASSERT_TRUE(kvtest::loopback_pair(&peer_, &ours_));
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

// Callers that come, read their bytes and go leave the reader thread
// asleep: neither their arrival, their bytes nor their leaving wakes it.
// Bytes nobody waits for and bytes left ahead do.
TEST_F(ReadTurnTest, TheReaderSleepsThroughCallersAndWakesForBytesNobodyWaitsFor) {
  Reader reader(&turn_, ours_);
  for (int round = 0; round < 20; ++round) {
    ReadTurnWaiter waiter;
    std::promise<ReadTurn::Outcome> got;
    std::thread caller([&] { got.set_value(turn_.TakeForCaller(ours_, &waiter, INFINITE)); });
    ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
    PeerSends('c');
    ASSERT_EQ(ReadTurn::kRead, got.get_future().get());
    caller.join();
    EXPECT_EQ('c', Take());
    turn_.Leave(false);
  }
  EXPECT_EQ(0, turn_.ReaderWakes()) << "the reader thread was woken by the callers' traffic";
  EXPECT_EQ(0, reader.count.load());
  PeerSends('n');
  ASSERT_TRUE(Eventually([&] { return reader.count.load() == 1; }));
  EXPECT_EQ("n", reader.seen);
  EXPECT_GE(turn_.ReaderWakes(), 1);
  turn_.End();
  ws_shutdown(ours_, SD_BOTH);
  reader.thread.join();
}

// With nobody else to read, the reader thread reads one byte after another
// with its socket armed once: a report leaves it armed for the next wait.
TEST_F(ReadTurnTest, TheReaderReadsOnWithoutArmingItsSocketAgain) {
  Reader reader(&turn_, ours_);
  ASSERT_TRUE(Eventually([&] { return turn_.ReaderWatching(); }));
  for (int i = 0; i < 20; ++i) {
    PeerSends(static_cast<char>('a' + i));
    ASSERT_TRUE(Eventually([&] { return reader.count.load() == i + 1; }));
  }
  EXPECT_EQ("abcdefghijklmnopqrst", reader.seen);
  EXPECT_EQ(1, turn_.ReaderArms()) << "the socket was armed again after each report";
  // A caller's wait disarms it; once callers stay away it is armed once
  // more.
  ReadTurnWaiter waiter;
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &waiter, 0));
  PeerSends('u');
  ASSERT_TRUE(Eventually([&] { return reader.count.load() == 21; }));
  EXPECT_EQ(2, turn_.ReaderArms());
  turn_.End();
  ws_shutdown(ours_, SD_BOTH);
  reader.thread.join();
}

// Callers in a row leave the reader's socket disarmed between them: it is
// armed again only by a pass of the rewatch list that finds that no caller
// came since the pass before, and bytes nobody waits for reach the reader
// thread then.
TEST_F(ReadTurnTest, CallersInARowLeaveTheSocketDisarmedUntilTheyStayAway) {
  struct ByHand {
    ByHand() { ReadTurn::SetRewatchPeriod(INFINITE); }
    ~ByHand() { ReadTurn::SetRewatchPeriod(ReadTurn::kRewatchPeriodMs); }
  } byHand;
  Reader reader(&turn_, ours_);
  ASSERT_TRUE(Eventually([&] { return turn_.ReaderWatching(); }));
  ReadTurnWaiter waiter;
  for (int i = 0; i < 20; ++i) ASSERT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &waiter, 0));
  EXPECT_EQ(1, turn_.ReaderArms());
  EXPECT_FALSE(turn_.ReaderWatching());
  PeerSends('q');
  ReadTurn::RewatchNow();
  // A caller between two passes (woken at once, leaving the byte) puts the
  // arming off by a pass.
  turn_.Wake(&waiter);
  ASSERT_EQ(ReadTurn::kWoken, turn_.TakeForCaller(ours_, &waiter, INFINITE));
  ReadTurn::RewatchNow();
  EXPECT_EQ(1, turn_.ReaderArms());
  EXPECT_EQ(0, reader.count.load());
  ReadTurn::RewatchNow();
  EXPECT_EQ(2, turn_.ReaderArms());
  ASSERT_TRUE(Eventually([&] { return reader.count.load() == 1; }));
  EXPECT_EQ("q", reader.seen);
  // A pass finds nothing more to do for this turn.
  ReadTurn::RewatchNow();
  EXPECT_EQ(2, turn_.ReaderArms());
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

// A caller alone on the link waits in the turn's caller set, where a wake
// and its bytes reach it; a caller that waits beside another waits on its
// own wake socket. The set follows the link to its next socket.
TEST_F(ReadTurnTest, ALoneCallerWaitsInTheTurnsSetWhereWakesAndBytesReachIt) {
  ReadTurnWaiter waiter;
  std::thread waker([&] {
    ASSERT_TRUE(Eventually([&] { return turn_.CallerSetWaits() == 1; }));
    turn_.Wake(&waiter);
  });
  EXPECT_EQ(ReadTurn::kWoken, turn_.TakeForCaller(ours_, &waiter, INFINITE));
  waker.join();
  PeerSends('s');
  ASSERT_EQ(ReadTurn::kRead, turn_.TakeForCaller(ours_, &waiter, 5000));
  EXPECT_EQ('s', Take());
  turn_.Leave(false);
  const int alone = turn_.CallerSetWaits();
  EXPECT_GE(alone, 2);
  // Beside a caller in the set, another waits for its time on its own.
  std::promise<ReadTurn::Outcome> first;
  std::thread inSet([&] { first.set_value(turn_.TakeForCaller(ours_, &waiter, INFINITE)); });
  ASSERT_TRUE(Eventually([&] { return turn_.CallerSetWaits() == alone + 1; }));
  ReadTurnWaiter beside;
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &beside, 50));
  EXPECT_EQ(alone + 1, turn_.CallerSetWaits());
  turn_.Wake(&waiter);
  EXPECT_EQ(ReadTurn::kWoken, first.get_future().get());
  inSet.join();
  // The link connected again on another socket: the old one's bytes reach
  // no caller, the new one's do.
  SOCKET peer2 = INVALID_SOCKET, ours2 = INVALID_SOCKET;
  ASSERT_TRUE(kvtest::loopback_pair(&peer2, &ours2));
  turn_.Restart();
  PeerSends('o');
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours2, &waiter, 50));
  ASSERT_EQ(1, ws_send(peer2, "n", 1, 0));
  EXPECT_EQ(ReadTurn::kRead, turn_.TakeForCaller(ours2, &waiter, 5000));
  turn_.Leave(false);
  closesocket(peer2);
  closesocket(ours2);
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

// A caller that reads at once takes the turn without bytes while it is
// alone on the link (its receive waits for them), and waits as any caller
// does while the reader holds the turn or another caller waits beside it.
TEST_F(ReadTurnTest, ACallerReadingAtOnceTakesTheTurnOnlyWhenAlone) {
  ReadTurnWaiter waiter;
  const int waits = turn_.CallerSetWaits();
  ASSERT_EQ(ReadTurn::kRead, turn_.TakeForCaller(ours_, &waiter, 0, true));
  EXPECT_EQ(waits, turn_.CallerSetWaits()) << "the caller waited on the socket first";
  turn_.Leave(false);
  ASSERT_TRUE(turn_.TakeForReader(ours_, false));
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &waiter, 50, true));
  turn_.Leave(false);
  ReadTurnWaiter other;
  std::promise<ReadTurn::Outcome> first;
  std::thread beside([&] { first.set_value(turn_.TakeForCaller(ours_, &other, INFINITE)); });
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  EXPECT_EQ(ReadTurn::kTimedOut, turn_.TakeForCaller(ours_, &waiter, 50, true));
  turn_.Wake(&other);
  EXPECT_EQ(ReadTurn::kWoken, first.get_future().get());
  beside.join();
}

// Two callers waiting on the socket for one byte: one is given the turn,
// the other is woken when the turn comes free and never takes it for the
// byte the first has read (a turn without bytes would block its holder).
TEST_F(ReadTurnTest, OfTwoCallersSeeingOneByteOnlyOneTakesTheTurn) {
  // A turn given without a byte shows as a failed receive, not a hang.
  u_long on = 1;
  ASSERT_EQ(0, ioctlsocket(ours_, FIONBIO, &on));
  for (int round = 0; round < 200; ++round) {
    std::promise<ReadTurn::Outcome> got[2];
    std::thread callers[2];
    std::atomic<int> reading{0};
    for (int i = 0; i < 2; ++i) {
      callers[i] = std::thread([&, i] {
        ReadTurnWaiter waiter;
        const ReadTurn::Outcome o = turn_.TakeForCaller(ours_, &waiter, INFINITE);
        if (o == ReadTurn::kRead) {
          ++reading;
          EXPECT_EQ('o', Take());
          turn_.Leave(false);
        }
        got[i].set_value(o);
      });
    }
    ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 2; }));
    PeerSends('o');
    const ReadTurn::Outcome a = got[0].get_future().get();
    const ReadTurn::Outcome b = got[1].get_future().get();
    for (std::thread& t : callers) t.join();
    ASSERT_EQ(1, reading.load()) << "round " << round;
    EXPECT_TRUE((a == ReadTurn::kRead && b == ReadTurn::kWoken) || (a == ReadTurn::kWoken && b == ReadTurn::kRead));
  }
}

// The reader's socket stays in its set while a caller holds the turn: a
// connection shut down both ways meanwhile is reported to the reader
// thread once, not over and over while the holder reads on.
TEST_F(ReadTurnTest, AHangUpWhileACallerHoldsTheTurnWakesTheReaderOnce) {
  Reader reader(&turn_, ours_);
  // The reader parks with the socket armed, then the caller disarms it.
  ASSERT_TRUE(Eventually([&] { return turn_.ReaderWatching(); }));
  ReadTurnWaiter waiter;
  // The byte comes once the caller waits, so that it is the caller's.
  std::thread sender([&] {
    ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
    PeerSends('h');
  });
  ASSERT_EQ(ReadTurn::kRead, turn_.TakeForCaller(ours_, &waiter, INFINITE));
  sender.join();
  EXPECT_EQ('h', Take());
  const int before = turn_.ReaderWakes();
  closesocket(peer_);
  peer_ = INVALID_SOCKET;
  ASSERT_EQ(0, ws_shutdown(ours_, SD_SEND));
  ASSERT_TRUE(Eventually([&] { return turn_.ReaderWakes() > before; }));
  EXPECT_FALSE(Eventually([&] { return turn_.ReaderWakes() > before + 1; }, 5000))
      << "the reader thread is woken again and again by the hang-up";
  EXPECT_EQ(0, reader.count.load());
  turn_.End();
  turn_.Leave(false);
  reader.thread.join();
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

// The idle session thread's side: a thread that takes the turn with
// TakeForIdle, with its work event and wake event, until told to stop.
class IdleTurnTest : public ReadTurnTest {
 protected:
  void SetUp() override {
    ReadTurnTest::SetUp();
    readable_ = kvplat_socket_readable_handle(ours_);
    ASSERT_NE(nullptr, readable_);
  }
  void TearDown() override {
    for (HANDLE h : {readable_, work_, wake_}) CloseHandle(h);
    ReadTurnTest::TearDown();
  }
  // One take on a thread of its own (with a message queue made first); its
  // outcome, the byte it read with the turn (0 when the socket had none)
  // and the message it found when it was woken by one.
  struct Idle {
    std::thread thread;
    std::promise<ReadTurn::Outcome> outcome;
    std::atomic<DWORD> tid{0};
    char byte = 0;
    UINT message = 0;
  };
  void Start(Idle* idle) {
    idle->thread = std::thread([this, idle] {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
      idle->tid = GetCurrentThreadId();
      ReadTurnWaiter waiter(wake_);
      const ReadTurn::Outcome o = turn_.TakeForIdle(ours_, readable_, work_, &waiter);
      if (o == ReadTurn::kRead) {
        u_long ready = 0;
        if (ioctlsocket(ours_, FIONREAD, &ready) == 0 && ready > 0) idle->byte = Take();
        turn_.Leave(false);
      }
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) idle->message = m.message;
      idle->outcome.set_value(o);
    });
  }

  HANDLE readable_ = nullptr;
  HANDLE work_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
};

TEST_F(IdleTurnTest, TheIdleThreadTakesTheTurnForBytesWhileTheReaderStandsBack) {
  Reader reader(&turn_, ours_);
  Idle idle;
  Start(&idle);
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  PeerSends('i');
  EXPECT_EQ(ReadTurn::kRead, idle.outcome.get_future().get());
  idle.thread.join();
  EXPECT_EQ('i', idle.byte);
  EXPECT_EQ(0, reader.count.load()) << "the reader thread took the idle thread's byte";
  // Busy (not in its take): the reader thread reads.
  PeerSends('r');
  ASSERT_TRUE(Eventually([&] { return reader.count.load() == 1; }));
  EXPECT_EQ("r", reader.seen);
  turn_.End();
  ws_shutdown(ours_, SD_BOTH);
  reader.thread.join();
}

// What ends the idle take without the turn: work filed for the session, a
// window message for the thread, the end of reading. Each gives the link
// back to the reader thread.
TEST_F(IdleTurnTest, WorkAMessageOrTheEndEndTheIdleTakeWithoutTheTurn) {
  enum Cause { kWork, kMessage, kEnd };
  struct Case {
    Cause cause;
    ReadTurn::Outcome expected;
    UINT message;
  };
  for (const Case c : {Case{kWork, ReadTurn::kWoken, 0}, Case{kMessage, ReadTurn::kWoken, WM_USER + 7},
                       Case{kEnd, ReadTurn::kEnded, 0}}) {
    Idle idle;
    Start(&idle);
    ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
    if (c.cause == kWork) SetEvent(work_);
    if (c.cause == kMessage) PostThreadMessageA(idle.tid, WM_USER + 7, 0, 0);
    if (c.cause == kEnd) turn_.End();
    EXPECT_EQ(c.expected, idle.outcome.get_future().get()) << "cause " << c.cause;
    idle.thread.join();
    EXPECT_EQ(c.message, idle.message) << "cause " << c.cause;
    EXPECT_EQ(0, turn_.Callers());
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(work_, 0)) << "the take took the work event";
  }
  // The reader thread is let go once the idle take ends: with reading
  // ended it returns at once.
  EXPECT_FALSE(turn_.TakeForReader(ours_));
}

TEST_F(IdleTurnTest, TheIdleThreadReadsWhatAnotherHolderLeftAhead) {
  PeerSends('h');
  ASSERT_TRUE(turn_.TakeForReader(ours_));
  Idle idle;
  Start(&idle);
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  EXPECT_EQ('h', Take());
  // The holder kept bytes of a next frame: the idle thread reads them,
  // though the socket has nothing.
  turn_.Leave(true);
  EXPECT_EQ(ReadTurn::kRead, idle.outcome.get_future().get());
  idle.thread.join();
  EXPECT_EQ(0, idle.byte);
  // A holder that leaves nothing ahead only makes the idle thread look
  // again: it goes on waiting until bytes come.
  ASSERT_TRUE(turn_.TakeForReader(ours_, false));
  Idle next;
  Start(&next);
  ASSERT_TRUE(Eventually([&] { return turn_.Callers() == 1; }));
  turn_.Leave(false);
  auto outcome = next.outcome.get_future();
  PeerSends('n');
  EXPECT_EQ(ReadTurn::kRead, outcome.get());
  next.thread.join();
  EXPECT_EQ('n', next.byte);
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
