/* Equality of values, arrays and structure instances, with a null-seen flag
 * owned by the caller: a compared pair that holds a NULL sets the flag to 1,
 * and every comparison stops once it is set (the caller then treats the
 * result as NULL, whatever the answer). */
#ifndef KV_OTEQUAL_H
#define KV_OTEQUAL_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

struct OB_NARRAY;

#ifdef __cplusplus
extern "C" {
#endif

/* Two value items: instances of classes without the autoinstantiated flag
 * by identity, structures field by field, enumerated values by their
 * 16-bit words, arrays as arrays, everything else by the first item's type
 * code. A type code that equality does not know is the internal runtime
 * error 25010 (after the trace line "Internal Error: Value comparison: type
 * not handled") and answers 0. 1 equal, 0 not equal. */
OBEXPORT int OBAPI ot_value_eq(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b, int32_t* null_seen);
/* Two arrays: different element counts are unequal; arrays of any-typed
 * elements without class are compared by the type of the first array's
 * first element, others pair by pair. A null-seen flag already set on
 * entry answers 1 without comparing. 1 equal, 0 not equal. */
OBEXPORT int OBAPI ot_is_array_eq(obThis* ctx, struct OB_NARRAY* a, struct OB_NARRAY* b, int32_t* null_seen);
/* Two structure instances (the items' value words): the same field count
 * and equal fields, array fields as arrays. 1 equal, 0 not equal. */
OBEXPORT int OBAPI ot_is_struct_eq(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b, int32_t* null_seen);

#ifdef __cplusplus
}
#endif

#endif
