// Giving back a label copy.
#include "core/api/rzexpr.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzshapes.h"
#include "core/nup/nup_local.h"
#include "kvstg.h"

extern "C" void rzLabelCloneFree(RZ_INSTANCE* in, RZ_OBJECT* clone) {
  RZ_OBJECT_SLOTS slots;
  if (rzObjectSlots(clone, &slots))
    for (RZ_STATEMENT** slot : slots.position) rzExprFree(in, *slot);
  if (clone->kind == RZ_OBJ_COMPUTE) rzExprFree(in, reinterpret_cast<RZ_COMPUTE_OBJ*>(clone)->expression);
  // A shared statement (shown everywhere, never) stays.
  rzExprFree(in, clone->visible);
  kvstg_fee(in->pool, clone->layout_cache);
  kvstg_fee(in->pool, clone);
}
