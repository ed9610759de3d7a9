// An accepted Winsock connection's session thread reads the next request
// itself while it is idle, with a reader thread per connection and pooled:
// requests arriving during its idle wait are served on it (and on the
// reader thread or a pool thread while it is busy), in the order they
// came, a window message or work for it ends the wait, and the link ending
// while it holds the read role ends its reading as before.
#include <gtest/gtest.h>

#include <winuser.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dob/api/smi.h"
#include "../smi/smi_test_service.h"
#include "idle_session_thread.h"
#include "transport_test_support.h"

namespace {

using transporttest::BodyOf;
using transporttest::Eventually;
using transporttest::Manager;
using transporttest::Put;

constexpr uint8_t kService = 13;

class WinsockIdleRead : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    handler_ = [this](SMI_CONNECTION* c, SMIMSG* request) { Handle(c, request); };
    smitest::ServeWith(kService, &handler_);
    ASSERT_EQ(0, transporttest::ListenAndConnect(GetParam(), &port_, &listener_, &client_));
    // The first request is the reader thread's; it makes the server's side
    // known.
    ASSERT_EQ("first", Call(1, "first"));
    ASSERT_NE(nullptr, server_);
    reader_ = server_->BeginIdleRead();
    ASSERT_NE(nullptr, reader_);
  }
  void TearDown() override {
    session_.reset();
    if (reader_) reader_->Finish();
    if (client_) {
      client_->Disconnect();
      client_->Release();
    }
    listener_->StopListening();
    listener_->CloseAllConnections();
    listener_->Release();
    if (server_) server_->Release();
    Manager()->SetService(kService, nullptr);
    WSACleanup();
  }
  // The reply's body, or "failed <code>".
  std::string Call(uint32_t number, const std::string& body) {
    SMIMSG* m = client_->CreateMessage();
    m->InitRequest(kService, number);
    Put(m, body);
    const int32_t r = client_->Send(m, 1);
    m->Release();
    return r == 0 ? transporttest::ReplyText(client_, number) : "failed " + std::to_string(r);
  }
  // The server echoes each request, recording the thread that served it.
  void Handle(SMI_CONNECTION* c, SMIMSG* request) {
    uint32_t number = 0;
    request->GetSequenceNumber(&number);
    {
      std::lock_guard<std::mutex> g(lock_);
      if (!server_) {
        server_ = c;
        c->AddRef();
      }
      servedOn_.push_back(GetCurrentThreadId());
      bodies_.push_back(BodyOf(request));
    }
    const std::string body = BodyOf(request);
    SMIMSG* reply = c->CreateMessage();
    reply->InitReply(kService, 1, number, 0);
    Put(reply, body);
    c->Send(reply, 0);
    reply->Release();
  }
  DWORD LastServedOn() {
    std::lock_guard<std::mutex> g(lock_);
    return servedOn_.back();
  }

  smitest::RequestHandler handler_;
  std::mutex lock_;
  std::vector<DWORD> servedOn_;
  std::vector<std::string> bodies_;
  SMI_CONNECTION* server_ = nullptr;
  SMI_IDLE_READER* reader_ = nullptr;
  std::unique_ptr<transporttest::IdleSessionThread> session_;
  SMI_LISTENER* listener_ = nullptr;
  SMI_CONNECTION* client_ = nullptr;
  std::string port_;
};

// A request that comes before the session thread is back in its wait (a
// loaded machine) is the reader thread's (a pool thread's); the others are
// the session thread's. A busy session thread (not waiting) leaves every
// request to the reader thread (the pool).
TEST_P(WinsockIdleRead, ARequestArrivingWhileTheSessionThreadIsIdleIsServedByIt) {
  const bool pooled = std::string(GetParam()) == "1";
  const DWORD readerThread = LastServedOn();
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  int onSession = 0;
  for (uint32_t i = 10; i < 60; ++i) {
    ASSERT_EQ("r" + std::to_string(i), Call(i, "r" + std::to_string(i)));
    const DWORD on = LastServedOn();
    if (!pooled) {
      EXPECT_TRUE(on == session_->tid() || on == readerThread) << "served on a thread of neither";
    }
    if (on == session_->tid()) ++onSession;
  }
  EXPECT_GT(onSession, 0) << "another thread served every request while the session thread was idle";
  session_->Stop();
  EXPECT_FALSE(session_->failed());
  for (uint32_t i = 60; i < 70; ++i) {
    ASSERT_EQ("b" + std::to_string(i), Call(i, "b" + std::to_string(i)));
    if (!pooled) {
      EXPECT_EQ(readerThread, LastServedOn()) << "served without the session thread waiting";
    }
    EXPECT_NE(session_->tid(), LastServedOn()) << "served on the session thread while it did not wait";
  }
}

// Requests sent in a row are served in the order they came while the idle
// session thread and the reader thread trade the read role: neither hands
// on a request before the one that came ahead of it.
TEST_P(WinsockIdleRead, RequestsInARowAreServedInTheOrderTheyCame) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  constexpr uint32_t kRow = 40;
  uint32_t number = 100;
  for (int round = 0; round < 20; ++round) {
    size_t before = 0;
    {
      std::lock_guard<std::mutex> g(lock_);
      before = bodies_.size();
    }
    for (uint32_t i = 0; i < kRow; ++i) {
      SMIMSG* m = client_->CreateMessage();
      m->InitRequest(kService, ++number);
      Put(m, "q" + std::to_string(i));
      ASSERT_EQ(0, client_->Send(m, 0));
      m->Release();
    }
    ASSERT_EQ("end", Call(++number, "end"));
    std::lock_guard<std::mutex> g(lock_);
    ASSERT_EQ(before + kRow + 1, bodies_.size());
    for (uint32_t i = 0; i < kRow; ++i) {
      ASSERT_EQ("q" + std::to_string(i), bodies_[before + i]) << "round " << round;
    }
  }
  EXPECT_FALSE(session_->failed());
}

// What ends the idle wait besides a request: a window message for the
// thread (found and dispatched after it) and work filed for the session.
TEST_P(WinsockIdleRead, AMessageOrWorkForTheSessionThreadEndsItsWait) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  PostThreadMessageA(session_->tid(), transporttest::IdleSessionThread::kCounted, 0, 0);
  ASSERT_TRUE(Eventually([&] { return session_->messages() == 1; }));
  const int before = session_->returns();
  SetEvent(session_->work());
  ASSERT_TRUE(Eventually([&] { return session_->returns() > before; }));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(session_->work(), 0)) << "the wait took the work event";
  // The link still serves calls afterwards.
  EXPECT_EQ("after", Call(80, "after"));
  EXPECT_FALSE(session_->failed());
}

// The client's disconnection, read by the idle session thread, ends the
// link as the reader thread's read would: the client's disconnect completes
// and nobody reads the link any more.
TEST_P(WinsockIdleRead, TheLinkEndingWhileTheSessionThreadHoldsTheRoleEndsItsReading) {
  session_ = std::make_unique<transporttest::IdleSessionThread>(reader_);
  EXPECT_EQ("x", Call(90, "x"));
  ASSERT_EQ(0, client_->Disconnect());
  ASSERT_TRUE(Eventually([&] { return session_->failed(); }));
  EXPECT_EQ((DWORD)WAIT_FAILED, reader_->WaitIdle(session_->work())) << "a later idle wait reads nothing";
}

INSTANTIATE_TEST_SUITE_P(ServerModes, WinsockIdleRead, ::testing::Values("0", "1"));

}  // namespace
