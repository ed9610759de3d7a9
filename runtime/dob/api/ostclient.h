/* The application server's ORB client as the runtime reaches it: one table
 * of entry points per process, bound either to the library the runtime is
 * linked against (mode 0) or to the same library looked up by name in the
 * process (mode 1, a runtime hosted inside the application server), and
 * the runtime's own functions the table carries beside them. */
#ifndef KV_OSTCLIENT_H
#define KV_OSTCLIENT_H

#include <stdint.h>

#include "ostocc.h"
#include "oscallc.h"

#define OST_BIND_LINKED 0
#define OST_BIND_BY_NAME 1

/* The file name of the ORB client library. */
#define OST_CLIENT_LIBRARY "libocc.dll"

typedef void (*OST_ANY_FN)(void);
typedef int32_t (*OST_PAIR_FN)(void* a, void* b);
typedef int32_t(KVAPI* OST_READ_RESULTSET_FN)(uint32_t* handle, OstStream* stream);
typedef int32_t(KVAPI* OST_WRITE_RESULTSET_FN)(uint32_t handle, OstStream* stream, void* writer);
typedef int32_t(KVAPI* OST_INVOKE_POINTER_FN)(OST_PAIR_FN function, void* a, void* b);

#pragma pack(push, 4)
/* The slots in their order; a slot whose entry the library does not
 * export stays null in mode 1. Slots 2, 32 and 35-37 are not used. */
typedef struct OST_CLIENT_TABLE {
  int32_t mode;                /* 0 linked entry points, 1 looked up by name */
  HMODULE library;             /* the library loaded by name (mode 1) */
  void* unused2;
  OST_ANY_FN OstMemory_log;
  void* (*OstMemory__alloc)(const void* type, uint32_t size, int32_t flags);
  void (*OstMemory__free)(void* block, int32_t flags);
  OST_ANY_FN OstMemory_setParent;
  uint32_t (*OstMemory_size)(const void* block);
  OST_ANY_FN OstMemory_checkOn;
  OST_ANY_FN OstMemory_checkOff;
  OST_ANY_FN OstMemory_traceOn;
  OST_ANY_FN OstMemory_traceOff;
  OST_ANY_FN OstMemory_dump;
  char* (*OstString_alloc)(uint32_t length);
  char* (*OstString_dup)(const char* text);
  OST_ANY_FN OstORB_init;
  void (*OstORB_log)(const char* format, ...);
  OST_ANY_FN new_OstObjectRef;
  OstObjectRef* (*OstObjectRef_dup)(OstStatus* st, OstObjectRef* ref);
  const char* (*OstObjectRef_str)(OstStatus* st, OstObjectRef* ref);
  int32_t (*OstObjectRef_isa)(OstStatus* st, OstObjectRef* ref, const char* repository_id);
  OstStream* (*new_OstStream)(OstStatus* st, OstObjectRef* ref, int32_t oneway, const char* operation);
  OST_ANY_FN new_OstStream_with_context; /* not bound: such requests fail */
  OST_ANY_FN OstBCD_BinaryToString;
  OST_ANY_FN OstBCD_StringToBinary;
  OST_READ_RESULTSET_FN read_resultset;
  OST_WRITE_RESULTSET_FN write_resultset;
  OstORB* (*new_OstORB)(OstStatus* st, int* argc, char** argv);
  OstObjectRef* (*OstORB_string_to_object)(OstStatus* st, OstORB* orb, const char* text);
  char* (*OstORB_object_to_string)(OstStatus* st, OstORB* orb, OstObjectRef* ref);
  void (*delete_OstObjectRef)(OstStatus* st, OstObjectRef* ref);
  OstObjectRef* (*OstObjectRef_narrow)(OstStatus* st, OstObjectRef* ref, const char* repository_id);
  void* unused32;
  OstORB* (*default_OstORB)(OstStatus* st);
  int32_t (*OstORB_initLogFile)(OstStatus* st, const char* path);
  void* unused35;
  void* unused36;
  void* unused37;
  OST_ANY_FN OstORB_async;
  OST_ANY_FN OstStream_getReplyAsync;
  OST_INVOKE_POINTER_FN invoke_pointer;
} OST_CLIENT_TABLE;
#pragma pack(pop)

#define OST_CLIENT_TABLE_SLOTS 41

#ifdef __cplusplus
extern "C" {
#endif
/* The process's table, made and bound in the mode on first use (a later
 * mode is ignored); 0, or 0x80004005 with *table null when it cannot be
 * made or bound (nothing is kept then: the next call tries again). */
KVEXPORT int32_t KVAPI ost_get_client_table(OST_CLIENT_TABLE** table, int32_t mode);
/* Binds the table in its mode; 0, or 0x80004005 when the library cannot be
 * loaded by name. */
KVEXPORT int32_t KVAPI ost_bind_client_table(OST_CLIENT_TABLE* table);
/* Calls the function with the two arguments; its result. */
KVEXPORT int32_t KVAPI ost_invoke_pointer(OST_PAIR_FN function, void* a, void* b);
/* The result-set transfers of the component host. */
KVEXPORT int32_t KVAPI ostcomp_read_resultset(uint32_t* handle, OstStream* stream);
KVEXPORT int32_t KVAPI ostcomp_write_resultset(uint32_t handle, OstStream* stream, void* writer);
/* The proxy of the server's tabular-data writer ("IDL:TDS/Writer:1.0")
 * over the reference, which it takes over; null when no memory is left
 * (the reference then stays the caller's).
 * Given to ostcomp_write_resultset as its writer, it sends the result set
 * to the writer's "write__ResultSet" through the table's streams, and that
 * call answers 0 or the ORB error number of the failed request. */
void* ostcomp_new_tds_writer(const OST_CLIENT_TABLE* table, OstObjectRef* writer);
void ostcomp_delete_tds_writer(void* writer);
#ifdef __cplusplus
}
#endif

#endif
