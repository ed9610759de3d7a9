// What the placement files share: an object's slide cache, visibility and
// label cell, its rectangle relative to the row, and the memo of a
// computed position.
#ifndef KV_PRESENT_PLACEMENT_LOCAL_H
#define KV_PRESENT_PLACEMENT_LOCAL_H

#include <stdint.h>

#include "core/api/rzeval.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "shlist.h"

namespace rzplace {

// The band's sliding word: a memo pass is active; the band holds objects
// that slide.
constexpr uint32_t kPassActive = 0x80000000u;
constexpr uint32_t kHoldsSliding = 0x40000000u;

inline RZ_LAYOUT_CACHE* cache_of(RZ_OBJECT* o) { return static_cast<RZ_LAYOUT_CACHE*>(o->layout_cache); }
// The cache, made when missing; null only when the pool has no room.
RZ_LAYOUT_CACHE* ensure(RZ_INSTANCE* in, RZ_OBJECT* o);

// Not hidden: no visible attribute, or one that is not 0 for the
// evaluation row.
bool visible(RZ_INSTANCE* in, RZ_OBJECT* o);
// The label cell of a copied object (0 for ordinary objects).
uint16_t cell_mark(RZ_OBJECT* o);
// The object's rectangle for the evaluation row.
RECT rect_of(RZ_INSTANCE* in, RZ_OBJECT* o);
// The top of the evaluation row's detail area when the object stands in
// the detail band and the row is valid, else 0.
int32_t row_offset(RZ_INSTANCE* in, RZ_OBJECT* o);
// Whether the walk of a list stops at the object: a column shown so many
// rows further on that the row lies past the buffer.
bool past_rows(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t row);

// A list of objects in the instance's pool; deletes a list.
SH_LIST* new_list(RZ_INSTANCE* in);
void drop_list(void** list);

// The instance's evaluation row set for the scope.
using EvalRow = RzEvalRow;

// The memo of one computed position: the memoised value when the object's
// pass is active and the value is kept; after the computation, the pass
// ended when the computation started it, else the value kept.
bool memo_get(RZ_OBJECT* o, uint16_t flag, int32_t RZ_LAYOUT_CACHE::*field, int32_t* value);
void memo_end(RZ_INSTANCE* in, RZ_OBJECT* o, bool started, uint16_t flag, int32_t RZ_LAYOUT_CACHE::*field,
              int32_t value);

}  // namespace rzplace

#endif
