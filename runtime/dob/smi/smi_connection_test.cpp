/*
 * Exercises a connection over the "Local" transport, which handles a request inside the Send that
 * carries it, so replies are already queued when a test waits for them. The fixture registers a
 * scripted service under id 0: the script sets how many replies it gives, its result and its idle
 * answer, and counts what reaches it. A stepped clock makes idle times exact. The later tests
 * build their own connections for the unconnected, tracing, identifier and error cases. The
 * manager is shared by all of them, so a service registered by a test must be taken out again.
 */
#include <gtest/gtest.h>

#include "kvdobguids.h"
#include "cp932_text.h"
#include "smi_test_service.h"
#include "smi_test_support.h"

namespace {

using smitest::Manager;

using testsupport::Cp932;
// Expected texts are written here in UTF-8 and compared in code page 932, the encoding of the
// connection's messages.
std::string J(const char* utf8) { return Cp932(utf8); }

uint32_t g_now = 0;
uint32_t SteppedClock() { return g_now; }
// Reports a timeout at once, so a wait made through this time source never blocks a test.
uint32_t NoWait(HANDLE, uint32_t) { return WAIT_TIMEOUT; }
const SMI_TIME_SOURCE kStepped = {SteppedClock, NoWait};

// A "Local" connection with the scripted service under id 0.
using smitest::Script;
using smitest::Service;

class SmiLocalConnection : public ::testing::Test {
 protected:
  // The clock is set first because a connection stamps its last activity while it is being
  // constructed.
  void SetUp() override {
    smi_set_time_source(&kStepped);
    g_now = 1000;
    auto* service = new Service(&script_);
    Manager()->SetService(0, service);
    service->Release();
    ASSERT_EQ(Manager()->CreateLocalConnection(&c_), 0);
    c_->SetProperty("__DriverName", "Local");
    ASSERT_EQ(c_->Connect(), 0);
  }
  // The service holds a pointer to script_, so it is unregistered before the fixture goes, and the
  // real clock returns for later tests.
  void TearDown() override {
    c_->Release();
    Manager()->SetService(0, nullptr);
    smi_set_time_source(nullptr);
  }
  // The caller owns the message and must release it.
  SMIMSG* Request(uint8_t service) {
    SMIMSG* m = c_->CreateMessage();
    m->InitRequest(service, 0);
    return m;
  }
  static uint32_t Number(SMIMSG* m) {
    uint32_t n = 0;
    m->GetSequenceNumber(&n);
    return n;
  }
  // The body of an error reply: code and text.
  static std::pair<uint32_t, std::string> ErrorBody(SMIMSG* m) {
    // Reads in the order SendErrorReply writes: the code, then the text. The string read is owned
    // here, and a null one is shown as "(null)" because std::string can't be built from null.
    DataIter* it = nullptr;
    m->GetBodyIterator(&it);
    uint32_t code = 0;
    char* text = nullptr;
    shmi_DataIter_GetULong(it, &code);
    shmi_DataIter_GetString(it, nullptr, nullptr, &text);
    std::pair<uint32_t, std::string> out{code, text ? text : "(null)"};
    free(text);
    shmi_DataIter_Release(it);
    return out;
  }

