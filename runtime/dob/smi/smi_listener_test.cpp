#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "cp932_text.h"
#include "smi_refcount.h"
#include "smi_test_service.h"
#include "smi_test_support.h"

namespace {

using smitest::Call;
using smitest::Manager;

using smitest::Script;
using smitest::Service;

// Time for the idle monitor: each timed wait is recorded and lasts until the
// test lets it pass, which moves the clock on by the waited time. A signal
// of the monitor's event ends the wait at once.
struct SteppedTime {
  static inline std::atomic<uint32_t> now{5000};
  static inline std::mutex m;
  static inline std::condition_variable cv;
  static inline std::vector<uint32_t> waits;
  static inline size_t passed = 0;

  static uint32_t Now() { return now.load(); }
  static uint32_t Wait(HANDLE event, uint32_t ms) {
    std::unique_lock<std::mutex> l(m);
    const size_t mine = waits.size();
    waits.push_back(ms);
    cv.notify_all();
    for (;;) {
      if (passed > mine) {
        now += ms;
        return WAIT_TIMEOUT;
      }
      l.unlock();
      const DWORD w = WaitForSingleObject(event, 1);
      l.lock();
      if (w == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    }
  }
  // Until the monitor has asked for n waits; false after five real seconds.
  static bool Waits(size_t n) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::seconds(5), [&] { return waits.size() >= n; });
  }
  // Lets the latest wait pass and waits for the monitor's next one.
  static bool Pass() {
    size_t n;
    {
      std::lock_guard<std::mutex> l(m);
      passed = waits.size();
      n = waits.size() + 1;
    }
    return Waits(n);
  }
  static void Reset() {
    std::lock_guard<std::mutex> l(m);
    waits.clear();
    passed = 0;
  }
};
const SMI_TIME_SOURCE kStepped = {SteppedTime::Now, SteppedTime::Wait};

std::string J(const char* utf8) { return testsupport::Cp932(utf8); }

// An accepted link as a server transport holds it: a counted reference of
// its connection, let go by Drop (the link's own thread as the link ends).
// With the gate shut, the connection's close (which its destruction makes)
// waits in Disconnect until the test lets it go on.
class GatedLink final : public SmiRefCounted<SMI_TRANSPORT> {
 public:
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t GetErrorText(int32_t, char*, uint32_t) override { return 0; }
  int32_t Connect(const SMI_CONNECT_INFO*) override { return 0; }
  int32_t SetConnection(SMI_CONNECTION* c) override {
    if (c) c->AddRef();
    connection_ = c;
    return 0;
  }
  int32_t Send(SMIMSG*) override { return 0; }
  int32_t SetReceiveSink(SMI_RECEIVE_SINK*) override { return 0; }
  int32_t Disconnect() override {
    std::unique_lock<std::mutex> l(m_);
    ++closes_;
    cv_.notify_all();
    if (gated_) cv_.wait_for(l, std::chrono::seconds(10), [&] { return !gated_; });
    return 0;
  }
  int32_t WaitForDisconnect() override { return 0; }

  void Drop() {
    SMI_CONNECTION* c = connection_;
    connection_ = nullptr;
    if (c) c->Release();
  }
  void ShutGate() { gated_ = true; }
  // Until a close began; false after five real seconds.
  bool Closing() {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::seconds(5), [&] { return closes_ > 0; });
  }
  void OpenGate() {
    std::lock_guard<std::mutex> l(m_);
    gated_ = false;
    cv_.notify_all();
  }
  int Closes() {
    std::lock_guard<std::mutex> l(m_);
    return closes_;
  }
  long References() const { return references_; }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool gated_ = false;
  int closes_ = 0;
  SMI_CONNECTION* connection_ = nullptr;
};

class SmiInproc : public ::testing::Test {
 protected:
  void SetUp() override {
    SteppedTime::Reset();
    smi_set_time_source(&kStepped);
    script_.holdServer = true;
    auto* service = new Service(&script_);
    Manager()->SetService(0, service);
    service->Release();
  }
  void TearDown() override {
    for (SMI_CONNECTION* c : clients_) c->Release();
    for (SMI_LISTENER* l : listeners_) {
      l->CloseAllConnections();
      Manager()->RemoveListener(l);
    }
    Manager()->SetService(0, nullptr);
    smi_set_time_source(nullptr);
  }
  SMI_LISTENER* Listen(int32_t timeout, const char* driver = "Inproc") {
    SMI_LISTENER* l = nullptr;
    EXPECT_EQ(Manager()->CreateLocalListener(&l), 0);
    l->SetProperty("__DriverName", driver);
    listeners_.push_back(l);
    last_ = l->StartListening(timeout);
    return l;
  }
  SMI_CONNECTION* Client(int32_t expected = 0) {
    SMI_CONNECTION* c = nullptr;
    EXPECT_EQ(Manager()->CreateLocalConnection(&c), 0);
    c->SetProperty("__DriverName", "Inproc");
    EXPECT_EQ(c->Connect(), expected);
    clients_.push_back(c);
    return c;
  }
  static int Count(SMI_LISTENER* l) {
    l->Lock();
    SMI_CONNECTION_ENUM* e = l->EnumConnections();
    int n = 0;
    for (SMI_CONNECTION* c = e->First(); c; c = e->Next()) ++n;
    e->DeletingDestructor(1);
    l->Unlock();
    return n;
  }

