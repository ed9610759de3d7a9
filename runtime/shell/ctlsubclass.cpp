// A control window given its class's look and window procedure, and given
// back the procedure it had.
// UNFINISHED: the replacing window procedures of the control classes (and
// the process-wide slots that keep each family's class procedure) come
// with the control window procedures; until then a control keeps its
// class's procedure and gets only its three-dimensional border kind.
#include "fnctlclass.h"
#include "kvshr.h"

void OBAPI FN_CtlSubclass(obThis*, FN_CTLDATA* rec) {
  if (!rec->window) return;
  KVC_SubClass3D(rec->window, 1, rec->border);
  if (rec->class_id == KV_SYSCLASS_USEROBJECT && rec->class_data &&
      ((const FN_USEROBJECTDATA*)rec->class_data)->object_type == 0)
    KVC_SubClassMain3D(rec->window);
}

void OBAPI FN_CtlUnsubclass(obThis*, FN_CTLDATA* rec) {
  if (rec->window && rec->original_proc) SetWindowLongA(rec->window, GWL_WNDPROC, (LONG)(uintptr_t)rec->original_proc);
}
