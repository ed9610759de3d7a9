// Firing an event of an object by its virtual-table slot.
#include "obinst.h"
#include "oboverload.h"
#include "rtexec.h"
#include "startup_local.h"

// UNFINISHED: the least form of the window layer's firing by slot, until
// the firing functions of window messages land: no current event window is
// kept and the message object is not touched.
int32_t OBAPI FN_EvtFireVtbl(obThis* C, OB_OBJECT* object, uint32_t slot) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!object || !rt || rt->events_suppressed) return FN_EVT_NOT_FIRED;
  if (ob_get_routid_from_vtable_id(C, ob_get_obinst_class_hndl(C, object), static_cast<uint16_t>(slot)) == 0xFFFF)
    return FN_EVT_NO_SCRIPT;
  return rtRoutineExec(C, 0, object, RT_MODE_OBJECT, 0, nullptr, 0, slot, RT_KIND_EVENT, 1);
}
