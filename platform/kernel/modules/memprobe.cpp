// Memory probes (memprobe.h) through the kernel's copies between processes,
// made on the own process: a copy from or to memory that is not mapped so,
// fails with EFAULT instead of faulting. Access is a property of pages: one
// byte of each page of the range is enough.
#include "memprobe.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>

namespace {

const size_t kBatch = 256;  // pages probed by one call

// Every page of [lp, lp + ucb) has its byte read (and, for writing,
// written back); false at the first that cannot be, or when the kernel
// refuses the copies altogether.
bool pages_accessible(uintptr_t lp, uintptr_t ucb, bool write) {
  if (ucb == 0) return true;
  if (lp == 0 || lp + (ucb - 1) < lp) return false;
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const uintptr_t last = lp + (ucb - 1);
  const pid_t self = getpid();
  uintptr_t at = lp;
  while (true) {
    unsigned char bytes[kBatch];
    iovec remote[kBatch];
    size_t n = 0;
    for (; n < kBatch; ++n) {
      remote[n] = iovec{(void*)at, 1};
      const uintptr_t next = (at & ~(page - 1)) + page;
      if (next == 0 || next > last) {
        ++n;
        at = 0;
        break;
      }
      at = next;
    }
    const iovec local = {bytes, n};
    if (process_vm_readv(self, &local, 1, remote, n, 0) != (ssize_t)n) return false;
    if (write && process_vm_writev(self, &local, 1, remote, n, 0) != (ssize_t)n) return false;
    if (at == 0) return true;
  }
}

}  // namespace

BOOL WINAPI IsBadReadPtr(const void* lp, UINT_PTR ucb) { return !pages_accessible((uintptr_t)lp, ucb, false); }

BOOL WINAPI IsBadWritePtr(LPVOID lp, UINT_PTR ucb) { return !pages_accessible((uintptr_t)lp, ucb, true); }
