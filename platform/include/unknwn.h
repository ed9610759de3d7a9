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

/* {00000000-0000-0000-C000-000000000046}, the one definition of the
 * process. */
WINBASEAPI const IID IID_IUnknown;

#endif
