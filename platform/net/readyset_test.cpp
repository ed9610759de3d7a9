#include "kvplat_readyset.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <thread>

#include "loopback_listener.h"

namespace {

class ReadySet : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    set_ = kvplat_readyset_create();
    ASSERT_NE(nullptr, set_);
    for (SOCKET* pair : {a_, b_}) ASSERT_TRUE(kvtest::loopback_pair(&pair[0], &pair[1]));
  }
  void TearDown() override {
    kvplat_readyset_close(set_);
    for (SOCKET s : {a_[0], a_[1], b_[0], b_[1]}) {
      if (s != INVALID_SOCKET) closesocket(s);
    }
    WSACleanup();
  }
  // The key of the next report within the time-out, or null.
  void* Next(DWORD ms) {
    void* key = nullptr;
    return kvplat_readyset_wait(set_, ms, &key, 1) == 1 ? key : nullptr;
  }

  KVPLAT_READYSET* set_ = nullptr;
  // Two connected pairs: [0] the client end, [1] the accepted end.
  SOCKET a_[2] = {INVALID_SOCKET, INVALID_SOCKET};
  SOCKET b_[2] = {INVALID_SOCKET, INVALID_SOCKET};
  int keyA_ = 1, keyB_ = 2;
};

// A readable socket is reported once; armed again while its bytes are
// still unread it is reported again, with the key of that arming.
TEST_F(ReadySet, AReportDisarmsUntilTheSocketIsArmedAgain) {
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, b_[1], &keyB_));
  EXPECT_EQ(nullptr, Next(0));
  ASSERT_EQ(1, ws_send(a_[0], "x", 1, 0));
  EXPECT_EQ(&keyA_, Next(5000));
  EXPECT_EQ(nullptr, Next(20));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyB_));
  EXPECT_EQ(&keyB_, Next(5000));
  // A removed socket is never reported, and removing it twice fails.
  ASSERT_EQ(0, kvplat_readyset_remove(set_, b_[1]));
  ASSERT_EQ(1, ws_send(b_[0], "y", 1, 0));
  EXPECT_EQ(nullptr, Next(20));
  EXPECT_EQ(SOCKET_ERROR, kvplat_readyset_remove(set_, b_[1]));
  EXPECT_EQ(SOCKET_ERROR, kvplat_readyset_arm(set_, INVALID_SOCKET, &keyA_));
}

// A disarmed socket stays in the set without being reported, a report
// already due when it was disarmed included, and is reported once armed
// again; the set must hold a socket it disarms. The peer's close does not
// report a disarmed socket either.
TEST_F(ReadySet, ADisarmedSocketIsReportedOnlyOnceArmedAgain) {
  EXPECT_EQ(SOCKET_ERROR, kvplat_readyset_disarm(set_, a_[1]));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  ASSERT_EQ(1, ws_send(a_[0], "x", 1, 0));
  ws_fd_set readable;
  WS_FD_ZERO(&readable);
  WS_FD_SET(a_[1], &readable);
  ASSERT_EQ(1, ws_select(0, &readable, nullptr, nullptr, nullptr));
  ASSERT_EQ(0, kvplat_readyset_disarm(set_, a_[1]));
  EXPECT_EQ(nullptr, Next(20));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyB_));
  EXPECT_EQ(&keyB_, Next(5000));
  ASSERT_EQ(0, kvplat_readyset_disarm(set_, a_[1]));
  closesocket(a_[0]);
  a_[0] = INVALID_SOCKET;
  EXPECT_EQ(nullptr, Next(20));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  EXPECT_EQ(&keyA_, Next(5000));
}

// A watched socket is reported at every wait while its bytes are unread,
// and no more once they are read, until bytes come again; a disarmed one
// is not reported, and arming it for one report ends the watching.
TEST_F(ReadySet, AWatchedSocketStaysArmedFromOneReportToTheNext) {
  ASSERT_EQ(0, kvplat_readyset_watch(set_, a_[1], &keyA_));
  EXPECT_EQ(nullptr, Next(0));
  ASSERT_EQ(2, ws_send(a_[0], "xy", 2, 0));
  EXPECT_EQ(&keyA_, Next(5000));
  EXPECT_EQ(&keyA_, Next(0));
  char c[2];
  ASSERT_EQ(1, ws_recv(a_[1], c, 1, 0));
  EXPECT_EQ(&keyA_, Next(0)) << "a byte is still unread";
  ASSERT_EQ(1, ws_recv(a_[1], c, 1, 0));
  EXPECT_EQ(nullptr, Next(20));
  ASSERT_EQ(1, ws_send(a_[0], "z", 1, 0));
  EXPECT_EQ(&keyA_, Next(5000));
  ASSERT_EQ(0, kvplat_readyset_disarm(set_, a_[1]));
  EXPECT_EQ(nullptr, Next(20));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyB_));
  EXPECT_EQ(&keyB_, Next(5000));
  EXPECT_EQ(nullptr, Next(20));
  ASSERT_EQ(0, kvplat_readyset_watch(set_, a_[1], &keyA_));
  EXPECT_EQ(&keyA_, Next(5000));
  EXPECT_EQ(SOCKET_ERROR, kvplat_readyset_watch(set_, INVALID_SOCKET, &keyA_));
}

