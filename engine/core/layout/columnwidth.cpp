// A column object's width set to a number of units.
#include <stdio.h>
#include <string.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzexpr.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzstatement.h"
#include "core/api/rzunits.h"
#include "kvstg.h"
#include "layout_local.h"

// Builds a constant integer statement for the width and puts it in the object's width slot, then
// recomputes the content width and invalidates the control. An object without that slot is left
// alone.
void rz_layout_set_width(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t units) {
  RZ_OBJECT_SLOTS slots;
  if (!rzObjectSlots(object, &slots) || !slots.position[2]) return;
  char text[16];
  snprintf(text, sizeof text, "%ld", static_cast<long>(units));
  auto* slot = static_cast<RZ_STMT_INT_T*>(kvstg_alc(in->pool, RZ_DEFAULT_STATEMENT_SIZE, in->sub));
  char* source = kvstg_strdup(in->pool, text, in->sub);
  // The object is still untouched here, so a failed allocation leaves its old width in force.
  if (!slot || !source) {
    kvstg_fee(in->pool, slot);
    kvstg_fee(in->pool, source);
    return;
  }
  memset(slot, 0, RZ_DEFAULT_STATEMENT_SIZE);
  slot->h.kind = RZX_STMT_INT;
  slot->h.source = source;
  slot->constant = units;
  slot->unit_kind = RZ_UNIT_HORIZONTAL;
  // Pixels for the same units as the constant; the two must agree.
  slot->cached = rzUnitsToPixelsX(in, units);
  *slots.position[2] = &slot->h;
  rzComputeContentWidth(in);
  rzInvalidate(in, nullptr, FALSE);
}
