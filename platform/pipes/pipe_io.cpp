// Reads and writes through pipe handles, synchronous and overlapped, and
// the results of overlapped operations.
#include <fcntl.h>
#include <sys/socket.h>

#include "errhandlingapi.h"
#include "kvpipe_files.h"
#include "kvplat_pipes.h"
#include "pipes_internal.h"
#include "synchapi.h"
#include "winerror.h"

using namespace kvpipe;

namespace {

BOOL refuse(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// With the end's mutex: the socket an end reads or writes now, or the error its
// state gives.
DWORD usable(End& e, bool writing, std::shared_ptr<Conn>* conn) {
  if (e.closed) return ERROR_INVALID_HANDLE;
  switch (e.state) {
    case kListening:
      return ERROR_PIPE_LISTENING;
    case kDisconnected:
      return ERROR_PIPE_NOT_CONNECTED;
    case kClosing:
      return writing ? ERROR_NO_DATA : ERROR_BROKEN_PIPE;
    case kConnected:
      break;
  }
  if (!e.conn) return ERROR_PIPE_NOT_CONNECTED;
  *conn = e.conn;
  return 0;
}

// With the end's mutex: the Win32 error of a read's result; a server end whose client
// left is closing.
DWORD settle(End& e, const std::shared_ptr<Conn>& c, ReadResult r, bool more, DWORD error) {
  switch (r) {
    case kRead:
      return more && e.message_read ? ERROR_MORE_DATA : 0;
    case kWouldBlock:
      return ERROR_IO_PENDING;
    case kEnd:
      if (e.conn != c) return e.closed ? ERROR_OPERATION_ABORTED : ERROR_PIPE_NOT_CONNECTED;
      if (e.server_end) e.state = kClosing;
      return ERROR_BROKEN_PIPE;
    case kFailed:
      return error;
  }
  return error;
}

// The end behind a pipe handle, or null with the last error untouched when
// the handle is of another kind (a file's).
std::shared_ptr<End> pipe_end(HANDLE h) {
  const DWORD kept = GetLastError();
  std::shared_ptr<End> e = end_of(h);
  if (!e) SetLastError(kept);
  return e;
}

// The socket an end reads or writes now; false with the last error set.
bool start(End& e, bool writing, LPDWORD done, std::shared_ptr<Conn>* c) {
  if (done) *done = 0;
  std::lock_guard<std::mutex> g(e.mutex);
  if (DWORD error = usable(e, writing, c)) {
    SetLastError(error);
    return false;
  }
  return true;
}

BOOL finish(End& e, LPOVERLAPPED op, DWORD error, DWORD bytes, LPDWORD done) {
  if (done) *done = bytes;
  if (op) {
    std::lock_guard<std::mutex> g(e.mutex);
    complete(op, error, bytes);
  }
  return error ? refuse(error) : TRUE;
}

BOOL read_end(const std::shared_ptr<End>& e, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED op) {
  std::shared_ptr<Conn> c;
  if (!start(*e, false, done, &c)) return FALSE;
  const bool pending = op && e->overlapped;
  if (op) {
    op->Internal = STATUS_PENDING;
    op->InternalHigh = 0;
  }
  for (;;) {
    DWORD got = 0, error = 0;
    bool more = false;
    ReadResult r = read_some(*c, buffer, size, &got, &more, &error);
    if (r == kWouldBlock && pending) {
      {
        std::lock_guard<std::mutex> g(e->mutex);
        if (e->conn != c) {
          complete(op, ERROR_OPERATION_ABORTED, 0);
          return refuse(ERROR_OPERATION_ABORTED);
        }
        if (e->read_op) complete(e->read_op, ERROR_OPERATION_ABORTED, 0);
        // Only a read that waits makes its event unsignalled: one done at
        // once leaves it signalled (its completion would set it again), so
        // that an end's reads and writes done at once leave the event alone.
        if (op->hEvent) ResetEvent(op->hEvent);
        e->read_op = op;
        e->read_buffer = buffer;
        e->read_size = size;
        arm(*e);
      }
      watch(e);
      return refuse(ERROR_IO_PENDING);
    }
    if (r == kWouldBlock) {
      wait_readable(*c);
      continue;
    }
    std::unique_lock<std::mutex> g(e->mutex);
    error = settle(*e, c, r, more, error);
    g.unlock();
    return finish(*e, op, error, got, done);
  }
}

BOOL write_end(End& e, const Record* records, DWORD count, LPDWORD done, LPOVERLAPPED op) {
  std::shared_ptr<Conn> c;
  if (!start(e, true, done, &c)) return FALSE;
  // A write is done when it returns: its event is only ever set.
  DWORD error = write_records(*c, records, count);
  if (error == ERROR_NO_DATA) {
    std::lock_guard<std::mutex> g(e.mutex);
    if (e.server_end && e.conn == c) e.state = kClosing;
  }
  DWORD bytes = 0;
  for (DWORD k = 0; k < count; ++k) bytes += records[k].size;
  return finish(e, op, error, error ? 0 : bytes, done);
}

}  // namespace

bool kvpipe_read_file(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED op, BOOL* result) {
  std::shared_ptr<End> e = pipe_end(h);
  if (!e) return false;
  *result = read_end(e, buffer, size, done, op);
  return true;
}

bool kvpipe_write_file(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED op, BOOL* result) {
  std::shared_ptr<End> e = pipe_end(h);
  if (!e) return false;
  const Record r{buffer, size};
  *result = write_end(*e, &r, 1, done, op);
  return true;
}

BOOL kvplat_pipe_write_records(HANDLE pipe, const KVPLAT_PIPE_RECORD* records, DWORD count, LPDWORD written) {
  std::shared_ptr<End> e = end_of(pipe);
  if (!e) {
    if (written) *written = 0;
    return FALSE;
  }
  return write_end(*e, records, count, written, nullptr);
}

BOOL WINAPI GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred,
                                BOOL bWait) {
  std::shared_ptr<End> e = end_of(hFile);
  if (!e) return FALSE;
  std::unique_lock<std::mutex> g(e->mutex);
  for (;;) {
    if (lpOverlapped == e->connect_op || (lpOverlapped == e->read_op && e->read_armed)) {
      if (!bWait) return refuse(ERROR_IO_INCOMPLETE);
      if (HANDLE event = lpOverlapped->hEvent) {
        g.unlock();
        WaitForSingleObject(event, INFINITE);
        g.lock();
      } else {
        e->changed.wait(g);
      }
      continue;
    }
    if (lpOverlapped != e->read_op) break;
    // Bytes (or the end) arrived for the pending read: they move now.
    std::shared_ptr<Conn> c = e->conn;
    void* buffer = e->read_buffer;
    const DWORD size = e->read_size;
    g.unlock();
    DWORD got = 0, error = 0;
    bool more = false;
    ReadResult r = c ? read_some(*c, buffer, size, &got, &more, &error) : kEnd;
    g.lock();
    if (lpOverlapped != e->read_op) continue;  // cancelled meanwhile
    if (r == kWouldBlock) {
      if (lpOverlapped->hEvent) ResetEvent(lpOverlapped->hEvent);
      arm(*e);
      g.unlock();
      watch(e);
      g.lock();
      continue;
    }
    e->read_op = nullptr;
    complete(lpOverlapped, settle(*e, c, r, more, error), got);
  }
  const ULONG_PTR status = __atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE);
  if (status == STATUS_PENDING) return refuse(ERROR_IO_INCOMPLETE);
  if (lpNumberOfBytesTransferred) *lpNumberOfBytesTransferred = (DWORD)lpOverlapped->InternalHigh;
  const DWORD error = error_of(status);
  return error ? refuse(error) : TRUE;
}

BOOL WINAPI CancelIo(HANDLE hFile) {
  std::shared_ptr<End> e = end_of(hFile);
  if (!e) return FALSE;
  std::lock_guard<std::mutex> g(e->mutex);
  cancel(*e, ERROR_OPERATION_ABORTED);
  return TRUE;
}

UINT_PTR kvplat_pipe_read_socket(HANDLE pipe) {
  std::shared_ptr<Conn> c;
  std::shared_ptr<End> e = end_of(pipe);
  if (!e || !start(*e, false, nullptr, &c)) return ~(UINT_PTR)0;
  const int fd = fcntl(c->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return ~(UINT_PTR)0;
  }
  return (UINT_PTR)fd;
}

BOOL kvplat_pipe_bytes_ahead(HANDLE pipe) {
  std::shared_ptr<End> e = end_of(pipe);
  if (!e) return FALSE;
  std::shared_ptr<Conn> c;
  {
    std::lock_guard<std::mutex> g(e->mutex);
    c = e->conn;
  }
  if (!c) return FALSE;
  std::lock_guard<std::mutex> g(c->read_lock);
  return c->ahead_at != c->ahead_end;
}
