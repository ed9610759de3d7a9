// The end of a control record's resources: its window class name and its
// per-class attribute and run-time records. The record itself is freed by
// its owner.
// UNFINISHED: fonts, brushes, cursors and icons come from the picture and
// resource cache and go back to it here once controls take them from it;
// until then a record holds none.
#include "fnactive.h"
#include "obmgr.h"

void OBAPI FN_CtlFreeClassData(obThis* C, FN_CTLDATA* rec) {
  kvstg_fee(ob_pool(C), rec->class_data);
  kvstg_fee(ob_pool(C), rec->runtime_data);
  rec->class_data = rec->runtime_data = nullptr;
}

void OBAPI FN_CtlFree(obThis* C, FN_CTLDATA* rec) {
  FN_CtlFreeClassData(C, rec);
  kvstg_fee(ob_pool(C), rec->class_name);
  rec->class_name = nullptr;
}
