/* The COM-style object model shared by the runtime's interface objects:
 * 16-byte interface identifiers, the three operations every interface table
 * begins with, and the standard enumerator of interface pointers.
 *
 * An interface pointer points at a record whose first word is the address of
 * the interface's table of operations. Every operation is stdcall and takes
 * the interface pointer first, so the tables can be called from C as well.
 * Operations other than AddRef and Release answer HRESULT-style codes. */
#ifndef KV_KVUNKNWN_H
#define KV_KVUNKNWN_H

#include "kvapi.h"
#ifndef __cplusplus
#include <uchar.h> /* char16_t, which windef.h uses, for C clients */
#endif
#include "guiddef.h"
#include "windef.h"
#include "winerror.h"


/* The first three slots of every interface table, for an interface type T:
 * QueryInterface (identifier, out interface), AddRef, Release. AddRef and
 * Release answer the reference count after the change. */
#define KV_UNKNOWN_SLOTS(T)                                                        \
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(T * self, const IID* iid, void** out); \
  ULONG(STDMETHODCALLTYPE* AddRef)(T * self);                                      \
  ULONG(STDMETHODCALLTYPE* Release)(T * self)

/* IUnknown and the enumerator of interface pointers (IEnumUnknown) are the
 * platform's. */
#include "unknwn.h"

/* The standard enumerator's identifier {00000100-0000-0000-C000-000000000046}
 * (IID_IUnknown comes with the platform's unknwn.h). */
KVEXPORT const IID IID_IEnumUnknown;

#endif
