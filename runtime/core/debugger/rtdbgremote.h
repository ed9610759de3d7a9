/* The bridge to the remote-debugging library "kvscr70j.dll": loaded by name
 * on first use, once per process; each of its functions looked up by name on
 * first use and kept until rt_ostreldebugrelease unloads the library (the
 * next use loads it and looks them up again). The breakpoint and watchpoint
 * functions of the bridge are declared in rtdebug.h and have the same form
 * as the library's functions of the same names. */
#ifndef KV_RTDBGREMOTE_H
#define KV_RTDBGREMOTE_H

#include <stdint.h>

#include "core/api/obtypes.h"
#include "core/api/rtdebug.h"

/* File name of the remote-debugging library. */
#define RT_DBG_REMOTE_LIBRARY "kvscr70j.dll"
/* Answer of a bridge function whose library function cannot be found. */
#define RT_DBG_REMOTE_MISSING ((int32_t)0x80004005)

/* The library's functions other than the four of rtdebug.h. */
/* "dbg_InitOstrelDebug": the session and the five arguments of
 * rt_ostreldebugsetup (texts may be null for NULL). */
typedef int32_t(OBAPI* RT_DBG_INIT_FN)(struct obThis* ctx, const char* arg1, uint32_t arg2, const char* arg3,
                                       const char* arg4, const char* arg5);
/* "dbg_SetComponents": the session, count first and second tokens (a second
 * token may be null), and an out-word for a text the library keeps. */
typedef int32_t(OBAPI* RT_DBG_SET_COMPONENTS_FN)(struct obThis* ctx, char** first, char** second, uint32_t count,
                                                 char** text);
/* "dbg_ReleaseOstrelDebug": the session. */
typedef int32_t(OBAPI* RT_DBG_RELEASE_FN)(struct obThis* ctx);

#ifdef __cplusplus
extern "C" {
#endif

/* System-class methods (argument count in, arguments read from the
 * session's argument list). */
/* (string, unsignedinteger, string, string, string): the integer answer of
 * "dbg_InitOstrelDebug"; answers 0 when it cannot be found, else 1. */
OBEXPORT int32_t OBAPI rt_ostreldebugsetup(struct obThis* ctx, uint32_t arg_count);
/* (array of strings, by-reference string): each element split at runs of
 * ':' into a first and a second token, "dbg_SetComponents" called with
 * them; the text it hands out is assigned to the by-reference argument.
 * The integer answer; answers 0 without a return value when the function
 * cannot be found, else 1. */
OBEXPORT int32_t OBAPI rt_setselectedcomponents(struct obThis* ctx, uint32_t arg_count);
/* (): the integer answer of "dbg_ReleaseOstrelDebug", then the library is
 * unloaded; answers 0 when it cannot be found, else 1. */
OBEXPORT int32_t OBAPI rt_ostreldebugrelease(struct obThis* ctx, uint32_t arg_count);

#ifdef __cplusplus
}
#endif

#endif
