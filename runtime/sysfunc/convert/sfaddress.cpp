// Copying a text from an address without faulting: the process reads its
// own memory through the kernel, one page at a time, so an unmapped page
// only ends the copy.
#include "sfaddress.h"

#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>

namespace sf {

std::string readable_text_at(uintptr_t address) {
  std::string text;
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const pid_t self = getpid();
  char chunk[kLongestAddressText];
  uintptr_t at = address;
  while (at != 0 && text.size() < kLongestAddressText) {
    const size_t want = std::min<size_t>(page - at % page, kLongestAddressText - text.size());
    iovec local{chunk, want}, remote{(void*)at, want};
    const ssize_t got = process_vm_readv(self, &local, 1, &remote, 1, 0);
    if (got <= 0) break;
    const size_t n = strnlen(chunk, (size_t)got);
    text.append(chunk, n);
    if (n < (size_t)got) break;
    at += (uintptr_t)got;
  }
  return text;
}

}  // namespace sf
