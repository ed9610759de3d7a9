// Text at the operating-system boundary (internal to the trace module).
#pragma once
#include <stddef.h>

#include <string>

namespace kvtrace {

// Handles of the standard output and error streams.
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// Writes len bytes of CP932 text to the handle: unchanged to a file, as
// UTF-8 to a standard stream. True when all of it was written.
bool write_text(int fd, const char* text, size_t len);

// The host path of a Windows path; false when it has none.
bool host_path(const char* winpath, std::string* out);

}  // namespace kvtrace
