// The Windows Sockets calls: a SOCKET is the host descriptor; the work is
// done on the host side (posix_sockets.cpp), here the Windows records are
// filled.
#include <vector>

#include "posix_sockets.h"
#include "winsock.h"

namespace {

int fd_of(SOCKET s) { return s == INVALID_SOCKET ? -1 : static_cast<int>(s); }

// Records the error itself, so a caller only returns its own failure value. The upper limit is the
// largest int, so the cast in fd_of keeps the value.
bool valid(SOCKET s) {
  if (s != INVALID_SOCKET && s <= 0x7FFFFFFF) return true;
  kvnet::set_error(WSAENOTSOCK);
  return false;
}

}  // namespace

SOCKET WINAPI ws_socket(int af, int type, int protocol) {
  const int fd = kvnet::open_socket(af, type, protocol);
  return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

int WINAPI closesocket(SOCKET s) { return valid(s) ? kvnet::close_socket(fd_of(s)) : SOCKET_ERROR; }

int WINAPI ws_bind(SOCKET s, const SOCKADDR* name, int namelen) {
  if (!valid(s)) return SOCKET_ERROR;
  // A length below a full IPv4 address is refused before the host side reads the record.
  if (!name || namelen < static_cast<int>(sizeof(SOCKADDR_IN))) {
    kvnet::set_error(WSAEFAULT);
    return SOCKET_ERROR;
  }
  return kvnet::bind_socket(fd_of(s), name, namelen);
}

int WINAPI ws_listen(SOCKET s, int backlog) { return valid(s) ? kvnet::listen_socket(fd_of(s), backlog) : SOCKET_ERROR; }

SOCKET WINAPI ws_accept(SOCKET s, SOCKADDR* addr, int* addrlen) {
  if (!valid(s)) return INVALID_SOCKET;
  // Without an address buffer the length is dropped too, so the host side is given both or, for a
  // null addr, neither.
  const int fd = kvnet::accept_socket(fd_of(s), addr, addr ? addrlen : nullptr);
  return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

int WINAPI ws_connect(SOCKET s, const SOCKADDR* name, int namelen) {
  if (!valid(s)) return SOCKET_ERROR;
  if (!name || namelen < static_cast<int>(sizeof(SOCKADDR_IN))) {
    kvnet::set_error(WSAEFAULT);
    return SOCKET_ERROR;
  }
  return kvnet::connect_socket(fd_of(s), name, namelen);
}

int WINAPI ws_send(SOCKET s, const char* buf, int len, int flags) {
  return valid(s) ? kvnet::send_bytes(fd_of(s), buf, len, flags) : SOCKET_ERROR;
}

int WINAPI ws_recv(SOCKET s, char* buf, int len, int flags) {
  return valid(s) ? kvnet::recv_bytes(fd_of(s), buf, len, flags) : SOCKET_ERROR;
}

int WINAPI ws_shutdown(SOCKET s, int how) { return valid(s) ? kvnet::shutdown_socket(fd_of(s), how) : SOCKET_ERROR; }

int WINAPI ws_getsockname(SOCKET s, SOCKADDR* name, int* namelen) {
  return valid(s) ? kvnet::socket_name(fd_of(s), name, namelen) : SOCKET_ERROR;
}

int WINAPI ws_setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  return valid(s) ? kvnet::set_option(fd_of(s), level, optname, optval, optlen) : SOCKET_ERROR;
}

int WINAPI ws_getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  return valid(s) ? kvnet::get_option(fd_of(s), level, optname, optval, optlen) : SOCKET_ERROR;
}

int WINAPI ioctlsocket(SOCKET s, long cmd, u_long* argp) {
  if (!valid(s)) return SOCKET_ERROR;
  // The host side works on 32 bits, so the argument goes through a copy whatever the width of
  // u_long. The caller's value changes only on success.
  uint32_t v = argp ? static_cast<uint32_t>(*argp) : 0;
  const int r = kvnet::control(fd_of(s), cmd, argp ? &v : nullptr);
  if (r == 0 && argp) *argp = v;
  return r;
}

int WINAPI __WSAFDIsSet(SOCKET s, ws_fd_set* set) {
  for (u_int i = 0; set && i < set->fd_count; ++i) {
    if (set->fd_array[i] == s) return 1;
  }
  return 0;
}

static_assert(3 * WS_FD_SETSIZE <= kvnet::kMostSelectEntries, "a select's sets fit the platform's entries");

