// The bytes at an address as the process holds them now, read through
// /proc/self/mem: past the heap's bookkeeping, and also after the memory
// was freed. Tests use it to see whether a secret was overwritten before
// its memory was let go.
#ifndef KV_TESTSUPPORT_MEMORY_BYTES_H
#define KV_TESTSUPPORT_MEMORY_BYTES_H

#include <fcntl.h>
#include <stdint.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// The n bytes at the address; empty when they cannot be read (the memory
// was given back to the system).
inline std::string BytesAt(const void* at, size_t n) {
  std::string out(n, '\0');
  const int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  const ssize_t got = pread(fd, &out[0], n, static_cast<off_t>(reinterpret_cast<uintptr_t>(at)));
  close(fd);
  return got == static_cast<ssize_t>(n) ? out : "";
}

}  // namespace testsupport

#endif
