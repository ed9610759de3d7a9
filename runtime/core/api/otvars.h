/* Variables read and written from outside the interpreter loop: local
 * variables of the running routine and shared variables of a group by
 * index, instance variables of an object, and elements of array variables.
 * A class handle names the group (its low half; 0xFFFF none) whose
 * declarations the variable belongs to. Every write converts the value to
 * the variable's declared type as a script assignment does (ot_set_lvalue)
 * and takes over the value's data. */
#ifndef KV_OTVARS_H
#define KV_OTVARS_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"

#ifdef __cplusplus
class OB_OBJECT;
extern "C" {
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif

/* The variable's value item (a by-reference parameter's target, the global
 * an indirect global stands for); null when there is no such variable. */
OBEXPORT OT_DATA_NODE* OBAPI ot_get_local_var(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index);
OBEXPORT OT_DATA_NODE* OBAPI ot_get_shared_var(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index);

/* 1 stored; 0 without running routine, group, variable or instance, or
 * when the conversion or the instance's set-field operation fails. A
 * by-reference parameter is written through to its target. */
OBEXPORT int OBAPI ot_set_local_var(obThis* ctx, uint16_t index, OT_DATA_NODE* value);
OBEXPORT int OBAPI ot_set_shared_var(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index, OT_DATA_NODE* value);
OBEXPORT int OBAPI ot_set_obinst_var(obThis* ctx, OB_OBJECT* inst, uint32_t field, OT_DATA_NODE* value);

/* The element of that 1-based item number of an array variable receives
 * the value; 0 as above, or when the variable holds no array or the
 * element is outside a bounded array. Writing an instance's array field
 * marks the group of the instance's class as changed. */
OBEXPORT int OBAPI ot_set_local_array_item(obThis* ctx, uint16_t index, uint32_t item, OT_DATA_NODE* value);
OBEXPORT int OBAPI ot_set_shared_array_item(obThis* ctx, OB_CLASS_HNDL cls, uint16_t index, uint32_t item,
                                            OT_DATA_NODE* value);
OBEXPORT int OBAPI ot_set_obinst_array_item(obThis* ctx, OB_OBJECT* inst, uint32_t field, uint32_t item,
                                            OT_DATA_NODE* value);

#ifdef __cplusplus
}
#endif

#endif
