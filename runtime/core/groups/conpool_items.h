// The item layouts of the mapping kinds: their alignment in the data area
// and the byte-order conversion of the items a mapping entry lists.
#ifndef KV_CONPOOL_ITEMS_H
#define KV_CONPOOL_ITEMS_H

#include "core/api/obconpool.h"

// Alignment of an item of the kind (1 for texts and unknown kinds).
uint32_t ob_const_kind_alignment(uint16_t kind);

// Turns every mapped item of the pool between byte orders in place.
// Direction OB_FLIP_READ after reading (counts in the items are read after
// they are turned), OB_FLIP_WRITE before writing (read before). An unknown
// kind is an internal error; entries whose items do not lie inside the data
// area are left alone.
void ob_const_flip_items(obThis* ctx, OB_CONPOOL* pool, int direction);

#endif
