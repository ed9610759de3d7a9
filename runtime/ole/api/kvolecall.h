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

/* A member list's block: the list box (or combo box) and which members:
 * KVOLE_LIST_METHODS only methods, KVOLE_LIST_PROPERTIES property reads
 * and the variables, KVOLE_LIST_ALL_VARIABLES every function and the
 * variables, any other value every function. */
typedef struct KVOLE_LISTBOX {
  HWND window;
  int32_t combo;
  int32_t filter;
} KVOLE_LISTBOX;
#define KVOLE_LIST_METHODS 0
#define KVOLE_LIST_PROPERTIES 2
#define KVOLE_LIST_ALL_VARIABLES 7
#define KVOLE_E_LIST_NOWINDOW ((int32_t)-4075)
#define KVOLE_E_LIST_NOREGISTRY ((int32_t)-4127)
#define KVOLE_E_LIST_NOTCONNECTED ((int32_t)-6101)
/* The members the server's type information describes, "name(type name,
 * ...)", into the emptied list (nothing without type information): 0 or an
 * internal code. */
int32_t KvOleDispatcher_ListMembers(KvOleDispatcher* d, const KVOLE_LISTBOX* block);
/* The ProgIDs of the registered classes into the emptied list, each once,
 * the first selected: 0 or an internal code. */
int32_t KvOleListClassNames(HWND list, int32_t combo);

/* Frees the client object's cached names. */
void KVOLE_FreeNames(KvOleDispatcher* d);

/* The runtime error a failed access raises: reads, writes, calls. */
typedef enum KVOLE_ACCESS { KVOLE_ACCESS_GET = 0, KVOLE_ACCESS_PUT = 1, KVOLE_ACCESS_CALL = 2 } KVOLE_ACCESS;
int32_t KVOLE_AccessError(KVOLE_ACCESS access, int32_t internal);

KV_END_C

#endif
