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

/* The item converted to a 16-bit integer. */
KVEXPORT int16_t KVAPI ot_convert_to_int(struct obThis* ctx, OT_DATA_NODE* item);

/* Copies the item into the call's result; heap data becomes the result's. */
KVEXPORT void KVAPI ot_set_return_val(struct obThis* ctx, const OT_DATA_NODE* item);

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
