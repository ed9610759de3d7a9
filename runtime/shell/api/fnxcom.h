/* The external-access COM server of an executable session. */
#ifndef KV_FNXCOM_H
#define KV_FNXCOM_H

#include <windef.h>

#include "kvapi.h"

typedef struct FNX_COMSERVER FNX_COMSERVER;

KV_BEGIN_C
/* The server with its class objects registered; 0 when it cannot be made. */
KVEXPORT FNX_COMSERVER* KVAPI FNX_ComServerCreate(void);
/* Revokes the class objects and frees the server (0: nothing). */
KVEXPORT void KVAPI FNX_ComServerDestroy(FNX_COMSERVER* server);
KV_END_C

#endif
