/* Globally unique identifiers: of interfaces (IID) and of classes (CLSID). */
#ifndef KVPLAT_GUIDDEF_H
#define KVPLAT_GUIDDEF_H
#include "windef.h"

typedef struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef const CLSID* REFCLSID;

#endif
