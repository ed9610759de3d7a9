/* The per-thread state of the OLE module: one KVROIAPPLICATION per thread
 * that uses OLE, with its own memory pool (every OLE object of the thread is
 * allocated from it), a reference count shared by every user in the thread,
 * the thread OLE state record KVOLEAPPLICATIONDATA, and the thread's
 * automation runtimes. KVROI_Init makes or re-enters it, KVROI_Term leaves
 * it; the calling thread finds its own record through KVROI_ThreadTableFind
 * and its OLE state through KVROI_GetOleState. */
#ifndef KV_KVROIAPP_H
#define KV_KVROIAPP_H

#include <stdint.h>

#include "kvapi.h"
#include "kvstg.h"
#include "ole/api/kvoledatasource.h"

struct obThis;

KV_BEGIN_C

/* A table of pointers of the OLE layer, 1-based, growing by a step of 25. */
typedef struct QMCPPREFTABLE {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  int32_t count;
  int32_t capacity;
  int32_t growth;
  void** items;
} QMCPPREFTABLE;

#define KVROI_REFTABLE_GROWTH 25

/* A new empty table from the pool (null when no memory is left) and its
 * destruction (the items are the caller's). */
QMCPPREFTABLE* KVROI_RefTableNew(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
void KVROI_RefTableDelete(QMCPPREFTABLE* table);
/* Sets the item at a 1-based index, growing the table to it; 0 for an index
 * below 1 or when no memory is left, else the index. */
int32_t KVROI_RefTableSet(QMCPPREFTABLE* table, int32_t index, void* item);
/* Inserts at the index (0 or past the count: appends); the index it took,
 * 0 when no memory is left. */
int32_t KVROI_RefTableInsert(QMCPPREFTABLE* table, int32_t index, void* item);
/* Removes the item at the index, shifting the tail down; -1 outside 1 to
 * count, else 0. */
int32_t KVROI_RefTableRemove(QMCPPREFTABLE* table, int32_t index);
/* The item at the index, null outside 1 to count. */
void* KVROI_RefTableGet(const QMCPPREFTABLE* table, int32_t index);

/* Initialisation status of a thread OLE state record. */
enum KVOLE_APPDATA_STATUS {
  KVOLE_STATUS_NEW = 0,
  KVOLE_STATUS_READY = 1,
  KVOLE_STATUS_NO_OLE = 2,     /* constructed without an owner */
  KVOLE_STATUS_OLD_OLE = 3,    /* the OLE library is too old */
  KVOLE_STATUS_OLE_FAILED = 5, /* OleInitialize failed */
  KVOLE_STATUS_NO_MEMORY = 6
};

#define KVOLE_CALL_TIMEOUT_DEFAULT 300000
/* What the class-object list answers when the entry is not there. */
#define KVOLE_E_NOCLASSOBJECT ((int32_t)-5999)

/* The thread OLE state record: OLE initialised for the thread (unless the
 * host that loaded the runtime as an in-process server had done so), the
 * registered clipboard formats of object transfer and the formats accepted
 * on paste, the counters the in-process server and the automation objects
 * keep, the class objects of the thread, its message filter and the call
 * time-out the filter enforces. */
/* The formats a container accepts on paste, in this order. */
#define KVOLE_PASTE_FORMAT_COUNT 5

struct KVOLEMessageFilter;

typedef struct KVOLEAPPLICATIONDATA {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  FORMATETC paste_formats[KVOLE_PASTE_FORMAT_COUNT];
  int32_t paste_format_count;
  uint32_t clipboard_formats[KVOLE_CF_COUNT]; /* registered ids, by KVOLE_CF_* */
  uint32_t server_locks;
  uint32_t server_objects;
  int32_t host_initialised;   /* 1: OLE is the host's, never initialised here */
  QMCPPREFTABLE* class_objects;
  int32_t call_timeout;       /* milliseconds */
  uint32_t live_objects;      /* open storages, streams, connected automation objects */
  int32_t status;             /* KVOLE_APPDATA_STATUS */
  int32_t error_pending;      /* set by an automation session's error hook */
  uint16_t error_number;
  struct KVOLEMessageFilter* message_filter; /* registered with COM, or null */
} KVOLEAPPLICATIONDATA;

/* The runtime slots of a thread record, one per binary type (0 p-code,
 * 1 machine code). */
typedef struct KVROI_RUNTIME_SLOT {
  KVSTG_POOL* pool;
  struct obThis* runtime;
  int32_t borrowed; /* 1: not owned by this record */
} KVROI_RUNTIME_SLOT;

/* One per thread, allocated from its own pool. */
typedef struct KVROIAPPLICATION {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  int32_t refs;
  KVOLEAPPLICATIONDATA* ole;
  QMCPPREFTABLE* windows; /* the thread's OLE window containers, or null */
  int32_t destroying;     /* set while the record is torn down */
  KVROI_RUNTIME_SLOT runtimes[2];
  struct KvOleDataSource* clipboard; /* the thread's clipboard data source */
  struct KVOLECONTROL* live_controls; /* the thread's controls not yet deleted */
  struct KvOleLiveClients* live_clients; /* the thread's client objects not yet freed, or null */
} KVROIAPPLICATION;

/* Result codes of the module. */
#define KVROI_E_TOO_MANY_TASKS ((int32_t)-4003)
#define KVROI_E_NO_TASK ((int32_t)-4004)
#define KVROI_E_SUBSYSTEM ((int32_t)-4012)
#define KVROI_E_NOT_INITIALISED ((int32_t)-6035)
#define KVROI_E_OLD_OLE ((int32_t)-6001)
#define KVROI_E_OLE_FAILED ((int32_t)-6003)
#define KVROI_E_NO_MEMORY ((int32_t)-6250)
#define KVROI_E_RUNTIME_CREATE ((int32_t)-4160)
#define KVROI_E_BAD_BINARY_TYPE ((int32_t)-4161)
#define KVROI_E_RUNTIME_POOL ((int32_t)-4162)
/* KVROI_Init and KVROI_Term pack a code c into one result: (c << 16) |
 * 0xFF9D when negative, (c << 16) | 0x63 when positive; 0 stays 0. */
#define KVROI_PACK_RESULT(c)                                                                        \
  ((c) == 0 ? 0                                                                                     \
            : (int32_t)(((uint32_t)(uint16_t)(int16_t)(c) << 16) | ((c) < 0 ? 0xFF9Du : 0x63u)))

/* The calling thread's record, or null. */
KVROIAPPLICATION* KVROI_ThreadTableFind(void);
/* The calling thread's OLE state record, or null. */
KVEXPORT KVOLEAPPLICATIONDATA* KVAPI KVROI_GetOleState(void);
/* The live-object count of the calling thread's OLE state record (0
 * without one), and its increment and decrement (no lower bound); 0. */
KVEXPORT int32_t KVAPI KVROI_GetActiveObjectCount(void);
KVEXPORT int32_t KVAPI KVROI_IncrementObjectCount(void);
KVEXPORT int32_t KVAPI KVROI_DecrementObjectCount(void);
/* A zero-filled block of the thread's pool into *out (null when the thread
 * has no state or no memory is left; the tag names it for diagnostics);
 * always 0. KVROI_Free returns it and nulls the pointer. */
KVEXPORT int32_t KVAPI KVROI_Alloc(void** out, uint32_t size, const char* tag);
KVEXPORT int32_t KVAPI KVROI_Free(void** block);

/* The record's automation runtime of a binary type: its own, else the
 * module's, else a new one made and kept as the module's (0, -4160 when
 * it cannot be made, -4161 for a binary type other than 0 and 1, -4162
 * without a pool). */
int32_t KVROIAPPLICATION_GetMasterRuntime(KVROIAPPLICATION* app, int32_t binary_type, struct obThis** out);
/* 1 while either process-wide automation runtime exists (they live until
 * the module ends), else 0. */
int32_t KVROI_ModuleRuntimesExist(void);
/* Keeps a runtime the record does not own in the empty slot of its
 * binary type; 0. */
int32_t KVROIAPPLICATION_AdoptRuntime(KVROIAPPLICATION* app, struct obThis* runtime);
/* How the module makes and ends the runtimes GetMasterRuntime answers: the
 * hosting layer registers them (null: none can be made, -4160). */
typedef struct obThis*(KVAPI* KVROI_RUNTIME_CREATE)(KVSTG_POOL* pool, int32_t binary_type);
typedef int32_t(KVAPI* KVROI_RUNTIME_DESTROY)(struct obThis* runtime);
KVEXPORT void KVAPI KVROI_SetRuntimeMaker(KVROI_RUNTIME_CREATE create, KVROI_RUNTIME_DESTROY destroy);

/* The thread OLE state record's operations. */
/* 1 when no server lock, no server object and no live object remain. */
int32_t KVOLEAPPLICATIONDATA_CanUnload(const KVOLEAPPLICATIONDATA* data);
/* A non-zero flag adds 1, a zero flag takes 1 unless already 0; 0. */
int32_t KVOLEAPPLICATIONDATA_Lock(KVOLEAPPLICATIONDATA* data, int32_t flag);
int32_t KVOLEAPPLICATIONDATA_CountObject(KVOLEAPPLICATIONDATA* data, int32_t flag);
/* Below 1 stores the default of 300,000 ms. */
void KVOLEAPPLICATIONDATA_SetCallTimeout(KVOLEAPPLICATIONDATA* data, int32_t milliseconds);
/* Class objects of the in-process server: each entry begins with its
 * 16-byte class id. Find searches from the last entry (0 with *out, else
 * -5999); Remove takes the same pointer out (-5999 when absent). */
int32_t KVOLEAPPLICATIONDATA_FindClassObject(const KVOLEAPPLICATIONDATA* data, const void* class_id, void** out);
int32_t KVOLEAPPLICATIONDATA_AddClassObject(KVOLEAPPLICATIONDATA* data, void* entry);
int32_t KVOLEAPPLICATIONDATA_RemoveClassObject(KVOLEAPPLICATIONDATA* data, void* entry);

/* Set by the in-process server's class-object entry point for one
 * KVROI_Init: the host has initialised OLE already. */
void KVROI_SetHostInitialisedOle(int32_t flag);

KV_END_C

#endif
