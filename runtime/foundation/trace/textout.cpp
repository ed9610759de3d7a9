// Text at the operating-system boundary: trace files get the system's CP932
// bytes, the terminal gets UTF-8.
#include "textout.h"

#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include "kvplat_base.h"

namespace kvtrace {

namespace {

bool write_all(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    len -= (size_t)n;
  }
  return true;
}

}  // namespace

bool write_text(int fd, const char* text, size_t len) {
  if (fd != kStdout && fd != kStderr) return write_all(fd, text, len);
  std::string utf8(len * 3 + 1, '\0');
  int n = kvplat_cp932_to_utf8(text, (int)len, utf8.data(), (int)utf8.size());
  return n >= 0 && write_all(fd, utf8.data(), (size_t)n);
}

bool host_path(const char* winpath, std::string* out) {
  char buf[PATH_MAX];
  int n = kvplat_path_to_host(winpath, buf, sizeof buf);
  if (n < 0) return false;
  out->assign(buf, (size_t)n);
  return true;
}

}  // namespace kvtrace
