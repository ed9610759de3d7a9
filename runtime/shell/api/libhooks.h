/* Start-up hooks that the runtime library's entry runs at process attach,
 * each given the library's module handle, and their end twins, run in
 * reverse order at process detach, each given a word that is 0 then. */
#ifndef KV_LIBHOOKS_H
#define KV_LIBHOOKS_H

#include <windef.h>

#include "kvapi.h"

KV_BEGIN_C

/* Window system. */
int KVAPI FN_LibAttach(HINSTANCE module);
int KVAPI FN_LibDetach(int word);
/* Distributed objects. */
int KVAPI dkv_dll_attach(HINSTANCE module);
int KVAPI dkv_dll_detach(int word);
/* OLE and COM. */
int KVAPI KVROI_ModuleInit(HINSTANCE module);
int KVAPI KVROI_ModuleTerm(int word);
/* Window controls and pictures. */
int KVAPI KVSHR_Initialize(HINSTANCE module);
int KVAPI KVSHR_Terminate(int word);
/* Windows Sockets. */
int KVAPI winsock_driver_startup(HINSTANCE module);
int KVAPI winsock_driver_cleanup(int word);

KV_END_C

#endif
