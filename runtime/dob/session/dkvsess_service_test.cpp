// The session service on the server side of an "Inproc" link: the header
// and version checks, nothing but a logon before the peer has logged on,
// the statistics its connection-information record is made of.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/api/oblocalsession.h"
#include "dob/api/dkvsess.h"
#include "dkvmsg_test_local.h"
#include "ob_session.h"
#include "dob/smi/smi_refcount.h"
#include "dob/smi/smi_test_support.h"
#include "memory_bytes.h"

namespace {

using smitest::Manager;
using smitest::MessageImage;
using smitest::Received;

// The session service's factory, registered afresh in the manager, on a
// thread bound to the runtime's slots.
SMI_SERVICE* FreshFactory() {
  obtest::bind_thread_slots();
  Manager()->SetService(0, nullptr);
  dkvsess_register_factory(Manager());
  SMI_SERVICE* factory = nullptr;
  Manager()->GetService(0, &factory);
  return factory;
}

class SessionService : public ::testing::Test {
 protected:
  void SetUp() override {
    SMI_SERVICE* factory = FreshFactory();
    dkvsess_register_factory(Manager());  // a second registration keeps the first factory
    SMI_SERVICE* again = nullptr;
    Manager()->GetService(0, &again);
    EXPECT_EQ(again, factory);
    ASSERT_NE(factory, nullptr);
    ASSERT_TRUE(smitest::OpenInproc(&listener_, &client_));
  }
  void TearDown() override {
    smitest::CloseInproc(listener_, client_);
  }
  // The server's session service of the one connection, with a reference.
  DKV_SESSION_SERVICE* Served() {
    listener_->Lock();
    SMI_CONNECTION_ENUM* e = listener_->EnumConnections();
    SMI_CONNECTION* c = e->First();
    DKV_SESSION_SERVICE* s = c ? dkvsess_service_of(c) : nullptr;
    e->DeletingDestructor(1);
    listener_->Unlock();
    return s;
  }
  // Sends a request of the code with the body bytes (hex) after a header
  // of the version; returns the reader's result on the reply and the
  // client's error text.
  int32_t Ask(uint8_t code, const std::string& bodyHex, std::string* text, uint8_t version = 0, bool badTag = false) {
    SMIMSG* m = smi_new_message(0);
    dkvsess_write_request_header(m, code, 0);
    uint32_t number = 0;
    m->GetSequenceNumber(&number);
    std::string image = MessageImage(m) + dkvtest::Unhex(bodyHex);
    m->Release();
    const size_t header = 10 + 18;
    image[header + 10] = static_cast<char>(version);
    if (badTag) image[header + 2] = 'X';
    SMIMSG* request = Received(image);
    int32_t result = client_->Send(request, 1);
    request->Release();
    if (result < 0) return result;
    SMIMSG* reply = nullptr;
    result = client_->WaitForReply(number, &reply);
    if (result < 0) return result;
    client_->SetError(0);
    result = dkvsess_read_done_reply(reply, client_);
    reply->Release();
    *text = client_->GetErrorText() ? client_->GetErrorText() : "";
    return result;
  }

