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

/* An object told once when a context closes: its first operation after
 * the three of every interface. */
typedef struct KvContextListener KvContextListener;
typedef struct KvContextListenerVtbl {
  KV_UNKNOWN_SLOTS(KvContextListener);
  HRESULT(STDMETHODCALLTYPE* ContextClosing)(KvContextListener* self);
} KvContextListenerVtbl;
struct KvContextListener {
  const KvContextListenerVtbl* lpVtbl;
};

typedef struct KvContextVtbl {
  KV_UNKNOWN_SLOTS(KvContext);
  /* The service of that identifier with a reference added; a negative
   * HRESULT when the context has none. A nested context passes what it
   * does not hold to its parent. */
  HRESULT(STDMETHODCALLTYPE* QueryService)(KvContext* self, const IID* service, void** out);
  /* Holds the interface (a reference of its own) under the identifier, in
   * the place of one held before; S_OK. */
  HRESULT(STDMETHODCALLTYPE* RegisterService)(KvContext* self, const IID* service, IUnknown* object);
  /* Lets go of the identifier's interface; E_FAIL when none is held. */
  HRESULT(STDMETHODCALLTYPE* RevokeService)(KvContext* self, const IID* service);
  /* Tells the listeners, then lets go of every service; the context stays
   * usable. S_OK. */
  HRESULT(STDMETHODCALLTYPE* Close)(KvContext* self);
  HRESULT(STDMETHODCALLTYPE* AddListener)(KvContext* self, KvContextListener* listener);
  HRESULT(STDMETHODCALLTYPE* RemoveListener)(KvContext* self, KvContextListener* listener);
  /* The context's lock for clients that share it between threads (no
   * operation takes it by itself). */
  HRESULT(STDMETHODCALLTYPE* Lock)(KvContext* self);
  HRESULT(STDMETHODCALLTYPE* Unlock)(KvContext* self);
  /* The parent with a reference added; E_FAIL and null for a root. */
  HRESULT(STDMETHODCALLTYPE* GetParent)(KvContext* self, KvContext** out);
} KvContextVtbl;
struct KvContext {
  const KvContextVtbl* lpVtbl;
};

/* The context's own interface identifier, answered besides IUnknown. */
extern const IID IID_KvContext;

/* A root context, and one nested in a parent (a reference added to it):
 * S_OK, or E_OUTOFMEMORY with *out null. */
KVEXPORT HRESULT KVAPI KV_CreateContext(KvContext** out);
KVEXPORT HRESULT KVAPI KV_CreateNestedContext(KvContext* parent, KvContext** out);

/* The identifier the context answers with its registry service. */
extern const IID SID_KvNTRegistry;

KV_END_C

#endif
