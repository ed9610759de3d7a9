/* The context object a host hands the runtime, and the registry service it
 * hands out. The context's first operation after the three of every
 * interface hands out a service by identifier; the registry service is a
 * KvRegistry (kvregistry.h). */
#ifndef KV_KVCONTEXT_H
#define KV_KVCONTEXT_H

#include "kvunknwn.h"
#include "kvregistry.h"

KV_BEGIN_C

typedef struct KvContext KvContext;
typedef struct KvContextVtbl {
  KV_UNKNOWN_SLOTS(KvContext);
  /* The service of that identifier with a reference added; a negative
   * HRESULT when the context has none. */
  HRESULT(STDMETHODCALLTYPE* QueryService)(KvContext* self, const IID* service, void** out);
} KvContextVtbl;
struct KvContext {
  const KvContextVtbl* lpVtbl;
};

/* The identifier the context answers with its registry service. */
extern const IID SID_KvNTRegistry;

KV_END_C

#endif
