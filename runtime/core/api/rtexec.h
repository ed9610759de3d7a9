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
#include "kvscriptevent.h" /* the engine's view of these, held to them here */

/* Answers of rtRoutineExec and rtRoutineExecByName beside RT_EXEC_RAN. */
#define RT_EXEC_NO_SCRIPT 1  /* no script, no frame, or a native function not bound */
#define RT_EXEC_FAILED 2     /* the routine failed */
#define RT_EXEC_BAD_ARGS 4   /* the arguments do not fit the parameters */

/* How the class and the object of a call are given, beside RT_MODE_OBJECT. */
#define RT_MODE_CLASS 1u        /* the class handle, no object */
#define RT_MODE_CLASS_OBJECT 2u /* the class handle, and the object */

/* Kind of a call, beside RT_KIND_EVENT. */
#define RT_KIND_FUNCTION 0u

/* Result of a posted call whose routine failed. */
#define RT_POSTED_FAILED ((int32_t)0x80004005)

struct OB_GROUP;

/* A routine as rtRoutineInfo describes it to a host. The arrays lie in one
 * block of the session's pool (rtRoutineInfoFree). */
typedef struct RT_ROUTINE_INFO {
  uint16_t group_id;        /* group of the implementing class */
  const char* name;         /* without an event's leading "+" */
  const char* alias;        /* or 0 */
  const char* library;      /* external and native routines, else 0 */
  uint8_t reserved[6];      /* zero */
  uint16_t return_type;     /* type code or class id, 0 none */
  uint32_t arg_count;       /* declared arguments, a trailing variable argument list not counted */
  uint32_t event;           /* 1 for events */
  uint32_t access;          /* 0 public to 3 */
  OT_DATA_NODE* args;       /* one item per declared argument: type, array bit, passing form */
  const char** arg_names;   /* one name per declared argument */
  uint32_t varargs;         /* 1 when the last declared argument is a variable argument list */
  const void** array_defs;  /* array definitions of the array arguments in order, or 0 */
  const char* sysevent;     /* name of the system event the event is bound to, or 0 */
} RT_ROUTINE_INFO;

/* A class as rtGetClassDescrip describes it. */
typedef struct RT_CLASS_DESCRIP {
  const char* name;
  uint32_t autoinst;        /* 1: autoinstantiated (or the main class of its entry) */
  uint32_t main_class;      /* 1: that flag is set and the class is named like its group */
} RT_CLASS_DESCRIP;

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the routine in virtual-table slot routine_id (low 16 bits) of the
 * class: class_handle is group id (low half) and class id (high half).
 * external is the session's external-call flag for the call; kind
 * RT_KIND_EVENT makes a missing script no error; match 1 checks and
 * converts the arguments against the declared parameters, and then the
 * arguments passed by value are consumed on every path. RT_EXEC_*; the
 * routine id RT_NO_ROUTINE names a slot without routine (RT_EXEC_NO_SCRIPT,
 * a NULL return value). */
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
/* Fills the description of the routine in virtual-table slot routine_id
 * of the class; 1, or 0 when the class or the slot has no routine or its
 * parameters cannot be read. The arrays of a description answered with 1
 * are the caller's, freed with rtRoutineInfoFree. */
OBEXPORT int32_t OBAPI rtRoutineInfo(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                     uint32_t unused, uint32_t routine_id, RT_ROUTINE_INFO* info);
/* Frees the arrays of a description and clears their pointers; a
 * description without arrays is left as it is. */
OBEXPORT void OBAPI rtRoutineInfoFree(obThis* ctx, RT_ROUTINE_INFO* info);
/* The class's virtual-table size and its function and event slots, by which
 * a host walks the slots rtRoutineInfo describes: 1, or 0 without class. */
OBEXPORT int32_t OBAPI rtRoutineCount(obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                      uint32_t unused, uint16_t* functions, uint16_t* events, uint16_t* slots);
/* For a class id: its name and flags, and the nearest system-class
 * ancestor in *ancestor (group low, class high); 1, or 0 for a type code or
 * a class without a definition. */
OBEXPORT int32_t OBAPI rtGetClassDescrip(obThis* ctx, uint32_t class_handle, RT_CLASS_DESCRIP* descrip,
                                         uint32_t* ancestor);
/* Makes the description's arguments a call's: each NULL, a by-reference
 * one a packet to a NULL cell of its own; 1. */
OBEXPORT int32_t OBAPI rtInitializeInfoForCall(obThis* ctx, RT_ROUTINE_INFO* info);
/* Releases what rtInitializeInfoForCall made: the cells' values, the cells
 * and the packets; 1. */
OBEXPORT int32_t OBAPI rtCleanupInfoAfterCall(obThis* ctx, RT_ROUTINE_INFO* info);

/* Chooses, by name and by the types of the argument items, the routine of
 * the class or of its ancestors (group and class id move to the class that
 * implements it): 1 with its slot, for an event whether it has a script,
 * its return type and kind; 0 with the overload resolution's reason (2
 * argument count, 5, 7 and 9 by-reference mismatch, 10 ambiguous). */
OBEXPORT int32_t OBAPI rt_find_routine_for_args(obThis* ctx, struct OB_GROUP** group, uint16_t* class_id,
                                                const char* name, const OT_DATA_NODE* args, uint32_t nargs,
                                                uint32_t event, uint16_t* routine_id, int32_t* has_script,
                                                uint32_t* reason, uint16_t* ret_type, uint32_t* kind);
/* Creates an instance of the class of that name found over the session's
 * libraries; 1 with the instance, else 0 with *out 0. */
OBEXPORT int32_t OBAPI rt_create_obinst(obThis* ctx, const char* class_name, void** out);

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

#ifdef __cplusplus
struct OB_OBJECT;
/* rtRoutineExec(ctx, 0, object, RT_MODE_OBJECT, 0, args, nargs, slot,
 * RT_KIND_EVENT, 0): the event at the slot of the object's class, run with
 * arguments of the event's declared types; inside the runtime library. */
int32_t rt_exec_event(obThis* ctx, struct OB_OBJECT* object, uint16_t slot, OT_DATA_NODE* args, uint32_t nargs);
#endif

#endif
