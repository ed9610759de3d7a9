// The process command line, built once from the host's argument vector.
#include "cmdline.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "textcodec.h"
#include "processthreadsapi.h"

namespace {

void append_quoted(const std::string& arg, std::string* out) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    *out += arg;
    return;
  }
  *out += '"';
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote escape: double them and escape the quote.
    out->append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    *out += c;
  }
  out->append(backslashes * 2, '\\');  // before the closing quote
  *out += '"';
}

std::vector<std::string> host_arguments() {
  std::string raw;
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) raw.append(buf, (size_t)n);
    close(fd);
  }
  std::vector<std::string> args;
  for (size_t start = 0; start < raw.size();) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.emplace_back(raw, start, end - start);
    start = end + 1;
  }
  return args;
}

}  // namespace

std::string kv_join_command_line(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (&arg != &args.front()) line += ' ';
    append_quoted(arg, &line);
  }
  return line;
}

LPSTR WINAPI GetCommandLineA(void) {
  static std::once_flag once;
  static std::string* line;
  std::call_once(once, [] { line = new std::string(kvplat::text::utf8_to_cp932(kv_join_command_line(host_arguments()))); });
  return line->data();
}
