// The server ends: instances of a pipe name, waiting for clients, dropping
// them, and the calls that only a server end answers.
#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include "errhandlingapi.h"
#include "pipes_internal.h"
#include "synchapi.h"
#include "winerror.h"

using namespace kvpipe;

namespace {

// Creates the server instances of a pipe name and moves each between listening, connected and
// disconnected. The first instance of a name opens its listening socket and a Server record in the
// process-wide list; later ones join that record, so they share one socket. Creation and
// connecting hold lock() while they touch that record, and an end's own mutex is taken after it.
// Errors go out through SetLastError.
HANDLE fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

BOOL refuse(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The path and its terminating zero must fit in sun_path; nothing is cut here.
sockaddr_un address_of(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return a;
}

// The listening socket of a name no one serves: 0 or the Win32 error. A
// socket file that answers belongs to a live server of another process; one
// that refuses was left by a server that ended.
DWORD listen_on(const std::string& path, int* out) {
  sockaddr_un a = address_of(path);
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return ERROR_NOT_ENOUGH_MEMORY;
  const bool live = connect(probe, (sockaddr*)&a, sizeof a) == 0;
  close(probe);
  if (live) return ERROR_ACCESS_DENIED;
  // bind fails on a file that already exists, so the stale one has to go first.
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return ERROR_NOT_ENOUGH_MEMORY;
  // The mode is set before listen: until then connects are refused, so no client gets in under
  // wider permissions.
  if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 128) != 0) {
    close(fd);
    return ERROR_ACCESS_DENIED;  // a server of another process came first
  }
  *out = fd;
  return 0;
}

std::shared_ptr<End> server_end(HANDLE h) {
  std::shared_ptr<End> e = end_of(h);
  if (e && !e->server_end) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return e;
}

}  // namespace

HANDLE WINAPI CreateNamedPipeA(LPCSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances,
                               DWORD nOutBufferSize, DWORD nInBufferSize, DWORD nDefaultTimeOut,
                               LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  (void)nOutBufferSize;
  (void)nInBufferSize;
  (void)lpSecurityAttributes;
  if (nMaxInstances < 1 || nMaxInstances > PIPE_UNLIMITED_INSTANCES || !(dwOpenMode & PIPE_ACCESS_DUPLEX))
    return fail(ERROR_INVALID_PARAMETER);
  std::string path;
  if (DWORD e = socket_path(lpName, false, true, &path)) return fail(e);
  auto end = std::make_shared<End>();
  end->server_end = true;
  end->message_read = (dwPipeMode & PIPE_READMODE_MESSAGE) != 0;
  end->overlapped = (dwOpenMode & FILE_FLAG_OVERLAPPED) != 0;
  end->state = kListening;
  {
    // Held from the lookup to the push_back. Otherwise two threads creating one name could both
    // miss it in the list, and the second would find the first's socket live and be denied.
    std::lock_guard<std::mutex> g(lock());
    std::shared_ptr<Server> s;
    for (auto& x : servers())
      if (x->path == path) s = x;
    if (!s) {
      int fd = -1;
      if (DWORD e = listen_on(path, &fd)) return fail(e);
      s = std::make_shared<Server>();
      s->path = path;
      s->listen_fd = fd;
      s->max_instances = nMaxInstances;
      s->default_timeout = nDefaultTimeOut ? nDefaultTimeOut : 50;
      // Limit and timeout come from the first instance. After a limit of 1, a second call with 2
      // is denied, while one with 1 finds the pipe busy.
      servers().push_back(s);
    } else if (s->max_instances != nMaxInstances) {
      return fail(ERROR_ACCESS_DENIED);
    } else if (nMaxInstances != PIPE_UNLIMITED_INSTANCES && s->instances.size() >= nMaxInstances) {
      return fail(ERROR_PIPE_BUSY);
    }
    end->server = s;
    // A plain pointer, as the end already owns a reference to the server; an end must leave this
    // list before it is destroyed.
    s->instances.push_back(end.get());
    free_instance_appeared(*s);
  }
  reactor_wake();
  return publish(std::move(end));
}

BOOL WINAPI ConnectNamedPipe(HANDLE hNamedPipe, LPOVERLAPPED lpOverlapped) {
  std::shared_ptr<End> e = server_end(hNamedPipe);
  if (!e) return FALSE;
  std::unique_lock<std::mutex> g(lock());
  std::unique_lock<std::mutex> ge(e->mutex);
  switch (e->state) {
    case kConnected:
      // An end listens from its creation, so a client may come before this call. The FALSE then
      // still means a usable connection.
      return refuse(ERROR_PIPE_CONNECTED);
    case kClosing:
      // The client has left; DisconnectNamedPipe must come before the next connect.
      return refuse(ERROR_NO_DATA);
    case kDisconnected:
      e->state = kListening;
      if (e->server) free_instance_appeared(*e->server);
      break;
    case kListening:
      break;
  }
  if (lpOverlapped) {
    // An earlier operation may have left the event set; it is cleared before the record is stored,
    // so a completion cannot be lost.
    if (lpOverlapped->hEvent) ResetEvent(lpOverlapped->hEvent);
    lpOverlapped->Internal = STATUS_PENDING;
    lpOverlapped->InternalHigh = 0;
    if (e->connect_op) complete(e->connect_op, ERROR_OPERATION_ABORTED, 0);
    e->connect_op = lpOverlapped;
    return refuse(ERROR_IO_PENDING);
  }
  // The wait gives up only the end's mutex. Keeping lock() would block assign_client, and no
  // client could ever arrive.
  g.unlock();
  e->changed.wait(ge, [&] { return e->closed || e->state != kListening; });
  return e->state == kConnected && !e->closed ? TRUE : refuse(ERROR_OPERATION_ABORTED);
}

BOOL WINAPI DisconnectNamedPipe(HANDLE hNamedPipe) {
  std::shared_ptr<End> e = server_end(hNamedPipe);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> g(e->mutex);
  // Others may still hold the Conn, which closes its descriptor only with the last reference;
  // shutdown ends their waits now.
  if (e->conn) shutdown(e->conn->fd, SHUT_RDWR);
  disarm(*e);
  e->conn.reset();
  if (e->read_op) complete(e->read_op, ERROR_PIPE_NOT_CONNECTED, 0);
  e->read_op = nullptr;
  // No client is taken in this state until ConnectNamedPipe sets the end listening again.
  e->state = kDisconnected;
  e->changed.notify_all();
  return TRUE;
}

BOOL WINAPI ImpersonateNamedPipeClient(HANDLE hNamedPipe) {
  std::shared_ptr<End> e = server_end(hNamedPipe);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> g(e->mutex);
  // The client is this user (both ends checked it): there is nobody else to be.
  return e->state == kConnected ? TRUE : refuse(ERROR_CANNOT_IMPERSONATE);
}

// Impersonation switches no identity, so there is nothing to undo.
BOOL WINAPI RevertToSelf(void) { return TRUE; }

BOOL WINAPI SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD lpMaxCollectionCount,
                                    LPDWORD lpCollectDataTimeout) {
  if (lpMaxCollectionCount || lpCollectDataTimeout) return refuse(ERROR_INVALID_PARAMETER);
  std::shared_ptr<End> e = end_of(hNamedPipe);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> g(e->mutex);
  // Works for client ends too. Only the message bit counts: a mode without it selects byte reads,
  // and a null lpMode keeps the current one.
  if (lpMode) e->message_read = (*lpMode & PIPE_READMODE_MESSAGE) != 0;
  return TRUE;
}
