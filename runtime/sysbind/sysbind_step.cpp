// What the steps of the compiled bodies share: the current object they
// work on, the temporary reference that holds it while they read it, and
// the trace line of a failed call.
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/rterror.h"
#include "shdbg.h"
#include "sysbind_local.h"

int32_t sysbind_current_object(obThis* ctx, OB_OBJECT** inst) {
  *inst = ctx->curr_rtinst;
  if (*inst) return 1;
  return rt_error(ctx, RT_ERR_NULL_OBJECT) ? -1 : 0;
}

void sysbind_trace_failure(obThis* ctx, int32_t code) {
  constexpr long kProblemCategory = 31;
  if (!ob_traced(ctx, kProblemCategory)) return;
  sh_dbg_set_this(ctx->trace);
  _sh_dbg_out(kProblemCategory, "*** WE HAVE A PROBLEM HERE. Error = %x ***\n", static_cast<unsigned>(code));
}

SysbindHeld::SysbindHeld(obThis* c, OB_OBJECT* inst, int line)
    : ctx(c), holder(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst))) {
  ob_insert_inst_ref_dbg(ctx, inst, &holder, "_typdefJ", line);
}

SysbindHeld::~SysbindHeld() { ob_clear_instance_ref(ctx, &holder); }
