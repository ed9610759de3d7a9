/* OLE initialisation: counted per thread on top of COM's (objbase.h). */
#ifndef KVPLAT_OLE2_H
#define KVPLAT_OLE2_H
#include "objbase.h"
#include "oleidl.h"

/* CoInitializeEx with the apartment model, then counts the OLE
 * initialisation; answers what CoInitializeEx answered. */
WINBASEAPI HRESULT WINAPI OleInitialize(LPVOID pvReserved);
/* Without a matching OleInitialize it does nothing; else counts down and
 * calls CoUninitialize. */
WINBASEAPI void WINAPI OleUninitialize(void);

/* Puts an object into its running state through its IRunnableObject: an
 * object that has none counts as running already (S_OK); null answers
 * E_INVALIDARG; otherwise the answer of its Run. */
WINBASEAPI HRESULT WINAPI OleRun(LPUNKNOWN pUnknown);
/* Whether the object's server runs: the answer of its IRunnableObject's
 * IsRunning, TRUE for an object without that interface, FALSE for null. */
WINBASEAPI BOOL WINAPI OleIsRunning(IOleObject* pObject);

#endif
