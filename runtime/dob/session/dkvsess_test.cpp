// The session-management calls: what each request writer puts on the wire,
// each reply writer's answer read back by its reader across an "Inproc"
// link, and the replies a reader refuses.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dob/api/dkvsess.h"
#include "dkvmsg_local.h"
#include "dkvmsg_test_local.h"
#include "ob_session.h"
#include "dob/smi/smi_test_support.h"
#include "dob/smi/smi_test_service.h"
#include "memory_bytes.h"

namespace {

using smitest::Manager;
using smitest::MessageImage;
using smitest::Received;

constexpr uint32_t kBody = 10 + 18;  // the buffer's and the routing header

// The body of a written message (after the session header) as hex.
std::string BodyHex(SMIMSG* m) { return dkvtest::Hex(MessageImage(m).substr(kBody + 12)); }
// Numbers travel most significant byte first.
std::string LongHex(uint32_t v) {
  char hex[9];
  snprintf(hex, sizeof hex, "%08x", v);
  return hex;
}
std::string StrHex(const std::string& s) {
  return LongHex(static_cast<uint32_t>(s.size()) + 1) + dkvtest::Hex(s + std::string(1, '\0'));
}

// The code of a message's session header.
uint8_t CodeOf(SMIMSG* m) {
  uint8_t code = 0, version = 0;
  DataIter* reader = nullptr;
  if (dkvsess_read_header(m, &code, &version, &reader) < 0) return 0xFF;
  shmi_DataIter_Release(reader);
  return code;
}

// The requests the connections of the test service take: their codes, and
// the test's answer given on the receiving thread.
struct Handler {
  std::mutex lock;
  std::condition_variable changed;
  std::function<void(SMI_CONNECTION*, SMIMSG*)> answer;
  std::vector<uint8_t> codes;
};
Handler g_handler;

const smitest::RequestHandler g_take = [](SMI_CONNECTION* c, SMIMSG* request) {
  {
    std::lock_guard<std::mutex> l(g_handler.lock);
    g_handler.codes.push_back(CodeOf(request));
  }
  g_handler.changed.notify_all();
  if (g_handler.answer) g_handler.answer(c, request);
};

class SessionCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    obtest::bind_thread_slots();
    g_handler.answer = nullptr;
    g_handler.codes.clear();
    smitest::ServeWith(0, &g_take);
    ASSERT_TRUE(smitest::OpenInproc(&listener_, &client_));
  }
  void TearDown() override {
    smitest::CloseInproc(listener_, client_);
    g_handler.answer = nullptr;
  }
  // Sends the request the writer fills and returns the reply (null when
  // none came).
  SMIMSG* Call(const std::function<int32_t(SMIMSG*)>& write) {
    SMIMSG* m = client_->CreateMessage();
    EXPECT_GE(write(m), 0);
    uint32_t number = 0;
    m->GetSequenceNumber(&number);
    SMIMSG* reply = nullptr;
    const int32_t sent = client_->Send(m, 1);
    EXPECT_EQ(sent, 0) << client_->GetErrorText();
    if (sent == 0) {
      EXPECT_EQ(client_->WaitForReply(number, &reply), 0);
    }
    m->Release();
    return reply;
  }
  obThis* ctx() { return session_.ctx(); }

  obtest::Session session_;
  SMI_LISTENER* listener_ = nullptr;
  SMI_CONNECTION* client_ = nullptr;
};

