/* Writing values: the writers that store a value into a value item with
 * the right ownership of its data (storage style, NULL bit, declared
 * decimal places, fixed-size blobs, object references), the writers that
 * store through a reference packet (OT_REFPAK, otvalue.h), the binding of
 * an argument to a routine's parameter variable, and instance creation
 * straight into a packet's target.
 *
 * Conventions of the items written here:
 * - flag bits 1-5 of a decimal hold its declared number of places (31: none
 *   declared); of a blob, the value 1 marks a blob of fixed declared size
 *   (its current block length);
 * - new heap blocks come from the session's lvalue sub-pool, and an item
 *   that owns a block has storage style 3;
 * - an object reference held by an item is a counted instance reference
 *   whose holder is the item's value word.
 * The writers do not convert between types (except ot_set_lvalue and the
 * any writers): the caller picks the writer of the target's type. */
#ifndef KV_OTREFPAK_H
#define KV_OTREFPAK_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "otvalue.h"
#include "kvscriptrefs.h" /* the engine's view of these, held to them here */

struct SH_DEC;
struct OB_NARRAY;

/* Declared places of a decimal that has none. */
#define OT_SCALE_NONE 31u
/* Flag bits 1-5: declared places of a decimal, fixed-size mark of a blob. */
#define OT_FLAG_SCALE_MASK 0x003Eu
#define OT_FLAG_SCALE(flags) ((((uint16_t)(flags)) & OT_FLAG_SCALE_MASK) >> 1)
#define OT_BLOB_FIXED 1u

