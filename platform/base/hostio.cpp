// Small helpers over POSIX I/O.
#include "hostio.h"

#include <errno.h>
#include <unistd.h>

namespace kvplat {

bool write_all(int fd, const void* data, size_t len) {
  const char* p = (const char*)data;
  while (len > 0) {
    ssize_t w = write(fd, p, len);
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too: len would not shrink, and retrying could loop
    // forever.
    if (w <= 0) return false;
    p += w;
    len -= (size_t)w;
  }
  return true;
}

}  // namespace kvplat
