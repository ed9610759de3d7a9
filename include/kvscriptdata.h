/* What native code reaches of the runtime's values beyond the arguments:
 * bounded arrays it makes and fills, value blocks of the session's pool a
 * result item may hold, and the fields of a structure instance. */
#ifndef KV_KVSCRIPTDATA_H
#define KV_KVSCRIPTDATA_H

#include <stdint.h>

#include "kvobinst.h"

#ifdef __cplusplus
extern "C" {
#endif

struct OB_NARRAY;

/* The bounds of one array dimension. */
#pragma pack(push, 1)
typedef struct KV_ARRAY_BOUNDS {
  int32_t lower;
  int32_t upper;
} KV_ARRAY_BOUNDS;
#pragma pack(pop)

/* A new bounded array of item_count items of the element type (group id in
 * the low half, type code or class id in the high half; 0xFFFF as group for
 * a built-in type), flags 0 taking the type's own; null when no memory is
 * left. The array owns its items' data unless told otherwise. */
KVEXPORT struct OB_NARRAY* KVAPI ot_array_create_bounded(struct obThis* ctx, uint32_t item_count, uint32_t element,
                                                         uint16_t flags, uint16_t dim_count,
                                                         const KV_ARRAY_BOUNDS* bounds);
/* The item of the zero-based linear index. */
KVEXPORT OT_DATA_NODE* KVAPI ot_array_index(struct obThis* ctx, struct OB_NARRAY* array, uint32_t index);
/* Whether the items' data is freed with the array. */
KVEXPORT void KVAPI ot_array_set_free_data(struct obThis* ctx, struct OB_NARRAY* array, int free_data);

/* Value blocks of the session's pool: a text of length bytes (terminator
 * included), copies of a double, a 16-byte decimal, a 12-byte date-time. */
KVEXPORT char* KVAPI ob_alloc_string(struct obThis* ctx, uint32_t length);
KVEXPORT double* KVAPI ob_dup_double(struct obThis* ctx, const double* value);
KVEXPORT void* KVAPI ob_dup_dec(struct obThis* ctx, const void* value);
KVEXPORT void* KVAPI ob_dup_time(struct obThis* ctx, const void* value);

/* The fields of an instance: their count, the index of the first one its
 * class declares for the user, the value item of one. */
KVEXPORT uint32_t KVAPI ob_get_no_fields(struct obThis* ctx, OB_OBJECT* inst);
KVEXPORT uint32_t KVAPI ob_get_first_user_field(struct obThis* ctx, OB_OBJECT* inst);
KVEXPORT OT_DATA_NODE* KVAPI ob_get_field_data(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
/* A character-array item becomes a string item in place; nonzero on
 * success. */
KVEXPORT int KVAPI ob_convert_chararray_to_string(struct obThis* ctx, OT_DATA_NODE* item);

#ifdef __cplusplus
}
#endif

#endif
