// An edit mask's settings that reach its field window when they are
// assigned: auto-skip, and the spin with its step, range and code table.
#include "fnattr.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnrecreate.h"
#include "kvedit.h"
#include "rd_local.h"

namespace {

// The spin's flag for the code table's use.
constexpr DWORD kUseCodeTable = KVE_SPIN_CODE_TABLE;

const FN_EDITMASKDATA* mask_data(const FN_CTLDATA* rec) { return (const FN_EDITMASKDATA*)rec->class_data; }

}  // namespace

void fn_attr_mask_autoskip(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  KVE_SetAutoskip(rec->window, fn_rd_flag(C, rec->object, field) ? 1 : 0);
}

void fn_attr_mask_spin(obThis* C, FN_CTLDATA* rec) {
  const bool had_spin = rec->class_data && mask_data(rec)->spin;
  FN_CtlRefresh(C, rec);
  const FN_EDITMASKDATA* d = mask_data(rec);
  if (!d) return;
  if (d->spin) {
    if (!had_spin) KVE_CreateSpin(rec->window);
    KVE_SetSpin(rec->window, (int16_t)d->increment, d->minmax, d->display_data,
                (int32_t)d->use_code_table > 0 ? kUseCodeTable : 0);
  } else if (had_spin) {
    KVE_DestroySpin(rec->window);
  }
}
