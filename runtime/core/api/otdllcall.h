/* Functions of external libraries: the loaded-library list of a session
 * (libraries loaded by name once per outermost context and kept until the
 * run ends), the lookup of an export by library and export name, and the
 * call of a declared external function: its arguments copied into machine
 * stack words, packed arrays and structures, the call, the conversion of its
 * result into the return slot and the write-back of by-reference arguments.
 * A nested context hands every library lookup to its parent; the list is
 * changed only inside the object manager's lock. The list is freed by
 * ot_free_dll_list (rtrunctl.h). */
#ifndef KV_OTDLLCALL_H
#define KV_OTDLLCALL_H

#include <stdint.h>

#include "obproto.h"
#include "obthis.h"
#include "obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The module handle of the library of that name, loaded now unless the
 * context's list has an entry of that name (letter case ignored). The
 * caller sets *ok to 1 beforehand; it becomes 0 when loading fails (0 is
 * then answered and nothing is recorded). */
OBEXPORT void* OBAPI ot_get_dll_handle_by_name(struct obThis* ctx, const char* library, int* ok);
/* The list itself, for loaders with rules of their own: the module of the
 * entry of that name (letter case ignored) in ctx's own list, or 0; and
 * the entry for a module just loaded, 1, or 0 when no memory is left (the
 * module is then released, so that nothing stays loaded unrecorded). */
OBEXPORT void* OBAPI ot_find_loaded_dll(struct obThis* ctx, const char* library);
OBEXPORT int OBAPI ot_add_loaded_dll(struct obThis* ctx, void* module, const char* library);
/* Records the module that holds the address as ctx's runtime library (the
 * entry of the system library's name), with a reference of its own that
 * the list gives back: the handlers of the system classes then bind to
 * that copy of the runtime and nothing loads the library by name beside
 * it. 1 when recorded; 0 for a null address, a module that cannot be held
 * or an entry of that name already there. */
int ot_hold_runtime_library(struct obThis* ctx, const void* address);
/* The address of the export of exactly that name in the library; 0 after
 * raising runtime error 20514 (the library cannot be loaded) or 20515 (it
 * has no such export). The address is not cached here. */
OBEXPORT void* OBAPI ot_get_dll_funcptr_by_name(struct obThis* ctx, const char* library, const char* export_name);
/* Binds a declared function of the group (kinds 2 and 5): the library of
 * its declaration, the export named by its alias or else by name (the
 * routine's script name). A non-zero address is stored in routine->native.
 * Answers the address or 0 (an error was raised). */
OBEXPORT void* OBAPI ot_bind_external_func(struct obThis* ctx, struct OB_GROUP* group, OB_PROTO_ENTRY* routine,
                                           const char* name);
/* A call consumes its argument items: what a value item owns is freed (and
 * the item becomes NULL); reference packets and shared data stay with their
 * owners. */
OBEXPORT void OBAPI ot_free_call_args(struct obThis* ctx, OT_DATA_NODE* args, uint16_t arg_count);
/* Calls the declared external function of the group with the call's own
 * argument items (reference packets for by-reference parameters); the
 * class id is not used. The items' heap data is freed on every path. 1 on
 * success; 0, or what the raised runtime error answered, on failure. */
OBEXPORT int OBAPI ot_run_dllfunccall(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id,
                                      const char* name, OT_DATA_NODE* args, uint16_t arg_count,
                                      OB_PROTO_ENTRY* routine);

#ifdef __cplusplus
}
#endif

#endif
