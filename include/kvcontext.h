/* The context object a host hands the runtime, and the registry service it
 * hands out. The context's first operation after the three of every
 * interface hands out a service by identifier; the registry service opens
 * keys below its own and reads their string values. Keys and values are
 * reference-counted and released by the caller. */
#ifndef KV_KVCONTEXT_H
#define KV_KVCONTEXT_H

#include "kvunknwn.h"
#include "kvvalue.h"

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

typedef struct KvNTRegistry KvNTRegistry;
typedef struct KvNTRegistryVtbl {
  KV_UNKNOWN_SLOTS(KvNTRegistry);
  /* UNFINISHED: slots 3 and 5 to 11 come with the registry service itself;
   * only opening a key and reading a string value are used so far. */
  void* slot3;
  /* The key of a path below this one, opened with the access mask. */
  HRESULT(STDMETHODCALLTYPE* OpenKey)(KvNTRegistry* self, IValueString* path, ULONG access, KvNTRegistry** out);
  void* slots5to11[7];
  /* The text of a string value; fails when the value does not exist. */
  HRESULT(STDMETHODCALLTYPE* GetStringValue)(KvNTRegistry* self, IValueString* name, IValueString** out);
} KvNTRegistryVtbl;
struct KvNTRegistry {
  const KvNTRegistryVtbl* lpVtbl;
};

/* The identifier the context answers with its registry service. */
extern const IID SID_KvNTRegistry;

KV_END_C

#endif
