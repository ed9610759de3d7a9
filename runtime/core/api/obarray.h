/* Arrays of script variables and instance fields: the array definition that
 * declarations carry, index calculation, the creation of array values from
 * definitions and from arrays stored in instance images, arrays stored as
 * constants, and the text form of bounds. The descriptors themselves are in
 * obnarray.h. */
#ifndef KV_OBARRAY_H
#define KV_OBARRAY_H

#include <stdint.h>

#include "obnarray.h"
#include "obthis.h"
#include "obtypes.h"

/* Header word of an array definition: dimension count in bits 0-13, kind
 * in bits 14-15 (0 unbounded, nonzero bounded). */
#define OB_ARRAYDEF_DIMS_MASK 0x3FFFu
#define OB_ARRAYDEF_KIND_SHIFT 14
#define OB_ARRAYDEF_DIMS(def) ((uint16_t)(((const uint16_t*)(def))[0] & OB_ARRAYDEF_DIMS_MASK))
#define OB_ARRAYDEF_BOUNDED(def) ((((const uint16_t*)(def))[0] >> OB_ARRAYDEF_KIND_SHIFT) != 0)
/* Kinds given to ob_set_arraydef. */
#define OB_ARRAYDEF_UNBOUNDED 0u
#define OB_ARRAYDEF_BOUNDED_KIND 1u
/* Item size and block size of script arrays. */
#define OB_ARRAY_ITEM_SIZE 8u
#define OB_ARRAY_BLOCK_SIZE OB_DYNARRAY_BLOCK
/* Answer of ob_get_array_len for bounds whose extents are not positive or
 * whose product does not fit 32 bits: no array may be made from them. */
#define OB_ARRAY_LEN_INVALID 0xFFFFFFFFu

#pragma pack(push, 1)
/* An array definition: header, item flags, then one OB_ARRAY_DIM per
 * dimension, first dimension first. */
typedef struct OB_ARRAY_DEF {
  uint16_t header;      /* dimension count | kind << 14 */
  uint16_t item_flags;  /* flags word given to each item */
  OB_ARRAY_DIM bounds[1];
} OB_ARRAY_DEF;
#pragma pack(pop)
static_assert(sizeof(OB_ARRAY_DEF) == 12, "definition header, flags, first bounds");

/* Bytes of a definition of that many dimensions. */
#define OB_ARRAYDEF_BYTES(dims) (4u + 8u * (uint32_t)(dims))
/* The bounds of a definition. */
#define OB_ARRAYDEF_BOUNDS(def) ((OB_ARRAY_DIM*)((uint8_t*)(def) + 4))

/* Writes header (count | kind << 14) and the bounds (pairs of i32); the
 * item flags word is left as it is. */
OBEXPORT void OBAPI ob_set_arraydef(obThis* ctx, uint16_t* def, uint16_t dim_count, uint16_t kind,
                                    const int32_t* bounds);
/* 0 for an unbounded definition; else the product of the extents (1 for
 * zero dimensions), or OB_ARRAY_LEN_INVALID when an extent is not positive
 * or the product passes 32 bits. */
OBEXPORT uint32_t OBAPI ob_get_array_len(obThis* ctx, const uint16_t* def);
/* Linear index of the subscripts; the first subscript varies fastest. No
 * bound is tested. */
OBEXPORT int32_t OBAPI ob_array_calc_index(obThis* ctx, uint16_t dim_count, const OB_ARRAY_DIM* bounds,
                                           const int32_t* subscripts);
/* The same over the array's own bounds; an unbounded array counts as one
 * dimension from 1 to its used size. */
OBEXPORT int32_t OBAPI ob_array_linear_index(obThis* ctx, OB_NARRAY* array, const int32_t* subscripts);
/* The initial value of an array variable in the lvalue sub-pool; null when
 * no memory is left or the bounds give no valid item count. */
OBEXPORT OB_NARRAY* OBAPI ob_init_array(obThis* ctx, const uint16_t* def, struct OB_GROUP* group,
                                        uint16_t item_type, int initialise);
/* Turns an array stored as a constant of the group (storage style 4) into a
 * live array (style 3); 1, or 0 with the item unchanged. */
OBEXPORT int OBAPI ob_init_array_from_def(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id);
/* Gives an image item that holds an array by pointer (style 3) an array of
 * its own: a bounded array without items a new one of the same shape, any
 * other a copy whose items hold their own data; 1, or 0 with the item
 * unchanged. */
OBEXPORT int OBAPI ob_array_make_private(obThis* ctx, OT_DATA_NODE* item);
/* Stores the array of a style-3 item into the group's constant pool (style
 * 4 after, the array freed); 1, also for an item that holds no array by
 * pointer, or 0 when the pool cannot take the block (item and array are
 * then left as they were). */
OBEXPORT int OBAPI ob_store_array_const(obThis* ctx, struct OB_GROUP* group, OT_DATA_NODE* item);
/* Item callback of script arrays: the item gets the array's flags and type
 * and its own copy of constant data; 1. */
OBEXPORT int OBAPI ob_array_item_init_callback(obThis* ctx, OB_NARRAY* array, void* item);
/* The bounds as text ("[]", "[10]", "[0 TO 5, 3]") in the session's value
 * sub-pool; null when no memory is left. */
OBEXPORT char* OBAPI ob_array_bounds_string(obThis* ctx, uint16_t dim_count, const OB_ARRAY_DIM* bounds,
                                            int unbounded);

#endif
