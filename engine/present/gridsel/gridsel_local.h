// What the selection files share: the instance's list of records, making
// and freeing records, and the invalidation of a record's cells.
#ifndef KV_PRESENT_GRIDSEL_LOCAL_H
#define KV_PRESENT_GRIDSEL_LOCAL_H

#include <stdint.h>

#include "present/api/rzgrid.h"

namespace rzsel {

inline SH_LIST* selection(RZ_INSTANCE* in) { return static_cast<SH_LIST*>(in->grid_selection); }

// A new record (its first 28 bytes zeroed) with an empty object list when
// with_objects is set; null without memory.
RZ_SELECTION* make_record(RZ_INSTANCE* in, bool with_objects);
// Frees each record of the list with its object list, then the list.
void free_records(RZ_INSTANCE* in, SH_LIST* list);
// Invalidates every object of the record in every row of its range (-1:
// every row shown).
void invalidate_record(RZ_INSTANCE* in, RZ_SELECTION* record, bool all_rows);

inline int32_t low_row(const RZ_SELECTION* r) { return r->from_row < r->to_row ? r->from_row : r->to_row; }
inline int32_t high_row(const RZ_SELECTION* r) { return r->from_row < r->to_row ? r->to_row : r->from_row; }

}  // namespace rzsel

#endif
