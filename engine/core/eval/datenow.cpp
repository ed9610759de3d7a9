// The moment TODAY and NOW give: the start of the running print job, so
// that every page of one job shows the same moment, else the local clock.
#include "eval_local.h"
#include "shdt.h"

SH_TIME* rzDateTimeCurrent(SH_TIME* result, const RZ_INSTANCE* instance) {
  if (instance && (instance->state1 & RZ_SF1_PRINTER_DC) && instance->print_start_recorded) {
    *result = instance->print_start;
    return result;
  }
  return shdtNow(result);
}