// A followed socket is reported once for each arrival, unread bytes or
// not, and stays registered after a report; registering it again reports
// bytes still unread. Its receive without waiting takes what is there and
// fails with WSAEWOULDBLOCK when nothing is; a peer's close reports it and
// reads as 0.
TEST_F(ReadySet, AFollowedSocketIsReportedOnceForEachArrival) {
  ASSERT_EQ(0, kvplat_readyset_follow(set_, a_[1], &keyA_));
  EXPECT_EQ(nullptr, Next(0));
  char c[8];
  EXPECT_EQ(SOCKET_ERROR, kvplat_recv_ready(a_[1], c, sizeof c));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  ASSERT_EQ(2, ws_send(a_[0], "xy", 2, 0));
  EXPECT_EQ(&keyA_, Next(5000));
  EXPECT_EQ(nullptr, Next(20)) << "no second report without a second arrival";
  ASSERT_EQ(1, kvplat_recv_ready(a_[1], c, 1));
  ASSERT_EQ(1, ws_send(a_[0], "z", 1, 0));
  EXPECT_EQ(&keyA_, Next(5000)) << "still registered, with a byte unread";
  ASSERT_EQ(0, kvplat_readyset_follow(set_, a_[1], &keyB_));
  EXPECT_EQ(&keyB_, Next(5000)) << "registered again with bytes unread";
  ASSERT_EQ(2, kvplat_recv_ready(a_[1], c, sizeof c));
  EXPECT_EQ(0, memcmp(c, "yz", 2));
  ASSERT_EQ(0, kvplat_readyset_follow(set_, a_[1], &keyA_));
  EXPECT_EQ(nullptr, Next(20));
  closesocket(a_[0]);
  a_[0] = INVALID_SOCKET;
  EXPECT_EQ(&keyA_, Next(5000));
  EXPECT_EQ(0, kvplat_recv_ready(a_[1], c, sizeof c));
  EXPECT_EQ(SOCKET_ERROR, kvplat_readyset_follow(set_, INVALID_SOCKET, &keyA_));
  EXPECT_EQ(SOCKET_ERROR, kvplat_recv_ready(INVALID_SOCKET, c, sizeof c));
}

// One wait takes every report up to its room, each once; the rest wait
// for the next.
TEST_F(ReadySet, AWaitTakesTheReportsItHasRoomFor) {
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, b_[1], &keyB_));
  ASSERT_EQ(1, ws_send(a_[0], "x", 1, 0));
  ASSERT_EQ(1, ws_send(b_[0], "y", 1, 0));
  void* keys[4] = {};
  int got = 0;
  // Both bytes may not have arrived by the first wait.
  for (int round = 0; got < 2 && round < 100; ++round) got += kvplat_readyset_wait(set_, 5000, keys + got, 4 - got);
  ASSERT_EQ(2, got);
  EXPECT_TRUE((keys[0] == &keyA_ && keys[1] == &keyB_) || (keys[0] == &keyB_ && keys[1] == &keyA_));
  EXPECT_EQ(0, kvplat_readyset_wait(set_, 20, keys, 4));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, b_[1], &keyB_));
  EXPECT_EQ(1, kvplat_readyset_wait(set_, 5000, keys, 1));
  EXPECT_EQ(1, kvplat_readyset_wait(set_, 5000, keys + 1, 1));
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_EQ(SOCKET_ERROR, kvplat_readyset_wait(set_, 0, keys, 0));
}

// A socket armed by another thread while the waiter already waits is
// reported to that wait once it becomes readable; a peer's close is a
// report too.
TEST_F(ReadySet, ASocketArmedDuringAWaitIsReportedToIt) {
  std::atomic<int> armed{0};
  std::thread other([&] {
    armed = kvplat_readyset_arm(set_, a_[1], &keyA_) == 0 ? 1 : -1;
    closesocket(a_[0]);
    a_[0] = INVALID_SOCKET;
  });
  EXPECT_EQ(&keyA_, Next(INFINITE));
  other.join();
  EXPECT_EQ(1, armed.load());
  char c;
  EXPECT_EQ(0, ws_recv(a_[1], &c, 1, 0));
}

// Two threads waiting on one set share its reports: each report goes to
// one of them only.
TEST_F(ReadySet, EachReportGoesToOneOfTheWaitingThreads) {
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  ASSERT_EQ(0, kvplat_readyset_arm(set_, b_[1], &keyB_));
  void* got[2] = {};
  std::thread first([&] { got[0] = Next(5000); });
  std::thread second([&] { got[1] = Next(5000); });
  EXPECT_EQ(1, ws_send(a_[0], "x", 1, 0));
  EXPECT_EQ(1, ws_send(b_[0], "y", 1, 0));
  first.join();
  second.join();
  EXPECT_TRUE((got[0] == &keyA_ && got[1] == &keyB_) || (got[0] == &keyB_ && got[1] == &keyA_));
  EXPECT_EQ(nullptr, Next(20));
}

TEST_F(ReadySet, AnInterruptEndsTheWaitUnderWayAndEveryLaterOne) {
  ASSERT_EQ(0, kvplat_readyset_arm(set_, a_[1], &keyA_));
  std::thread stopper([&] { kvplat_readyset_interrupt(set_); });
  void* key = &keyB_;
  EXPECT_EQ(0, kvplat_readyset_wait(set_, INFINITE, &key, 1));
  stopper.join();
  EXPECT_EQ(&keyB_, key);
  EXPECT_EQ(0, kvplat_readyset_wait(set_, INFINITE, &key, 1));
}

}  // namespace
