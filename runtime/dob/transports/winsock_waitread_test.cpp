// A client that waits for its reply reads the connection itself (Winsock
// with either server mode, and named pipes):
// a request the server sends during the wait is served on the waiting
// thread (and on the reader thread when nobody waits), a reply for an outer
// wait that comes while an inner one waits is kept for it, the link ending
// during the wait ends it as it did, many rounds of calls with calls back
// keep every reply with its request, messages reach the sink in the order
// they came, and a call back may call the server again from within.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dob/api/smi.h"
#include "../smi/smi_test_service.h"
#include "transport_test_support.h"

namespace {

using transporttest::BodyOf;
using transporttest::Eventually;
using transporttest::Manager;
using transporttest::Put;

constexpr uint8_t kService = 12;

void SendRequest(SMI_CONNECTION* c, uint32_t number, const std::string& body) {
  SMIMSG* m = c->CreateMessage();
  m->InitRequest(kService, number);
  Put(m, body);
  c->Send(m, 0);
  m->Release();
}

void SendReply(SMI_CONNECTION* c, uint32_t number, const std::string& body) {
  SMIMSG* m = c->CreateMessage();
  m->InitReply(kService, 1, number, 0);
  Put(m, body);
  c->Send(m, 0);
  m->Release();
}

// What the client's side served: each request's body and thread.
struct Served {
  std::mutex lock;
  std::vector<std::pair<std::string, DWORD>> requests;
  size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return requests.size();
  }
  std::pair<std::string, DWORD> At(size_t i) {
    std::lock_guard<std::mutex> g(lock);
    return requests.at(i);
  }
};

// The parameter: the Winsock server's "ThreadPooling" ("0" a reader thread
// per connection, "1" the pool), or "pipes" for the named-pipe driver.
class WinsockWaitRead : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    handler_ = [this](SMI_CONNECTION* c, SMIMSG* request) { Handle(c, request); };
    smitest::ServeWith(kService, &handler_);
    if (std::string(GetParam()) != "pipes") {
      ASSERT_EQ(0, transporttest::ListenAndConnect(GetParam(), &port_, &listener_, &client_));
      return;
    }
    port_ = "waitread";
    ASSERT_EQ(0, Manager()->CreateLocalListener(&listener_));
    listener_->SetProperty("__DriverName", "NamedPipes");
    listener_->SetProperty("__ApplicationName", port_.c_str());
    ASSERT_EQ(0, listener_->StartListening(0));
    ASSERT_EQ(0, Manager()->CreateLocalConnection(&client_));
    client_->SetProperty("__DriverName", "NamedPipes");
    client_->SetProperty("__ApplicationName", port_.c_str());
    ASSERT_EQ(0, client_->Connect());
  }
  void TearDown() override {
    if (client_) {
      client_->Disconnect();
      // The link's end lets a call of the server's that still waits go.
      if (spawned_.joinable()) spawned_.join();
      client_->Release();
    }
    listener_->StopListening();
    listener_->CloseAllConnections();
    listener_->Release();
    Manager()->SetService(kService, nullptr);
    WSACleanup();
  }
  int32_t Send(uint32_t number, const std::string& body, int32_t waited = 1) {
    SMIMSG* m = client_->CreateMessage();
    m->InitRequest(kService, number);
    Put(m, body);
    const int32_t r = client_->Send(m, waited);
    m->Release();
    return r;
  }
  // The reply's body, or "failed <code>".
  std::string Wait(uint32_t number) { return transporttest::ReplyText(client_, number); }

  // The server's side, by the request's body:
  //   "cb N"    calls the client back ("back N") and then answers "done N";
  //   "call me" (not waited for) is answered with the request "late";
  //   "outer"   is kept unanswered; "inner" answers the kept outer request
  //             ("outer done") first and then itself ("inner done");
  //   "first"   answers itself ("first done") and then the kept outer
  //             request ("outer done");
  //   "vanish"  ends the link with the control frame;
  //   "spawn"   is answered "spawned", and a thread of the server's then
  //             calls the client ("back spawned") and keeps the answer;
  //   "burst N" calls the client back N times in a row ("seq 0" …) and
  //             then answers "burst done";
  //   "nest N"  calls the client back with "again N", which calls the
  //             server once more from within, and answers "done N";
  //   else      is echoed.
  // The client's side records each request and answers it; "again N" is
  // recorded with the answer of the call it makes while it is served.
  void Handle(SMI_CONNECTION* c, SMIMSG* request) {
    uint32_t number = 0;
    request->GetSequenceNumber(&number);
    std::string body = BodyOf(request);
    SMI_LISTENER* listener = nullptr;
    c->GetListener(&listener);
    if (!listener) {
      if (body.rfind("again ", 0) == 0) {
        const uint32_t inner = 500000 + number;
        SMIMSG* m = c->CreateMessage();
        m->InitRequest(kService, inner);
        Put(m, "inner " + body.substr(6));
        std::string answer = "failed to send";
        if (c->Send(m, 1) == 0) answer = transporttest::ReplyText(c, inner);
        m->Release();
        body += " -> " + answer;
      }
      {
        std::lock_guard<std::mutex> g(served_.lock);
        served_.requests.emplace_back(body, GetCurrentThreadId());
      }
      SendReply(c, number, "served " + body);
      return;
    }
    listener->Release();
    if (body.rfind("burst ", 0) == 0) {
      const int n = std::stoi(body.substr(6));
      for (int i = 0; i < n; ++i) SendRequest(c, 800000 + static_cast<uint32_t>(i), "seq " + std::to_string(i));
      SendReply(c, number, "burst done");
    } else if (body.rfind("nest ", 0) == 0) {
      SendRequest(c, 900000 + number, "again " + body.substr(5));
      SendReply(c, number, "done " + body.substr(5));
    } else if (body.rfind("cb ", 0) == 0) {
      SendRequest(c, 900000 + number, "back " + body.substr(3));
      SendReply(c, number, "done " + body.substr(3));
    } else if (body == "call me") {
      SendRequest(c, 900000 + number, "late");
    } else if (body == "outer") {
      outer_ = number;
    } else if (body == "inner") {
      SendReply(c, outer_, "outer done");
      SendReply(c, number, "inner done");
    } else if (body == "first") {
      SendReply(c, number, "first done");
      SendReply(c, outer_, "outer done");
    } else if (body == "spawn") {
      c->AddRef();
      spawned_ = std::thread([this, c] {
        SMIMSG* m = c->CreateMessage();
        m->InitRequest(kService, 700000);
        Put(m, "back spawned");
        std::string answer = "failed to send";
        if (c->Send(m, 1) == 0) answer = transporttest::ReplyText(c, 700000);
        m->Release();
        c->Release();
        std::lock_guard<std::mutex> g(served_.lock);
        spawnedAnswer_ = answer;
      });
      SendReply(c, number, "spawned");
    } else if (body == "vanish") {
      c->Disconnect();
    } else {
      SendReply(c, number, body);
    }
  }

  smitest::RequestHandler handler_;
  uint32_t outer_ = 0;
  // The server's thread of "spawn", and its answer (under served_.lock).
  std::thread spawned_;
  std::string spawnedAnswer_;
  Served served_;
  SMI_LISTENER* listener_ = nullptr;
  SMI_CONNECTION* client_ = nullptr;
  std::string port_;
  transporttest::PrivatePipeFolder pipeFolder_;
};

