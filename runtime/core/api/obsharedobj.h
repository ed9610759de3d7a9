/* Shared objects: object instances that live in a session of their own
 * (own runtime, own thread) and are reached by name from every session of
 * the application. The registry of names belongs to the root session
 * context; scripts register, get, list and remove shared objects through
 * four global system functions, and calls into a shared object travel as
 * requests to its session. */
#ifndef KV_OBSHAREDOBJ_H
#define KV_OBSHAREDOBJ_H

#include <stdint.h>

#include "obtypes.h"
#include "shhash.h"
#include "synchapi.h"

struct obThis;

/* Answers of the registry operations. */
#define OB_E_SHOBJ_NOT_CREATED ((int32_t)0x80040C65) /* the session or the object could not be made */
#define OB_E_SHOBJ_NO_HANDLE ((int32_t)0x80040C66)   /* the object's session sent back no handle */
#define OB_E_SHOBJ_NAME ((int32_t)0x80040C67)        /* name taken (register) or unknown (unregister) */

/* Values of the script functions' enumerated return type. */
#define OB_SHOBJ_RESULT_TYPE KV_SYSENUM_ERRORRETURN
#define OB_SHOBJ_RESULT_FLAGS 0x0502u
#define OB_SHOBJ_SUCCESS 1
#define OB_SHOBJ_NOT_FOUND 19
#define OB_SHOBJ_NAME_TAKEN 20
#define OB_SHOBJ_FAILED 22
#define OB_SHOBJ_NOT_CREATED 23

/* Buckets of the registry's table. */
#define OB_SHOBJ_BUCKETS 31

#ifdef __cplusplus

class OB_LOCAL_SESSION;
class OB_INSTANCE_HANDLE;

/* One registered shared object, from the general allocator. Counted: the
 * registry's table holds one reference, every caller that found the entry
 * holds one until it is done with it; the last release ends the object
 * (its handle goes back in its session) and its session. */
struct OB_SHARED_OBJECT_ENTRY {
  OB_LOCAL_SESSION* session;   /* the object's own session, counted */
  uint32_t number;             /* number of the object's instance handle there */
  char* class_name;            /* heap copy */
  char* instance_name;         /* heap copy; the registry key */
  OB_INSTANCE_HANDLE* handle;  /* the object's handle, with the creation's reference */
  volatile LONG refs;
};

/* The registry of a root context. */
struct OB_SHARED_OBJECT_REGISTRY {
  SH_HASH* table;      /* OB_SHARED_OBJECT_ENTRY by instance name, unique */
  KVSTG_POOL* pool;    /* the table's own pool */
  CRITICAL_SECTION lock;
};

extern "C" {

/* The registry of the context's root, made on first use; null when it
 * cannot be made. */
OBEXPORT OB_SHARED_OBJECT_REGISTRY* OBAPI ob_get_shared_object_registry(struct obThis* ctx);
/* The live entry of the name with a reference for the caller (give it back
 * with ob_release_shared_object), or null. An entry found dead is
 * unregistered. */
OBEXPORT OB_SHARED_OBJECT_ENTRY* OBAPI ob_find_shared_object(OB_SHARED_OBJECT_REGISTRY* registry, const char* name);
OBEXPORT void OBAPI ob_release_shared_object(OB_SHARED_OBJECT_ENTRY* entry);
/* 1 while the entry's object lives in its session. */
OBEXPORT int OBAPI ob_is_shared_object_alive(OB_SHARED_OBJECT_ENTRY* entry);
/* Makes a session with its own thread, creates an instance of the class
 * there and registers it under the name: 0, OB_E_SHOBJ_NOT_CREATED or
 * OB_E_SHOBJ_NAME (a live object has the name). Runs on the calling
 * session's thread, which serves its queue while it waits. */
OBEXPORT int32_t OBAPI ob_register_shared_object(OB_SHARED_OBJECT_REGISTRY* registry, struct obThis* ctx,
                                                 const char* class_name, const char* instance_name);
/* Removes the name's entry: 0, or OB_E_SHOBJ_NAME when it is not there. */
OBEXPORT int32_t OBAPI ob_unregister_shared_object(OB_SHARED_OBJECT_REGISTRY* registry, const char* name);
/* Removes every entry. */
OBEXPORT void OBAPI ob_clear_shared_objects(OB_SHARED_OBJECT_REGISTRY* registry);
/* Clears and frees the registry of a root context. */
OBEXPORT void OBAPI ob_destroy_shared_object_registry(struct obThis* ctx);
/* The key of an entry: its instance name. */
OBEXPORT void* KVAPI obSharedObjectKeyFunc(void* entry);

/* The script functions (native functions: session, argument count). Each
 * sets a return value of type OB_SHOBJ_RESULT_TYPE and answers 1. */
OBEXPORT int32_t OBAPI ob_SharedObjectRegister(struct obThis* ctx, uint32_t arg_count);
OBEXPORT int32_t OBAPI ob_SharedObjectGet(struct obThis* ctx, uint32_t arg_count);
OBEXPORT int32_t OBAPI ob_SharedObjectUnregister(struct obThis* ctx, uint32_t arg_count);
OBEXPORT int32_t OBAPI ob_SharedObjectDirectory(struct obThis* ctx, uint32_t arg_count);

}  /* extern "C" */

#endif /* __cplusplus */

#endif