#ifdef __cplusplus
extern "C" {
#endif

/* --- writers into a value item; 1, or 0 when no memory is left (the
 * target unchanged) or a check failed --- */

/* A decimal copied into the target's own 16-byte block, rounded to the
 * target's declared places; the given decimal is only read. NULL frees the
 * target's data and leaves it NULL with style 3. */
OBEXPORT int OBAPI ot_assign_lvalue_dec(obThis* ctx, OT_DATA_NODE* target, const struct SH_DEC* value, int null);
/* The double in the target's own 8-byte block (stored also when NULL). */
OBEXPORT int OBAPI ot_assign_lvalue_double(obThis* ctx, OT_DATA_NODE* target, double value, int null);
/* The target takes over the blob block (always consumed): a blob of fixed
 * size gets a block of its size with the source's bytes cut or zero-filled. */
OBEXPORT int OBAPI ot_assign_lvalue_blob(obThis* ctx, OT_DATA_NODE* target, void* blob, int null);
/* An object reference: nothing happens when the target holds the same
 * instance with the same NULL state; otherwise the old reference is let go
 * (which may destroy the old instance) and the new one registered. */
OBEXPORT int OBAPI ot_assign_lvalue_obinst(obThis* ctx, OT_DATA_NODE* target, OB_OBJECT* inst, int null);
/* 1 when the instance's class is the class of the type word (a class of
 * the group of that id) or descends from it; otherwise runtime error 20523
 * with both class names, answering what the error answered. */
OBEXPORT int OBAPI ot_check_obinst_assignable(obThis* ctx, OB_OBJECT* inst, uint16_t group_id, uint16_t type);
/* ot_check_obinst_assignable against the target's type, then a copy of an
 * instance of an autoinstantiated declared class, then
 * ot_assign_lvalue_obinst. The check's answer when it fails. */
OBEXPORT int OBAPI ot_assign_lvalue_obinst_checked(obThis* ctx, OT_DATA_NODE* target, OB_OBJECT* inst, int null,
                                                   uint16_t group_id);
/* The target's array (with its items' data) replaced by the descriptor,
 * which the target takes over; a decimal array is rounded to the target's
 * declared places. The last word is not read. */
OBEXPORT int OBAPI ot_assign_lvalue_array(obThis* ctx, OT_DATA_NODE* target, struct OB_NARRAY* array,
                                          uint32_t unused);
/* The store of ot_assign_lvalue_array without freeing the old array. */
OBEXPORT int OBAPI ot_store_array_lvalue(obThis* ctx, OT_DATA_NODE* target, struct OB_NARRAY* array);
/* A value of any type: the target's old value is freed and the target
 * takes the source's type when the declared type is any (8), otherwise the
 * source is converted to the declared type first (runtime error 20519 when
 * it cannot be). The target takes over the source's data. */
OBEXPORT int OBAPI ot_assign_lvalue_any(obThis* ctx, OT_DATA_NODE* target, OT_DATA_NODE* source,
                                        uint16_t declared);

/* Binds a value to a parameter variable, converting it to the variable's
 * declared type; the source's data is consumed. check: verify that an
 * object conforms to a class-typed target. 1, or the failing check's
 * answer (nothing stored). */
OBEXPORT int OBAPI ot_set_lvalue(obThis* ctx, uint16_t group_id, OT_DATA_NODE* target, OT_DATA_NODE* source,
                                 int check);

/* --- writers through a packet --- */

/* The item a packet leads to: kind 0 the variable's item, kind 1 the
 * instance's field, kind 2 the element of the array field; null when there
 * is none. */
OBEXPORT OT_DATA_NODE* OBAPI ot_refpak_target(obThis* ctx, const OT_REFPAK* packet);

/* Each writes as the lvalue writer of its type does (kind 0 and 2) or
 * through the instance's set-field operation (kind 1), then calls the
 * packet's update notification (kinds 1 and 2), whose answer is the
 * answer. Otherwise 1, or 0 when the write failed. The blob, text and
 * date-time data handed over are consumed; a decimal is only read. */
OBEXPORT int OBAPI ot_assign_ref_int(obThis* ctx, OT_REFPAK* packet, int16_t value, int null);
OBEXPORT int OBAPI ot_assign_ref_uint(obThis* ctx, OT_REFPAK* packet, uint16_t value, int null);
OBEXPORT int OBAPI ot_assign_ref_bool(obThis* ctx, OT_REFPAK* packet, int16_t value, int null);
OBEXPORT int OBAPI ot_assign_ref_char(obThis* ctx, OT_REFPAK* packet, uint16_t value, int null);
/* type: the enumeration's type word. */
OBEXPORT int OBAPI ot_assign_ref_enum(obThis* ctx, OT_REFPAK* packet, uint16_t value, int null, uint16_t type);
OBEXPORT int OBAPI ot_assign_ref_long(obThis* ctx, OT_REFPAK* packet, int32_t value, int null);
OBEXPORT int OBAPI ot_assign_ref_ulong(obThis* ctx, OT_REFPAK* packet, uint32_t value, int null);
OBEXPORT int OBAPI ot_assign_ref_float(obThis* ctx, OT_REFPAK* packet, float value, int null);
OBEXPORT int OBAPI ot_assign_ref_double(obThis* ctx, OT_REFPAK* packet, double value, int null);
OBEXPORT int OBAPI ot_assign_ref_dec(obThis* ctx, OT_REFPAK* packet, const struct SH_DEC* value, int null);
OBEXPORT int OBAPI ot_assign_ref_string(obThis* ctx, OT_REFPAK* packet, char* value, int null);
OBEXPORT int OBAPI ot_assign_ref_blob(obThis* ctx, OT_REFPAK* packet, void* value, int null);
OBEXPORT int OBAPI ot_assign_ref_time(obThis* ctx, OT_REFPAK* packet, void* value, int null);
OBEXPORT int OBAPI ot_assign_ref_date(obThis* ctx, OT_REFPAK* packet, void* value, int null);
OBEXPORT int OBAPI ot_assign_ref_datetime(obThis* ctx, OT_REFPAK* packet, void* value, int null);
/* type: the instance's class type word. The conformance check's answer
 * when it fails. */
OBEXPORT int OBAPI ot_assign_ref_obinst(obThis* ctx, OT_REFPAK* packet, OB_OBJECT* value, int null, uint16_t type);
/* The target's array replaced by the descriptor (taken over). */
OBEXPORT int OBAPI ot_assign_ref_array(obThis* ctx, OT_REFPAK* packet, struct OB_NARRAY* value, int null);
/* The source item stored as by ot_assign_lvalue_any with the declared type. */
OBEXPORT int OBAPI ot_assign_ref_any(obThis* ctx, OT_REFPAK* packet, OT_DATA_NODE* source, uint16_t declared);

/* --- instances created into a packet's target --- */

/* Creates an instance of the packet's declared class (the creation word is
 * handed to the object manager unchanged) and stores it through the
 * packet; the instance, or null. */
OBEXPORT OB_OBJECT* OBAPI ot_create_obinst_at_lval(obThis* ctx, OT_REFPAK** packet, uint32_t unused,
                                                   uint32_t creation);
/* The same with the class found by name among the classes of the
 * packet's group (runtime error 20522 for an unknown name). */
OBEXPORT OB_OBJECT* OBAPI ot_create_obinst_with_name(obThis* ctx, OT_REFPAK** packet, uint32_t unused,
                                                     const char* name, uint32_t creation);
/* Stores the instance into the global variable of that name with a
 * counted reference; 1, or 0 when no such variable is declared. */
OBEXPORT int OBAPI ot_assign_global_var_obinst(obThis* ctx, const char* name, OB_OBJECT* inst);

#ifdef __cplusplus
}
#endif

#endif
