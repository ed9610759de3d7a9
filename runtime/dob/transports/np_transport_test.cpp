#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "../smi/smi_test_service.h"
#include "../smi/smi_test_support.h"
#include "dob/api/smi.h"
#include "dob/api/transports.h"
#include "np_local.h"
#include "transport_test_support.h"

namespace {

using smitest::Call;
using smitest::Manager;
using transporttest::Eventually;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PipeHeaders, WhatTheReaderDoesWithEachHeader) {
  struct Case {
    np::Header h;
    np::HeaderAction action;
  } cases[] = {
      {{100, 1, 0, 0, 0, 0}, np::HeaderAction::kBody},
      {{100, 2, 0, 0, 0, 0}, np::HeaderAction::kStop},
      {{0, 0, 1, 77, 0, 0}, np::HeaderAction::kPeerDisconnects},
      {{0, 0, 2, 77, 0, 0}, np::HeaderAction::kAcknowledged},
      {{0, 1, 9, 0, 0, 0}, np::HeaderAction::kIgnore},
      {{65536, 1, 0, 0, 0, 0}, np::HeaderAction::kBody},
      {{65537, 1, 0, 0, 0, 0}, np::HeaderAction::kTooLarge},
      {{0xFFFFFFFF, 1, 0, 0, 0, 0}, np::HeaderAction::kTooLarge},
  };
  for (const Case& c : cases) {
    uint8_t bytes[24];
    memcpy(bytes, &c.h, sizeof bytes);
    EXPECT_EQ(c.action, np::classify(np::header_from_bytes(bytes), 65536)) << c.h.length << "/" << c.h.control;
  }
  // Little-endian words in their order.
  const uint8_t wire[24] = {0xD0, 0x07, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  const np::Header h = np::header_from_bytes(wire);
  EXPECT_EQ(2000u, h.length);
  EXPECT_EQ(1u, h.kind);
  EXPECT_EQ(0x12345678u, h.cookie);
}

TEST(PipeHeaders, ABufferSizeThatWouldStallSendsIsTheDefault) {
  struct Case {
    const char* text;
    int32_t buffer;
  } cases[] = {{nullptr, 512}, {"0", 512}, {"63", 512}, {"-5", 512}, {"64", 64}, {"4096", 4096}};
  for (const Case& c : cases) EXPECT_EQ(c.buffer, np::buffer_size(c.text)) << (c.text ? c.text : "null");
  EXPECT_EQ(1000, np::time_out(nullptr));
  EXPECT_EQ(250, np::time_out("250"));
}

TEST(PipeHeaders, ErrorTextsFillTheSystemErrorWhereTheyHaveOne) {
  char text[160];
  ASSERT_TRUE(np::error_text(1002, 109, text, sizeof text));
  EXPECT_EQ(smitest::Resource(21002).replace(smitest::Resource(21002).find("%i"), 2, "109"), text);
  ASSERT_TRUE(np::error_text(1009, 5, text, sizeof text));
  EXPECT_EQ(smitest::Resource(21009), text);
  EXPECT_FALSE(np::error_text(1011, 0, text, sizeof text));
  EXPECT_FALSE(np::error_text(1000, 0, text, sizeof text));
}

// Waits of a begun message end at once: a stalled peer times out without
// the test waiting for the time to pass.
struct NoWaiting {
  static uint32_t Now() { return 0; }
  static uint32_t Wait(HANDLE event, uint32_t ms) {
    return WaitForSingleObject(event, ms == INFINITE ? INFINITE : 0);
  }
};
const SMI_TIME_SOURCE kNoWaiting = {NoWaiting::Now, NoWaiting::Wait};

// The transport through the service manager, against itself and against
// the Python peer (tools/dobpeer/pipewire.py), in a private pipe directory.
class NamedPipes : public ::testing::Test {
 protected:
  // Each test's script outlives it: a listener's end may still report its
  // client's leaving on its own thread after the test ended, which must
  // neither touch freed memory nor count in the next test's script.
  static smitest::Script& NewScript() {
    static std::deque<smitest::Script> scripts;
    return scripts.emplace_back();
  }
  void SetUp() override {
    script_.holdServer = true;
    auto* service = new smitest::Service(&script_);
    Manager()->SetService(0, service);
    service->Release();
  }
  void TearDown() override {
    for (SMI_CONNECTION* c : clients_) c->Release();
    for (SMI_LISTENER* l : listeners_) {
      l->StopListening();
      l->CloseAllConnections();
      Manager()->RemoveListener(l);
    }
    Manager()->SetService(0, nullptr);
    smi_set_time_source(nullptr);
  }
  SMI_LISTENER* Listen(const char* service) {
    SMI_LISTENER* l = nullptr;
    EXPECT_EQ(Manager()->CreateLocalListener(&l), 0);
    l->SetProperty("__DriverName", "NamedPipes");
    l->SetProperty("__ApplicationName", service);
    listeners_.push_back(l);
    EXPECT_EQ(l->StartListening(0), 0);
    return l;
  }
  SMI_CONNECTION* Client(const char* service, int32_t expected = 0, const char* bufSize = nullptr) {
    SMI_CONNECTION* c = nullptr;
    EXPECT_EQ(Manager()->CreateLocalConnection(&c), 0);
    c->SetProperty("__DriverName", "NamedPipes");
    if (service) c->SetProperty("__ApplicationName", service);
    if (bufSize) c->SetProperty("BufSize", bufSize);
    EXPECT_EQ(c->Connect(), expected);
    clients_.push_back(c);
    return c;
  }
  static SMI_CONNECTION* OnlyConnection(SMI_LISTENER* l) {
    l->Lock();
    SMI_CONNECTION_ENUM* e = l->EnumConnections();
    SMI_CONNECTION* c = e->First();
    if (c) c->AddRef();
    e->DeletingDestructor(1);
    l->Unlock();
    return c;
  }
  // A call of service 0 with a text: the reply's body, "failed to send
  // <code>", or "failed <code>"; the wait for the reply is bounded by the
  // test (a wait that never ends is cut as a lost link).
  static std::string CallText(SMI_CONNECTION* c, uint32_t number, const std::string& text) {
    SMIMSG* m = c->CreateMessage();
    m->InitRequest(0, number);
    transporttest::Put(m, text);
    const int32_t sent = c->Send(m, 1);
    m->Release();
    if (sent != 0) return "failed to send " + std::to_string(sent);
    std::atomic<bool> done{false};
    SMIMSG* reply = nullptr;
    int32_t r = -1;
    std::thread waiter([&] {
      r = c->WaitForReply(number, &reply);
      done = true;
    });
    if (!Eventually([&] { return done.load(); })) c->ConnectionLost();
    waiter.join();
    const std::string answer = r == 0 && reply ? transporttest::BodyOf(reply) : "failed " + std::to_string(r);
    if (reply) reply->Release();
    return answer;
  }
  // The lines the Python peer printed until it ended.
  static std::vector<std::string> Lines(FILE* p) {
    std::vector<std::string> lines;
    char line[256];
    while (fgets(line, sizeof line, p)) lines.emplace_back(line, strcspn(line, "\n"));
    return lines;
  }
  // Calls from..to-1 answered on the pipe opened again, then the client's
  // disconnect: the lines the peer printed after, which end with "eof".
  static std::vector<std::string> CallsAgainThenEnd(SMI_CONNECTION* c, FILE* p, uint32_t from, uint32_t to) {
    for (uint32_t n = from; n < to; ++n) {
      EXPECT_EQ("again " + std::to_string(n), CallText(c, n, "again " + std::to_string(n)));
    }
    EXPECT_EQ(c->Disconnect(), 0);
    std::vector<std::string> rest = Lines(p);
    EXPECT_EQ(0, pclose(p));
    EXPECT_EQ("eof", rest.empty() ? std::string() : rest.back());
    return rest;
  }
  static FILE* Peer(const std::string& arguments) {
    const std::string command = "python3 " + std::string(KV_TOOLS_DIR) + "/dobpeer/pipewire.py " + arguments;
    return popen(command.c_str(), "r");
  }
  // A serving peer once it listens (it prints "ready"), or null.
  static FILE* ServingPeer(const std::string& arguments) {
    FILE* p = Peer(arguments);
    char ready[16] = "";
    if (p && (!fgets(ready, sizeof ready, p) || strcmp(ready, "ready\n") != 0)) {
      pclose(p);
      return nullptr;
    }
    return p;
  }
  // The peer's client run to its end.
  static std::vector<std::string> PeerClient(const std::string& arguments) {
    FILE* p = Peer("client " + arguments);
    if (!p) return {};
    std::vector<std::string> lines = Lines(p);
    pclose(p);
    return lines;
  }

  smitest::Script& script_ = NewScript();
  transporttest::PrivatePipeFolder pipes_;
  std::vector<SMI_CONNECTION*> clients_;
  std::vector<SMI_LISTENER*> listeners_;
};

TEST_F(NamedPipes, RequestsAndRepliesTravelBetweenClientAndListener) {
  SMI_LISTENER* l = Listen("orders");
  SMI_CONNECTION* c = Client("Orders");
  EXPECT_EQ(Call(c), 0);
  script_.replies = 3;
  EXPECT_EQ(Call(c), 0);
  EXPECT_EQ(script_.handled, 2);
  // A second client gets an instance of its own.
  SMI_CONNECTION* d = Client("orders");
  EXPECT_EQ(Call(d), 0);
  EXPECT_EQ(script_.handled, 3);
  EXPECT_EQ(c->Disconnect(), 0);
  EXPECT_EQ(d->Disconnect(), 0);
  // The clients lose nothing (1 a client-side loss); each listener's end
  // hears on its own thread that its client left (100 a server-side loss),
  // so the server's session can end. The test waits for both: a listener's
  // thread still reporting after the test would report to a script gone.
  EXPECT_TRUE(transporttest::Eventually([&] { return script_.lost >= 200; })) << script_.lost;
  EXPECT_EQ(script_.lost, 200) << "an orderly disconnect loses no client link";
  (void)l;
}

TEST_F(NamedPipes, ConnectFailuresAreReportedThroughTheConnection) {
  SMI_CONNECTION* none = Client("nobody", SMI_E_SERVER_NOT_FOUND);
  EXPECT_NE(std::string(none->GetErrorText()).find("\\\\.\\PIPE\\nobody"), std::string::npos) << none->GetErrorText();
  SMI_CONNECTION* unnamed = Client(nullptr, SMI_E_COMMUNICATION);
  EXPECT_TRUE(EndsWith(unnamed->GetErrorText(), smitest::Resource(21009))) << unnamed->GetErrorText();
  SMI_LISTENER* l = nullptr;
  ASSERT_EQ(Manager()->CreateLocalListener(&l), 0);
  l->SetProperty("__DriverName", "NamedPipes");
  listeners_.push_back(l);
  EXPECT_EQ(l->StartListening(0), SMI_E_COMMUNICATION);
  EXPECT_TRUE(EndsWith(l->GetErrorText(), ": (000003F1) (00002222)")) << l->GetErrorText();
  // Another computer has no pipes for us.
  SMI_CONNECTION* far = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&far), 0);
  clients_.push_back(far);
  far->SetProperty("__DriverName", "NamedPipes");
  far->SetProperty("__Location", "elsewhere");
  far->SetProperty("__ApplicationName", "orders");
  EXPECT_EQ(far->Connect(), SMI_E_SERVER_NOT_FOUND);
  EXPECT_NE(std::string(far->GetErrorText()).find("\\\\elsewhere\\PIPE\\orders"), std::string::npos);
}