TEST_F(SessionCalls, EachRequestWriterPutsItsCodeAndBody) {
  DkvHeapText text;
  text.text = dkvsess_session_text(ctx());
  ASSERT_FALSE(text.empty());
  const std::string session = StrHex(text.str());
  struct Case {
    std::function<int32_t(SMIMSG*)> write;
    uint8_t code;
    std::string body;
  } cases[] = {
      {[&](SMIMSG* m) { return dkvsess_write_disconnect(m, ctx()); }, DKV_REQ_DISCONNECT, session},
      {[&](SMIMSG* m) { return dkvsess_write_create_instance(m, ctx(), "Calc"); }, DKV_REQ_CREATE_INSTANCE,
       session + StrHex("Calc")},
      {[&](SMIMSG* m) { return dkvsess_write_get_connection_info(m, 1); }, DKV_REQ_GET_CONNECTION_INFO, "01"},
      {[&](SMIMSG* m) { return dkvsess_write_get_session_info(m, 0); }, DKV_REQ_GET_SESSION_INFO, "00"},
      {[&](SMIMSG* m) { return dkvsess_write_stop_connect(m, ctx(), "Connection:7", 1); }, DKV_REQ_STOP_CONNECT,
       session + StrHex("Connection:7") + "01"},
      {[&](SMIMSG* m) { return dkvsess_write_stop_server(m, ctx(), 0); }, DKV_REQ_STOP_SERVER, session + "00"},
  };
  for (const Case& c : cases) {
    SMIMSG* m = smi_new_message(0);
    ASSERT_GE(c.write(m), 0);
    SMIMSG* r = Received(MessageImage(m));
    int32_t reply = 1, flag = 0, more = 0;
    r->GetFlags(&reply, &flag, &more);
    EXPECT_EQ(reply, 0);
    uint32_t number = 0;
    r->GetSequenceNumber(&number);
    EXPECT_NE(number, 0u);  // a fresh sequence number
    EXPECT_EQ(CodeOf(r), c.code);
    EXPECT_EQ(BodyHex(m), c.body) << static_cast<int>(c.code);
    r->Release();
    m->Release();
  }
}

TEST_F(SessionCalls, CreateSessionSendsThisMachinesComputerAndUser) {
  SMIMSG* m = smi_new_message(0);
  ASSERT_GE(dkvsess_write_create_session(m, ctx(), "scott", "tiger", "db=1", 0x1234), 0);
  SMIMSG* r = Received(MessageImage(m));
  uint8_t code = 0, version = 0;
  DataIter* reader = nullptr;
  ASSERT_EQ(dkvsess_read_header(r, &code, &version, &reader), 0);
  EXPECT_EQ(code, DKV_REQ_CREATE_SESSION);
  DKV_CONNECT_BODY body{};
  ASSERT_EQ(dkvsess_read_connect_body(reader, &body), 0);
  EXPECT_EQ(dkvsess_bytes_left(reader), 0u);
  char computer[64], user[256];
  DWORD size = sizeof computer;
  ASSERT_TRUE(GetComputerNameA(computer, &size));
  size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  DkvHeapText text;
  text.text = dkvsess_session_text(ctx());
  EXPECT_STREQ(body.session, text.str());
  EXPECT_STREQ(body.computer, computer);
  EXPECT_STREQ(body.user, user);
  EXPECT_STREQ(body.userId, "scott");
  EXPECT_STREQ(body.password, "tiger");
  EXPECT_STREQ(body.connectString, "db=1");
  EXPECT_EQ(body.sessionId, 0x1234u);
  dkvsess_free_connect_body(&body);
  shmi_DataIter_Release(reader);
  r->Release();
  m->Release();
}

// Where the message's bytes are now.
const uint8_t* BytesOf(SMIMSG* m) {
  DataIter* all = m->GetBlobIterator();
  const uint8_t* p = shmi_DataIter_GetBlockPointer(all);
  shmi_DataIter_Release(all);
  return p;
}