// Merges the three sets into one entry per descriptor, waits once, then cuts each set down to the
// sockets found. For example, socket 5 in readfds and writefds becomes one entry with asked 1 | 2
// = 3; if found is 1, it stays in readfds and leaves writefds. The first argument is ignored.
int WINAPI ws_select(int, ws_fd_set* readfds, ws_fd_set* writefds, ws_fd_set* exceptfds, const ws_timeval* timeout) {
  ws_fd_set* sets[3] = {readfds, writefds, exceptfds};
  kvnet::SelectEntry entries[3 * WS_FD_SETSIZE];
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    // Checked before the set is read: with at most WS_FD_SETSIZE sockets from each set, entries
    // cannot overflow.
    if (sets[k]->fd_count > WS_FD_SETSIZE) {
      kvnet::set_error(WSAEINVAL);
      return SOCKET_ERROR;
    }
    for (u_int i = 0; i < sets[k]->fd_count; ++i) {
      const SOCKET s = sets[k]->fd_array[i];
      if (!valid(s)) return SOCKET_ERROR;
      // Looks for an entry that already holds this descriptor, from an earlier set or a duplicate
      // in this one, and adds the new bit to it.
      int j = 0;
      while (j < count && entries[j].fd != fd_of(s)) ++j;
      if (j == count) entries[count++] = {fd_of(s), 0, 0};
      entries[j].asked |= 1 << k;
    }
  }
  // A null time-out keeps -1, which waits without limit, while a zero one gives 0.
  int64_t micro = -1;
  if (timeout) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) {
      kvnet::set_error(WSAEINVAL);
      return SOCKET_ERROR;
    }
    // Widened before multiplying: 3000 seconds make 3000000000 microseconds, more than 32 signed
    // bits hold.
    micro = static_cast<int64_t>(timeout->tv_sec) * 1000000 + timeout->tv_usec;
  }
  const int r = kvnet::select_entries(entries, count, micro);
  // On failure the sets stay as the caller filled them.
  if (r < 0) return SOCKET_ERROR;
  for (int k = 0; k < 3; ++k) {
    if (!sets[k]) continue;
    // Compacts in place: kept never passes i, so no socket is overwritten before it is looked at.
    // {5, 7, 9} with only 7 found becomes {7} with a count of 1.
    u_int kept = 0;
    for (u_int i = 0; i < sets[k]->fd_count; ++i) {
      const SOCKET s = sets[k]->fd_array[i];
      for (int j = 0; j < count; ++j) {
        if (entries[j].fd == fd_of(s) && (entries[j].found & (1 << k))) {
          sets[k]->fd_array[kept++] = s;
          break;
        }
      }
    }
    sets[k]->fd_count = kept;
  }
  return r;
}

// The answer lives in records of the calling thread: the next successful call on that thread
// overwrites it, and the caller must not free it.
HOSTENT* WINAPI ws_gethostbyname(const char* name) {
  thread_local HOSTENT t_host;
  thread_local std::vector<char*> t_list;
  thread_local std::vector<uint32_t> t_addresses;
  thread_local char* t_no_aliases[1] = {nullptr};
  if (!name) {
    kvnet::set_error(WSAEFAULT);
    return nullptr;
  }
  kvnet::HostAnswer a{};
  if (!kvnet::lookup_host(name, &a)) return nullptr;
  // The addresses are all copied before pointers to them are taken, because a vector that grows
  // later could move them and leave the list dangling.
  t_addresses.assign(a.addresses, a.addresses + a.count);
  t_list.clear();
  for (uint32_t& v : t_addresses) t_list.push_back(reinterpret_cast<char*>(&v));
  // The null ends the list, which carries no count: two addresses give two pointers and a null.
  t_list.push_back(nullptr);
  t_host.h_name = const_cast<char*>(a.name);
  t_host.h_aliases = t_no_aliases;
  t_host.h_addrtype = AF_INET;
  t_host.h_length = 4;
  t_host.h_addr_list = t_list.data();
  return &t_host;
}

// Fills one record per thread, as the host look-up does. Only a null name is refused here; proto
// is passed on as it is.
SERVENT* WINAPI ws_getservbyname(const char* name, const char* proto) {
  thread_local SERVENT t_service;
  thread_local char* t_no_aliases[1] = {nullptr};
  if (!name) {
    kvnet::set_error(WSAEFAULT);
    return nullptr;
  }
  kvnet::ServiceAnswer a{};
  if (!kvnet::lookup_service(name, proto, &a)) return nullptr;
  t_service.s_name = const_cast<char*>(a.name);
  t_service.s_aliases = t_no_aliases;
  // The port stays in network order and only its type changes. On a little-endian host port 443,
  // 0x01BB, is held as 0xBB01, so s_port can be negative with the right bits.
  t_service.s_port = static_cast<short>(a.port);
  t_service.s_proto = const_cast<char*>(a.protocol);
  return &t_service;
}

unsigned long WINAPI ws_inet_addr(const char* cp) { return cp ? kvnet::parse_address(cp) : INADDR_NONE; }

// Swaps the bytes: 0x1234 gives 0x12 | 0x123400, and the cast drops the top part, leaving 0x3412.
u_short WINAPI ws_htons(u_short v) { return static_cast<u_short>((v >> 8) | (v << 8)); }
u_short WINAPI ws_ntohs(u_short v) { return ws_htons(v); }
// Each mask picks one byte of the low 32 bits, so a wider u_long gives no stray high bits:
// 0x12345678 becomes 0x78563412. Swapping twice restores the value, so ws_ntohl is the same call.
u_long WINAPI ws_htonl(u_long v) {
  return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | ((v >> 24) & 0xFF);
}
u_long WINAPI ws_ntohl(u_long v) { return ws_htonl(v); }
