/* COM initialisation. A per-thread count: the first initialisation of a
 * thread answers S_OK and makes the thread an apartment of its own
 * (comapartment.h), every further one S_FALSE (each must be paired with an
 * uninitialisation; the last ends the apartment); a second model on the
 * same thread is refused with RPC_E_CHANGED_MODE. */
#ifndef KVPLAT_OBJBASE_H
#define KVPLAT_OBJBASE_H
#include "windef.h"

#ifndef S_OK
#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057L)
#endif
#ifndef RPC_E_CHANGED_MODE
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#endif
#ifndef RPC_E_FAULT
#define RPC_E_FAULT ((HRESULT)0x80010104L)
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

/* pvReserved must be NULL (E_INVALIDARG). */
WINBASEAPI HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
/* CoInitializeEx with the apartment model. */
WINBASEAPI HRESULT WINAPI CoInitialize(LPVOID pvReserved);
/* Without a matching initialisation it does nothing. */
WINBASEAPI void WINAPI CoUninitialize(void);

/* Class identifiers as text and the in-process class store. */
#include "comclass.h"
/* Calls between the apartments (threads) of the process. */
#include "comapartment.h"
/* Monikers, bind contexts and the running object table. */
#include "moniker.h"

#endif