// A listener whose pipe cannot be made (here: the pipe folder is open to
// others) fails to listen and leaves nothing behind: the sanitizer build's
// leak check sees an instance and its listener holding each other. Once the
// pipe can be made, a listener serves as before.
TEST_F(NamedPipes, AListenerWhosePipeCannotBeMadeFailsAndLeavesNothingBehind) {
  const std::string folder = pipes_.dir() + "/kvpipe";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    SMI_LISTENER* refused = nullptr;
    ASSERT_EQ(Manager()->CreateLocalListener(&refused), 0);
    refused->SetProperty("__DriverName", "NamedPipes");
    refused->SetProperty("__ApplicationName", "orders");
    listeners_.push_back(refused);
    EXPECT_EQ(refused->StartListening(0), SMI_E_COMMUNICATION) << attempt;
  }
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  Listen("orders");
  SMI_CONNECTION* c = Client("orders");
  EXPECT_EQ(Call(c), 0);
  EXPECT_EQ(script_.handled, 1);
  EXPECT_EQ(c->Disconnect(), 0);
  EXPECT_TRUE(transporttest::Eventually([&] { return script_.lost >= 100; })) << script_.lost;
}

// Each case: "BufSize", the message's size, its pieces. The second one's
// header and 79 pieces take more than one write of several messages.
TEST_F(NamedPipes, ABodyGoesOutInBufferSizedPiecesAfterOneHeaderAndDisconnectIsAcknowledged) {
  const struct {
    const char* bufSize;
    uint32_t size, piece, pieces, last;
  } cases[] = {{"512", 2000, 512, 4, 464}, {"64", 5000, 64, 79, 8}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.bufSize);
    FILE* p = ServingPeer("serve piecewise");
    ASSERT_NE(p, nullptr);
    SMI_CONNECTION* c = Client("piecewise", 0, k.bufSize);
    // A request with one text; what a text costs beyond its characters is
    // measured on a first message.
    SMIMSG* probe = c->CreateMessage();
    probe->InitRequest(0, 0);
    const uint32_t bare = probe->GetSize();
    shmi_DataBlob_addString(probe->Blob(), "x");
    const uint32_t cost = probe->GetSize() - bare - 1;
    probe->Release();
    SMIMSG* m = c->CreateMessage();
    m->InitRequest(0, 0);
    shmi_DataBlob_addString(m->Blob(), std::string(k.size - bare - cost, 'b').c_str());
    ASSERT_EQ(m->GetSize(), k.size);
    EXPECT_EQ(c->Send(m, 0), 0);
    m->Release();
    EXPECT_EQ(c->Disconnect(), 0);
    std::vector<std::string> expected = {"record 24"};
    for (uint32_t n = 1; n < k.pieces; ++n) expected.push_back("record " + std::to_string(k.piece));
    expected.push_back("record " + std::to_string(k.last));
    expected.push_back("body " + std::to_string(k.size) + " in " + std::to_string(k.pieces) + " pieces");
    expected.push_back("record 24");
    expected.push_back("disconnect cookie=set");
    EXPECT_EQ(expected, Lines(p));
    EXPECT_EQ(0, pclose(p));
    EXPECT_EQ(script_.lost, 0);
  }
}

