// The client end: opening a pipe by name (CreateFileA) and waiting for a
// free instance.
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "errhandlingapi.h"
#include "kvpipe_files.h"
#include "pipes_internal.h"
#include "winerror.h"

using namespace kvpipe;

namespace {

constexpr int kAnswerMs = 5000;

// A socket connected to the pipe's server of this user, or -1 with *error.
int dial(const char* name, DWORD* error) {
  std::string path;
  if ((*error = socket_path(name, true, false, &path)) != 0) return -1;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  memcpy(a.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return -1;
  }
  if (connect(fd, (sockaddr*)&a, sizeof a) != 0) {
    *error = errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    close(fd);
    return -1;
  }
  if (!peer_is_this_user(fd)) {
    *error = ERROR_ACCESS_DENIED;
    close(fd);
    return -1;
  }
  return fd;
}

// The server's one-byte answer; -1 when none came in time (-1 ms: no
// limit), -2 when the server closed without one.
int answer(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, ms)) < 0 && errno == EINTR) {
  }
  if (n != 1) return -1;
  uint8_t b;
  return recv(fd, &b, 1, 0) == 1 ? b : -2;
}

bool is_sep(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool kvpipe_is_pipe_name(LPCSTR name) {
  if (!name || !is_sep(name[0]) || !is_sep(name[1])) return false;
  const char* q = name + 2;
  while (*q && !is_sep(*q)) ++q;
  return *q && strncasecmp(q + 1, "pipe", 4) == 0 && is_sep(q[5]);
}

HANDLE kvpipe_open_client(LPCSTR name, DWORD access, DWORD flags) {
  (void)access;
  DWORD error = 0;
  int fd = dial(name, &error);
  if (fd < 0) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  const uint8_t open = kOpen;
  const int status = send(fd, &open, 1, MSG_NOSIGNAL) == 1 ? answer(fd, kAnswerMs) : -1;
  if (status != kDone) {
    close(fd);
    SetLastError(status == kRefused ? ERROR_ACCESS_DENIED : ERROR_PIPE_BUSY);
    return INVALID_HANDLE_VALUE;
  }
  auto e = std::make_shared<End>();
  e->overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
  e->state = kConnected;
  e->conn = std::make_shared<Conn>(fd);
  return publish(std::move(e));
}

BOOL WINAPI WaitNamedPipeA(LPCSTR lpNamedPipeName, DWORD nTimeOut) {
  DWORD error = 0;
  int fd = dial(lpNamedPipeName, &error);
  if (fd < 0) {
    SetLastError(error);
    return FALSE;
  }
  const uint8_t request[5] = {kWait, (uint8_t)nTimeOut, (uint8_t)(nTimeOut >> 8), (uint8_t)(nTimeOut >> 16),
                              (uint8_t)(nTimeOut >> 24)};
  // The server answers at the time-out; a server that stops answering is
  // given two seconds more.
  const int ms = nTimeOut == NMPWAIT_WAIT_FOREVER || nTimeOut == NMPWAIT_USE_DEFAULT_WAIT || nTimeOut > 0x7FFFFFFF - 2000
                     ? -1
                     : (int)nTimeOut + 2000;
  const int status = send(fd, request, sizeof request, MSG_NOSIGNAL) == (ssize_t)sizeof request ? answer(fd, ms) : -1;
  close(fd);
  if (status == kDone) return TRUE;
  // A server that ends while the client waits leaves no pipe of the name.
  SetLastError(status == kRefused ? ERROR_ACCESS_DENIED : status == -2 ? ERROR_FILE_NOT_FOUND : ERROR_SEM_TIMEOUT);
  return FALSE;
}
