/* Conversion of an argument value to the type of the parameter it is
 * passed to: the 20 x 20 converter matrix over the value type codes
 * (source row, target column), the converters it holds, the two character
 * array converters beside it, and the type check that decides whether a
 * conversion is asked for at all. One matrix serves the object manager's
 * invocation path and the interpreter's argument matching. */
#ifndef KV_OTARGCONV_H
#define KV_OTARGCONV_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"

/* A converter rewrites the item in place: a new value word, the target's
 * type word and the target's flags (one of the OT_CNV_FLAGS_*) or-ed with
 * the item's NULL bit. It never frees the source's data; new data (doubles,
 * decimals, strings, character arrays) comes from the session pool's lvalue
 * sub-pool. Answers 1, or 0 when no memory is left. */
typedef int(OBAPI* OT_ARGCNV_FN)(obThis* ctx, OT_DATA_NODE* item);

/* Flag words that the converters give their results. */
#define OT_CNV_FLAGS_U16 0x0500u   /* inline 16-bit value */
#define OT_CNV_FLAGS_U32 0x0900u   /* inline single */
#define OT_CNV_FLAGS_HEAP 0x0D00u  /* value word points to owned data */
#define OT_CNV_FLAGS_WORD 0x1D00u  /* inline 32-bit word */
#define OT_CNV_FLAGS_CHARARRAY 0x2D00u

/* Answers of ot_check_types. */
#define OT_CHECK_OK 0         /* compatible: convert, or use as it is */
#define OT_CHECK_ARRAYS 1     /* two arrays of incompatible element types */
#define OT_CHECK_SCALARS 2    /* two scalars of incompatible types */
#define OT_CHECK_ARRAY_ONE 3  /* exactly one side is an array */
#define OT_CHECK_NOCLASS 4    /* a side has the type 0xC000 */

#ifdef __cplusplus
extern "C" {
#endif

/* The cell [from][to]: a converter, ot_argcnv_same_type for the identity
 * cells, or null for an empty cell and for type words outside 0-19. */
OBEXPORT OT_ARGCNV_FN OBAPI ot_argcnv_entry(uint16_t from, uint16_t to);

/* Converts the argument item (type from, an array of it when from_array)
 * in place for a parameter of type to (to_array): the cell [from][to]
 * decides whether it may be passed; a character-array parameter takes
 * ot_argcnv_string_to_chararray, a character-array argument
 * ot_argcnv_chararray_to_string, any other the cell's converter. 1 done,
 * 0 for an empty cell (the item unchanged) or when no memory is left. */
OBEXPORT int OBAPI ot_argcnv_convert(obThis* ctx, OT_DATA_NODE* item, uint16_t from, int from_array, uint16_t to,
                                     int to_array);

/* Whether a value of type b may stand where type a is expected, by the
 * type attribute of a; *relation gets the class relation of a class match
 * (ob_find_type_ancestor: 1 b is or descends from a, 2 a descends from b),
 * else 0. 1 compatible, 0 not. */
OBEXPORT int OBAPI ot_types_compatible(obThis* ctx, struct OB_GROUP* group_a, uint16_t type_a,
                                       struct OB_GROUP* group_b, uint16_t type_b, int* relation);
/* OT_CHECK_* for a value of type b (array flag array_b) passed where type
 * a (array_a) is expected; *relation as for ot_types_compatible. */
OBEXPORT int OBAPI ot_check_types(obThis* ctx, struct OB_GROUP* group_a, uint16_t type_a, int array_a,
                                  struct OB_GROUP* group_b, uint16_t type_b, int array_b, int* relation);

/* The identity cells: nothing changes. */
OBEXPORT int OBAPI ot_argcnv_same_type(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_int_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_int_to_real(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_int_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_int_to_dec(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_int_to_uint(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_int_to_ulong(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_long_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_long_to_real(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_long_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_long_to_dec(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_long_to_uint(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_long_to_ulong(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_real_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_real_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_real_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_real_to_dec(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_real_to_uint(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_real_to_ulong(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_double_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_double_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_double_to_real(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_double_to_dec(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_double_to_uint(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_double_to_ulong(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_dec_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_dec_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_dec_to_real(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_dec_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_dec_to_uint(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_dec_to_ulong(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_uint_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_uint_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_uint_to_real(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_uint_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_uint_to_dec(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_uint_to_ulong(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_ulong_to_int(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_ulong_to_long(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_ulong_to_real(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_ulong_to_double(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_ulong_to_dec(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_ulong_to_uint(obThis* ctx, OT_DATA_NODE* item);

OBEXPORT int OBAPI ot_argcnv_char_to_string(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_string_to_char(obThis* ctx, OT_DATA_NODE* item);

/* A string becomes an unbounded character array of its bytes (flags
 * 0x2D00, type 18); a character array becomes a new string of its elements
 * up to the first 0 element (flags 0x0D00, type 6); NULL keeps its flag and
 * gives no data. */
OBEXPORT int OBAPI ot_argcnv_string_to_chararray(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_argcnv_chararray_to_string(obThis* ctx, OT_DATA_NODE* item);

/* A new array of the source's items converted to the target element type
 * (a type code 0-19), in the lvalue sub-pool, owning its items: element i
 * of the result comes from element i of the source (linear order); a
 * bounded result has the given count, dimensions and bounds, its items
 * beyond the source's being NULL; an unbounded result has as many items
 * as the source. NULL elements stay NULL. Null when the element types have
 * no converter or no memory is left (nothing is left allocated). */
OBEXPORT struct OB_NARRAY* OBAPI ot_convert_bounded_to_bounded(obThis* ctx, struct OB_NARRAY* source,
                                                               uint16_t target_type, uint32_t item_count,
                                                               uint16_t dim_count, const struct OB_ARRAY_DIM* bounds);
OBEXPORT struct OB_NARRAY* OBAPI ot_convert_bounded_to_unbounded(obThis* ctx, struct OB_NARRAY* source,
                                                                 uint16_t target_type);
OBEXPORT struct OB_NARRAY* OBAPI ot_convert_unbounded_to_bounded(obThis* ctx, struct OB_NARRAY* source,
                                                                 uint16_t target_type, uint32_t item_count,
                                                                 uint16_t dim_count,
                                                                 const struct OB_ARRAY_DIM* bounds);
OBEXPORT struct OB_NARRAY* OBAPI ot_convert_unbounded_to_unbounded(obThis* ctx, struct OB_NARRAY* source,
                                                                   uint16_t target_type);

#ifdef __cplusplus
}
#endif

#endif
