// Windows Sockets over the host's BSD sockets: option and flag values are
// translated, errno becomes a WSAE code, select becomes ppoll, and the name
// look-ups use the reentrant resolver calls.
#include "posix_sockets.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kvnet {
namespace {

// The Windows option values this layer knows (level SOL_SOCKET, 0xFFFF).
constexpr int kWinSolSocket = 0xFFFF;
// TCP options have their own level and are handled apart from the table below, which is for the
// socket level.
constexpr int kWinTcp = 6;
constexpr int kWinTcpNoDelay = 1;
// Tells how a value is converted between the two systems: buffer sizes are halved on reading,
// time-outs change between milliseconds and timeval, linger has fields of another width, and an
// error code is translated and can't be set.
enum Kind { kInt, kBufferSize, kMilliseconds, kLinger, kErrorCode };
struct Option {
  int windows;
  int host;
  Kind kind;
};
// Pairs the Windows number of an option with the host's. An option not listed here is refused with
// 10042, so supporting another one takes a row and the right kind.
constexpr Option kSocketOptions[] = {
    {0x0001, SO_DEBUG, kInt},          {0x0002, SO_ACCEPTCONN, kInt}, {0x0004, SO_REUSEADDR, kInt},
    {0x0008, SO_KEEPALIVE, kInt},      {0x0010, SO_DONTROUTE, kInt},  {0x0020, SO_BROADCAST, kInt},
    {0x0080, SO_LINGER, kLinger},      {0x0100, SO_OOBINLINE, kInt},  {0x1001, SO_SNDBUF, kBufferSize},
    {0x1002, SO_RCVBUF, kBufferSize},  {0x1005, SO_SNDTIMEO, kMilliseconds},
    {0x1006, SO_RCVTIMEO, kMilliseconds}, {0x1007, SO_ERROR, kErrorCode}, {0x1008, SO_TYPE, kInt},
};

constexpr long kWinFionread = 0x4004667F;
constexpr long kWinFionbio = static_cast<long>(0x8004667EUL);
constexpr int kWinMsgOob = 1;
constexpr int kWinMsgPeek = 2;

// Returns -1 so that callers can set the error and leave in one statement.
int fail(int code) {
  set_error(code);
  return -1;
}
// Has to be called before anything else that may change errno.
int fail_errno() { return fail(wsa_code(errno)); }

const Option* find_option(int level, int name) {
  if (level != kWinSolSocket) return nullptr;
  for (const Option& o : kSocketOptions) {
    if (o.windows == name) return &o;
  }
  return nullptr;
}

// Windows and host flag values are matched one by one; any other flag is dropped without an error.
int host_flags(int flags) {
  int f = 0;
  if (flags & kWinMsgOob) f |= MSG_OOB;
  if (flags & kWinMsgPeek) f |= MSG_PEEK;
  return f;
}

// Also false when the descriptor can't be queried, so the caller then reports the plain errno.
bool blocking(int fd) {
  const int fl = fcntl(fd, F_GETFL);
  return fl >= 0 && !(fl & O_NONBLOCK);
}

}  // namespace

// The numbers are the WSAE codes. Some host errors share one, and anything not listed becomes
// 10022. EWOULDBLOCK has no case because on Linux it is the same value as EAGAIN, and a second
// label would not compile.
int wsa_code(int error) {
  switch (error) {
    case EINTR: return 10004;
    case EBADF: return 10038;  // not a socket, as Windows reports a closed handle
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EAGAIN: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case EPIPE: return 10054;  // the peer reset the stream
    case ENOBUFS: return 10055;
    case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOTEMPTY: return 10066;
    case EDQUOT: return 10069;
    case ESTALE: return 10070;
    case EREMOTE: return 10071;
    default: return 10022;
  }
}

// The arguments are compared untranslated, since AF_INET, SOCK_STREAM and SOCK_DGRAM have the same
// values on Windows and Linux. A refused request creates no descriptor.
int open_socket(int family, int type, int protocol) {
  if (!started()) return fail(10093);
  if (family != AF_INET) return fail(10047);
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return fail(10044);
  // SOCK_CLOEXEC keeps the socket out of programs started later, which would otherwise hold the
  // connection open after it is closed here.
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, protocol);
  return fd < 0 ? fail_errno() : fd;
}

