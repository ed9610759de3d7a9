/*
 * Checks that a handle made over a connected socket can be waited on alone, beside an event and
 * beside window messages. Bytes are sent from the far end, and the handle stands over the near
 * one. Readiness is asked of the socket itself at each wait, so receiving the bytes, not waiting,
 * ends the signalled state. Each byte is therefore received before the next wait, which it would
 * otherwise end.
 */
#include "kvplat_socket_handle.h"

#include <gtest/gtest.h>

#include <thread>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "loopback_listener.h"
#include "processthreadsapi.h"
#include "winerror.h"
#include "winuser.h"

namespace {

class SocketHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    ASSERT_TRUE(kvtest::loopback_pair(&near_, &far_));
    readable_ = kvplat_socket_readable_handle(near_);
    ASSERT_NE(nullptr, readable_);
    // Auto-reset and not yet set: a wait that the event satisfies also clears it, so the rounds
    // below need no reset.
    event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  }
  void TearDown() override {
    CloseHandle(event_);
    CloseHandle(readable_);
    // Closing the handle deletes only its object and leaves the descriptor open, so the sockets
    // are closed separately.
    for (SOCKET s : {near_, far_})
      if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
  }
  void Send(const char* text) { ASSERT_EQ((int)strlen(text), ws_send(far_, text, (int)strlen(text), 0)); }

  SOCKET near_ = INVALID_SOCKET;
  SOCKET far_ = INVALID_SOCKET;
  HANDLE readable_ = nullptr;
  HANDLE event_ = nullptr;
};

TEST_F(SocketHandle, SignalledWhileBytesWaitAndAfterThePeerCloses) {
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(readable_, 0));
  Send("abc");
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(readable_, INFINITE));
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(readable_, 0)) << "a wait takes nothing";
  char got[8];
  ASSERT_EQ(3, ws_recv(near_, got, sizeof got, 0));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(readable_, 0)) << "received: no longer signalled";
  // No bytes are left, but the end of the stream also makes the socket readable to poll().
  ws_shutdown(far_, SD_BOTH);
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForSingleObject(readable_, INFINITE)) << "the peer's close";

  SetLastError(0);
  EXPECT_EQ(nullptr, kvplat_socket_readable_handle(INVALID_SOCKET));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// A thread asleep on the socket and an event is woken by either (by the
// event through its wake descriptor); the answer names what ended it.
TEST_F(SocketHandle, AWaitOnASocketAndAnEventEndsForEither) {
  HANDLE both[2] = {event_, readable_};
  for (int round = 0; round < 200; ++round) {
    const bool bytes = round % 2 == 0;
    DWORD result = 0;
    // The result is written by the waiter and read only after the join. The wake may come before
    // or after the waiter falls asleep, and both must work.
    std::thread waiter([&] { result = WaitForMultipleObjects(2, both, FALSE, INFINITE); });
    if (bytes) {
      Send("x");
    } else {
      SetEvent(event_);
    }
    waiter.join();
    ASSERT_EQ(bytes ? (DWORD)WAIT_OBJECT_0 + 1 : (DWORD)WAIT_OBJECT_0, result) << "round " << round;
    if (bytes) {
      char got;
      // A byte left here would end the next round's wait with the socket's index before the event
      // is set.
      ASSERT_EQ(1, ws_recv(near_, &got, 1, 0));
    }
  }
  // Wait-all: the event alone does not end it; the event is taken once
  // the bytes are there too.
  SetEvent(event_);
  // A failed wait-all must leave the event set, since the next one relies on it.
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForMultipleObjects(2, both, TRUE, 0));
  Send("y");
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, WaitForMultipleObjects(2, both, TRUE, INFINITE));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(event_, 0)) << "the wait-all took the event";
}

// The message wait: a thread waits for its work event, its socket and its
// window messages at once.
TEST_F(SocketHandle, TheMessageWaitEndsForTheSocketTheEventOrAMessage) {
  MSG m;
  // In Windows a thread gets its message queue from its first message call, and a post to a thread
  // without a queue fails.
  PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
  const DWORD self = GetCurrentThreadId();
  HANDLE both[2] = {event_, readable_};
  std::thread sender([&] { Send("z"); });
  EXPECT_EQ((DWORD)WAIT_OBJECT_0 + 1, MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, QS_ALLINPUT));
  sender.join();
  char got;
  ASSERT_EQ(1, ws_recv(near_, &got, 1, 0));
  std::thread poster([&] { PostThreadMessageA(self, WM_USER, 0, 0); });
  // With two handles, an answer of the count itself, 2, stands for a message rather than a handle.
  EXPECT_EQ((DWORD)WAIT_OBJECT_0 + 2, MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, QS_ALLINPUT));
  poster.join();
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ((UINT)WM_USER, m.message);
  std::thread setter([&] { SetEvent(event_); });
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, MsgWaitForMultipleObjects(2, both, FALSE, INFINITE, QS_ALLINPUT));
  setter.join();
}

}  // namespace
