/* Arrays in the virtual machine: the subscript, index, bound, array-list
 * and shape-conversion instructions, and the array operations exported for
 * system functions. The descriptors are the object manager's (obnarray.h);
 * element type conversion between arrays is in otargconv.h. */
#ifndef KV_OTARRAY_H
#define KV_OTARRAY_H

#include <stdint.h>

#include "core/api/obnarray.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"
#include "core/api/smopcode.h"

/* The linear index that addresses no element: a NULL subscript, an absorbed
 * subscript error or a missing descriptor. */
#define OT_NO_ELEMENT 0xFFFFFFFFu

#ifdef __cplusplus
extern "C" {
#endif

/* The descriptor an array's value word holds and its element count (a
 * bounded array's count, an unbounded one's length); 0 and count 0 without
 * descriptor. */
OBEXPORT OB_NARRAY* OBAPI ot_get_array_values(obThis* ctx, uint32_t* value_word, uint32_t* count);
/* The item gets a new unbounded array with the old descriptor's element
 * class handle and element flag word, grown to length elements of default
 * value; flag word 0x2D00, type word the element type. The old descriptor
 * is left alone. 1, or 0 (the item unchanged) when the item holds no
 * descriptor or no memory is left. */
OBEXPORT int OBAPI ot_reset_array(obThis* ctx, OT_DATA_NODE* item, uint32_t length);
/* Frees the descriptor with its elements' data and clears the word; a word
 * of 0 is left as it is. Answers 1. */
OBEXPORT int OBAPI ot_free_array(obThis* ctx, uint32_t* value_word);
/* A duplicate in the lvalue sub-pool whose elements own copies of their
 * data; null for a null descriptor or when no memory is left. */
OBEXPORT OB_NARRAY* OBAPI ot_copy_array(obThis* ctx, OB_NARRAY* array);

/* An any-typed value converted to a new bounded array (element type, item
 * count, dimensions and bounds) or unbounded array of the element type:
 * the value must hold an array, except that a string becomes a bounded
 * character array (type 18); runtime error 20547 otherwise. Every element's
 * type must be acceptable for the element type (runtime error 20540 with
 * both type names for the first that is not). Elements are copied and
 * converted as arguments bound to parameters; target elements without a
 * source element keep their default. The source's array (or string) is
 * freed in every case. The new descriptor, or 0 after an error. */
OBEXPORT OB_NARRAY* OBAPI ot_convert_any_to_bounded(obThis* ctx, OT_DATA_NODE* value, uint16_t type,
                                                    uint32_t length, uint16_t dim_count, const OB_ARRAY_DIM* bounds);
OBEXPORT OB_NARRAY* OBAPI ot_convert_any_to_unbounded(obThis* ctx, OT_DATA_NODE* value, uint16_t type);

/* A new instance of the class whose user fields (from the first user
 * field on) receive the elements in order, each converted to its field's
 * type (a date and a date-time are accepted for each other). 0 after
 * runtime error 20564 (elements that are arrays), 20548 (element count
 * other than the user field count) or 20549 (an element not acceptable
 * for its field, or the store failing; the instance is destroyed). The
 * elements keep their data. */
OBEXPORT OB_OBJECT* OBAPI ot_convert_array_to_object(obThis* ctx, OB_NARRAY* array, OB_CLASS_HNDL cls);

#ifdef __cplusplus
}
#endif

#endif
