/* The stored source of a class group while it is in memory: the group's
 * initialisation, global and shared variable sources (kept by its
 * pseudo-classes), a class's declaration, prototype and instance variable
 * sources, and the names and sources of its routines. Every store takes the caller's text (a block of the
 * session's pool): it is copied into the group's sub-pool and freed. The
 * group is marked changed, so that its next write stores the source entry. */
#ifndef KV_OBSRCSTORE_H
#define KV_OBSRCSTORE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "forward" CR LF, the text, "end forward" CR LF as the source of the
 * group's "_initsrc"; length counts the text's NUL, the stored length is 22
 * more. 1, or 0 when the pseudo-class cannot be declared (the text taken
 * all the same). */
OBEXPORT int OBAPI ob_init_source(struct obThis* ctx, uint16_t group_id, char* text, uint32_t length);
/* The text as the source of "_globsrc" / "_sharsrc": 1, or 0 with the text
 * left to the caller when the pseudo-class cannot be declared. */
OBEXPORT int OBAPI ob_store_global_src(struct obThis* ctx, uint16_t group_id, char* text, uint32_t length);
OBEXPORT int OBAPI ob_store_shared_src(struct obThis* ctx, uint16_t group_id, char* text, uint32_t length);
/* The stored text, or null with length 0 when the group has none. */
OBEXPORT const char* OBAPI ob_get_global_src(struct obThis* ctx, uint16_t group_id, uint32_t* length);
OBEXPORT const char* OBAPI ob_get_shared_src(struct obThis* ctx, uint16_t group_id, uint32_t* length);

/* The class's declaration source (flag 0x80 set), prototype source (0x10)
 * and instance variable source (0x20; both flags set by a length above 0,
 * cleared otherwise). 1, or 0 for a class that is not there. */
OBEXPORT int OBAPI ob_store_source(struct obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length);
OBEXPORT int OBAPI ob_store_prototype_source(struct obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length);
OBEXPORT int OBAPI ob_store_instvar_source(struct obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length);
/* The stored text and its length; null and 0 when there is none. */
OBEXPORT const char* OBAPI ob_get_prototype_source(struct obThis* ctx, OB_CLASS_HNDL cls, uint32_t* length);
OBEXPORT const char* OBAPI ob_get_instvar_source(struct obThis* ctx, OB_CLASS_HNDL cls, uint32_t* length);

/* Routines by virtual-table id. The name of the routine (an event's
 * without its leading mark), from the ancestry for an inherited entry;
 * "<UNKNOWN EVENT>" when no class of the ancestry defines it. */
OBEXPORT const char* OBAPI ob_get_routine_name(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);
/* Nonzero when the index is below the class's virtual-table size. */
OBEXPORT int OBAPI ob_is_valid_event_index(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t index);
/* The name of the entry's prototype / the source of its routine, for an
 * entry of the class itself; null otherwise. */
OBEXPORT const char* OBAPI ob_get_function_name(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);
OBEXPORT const char* OBAPI ob_get_function_src(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);
/* Stores the source of a function of the class itself (the text handed
 * over), its routine record made when the prototype has none, and makes
 * the class's forward prototypes anew: "forward prototypes" CR LF, each
 * function's declaration (its source up to and including the first ")")
 * CR LF, "end prototypes" CR LF and a NUL, or none at all when no function
 * has code and a source. An inherited entry stores nothing. */
OBEXPORT void OBAPI ob_store_function_src(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id, char* text,
                                          uint32_t length);

/* The source of the class's own routine of the entry, null for an
 * inherited entry or an id beyond the table; the id becomes the class's
 * current routine. */
OBEXPORT const char* OBAPI ob_get_routine_src(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);
/* Stores the routine's source (the text handed over), an inherited entry
 * first given the class's own prototype and every prototype without one its
 * routine record; the id, the class's current routine, or 0xFFFF with the
 * text left to the caller when the routine cannot be made. */
OBEXPORT uint16_t OBAPI ob_store_routine_src(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id, char* text,
                                             uint32_t length);
/* The class's current routine (the id last fetched or stored), and the
 * virtual-table id of its current function, -1 for none. */
OBEXPORT uint16_t OBAPI ob_get_curr_routine(struct obThis* ctx, OB_CLASS_HNDL cls);
OBEXPORT int OBAPI ob_get_curr_function(struct obThis* ctx, OB_CLASS_HNDL cls);
/* With a text, declares the event of that signature (array flags per
 * argument) and stores the text as its source; with a null text deletes
 * the event. 1, or 0. */
OBEXPORT int OBAPI ob_decl_and_store_routine_src(struct obThis* ctx, OB_CLASS_HNDL cls, const char* name,
                                                 const char* ret_type, uint32_t count, const int32_t* modes,
                                                 const char* const* type_names, const char* const* arg_names,
                                                 const int32_t* array_flags, char* text, uint32_t length);
/* The source of the class's first event named "create" / "destroy", its
 * signature read from the event's prototype; 0 without such an event. */
OBEXPORT int OBAPI ob_store_create_src(struct obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length);
OBEXPORT int OBAPI ob_store_destroy_src(struct obThis* ctx, OB_CLASS_HNDL cls, char* text, uint32_t length);
/* Deletes the class's own function of the entry: its routine, prototype
 * and name; the forward prototypes are made anew. The prototype deletion's
 * result, 0 when the entry has no prototype of the class. */
OBEXPORT int OBAPI ob_delete_function(struct obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);
/* The virtual-table ids of the class's events with a routine / of its
 * functions (from the virtual table or from the class's prototypes), in
 * the session's pool; null and 0 for none. The option set leaves out only
 * remote procedure calls, clear also external and system functions. */
OBEXPORT uint16_t* OBAPI ob_get_event_vtable_ids(struct obThis* ctx, OB_CLASS_HNDL cls, int option, uint32_t* count);
OBEXPORT uint16_t* OBAPI ob_get_function_vtable_ids(struct obThis* ctx, OB_CLASS_HNDL cls, int option,
                                                     int from_vtable, uint32_t* count);
OBEXPORT uint16_t* OBAPI ob_get_function_vtable_ids_for_ide(struct obThis* ctx, OB_CLASS_HNDL cls, int option,
                                                             int from_vtable, uint32_t* count);

#ifdef __cplusplus
}
#endif

#endif
