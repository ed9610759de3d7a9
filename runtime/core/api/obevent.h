/* Events of a class: routines the runtime calls on its own initiative,
 * bound to a system event (their token) or triggered by name. Events are
 * prototypes of kind event with a slot in the class's virtual table; their
 * names carry a leading "+". */
#ifndef KV_OBEVENT_H
#define KV_OBEVENT_H

#include <stdint.h>

#include "obtypes.h"

/* Token of a user event. */
#define OB_NO_TOKEN 0xFFFFu

#ifdef __cplusplus
extern "C" {
#endif

/* Declares an event of the class. When the return type, the count and the
 * four arrays are all absent, the signature of the system event is taken.
 * The event's virtual-table slot, 0xFFFF on failure. */
OBEXPORT uint16_t OBAPI ob_new_event(struct obThis* ctx, OB_CLASS_HNDL cls, const char* name, const char* sys_event,
                                     const char* ret_type, uint32_t count, const int32_t* modes,
                                     const char* const* type_names, const char* const* arg_names,
                                     const int32_t* fourth, int forward);
/* Changes the event in that slot; 1 or 0. */
OBEXPORT int OBAPI ob_update_event(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot, const char* name,
                                   const char* sys_event, const char* ret_type, uint32_t count, const int32_t* modes,
                                   const char* const* type_names, const char* const* arg_names,
                                   const int32_t* fourth, int forward);
/* Binds the event to another system event; 1, or 0 when either is unknown. */
OBEXPORT int OBAPI ob_modify_event(struct obThis* ctx, OB_CLASS_HNDL cls, const char* name, const char* sys_event);
/* Deletes the event's routine and prototype; the prototype deletion's
 * result, 0 when the event is unknown. */
OBEXPORT int OBAPI ob_delete_event(struct obThis* ctx, OB_CLASS_HNDL cls, const char* name);
/* The token of the event of that name in the class or its ancestors, and its
 * slot; 0xFFFF (slot 0xFFFF) when no class of the chain has it. */
OBEXPORT uint16_t OBAPI ob_get_event_token_id(struct obThis* ctx, OB_CLASS_HNDL cls, const char* name,
                                              uint16_t* slot);
/* The slot of the class's event bound to the token, 0xFFFF when none. */
OBEXPORT uint16_t OBAPI ob_get_event_id_from_token(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t token);
/* The slot of the event bound to the token in the object's class when a
 * routine fills it (the event has a script), else that of the event bound
 * to the fallback token when it has one, else 0xFFFF; *fired (when given)
 * the token of the event found, 0xFFFF without one. Either token may be
 * 0xFFFF for none. */
OBEXPORT uint16_t OBAPI ob_get_scripted_event_slot(struct obThis* ctx, struct OB_OBJECT* inst, uint16_t token,
                                                   uint16_t fallback, uint16_t* fired);

/* Deletes the routine that fills that slot of the class: its name, its
 * prototype's routine, source and code. */
OBEXPORT void OBAPI ob_delete_routine(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t slot);

#ifdef __cplusplus
}
#endif

#endif
