/* The URL-moniker library's navigation: served by the platform under the
 * name "URLMON.DLL". */
#ifndef KVPLAT_URLMON_H
#define KVPLAT_URLMON_H
#include "windef.h"

/* Hands szTarget, as one argument and never through a shell, to the program
 * of the setting KVBROWSER (a host path, or a name looked up along the host's
 * PATH; default xdg-open), which opens it. The other arguments are not used.
 * S_OK when the program started; E_INVALIDARG for a null or empty target or
 * one holding a CR or LF; E_FAIL when the program cannot be started. */
WINBASEAPI HRESULT WINAPI HlinkSimpleNavigateToString(LPCWSTR szTarget, LPCWSTR szLocation,
                                                     LPCWSTR szTargetFrameName, void* pUnk, void* pbc,
                                                     void* pbsc, DWORD grfHLNF, DWORD dwReserved);

#endif
