// GDI batching: drawing is never batched (every call draws at once), but
// the limit a thread sets is kept, so that a caller restoring the old limit
// gets back what it set; 0 asks for the default, 20.
#include "windows.h"

namespace {

constexpr DWORD kDefaultLimit = 20;
thread_local DWORD g_limit = kDefaultLimit;

}  // namespace

DWORD WINAPI GdiSetBatchLimit(DWORD limit) {
  const DWORD last = g_limit;
  g_limit = limit ? limit : kDefaultLimit;
  return last;
}
