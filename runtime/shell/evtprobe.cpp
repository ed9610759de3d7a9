// Probes of memory that a message's lParam names: the process reads (and
// writes back) its own memory through the kernel, so an address that is not
// mapped, or not writable, answers false instead of faulting.
#include <sys/uio.h>
#include <unistd.h>

#include <vector>

#include "evtfire_local.h"

namespace {

ssize_t self_read(void* into, const void* from, size_t n) {
  iovec local{into, n}, remote{const_cast<void*>(from), n};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
}

}  // namespace

bool fn_mem_readable(const void* address, size_t n) {
  if (!address) return false;
  if (n == 0) return true;
  std::vector<char> copy(n);
  return self_read(copy.data(), address, n) == (ssize_t)n;
}

bool fn_mem_writable(void* address, size_t n) {
  if (!address) return false;
  if (n == 0) return true;
  // The bytes are written back as they are: a read-only page refuses the
  // write, a writable one keeps its contents.
  std::vector<char> copy(n);
  if (self_read(copy.data(), address, n) != (ssize_t)n) return false;
  iovec local{copy.data(), n}, remote{address, n};
  return process_vm_writev(getpid(), &local, 1, &remote, 1, 0) == (ssize_t)n;
}
