// The Winsock driver under the service manager: the frame peer speaks the
// manager's messages to an echo service the test registers, and the
// manager's own connections reach a listener over TCP.
#include <gtest/gtest.h>

#include "dob/api/smi.h"
#include "frame_peer.h"
#include "transport_test_support.h"

using transporttest::FramePeer;
using transporttest::EchoService;
using transporttest::FreePort;
using transporttest::kEchoService;

namespace {

// Hands back what smi_get_service_manager stores, or null if it stores nothing. The tests never
// release the pointer.
SMI_SERVICE_MANAGER* Manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}


// The parameter is the listener's "ThreadPooling" value, so each TEST_P here runs once per mode.
class WinsockUnderTheManager : public ::testing::TestWithParam<const char*> {
 protected:
  // The echo service is registered and the pooling mode set before StartListening, so the first
  // accepted connection already finds both in place.
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    auto* service = new EchoService;
    Manager()->SetService(kEchoService, service);
    service->Release();
    ASSERT_EQ(0, transporttest::LoopbackListener(Manager(), &port_, &listener_));
    listener_->SetProperty("ThreadPooling", GetParam());
    // Only the variable's presence counts: setting it to "0" turns the trace on too.
    if (getenv("KV_TRANSPORT_TEST_TRACE")) listener_->SetTraceOptions("SmiCalls=1, Console=1");
    ASSERT_EQ(0, listener_->StartListening(0));
  }
  // Accepting stops before the open connections are closed, so that no new one slips in between.
  // The service is withdrawn only after the listener is released, and Winsock goes last because
  // the steps before it still use sockets.
  void TearDown() override {
    listener_->StopListening();
    listener_->CloseAllConnections();
    listener_->Release();
    Manager()->SetService(kEchoService, nullptr);
    WSACleanup();
  }

  SMI_LISTENER* listener_ = nullptr;
  std::string port_;
};

TEST_P(WinsockUnderTheManager, RequestsAreAnsweredAndFailuresGetTheErrorReply) {
  struct Case {
    const char* body;
    // An empty entry stands for the error line, which is matched by its prefix. The body comes
    // back in hex: "hello" is 68 65 6c 6c 6f.
    std::vector<std::string> lines;
  } cases[] = {
      {"hello", {"reply 9 7", "body 68656c6c6f", "answer control", "dropped 0"}},
      {"fail", {"reply 255 7", "", "answer control", "dropped 0"}},
  };
  for (const Case& c : cases) {
    FramePeer peer;
    ASSERT_TRUE(peer.Start({"connect", port_, "request", "9", c.body}));
    const std::vector<std::string> lines = peer.Rest();
    // Must be an ASSERT: the loop below indexes c.lines by the size of the received lines.
    ASSERT_EQ(c.lines.size(), lines.size()) << c.body;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (c.lines[i].empty()) {
        // The error reply carries the connection's code and its text.
        EXPECT_EQ(0u, lines[i].rfind("error 0x80042004 ", 0)) << lines[i];
        EXPECT_GT(lines[i].size(), strlen("error 0x80042004 ")) << lines[i];
      } else {
        EXPECT_EQ(c.lines[i], lines[i]) << c.body;
      }
    }
  }
}

TEST_P(WinsockUnderTheManager, AManagerConnectionReachesTheListener) {
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(0, Manager()->CreateLocalConnection(&c));
  c->SetProperty("__DriverName", "Winsock");
  c->SetProperty("__Location", "127.0.0.1");
  c->SetProperty("__ApplicationName", port_.c_str());
  ASSERT_EQ(0, c->Connect());
  SMIMSG* request = c->CreateMessage();
  // 41 is the number WaitForReply below asks for, so the two must agree.
  request->InitRequest(kEchoService, 41);
  // Adds the four characters without a terminating null, which is why the reply's block is read
  // back with an explicit length of 4.
  for (char ch : std::string("ping")) shmi_DataBlob_addByte(request->Blob(), static_cast<uint8_t>(ch));
  ASSERT_EQ(0, c->Send(request, 1));
  SMIMSG* reply = nullptr;
  ASSERT_EQ(0, c->WaitForReply(41, &reply));
  ASSERT_NE(nullptr, reply);
  DataIter* body = nullptr;
  reply->GetBodyIterator(&body);
  EXPECT_EQ("ping", std::string(reinterpret_cast<const char*>(shmi_DataIter_GetBlockPointer(body)), 4));
  shmi_DataIter_Release(body);
  reply->Release();
  request->Release();
  c->Disconnect();
  c->Release();
}

// "0" gives every accepted connection a reader thread, "1" hands its socket to the watch manager.
INSTANTIATE_TEST_SUITE_P(Modes, WinsockUnderTheManager, ::testing::Values("0", "1"));

// Needs no listener, so it stands outside the fixture and starts and cleans up Winsock itself.
TEST(WinsockUnderTheManagerClient, ARefusingPortNamesTheServiceAfterMaxRetry) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  const std::string port = FreePort();
  SMI_CONNECTION* c = nullptr;
  ASSERT_EQ(0, Manager()->CreateLocalConnection(&c));
  c->SetProperty("__DriverName", "Winsock");
  c->SetProperty("__Location", "127.0.0.1");
  c->SetProperty("__ApplicationName", port.c_str());
  c->SetProperty("MaxRetry", "3");
  EXPECT_EQ(SMI_E_SERVER_NOT_FOUND, c->Connect());
  // The text is searched for the port, since the port was given as the application name. It is
  // read before Release, while the connection is still held.
  EXPECT_NE(std::string::npos, std::string(c->GetErrorText()).find(port)) << c->GetErrorText();
  c->Release();
  WSACleanup();
}

}  // namespace
