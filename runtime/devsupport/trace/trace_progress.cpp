// The progress events of a model build: the trigger step worked out in 64
// bits, the event found by name for two long arguments on the progress
// object's class, fired with the position and the total.
#include <string.h>

#include "kvscriptevent.h"
#include "kvsysclass.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/rtexec.h"
#include "devsupport/api/trprogress.h"

namespace {

OT_DATA_NODE long_arg(uint32_t value) { return OT_DATA_NODE{value, OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG}; }

// The overload resolution's reasons: 1 is a name that names nothing; 2 to
// 10 a routine whose arguments do not fit.
constexpr uint32_t kNotFound = 1, kLastMismatch = 10;

}  // namespace

extern "C" {

int32_t trace_progress_reset(TRACE_PROGRESS* p) {
  if (p->object && p->session) ob_clear_instance_ref(p->session, &p->object);
  memset(p, 0, sizeof *p);
  p->routine_id = 0xFFFF;
  return KV_SYSVAL_ERRORRETURN_SUCCESS;
}

int32_t trace_progress_setup(TRACE_PROGRESS* p, obThis* ctx, uint32_t total, OB_OBJECT* object, const char* event,
                             uint32_t trigger_percent) {
  trace_progress_reset(p);
  p->session = ctx;
  p->total = total;
  p->trigger_percent = trigger_percent;
  p->trigger_step = static_cast<uint32_t>((static_cast<uint64_t>(trigger_percent) * total) / 100);
  if (!object) return KV_SYSVAL_ERRORRETURN_SUCCESS;
  // The holder word holds the object; the entry counts it.
  p->object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
  ob_insert_inst_ref_dbg(ctx, object, &p->object, "obprof", __LINE__);
  OB_RUNTIME_CLASS* rc = nullptr;
  if (object->get_runtime_class(&rc) < 0 || !rc) return KV_SYSVAL_ERRORRETURN_EVENTNOTEXISTERROR;
  OB_GROUP* group = rc->group;
  uint16_t class_id = rc->class_id, routine = 0xFFFF, ret_type = 0;
  int32_t has_script = 0;
  uint32_t reason = 0, kind = 0;
  const OT_DATA_NODE args[2] = {long_arg(0), long_arg(0)};
  if (rt_find_routine_for_args(ctx, &group, &class_id, event ? event : "", args, 2, 0, &routine, &has_script, &reason,
                               &ret_type, &kind)) {
    if (ret_type != OT_BOOLEAN) return KV_SYSVAL_ERRORRETURN_EVENTWRONGPROTOTYPEERROR;
    p->group = rc->group;
    p->class_id = rc->class_id;
    p->routine_id = routine;
    p->kind = kind;
    return KV_SYSVAL_ERRORRETURN_SUCCESS;
  }
  return reason > kNotFound && reason <= kLastMismatch ? KV_SYSVAL_ERRORRETURN_EVENTWRONGPROTOTYPEERROR
                                                       : KV_SYSVAL_ERRORRETURN_EVENTNOTEXISTERROR;
}

int32_t trace_progress_step(TRACE_PROGRESS* p, uint32_t count) {
  if (p->total == 0 || p->trigger_percent > 100) return 1;
  const uint64_t position = static_cast<uint64_t>(p->position) + count;
  p->position = position > p->total ? p->total : static_cast<uint32_t>(position);
  if (!p->object || p->routine_id == 0xFFFF) return 1;
  if (p->trigger_percent != 0 &&
      !((p->trigger_step != 0 && p->position % p->trigger_step == 0) || p->position == p->total))
    return 1;
  OT_DATA_NODE args[2] = {long_arg(p->position), long_arg(p->total)};
  void* object = reinterpret_cast<void*>(static_cast<uintptr_t>(p->object));
  const uint32_t handle = OB_HNDL(p->group ? p->group->group_id : 0, p->class_id);
  const int32_t code =
      rtRoutineExec(p->session, handle, object, RT_MODE_CLASS_OBJECT, 1, args, 2, p->routine_id, p->kind, 1);
  if (code != RT_EXEC_RAN) return code == 1 ? 1 : 0;
  const OT_STACK_NODE* answer = rtReturnValGet(p->session);
  return answer ? static_cast<int16_t>(answer->item.value & 0xFFFF) : 0;
}

}  // extern "C"
