/* Flat access to the fields of object instances, to array items and to
 * global and shared variables, and the allocation, copying and freeing of
 * the storage of values. Each operation takes the session first. */
#ifndef KV_OBFIELD_H
#define KV_OBFIELD_H

#include <stdint.h>

#include "obinst.h"
#include "obnarray.h"
#include "obthis.h"
#include "obtypes.h"
#include "kvscriptrefs.h" /* the engine's view of these, held to them here */

/* Flag words of the items the setters build. */
#define OB_FLD_FLAGS_INT 0x0500u    /* 16-bit value inline */
#define OB_FLD_FLAGS_LONG 0x1D00u   /* 32-bit value inline */
#define OB_FLD_FLAGS_REAL 0x0900u   /* 32-bit float inline */
#define OB_FLD_FLAGS_PTR 0x0C00u    /* pointer; | OT_FLAG_NULL for a null pointer */
#define OB_FLD_FLAGS_ARRAY 0x2D00u  /* array descriptor */
#define OB_FLD_FLAGS_STRING 0x0D00u /* string in its own storage */
/* Bytes of a blob body beyond its data: the u32 length and a spare byte. */
#define OB_BLOB_OVERHEAD 5u

#ifdef __cplusplus
extern "C" {
#endif

/* --- fields through the instance's virtual operations --- */
/* get_field into out; out. An index outside the field count leaves out a
 * NULL item of type 0. */
OBEXPORT OT_DATA_NODE* OBAPI ob_get_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, OT_DATA_NODE* out);
/* set_field's answer (OB_E_FAIL for an index outside the field count). */
OBEXPORT int32_t OBAPI ob_set_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, const OT_DATA_NODE* item);
/* Stores a value whose data the caller hands over with it: after the call
 * nothing of the value is the caller's. The field keeps the value's data
 * (set_field takes over data held on the heap); what it does not keep (a
 * copy's original, everything when the store fails or there is no instance,
 * a reference to an object that the value item held) is freed here, and a
 * remote instance frees the value itself. set_field's answer. */
int32_t OBAPI ob_set_field_handing_over(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, OT_DATA_NODE* value);
/* Address of the field item without bound check. */
OBEXPORT OT_DATA_NODE* OBAPI ob_get_field_data(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
OBEXPORT uint32_t OBAPI ob_get_no_fields(struct obThis* ctx, OB_OBJECT* inst);
OBEXPORT uint32_t OBAPI ob_get_first_user_field(struct obThis* ctx, OB_OBJECT* inst);
/* The enclosing instance; 0 for a null instance or a negative answer. */
OBEXPORT OB_OBJECT* OBAPI ob_get_parent_obinst(struct obThis* ctx, OB_OBJECT* inst);
OBEXPORT uint16_t OBAPI ob_get_field_type(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);

/* --- typed getters: part of the field's value word --- */
OBEXPORT int32_t OBAPI ob_get_int_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
OBEXPORT uint32_t OBAPI ob_get_uint_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
OBEXPORT int32_t OBAPI ob_get_long_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
OBEXPORT uint32_t OBAPI ob_get_ulong_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
OBEXPORT OB_OBJECT* OBAPI ob_get_inst_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
OBEXPORT float* OBAPI ob_get_float_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, float* out);
/* The field's array descriptor, also kept as the session's last array;
 * out := its item count. */
OBEXPORT OB_NARRAY* OBAPI ob_get_array_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index,
                                             uint32_t* count);

/* --- typed setters: set_field's answer --- */
OBEXPORT int32_t OBAPI ob_set_int_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, int16_t value);
OBEXPORT int32_t OBAPI ob_set_uint_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, uint16_t value);
OBEXPORT int32_t OBAPI ob_set_long_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, int32_t value);
OBEXPORT int32_t OBAPI ob_set_ulong_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, uint32_t value);
OBEXPORT int32_t OBAPI ob_set_float_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, float value);
OBEXPORT int32_t OBAPI ob_set_array_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, OB_NARRAY* value);
/* Stores an object reference into the field (reference bookkeeping) and
 * marks the instance's class group changed; 1, or 0 without field. */
OBEXPORT int OBAPI ob_set_obinst_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, OB_OBJECT* value);

/* --- arrays --- */
/* Address of the item of that one-based linear index (an unbounded array
 * grows to reach it); type := the item's type word when given. Null
 * outside a bounded array. */
