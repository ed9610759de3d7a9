// The readable-socket object: its descriptor is the object's poll_fd, so a
// wait that includes it sleeps in poll() on the socket (kernel/sync/wait).
#include "kvplat_socket_handle.h"

#include <poll.h>

#include <new>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "winerror.h"

namespace {

// Asked under the wait lock: a look that does not wait.
BOOL socket_readable(KVPLAT_KOBJ* obj, DWORD) {
  pollfd p{obj->poll_fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

const KVPLAT_WAIT_OPS kSocketReadableOps = {socket_readable, nullptr};

void destroy_socket_readable(KVPLAT_KOBJ* obj) { delete obj; }

}  // namespace

HANDLE kvplat_socket_readable_handle(SOCKET s) {
  if (s == INVALID_SOCKET) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* obj = new (std::nothrow) KVPLAT_KOBJ;
  if (!obj) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  kvplat_waitable_init(obj, KVH_OTHER, destroy_socket_readable, &kSocketReadableOps);
  obj->poll_fd = static_cast<int>(s);
  HANDLE h = kvplat_handle_open(obj);
  kvplat_kobj_release(obj);
  return h;
}
