// What the array operations share: checked extent products, the session's
// sub-pools and the private copy of an item's data.
#ifndef KV_ARRAY_LOCAL_H
#define KV_ARRAY_LOCAL_H

#include <stdint.h>

#include "core/api/obarray.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"

// The product of the extents (1 for no dimensions), or OB_ARRAY_LEN_INVALID
// when an extent is not positive or the product passes 32 bits.
uint32_t array_extent_product(uint16_t dim_count, const OB_ARRAY_DIM* bounds);

inline KVSTG_SUBPOOL* array_lvalue_sub(obThis* ctx) { return ctx->lvalue_subpool; }

// Gives the item its own copy of the data it holds: a constant of the group
// of that id (style 4) is copied to the heap, heap data (style 3) is
// duplicated. Arrays and values held in the value word are left alone.
void array_make_value_private(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id);

#endif
