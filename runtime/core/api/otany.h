/* Operators on any-typed values: arithmetic, comparison and logic on value
 * items whose types are known only at run time, the increment and
 * decrement of such an item in place, the checks that an any-typed value
 * fits a declared type, and the duplication of an any-typed value's data.
 *
 * The result item may be the left operand's own item: every operator reads
 * its operands before it writes the result. Operands are consumed: the heap
 * data an operand owns (doubles, decimals, texts, blob bodies, dates) is
 * freed once read, so the any-typed instructions pass operands whose data
 * is private. A double, decimal, string or blob result is a new block in
 * the session's lvalue sub-pool (flags 0x0D00); integers, longs, reals and
 * booleans sit in the value word.
 *
 * Every operator answers 1 on success; after a runtime error it answers
 * what the runtime-error operation answered (1 absorbed, 0 stop). */
#ifndef KV_OTANY_H
#define KV_OTANY_H

#include "obthis.h"
#include "obtypes.h"

/* Flag word of a result held by pointer (storage style 3). */
#define OT_FLAGS_ANY_HEAP 0x0D00u

#ifdef __cplusplus
extern "C" {
#endif

/* Arithmetic: the result type is ot_math_type_convert of the two types;
 * NULL when either operand is. Strings and blobs concatenate in add. */
OBEXPORT int OBAPI ot_add_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_sub_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_mul_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
/* Integer and double operands give a double quotient. */
OBEXPORT int OBAPI ot_div_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_pow_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
/* A non-numeric operand: 1 and no result written. */
OBEXPORT int OBAPI ot_mod_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_min_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_max_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
/* The result has the operand's type and NULL flag. */
OBEXPORT int OBAPI ot_neg_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand);
OBEXPORT int OBAPI ot_abs_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand);
OBEXPORT int OBAPI ot_ceiling_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand);

/* Comparisons: a boolean, NULL when either operand is. An ordering test of
 * a type without an order (booleans, objects ...) answers 1 and writes no
 * result. */
OBEXPORT int OBAPI ot_eq_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_ne_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_gt_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_lt_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_ge_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_le_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);

/* Logic on booleans: AND is NULL when either operand is; OR only when both
 * are; NOT keeps the NULL flag. */
OBEXPORT int OBAPI ot_and_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_or_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* left, OT_DATA_NODE* right);
OBEXPORT int OBAPI ot_not_any(obThis* ctx, OT_DATA_NODE* result, OT_DATA_NODE* operand);

/* Adds or subtracts one in place; a NULL item is left alone. */
OBEXPORT int OBAPI ot_incr_any(obThis* ctx, OT_DATA_NODE* item);
OBEXPORT int OBAPI ot_decr_any(obThis* ctx, OT_DATA_NODE* item);

/* Checks that an any-typed value fits a declared type: 1 when it does,
 * else runtime error 20519 naming the value's type and the target (20529
 * for an array). */
OBEXPORT int OBAPI ot_check_any_exact_type(obThis* ctx, const OT_DATA_NODE* item, uint16_t type);
/* A string or a character; target names the declared type in the message. */
OBEXPORT int OBAPI ot_check_any_string_type(obThis* ctx, const OT_DATA_NODE* item, uint16_t target);
/* A numeric value. */
OBEXPORT int OBAPI ot_check_any_math_type(obThis* ctx, const OT_DATA_NODE* item, uint16_t target);
/* An enumerated value of the target class (both resolved to their
 * defining group). */
OBEXPORT int OBAPI ot_check_any_enum_type(obThis* ctx, const OT_DATA_NODE* item, struct OB_GROUP* target_group,
                                          uint16_t target_class);
/* An empty object reference, or one whose instance's class is the target
 * class or descends from it; a one-dimensional array passes for an
 * autoinstantiated target class. */
OBEXPORT int OBAPI ot_check_any_object_type(obThis* ctx, const OT_DATA_NODE* item,
                                            struct OB_GROUP* target_group, uint16_t target_class);

/* Gives the item data of its own: an array a deep copy, a string, blob,
 * date, time or date-time a copy (ob_dup_*). Answers 1. */
OBEXPORT int OBAPI ot_duplicate_any(obThis* ctx, OT_DATA_NODE* item);

#ifdef __cplusplus
}
#endif

#endif