// A logon's message leaves no copy of its password behind: a connect
// string long enough to grow the stream grows it after the password was
// written, and the buffer given up is overwritten, as the last one is when
// the message is freed; the body still reads back whole.
TEST_F(SessionCalls, ALogonsMessageLeavesNoCopyOfThePasswordBehind) {
  using testsupport::BytesAt;
  const std::string secret = "Sesame-4711-Sesame-4711-Sesame";
  for (size_t length : {size_t{4}, size_t{6000}, size_t{70000}}) {
    SCOPED_TRACE(length);
    const std::string connect(length, 'c');
    SMIMSG* m = smi_new_message(0);
    const uint8_t* first = BytesOf(m);
    ASSERT_GE(dkvsess_write_create_session(m, ctx(), "scott", secret.c_str(), connect.c_str(), 7), 0);
    const std::string image = MessageImage(m);
    const size_t at = image.find(secret);
    ASSERT_NE(at, std::string::npos);
    const uint8_t* last = BytesOf(m);
    ASSERT_EQ(BytesAt(last + at, secret.size()), secret) << "the probe reads the live buffer";
    if (first != last) {
      const std::string before = BytesAt(first + at, secret.size());
      EXPECT_EQ(before.find("4711"), std::string::npos) << "the first buffer held the password";
    }

    SMIMSG* r = Received(image);
    uint8_t code = 0, version = 0;
    DataIter* reader = nullptr;
    ASSERT_EQ(dkvsess_read_header(r, &code, &version, &reader), 0);
    DKV_CONNECT_BODY body{};
    ASSERT_EQ(dkvsess_read_connect_body(reader, &body), 0);
    EXPECT_EQ(dkvsess_bytes_left(reader), 0u);
    EXPECT_EQ(body.password, secret);
    EXPECT_EQ(body.connectString, connect);
    EXPECT_EQ(body.sessionId, 7u);
    dkvsess_free_connect_body(&body);
    shmi_DataIter_Release(reader);
    r->Release();

    m->Release();
    const std::string left = BytesAt(last + at, secret.size());
    EXPECT_EQ(left.find("4711"), std::string::npos) << "the freed buffer still holds the password";
    EXPECT_EQ(left.find("Sesame"), std::string::npos);
  }
}

TEST_F(SessionCalls, EachReplyWriterIsReadBackByItsReader) {
  // Logon: the session id and privilege, privilege 0 as well (refusing is
  // the connection object's decision).
  for (uint8_t privilege : {2, 0}) {
    g_handler.answer = [&](SMI_CONNECTION* c, SMIMSG* request) {
      EXPECT_EQ(dkvsess_send_session_reply(c, request, 77, privilege), 0);
    };
    SMIMSG* reply = Call([&](SMIMSG* m) { return dkvsess_write_create_session(m, ctx(), "", "", "", 5); });
    ASSERT_NE(reply, nullptr);
    uint32_t id = 0;
    uint8_t p = 9;
    EXPECT_EQ(dkvsess_read_session_reply(reply, &id, &p, client_), 0);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(p, privilege);
    reply->Release();
  }
  g_handler.answer = [](SMI_CONNECTION* c, SMIMSG* request) { EXPECT_EQ(dkvsess_send_instance_reply(c, request, 42), 0); };
  SMIMSG* reply = Call([&](SMIMSG* m) { return dkvsess_write_create_instance(m, ctx(), "Calc"); });
  ASSERT_NE(reply, nullptr);
  uint32_t instance = 0;
  EXPECT_EQ(dkvsess_read_instance_reply(reply, &instance, client_), 0);
  EXPECT_EQ(instance, 42u);
  // Another reply than the one asked for.
  EXPECT_EQ(dkvsess_read_done_reply(reply, client_), DKV_E_INTERNAL);
  reply->Release();

  // No error recorded: the error-reply step sends nothing, the done reply
  // that follows is the only answer.
  g_handler.answer = [](SMI_CONNECTION* c, SMIMSG* request) {
    c->SetError(0);
    EXPECT_EQ(dkvsess_error_reply_step(c, request), 0);
    EXPECT_EQ(dkvsess_send_done_reply(c, request), 0);
  };
  reply = Call([&](SMIMSG* m) { return dkvsess_write_disconnect(m, ctx()); });
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(dkvsess_read_done_reply(reply, client_), 0);
  reply->Release();
  EXPECT_EQ(dkvsess_read_session_info_reply(nullptr, client_), DKV_E_NO_SESSION_INFO);
}

TEST_F(SessionCalls, AServersErrorBecomesTheClientsCurrentError) {
  std::string serverText;
  g_handler.answer = [&](SMI_CONNECTION* c, SMIMSG* request) {
    c->SetError(DKV_E_NO_CLASS, "Nowhere", 1);
    serverText = c->GetErrorText();
    EXPECT_EQ(dkvsess_error_reply_step(c, request), 0);
  };
  SMIMSG* reply = Call([&](SMIMSG* m) { return dkvsess_write_create_instance(m, ctx(), "Nowhere"); });
  ASSERT_NE(reply, nullptr);
  uint32_t instance = 0xABCD;
  EXPECT_EQ(dkvsess_read_instance_reply(reply, &instance, client_), DKV_E_REMOTE_ERROR);
  EXPECT_EQ(instance, 0xABCDu);
  EXPECT_LT(client_->GetErrorCode(), 0);
  ASSERT_FALSE(serverText.empty());
  EXPECT_NE(serverText.find("Nowhere"), std::string::npos);
  EXPECT_EQ(std::string(client_->GetErrorText()), serverText);
  reply->Release();
}