// A call back that comes before the caller has begun to wait (a fast
// server, a loaded machine) is the reader thread's to serve; the others
// are the waiting thread's. The rounds go on (at most 1000) until the
// waiting thread has served one: on a loaded machine the server may beat
// the wait's start many times in a row.
TEST_P(WinsockWaitRead, TheServersCallDuringAWaitIsServedOnTheWaitingThread) {
  uint32_t onWaiter = 0;
  uint32_t rounds = 0;
  for (uint32_t i = 1; i <= 20 || (onWaiter == 0 && i <= 1000); ++i) {
    rounds = i;
    ASSERT_EQ(0, Send(i, "cb " + std::to_string(i)));
    EXPECT_EQ("done " + std::to_string(i), Wait(i));
    ASSERT_EQ(i, served_.Count());
    EXPECT_EQ("back " + std::to_string(i), served_.At(i - 1).first);
    if (served_.At(i - 1).second == GetCurrentThreadId()) ++onWaiter;
  }
  EXPECT_GT(onWaiter, 0u) << "the reader thread served every call during a wait";
  // With nobody waiting the connection's own reader serves the server.
  ASSERT_EQ(0, Send(5000, "call me", 0));
  ASSERT_TRUE(Eventually([&] { return served_.Count() == rounds + 1; }));
  EXPECT_EQ("late", served_.At(rounds).first);
  EXPECT_NE(GetCurrentThreadId(), served_.At(rounds).second);
}

TEST_P(WinsockWaitRead, AnOuterRepliesArrivalDuringAnInnerWaitIsKeptForIt) {
  ASSERT_EQ(0, Send(10, "outer"));
  ASSERT_EQ(0, Send(11, "inner"));
  EXPECT_EQ("inner done", Wait(11));
  EXPECT_EQ("outer done", Wait(10));
}

// Two threads call over one link at once: the first waits (mostly reading
// the link, its level on top) when the second calls, and the two replies
// come in either order. Each caller gets its own: the first reads the
// second's reply or its own while the second's level is on top, and is
// woken once that level goes.
TEST_P(WinsockWaitRead, TwoCallersOnOneLinkGetTheirRepliesInEitherOrder) {
  for (uint32_t round = 0; round < 20; ++round) {
    const uint32_t outer = 1000 + 2 * round;
    const uint32_t inner = outer + 1;
    const bool outerFirst = round % 2 == 0;
    std::string outerText;
    std::atomic<bool> done{false};
    ASSERT_EQ(0, Send(outer, "outer"));
    std::thread first([&] {
      outerText = Wait(outer);
      done = true;
    });
    Sleep(5);
    ASSERT_EQ(0, Send(inner, outerFirst ? "inner" : "first"));
    EXPECT_EQ(outerFirst ? "inner done" : "first done", Wait(inner));
    const bool ended = Eventually([&] { return done.load(); });
    // A wait that never ends is cut, so that the test can end.
    if (!ended) client_->ConnectionLost();
    first.join();
    ASSERT_TRUE(ended) << "the first caller still waits, round " << round;
    EXPECT_EQ("outer done", outerText) << round;
  }
}

