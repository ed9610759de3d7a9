// The session service behind a "Winsock" and a "NamedPipes" listener,
// driven by the independent peer (tools/dobpeer) over loopback TCP and a
// pipe: what it answers before a logon, requests pipelined behind a failed
// logon, and that it keeps serving. (A logon that succeeds, one refused by
// the application and the requests behind both are dkvsess_service_logon_test's.)
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dob/api/dkvsess.h"
#include "dob/transports/frame_peer.h"
#include "dob/transports/transport_test_support.h"
#include "dob/smi/smi_test_support.h"

namespace {

using transporttest::FramePeer;

SMI_SERVICE_MANAGER* Manager() {
  SMI_SERVICE_MANAGER* m = nullptr;
  smi_get_service_manager(&m);
  return m;
}

const std::string kText = "0000000231" "00";  // the string "1"

// A logon whose body ends too early, and pipelined behind it requests that
// need one: the failed logon lets none of them run.
std::vector<std::string> BehindALogon() {
  const std::string connect = kText + kText + kText;
  return {"1:0:" + connect, "12:0:01", "3:0:" + kText + "0000000243" "00", "15:0:" + kText + "01", "12:1:01", "99:0:"};
}

void ExpectRefusedBehindALogon(const std::vector<std::string>& lines) {
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("session-error 1 ", 0), 0u) << lines[0];
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(lines[i].rfind("session-error " + std::to_string(i + 1) + " ", 0), 0u) << lines[i];
    EXPECT_NE(lines[i].find("E15"), std::string::npos) << lines[i];
  }
  EXPECT_NE(lines[4].find("E09"), std::string::npos) << lines[4];
  EXPECT_NE(lines[5].find("E01"), std::string::npos) << lines[5];
}

class SessionOverTcp : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    Manager()->SetService(0, nullptr);
    dkvsess_register_factory(Manager());
    ASSERT_EQ(0, transporttest::LoopbackListener(Manager(), &port_, &listener_));
    listener_->SetProperty("ThreadPooling", GetParam());
    ASSERT_EQ(0, listener_->StartListening(0));
  }
  void TearDown() override {
    listener_->StopListening();
    listener_->CloseAllConnections();
    listener_->Release();
    Manager()->SetService(0, nullptr);
    WSACleanup();
  }
  // The peer's lines for the requests (code:version:body-hex each).
  std::vector<std::string> Ask(const std::vector<std::string>& requests) {
    FramePeer peer;
    std::vector<std::string> args = {"connect", port_, "session"};
    args.insert(args.end(), requests.begin(), requests.end());
    EXPECT_TRUE(peer.Start(args));
    return peer.Rest();
  }

  SMI_LISTENER* listener_ = nullptr;
  std::string port_;
};

TEST_P(SessionOverTcp, BeforeALogonOnlyTheLogonIsTaken) {
  ExpectRefusedBehindALogon(Ask(BehindALogon()));
  // The server still serves a new connection.
  const std::vector<std::string> again = Ask({"13:0:00"});
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again[0].find("E15"), std::string::npos) << again[0];
}

INSTANTIATE_TEST_SUITE_P(Modes, SessionOverTcp, ::testing::Values("0", "1"));

class SessionOverPipes : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager()->SetService(0, nullptr);
    dkvsess_register_factory(Manager());
    ASSERT_EQ(0, Manager()->CreateLocalListener(&listener_));
    listener_->SetProperty("__DriverName", "NamedPipes");
    listener_->SetProperty("__ApplicationName", "sessions");
    ASSERT_EQ(0, listener_->StartListening(0));
  }
  void TearDown() override {
    listener_->StopListening();
    listener_->CloseAllConnections();
    Manager()->RemoveListener(listener_);
    Manager()->SetService(0, nullptr);
  }
  static std::vector<std::string> Ask(const std::vector<std::string>& requests) {
    std::string command = "python3 " + std::string(KV_TOOLS_DIR) + "/dobpeer/pipewire.py session sessions";
    for (const std::string& r : requests) command += " " + r;
    std::vector<std::string> lines;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return lines;
    char line[1024];
    while (fgets(line, sizeof line, p)) lines.emplace_back(line, strcspn(line, "\n"));
    pclose(p);
    return lines;
  }

  SMI_LISTENER* listener_ = nullptr;
  transporttest::PrivatePipeFolder pipes_;
};

TEST_F(SessionOverPipes, BeforeALogonOnlyTheLogonIsTaken) {
  ExpectRefusedBehindALogon(Ask(BehindALogon()));
  const std::vector<std::string> again = Ask({"13:0:00"});
  ASSERT_FALSE(again.empty());
  EXPECT_NE(again[0].find("E15"), std::string::npos) << again[0];
}

}  // namespace
