// OutputDebugStringA: to a listener (tests, tools), else appended to the file
// named by KVPLAT_DEBUGOUT, else dropped.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "hostio.h"
#include "kvplat_base.h"
#include "settings.h"
#include "textcodec.h"

namespace {

// Recursive, so that a listener may itself write debug output or change the
// listener.
std::recursive_mutex g_mu;
KVPLAT_DEBUG_LISTENER g_listener = nullptr;
void* g_ctx = nullptr;

// One write() of the whole text with O_APPEND, so that lines of several
// threads and processes never interleave within a text.
void append_to_file(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  kvplat::write_all(fd, text.data(), text.size());
  close(fd);
}

}  // namespace

void kvplat_set_debug_listener(KVPLAT_DEBUG_LISTENER fn, void* ctx) {
  std::lock_guard<std::recursive_mutex> lock(g_mu);
  g_listener = fn;
  g_ctx = fn ? ctx : nullptr;
}

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString) return;
  {
    std::lock_guard<std::recursive_mutex> lock(g_mu);
    if (g_listener) {
      g_listener(lpOutputString, g_ctx);
      return;
    }
  }
  const std::string& path = kvplat::settings().debug_out;
  if (path.empty()) return;
  append_to_file(path, kvplat::text::cp932_to_utf8(lpOutputString, strlen(lpOutputString)));
}