TEST_F(NamedPipes, HeadersThatEndTheReading) {
  SMI_LISTENER* l = Listen("strict");
  // Data of another kind ends the reading of that client: its instance closes.
  EXPECT_EQ(std::vector<std::string>({"eof"}), PeerClient("strict header:100,2,0,0"));
  EXPECT_EQ(script_.handled, 0);
  // Control headers of other kinds are passed over; the pipe stays.
  script_.lost = 0;
  // A length above the largest message is refused before any buffer, and
  // the link is lost.
  EXPECT_EQ(std::vector<std::string>({"eof"}), PeerClient("strict header:0,0,9,0 header:0x1000001,1,0,0"));
  EXPECT_EQ(script_.lost, 100);
  EXPECT_EQ(script_.handled, 0);
  // The listener still serves the next client.
  SMI_CONNECTION* c = Client("strict");
  EXPECT_EQ(Call(c), 0);
  (void)l;
}

TEST_F(NamedPipes, AHeaderThatStallsHalfWayEndsTheLink) {
  smi_set_time_source(&kNoWaiting);
  Listen("stall");
  EXPECT_EQ(std::vector<std::string>({"eof"}), PeerClient("stall 640000000100000000"));
  EXPECT_EQ(script_.lost, 100);
}

TEST_F(NamedPipes, PeersThatDisconnectAtOnceBothEnd) {
  SMI_LISTENER* l = Listen("crossed");
  SMI_CONNECTION* c = Client("crossed");
  ASSERT_EQ(Call(c), 0);
  SMI_CONNECTION* server = OnlyConnection(l);
  ASSERT_NE(server, nullptr);
  std::atomic<int> ready{0};
  auto both = [&](SMI_CONNECTION* side) {
    ++ready;
    while (ready < 2) {
    }
    EXPECT_EQ(side->Disconnect(), 0);
    EXPECT_EQ(side->WaitForDisconnect(), 0);
  };
  std::thread a(both, c), b(both, server);
  a.join();
  b.join();
  server->Release();
  // Both ends end. Either end's request can reach the other before that end
  // begins its own disconnection; its owner then hears once that its peer
  // left (100 the listener's end, 1 the client), as of any peer that goes
  // first.
  const int lost = script_.lost;
  EXPECT_TRUE(lost == 0 || lost == 1 || lost == 100 || lost == 101) << lost;
}

