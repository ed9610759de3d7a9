/* Runtimes that hosts create and drive: created over a library list with
 * the application object of the named (or the default) application,
 * destroyed again; the minimum form without window layer; a further
 * session sharing a parent's groups; helper applications on session threads
 * of their own; browser plug-in sessions; and what a host asks the window
 * layer about the running application. */
#ifndef KV_FNHOST_H
#define KV_FNHOST_H

#include <stdint.h>

#include "kvstg.h"
#include "obtypes.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct obThis;
struct OB_OBJECT;

/* A runtime in the caller's pool (status 1), or null with status 0. A null
 * name takes the default application of the system class library; share,
 * when given, lends its system type group and trace. */
OBEXPORT struct obThis* OBAPI FN_RuntimeCreate(HINSTANCE module, const char* name, const char** libraries,
                                               uint32_t count, KVSTG_POOL* pool, int32_t machine_code,
                                               struct obThis* share, int32_t* status);
/* The runtime ended without a close event; the pool stays the caller's. 1. */
OBEXPORT int32_t OBAPI FN_RuntimeDestroy(struct obThis* C);
/* The same without window layer and application object. */
OBEXPORT struct obThis* OBAPI FN_RuntimeCreateMinimum(HINSTANCE module, const char* name, const char** libraries,
                                                      uint32_t count, KVSTG_POOL* pool, int32_t machine_code,
                                                      struct obThis* share, int32_t* status);
OBEXPORT int32_t OBAPI FN_RuntimeDestroyMinimum(struct obThis* C);
/* A session sharing the parent's library list and groups, with its own
 * application object: 0, or 0x80004005 (nothing made). */
OBEXPORT int32_t OBAPI FN_RuntimeDefaultAppl(struct obThis* parent, struct obThis** out);

#ifdef __cplusplus
}
#endif

#endif
