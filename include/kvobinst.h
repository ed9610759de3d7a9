/* Object instances as the runtime library hands them to code outside its
 * object manager: the 8-byte value item, making an instance of a system
 * class, its reference count and destruction, pointer fields, and the
 * instance the running script method was invoked on. */
#ifndef KV_KVOBINST_H
#define KV_KVOBINST_H

#include <stdint.h>

#include "kvapi.h"

#ifdef __cplusplus
class OB_OBJECT;
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif
struct obThis;

/* The 8-byte value item of variables, fields, arguments and constants. */
#pragma pack(push, 1)
typedef struct OT_DATA_NODE {
  uint32_t value;  /* the value, or a pointer, or a constant-pool offset */
  uint16_t flags;  /* see OT_FLAG_* */
  uint16_t type;   /* type code, or class id with bits 14-15 set */
} OT_DATA_NODE;
#pragma pack(pop)
static_assert(sizeof(OT_DATA_NODE) == 8, "value item is 8 bytes");

#ifdef __cplusplus
extern "C" {
#endif

/* A new instance of the system class (KV_SYSCLASS_<name>) into *out (null
 * when none could be made); 1. */
KVEXPORT int KVAPI ob_instantiate_system_object(struct obThis* ctx, uint16_t class_id, OB_OBJECT** out);
/* Destruction: destroy (0, 0); 1 when it did not fail. */
KVEXPORT int KVAPI ob_destroy_obinst(struct obThis* ctx, OB_OBJECT* inst);
/* The number of references that hold the instance; 0 for none. */
KVEXPORT int32_t KVAPI ob_object_reference_count(struct obThis* ctx, OB_OBJECT* inst);

/* The pointer in the field; set_field's answer for the setter. */
KVEXPORT void* KVAPI ob_get_ptr_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
KVEXPORT int32_t KVAPI ob_set_ptr_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, void* value);

/* Writes the current object instance into the item; *null = 0. */
KVEXPORT OT_DATA_NODE* KVAPI ot_get_curr_obinst_expr(struct obThis* ctx, OT_DATA_NODE* item, int32_t* null);

#ifdef __cplusplus
}
#endif

#endif
