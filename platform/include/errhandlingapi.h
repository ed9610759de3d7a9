/* Last-error value of the calling thread. */
#ifndef KVPLAT_ERRHANDLINGAPI_H
#define KVPLAT_ERRHANDLINGAPI_H
#include "windef.h"

WINBASEAPI DWORD WINAPI GetLastError(void);
WINBASEAPI void WINAPI SetLastError(DWORD dwErrCode);

#endif
