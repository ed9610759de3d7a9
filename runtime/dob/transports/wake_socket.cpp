/*
 * Builds the socket in one chain of calls; the caller owns the finished result.
 */
#include "wake_socket.h"

SOCKET transport_wake_socket() {
  SOCKET s = ws_socket(AF_INET, SOCK_DGRAM, 0);
  if (s == INVALID_SOCKET) return s;
  SOCKADDR_IN a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  int length = sizeof a;
  u_long on = 1;
  // Order matters: bind replaces port 0 with a free one, getsockname stores it in a, and connect
  // needs it there.
  if (ws_bind(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0 ||
      ws_getsockname(s, reinterpret_cast<SOCKADDR*>(&a), &length) != 0 ||
      ws_connect(s, reinterpret_cast<SOCKADDR*>(&a), sizeof a) != 0 || ioctlsocket(s, FIONBIO, &on) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}
