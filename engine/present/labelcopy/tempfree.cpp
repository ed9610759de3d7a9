// Removing the label copies from the detail band. The label layout
// appends them behind the band's own objects, but a copy is taken out
// wherever it stands, and the band's own objects stay linked in their
// order.
#include "core/api/rznup.h"
#include "present/api/rzchildwin.h"

extern "C" void rzBandTempObjectFree(RZ_INSTANCE* in) {
  RZ_BAND* band = in->detail_band;
  if (!band) return;
  RZ_OBJECT* o = band->first_object;
  RZ_OBJECT* kept = nullptr;  // the last of the band's own objects so far
  band->first_object = nullptr;
  while (o) {
    RZ_OBJECT* next = o->next;
    if (o->flags & RZ_OBJF_GENERATED) {
      if (in->mouse_object == o) in->mouse_object = nullptr;
      if (in->drag_object == o) in->drag_object = nullptr;
      rzLabelCloneFree(in, o);
    } else {
      o->previous = kept;
      if (kept) kept->next = o;
      else band->first_object = o;
      kept = o;
    }
    o = next;
  }
  if (kept) kept->next = nullptr;
  band->last_object = kept;
}