  Script script_;
  int32_t last_ = 0;
  std::vector<SMI_CONNECTION*> clients_;
  std::vector<SMI_LISTENER*> listeners_;
};

TEST_F(SmiInproc, ConnectingBeforeAnyListenerListensFindsNoServer) {
  SMI_CONNECTION* c = Client(SMI_E_SERVER_NOT_FOUND);
  EXPECT_EQ(std::string(c->GetErrorText()), J("サーバ 'Inproc' が見つかりません。サーバが開始されていないかもしれません。"));
  EXPECT_EQ(c->GetErrorNumber(), 53);
}

TEST_F(SmiInproc, RequestsAndRepliesTravelBetweenClientAndListener) {
  SMI_LISTENER* l = Listen(0);
  ASSERT_EQ(last_, 0);
  SMI_CONNECTION* c = Client();
  EXPECT_EQ(Count(l), 1);
  EXPECT_EQ(Call(c), 0);
  EXPECT_EQ(Call(c), 0);
  EXPECT_EQ(script_.handled, 2);
  script_.replies = 3;  // three replies to one request, in order
  SMIMSG* m = c->CreateMessage();
  m->InitRequest(0, 0);
  uint32_t number = 0;
  m->GetSequenceNumber(&number);
  ASSERT_EQ(c->Send(m, 1), 0);
  for (int32_t i = 0; i < 3; ++i) {
    SMIMSG* reply = nullptr;
    ASSERT_EQ(c->WaitForReply(number, &reply), 0);
    EXPECT_EQ(smitest::FirstLong(reply), i);
    reply->Release();
  }
  m->Release();
  SMI_STATISTICS* stats = c->GetStatistics();
  EXPECT_EQ(stats->counters[5], 3u);
  EXPECT_EQ(stats->counters[6], 5u);
  EXPECT_EQ(stats->counters[7], 5u);
  EXPECT_EQ(l->GetStatistics()->counters[0], 1u);
}

TEST_F(SmiInproc, AListenerThatStopsTakesNoMoreAndTheNextOneDoes) {
  SMI_LISTENER* first = Listen(0);
  ASSERT_EQ(first->StopListening(), 0);
  EXPECT_EQ(first->StopListening(), 0);  // not listening: nothing to do
  Client(SMI_E_SERVER_NOT_FOUND);
  SMI_LISTENER* second = Listen(0);
  SMI_CONNECTION* c = Client();
  EXPECT_EQ(Count(first), 0);
  EXPECT_EQ(Count(second), 1);
  EXPECT_EQ(Call(c), 0);
  EXPECT_EQ(c->Connect(), SMI_E_ALREADY_CONNECTED);
}

TEST_F(SmiInproc, DisconnectOnTheClientStopsTheServerSideWithoutALostLink) {
  SMI_LISTENER* l = Listen(0);
  SMI_CONNECTION* c = Client();
  SMI_CONNECTION* server = nullptr;
  l->Lock();
  SMI_CONNECTION_ENUM* e = l->EnumConnections();
  server = e->First();
  e->DeletingDestructor(1);
  l->Unlock();
  ASSERT_NE(server, nullptr);
  SMI_CONNECTION* found = nullptr;
  ASSERT_EQ(l->FindConnection(server->GetId(), &found), 0);
  EXPECT_EQ(found, server);
  found->Release();
  SMI_CONNECTION* untouched = reinterpret_cast<SMI_CONNECTION*>(1);
  EXPECT_EQ(l->FindConnection(c->GetId(), &untouched), static_cast<int32_t>(E_FAIL));
  EXPECT_EQ(untouched, reinterpret_cast<SMI_CONNECTION*>(1));

  EXPECT_EQ(c->Disconnect(), 0);
  EXPECT_EQ(script_.lost, 0);
  SMIMSG* m = server->CreateMessage();
  m->InitRequest(0, 0);
  EXPECT_EQ(server->Send(m, 0), SMI_E_COMMUNICATION);  // unpaired now
  m->Release();
}

