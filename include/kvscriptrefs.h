/* What a native script method reaches of the runtime beyond its plain
 * arguments: by-reference arguments (the reference packet an argument item
 * carries, the item it leads to, the writers through it), the long fields
 * of an object, and the connection record of a transaction object. */
#ifndef KV_KVSCRIPTREFS_H
#define KV_KVSCRIPTREFS_H

#include <stdint.h>

#include "kvobinst.h"

#ifdef __cplusplus
extern "C" {
#endif

struct OT_REFPAK;
struct DBI_TRANSACTION;

/* What the layers beside the runtime read of a connected transaction's
 * record: its transaction object and the transaction block of its
 * connection. The runtime's record begins with these. */
typedef struct RTDB_CONNECTION {
  OB_OBJECT* trans;
  struct DBI_TRANSACTION* block;
} RTDB_CONNECTION;

/* The argument item at the call's cursor as it is; a by-reference argument
 * carries OT_FLAG_BYREF and its packet in the value word. *group receives
 * the address of its group-id entry, or 0. */
KVEXPORT OT_DATA_NODE* KVAPI ot_get_next_lvalue_arg(struct obThis* ctx, uint16_t** group);
/* The item the packet leads to (a variable, a field, an array element), or
 * null when there is none. */
KVEXPORT OT_DATA_NODE* KVAPI ot_refpak_target(struct obThis* ctx, const struct OT_REFPAK* packet);
/* Writers through a packet: 1, or 0 when the write failed. A text handed
 * over is consumed (a copy in the session's pool). */
KVEXPORT int KVAPI ot_assign_ref_int(struct obThis* ctx, struct OT_REFPAK* packet, int16_t value, int null);
KVEXPORT int KVAPI ot_assign_ref_long(struct obThis* ctx, struct OT_REFPAK* packet, int32_t value, int null);
KVEXPORT int KVAPI ot_assign_ref_string(struct obThis* ctx, struct OT_REFPAK* packet, char* value, int null);
KVEXPORT int KVAPI ot_assign_ref_bool(struct obThis* ctx, struct OT_REFPAK* packet, int16_t value, int null);
KVEXPORT int KVAPI ot_assign_ref_double(struct obThis* ctx, struct OT_REFPAK* packet, double value, int null);
/* An enumeration value under the enumeration's type word. */
KVEXPORT int KVAPI ot_assign_ref_enum(struct obThis* ctx, struct OT_REFPAK* packet, uint16_t value, int null,
                                      uint16_t type);
/* A date, time or datetime record of the session's pool, taken over. */
KVEXPORT int KVAPI ot_assign_ref_time(struct obThis* ctx, struct OT_REFPAK* packet, void* value, int null);

/* Stores the blob body {u32 length; bytes} of the session's pool through
 * the packet; the target takes it over. 1, or 0 when the write failed. */
KVEXPORT int KVAPI ot_assign_ref_blob(struct obThis* ctx, struct OT_REFPAK* packet, void* value, int null);
/* A new instance of the class of that name (found among the classes of
 * the packet's group; runtime error 20522 for an unknown name) stored
 * through the packet; the instance, or null. */
KVEXPORT OB_OBJECT* KVAPI ot_create_obinst_with_name(struct obThis* ctx, struct OT_REFPAK** packet, uint32_t unused,
                                                     const char* name, uint32_t creation);
/* The unsigned 32-bit field of that index, and its setter; the object
 * field's setter (a counted reference). */
KVEXPORT uint32_t KVAPI ob_get_ulong_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index);
KVEXPORT int32_t KVAPI ob_set_ulong_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, uint32_t value);
KVEXPORT int KVAPI ob_set_obinst_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, OB_OBJECT* value);
/* Stores the long into the object's field of that index. */
KVEXPORT int32_t KVAPI ob_set_long_field(struct obThis* ctx, OB_OBJECT* inst, uint32_t index, int32_t value);

/* The connection record (RTDB_CONNECTION first) of a transaction object,
 * or null; with must_exist an unconnected object gets the not-connected
 * outcome. */
KVEXPORT void* KVAPI rtdb_transaction_resolve(struct obThis* ctx, void* trans, int32_t must_exist);

#ifdef __cplusplus
}
#endif

#endif
