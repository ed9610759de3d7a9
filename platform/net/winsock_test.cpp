#include "winsock.h"

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <thread>
#include <vector>

namespace {

class Winsock : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
  }
  void TearDown() override { WSACleanup(); }

  static SOCKADDR_IN Loopback(u_short port) {
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    a.sin_port = ws_htons(port);
    a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
    return a;
  }
  // A listening socket on a port the system chose, and that port.
  static SOCKET Listener(u_short* port) {
    SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN a = Loopback(0);
    if (ws_bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0 || ws_listen(s, 5) != 0) return INVALID_SOCKET;
    int n = sizeof a;
    ws_getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &n);
    *port = ws_ntohs(a.sin_port);
    return s;
  }
  // A connected pair over loopback: client and accepted end.
  static void Pair(SOCKET* client, SOCKET* server) {
    u_short port = 0;
    SOCKET l = Listener(&port);
    *client = ws_socket(AF_INET, SOCK_STREAM, 0);
    SOCKADDR_IN a = Loopback(port);
    ASSERT_EQ(0, ws_connect(*client, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
    *server = ws_accept(l, nullptr, nullptr);
    ASSERT_NE(INVALID_SOCKET, *server);
    closesocket(l);
  }
};

TEST_F(Winsock, StreamsBytesBetweenAConnectedPair) {
  SOCKET c, s;
  Pair(&c, &s);
  ASSERT_EQ(5, ws_send(c, "hello", 5, 0));
  char buf[16] = {};
  ASSERT_EQ(5, ws_recv(s, buf, sizeof buf, 0));
  EXPECT_STREQ("hello", buf);
  // After the peer shut its sending side down, a receive answers 0.
  ASSERT_EQ(0, ws_shutdown(c, SD_SEND));
  EXPECT_EQ(0, ws_recv(s, buf, sizeof buf, 0));
  closesocket(c);
  closesocket(s);
}

TEST_F(Winsock, ErrorsAreWsaCodes) {
  // A refused port: bind one, close it, connect to it.
  u_short port = 0;
  SOCKET l = Listener(&port);
  closesocket(l);
  SOCKET c = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a = Loopback(port);
  EXPECT_EQ(SOCKET_ERROR, ws_connect(c, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
  EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
  closesocket(c);
  // A receive time-out is WSAETIMEDOUT, not "would block".
  SOCKET s;
  Pair(&c, &s);
  DWORD ms = 1;
  ASSERT_EQ(0, ws_setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&ms), sizeof ms));
  char buf[4];
  EXPECT_EQ(SOCKET_ERROR, ws_recv(s, buf, sizeof buf, 0));
  EXPECT_EQ(WSAETIMEDOUT, WSAGetLastError());
  // A non-blocking socket with nothing to read would block.
  u_long on = 1;
  ASSERT_EQ(0, ioctlsocket(s, FIONBIO, &on));
  EXPECT_EQ(SOCKET_ERROR, ws_recv(s, buf, sizeof buf, 0));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  // Sending into a stream the peer has reset fails without a signal.
  LINGER abort{1, 0};
  ws_setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&abort), sizeof abort);
  closesocket(c);
  int r = 0;
  for (int i = 0; i < 100 && r != SOCKET_ERROR; ++i) r = ws_send(s, "x", 1, 0);
  EXPECT_EQ(SOCKET_ERROR, r);
  EXPECT_EQ(WSAECONNRESET, WSAGetLastError());
  closesocket(s);
  EXPECT_EQ(SOCKET_ERROR, closesocket(s));
  EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

TEST_F(Winsock, OptionsTakeWindowsValues) {
  SOCKET s = ws_socket(AF_INET, SOCK_STREAM, 0);
  struct Case {
    int level, name, value;
  } cases[] = {{SOL_SOCKET, SO_RCVBUF, 4096}, {SOL_SOCKET, SO_SNDBUF, 8192}, {IPPROTO_TCP, TCP_NODELAY, 1},
               {SOL_SOCKET, SO_KEEPALIVE, 1}, {SOL_SOCKET, SO_RCVTIMEO, 1500}};
  for (const Case& c : cases) {
    ASSERT_EQ(0, ws_setsockopt(s, c.level, c.name, reinterpret_cast<const char*>(&c.value), 4)) << c.name;
    int got = -1, n = 4;
    ASSERT_EQ(0, ws_getsockopt(s, c.level, c.name, reinterpret_cast<char*>(&got), &n)) << c.name;
    if (c.name == SO_RCVBUF || c.name == SO_SNDBUF) {
      EXPECT_GE(got, c.value) << c.name;
    } else {
      EXPECT_EQ(c.value != 0, got != 0) << c.name;
      if (c.name == SO_RCVTIMEO) {
        EXPECT_EQ(c.value, got);
      }
    }
  }
  int type = 0, n = 4;
  ASSERT_EQ(0, ws_getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &n));
  EXPECT_EQ(SOCK_STREAM, type);
  EXPECT_EQ(SOCKET_ERROR, ws_setsockopt(s, SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&type), 4));
  EXPECT_EQ(WSAENOPROTOOPT, WSAGetLastError());
  closesocket(s);
}

