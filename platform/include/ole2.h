/* OLE initialisation: counted per thread on top of COM's (objbase.h). */
#ifndef KVPLAT_OLE2_H
#define KVPLAT_OLE2_H
#include "objbase.h"

/* CoInitializeEx with the apartment model, then counts the OLE
 * initialisation; answers what CoInitializeEx answered. */
WINBASEAPI HRESULT WINAPI OleInitialize(LPVOID pvReserved);
/* Without a matching OleInitialize it does nothing; else counts down and
 * calls CoUninitialize. */
WINBASEAPI void WINAPI OleUninitialize(void);

#endif
