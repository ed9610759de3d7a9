/* Calls of the application's global functions from code outside the object
 * manager (the engine's expressions): finding the function for the
 * arguments' types, running it with their values, reading and freeing the
 * result item, freeing the call's description. */
#ifndef KV_KVFUNCCALL_H
#define KV_KVFUNCCALL_H

#include <stdint.h>

#include "kvapi.h"
#include "kvobinst.h"

struct obThis;
struct OB_FUNCCALL_INFO;

#ifdef __cplusplus
extern "C" {
#endif

/* The function a call of the compiled script names, for arguments of
 * those types: the application's external functions (call kind 1), the
 * global functions of the library list (kind 2), the system functions
 * (kind 0). The answer lies in the session's compile sub-pool (freed with
 * ob_del_funccall_info); null with *reason (6: the function's library
 * entry must be migrated). */
KVEXPORT struct OB_FUNCCALL_INFO* KVAPI ob_func_search(struct obThis* ctx, const char* name,
                                                        const uint16_t* arg_types, uint32_t arg_count,
                                                        uint16_t* ret_type, uint32_t* reason);
KVEXPORT void KVAPI ob_del_funccall_info(struct obThis* ctx, struct OB_FUNCCALL_INFO* info);

/* Runs the global function the engine's call descriptor names (its group,
 * class and routine symbol) with one value pointer per argument type: a
 * missing value is NULL, a double, string, date, time or datetime is
 * copied, an inline type's word is its value, any other value is passed as
 * shared data the call does not free. The function's result (a double or
 * decimal moved into a block of the session's value pool), or 0 when it
 * failed or did not run. */
KVEXPORT OT_DATA_NODE* KVAPI ot_func_call(struct obThis* ctx, const struct OB_FUNCCALL_INFO* call,
                                          const void* const* values);

/* The address of the item's data: a style-4 offset resolved in the current
 * group's constant pool, otherwise the value word itself. */
KVEXPORT void* KVAPI ot_get_valptr(struct obThis* ctx, const OT_DATA_NODE* item);
/* An item of any numeric type (and boolean) read as a double; a NULL
 * double or decimal reads as 0. */
KVEXPORT double KVAPI ot_get_double_value(struct obThis* ctx, const OT_DATA_NODE* item);
/* Frees the heap data of a non-null, non-object style-3 item (never the
 * expression stack's or the item's own room) and clears the value word. */
KVEXPORT void KVAPI ot_free_val_ptr(struct obThis* ctx, OT_DATA_NODE* item);

#ifdef __cplusplus
}
#endif

#endif