TEST_F(SessionCalls, ConnectionInformationTravelsAsAList) {
  g_handler.answer = [](SMI_CONNECTION* c, SMIMSG* request) {
    DKV_CONNECTION_INFO_LIST list;
    for (int i = 0; i < 2; i++) {
      DKV_CONNECTION_INFO* r = dkvsess_new_connection_info();
      r->clientId = strdup(i ? "Connection:8" : "Connection:7");
      r->location = strdup("HOST");
      r->userId = strdup("ann");
      r->connectUserId = strdup("");
      r->connectString = strdup("db");
      r->busy = i;
      r->callCount = 3 + i;
      r->connectTime = SH_TIME{0, 126, 11, 31, 23, 59, 58, 0};
      r->lastCallTime = r->connectTime;
      ASSERT_EQ(dkvsess_append_connection_info(&list, r), 0);
    }
    EXPECT_EQ(dkvsess_send_connection_info_reply(c, request, &list), 0);
    for (auto* n = list.head; n; n = n->next) EXPECT_EQ(n->record, nullptr);  // the records went with the reply
    dkvsess_free_connection_info_list(&list);
  };
  SMIMSG* reply = Call([](SMIMSG* m) { return dkvsess_write_get_connection_info(m, 1); });
  ASSERT_NE(reply, nullptr);
  DKV_CONNECTION_INFO_LIST list;
  ASSERT_EQ(dkvsess_read_connection_info_reply(reply, &list, client_), 0);
  ASSERT_EQ(list.count, 2u);
  EXPECT_STREQ(list.head->record->clientId, "Connection:7");
  EXPECT_STREQ(list.tail->record->clientId, "Connection:8");
  EXPECT_EQ(list.tail->previous, list.head);
  EXPECT_EQ(list.tail->record->busy, 1);
  EXPECT_EQ(list.tail->record->callCount, 4);
  EXPECT_STREQ(list.head->record->connectUserId, "");
  EXPECT_STREQ(list.head->record->connectString, "db");
  EXPECT_EQ(list.head->record->connectTime.second, 58);
  dkvsess_free_connection_info_list(&list);
  reply->Release();
}

// A reply built here: the header of the code, the body bytes, the reply
// flag as given.
SMIMSG* Reply(uint8_t code, const std::string& bodyHex, bool isReply = true, bool wide = false) {
  SMIMSG* m = smi_new_message(0);
  if (isReply)
    dkvsess_write_reply_header(m, code, 1, 9);
  else
    dkvsess_write_request_header(m, code, 9);
  std::string image = MessageImage(m) + dkvtest::Unhex(bodyHex);
  if (wide) image[9] = static_cast<char>(image[9] | 1);
  m->Release();
  return Received(image);
}

std::string RecordHex(const char* id) {
  const std::string t = "00000000007e0b1f173b3a";  // 2026-12-31 23:59:58.000000
  return StrHex(id) + StrHex("H") + StrHex("u") + "01" + LongHex(1) + t + t + StrHex("") + StrHex("db");
}

