// Giving back the label copies.
#include "core/api/rzexpr.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzshapes.h"
#include "core/nup/nup_local.h"
#include "kvstg.h"

namespace nup {

// Removes the generated copies from the end of the detail band's object chain and frees what each
// one owns. The walk relies on the copies following the design objects, so it stops at the first
// object without the generated flag.
void free_clone(RZ_INSTANCE* in, RZ_OBJECT* clone) {
  RZ_OBJECT_SLOTS slots;
  if (rzObjectSlots(clone, &slots))
    for (RZ_STATEMENT** slot : slots.position) rzExprFree(in, *slot);
  if (clone->kind == RZ_OBJ_COMPUTE) rzExprFree(in, reinterpret_cast<RZ_COMPUTE_OBJ*>(clone)->expression);
  // A shared statement (shown everywhere, never) stays.
  rzExprFree(in, clone->visible);
  kvstg_fee(in->pool, clone->layout_cache);
  kvstg_fee(in->pool, clone);
}

}  // namespace nup

extern "C" void rzBandTempObjectFree(RZ_INSTANCE* in) {
  RZ_BAND* band = in->detail_band;
  if (!band) return;
  while (RZ_OBJECT* last = band->last_object) {
    if (!(last->flags & RZ_OBJF_GENERATED)) break;
    // The chain is repaired before the copy is freed, since its previous pointer is needed here.
    band->last_object = last->previous;
    if (last->previous) last->previous->next = nullptr;
    else band->first_object = nullptr;
    nup::free_clone(in, last);
  }
}
