/* The interface every COM object answers: an interface pointer points at a
 * record whose first word is its table of operations, each stdcall with the
 * interface pointer first. */
#ifndef KVPLAT_UNKNWN_H
#define KVPLAT_UNKNWN_H
#include "objidl.h"

typedef struct IUnknown IUnknown;
typedef IUnknown* LPUNKNOWN;
typedef struct IUnknownVtbl {
  KVPLAT_UNKNOWN_SLOTS(IUnknown);
} IUnknownVtbl;
struct IUnknown {
  const IUnknownVtbl* lpVtbl;
};

/* Enumerator over interface pointers. Next copies up to wanted items (each
 * with a new reference; a null item stays null) and answers S_FALSE when
 * nothing was left; fetched may be null only when wanted is 1. Its
 * identifier, {00000100-0000-0000-C000-000000000046}, is defined by the
 * runtime that hands such enumerators out. */
typedef struct IEnumUnknown IEnumUnknown;
typedef struct IEnumUnknownVtbl {
  KVPLAT_UNKNOWN_SLOTS(IEnumUnknown);
  HRESULT(STDMETHODCALLTYPE* Next)(IEnumUnknown* self, ULONG wanted, IUnknown** items, ULONG* fetched);
  HRESULT(STDMETHODCALLTYPE* Skip)(IEnumUnknown* self, ULONG n);
  HRESULT(STDMETHODCALLTYPE* Reset)(IEnumUnknown* self);
  HRESULT(STDMETHODCALLTYPE* Clone)(IEnumUnknown* self, IEnumUnknown** out);
} IEnumUnknownVtbl;
struct IEnumUnknown {
  const IEnumUnknownVtbl* lpVtbl;
};

/* {00000000-0000-0000-C000-000000000046}, the one definition of the
 * process. */
WINBASEAPI const IID IID_IUnknown;

#endif