// A thread of the server calls the client over the accepted connection
// while nothing else happens on it (its reader thread waits for the next
// request): the reply reaches that caller.
TEST_P(WinsockWaitRead, AServerThreadsCallGetsItsReplyWhileTheLinkIsIdle) {
  ASSERT_EQ(0, Send(30, "spawn"));
  EXPECT_EQ("spawned", Wait(30));
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> g(served_.lock);
    return !spawnedAnswer_.empty();
  })) << "the server's call still waits for its reply";
  std::lock_guard<std::mutex> g(served_.lock);
  EXPECT_EQ("served back spawned", spawnedAnswer_);
}

TEST_P(WinsockWaitRead, TheLinkEndingDuringTheWaitEndsItAsBefore) {
  ASSERT_EQ(0, Send(20, "vanish"));
  EXPECT_EQ("failed " + std::to_string(static_cast<int32_t>(E_FAIL)), Wait(20));
  // The link is gone for later calls too.
  EXPECT_NE(0, Send(21, "echo"));
}

TEST_P(WinsockWaitRead, ManyRoundsKeepEveryReplyWithItsRequest) {
  size_t backs = 0;
  for (uint32_t i = 100; i < 1100; ++i) {
    const std::string n = std::to_string(i);
    const bool back = i % 7 == 0;
    ASSERT_EQ(0, Send(i, back ? "cb " + n : "echo " + n));
    ASSERT_EQ(back ? "done " + n : "echo " + n, Wait(i));
    if (back) {
      ++backs;
      ASSERT_EQ(backs, served_.Count());
      EXPECT_EQ("back " + n, served_.At(backs - 1).first);
    }
  }
}

// Requests and replies reach the sink in the order they came, whichever
// thread reads them: the waiting caller reads some of a burst and the
// reader thread the rest once the caller has its reply, and neither hands
// on a message before the one that came ahead of it.
TEST_P(WinsockWaitRead, MessagesReachTheSinkInTheOrderTheyCame) {
  constexpr int kBurst = 60;
  for (uint32_t round = 0; round < 20; ++round) {
    const size_t before = served_.Count();
    ASSERT_EQ(0, Send(round + 1, "burst " + std::to_string(kBurst)));
    EXPECT_EQ("burst done", Wait(round + 1));
    ASSERT_TRUE(Eventually([&] { return served_.Count() == before + kBurst; })) << round;
    for (int i = 0; i < kBurst; ++i) {
      ASSERT_EQ("seq " + std::to_string(i), served_.At(before + static_cast<size_t>(i)).first) << "round " << round;
    }
  }
}

// A call back that calls the server again and waits for its answer, served
// on the link's reader thread (nobody waits) and on a waiting caller, which
// hand it on while they hold the read turn: the inner wait reads on under
// that turn.
TEST_P(WinsockWaitRead, ACallBackThatCallsAgainCompletesOnTheReaderAndOnAWaitingCaller) {
  uint32_t onWaiter = 0;
  // Which thread reads a call back that comes during a wait is a race the
  // waiting caller loses on a loaded machine now and then: the waited
  // rounds go on until it has won a few.
  for (uint32_t i = 1; i <= 40 || (onWaiter < 3 && i <= 1000); ++i) {
    const std::string n = std::to_string(i);
    const bool waited = i > 10;
    ASSERT_EQ(0, Send(i, "nest " + n, waited ? 1 : 0));
    if (waited) {
      EXPECT_EQ("done " + n, Wait(i));
    }
    const bool served = Eventually([&] { return served_.Count() == i; });
    // A wait that never ends is cut, so that the test can end.
    if (!served) client_->ConnectionLost();
    ASSERT_TRUE(served) << "the call back still waits for its inner call, round " << i;
    EXPECT_EQ("again " + n + " -> inner " + n, served_.At(i - 1).first);
    const bool onTestThread = served_.At(i - 1).second == GetCurrentThreadId();
    if (!waited) {
      EXPECT_FALSE(onTestThread) << "nobody waited, yet the test thread served it";
    }
    if (onTestThread) ++onWaiter;
  }
  EXPECT_GT(onWaiter, 0u) << "the reader thread served every call back during a wait";
}

INSTANTIATE_TEST_SUITE_P(ServerModes, WinsockWaitRead, ::testing::Values("0", "1", "pipes"));

}  // namespace