// A server that ends the link while its client waits for a reply ends that
// wait: the client hears that its link is lost (1) and the call fails.
TEST_F(NamedPipes, AClientsWaitingCallEndsWhenTheServerLeaves) {
  SMI_LISTENER* l = Listen("leaving");
  SMI_CONNECTION* c = Client("leaving");
  ASSERT_EQ(Call(c), 0);
  script_.replies = 0;
  std::atomic<bool> ended{false};
  std::thread caller([&] {
    EXPECT_EQ(Call(c), -1);
    ended = true;
  });
  EXPECT_TRUE(Eventually([&] { return script_.handled == 2; }));
  SMI_CONNECTION* server = OnlyConnection(l);
  EXPECT_NE(server, nullptr);
  if (server) {
    EXPECT_EQ(server->Disconnect(), 0);
  }
  const bool waitEnded = Eventually([&] { return ended.load(); });
  EXPECT_TRUE(waitEnded) << "the call still waits for its reply";
  // A wait that did not end is ended here, so that the test can.
  if (!waitEnded) c->ConnectionLost();
  caller.join();
  if (server) server->Release();
  // The owner hears of the loss on the reader's thread, perhaps just after
  // the wait ended.
  EXPECT_TRUE(Eventually([&] { return script_.lost == 1; }));
  EXPECT_EQ(script_.lost, 1);
}

