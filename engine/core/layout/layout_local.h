// What the layout exports share inside their module.
#ifndef KV_LAYOUT_LOCAL_H
#define KV_LAYOUT_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"

// The least form of the Modify statement "#<column>.width=<units>" for a
// column's object: its width slot becomes a constant of that many units
// holding their pixel value (the slot it had, which other objects may
// share, stays as it was); the widest right edge is recomputed and the
// control painted again. The relayout and the notifications of Modify are
// not done. Without memory, or for an object without a width, nothing
// changes.
void rz_layout_set_width(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t units);

#endif
