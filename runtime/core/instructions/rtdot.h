/* Field access in place: the common cases of the dot instructions and of a
 * long or double stored through a field packet, carried out by the fast
 * copy of the loop on its own stack top without calling the handlers. Each
 * covers only
 * a field of an instance of this session that the instruction's member
 * record names by a confirmed index, and does exactly what the handler
 * does then; in every other case (a NULL or missing object, a remote
 * instance, a record not confirmed, a missing field, a packet that tells
 * the window layer of its writes, a write that would let go of the
 * instance's last holder) it answers null with nothing changed, and the
 * handler runs instead and reports what it reports. No code of the
 * application runs inside them. */
#ifndef KV_RTDOT_H
#define KV_RTDOT_H

#include <stdint.h>

#include "core/api/otvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

/* SM_DOT at instruction, the object node and the member-record node the two
 * topmost below top: the field's value shared in the object node's place.
 * The new top, or null. */
OT_STACK_NODE* rt_dot_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top);

/* SM_DOT_DOUBLE at instruction, as rt_dot_in_place: the value of a double
 * field held in a block of its own (or NULL) as an inline double in the
 * object node's place. The new top, or null. */
OT_STACK_NODE* rt_dot_double_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top);

/* SM_DOT_LV without a packet (W1 0: both nodes popped) or with a packet
 * without update notification (W1 1: the field's packet in the object
 * node's place). The new top, or null. For W1 1 of a long field declared
 * with a number type, or of a double field declared double that holds a
 * block of its own and is not NULL, while no other such lvalue waits, no
 * packet is built: the node names the instance and the field, with the
 * session's count of destroyed instances, and the stores below take it in
 * place. Before the loop
 * leaves its in-place forms while one waits (a handler, a call, a stop, or
 * the end of a run entered from outside the loop), it makes the node a
 * packet (rt_field_lvalue_make_real), so that no other code ever sees one.
 * (A block run by a call in the loop that ends with one of its own left
 * over, which no compiler emits, leaves it to the caller's stack, past
 * its top: the next of those makes nothing of it.) */
OT_STACK_NODE* rt_dot_lv_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top);

/* The field lvalue without a packet that waits for its store, if it is
 * below top, made the field's packet, as SM_DOT_LV's handler would have
 * left it; none waits afterwards. One that names an instance destroyed
 * since becomes a packet of no instance, as a packet of a destroyed
 * instance is. Without memory for the packet the node becomes a NULL value,
 * which no store takes. */
void rt_field_lvalue_make_real(obThis* ctx, const OT_STACK_NODE* top);

/* The push of an object (the running instance, or the object a local
 * variable holds) followed by SM_PUSH_CONST_REF of a member record at
 * record_push and SM_DOT or SM_DOT_LV after it (the caller has seen the
 * three opcodes): the field of the object as the dot would leave it on top
 * of the two pushes, without the pushes. The new top, or null with nothing
 * changed (for a null object too: the caller passes null for a NULL or
 * empty value). The field found is kept at the site of the record's push
 * (OT_FIELD_SITE, otpacketstore.h) for the next of these there into an
 * instance of the same class. */
OT_STACK_NODE* rt_object_dot_in_place(obThis* ctx, struct OB_OBJECT* object, const uint16_t* record_push,
                                      OT_STACK_NODE* top);
/* The same with SM_DOT_DOUBLE after the record's push. */
OT_STACK_NODE* rt_object_dot_double_in_place(obThis* ctx, struct OB_OBJECT* object, const uint16_t* record_push,
                                             OT_STACK_NODE* top);
/* The same of SM_PUSH_THIS at instruction: the running instance. */
OT_STACK_NODE* rt_this_dot_in_place(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top);

/* SM_ASSIGN_LONG through a field packet (W1 1, or 2: the packet released
 * after the store) whose target was a long field when it was built: the
 * value node's word and NULL bit given to the instance's set-field
 * operation. Through a field lvalue without a packet (W1 2 only) made
 * under the session's count of destroyed instances as it stands. The new
 * top, or null. */
OT_STACK_NODE* rt_assign_field_long(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top);

/* SM_ASSIGN_DOUBLE through a field packet (W1 1, or 2: the packet released
 * after the store) of a double field that holds a block of its own and is
 * not NULL: a double in the value node's room that is not NULL written into
 * that block. Through a field lvalue without a packet as the long store.
 * The new top, or null. */
OT_STACK_NODE* rt_assign_field_double(obThis* ctx, const uint16_t* instruction, OT_STACK_NODE* top);

#ifdef __cplusplus
}

#include "otpacketstore.h"

/* Whether a field lvalue without a packet waits for its store. */
inline bool rt_field_lvalue_waits(const obThis* ctx) {
  const OT_PACKET_STORE* store = ot_packet_store(ctx);
  return store && store->field_lvalue;
}
#endif

#endif
