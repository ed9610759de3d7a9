// The spin settings of a field: range, step and code table.
#include <stdlib.h>
#include <string.h>

#include "kvefield.h"
#include "shintl.h"

namespace {

// A bound of a number range: 0 (not set) for an empty part.
double bound_of(KVE_FIELD* f, const char* text, size_t length) {
  if (!length) return 0;
  // The part is not terminated where it ends, as with the low half of "5~20", so it is copied
  // before it is normalised and read.
  auto* part = (char*)kvstg_alc(f->pool, (DWORD)length + 1, f->subpool);
  auto* plain = (char*)kvstg_alc(f->pool, (DWORD)length + 1, f->subpool);
  double value = 0;
  if (part && plain) {
    memcpy(part, text, length);
    part[length] = '\0';
    shNormalizeReal(plain, part);
    value = atof(plain);
  }
  kveFree(f, part);
  kveFree(f, plain);
  return value;
}

}  // namespace

void KVAPI KVE_SetSpin(HWND window, int increment, const char* range, const char* code_table, DWORD flags) {
  KVE_FIELD* f = kveFieldFromWindow(window);
  if (!f) return;
  kveFree(f, f->spin_range);
  // Date types keep only this text; bounds_of reads it anew at each step.
  f->spin_range = range ? kveDup(f, range) : nullptr;
  if (!kveIsDateType(f->type)) {
    // Cleared first, so a bound missing from the new range does not keep its old value: "5" gives
    // 5 and 0, "~20" gives 0 and 20, and a null range gives 0 and 0.
    f->spin_min = f->spin_max = 0;
    if (range) {
      const char* tilde = strchr(range, '~');
      size_t low = tilde ? (size_t)(tilde - range) : strlen(range);
      f->spin_min = bound_of(f, range, low);
      if (tilde) f->spin_max = bound_of(f, tilde + 1, strlen(tilde + 1));
    }
  }
  // A null table leaves the present one in place.
  if (code_table) {
    kveFreeCodeTable(f);
    kveParseCodeTable(f, code_table);
  }
  // Zero and negative increments become 1, because kveSpinStep does nothing when the increment is
  // 0.
  f->spin_increment = increment > 0 ? (DWORD)increment : 1;
  f->state = flags & kveSpinListOnly ? f->state | kveListOnly : f->state & ~kveListOnly;
  f->state = flags & kveSpinCodeTable ? f->state | kveUseCodeTable : f->state & ~kveUseCodeTable;
}

int KVAPI KVE_GetSpinWidth(HWND, int) { return GetSystemMetrics(SM_CXVSCROLL); }
