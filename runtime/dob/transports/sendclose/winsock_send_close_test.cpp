// Sends racing the close of a Winsock connection (the program's send() and
// close() of send_close_hooks.h): bytes reaching the socket put at the
// closed number are this connection's data on a reused descriptor.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "send_close_hooks.h"
#include "transport_test_support.h"
#include "winsock_connection.h"

namespace {

using transporttest::Eventually;

SMIMSG* Message(const std::string& body) {
  SMIMSG* m = smi_new_message(0);
  m->InitRequest(3, 9);
  for (char c : body) shmi_DataBlob_addByte(m->Blob(), static_cast<uint8_t>(c));
  return m;
}

TEST(WinsockSendClose, NoSendReachesTheDescriptorAfterTheCloseAndTheLastSenderClosesIt) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  SOCKET listening = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ws_bind(listening, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
  ASSERT_EQ(0, ws_listen(listening, 1));
  int n = sizeof a;
  ws_getsockname(listening, reinterpret_cast<SOCKADDR*>(&a), &n);
  const std::string port = std::to_string(ws_ntohs(a.sin_port));

  transporttest::Owner owner;
  transporttest::Sink sink;
  auto* connection = new DKV_WINSOCK_CONNECTION(&owner);
  connection->AddRef();
  connection->SetReceiveSink(&sink);
  SMI_CONNECT_INFO info{10, "127.0.0.1", port.c_str()};
  ASSERT_EQ(0, connection->Connect(&info));
  SOCKET peer = ws_accept(listening, nullptr, nullptr);
  ASSERT_NE(INVALID_SOCKET, peer);
  sendclose::Watch(static_cast<int>(connection->Socket()));

  // Four sends wait inside the call, four more keep sending until the
  // connection refuses them.
  constexpr int kHeld = 4, kRunning = 4;
  std::vector<std::thread> senders;
  std::atomic<int> heldResults[kHeld];
  for (int i = 0; i < kHeld; ++i) {
    senders.emplace_back([&, i] {
      sendclose::HoldThisThread();
      SMIMSG* m = Message("held " + std::to_string(i));
      heldResults[i] = connection->Send(m);
      m->Release();
    });
  }
  ASSERT_TRUE(Eventually([] { return sendclose::Held() == kHeld; }));
  std::atomic<int> refused{0};
  for (int i = 0; i < kRunning; ++i) {
    senders.emplace_back([&] {
      SMIMSG* m = Message("running");
      while (connection->Send(m) == 0) {
      }
      ++refused;
      m->Release();
    });
  }

  // The peer ends the connection with its control frame and reads to the end.
  uint8_t frame[kWinsockHeaderSize];
  winsock_encode_header(WinsockHeader{kWinsockProtocol, 0, kWinsockControlCode, 0}, frame);
  ASSERT_EQ(static_cast<int>(sizeof frame), ws_send(peer, reinterpret_cast<char*>(frame), sizeof frame, 0));
  ws_shutdown(peer, SD_SEND);
  char piece[4096];
  while (ws_recv(peer, piece, sizeof piece, 0) > 0) {
  }
  connection->WaitForDisconnect();
  ASSERT_TRUE(Eventually([&] { return refused.load() == kRunning; }));
  SMIMSG* late = Message("late");
  EXPECT_EQ(9970, connection->Send(late));
  late->Release();

  // The connection is closed for its user; the held sends go on now.
  sendclose::Release();
  for (std::thread& t : senders) t.join();

  sendclose::Watch(-1);
  EXPECT_EQ("", sendclose::TakeReplacementBytes());
  EXPECT_FALSE(sendclose::ClosedWhileSending());
  EXPECT_EQ(1, sendclose::Closes());
  for (auto& r : heldResults) EXPECT_EQ(9958, r.load());

  closesocket(peer);
  closesocket(listening);
  connection->Release();
  EXPECT_TRUE(Eventually([&] { return owner.references() == 1; }));
  WSACleanup();
}

}  // namespace
