/* Windows Sockets 1.1 over BSD sockets. A SOCKET is the descriptor; errors
 * are the WSAE codes of WSAGetLastError (per thread). The calls whose names
 * the host C library uses as well (socket, connect, send, recv, select …)
 * carry the prefix ws_, so that neither replaces the other for the process;
 * the records and set macros whose names the host's headers take carry it
 * too (ws_fd_set, WS_FD_SET, ws_timeval). Constants have the Windows values
 * (SOL_SOCKET is 0xFFFF, SO_RCVBUF 0x1002 …); a file that uses them does not
 * include the host's socket headers. */
#ifndef KVPLAT_WINSOCK_H
#define KVPLAT_WINSOCK_H
#include "windef.h"

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define SOCKET_ERROR (-1)

typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;
typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA, *LPWSADATA;

/* Address families, socket types, protocols. */
#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define INADDR_ANY ((u_long)0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_NONE 0xffffffff

/* Socket options (level SOL_SOCKET unless named). */
#define SOL_SOCKET 0xffff
#define SO_DEBUG 0x0001
#define SO_ACCEPTCONN 0x0002
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_DONTROUTE 0x0010
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001

/* shutdown, ioctlsocket, send/recv flags. */
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
#define FIONREAD 0x4004667F
#define FIONBIO 0x8004667E
#define MSG_OOB 0x1
#define MSG_PEEK 0x2

/* The error codes. */
#define WSABASEERR 10000
#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAEINPROGRESS 10036L
#define WSAEALREADY 10037L
#define WSAENOTSOCK 10038L
#define WSAEDESTADDRREQ 10039L
#define WSAEMSGSIZE 10040L
#define WSAEPROTOTYPE 10041L
#define WSAENOPROTOOPT 10042L
#define WSAEPROTONOSUPPORT 10043L
#define WSAESOCKTNOSUPPORT 10044L
#define WSAEOPNOTSUPP 10045L
#define WSAEPFNOSUPPORT 10046L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAENETRESET 10052L
#define WSAECONNABORTED 10053L
#define WSAECONNRESET 10054L
#define WSAENOBUFS 10055L
#define WSAEISCONN 10056L
#define WSAENOTCONN 10057L
#define WSAESHUTDOWN 10058L
#define WSAETOOMANYREFS 10059L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAELOOP 10062L
#define WSAENAMETOOLONG 10063L
#define WSAEHOSTDOWN 10064L
#define WSAEHOSTUNREACH 10065L
#define WSAENOTEMPTY 10066L
#define WSAEPROCLIM 10067L
#define WSAEUSERS 10068L
#define WSAEDQUOT 10069L
#define WSAESTALE 10070L
#define WSAEREMOTE 10071L
#define WSASYSNOTREADY 10091L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAEDISCON 10101L
#define WSAHOST_NOT_FOUND 11001L
#define WSATRY_AGAIN 11002L
#define WSANO_RECOVERY 11003L
#define WSANO_DATA 11004L

/* Addresses, in network byte order as on the wire. */
typedef struct ws_in_addr {
  u_long s_addr;
} IN_ADDR;

typedef struct ws_sockaddr {
  u_short sa_family;
  char sa_data[14];
} SOCKADDR;

typedef struct ws_sockaddr_in {
  short sin_family;
  u_short sin_port;
  IN_ADDR sin_addr;
  char sin_zero[8];
} SOCKADDR_IN;

/* The host and service entries: one of each per thread, valid until the
 * thread's next call of the same function. */
typedef struct ws_hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
} HOSTENT;
#define h_addr h_addr_list[0]

typedef struct ws_servent {
  char* s_name;
  char** s_aliases;
  short s_port;
  char* s_proto;
} SERVENT;

typedef struct ws_linger {
  u_short l_onoff;
  u_short l_linger;
} LINGER;

/* The select set: a count and up to 64 sockets. */
#define WS_FD_SETSIZE 64
typedef struct ws_fd_set {
  u_int fd_count;
  SOCKET fd_array[WS_FD_SETSIZE];
} ws_fd_set;

