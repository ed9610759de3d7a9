// A socket that wakes a thread out of a select: a non-blocking datagram
// socket on the loopback address, connected to itself, so that one byte
// sent on it makes it readable.
#ifndef KV_DOB_TRANSPORTS_WAKE_SOCKET_H
#define KV_DOB_TRANSPORTS_WAKE_SOCKET_H

#include <winsock.h>

// A new wake socket; INVALID_SOCKET when any step fails.
SOCKET transport_wake_socket();

#endif
