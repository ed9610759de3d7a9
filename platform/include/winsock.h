/* Windows Sockets over BSD sockets. */
#ifndef KVPLAT_WINSOCK_H
#define KVPLAT_WINSOCK_H
#include "windef.h"

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSASYSNOTREADY 10091L
#define WSAEFAULT 10014L
#define SOCKET_ERROR (-1)

typedef struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
} WSADATA, *LPWSADATA;

WINBASEAPI int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
WINBASEAPI int WINAPI WSACleanup(void);
WINBASEAPI int WINAPI WSAGetLastError(void);
WINBASEAPI void WINAPI WSASetLastError(int iError);

#endif