typedef struct ws_timeval {
  long tv_sec;
  long tv_usec;
} ws_timeval;

WINBASEAPI int WINAPI __WSAFDIsSet(SOCKET s, ws_fd_set* set);
#define WS_FD_ZERO(set) ((set)->fd_count = 0)
#define WS_FD_ISSET(s, set) __WSAFDIsSet((SOCKET)(s), (set))
#define WS_FD_SET(s, set)                                                          \
  do {                                                                             \
    u_int kv_i_;                                                                   \
    for (kv_i_ = 0; kv_i_ < (set)->fd_count; ++kv_i_)                              \
      if ((set)->fd_array[kv_i_] == (SOCKET)(s)) break;                            \
    if (kv_i_ == (set)->fd_count && (set)->fd_count < WS_FD_SETSIZE)               \
      (set)->fd_array[(set)->fd_count++] = (SOCKET)(s);                            \
  } while (0)
#define WS_FD_CLR(s, set)                                                          \
  do {                                                                             \
    u_int kv_i_;                                                                   \
    for (kv_i_ = 0; kv_i_ < (set)->fd_count; ++kv_i_) {                            \
      if ((set)->fd_array[kv_i_] == (SOCKET)(s)) {                                 \
        for (; kv_i_ + 1 < (set)->fd_count; ++kv_i_)                               \
          (set)->fd_array[kv_i_] = (set)->fd_array[kv_i_ + 1];                     \
        --(set)->fd_count;                                                         \
        break;                                                                     \
      }                                                                            \
    }                                                                              \
  } while (0)

WINBASEAPI int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
WINBASEAPI int WINAPI WSACleanup(void);
WINBASEAPI int WINAPI WSAGetLastError(void);
WINBASEAPI void WINAPI WSASetLastError(int iError);

WINBASEAPI SOCKET WINAPI ws_socket(int af, int type, int protocol);
WINBASEAPI int WINAPI closesocket(SOCKET s);
WINBASEAPI int WINAPI ws_bind(SOCKET s, const SOCKADDR* name, int namelen);
WINBASEAPI int WINAPI ws_listen(SOCKET s, int backlog);
WINBASEAPI SOCKET WINAPI ws_accept(SOCKET s, SOCKADDR* addr, int* addrlen);
WINBASEAPI int WINAPI ws_connect(SOCKET s, const SOCKADDR* name, int namelen);
WINBASEAPI int WINAPI ws_send(SOCKET s, const char* buf, int len, int flags);
WINBASEAPI int WINAPI ws_recv(SOCKET s, char* buf, int len, int flags);
WINBASEAPI int WINAPI ws_shutdown(SOCKET s, int how);
WINBASEAPI int WINAPI ws_getsockname(SOCKET s, SOCKADDR* name, int* namelen);
WINBASEAPI int WINAPI ws_setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
WINBASEAPI int WINAPI ws_getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
WINBASEAPI int WINAPI ioctlsocket(SOCKET s, long cmd, u_long* argp);
/* nfds is ignored; a null time-out waits without limit. Each set is left
 * holding the sockets found ready; the answer is their total count. */
WINBASEAPI int WINAPI ws_select(int nfds, ws_fd_set* readfds, ws_fd_set* writefds, ws_fd_set* exceptfds,
                                const ws_timeval* timeout);
WINBASEAPI HOSTENT* WINAPI ws_gethostbyname(const char* name);
WINBASEAPI SERVENT* WINAPI ws_getservbyname(const char* name, const char* proto);
WINBASEAPI unsigned long WINAPI ws_inet_addr(const char* cp);
WINBASEAPI u_short WINAPI ws_htons(u_short hostshort);
WINBASEAPI u_short WINAPI ws_ntohs(u_short netshort);
WINBASEAPI u_long WINAPI ws_htonl(u_long hostlong);
WINBASEAPI u_long WINAPI ws_ntohl(u_long netlong);

#endif