int close_socket(int fd) {
  // Closing a listening socket ends the accepts blocked on it, as on
  // Windows; the host needs the socket shut down for that.
  int listening = 0;
  socklen_t n = sizeof listening;
  // If the query fails, as for a descriptor that is no socket, the shutdown is skipped and the
  // result of close decides.
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &n) == 0 && listening) shutdown(fd, SHUT_RDWR);
  return close(fd) == 0 ? 0 : fail_errno();
}

int bind_socket(int fd, const void* address, int length) {
  // Windows binds a port whose earlier connections linger in TIME_WAIT.
  // Only streams linger: a datagram socket with the option would share its
  // port with any other such socket (the host hands a port in use out again
  // to a bind to port 0), and datagrams for one reach the other.
  int type = 0;
  socklen_t n = sizeof type;
  const int on = 1;
  // The result of setting the option is not checked; bind itself reports whether the port can be
  // had.
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &n) == 0 && type == SOCK_STREAM)
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  return bind(fd, static_cast<const sockaddr*>(address), static_cast<socklen_t>(length)) == 0 ? 0 : fail_errno();
}

int listen_socket(int fd, int backlog) { return listen(fd, backlog) == 0 ? 0 : fail_errno(); }

// On input *length is the room at address, on output the size of the peer's address. With a null
// length the address is ignored too, so a caller who doesn't want it can pass nulls.
int accept_socket(int fd, void* address, int* length) {
  socklen_t n = length ? static_cast<socklen_t>(*length) : 0;
  int s;
  do {
    // The new socket does not inherit close-on-exec from the listening one, so it is asked for
    // again. An interrupted wait starts over and is not reported as an error.
    s = accept4(fd, static_cast<sockaddr*>(length ? address : nullptr), length ? &n : nullptr, SOCK_CLOEXEC);
  } while (s < 0 && errno == EINTR);
  if (s < 0) return fail_errno();
  if (length) *length = static_cast<int>(n);
  return s;
}

int connect_socket(int fd, const void* address, int length) {
  return connect(fd, static_cast<const sockaddr*>(address), static_cast<socklen_t>(length)) == 0 ? 0 : fail_errno();
}

