/* Helpers that machine-compiled routines call where a p-code instruction
 * would have done the work: concatenation of texts and blobs into the
 * running call's return slot, a counted reference for an object argument,
 * and resolution of a class reference to the group that defines it. */
#ifndef KV_OTCODEGEN_H
#define KV_OTCODEGEN_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"

struct OB_GROUP;

/* Flag words of a concatenation's result in the return slot: data owned by
 * the slot (storage style 3), and the NULL form without data. */
#define OTCG_RESULT_FLAGS 0x0C00u
#define OTCG_NULL_FLAGS 0x0C01u

#ifdef __cplusplus
extern "C" {
#endif

/* The texts a and b joined, in the return slot as a string; a NULL operand
 * gives a NULL string without joining. A result past the maximum string
 * length raises runtime error 20516 and leaves a NULL string. 1 to go on,
 * 0 to stop (the error was not absorbed). */
OBEXPORT int OBAPI otcg_string_cat(obThis* ctx, const char* a, int a_null, const char* b, int b_null);
/* The same for blobs (a NULL result is a NULL blob). */
OBEXPORT int OBAPI otcg_binary_cat(obThis* ctx, const void* a, int a_null, const void* b, int b_null);
/* An item that holds an instance (class-typed, storage style 3, neither an
 * array nor a reference packet, a non-zero instance) joins the instance's
 * reference list as a counted holder; any other item is left alone. */
OBEXPORT void OBAPI otcg_add_object_argument_reference(obThis* ctx, OT_DATA_NODE* item);
/* The group that really defines the class: both references go to
 * ob_class_indirect, which follows external class references and leaves
 * the defining group and the class's id there in them (null and 0xC000
 * when the class does not resolve). Answers the resolved group. */
OBEXPORT struct OB_GROUP* OBAPI otcg_embedded_group(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id);

#ifdef __cplusplus
}
#endif

#endif
