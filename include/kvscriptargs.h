/* What a native script method reaches of the runtime's call: its arguments
 * in order, its result, the runtime errors it raises and the copies its
 * string results own in the session's pool. */
#ifndef KV_KVSCRIPTARGS_H
#define KV_KVSCRIPTARGS_H

#include <stdint.h>

#include "kvobinst.h"

#ifdef __cplusplus
extern "C" {
#endif

struct KVSTG_SUBPOOL;

/* Each fetcher takes the argument at the call's cursor, moves the cursor
 * on and reports the argument's NULL flag. */
KVEXPORT OT_DATA_NODE* KVAPI ot_get_next_evaled_arg(struct obThis* ctx);
KVEXPORT int32_t KVAPI ot_get_simple_intarg(struct obThis* ctx, int32_t* null);
KVEXPORT int16_t KVAPI ot_get_intarg(struct obThis* ctx, int32_t* null);
KVEXPORT int32_t KVAPI ot_get_longarg(struct obThis* ctx, int32_t* null);
KVEXPORT void* KVAPI ot_get_valptr_arg(struct obThis* ctx, int32_t* null);

/* The next argument as an object instance, with its NULL flag. */
KVEXPORT void KVAPI ot_get_obinstarg(struct obThis* ctx, uint32_t* inst, int32_t* null);
/* The item converted to a 16-bit integer. */
KVEXPORT int16_t KVAPI ot_convert_to_int(struct obThis* ctx, OT_DATA_NODE* item);

/* Values beyond the plain arguments: array arguments, the class of an
 * object argument, blocks of the session's pool. */
/* The item converted to a double; the item's data is freed after. */
KVEXPORT double KVAPI ot_convert_to_double(struct obThis* ctx, OT_DATA_NODE* item);
/* The description of an array value item: the array, its dimension count and
 * per dimension its bounds (an unbounded array: one dimension from 1 to its
 * element count). A block of the session's pool, freed with ob_free_memory;
 * 0 for an item that holds no array. */
struct OB_NARRAY;
typedef struct OB_ARRAY_INFO_DIM {
  int32_t upper;
  int32_t lower;
} OB_ARRAY_INFO_DIM;
typedef struct OB_ARRAY_INFO {
  struct OB_NARRAY* array;
  uint32_t dim_count;
  OB_ARRAY_INFO_DIM dims[1];
} OB_ARRAY_INFO;
KVEXPORT OB_ARRAY_INFO* KVAPI ob_get_array_info(struct obThis* ctx, const OT_DATA_NODE* item);
/* The element of that one-based linear index; null for 0. */
KVEXPORT OT_DATA_NODE* KVAPI ob_array_item(struct obThis* ctx, struct OB_NARRAY* array, uint32_t index);
/* Frees the array the value word holds with its elements' data and clears
 * the word; 1. */
KVEXPORT int KVAPI ot_free_array(struct obThis* ctx, uint32_t* value_word);
/* The id of the system class the instance's class descends from in the low
 * 16 bits; the instance's class handle; the routine of a virtual-table slot
 * of a class, 0xFFFF for none. */
KVEXPORT uint32_t KVAPI ob_get_obinst_system_class(struct obThis* ctx, OB_OBJECT* inst);
KVEXPORT uint32_t KVAPI ob_get_obinst_class_hndl(struct obThis* ctx, OB_OBJECT* inst);
KVEXPORT uint16_t KVAPI ob_get_routid_from_vtable_id(struct obThis* ctx, uint32_t cls, uint16_t slot);
/* A block of the session's pool (a null block: a new one), and its release. */
KVEXPORT void* KVAPI ob_realloc_in_pool(struct obThis* ctx, void* block, uint32_t length, struct KVSTG_SUBPOOL* sub);
KVEXPORT void KVAPI ob_free_memory(struct obThis* ctx, void* block);

/* Copies the item into the call's result; heap data becomes the result's. */
KVEXPORT void KVAPI ot_set_return_val(struct obThis* ctx, const OT_DATA_NODE* item);
/* A double result (copied from the address; NULL with a null address or
 * null set), and a decimal result: a decimal of the session's pool, which
 * the result takes over and frees; NULL without one. */
struct SH_DEC;
KVEXPORT void KVAPI ot_set_return_double(struct obThis* ctx, const double* value, int32_t null);
KVEXPORT void KVAPI ot_set_return_dec(struct obThis* ctx, struct SH_DEC* value, int32_t null);

/* The next argument as an object: its instance word and NULL flag. */
KVEXPORT void KVAPI ot_get_obinstarg(struct obThis* ctx, uint32_t* inst, int32_t* null);

/* The attribute of a type code: OT_ATTR_NUMERIC for integer, long, real,
 * double, decimal and the unsigned kinds. */
#define OT_ATTR_NUMERIC 1
KVEXPORT int KVAPI ot_type_attr(uint16_t type);
/* The item converted; its data is freed after. The decimal is a new block
 * of the session's pool, the caller's (null when it cannot be made). */
KVEXPORT int32_t KVAPI ot_convert_to_long(struct obThis* ctx, OT_DATA_NODE* item);
KVEXPORT uint32_t KVAPI ot_convert_to_ulong(struct obThis* ctx, OT_DATA_NODE* item);
KVEXPORT float KVAPI ot_convert_to_float(struct obThis* ctx, OT_DATA_NODE* item);
KVEXPORT struct SH_DEC* KVAPI ot_convert_to_dec(struct obThis* ctx, OT_DATA_NODE* item);

/* A copy of the text in the session's pool, terminator included. */
KVEXPORT char* KVAPI ob_dup_string_in_pool(struct obThis* ctx, const char* text, struct KVSTG_SUBPOOL* sub);

/* Raise a runtime error by message id; the formatted form fills the
 * message's "%s" with the text that follows the id. */
KVEXPORT int KVAPI rt_error(struct obThis* ctx, int id);
KVEXPORT int _rt_formatted_error(struct obThis* ctx, int id, ...);

#ifdef __cplusplus
}
#endif

#endif
