// The per-process counter of debugger ids: breakpoints, watchpoints and the
// events of breaks and errors are numbered from 1 upward across sessions.
#include <atomic>

#include "core/api/rtdebug.h"

namespace {

std::atomic<uint32_t> g_last_id{0};

}  // namespace

extern "C" OBEXPORT uint32_t OBAPI rt_next_debug_id(void) { return g_last_id.fetch_add(1) + 1; }
