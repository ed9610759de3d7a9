// The host side of Windows Sockets: BSD socket calls with the Windows
// values of their arguments. Each answers -1 (or null) on failure after
// recording the WSAE code of the calling thread (kvnet_set_error). The
// IPv4 socket address has the same 16-byte layout on both sides.
#ifndef KVPLAT_NET_POSIX_SOCKETS_H
#define KVPLAT_NET_POSIX_SOCKETS_H

#include <stdint.h>

namespace kvnet {

// Implemented beside WSAGetLastError.
void set_error(int wsaCode);
bool started();

// The WSAE code of errno.
int wsa_code(int error);

int open_socket(int family, int type, int protocol);
int close_socket(int fd);
int bind_socket(int fd, const void* address, int length);
int listen_socket(int fd, int backlog);
int accept_socket(int fd, void* address, int* length);
int connect_socket(int fd, const void* address, int length);
int send_bytes(int fd, const char* buffer, int length, int flags);
int recv_bytes(int fd, char* buffer, int length, int flags);
// A receive that does not wait: WSAEWOULDBLOCK when no bytes are there.
int recv_ready(int fd, char* buffer, int length);
int shutdown_socket(int fd, int how);
int socket_name(int fd, void* address, int* length);
int set_option(int fd, int level, int name, const char* value, int length);
int get_option(int fd, int level, int name, char* value, int* length);
int control(int fd, long command, uint32_t* argument);

// One entry of a select: the descriptor, what is asked (bit 0 read, 1
// write, 2 exception) and what was found.
struct SelectEntry {
  int fd;
  int asked;
  int found;
};
// -1 waits without limit. The number of entries with something found.
// At most kMostSelectEntries (a select's three sets of 64).
constexpr int kMostSelectEntries = 3 * 64;
int select_entries(SelectEntry* entries, int count, int64_t timeoutMicroseconds);

// Host and service look-ups into the calling thread's records; the
// records' layouts are given by the caller as plain fields.
struct HostAnswer {
  const char* name;
  int count;
  const uint32_t* addresses;  // network order
};
bool lookup_host(const char* name, HostAnswer* answer);
struct ServiceAnswer {
  const char* name;
  const char* protocol;
  uint16_t port;  // network order
};
bool lookup_service(const char* name, const char* protocol, ServiceAnswer* answer);
uint32_t parse_address(const char* text);

}  // namespace kvnet

#endif
