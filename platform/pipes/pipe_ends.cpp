// Pipe ends behind handles: publishing an end, finding it again, completing
// and cancelling its overlapped operations, and closing it with its last
// handle.
#include <sys/socket.h>

#include <algorithm>

#include "errhandlingapi.h"
#include "pipes_internal.h"
#include "synchapi.h"
#include "winerror.h"

namespace kvpipe {

std::mutex& lock() {
  static std::mutex* m = new std::mutex;  // never destroyed: handles may close during exit
  return *m;
}

namespace {

void destroy(KVPLAT_KOBJ* obj) {
  auto* o = static_cast<PipeObject*>(obj);
  std::shared_ptr<End> e = std::move(o->end);
  delete o;
  bool wake = false;
  {
    std::lock_guard<std::mutex> g(lock());
    std::lock_guard<std::mutex> ge(e->mutex);
    e->closed = true;
    cancel(*e, ERROR_OPERATION_ABORTED);
    // Threads still reading or writing hold the socket: shut it so they end.
    if (e->conn) shutdown(e->conn->fd, SHUT_RDWR);
    e->conn.reset();
    if (std::shared_ptr<Server> s = e->server) {
      auto& list = s->instances;
      list.erase(std::remove(list.begin(), list.end(), e.get()), list.end());
      if (list.empty()) {
        retire(*s);
        auto& all = servers();
        all.erase(std::remove(all.begin(), all.end(), s), all.end());
      }
      e->server.reset();
      wake = true;
    }
  }
  if (wake) reactor_wake();
}

}  // namespace

HANDLE publish(std::shared_ptr<End> end) {
  auto* o = new PipeObject;
  kvplat_kobj_init(o, KVH_PIPE, destroy);
  o->end = std::move(end);
  HANDLE h = kvplat_handle_open(o);
  kvplat_kobj_release(o);
  return h ? h : INVALID_HANDLE_VALUE;
}

std::shared_ptr<End> end_of(HANDLE h) {
  KVPLAT_KOBJ* obj = kvplat_handle_get(h, KVH_PIPE);
  if (!obj) return nullptr;
  std::shared_ptr<End> e = static_cast<PipeObject*>(obj)->end;
  kvplat_kobj_release(obj);
  return e;
}

void complete(OVERLAPPED* op, DWORD error, DWORD bytes) {
  op->InternalHigh = bytes;
  __atomic_store_n(&op->Internal, status_of(error), __ATOMIC_RELEASE);
  if (op->hEvent) SetEvent(op->hEvent);
}

void cancel(End& e, DWORD error) {
  if (e.read_op) complete(e.read_op, error, 0);
  e.read_op = nullptr;
  disarm(e);
  if (e.connect_op) complete(e.connect_op, error, 0);
  e.connect_op = nullptr;
  e.changed.notify_all();
}

}  // namespace kvpipe
