// The tests' loopback ports: a port FreePort gives stays held until a
// listener takes it, and the listener takes it beside the hold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "transport_test_support.h"

namespace {

using transporttest::FreePort;
using transporttest::Manager;

class FreePorts : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  }
  void TearDown() override { WSACleanup(); }
};

// Whether another process binds the port (without SO_REUSEADDR, as most
// programs do): it cannot while the port is held.
bool AnotherProcessBinds(const std::string& port) {
  const std::string command = "python3 -c 'import socket, sys; socket.socket().bind((\"127.0.0.1\", " + port +
                              "))' 2>/dev/null";
  return system(command.c_str()) == 0;
}

TEST_F(FreePorts, APortStaysHeldAndAListenerTakesItBesideTheHold) {
  const std::string first = FreePort(), second = FreePort();
  ASSERT_NE(first, "0");
  EXPECT_NE(first, second);
  EXPECT_FALSE(AnotherProcessBinds(first));
  EXPECT_FALSE(AnotherProcessBinds(second));
  // A connection finds nothing listening there yet.
  SMI_CONNECTION* refused = nullptr;
  ASSERT_EQ(0, Manager()->CreateLocalConnection(&refused));
  refused->SetProperty("__DriverName", "Winsock");
  refused->SetProperty("__Location", "127.0.0.1");
  refused->SetProperty("__ApplicationName", first.c_str());
  EXPECT_EQ(SMI_E_SERVER_NOT_FOUND, refused->Connect());
  refused->Release();
  // A listener of either mode listens on a held port and is reached there.
  for (const char* pooling : {"0", "1"}) {
    SCOPED_TRACE(pooling);
    std::string port;
    SMI_LISTENER* listener = nullptr;
    SMI_CONNECTION* client = nullptr;
    EXPECT_EQ(0, transporttest::ListenAndConnect(pooling, &port, &listener, &client));
    EXPECT_FALSE(AnotherProcessBinds(port));
    if (client) {
      client->Disconnect();
      client->Release();
    }
    if (listener) {
      listener->StopListening();
      listener->CloseAllConnections();
      listener->Release();
    }
  }
}

}  // namespace
