/* Running script routines from outside the virtual machine: a class's
 * routine by virtual-table slot or by name and argument types, with the
 * caller's arguments checked and converted against the declared
 * parameters; the return value of the last call; by-reference arguments,
 * value copy and free for hosts; posted (queued) calls. */
#ifndef KV_RTEXEC_H
#define KV_RTEXEC_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "otvalue.h"

/* Answers of rtRoutineExec and rtRoutineExecByName. */
#define RT_EXEC_RAN 0        /* the routine ran */
#define RT_EXEC_NO_SCRIPT 1  /* no script, no frame, or a native function not bound */
#define RT_EXEC_FAILED 2     /* the routine failed */
#define RT_EXEC_BAD_ARGS 4   /* the arguments do not fit the parameters */

/* How the class and the object of a call are given. */
#define RT_MODE_OBJECT 0u       /* the object gives class and group */
#define RT_MODE_CLASS 1u        /* the class handle, no object */
#define RT_MODE_CLASS_OBJECT 2u /* the class handle, and the object */

/* Kind of a call. */
#define RT_KIND_FUNCTION 0u
#define RT_KIND_EVENT 1u

/* Routine id answered when no routine fits. */
#define RT_NO_ROUTINE 0xFFFFu

/* Result of a posted call whose routine failed. */
#define RT_POSTED_FAILED ((int32_t)0x80004005)

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the routine in virtual-table slot routine_id (low 16 bits) of the
 * class: class_handle is group id (low half) and class id (high half).
 * external is the session's external-call flag for the call; kind
 * RT_KIND_EVENT makes a missing script no error; match 1 checks and
 * converts the arguments against the declared parameters, and then the
 * arguments passed by value are consumed on every path. RT_EXEC_*. */
OBEXPORT int32_t OBAPI rtRoutineExec(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                     uint32_t external, OT_DATA_NODE* args, uint32_t nargs, uint32_t routine_id,
                                     uint32_t kind, uint32_t match);
/* Finds the routine by name and argument types and runs it as
 * rtRoutineExec; no fitting routine raises 20551 with the name and answers
 * RT_EXEC_BAD_ARGS. */
OBEXPORT int32_t OBAPI rtRoutineExecByName(obThis* ctx, const char* name, uint32_t class_handle, void* object,
                                           uint32_t mode, uint32_t external, OT_DATA_NODE* args, uint32_t nargs,
                                           uint32_t event, uint32_t match);
/* 1 and the routine id when a routine of that name fits the arguments (an
 * event only when it has a script), else 0 and RT_NO_ROUTINE. */
OBEXPORT int32_t OBAPI rtRoutineSearch(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                       uint32_t unused, const char* name, OT_DATA_NODE* args, uint32_t nargs,
                                       uint32_t event, uint32_t* routine_id);
/* Always RT_EXEC_FAILED: posted calls go through create_posted_call_info. */
OBEXPORT int32_t OBAPI rtRoutineExecPosted(obThis* ctx);

/* The return slot of the last call. */
OBEXPORT OT_STACK_NODE* OBAPI rtReturnValGet(obThis* ctx);
/* Frees the data of the last call's return value (a double or decimal
 * lies in the slot itself). */
OBEXPORT void OBAPI rtReturnValFree(obThis* ctx);

/* Frees a value's data when its type is held by pointer; answers
 * ot_type_loc of the item. */
OBEXPORT int OBAPI rtDataFree(obThis* ctx, OT_DATA_NODE* item);
/* Copies source into target: a reference packet becomes a packet of its
 * own, heap data an independent deep copy. */
OBEXPORT int OBAPI rtDataCopy(obThis* ctx, OT_DATA_NODE* target, const OT_DATA_NODE* source, int32_t reg);
/* Makes *out a by-reference argument to the variable source; 1, or 0 when
 * no packet can be made. */
OBEXPORT int OBAPI rtReferenceArgCreate(obThis* ctx, OT_DATA_NODE* out, OT_DATA_NODE* source);
/* Releases a by-reference argument made by rtReferenceArgCreate; 1. */
OBEXPORT int OBAPI rtReferenceArgFree(obThis* ctx, OT_DATA_NODE* item);

/* Queues a call of the routine in the session's request queue, run later
 * as rtRoutineExec with these values. The arguments are the queued call's
 * from now on. 1 queued, 0 not. */
OBEXPORT int32_t OBAPI create_posted_call_info(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                               uint32_t external, uint32_t unused, OT_DATA_NODE* args,
                                               uint32_t routine_id, uint32_t kind, uint32_t nargs, uint32_t match);

#ifdef __cplusplus
}
#endif

#endif