// May send fewer bytes than asked; the result is the count, and the caller sends the rest.
int send_bytes(int fd, const char* buffer, int length, int flags) {
  ssize_t n;
  do {
    // Without MSG_NOSIGNAL, writing to a stream whose peer has gone would raise SIGPIPE and by
    // default end the process. With it the call fails with EPIPE, which becomes 10054.
    n = send(fd, buffer, static_cast<size_t>(length), host_flags(flags) | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  // EAGAIN has two meanings here. On a non-blocking socket it is 10035, try again later; on a
  // blocking one it means that the send time-out ran out, which is 10060.
  if (n < 0) return (errno == EAGAIN && blocking(fd)) ? fail(10060) : fail_errno();
  return static_cast<int>(n);
}

// A result of 0 for a stream means that the peer has closed its side in good order; it is not an
// error.
int recv_bytes(int fd, char* buffer, int length, int flags) {
  ssize_t n;
  do {
    n = recv(fd, buffer, static_cast<size_t>(length), host_flags(flags));
  } while (n < 0 && errno == EINTR);
  // A blocking socket that waited out its receive time-out.
  if (n < 0) return (errno == EAGAIN && blocking(fd)) ? fail(10060) : fail_errno();
  return static_cast<int>(n);
}

// Takes what has already arrived and never waits. MSG_DONTWAIT holds for this one call and leaves
// the socket's mode alone, so an empty queue is 10035 even on a blocking socket and the time-out
// test of recv_bytes is not wanted.
int recv_ready(int fd, char* buffer, int length) {
  ssize_t n;
  do {
    n = recv(fd, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? fail_errno() : static_cast<int>(n);
}

int shutdown_socket(int fd, int how) {
  // Indexed by the Windows value: 0 ends receiving, 1 sending and 2 both. The range check below
  // must come before the look-up.
  static constexpr int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (how < 0 || how > 2) return fail(10022);
  return shutdown(fd, kHow[how]) == 0 ? 0 : fail_errno();
}

// *length gives the room at address and comes back as the full size of the name, which can be
// larger than what was copied.
int socket_name(int fd, void* address, int* length) {
  if (!length) return fail(10014);
  socklen_t n = static_cast<socklen_t>(*length);
  if (getsockname(fd, static_cast<sockaddr*>(address), &n) != 0) return fail_errno();
  *length = static_cast<int>(n);
  return 0;
}

int set_option(int fd, int level, int name, const char* value, int length) {
  if (!value) return fail(10014);
  if (level == kWinTcp) {
    if (name != kWinTcpNoDelay) return fail(10042);
    if (length < 1) return fail(10014);
    int on = 0;
    // A flag shorter than four bytes is read from its first byte, so a one-byte boolean works as
    // well. The rest of on is already zero.
    memcpy(&on, value, length >= 4 ? 4 : 1);
    on = on != 0;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0 ? 0 : fail_errno();
  }
  const Option* o = find_option(level, name);
  // The error code can be read but not set, so it is answered like an unknown option.
  if (!o || o->kind == kErrorCode) return fail(10042);
  int r;
  if (o->kind == kLinger) {
    if (length < 4) return fail(10014);
    // The Windows structure is two 16-bit fields, the host's two ints. The values 1 and 5 mean:
    // linger on, for 5 seconds.
    uint16_t w[2];
    memcpy(w, value, 4);
    linger l{w[0] != 0, w[1]};
    r = setsockopt(fd, SOL_SOCKET, o->host, &l, sizeof l);
  } else {
    if (length < 4) return fail(10014);
    int32_t v;
    memcpy(&v, value, 4);
    if (o->kind == kMilliseconds) {
      // Read as unsigned, so a value with the top bit set is a very long time-out and not a
      // negative one. For example 2500 becomes 2 seconds and 500000 microseconds. Zero means no
      // time-out on both systems.
      const uint32_t ms = static_cast<uint32_t>(v);
      timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
      r = setsockopt(fd, SOL_SOCKET, o->host, &tv, sizeof tv);
    } else {
      int iv = v;
      r = setsockopt(fd, SOL_SOCKET, o->host, &iv, sizeof iv);
    }
  }
  return r == 0 ? 0 : fail_errno();
}

int get_option(int fd, int level, int name, char* value, int* length) {
  // Each answer is four bytes long, linger included, so less room is refused before anything is
  // asked of the host.
  if (!value || !length || *length < 4) return fail(10014);
  int32_t v = 0;
  if (level == kWinTcp) {
    if (name != kWinTcpNoDelay) return fail(10042);
    int on = 0;
    socklen_t n = sizeof on;
    if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &n) != 0) return fail_errno();
    v = on;
  } else {
    const Option* o = find_option(level, name);
    if (!o) return fail(10042);
    if (o->kind == kLinger) {
      linger l{};
      socklen_t n = sizeof l;
      if (getsockopt(fd, SOL_SOCKET, o->host, &l, &n) != 0) return fail_errno();
      const uint16_t w[2] = {static_cast<uint16_t>(l.l_onoff), static_cast<uint16_t>(l.l_linger)};
      memcpy(value, w, 4);
      *length = 4;
      return 0;
    }
    if (o->kind == kMilliseconds) {
      timeval tv{};
      socklen_t n = sizeof tv;
      if (getsockopt(fd, SOL_SOCKET, o->host, &tv, &n) != 0) return fail_errno();
      // The way back from set_option: 2 seconds and 500000 microseconds give 2500.
      v = static_cast<int32_t>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    } else {
      int iv = 0;
      socklen_t n = sizeof iv;
      if (getsockopt(fd, SOL_SOCKET, o->host, &iv, &n) != 0) return fail_errno();
      // The host doubles a buffer size for its own bookkeeping.
      if (o->kind == kBufferSize) iv /= 2;
      // Zero means no error and must stay zero; wsa_code would turn it into 10022. The host clears
      // the pending error when it is read, so a second query gives 0.
      if (o->kind == kErrorCode && iv != 0) iv = wsa_code(iv);
      v = iv;
    }
  }
  memcpy(value, &v, 4);
  *length = 4;
  return 0;
}

int control(int fd, long command, uint32_t* argument) {
  if (!argument) return fail(10014);
  if (command == kWinFionbio) {
    const int fl = fcntl(fd, F_GETFL);
    if (fl < 0) return fail_errno();
    // Changes the one flag and keeps the others, so append or asynchronous mode set elsewhere
    // survives.
    const int nf = *argument ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
    return fcntl(fd, F_SETFL, nf) == 0 ? 0 : fail_errno();
  }
  if (command == kWinFionread) {
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) return fail_errno();
    *argument = static_cast<uint32_t>(n);
    return 0;
  }
  return fail(10022);
}

// In asked and found, 1 stands for reading, 2 for writing and 4 for exceptional data. A negative
// time-out waits without limit, and zero just looks. The result counts conditions and not sockets,
// as select does.
int select_entries(SelectEntry* entries, int count, int64_t timeoutMicroseconds) {
  if (count <= 0 || count > kMostSelectEntries) return fail(10022);
  // On the stack: a select is made on every wait for a socket.
  pollfd polls[kMostSelectEntries];
  for (int i = 0; i < count; ++i) {
    short events = 0;
    if (entries[i].asked & 1) events |= POLLIN;
    if (entries[i].asked & 2) events |= POLLOUT;
    if (entries[i].asked & 4) events |= POLLPRI;
    polls[i] = {entries[i].fd, events, 0};
  }
  timespec ts{};
  if (timeoutMicroseconds >= 0) {
    // For example 1500000 microseconds become 1 second and 500000000 nanoseconds; tv_nsec must
    // stay below a whole second or ppoll refuses it.
    ts.tv_sec = static_cast<time_t>(timeoutMicroseconds / 1000000);
    ts.tv_nsec = static_cast<long>((timeoutMicroseconds % 1000000) * 1000);
  }
  int r;
  do {
    r = ppoll(polls, static_cast<nfds_t>(count), timeoutMicroseconds >= 0 ? &ts : nullptr, nullptr);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return fail_errno();
  int ready = 0;
  for (int i = 0; i < count; ++i) {
    const short got = polls[i].revents;
    // One closed descriptor fails the whole call, as it does for select. Entries before it already
    // have their found set, so the array is not to be used after an error.
    if (got & POLLNVAL) return fail(10038);
    int found = 0;
    // A closed or failed stream reads as readable: the receive tells what.
    if ((entries[i].asked & 1) && (got & (POLLIN | POLLHUP | POLLERR))) found |= 1;
    // An error counts as writable, so a caller waiting for a connection wakes up when it fails and
    // can then ask for the error code.
    if ((entries[i].asked & 2) && (got & (POLLOUT | POLLERR))) found |= 2;
    if ((entries[i].asked & 4) && (got & POLLPRI)) found |= 4;
    entries[i].found = found;
    // A socket that is both readable and writable, with both asked for, adds 2.
    ready += (found & 1) + ((found >> 1) & 1) + ((found >> 2) & 1);
  }
  return ready;
}

// The answer points into storage of the calling thread: it needs no freeing and holds until that
// thread's next successful look-up. A failed look-up leaves the earlier answer intact.
bool lookup_host(const char* name, HostAnswer* answer) {
  thread_local std::string t_name;
  thread_local std::vector<uint32_t> t_addresses;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // With one socket type the resolver doesn't list each address again for datagram and raw
  // sockets.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  const int r = getaddrinfo(name, nullptr, &hints, &found);
  if (r != 0) {
    // 11002 is a failure that may pass if tried again, 11001 an unknown name, and 11003 stands for
    // the rest.
    set_error(r == EAI_AGAIN ? 11002 : (r == EAI_NONAME || r == EAI_NODATA) ? 11001 : 11003);
    return false;
  }
  t_name = found->ai_canonname ? found->ai_canonname : name;
  t_addresses.clear();
  for (addrinfo* a = found; a; a = a->ai_next) {
    const uint32_t v = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    // Keeps the first of equal addresses in the resolver's order: A, B, A becomes A, B.
    for (uint32_t x : t_addresses) seen = seen || x == v;
    if (!seen) t_addresses.push_back(v);
  }
  freeaddrinfo(found);
  // The pointers are taken when the vector has stopped growing, since an added address could move
  // its storage. Name and addresses are copies, so they outlive the freed list.
  answer->name = t_name.c_str();
  answer->count = static_cast<int>(t_addresses.size());
  answer->addresses = t_addresses.data();
  return true;
}

bool lookup_service(const char* name, const char* protocol, ServiceAnswer* answer) {
  thread_local char t_buffer[1024];
  thread_local servent t_entry;
  servent* result = nullptr;
  // A service that isn't found can come back as 0 with a null result, so both are tested. The
  // strings of the answer lie in t_buffer and hold until this thread's next call.
  if (getservbyname_r(name, protocol, &t_entry, t_buffer, sizeof t_buffer, &result) != 0 || !result) {
    set_error(11004);
    return false;
  }
  answer->name = result->s_name;
  answer->protocol = result->s_proto;
  // The port stays in network byte order, as s_port holds it, so a caller who wants the number has
  // to convert it.
  answer->port = static_cast<uint16_t>(result->s_port);
  return true;
}

uint32_t parse_address(const char* text) { return inet_addr(text); }

}  // namespace kvnet
