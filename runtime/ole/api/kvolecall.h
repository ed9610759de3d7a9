/* Member access on a connected automation object: property reads and
 * writes (with subscripts) and method calls, by name; DISPIDs are looked up
 * once per client object, member and kind of access. Each answers 0 (the
 * result set as the current call's return value) or an internal code. */
#ifndef KV_KVOLECALL_H
#define KV_KVOLECALL_H

#include <stdint.h>

#include "ole/api/kvoledispatcher.h"

KV_BEGIN_C

/* A call block: the member, the script arguments (a method's arguments,
 * or a write's value) and the subscripts of an indexed property. */
typedef struct KVOLE_CALL {
  const char* name;
  OT_DATA_NODE* args;
  uint32_t arg_count;
  const int32_t* subscripts;
  uint32_t subscript_count;
} KVOLE_CALL;

#define KVOLE_E_CALL_NOBLOCK ((int32_t)-4074)
#define KVOLE_E_CALL_NOTCONNECTED ((int32_t)-4076)
#define KVOLE_E_CALL_NONAME ((int32_t)-4077)
#define KVOLE_E_CALL_UNKNOWN ((int32_t)-4078)
#define KVOLE_E_CALL_FAILED ((int32_t)-4079)
#define KVOLE_E_CALL_ARGUMENT ((int32_t)-4080)
#define KVOLE_E_PUT_NONAME ((int32_t)-4081)
#define KVOLE_E_PUT_UNKNOWN ((int32_t)-4082)
#define KVOLE_E_PUT_FAILED ((int32_t)-4083)
#define KVOLE_E_GET_NONAME ((int32_t)-4085)
#define KVOLE_E_GET_UNKNOWN ((int32_t)-4086)
#define KVOLE_E_GET_FAILED ((int32_t)-4087)
#define KVOLE_E_PUT_SUBSCRIPTS ((int32_t)-4129)
#define KVOLE_E_PUT_TYPE ((int32_t)-4130)
#define KVOLE_E_GET_SUBSCRIPTS ((int32_t)-4131)
#define KVOLE_E_CALL_COUNT ((int32_t)-4132)
#define KVOLE_E_CALL_TYPE ((int32_t)-4133)

int32_t KvOleDispatcher_GetProperty(KvOleDispatcher* d, const KVOLE_CALL* call);
int32_t KvOleDispatcher_SetProperty(KvOleDispatcher* d, const KVOLE_CALL* call);
int32_t KvOleDispatcher_CallMethod(KvOleDispatcher* d, const KVOLE_CALL* call);

/* Frees the client object's cached names. */
void KVOLE_FreeNames(KvOleDispatcher* d);

/* The runtime error a failed access raises: reads, writes, calls. */
typedef enum KVOLE_ACCESS { KVOLE_ACCESS_GET = 0, KVOLE_ACCESS_PUT = 1, KVOLE_ACCESS_CALL = 2 } KVOLE_ACCESS;
int32_t KVOLE_AccessError(KVOLE_ACCESS access, int32_t internal);

KV_END_C

#endif