OBEXPORT OT_DATA_NODE* OBAPI ob_array_index(struct obThis* ctx, OB_NARRAY* array, uint32_t index, uint16_t* type);
/* The item of that one-based index through ot_array_index; null for 0. */
OBEXPORT OT_DATA_NODE* OBAPI ob_array_item(struct obThis* ctx, OB_NARRAY* array, uint32_t index);
/* A character-array item becomes the string of its characters (the array
 * is freed): 1; any other item is left alone: 0. */
OBEXPORT int OBAPI ob_convert_chararray_to_string(struct obThis* ctx, OT_DATA_NODE* item);
/* The linear index of one subscript per dimension. */
OBEXPORT int32_t OBAPI ob_array_get_index_from_subs(struct obThis* ctx, OB_NARRAY* array, const int32_t* subscripts);

/* --- global and shared variables --- */
/* The item of the global variable that the group's global symbol names,
 * or 0 when it does not resolve. */
OBEXPORT OT_DATA_NODE* OBAPI ob_local_global_lv(struct obThis* ctx, struct OB_GROUP* group, uint16_t glbsym);
OBEXPORT OT_DATA_NODE* OBAPI ob_shared_global_lv(struct obThis* ctx, struct OB_GROUP* group, uint16_t glbsym);
/* Address of the item of the group's shared variable in the session's
 * table, or 0. */
OBEXPORT OT_DATA_NODE* OBAPI ob_shared_lv(struct obThis* ctx, struct OB_GROUP* group, uint16_t index);
/* Reference packets to those variables (otvalue.h) with the id of the
 * group that holds the variable; out := {packet, 0x0080, the variable's
 * type}. The packet, or 0 with out untouched when the variable cannot be
 * found or no memory is left. */
OBEXPORT struct OT_REFPAK* OBAPI ob_local_global_refpkt(struct obThis* ctx, OT_DATA_NODE* out,
                                                        struct OB_GROUP* group, uint16_t glbsym);
OBEXPORT struct OT_REFPAK* OBAPI ob_shared_global_refpkt(struct obThis* ctx, OT_DATA_NODE* out,
                                                         struct OB_GROUP* group, uint16_t glbsym);
OBEXPORT struct OT_REFPAK* OBAPI ob_shared_refpkt(struct obThis* ctx, OT_DATA_NODE* out, struct OB_GROUP* group,
                                                  uint16_t index);

/* --- classes and types --- */
OBEXPORT int OBAPI obIsClassAutoinstantiate(struct obThis* ctx, OB_CLASS_HNDL cls);
OBEXPORT int OBAPI ob_is_class_enum(struct obThis* ctx, OB_CLASS_HNDL cls);
OBEXPORT int OBAPI ob_validate_type_name(struct obThis* ctx, uint16_t group_id, const char* name);

/* --- value storage, in the session's lvalue sub-pool --- */
OBEXPORT char* OBAPI ob_alloc_string(struct obThis* ctx, uint32_t length);
OBEXPORT void* OBAPI ob_alloc_blob(struct obThis* ctx, uint32_t length);
OBEXPORT void* OBAPI ob_alloc_dec(struct obThis* ctx);
OBEXPORT double* OBAPI ob_alloc_double(struct obThis* ctx);
OBEXPORT void* OBAPI ob_alloc_time(struct obThis* ctx);
OBEXPORT char* OBAPI ob_realloc_string(struct obThis* ctx, char* block, uint32_t length);
OBEXPORT void* OBAPI ob_realloc_blob(struct obThis* ctx, void* block, uint32_t length);
OBEXPORT char* OBAPI ob_dup_string(struct obThis* ctx, const char* text);
OBEXPORT void* OBAPI ob_dup_blob(struct obThis* ctx, const void* blob);
OBEXPORT void* OBAPI ob_dup_dec(struct obThis* ctx, const void* value);
OBEXPORT double* OBAPI ob_dup_double(struct obThis* ctx, const double* value);
OBEXPORT void* OBAPI ob_dup_time(struct obThis* ctx, const void* value);
OBEXPORT void OBAPI ob_free_value(struct obThis* ctx, void* block);
OBEXPORT void OBAPI ob_free_memory(struct obThis* ctx, void* block);

#ifdef __cplusplus
}
#endif

#endif
