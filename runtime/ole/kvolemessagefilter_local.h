/* The thread's message filter: asked by COM while the thread waits for an
 * outgoing call. It keeps windows painted, throws away user input that
 * piled up during a long call, retries rejected calls for a bounded time
 * and cancels a call that waited longer than the thread's call time-out.
 * Not counted: its owner, the thread OLE state record, deletes it. */
#ifndef KV_KVOLEMESSAGEFILTER_LOCAL_H
#define KV_KVOLEMESSAGEFILTER_LOCAL_H

#include <stdint.h>

#include "ole2.h"
#include "ole/api/kvroiapp.h"

typedef struct KVOLEMessageFilter KVOLEMessageFilter;

/* IMessageFilter's operations, then the deleting destructor. */
typedef struct KVOLEMessageFilterVtbl {
  IMessageFilterVtbl filter;
  void (*destroy)(KVOLEMessageFilter* self);
} KVOLEMessageFilterVtbl;

struct KVOLEMessageFilter {
  const KVOLEMessageFilterVtbl* lpVtbl;
  IMessageFilter* previous;     /* registered before this one, or null */
  KVOLEAPPLICATIONDATA* owner;  /* its call time-out governs */
  int32_t busy;                 /* set while input is being thrown away */
};

/* A new filter registered with COM (the one it replaces remembered); null
 * when no memory is left. */
KVOLEMessageFilter* KVOLEMessageFilter_New(KVOLEAPPLICATIONDATA* owner);
/* Unregisters it (the earlier one is not put back) and frees it. */
void KVOLEMessageFilter_Delete(KVOLEMessageFilter* filter);

#endif
