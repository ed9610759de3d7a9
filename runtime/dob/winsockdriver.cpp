// Start and end of Windows Sockets for the distributed-object transports.
#include <stdio.h>

#include <windows.h>
#include <winsock.h>

#include "shell/api/libhooks.h"
#include "winsockdriver.h"

namespace {
int g_started = 0;
}  // namespace

int winsock_driver_started(void) { return g_started; }

int KVAPI winsock_driver_startup(HINSTANCE) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    fputs("WSAStartup failed!\n", stderr);
  } else {
    g_started = 1;
  }
  return 1;
}

int KVAPI winsock_driver_cleanup(int) {
  if (g_started) {
    WSACleanup();
    g_started = 0;
  }
  return 1;
}