TEST_F(SmiInproc, CloseAllConnectionsEndsEachOnceAndEmptiesTheList) {
  SMI_LISTENER* l = Listen(0);
  Client();
  Client();
  Client();
  EXPECT_EQ(Count(l), 3);
  EXPECT_EQ(l->CloseAllConnections(), 0);
  EXPECT_EQ(script_.forced, 3);
  EXPECT_EQ(Count(l), 0);
}

TEST_F(SmiInproc, WithoutServicesAnAcceptedConnectionEndsAtOnceButIsCounted) {
  Manager()->SetService(0, nullptr);
  SMI_LISTENER* l = Listen(0);
  Client();
  EXPECT_EQ(Count(l), 0);
  EXPECT_EQ(l->GetStatistics()->counters[0], 1u);
}

TEST_F(SmiInproc, TheLocalDriverHasNoListener) {
  SMI_LISTENER* l = Listen(0, "Local");
  EXPECT_EQ(last_, SMI_E_BAD_LISTENER_DRIVER);
  EXPECT_NE(std::string(l->GetErrorText()).find(J("E19 'Local' はサポートされていないドライバ名です。")), std::string::npos);
  EXPECT_EQ(l->StopListening(), 0);
}

TEST_F(SmiInproc, TheMonitorEndsASilentConnectionAtItsFirstCheck) {
  SMI_LISTENER* l = Listen(3000);
  ASSERT_TRUE(SteppedTime::Waits(1));
  Client();
  EXPECT_EQ(SteppedTime::waits[0], 10000u);  // never more often than every 10 s
  ASSERT_TRUE(SteppedTime::Pass());
  EXPECT_EQ(script_.asked, 1);
  EXPECT_EQ(script_.forced, 1);
  EXPECT_EQ(SteppedTime::waits[1], 10000u);
  EXPECT_EQ(l->StopListening(), 0);
}

TEST_F(SmiInproc, TheMonitorWaitsForTheLeastRemainingIdleTime) {
  SMI_LISTENER* l = Listen(60000);
  ASSERT_TRUE(SteppedTime::Waits(1));
  Client();
  EXPECT_EQ(SteppedTime::waits[0], 60000u);
  script_.mayTimeOut = 0;  // the instance refuses: it stays
  SteppedTime::now += 20000;  // silent for 20 s before the first check
  ASSERT_TRUE(SteppedTime::Pass());  // idle 80 s: asked, refused
  EXPECT_EQ(script_.asked, 1);
  EXPECT_EQ(script_.forced, 0);
  EXPECT_EQ(SteppedTime::waits[1], 10000u);
  Call(clients_[0]);  // activity: 60 s remain
  ASSERT_TRUE(SteppedTime::Pass());
  EXPECT_EQ(script_.asked, 1);
  EXPECT_EQ(SteppedTime::waits[2], 50000u);
  EXPECT_EQ(l->StopListening(), 0);
}

// A listener's connection whose last reference goes on its link's thread
// while the listener's connections are walked is ended and freed once,
// whichever side comes first: a walk during its destruction (held in its
// close) no longer finds it; a walk before the link's end holds it while it
// ends it, and the link's thread frees it afterwards.
TEST_F(SmiInproc, AConnectionLetGoWhileAllAreClosedIsFreedOnce) {
  script_.holdServer = false;  // the link holds the only reference
  for (const bool linkFirst : {true, false}) {
    SCOPED_TRACE(linkFirst ? "the link lets go first" : "the listener closes first");
    script_.forced = 0;
    SMI_LISTENER* l = Listen(0);
    auto* link = new GatedLink;
    ASSERT_EQ(l->AcceptConnection(link), 1);
    ASSERT_EQ(Count(l), 1);
    l->Lock();
    SMI_CONNECTION_ENUM* e = l->EnumConnections();
    const uint32_t id = e->First()->GetId();
    e->DeletingDestructor(1);
    l->Unlock();
    if (linkFirst) {
      link->ShutGate();
      std::thread linkEnd([&] { link->Drop(); });
      ASSERT_TRUE(link->Closing());
      SMI_CONNECTION* found = nullptr;
      EXPECT_EQ(l->FindConnection(id, &found), static_cast<int32_t>(E_FAIL));
      EXPECT_EQ(Count(l), 0);
      EXPECT_EQ(l->CloseAllConnections(), 0);
      EXPECT_EQ(script_.forced, 0);
      link->OpenGate();
      linkEnd.join();
    } else {
      EXPECT_EQ(l->CloseAllConnections(), 0);
      EXPECT_EQ(script_.forced, 1);
      EXPECT_EQ(Count(l), 0);
      std::thread linkEnd([&] { link->Drop(); });
      linkEnd.join();
    }
    EXPECT_EQ(link->Closes(), 1);
    EXPECT_EQ(link->References(), 1);  // the connection gave its own back
    link->Release();
  }
}

}  // namespace
