// The native methods of the timing class: start and stop the timer of the
// session's current instance and keep its running flag and interval fields.
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "obtimer.h"
#include "core/api/otarglist.h"
#include "kvsysslots.h"

namespace {

// The largest interval a timer takes, in milliseconds.
constexpr double kMaxMilliseconds = 4294967295.0;

OB_OBJECT* current_instance(obThis* ctx) { return ctx->curr_rtinst; }

bool is_running(OB_OBJECT* inst, bool* running) {
  OT_DATA_NODE flag{};
  if (!inst || inst->get_field(KV_SYSFIELD_TIMING_RUNNING, &flag) < 0) return false;
  *running = flag.value != 0;
  return true;
}

int32_t set_running(OB_OBJECT* inst, bool running) {
  const OT_DATA_NODE flag{running ? 1u : 0u, 0x0500, OT_BOOLEAN};
  return inst->set_field(KV_SYSFIELD_TIMING_RUNNING, &flag);
}

// The integer 1 or -1 as the call's return value; the method answers 1.
int32_t answer(obThis* ctx, bool ok) {
  const OT_DATA_NODE result{ok ? 1u : 0xFFFFu, 0x0500, OT_INTEGER};
  ot_set_return_val(ctx, &result);
  return 1;
}

// Starts the timer and stores the interval and the running flag; a field
// that cannot be stored stops the timer again.
bool start(obThis* ctx, OB_OBJECT* inst) {
  double seconds = 0.0;
  int32_t null = 0;
  ot_get_doublearg(ctx, &seconds, &null);
  const double milliseconds = seconds * 1000.0;
  if (null || !(seconds > 0.0) || milliseconds > kMaxMilliseconds) return false;
  bool running = true;
  if (!is_running(inst, &running) || running) return false;
  OB_TIMER_MGR* mgr = nullptr;
  if (ob_get_timer_object_mgr(&mgr) < 0 || ob_timer_mgr_start(mgr, inst, (uint32_t)milliseconds) < 0) return false;
  // The field takes the interval's block over.
  OT_DATA_NODE interval{(uint32_t)(uintptr_t)ob_dup_double(ctx, &seconds), 0x0D00, OT_DOUBLE};
  if (!interval.value || ob_set_field_handing_over(ctx, inst, KV_SYSFIELD_TIMING_INTERVAL, &interval) < 0 ||
      set_running(inst, true) < 0) {
    ob_timer_mgr_stop(mgr, inst);
    return false;
  }
  return true;
}

}  // namespace

OBEXPORT int32_t OBAPI timer_Start(obThis* ctx, uint32_t) {
  return answer(ctx, start(ctx, current_instance(ctx)));
}

OBEXPORT int32_t OBAPI timer_Stop(obThis* ctx, uint32_t) {
  OB_OBJECT* inst = current_instance(ctx);
  OT_DATA_NODE flag{};
  OB_TIMER_MGR* mgr = nullptr;
  bool ok = inst && inst->get_field(KV_SYSFIELD_TIMING_RUNNING, &flag) >= 0 && flag.value == 1 &&
            ob_get_timer_object_mgr(&mgr) == 0;
  if (ok) {
    ob_timer_mgr_stop(mgr, inst);
    ok = set_running(inst, false) >= 0;
  }
  return answer(ctx, ok);
}
