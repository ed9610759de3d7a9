// Trace control of the session bound to the calling thread.
#include "core/api/obmgr.h"
#include "core/api/rtrunctl.h"
#include "rtthread.h"
#include "shdbg.h"

namespace {

// The trace context of the calling thread's session, or null.
SH_DBG_CONTEXT* bound_trace() {
  obThis* ctx = rt_get_current_this();
  return ctx ? ctx->trace : nullptr;
}

}  // namespace

OBEXPORT int OBAPI rt_dbg_outfile(const char* file) {
  SH_DBG_CONTEXT* trace = bound_trace();
  return trace ? sh_dbg_outfile(trace, file) : 0;
}

OBEXPORT int OBAPI rt_dbg_set(int32_t category) {
  SH_DBG_CONTEXT* trace = bound_trace();
  return trace ? sh_dbg_set(trace, category) : 0;
}

OBEXPORT void OBAPI rt_dbg_del(int32_t category) {
  if (SH_DBG_CONTEXT* trace = bound_trace()) sh_dbg_del(trace, category);
}

OBEXPORT void OBAPI rt_dbg_on(void) {
  if (SH_DBG_CONTEXT* trace = bound_trace()) sh_dbg_on(trace);
}

OBEXPORT void OBAPI rt_dbg_off(void) {
  if (SH_DBG_CONTEXT* trace = bound_trace()) sh_dbg_off(trace);
}
