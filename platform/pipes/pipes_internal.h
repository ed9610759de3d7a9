// The named pipes' shared state: names and the private directory, the
// socket of a connected end with its record framing, the pipe ends behind
// handles, the servers of this process and the reactor thread that accepts
// clients and signals pending operations.
#ifndef KVPLAT_PIPES_INTERNAL_H
#define KVPLAT_PIPES_INTERNAL_H

#include <stdint.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kvplat_handles.h"
#include "kvplat_pipes.h"
#include "namedpipeapi.h"
#include "windef.h"

namespace kvpipe {

// ---- names -----------------------------------------------------------------
// The socket path of a pipe name. `client` allows the empty computer name.
// 0, or the Win32 error: ERROR_INVALID_NAME (not a pipe name, or a server
// name of another form than "\\.\PIPE\"), ERROR_FILE_NOT_FOUND (another
// computer, or no directory when `create` is false), ERROR_ACCESS_DENIED
// (the directory is not private), ERROR_FILENAME_EXCED_RANGE.
DWORD socket_path(const char* name, bool client, bool create, std::string* path);
// The file name a pipe's name after "\PIPE\" has in the directory.
std::string escape_name(const std::string& name);
// The private directory; 0 or the Win32 error (above).
DWORD private_dir(bool create, std::string* dir);

// ---- the wire --------------------------------------------------------------
enum : uint8_t { kOpen = 'C', kWait = 'W' };
enum : uint8_t { kDone = 0, kBusy = 1, kRefused = 2 };

// Whether the peer of a connected Unix socket is this user.
bool peer_is_this_user(int fd);

// One connected socket; closed with the last reference.
struct Conn {
  explicit Conn(int f) : fd(f) {}
  ~Conn();
  int fd;
  std::mutex write_lock;  // one record at a time
  std::mutex read_lock;   // guards the record being read
  uint8_t head[4] = {};
  int head_got = 0;
  uint32_t left = 0;  // bytes of the current record not read yet
  bool in_record = false;
  // Bytes received ahead of the reader: a record's length, its bytes and
  // the next records' often arrive together and are taken by one receive.
  // The socket is waited on only once these are used up; while a thread
  // (or the reactor for a pending read) waits on it, reads take only what
  // they ask for, so that no bytes lie ahead unseen by that wait.
  uint8_t ahead[4096];
  uint32_t ahead_at = 0;
  uint32_t ahead_end = 0;
  int watchers = 0;  // waits on the socket now
};

enum ReadResult { kRead, kWouldBlock, kEnd, kFailed };
// Reads bytes of the current record without waiting: kRead with *got (0 for
// an empty record) and *more when bytes of the record remain; kWouldBlock;
// kEnd when the peer closed; kFailed with *error (Win32).
ReadResult read_some(Conn& c, void* buffer, DWORD size, DWORD* got, bool* more, DWORD* error);
// Writes records in order and together (no other writer's record between
// them), waiting while the socket is full: 0 or the Win32 error.
using Record = KVPLAT_PIPE_RECORD;
DWORD write_records(Conn& c, const Record* records, DWORD count);
inline DWORD write_record(Conn& c, const void* data, DWORD size) {
  const Record r{data, size};
  return write_records(c, &r, 1);
}
// Waits until the socket is readable (or closed), unless bytes were
// received ahead meanwhile.
void wait_readable(Conn& c);

// ---- ends ------------------------------------------------------------------
enum State { kListening, kConnected, kClosing, kDisconnected };

struct Server;

// An end's own state is guarded by its mutex, so that the reads and writes
// of different ends never wait for each other. Where the process lock is
// needed too (a server's instances), it is taken first.
struct End {
  std::mutex mutex;
  bool server_end = false;
  bool message_read = false;
  bool overlapped = false;
  bool closed = false;
  State state = kListening;
  std::shared_ptr<Conn> conn;
  std::shared_ptr<Server> server;  // server ends
  // The one pending read and connect (overlapped).
  OVERLAPPED* read_op = nullptr;
  void* read_buffer = nullptr;
  DWORD read_size = 0;
  bool read_armed = false;  // the reactor watches for bytes
  OVERLAPPED* connect_op = nullptr;
  std::condition_variable changed;  // state, connect and cancel changes (under mutex)
};

// The object behind a pipe handle; its last release closes the end.
struct PipeObject : KVPLAT_KOBJ {
  std::shared_ptr<End> end;
};

// The end behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<End> end_of(HANDLE h);
// A handle for a new end (null with the last error set).
HANDLE publish(std::shared_ptr<End> end);

// The process lock guards the servers: their list, instance lists,
// handshakes and waiters. An end's mutex may be taken under it, never the
// other way round.
std::mutex& lock();

// With the mutex of the record's end: completes an overlapped record with a
// Win32 error (0 for success) and a byte count, and sets its event.
void complete(OVERLAPPED* op, DWORD error, DWORD bytes);
// With the end's mutex: ends the end's pending operations with the error.
void cancel(End& e, DWORD error);

// Encoding of a completed record's Internal word: 0 success, STATUS_PENDING
// while running, else 0xC0000000 | the Win32 error.
inline ULONG_PTR status_of(DWORD error) { return error ? (ULONG_PTR)(0xC0000000u | error) : 0; }
inline DWORD error_of(ULONG_PTR status) { return status ? (DWORD)(status & 0x0FFFFFFFu) : 0; }

// ---- servers ---------------------------------------------------------------
struct Handshake {
  int fd;
  uint8_t bytes[5];
  int got;
  uint64_t deadline;  // ms of the monotonic clock
};

struct Server {
  std::string path;
  int listen_fd = -1;
  DWORD max_instances = 0;
  DWORD default_timeout = 50;
  std::vector<End*> instances;  // in order of creation
  std::vector<Handshake> handshakes;
  std::vector<Handshake> waiters;  // 'W' clients; deadline 0 = none
};

// With lock(): every server of the process.
std::vector<std::shared_ptr<Server>>& servers();
// With lock() (each instance's mutex is taken in turn): gives the oldest
// free instance of a server the socket, or answers false.
bool assign_client(Server& s, int fd);
// With lock(): tells the waiting clients that an instance is free.
void free_instance_appeared(Server& s);
// With lock(): drops a server's socket file and listening socket.
void retire(Server& s);

// With the end's mutex: the reactor is to set the pending read's event when
// bytes (or the end) arrive on the end's socket; watch() hands it the end
// once that mutex is left. Bytes already received ahead set it at once.
// disarm ends the reactor's watch.
void arm(End& e);
void disarm(End& e);
void watch(const std::shared_ptr<End>& e);
// Wakes the reactor so that it sees new sockets and pending reads; starts it
// on first use.
void reactor_wake();
uint64_t now_ms();

}  // namespace kvpipe

#endif
