/* Run control of a session's interpreter: the start and end of a run, the
 * registration of the application object, halting the application (from a
 * script, from a runtime error, from outside the interpreter), the guards
 * of the execution loop's levels, and the trace-control exports. */
#ifndef KV_RTRUNCTL_H
#define KV_RTRUNCTL_H

#include <setjmp.h>
#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"

/* The error flag of the run control is the session's stop flag (ctx->stop);
 * the halt flag is ctx->halted. */

/* Answer of a loop level stopped by a handler or unwound by a halt. */
#define RT_LOOP_STOPPED ((int32_t)0x80040C61)
/* Answers of rt_external_halt when nothing can be halted. */
#define RT_HALT_NO_SESSION (-1)
#define RT_HALT_NO_GUARD (-2)
/* Class handle of a session without an application class (class id 0xC000). */
#define RT_NO_CLASS_HANDLE 0xC0000000u

/* The resumption point of one execution-loop level. The levels of a thread
 * form a stack (task-information word 0 holds the innermost): a nested
 * level pushes its guard and pops it when it ends, so the enclosing level
 * is guarded again afterwards. */
typedef struct RT_LOOP_GUARD {
  jmp_buf resume;               /* longjmp'd to with 1 by an external halt */
  struct RT_LOOP_GUARD* outer;  /* guard of the enclosing level, or 0 */
  struct obThis* ctx;           /* session the level runs */
} RT_LOOP_GUARD;

/* An entry of the loaded-library list (ctx->dll_list, SH_LIST of entries
 * in the session pool). */
typedef struct RT_DLL_ENTRY {
  void* module;                 /* HMODULE from os_openlib */
  char* name;                   /* library name, in the session pool */
} RT_DLL_ENTRY;

#ifdef __cplusplus
extern "C" {
#endif

/* Initialisation entry of the interpreter: does no work, answers ctx. */
OBEXPORT struct obThis* OBAPI rt_init(struct obThis* ctx, int32_t unused);
/* Begins the object manager's run, clears the error flag, opens the library
 * manager's runtime session. Answers 1. */
OBEXPORT int OBAPI rt_start_run(struct obThis* ctx);
/* Closes the runtime session, ends the object manager's run, clears the
 * instruction count and the error flag, unloads the external libraries.
 * Answers 1. */
OBEXPORT int OBAPI rt_stop_run(struct obThis* ctx);
/* For a context without parent: closes every loaded external library and
 * frees the list. A child context shares its parent's and unloads nothing;
 * nor does a parent while a context derived from it lives. */
OBEXPORT void OBAPI ot_free_dll_list(struct obThis* ctx);
/* Records the application's class handle and object; a non-zero object gets
 * an instance reference held by the session (the previous one is released). */
OBEXPORT void OBAPI rt_set_class_handle(struct obThis* ctx, uint32_t class_handle, void* app_object);
/* The application object recorded by rt_set_class_handle while it lives
 * and its class handle names a class, else 0. */
OBEXPORT void* OBAPI rt_application_object(struct obThis* ctx);
/* Halts the application: nothing while a close event runs; otherwise, when
 * fire_close is set and an application object exists, runs its close event
 * with the error and halt flags clear, then sets the halt flag; finally sets
 * the error flag. Answers 0. */
OBEXPORT int OBAPI ot_halt(struct obThis* ctx, int fire_close);

/* Pushes guard as the calling thread's innermost loop guard (for ctx). */
OBEXPORT void OBAPI rt_push_loop_guard(RT_LOOP_GUARD* guard, struct obThis* ctx);
/* Pops the innermost guard, which must be guard. */
OBEXPORT void OBAPI rt_pop_loop_guard(RT_LOOP_GUARD* guard);
/* Halts the application of the session bound to the calling thread from
 * outside a script: RT_HALT_NO_SESSION or RT_HALT_NO_GUARD when nothing can
 * be halted; otherwise sets the error and halt flags and resumes at the
 * innermost loop guard (no return). Call it on the interpreter's thread. */
OBEXPORT int OBAPI rt_external_halt(void);
/* Asks for a halt of ctx from any thread: the loop takes the request at its
 * next instruction (rt_take_halt_request). Answers 0. */
OBEXPORT int OBAPI rt_request_halt(struct obThis* ctx);
/* Called by the loop at every instruction: when a halt was requested, takes
 * the request, sets the error and halt flags and answers 1 (the level
 * stops); else 0. */
OBEXPORT int OBAPI rt_take_halt_request(struct obThis* ctx);

/* Trace control of the session bound to the calling thread (nothing when
 * none is bound). */
OBEXPORT int OBAPI rt_dbg_outfile(const char* file);
OBEXPORT int OBAPI rt_dbg_set(int32_t category);
OBEXPORT void OBAPI rt_dbg_del(int32_t category);
OBEXPORT void OBAPI rt_dbg_on(void);
OBEXPORT void OBAPI rt_dbg_off(void);

#ifdef __cplusplus
}
#endif

#endif
