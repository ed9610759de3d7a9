// Start-up and clean-up of Windows Sockets. Sockets themselves are BSD
// sockets; what start-up adds is the version negotiation and the count of
// users that Windows keeps per process.
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "posix_sockets.h"
#include "winerror.h"
#include "winsock.h"

namespace {
constexpr WORD kHighVersion = MAKEWORD(2, 2);
std::atomic<int> g_users{0};
thread_local int t_wsa_error = 0;

int version_value(WORD v) { return LOBYTE(v) * 256 + HIBYTE(v); }
}  // namespace

int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  if (lpWSAData == nullptr) return WSAEFAULT;
  // Versions before 1.1 are not offered; later requests get the highest we have.
  if (version_value(wVersionRequested) < version_value(MAKEWORD(1, 1))) {
    lpWSAData->wVersion = kHighVersion;
    lpWSAData->wHighVersion = kHighVersion;
    return WSAVERNOTSUPPORTED;
  }
  memset(lpWSAData, 0, sizeof *lpWSAData);
  lpWSAData->wVersion =
      version_value(wVersionRequested) > version_value(kHighVersion) ? kHighVersion : wVersionRequested;
  lpWSAData->wHighVersion = kHighVersion;
  snprintf(lpWSAData->szDescription, sizeof lpWSAData->szDescription, "BSD sockets");
  snprintf(lpWSAData->szSystemStatus, sizeof lpWSAData->szSystemStatus, "Running");
  lpWSAData->iMaxSockets = 32767;
  lpWSAData->iMaxUdpDg = 65467;
  g_users.fetch_add(1);
  return 0;
}

int WINAPI WSACleanup(void) {
  int users = g_users.load();
  while (users > 0 && !g_users.compare_exchange_weak(users, users - 1)) {
  }
  if (users <= 0) {
    t_wsa_error = WSANOTINITIALISED;
    return SOCKET_ERROR;
  }
  return 0;
}

int WINAPI WSAGetLastError(void) { return t_wsa_error; }

void WINAPI WSASetLastError(int iError) { t_wsa_error = iError; }

void kvnet::set_error(int wsaCode) { t_wsa_error = wsaCode; }

bool kvnet::started() { return g_users.load() > 0; }