  SMI_LISTENER* listener_ = nullptr;
  SMI_CONNECTION* client_ = nullptr;
};

TEST_F(SessionService, RequestsItCannotServeAreAnsweredWithTheirError) {
  const std::string stopBody = "00000002" "3100" "0000000d" + dkvtest::Hex(std::string("Connection:1") + '\0') + "00";
  struct Case {
    const char* what;
    uint8_t code;
    std::string body;
    uint8_t version;
    bool badTag;
    const char* shown;  // a part of the error text
  } cases[] = {
      {"stream version 1", DKV_REQ_GET_CONNECTION_INFO, "01", 1, false, "E09"},
      {"damaged header", DKV_REQ_GET_CONNECTION_INFO, "01", 0, true, "E07"},
      {"connection list before a logon", DKV_REQ_GET_CONNECTION_INFO, "01", 0, false, "E15"},
      {"session list before a logon", DKV_REQ_GET_SESSION_INFO, "01", 0, false, "E15"},
      {"stop before a logon", DKV_REQ_STOP_CONNECT, stopBody, 0, false, "E15"},
      {"stop server before a logon", DKV_REQ_STOP_SERVER, "0000000131" "00" "01", 0, false, "E15"},
      {"disconnect before a logon", DKV_REQ_DISCONNECT, "0000000131" "00", 0, false, "E15"},
      {"instance before a logon", DKV_REQ_CREATE_INSTANCE, "00000001" "00" "00000002" "4300", 0, false, "E15"},
      {"call before a logon", DKV_REQ_INVOKE, "00000001" "00", 0, false, "E15"},
      {"logon cut short", DKV_REQ_CREATE_SESSION, "0000000131", 0, false, ""},
      {"connect session", DKV_REQ_CONNECT_SESSION, "", 0, false, "E01"},
      {"forced disconnect to a server", DKV_REQ_WAS_FORCED_DISCONNECT, "", 0, false, "E01"},
      {"unknown code", 99, "", 0, false, "E01"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(Ask(c.code, c.body, &text, c.version, c.badTag), DKV_E_REMOTE_ERROR) << c.what;
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.what << ": " << text;
  }
  // Those refused for their header, and the information and stop requests
  // refused before a logon, were not taken; the object requests were (they
  // find no session), as were the logon, the two that are no one's to send
  // and the unknown code.
  DKV_SESSION_SERVICE* s = Served();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(dkvsess_call_count(s), 7u);
  EXPECT_EQ(dkvsess_connect_privilege(s), 0);
  dkvsess_release_service(s);
}

TEST_F(SessionService, ARecordNeedsASessionAndShowsTheConnectionsStatistics) {
  DKV_SESSION_SERVICE* s = Served();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(dkvsess_make_connection_info(s), nullptr);
  obtest::Session session;
  OB_LOCAL_SESSION* local = ob_get_local_session(session.ctx());
  ASSERT_EQ(dkvsess_use_session(s, local), 0);
  EXPECT_EQ(dkvsess_use_session(s, local), static_cast<int32_t>(0x8004206A));
  DKV_CONNECTION_INFO* r = dkvsess_make_connection_info(s);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(std::string(r->clientId).rfind("Connection:", 0), 0u);
  EXPECT_STREQ(r->connectUserId, "");  // never given: empty, not missing
  EXPECT_STREQ(r->connectString, "");
  EXPECT_EQ(r->callCount, 0);
  EXPECT_NE(r->connectTime.year, 0);
  dkvsess_free_connection_info_record(r);
  dkvsess_release_service(s);
}

// A transport that keeps the image of every message it is given, with the
// thread that sent it.
class RecordingTransport final : public SmiRefCounted<SMI_TRANSPORT> {
 public:
  int32_t GetErrorText(int32_t, char*, uint32_t) override { return 0; }
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  int32_t Connect(const SMI_CONNECT_INFO*) override { return 0; }
  int32_t SetConnection(SMI_CONNECTION*) override { return 0; }
  int32_t Send(SMIMSG* message) override {
    std::lock_guard<std::mutex> hold(lock_);
    sent_.emplace_back(std::this_thread::get_id(), MessageImage(message));
    return 0;
  }
  int32_t SetReceiveSink(SMI_RECEIVE_SINK*) override { return 0; }
  int32_t Disconnect() override { return 0; }
  int32_t WaitForDisconnect() override { return 0; }
  std::vector<std::pair<std::thread::id, std::string>> Sent() {
    std::lock_guard<std::mutex> hold(lock_);
    return sent_;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<std::thread::id, std::string>> sent_;
};

// A request of the code with the body bytes, as the connection receives it.
SMIMSG* IncomingRequest(uint8_t code, const std::string& body) {
  SMIMSG* m = smi_new_message(0);
  dkvsess_write_request_header(m, code, 0);
  SMIMSG* request = Received(MessageImage(m) + body);
  m->Release();
  return request;
}

// A session service on a connection of its own, no listener behind it,
// whose transport keeps what it is given.
class ServiceAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    SMI_SERVICE* factory = FreshFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
    transport = new RecordingTransport;
    c->SetTransport(transport);
    SMI_SERVICE_INSTANCE* service = nullptr;
    ASSERT_EQ(factory->CreateInstance(c, &service), 0);
    c->SetService(0, service);
    service->Release();
  }
  void TearDown() override {
    if (c) {
      c->SetService(0, nullptr);
      c->Release();
    }
    if (transport) transport->Release();
    Manager()->SetService(0, nullptr);
  }

  SMI_CONNECTION* c = nullptr;
  RecordingTransport* transport = nullptr;
};

// The receiving thread refuses requests that came before a logon while the
// session's thread answers a request of its own with a failure: each reply
// carries its own request's error, and neither thread frees the texts the
// other is writing.
TEST_F(ServiceAlone, ARefusalAndTheSessionThreadsErrorReplyKeepTheirOwnErrors) {
  constexpr int kRounds = 1500;
  std::thread receiving([&] {
    for (int i = 0; i < kRounds; ++i) {
      SMIMSG* request = IncomingRequest(DKV_REQ_GET_CONNECTION_INFO, std::string(1, '\x01'));
      c->HandleIncoming(request);
      request->Release();
    }
  });
  std::thread session([&] {
    for (int i = 0; i < kRounds; ++i) {
      SMIMSG* request = IncomingRequest(DKV_REQ_CREATE_INSTANCE, "");
      c->SetError(static_cast<int32_t>(0x80042064u), "n_nowhere", 0x824);
      dkvsess_send_error_reply(c, request);
      request->Release();
    }
  });
  const std::thread::id receiver = receiving.get_id();
  receiving.join();
  session.join();

  SMI_CONNECTION* reader = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&reader), 0);
  const auto sent = transport->Sent();
  EXPECT_EQ(sent.size(), 2u * kRounds);
  int refusals = 0, mixed = 0;
  for (const auto& [thread, image] : sent) {
    SMIMSG* reply = Received(image);
    reader->SetError(0);
    EXPECT_EQ(dkvsess_read_done_reply(reply, reader), DKV_E_REMOTE_ERROR);
    reply->Release();
    const std::string text = reader->GetErrorText() ? reader->GetErrorText() : "";
    const bool refusal = thread == receiver;
    refusals += refusal;
    const bool own = refusal ? text.find("E15") != std::string::npos && text.find("n_nowhere") == std::string::npos
                             : text.find("n_nowhere") != std::string::npos;
    if (!own && mixed++ < 3) ADD_FAILURE() << (refusal ? "refusal: " : "session thread: ") << text;
  }
  EXPECT_EQ(refusals, kRounds);
  EXPECT_EQ(mixed, 0);
  reader->Release();
}