// What reaches a client's sink keeps its order, whichever thread reads it:
// the parts of a long reply arrive in turn. A call back that the waiting
// caller hands on may call the server again and wait for its reply on the
// same thread: the wait reads on under the turn that thread holds.
TEST_F(NamedPipes, MessagesKeepTheirOrderAndACallBackMayCallAgain) {
  constexpr uint8_t kNested = 12;
  std::atomic<int> inner{0};
  smitest::RequestHandler handler = [&](SMI_CONNECTION* c, SMIMSG* request) {
    uint32_t number = 0;
    request->GetSequenceNumber(&number);
    DataIter* body = nullptr;
    request->GetBodyIterator(&body);
    int32_t kind = -1;
    shmi_DataIter_GetLong(body, &kind);
    shmi_DataIter_Release(body);
    auto send = [&](bool reply, uint32_t n, int32_t value, int32_t waited) {
      SMIMSG* m = c->CreateMessage();
      if (reply)
        m->InitReply(kNested, 1, n, 0);
      else
        m->InitRequest(kNested, n);
      shmi_DataBlob_addLong(m->Blob(), value);
      c->Send(m, waited);
      m->Release();
    };
    SMI_LISTENER* listener = nullptr;
    c->GetListener(&listener);
    if (listener) {
      listener->Release();
      // The server: 1 calls the client back (2) and answers at once; else
      // the request is echoed.
      if (kind == 1) send(false, 900000 + number, 2, 0);
      send(true, number, kind == 1 ? 10 : kind, 0);
      return;
    }
    // The client, called back: it calls the server (3) and waits there.
    send(false, 500000 + number, 3, 1);
    SMIMSG* reply = nullptr;
    if (c->WaitForReply(500000 + number, &reply) == 0 && reply) {
      if (smitest::FirstLong(reply) == 3) ++inner;
      reply->Release();
    }
    send(true, number, 4, 0);
  };
  smitest::ServeWith(kNested, &handler);
  Listen("ordered");
  SMI_CONNECTION* c = Client("ordered");

  script_.replies = 40;
  SMIMSG* m = c->CreateMessage();
  m->InitRequest(0, 0);
  uint32_t number = 0;
  m->GetSequenceNumber(&number);
  ASSERT_EQ(c->Send(m, 1), 0);
  m->Release();
  for (int32_t part = 0; part < 40; ++part) {
    SMIMSG* reply = nullptr;
    ASSERT_EQ(c->WaitForReply(number, &reply), 0) << part;
    EXPECT_EQ(part, smitest::FirstLong(reply));
    reply->Release();
  }

  for (uint32_t n = 1; n <= 20; ++n) {
    SMIMSG* request = c->CreateMessage();
    request->InitRequest(kNested, n);
    shmi_DataBlob_addLong(request->Blob(), 1);
    ASSERT_EQ(c->Send(request, 1), 0);
    request->Release();
    std::atomic<bool> done{false};
    int32_t value = -1;
    std::thread caller([&] {
      SMIMSG* reply = nullptr;
      if (c->WaitForReply(n, &reply) == 0 && reply) {
        value = smitest::FirstLong(reply);
        reply->Release();
      }
      done = true;
    });
    const bool ended = Eventually([&] { return done.load(); });
    if (!ended) c->ConnectionLost();
    caller.join();
    ASSERT_TRUE(ended) << "a call back that calls again still waits, round " << n;
    EXPECT_EQ(10, value);
    EXPECT_TRUE(Eventually([&] { return inner.load() == static_cast<int>(n); })) << n;
  }
  EXPECT_EQ(c->Disconnect(), 0);
  EXPECT_TRUE(Eventually([&] { return script_.lost >= 100; }));
  Manager()->SetService(kNested, nullptr);
}