TEST_F(SessionCalls, RepliesAReaderRefuses) {
  SMI_CONNECTION* local = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&local), 0);
  uint32_t id = 5;
  uint8_t privilege = 5;
  // A request is no reply.
  SMIMSG* m = Reply(DKV_REPLY_INSTANCE, LongHex(1), false);
  EXPECT_EQ(dkvsess_read_instance_reply(m, &id, local), DKV_E_NOT_REPLY);
  m->Release();
  // A peer of the other text width.
  m = Reply(DKV_REPLY_SESSION, LongHex(1) + "02", true, true);
  EXPECT_EQ(dkvsess_read_session_reply(m, &id, &privilege, local), SMI_E_OTHER_WIDTH);
  EXPECT_EQ(local->GetErrorCode(), SMI_E_OTHER_WIDTH);
  m->Release();
  // A body cut short: the reader's failure, nothing set.
  m = Reply(DKV_REPLY_SESSION, LongHex(1));
  EXPECT_EQ(dkvsess_read_session_reply(m, &id, &privilege, local), SHMI_E_UNDERRUN);
  EXPECT_EQ(id, 5u);
  m->Release();
  // A record version this side does not know.
  m = Reply(DKV_REPLY_CONNECTION_INFO, "02" + LongHex(0));
  DKV_CONNECTION_INFO_LIST list;
  EXPECT_EQ(dkvsess_read_connection_info_reply(m, &list, local), DKV_E_VERSION);
  EXPECT_EQ(local->GetErrorCode(), DKV_E_VERSION);
  m->Release();
  // No records; then three announced and the third cut off: two stay.
  m = Reply(DKV_REPLY_CONNECTION_INFO, "01" + LongHex(0));
  EXPECT_EQ(dkvsess_read_connection_info_reply(m, &list, local), 0);
  EXPECT_EQ(list.count, 0u);
  m->Release();
  // More records announced than the body can hold: none is read.
  m = Reply(DKV_REPLY_CONNECTION_INFO, "01" + LongHex(0xFFFFFFFF) + RecordHex("Connection:1"));
  EXPECT_EQ(dkvsess_read_connection_info_reply(m, &list, local), DKV_E_FORMAT);
  EXPECT_EQ(list.count, 0u);
  m->Release();
  const std::string third = RecordHex("Connection:3");
  m = Reply(DKV_REPLY_CONNECTION_INFO,
            "01" + LongHex(3) + RecordHex("Connection:1") + RecordHex("Connection:2") + third.substr(0, 20));
  EXPECT_EQ(dkvsess_read_connection_info_reply(m, &list, local), SHMI_E_UNDERRUN);
  ASSERT_EQ(list.count, 2u);
  EXPECT_STREQ(list.tail->record->clientId, "Connection:2");
  dkvsess_free_connection_info_list(&list);
  m->Release();
  // Version 0 records carry no connect user and string.
  const std::string whole = RecordHex("Connection:1");
  m = Reply(DKV_REPLY_CONNECTION_INFO, "00" + LongHex(1) + whole.substr(0, whole.size() - StrHex("").size() - StrHex("db").size()));
  EXPECT_EQ(dkvsess_read_connection_info_reply(m, &list, local), 0);
  ASSERT_EQ(list.count, 1u);
  EXPECT_STREQ(list.head->record->connectUserId, "");
  EXPECT_STREQ(list.head->record->connectString, "");
  EXPECT_EQ(list.head->record->lastCallTime.year, 126);
  dkvsess_free_connection_info_list(&list);
  m->Release();
  // An error record cut off after its text and number: what was read is
  // the connection's error all the same.
  m = Reply(DKV_REPLY_ERROR, StrHex("broken") + "0005");
  EXPECT_EQ(dkvsess_read_done_reply(m, local), SHMI_E_UNDERRUN);
  EXPECT_STREQ(local->GetErrorText(), "broken");
  EXPECT_EQ(local->GetErrorNumber(), 5);
  m->Release();
  local->Release();
}

TEST_F(SessionCalls, AForcedDisconnectIsANewRequestToThePeer) {
  g_handler.answer = [](SMI_CONNECTION* c, SMIMSG* request) {
    if (CodeOf(request) != DKV_REQ_DISCONNECT) return;
    EXPECT_EQ(dkvsess_send_forced_disconnect(c), 0);
    EXPECT_EQ(dkvsess_send_done_reply(c, request), 0);
  };
  SMIMSG* reply = Call([&](SMIMSG* m) { return dkvsess_write_disconnect(m, ctx()); });
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(dkvsess_read_done_reply(reply, client_), 0);
  reply->Release();
  std::unique_lock<std::mutex> l(g_handler.lock);
  g_handler.changed.wait(l, [] { return g_handler.codes.size() >= 2; });
  EXPECT_EQ(g_handler.codes, (std::vector<uint8_t>{DKV_REQ_DISCONNECT, DKV_REQ_WAS_FORCED_DISCONNECT}));
}

}  // namespace
