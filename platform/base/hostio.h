// Small helpers over POSIX I/O (internal to the platform layer).
#pragma once
#include <stddef.h>

namespace kvplat {

// Writes all len bytes to fd, retrying after interruptions and short writes;
// false when the descriptor fails.
bool write_all(int fd, const void* data, size_t len);

}  // namespace kvplat