  Script script_;
  SMI_CONNECTION* c_ = nullptr;
};

TEST_F(SmiLocalConnection, ARequestIsAnsweredWithinItsSynchronousSend) {
  SMIMSG* request = Request(0);
  ASSERT_EQ(c_->Send(request, 1), 0);
  // Already 1 before the wait. Send registers the waiter for the number before it hands the
  // message to the transport, otherwise a reply posted within the send would find nobody.
  EXPECT_EQ(script_.handled, 1);
  SMIMSG* reply = nullptr;
  ASSERT_EQ(c_->WaitForReply(Number(request), &reply), 0);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(Number(reply), Number(request));
  reply->Release();
  request->Release();
}

TEST_F(SmiLocalConnection, RepliesWithTheMoreFlagKeepTheLevelUntilTheLast) {
  // Gives three replies with bodies 0, 1, 2 and more flags 1, 1, 0; the flag of 0 ends the wait
  // level.
  script_.replies = 3;
  SMIMSG* request = Request(0);
  ASSERT_EQ(c_->Send(request, 1), 0);
  for (int i = 0; i < 3; ++i) {
    SMIMSG* reply = nullptr;
    ASSERT_EQ(c_->WaitForReply(Number(request), &reply), 0) << i;
    int32_t r = 0, flag = 0, more = 0;
    reply->GetFlags(&r, &flag, &more);
    EXPECT_EQ(more, i < 2 ? 1 : 0);
    EXPECT_EQ(smitest::FirstLong(reply), i);
    reply->Release();
  }
  // The level is gone: a reply for it now finds no waiter.
  SMIMSG* late = c_->CreateMessage();
  late->InitReply(0, 1, Number(request), 0);
  EXPECT_EQ(c_->DeliverReply(late, 1, 0), SMI_S_NO_WAITER);
  late->Release();
  request->Release();
}

TEST_F(SmiLocalConnection, RequestsNoInstanceTakesAreDroppedAndRefusedOnesAnsweredWithAnError) {
  SMIMSG* nobody = Request(7);
  // No instance sits under id 7, so the request is dropped with result 0 and no error reply.
  EXPECT_EQ(c_->HandleIncoming(nobody), 0);
  nobody->Release();

  c_->StopAccepting();
  EXPECT_EQ(c_->IsAccepting(), 0);
  SMIMSG* request = Request(0);
  // The send itself still succeeds: HandleIncoming keeps the refusal in an error holder of its
  // own, and the sender learns of it from the reply.
  ASSERT_EQ(c_->Send(request, 1), 0);  // handled within the send, refused
  EXPECT_EQ(script_.handled, 0);
  SMIMSG* reply = nullptr;
  ASSERT_EQ(c_->WaitForReply(Number(request), &reply), 0);
  uint8_t service = 0;
  reply->GetServiceId(&service);
  EXPECT_EQ(service, 0xFF);
  const auto body = ErrorBody(reply);
  EXPECT_EQ(body.first, static_cast<uint32_t>(SMI_E_SHUTTING_DOWN));
  // The quotes are empty because HandleIncoming passes "" for the server's name.
  EXPECT_EQ(body.second, J("サーバ '' が新しいメッセージを受け付けません。シャット ダウン処理中です。"));
  reply->Release();
  request->Release();
}

TEST_F(SmiLocalConnection, AFailingServiceIsAnsweredWithItsErrorReply) {
  // With no reply from the script, the only message the wait can find is the error reply sent for
  // the negative result.
  script_.replies = 0;
  script_.result = SMI_E_NOT_SENT;
  SMIMSG* request = Request(0);
  ASSERT_EQ(c_->Send(request, 1), 0);
  SMIMSG* reply = nullptr;
  ASSERT_EQ(c_->WaitForReply(Number(request), &reply), 0);
  EXPECT_EQ(ErrorBody(reply).first, static_cast<uint32_t>(SMI_E_NOT_SENT));
  reply->Release();
  request->Release();
}

TEST_F(SmiLocalConnection, ALostLinkWakesTheWaiterWithoutAReply) {
  script_.replies = 0;
  SMIMSG* request = Request(0);
  ASSERT_EQ(c_->Send(request, 1), 0);
  c_->ConnectionLost();
  // A non-null start value shows that the wait itself sets the reply to null. The link is lost
  // before the wait begins, and the wait must still end with E_FAIL.
  SMIMSG* reply = reinterpret_cast<SMIMSG*>(1);
  EXPECT_EQ(c_->WaitForReply(Number(request), &reply), static_cast<int32_t>(E_FAIL));
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(script_.lost, 1);  // a connection of no listener is the client side
  request->Release();
}

TEST_F(SmiLocalConnection, IdleTimeIsMeasuredOnTheStepsOfTheClock) {
  // Nothing serves id 9, but Send stamps the activity time all the same.
  SMIMSG* request = Request(9);
  ASSERT_EQ(c_->Send(request, 0), 0);  // activity at 1000
  request->Release();
  struct IdleCase {
    uint32_t now;
    int32_t may;
    int32_t result, remaining, asked;
  };
  // Idle time is now - 1000 against a limit of 60000. At 50000 there are 10000 left; exactly 60000
  // is still within the limit, with 0 left. Only beyond it, at 70000, is the instance asked, and
  // its answer becomes the result.
  const IdleCase cases[] = {
      {1000 + 50000, 1, 0, 10000, 0},
      {1000 + 60000, 1, 0, 0, 0},
      {1000 + 70000, 1, 1, 0, 1},
      {1000 + 70000, 0, 0, 0, 1},
  };
  for (const IdleCase& k : cases) {
    g_now = k.now;
    script_.mayTimeOut = k.may;
    script_.asked = 0;
    int32_t remaining = -1;
    EXPECT_EQ(c_->CheckIdle(60000, &remaining), k.result) << k.now;
    EXPECT_EQ(remaining, k.remaining) << k.now;
    EXPECT_EQ(script_.asked, k.asked) << k.now;
  }
  EXPECT_EQ(script_.lastTimeout, 60000u);
}

TEST_F(SmiLocalConnection, ForceDisconnectReachesEveryInstance) {
  EXPECT_EQ(c_->ForceDisconnect(nullptr), 0);
  EXPECT_EQ(script_.forced, 1);
}

TEST(SmiConnection, WithoutATransportASendFailsAndConnectReportsTheDriver) {
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
  SMIMSG* m = c->CreateMessage();
  m->InitRequest(0, 0);
  EXPECT_EQ(c->Send(m, 0), SMI_E_NOT_CONNECTED);
  EXPECT_EQ(std::string(c->GetErrorText()), J("この接続オブジェクトはサーバに接続されていません。"));
  // The text number less 20500: 20557 gives 57.
  EXPECT_EQ(c->GetErrorNumber(), 57);
  m->Release();
  c->SetProperty("__DriverName", "Nowhere");
  // A failed connect leaves no transport behind, so the same connection can try again with another
  // driver.
  EXPECT_EQ(c->Connect(), SMI_E_BAD_DRIVER);
  c->SetProperty("__DriverName", "Local");
  EXPECT_EQ(c->Connect(), 0);
  EXPECT_EQ(c->GetErrorCode(), 0);
  // Refused before anything is touched, so the link already made stays.
  EXPECT_EQ(c->Connect(), SMI_E_ALREADY_CONNECTED);
  c->Release();
}

TEST(SmiConnection, ConnectIsTracedWithTheSecretsHidden) {
  const std::string dir = smitest::TempDir();
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
  // Tracing must be on before Connect, which writes one line before the attempt and one after it,
  // with the property dump between them.
  ASSERT_EQ(c->SetTraceOptions(("SmiCalls=1,SmiProperties=1,Log=\"" + dir + "/c.log\"").c_str()), 0);
  c->SetProperty("__DriverName", "Local");
  c->SetProperty("__Password", "pw");
  ASSERT_EQ(c->Connect(), 0);
  char expected[600];
  snprintf(expected, sizeof expected,
           "SMI07 Connection(%08lX): Connect: computerName(), serviceName(), driverName(Local). ... (00000000)\r\n"
           "%s"
           "SMI07 Connection(%08lX): Connect: computerName(), serviceName(), driverName(Local). SUCCEEDED (00000000)\r\n",
           reinterpret_cast<unsigned long>(c),
           J("SMI      プロパティ: __DriverName='Local'\r\nSMI      プロパティ: __Password='********'\r\n").c_str(),
           reinterpret_cast<unsigned long>(c));
  // The whole file is compared, so any additional trace line fails the test.
  EXPECT_EQ(smitest::FileText(dir + "/c.log"), expected);
  c->Release();
}

TEST(SmiConnection, AnswersItsOwnIdentifierOnly) {
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
  void* out = nullptr;
  ASSERT_EQ(c->QueryInterface(&KVDOB_GUID_SMICONNECTION, &out), 0);
  EXPECT_EQ(out, c);
  // Gives back the reference that the successful query added; c stays alive on its first one.
  c->Release();
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Starts non-null to show that a refused query clears it.
  out = c;
  EXPECT_EQ(c->QueryInterface(&other, &out), static_cast<int32_t>(E_NOINTERFACE));
  EXPECT_EQ(out, nullptr);
  // Two connections have different ids.
  SMI_CONNECTION* d = nullptr;
  Manager()->CreateLocalConnection(&d);
  EXPECT_NE(c->GetId(), d->GetId());
  d->Release();
  c->Release();
}

TEST(SmiConnection, AServiceThatGivesNoInstanceLeavesItsIdEmpty) {
  Script script;
  script.result = 1;  // the service then makes no instance
  auto* service = new Service(&script);
  Manager()->SetService(4, service);
  service->Release();
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
  SMI_SERVICE_INSTANCE* instance = reinterpret_cast<SMI_SERVICE_INSTANCE*>(1);
  c->GetService(4, &instance);
  EXPECT_EQ(instance, nullptr);
  // An id beyond the end of the instance table answers null as well.
  c->GetService(200, &instance);
  EXPECT_EQ(instance, nullptr);
  // Unregistered here because the service points at the local script.
  Manager()->SetService(4, nullptr);
  c->Release();
}

TEST(SmiConnection, TransportErrorsBecomeTheConnectionsError) {
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(Manager()->CreateLocalConnection(&c), 0);
  // The low word is the kind and picks the code; the further arguments fill its text, here the
  // server's name.
  c->SetTransportError(2, "Inproc");
  EXPECT_EQ(c->GetErrorCode(), SMI_E_SERVER_NOT_FOUND);
  EXPECT_EQ(std::string(c->GetErrorText()), J("サーバ 'Inproc' が見つかりません。サーバが開始されていないかもしれません。"));
  c->SetTransportError(5, SMI_E_NOT_CONNECTED, 0x8D1);
  EXPECT_EQ(c->GetErrorCode(), SMI_E_COMMUNICATION);
  EXPECT_EQ(std::string(c->GetErrorText()), J("分散処理の通信エラー: (80042007) (000008D1)"));
  // 0x10000 has a low word of 0, which counts as success: the code is 0 and the earlier text is
  // gone.
  c->SetTransportError(0x10000);  // kind 0 in the low word
  EXPECT_EQ(c->GetErrorCode(), 0);
  EXPECT_EQ(c->GetErrorText(), nullptr);
  // This connection was never connected, so there is no transport to ask for a text.
  c->SetTransportError(77, 1);  // no text of the transport: empty argument
  EXPECT_EQ(c->GetErrorCode(), SMI_E_COMMUNICATION);
  EXPECT_EQ(std::string(c->GetErrorText()), J("分散処理の通信エラー: "));
  c->Release();
}

}  // namespace