TEST_F(Winsock, ListeningPortsRebindWhileOldConnectionsLinger) {
  u_short port = 0;
  SOCKET l = Listener(&port);
  SOCKET c = ws_socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN a = Loopback(port);
  ASSERT_EQ(0, ws_connect(c, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
  SOCKET s = ws_accept(l, nullptr, nullptr);
  // The server closes first, so its end of the connection waits in TIME_WAIT.
  closesocket(s);
  char b;
  ws_recv(c, &b, 1, 0);
  closesocket(c);
  closesocket(l);
  SOCKET again = ws_socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(0, ws_bind(again, reinterpret_cast<SOCKADDR*>(&a), sizeof a)) << WSAGetLastError();
  closesocket(again);
}

// A datagram socket's port is its own: a second bind to it is refused, and
// sockets bound to port 0 at the same time never get the same port (were
// one shared, a datagram sent to one socket would reach the other).
TEST_F(Winsock, DatagramPortsAreNeverShared) {
  SOCKET first = ws_socket(AF_INET, SOCK_DGRAM, 0);
  SOCKADDR_IN a = Loopback(0);
  ASSERT_EQ(0, ws_bind(first, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
  int n = sizeof a;
  ASSERT_EQ(0, ws_getsockname(first, reinterpret_cast<SOCKADDR*>(&a), &n));
  SOCKET second = ws_socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_EQ(SOCKET_ERROR, ws_bind(second, reinterpret_cast<SOCKADDR*>(&a), sizeof a));
  EXPECT_EQ(WSAEADDRINUSE, WSAGetLastError());
  closesocket(second);
  closesocket(first);

  // Enough sockets that ports handed out again would meet almost surely.
  constexpr int kSockets = 800;
  std::vector<SOCKET> sockets;
  std::set<u_short> ports;
  for (int i = 0; i < kSockets; ++i) {
    SOCKET s = ws_socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_NE(INVALID_SOCKET, s);
    sockets.push_back(s);
    SOCKADDR_IN any = Loopback(0);
    ASSERT_EQ(0, ws_bind(s, reinterpret_cast<SOCKADDR*>(&any), sizeof any)) << WSAGetLastError();
    int length = sizeof any;
    ASSERT_EQ(0, ws_getsockname(s, reinterpret_cast<SOCKADDR*>(&any), &length));
    EXPECT_TRUE(ports.insert(ws_ntohs(any.sin_port)).second) << "port " << ws_ntohs(any.sin_port) << " given twice";
  }
  for (SOCKET s : sockets) closesocket(s);
}

TEST_F(Winsock, SelectKeepsTheReadySocketsOfEachSet) {
  SOCKET c1, s1, c2, s2;
  Pair(&c1, &s1);
  Pair(&c2, &s2);
  ws_send(c2, "x", 1, 0);
  ws_fd_set read;
  WS_FD_ZERO(&read);
  WS_FD_SET(s1, &read);
  WS_FD_SET(s2, &read);
  WS_FD_SET(s2, &read);  // a socket is in a set once
  EXPECT_EQ(2u, read.fd_count);
  ws_fd_set write;
  WS_FD_ZERO(&write);
  WS_FD_SET(c1, &write);
  ws_timeval wait{5, 0};
  ASSERT_EQ(2, ws_select(0, &read, &write, nullptr, &wait));
  EXPECT_EQ(1u, read.fd_count);
  EXPECT_TRUE(WS_FD_ISSET(s2, &read));
  EXPECT_FALSE(WS_FD_ISSET(s1, &read));
  EXPECT_TRUE(WS_FD_ISSET(c1, &write));
  // Nothing readable: a 500 µs select answers 0.
  WS_FD_ZERO(&read);
  WS_FD_SET(s1, &read);
  ws_timeval brief{0, 500};
  EXPECT_EQ(0, ws_select(0, &read, nullptr, nullptr, &brief));
  EXPECT_EQ(0u, read.fd_count);
  // No socket at all is an error.
  EXPECT_EQ(SOCKET_ERROR, ws_select(0, &read, nullptr, nullptr, &brief));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
  WS_FD_SET(s1, &read);
  WS_FD_CLR(s1, &read);
  EXPECT_EQ(0u, read.fd_count);
  for (SOCKET s : {c1, s1, c2, s2}) closesocket(s);
}

TEST_F(Winsock, NamesAndServices) {
  HOSTENT* h = ws_gethostbyname("localhost");
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(AF_INET, h->h_addrtype);
  EXPECT_EQ(4, h->h_length);
  u_long first;
  memcpy(&first, h->h_addr, 4);
  EXPECT_EQ(ws_htonl(INADDR_LOOPBACK), first);
  EXPECT_EQ(nullptr, ws_gethostbyname("no-such-host.invalid"));
  EXPECT_EQ(WSAHOST_NOT_FOUND, WSAGetLastError());
  // Each thread has its own host entry.
  HOSTENT* other = nullptr;
  std::thread([&] { other = ws_gethostbyname("127.0.0.1"); }).join();
  EXPECT_NE(h, other);
  SERVENT* sv = ws_getservbyname("http", "tcp");
  ASSERT_NE(nullptr, sv);
  EXPECT_EQ(80, ws_ntohs(static_cast<u_short>(sv->s_port)));
  EXPECT_EQ(nullptr, ws_getservbyname("nosuchservice", "tcp"));
  struct Case {
    const char* text;
    unsigned long value;
  } cases[] = {{"127.0.0.1", ws_htonl(0x7F000001)}, {"10.1.2.3", ws_htonl(0x0A010203)}, {"localhost", INADDR_NONE},
               {"1.2.3.4.5", INADDR_NONE}};
  for (const Case& c : cases) EXPECT_EQ(c.value, ws_inet_addr(c.text)) << c.text;
  EXPECT_EQ(0x3412, ws_htons(0x1234));
  EXPECT_EQ(0x78563412ul, ws_htonl(0x12345678));
}

}  // namespace

TEST(WinsockStart, SocketsNeedStartUp) {
  EXPECT_EQ(INVALID_SOCKET, ws_socket(AF_INET, SOCK_STREAM, 0));
  EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}