// A pipe that breaks without the handshake is opened again by the client's
// reader thread, and the reopened pipe is read as before: the server's
// request is served, a caller that waits for its reply gets it, and the
// owner hears of no loss.
TEST_F(NamedPipes, APipeOpenedAgainAfterItBrokeIsReadAgain) {
  FILE* p = ServingPeer("answer-and-break again");
  ASSERT_NE(p, nullptr);
  char line[64] = "";
  SMI_CONNECTION* c = Client("again");
  EXPECT_EQ("first", CallText(c, 1, "first"));
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("answered 1\n", line);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("broke\n", line);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("opened again\n", line);
  // The server's request on the new pipe shows that the client reads it.
  ASSERT_TRUE(Eventually([&] { return script_.handled == 1; }));
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("reply 777\n", line);
  EXPECT_EQ(11u, CallsAgainThenEnd(c, p, 2, 12).size()) << "ten answers and the end";
  EXPECT_EQ(script_.lost, 0);
}

// A message sent while the client's reader thread opens a broken pipe
// again is not taken: the send fails as a write on the broken pipe does,
// so that a call made then ends at once instead of waiting for a reply that
// cannot come; once the pipe is open again calls are answered.
TEST_F(NamedPipes, ASendWhileABrokenPipeIsOpenedAgainFailsAndLaterCallsAreAnswered) {
  FILE* p = ServingPeer("break-and-hold held");
  ASSERT_NE(p, nullptr);
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
  clients_.push_back(c);
  c->SetProperty("__DriverName", "NamedPipes");
  c->SetProperty("__ApplicationName", "held");
  // The wait for a free instance outlasts the test's hold.
  c->SetProperty("TimeOut", "60000");
  ASSERT_EQ(c->Connect(), 0);
  char line[64] = "";
  EXPECT_EQ("first", CallText(c, 1, "first"));
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("answered 1\n", line);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("broke\n", line);
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("holding\n", line);
  // The reader thread waits for a free instance now.
  EXPECT_EQ("failed to send " + std::to_string(static_cast<int32_t>(0x8004200D)), CallText(c, 2, "lost"));
  // Another opener lets the held wait end.
  std::vector<std::string> opened = Lines(Peer("open-raw " + pipes_.dir() + "/kvpipe/held"));
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ("1", opened[0]) << "busy";
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ("opened again\n", line);
  CallsAgainThenEnd(c, p, 3, 8);
  EXPECT_EQ(script_.lost, 0) << "the pipe opened again is no loss";
}

}  // namespace
