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

/* IUnknown itself is the platform's. */
#include "unknwn.h"

/* Enumerator over interface pointers. Next copies up to wanted items (each
 * with a new reference; a null item stays null) and answers S_FALSE when
 * nothing was left; fetched may be null only when wanted is 1. */
typedef struct IEnumUnknown IEnumUnknown;
typedef struct IEnumUnknownVtbl {
  KV_UNKNOWN_SLOTS(IEnumUnknown);
  HRESULT(STDMETHODCALLTYPE* Next)(IEnumUnknown* self, ULONG wanted, IUnknown** items, ULONG* fetched);
  HRESULT(STDMETHODCALLTYPE* Skip)(IEnumUnknown* self, ULONG n);
  HRESULT(STDMETHODCALLTYPE* Reset)(IEnumUnknown* self);
  HRESULT(STDMETHODCALLTYPE* Clone)(IEnumUnknown* self, IEnumUnknown** out);
} IEnumUnknownVtbl;
struct IEnumUnknown {
  const IEnumUnknownVtbl* lpVtbl;
};

/* The standard enumerator's identifier {00000100-0000-0000-C000-000000000046}
 * (IID_IUnknown comes with the platform's unknwn.h). */
KVEXPORT const IID IID_IEnumUnknown;

#endif
