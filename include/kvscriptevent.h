/* What code outside the runtime reaches of a script's error handling: the
 * runtime error record and its release, and the calls that look up and run
 * an event of a script object with by-reference arguments. */
#ifndef KV_KVSCRIPTEVENT_H
#define KV_KVSCRIPTEVENT_H

#include <stddef.h>
#include <stdint.h>

#include "kvobinst.h"

#pragma pack(push, 1)
/* The error record. A record built on the heap owns its four texts, all in
 * the session pool. */
typedef struct RT_ERROR_STRUCT {
  struct obThis* context; /* the session */
  char* text;             /* message text */
  uint16_t id;            /* message id */
  uint16_t line;          /* script line, 0 when unknown */
  char* group;            /* name of the group holding the running class */
  char* class_name;       /* name of the running class */
  char* routine;          /* name of the running event or function */
} RT_ERROR_STRUCT;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RT_ERROR_STRUCT) == 24 && offsetof(RT_ERROR_STRUCT, id) == 8 &&
                  offsetof(RT_ERROR_STRUCT, line) == 10 && offsetof(RT_ERROR_STRUCT, routine) == 20,
              "packed error record");
#endif

/* How the class and the object of a routine call are given: the object
 * gives class and group. */
#define RT_MODE_OBJECT 0u
/* Kind of a call: an event. */
#define RT_KIND_EVENT 1u
/* Answer of rtRoutineExec when the routine ran. */
#define RT_EXEC_RAN 0
/* Routine id answered when no routine fits. */
#define RT_NO_ROUTINE 0xFFFFu

#ifdef __cplusplus
extern "C" {
#endif

/* A heap record in the session pool from the id's text formatted with the
 * printf-style values and the current location; free it with
 * rt_free_error_struct. */
KVEXPORT RT_ERROR_STRUCT* _rt_build_error_struct(struct obThis* ctx, int id, ...);
/* Frees a heap record and its four texts. */
KVEXPORT void KVAPI rt_free_error_struct(struct obThis* ctx, RT_ERROR_STRUCT* record);
/* Displayed number of an id: id - 20500 below 25000, id - 24999 from 25000. */
KVEXPORT int KVAPI rt_normalize_error_id(struct obThis* ctx, int id);

/* 1 and the routine id when a routine of that name fits the argument
 * items' types (an event only when it has a script), else 0 and
 * RT_NO_ROUTINE. */
KVEXPORT int32_t KVAPI rtRoutineSearch(struct obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                       uint32_t unused, const char* name, OT_DATA_NODE* args, uint32_t nargs,
                                       uint32_t event, uint32_t* routine_id);
/* Runs the routine in virtual-table slot routine_id of the class (or of
 * the object's class in RT_MODE_OBJECT); RT_EXEC_RAN when it ran. */
KVEXPORT int32_t KVAPI rtRoutineExec(struct obThis* ctx, uint32_t class_handle, void* object, uint32_t mode,
                                     uint32_t external, OT_DATA_NODE* args, uint32_t nargs, uint32_t routine_id,
                                     uint32_t kind, uint32_t match);
/* Makes *out a by-reference argument to the variable source; 1, or 0 when
 * no packet can be made. Released with rtReferenceArgFree. */
KVEXPORT int KVAPI rtReferenceArgCreate(struct obThis* ctx, OT_DATA_NODE* out, OT_DATA_NODE* source);
KVEXPORT int KVAPI rtReferenceArgFree(struct obThis* ctx, OT_DATA_NODE* item);
/* Frees a value's data when its type is held by pointer. */
KVEXPORT int KVAPI rtDataFree(struct obThis* ctx, OT_DATA_NODE* item);
/* Takes the holder's reference off its instance without destroying it;
 * the holder word keeps its value. */
KVEXPORT void KVAPI ob_clear_instance_ref_no_del(struct obThis* ctx, uint32_t* holder);
/* The call's result: a NULL value of the type. */
KVEXPORT void KVAPI ot_set_return_null(struct obThis* ctx, uint16_t type);

#ifdef __cplusplus
}
#endif

#endif