// A logon's message is overwritten when the service lets it go: the
// client's password is not left in the freed buffer.
TEST_F(ServiceAlone, ALogonsMessageIsWipedWhenItIsFreed) {
  const std::string secret = "Sesame-4711-Sesame-4711-Sesame";
  SMIMSG* written = smi_new_message(0);
  ASSERT_GE(dkvsess_write_create_session(written, nullptr, "scott", secret.c_str(), "db=1", 0), 0);
  SMIMSG* request = Received(MessageImage(written));
  written->Release();
  const std::string image = MessageImage(request);
  const size_t at = image.find(secret);
  ASSERT_NE(at, std::string::npos);
  DataIter* all = request->GetBlobIterator();
  const uint8_t* bytes = shmi_DataIter_GetBlockPointer(all);
  shmi_DataIter_Release(all);
  c->HandleIncoming(request);  // no listener: refused with an error reply
  ASSERT_EQ(transport->Sent().size(), 1u);
  ASSERT_EQ(testsupport::BytesAt(bytes + at, secret.size()), secret) << "the probe reads the received text";
  request->Release();
  const std::string left = testsupport::BytesAt(bytes + at, secret.size());
  EXPECT_EQ(left.find("4711"), std::string::npos) << "the freed message still holds the password";
  EXPECT_EQ(left.find("Sesame"), std::string::npos);
}

}  // namespace
