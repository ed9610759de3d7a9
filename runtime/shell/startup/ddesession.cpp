// What a run sets up for DDE: the time-out its waits on a partner last, and
// the bridge to the user's other processes, opened only once a conversation
// of the run needs it (a server registered or a channel initiated), so that
// a run without DDE makes neither socket nor thread.
#include <atomic>

#include "shell/api/fndde.h"
#include "kvplat_dde.h"

namespace {

std::atomic<bool> g_bridge_allowed{false};

}  // namespace

void fn_dde_set_timeout(FN_RTCONTEXT* rt, uint32_t milliseconds) {
  rt->timeout = milliseconds;
  // The bridge is the process's: an executable's own session sets it, a
  // hosted or derived one keeps its time-out to itself.
  if (!rt->hosted) kvplat_dde_bridge_set_timeout(milliseconds);
}

void fn_dde_bridge_allow(int allowed) {
  g_bridge_allowed = allowed != 0;
  if (!allowed) kvplat_dde_bridge_close();
}

void fn_dde_bridge_needed(void) {
  // Refused, conversations stay within the process.
  if (g_bridge_allowed) kvplat_dde_bridge_open(nullptr, 0);
}
