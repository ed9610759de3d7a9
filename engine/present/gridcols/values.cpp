// The grid's per-object values for the other grid operations: an object's
// x and width slots, a slot's value in pixels and in the object's units,
// and a slot rewritten with new values.
#include "gridcols_local.h"

extern "C" RZ_STATEMENT** rzGridObjXSlot(RZ_OBJECT* object) { return rzgrid::x_slot(object); }

extern "C" RZ_STATEMENT** rzGridObjWidthSlot(RZ_OBJECT* object) { return rzgrid::width_slot(object); }

extern "C" int32_t rzGridSlotPixels(RZ_INSTANCE* in, RZ_STATEMENT* slot) { return rzgrid::pixels(in, slot); }

extern "C" int32_t rzGridSlotUnits(RZ_INSTANCE* in, RZ_STATEMENT* slot) { return rzgrid::units(in, slot); }

extern "C" void rzGridSlotSet(RZ_INSTANCE* in, RZ_STATEMENT* slot, int32_t pixels, int32_t units) {
  if (!slot || slot->kind != RZX_STMT_INT) return;
  auto* n = reinterpret_cast<RZ_STMT_INT_T*>(slot);
  n->cached = pixels;
  n->constant = units;
  rzgrid::set_text(in, slot, units, false);
}
