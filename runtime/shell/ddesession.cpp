// What a run sets up for DDE: the time-out its waits on a partner last.
#include "fndde.h"
#include "kvplat_dde.h"

void fn_dde_set_timeout(FN_RTCONTEXT* rt, uint32_t milliseconds) {
  rt->timeout = milliseconds;
  // The bridge is the process's: an executable's own session sets it, a
  // hosted or derived one keeps its time-out to itself.
  if (!rt->hosted) kvplat_dde_bridge_set_timeout(milliseconds);
}
