// Test support: a listening Windows Sockets socket on the loopback address
// at a port the system chose, and a connected pair made through one.
#pragma once
#include <winsock.h>

namespace kvtest {

// The socket (INVALID_SOCKET when it could not be made), its address in *at.
inline SOCKET loopback_listener(SOCKADDR_IN* at, int backlog) {
  SOCKET l = ws_socket(AF_INET, SOCK_STREAM, 0);
  *at = SOCKADDR_IN{};
  at->sin_family = AF_INET;
  at->sin_addr.s_addr = ws_htonl(INADDR_LOOPBACK);
  int length = sizeof *at;
  if (l == INVALID_SOCKET || ws_bind(l, reinterpret_cast<SOCKADDR*>(at), sizeof *at) != 0 ||
      ws_listen(l, backlog) != 0 || ws_getsockname(l, reinterpret_cast<SOCKADDR*>(at), &length) != 0) {
    if (l != INVALID_SOCKET) closesocket(l);
    return INVALID_SOCKET;
  }
  return l;
}

// A connected pair of stream sockets on the loopback address: *connecting
// made the connection, *accepted was accepted for it; false (both
// INVALID_SOCKET or what could be made) when the pair could not be made.
inline bool loopback_pair(SOCKET* connecting, SOCKET* accepted) {
  SOCKADDR_IN at;
  *accepted = INVALID_SOCKET;
  *connecting = INVALID_SOCKET;
  SOCKET l = loopback_listener(&at, 1);
  if (l == INVALID_SOCKET) return false;
  *connecting = ws_socket(AF_INET, SOCK_STREAM, 0);
  if (*connecting != INVALID_SOCKET && ws_connect(*connecting, reinterpret_cast<SOCKADDR*>(&at), sizeof at) == 0)
    *accepted = ws_accept(l, nullptr, nullptr);
  closesocket(l);
  return *accepted != INVALID_SOCKET;
}

}  // namespace kvtest
