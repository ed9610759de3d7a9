// Whether the crosstab of the object is built anew from its data each time
// (dynamic): the head entry and the table entry are written by it.
#include "core/api/rzentries.h"
#include "core/api/rzwriter.h"

extern "C" int rzWriterDynamicCrosstab(const RZ_INSTANCE* in) {
  if (in->presentation_style != RZ_STYLE_CROSSTAB || !in->foreground_band) return 0;
  for (const RZ_OBJECT* o = in->foreground_band->first_object; o; o = o->next)
    if (o->kind == RZ_OBJ_CROSSTAB) return reinterpret_cast<const RZ_CROSSTAB_OBJ*>(o)->dynamic != 0;
  return 0;
}
