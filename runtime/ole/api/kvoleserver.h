/* The runtime library as an in-process automation server: its registration
 * rows, the class objects outside clients ask for, and the registry file a
 * user class is registered with. */
#ifndef KV_KVOLESERVER_H
#define KV_KVOLESERVER_H

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <comclass.h>

#include "kvapi.h"
#include "kvstg.h"
#include "ole/api/kvroiapp.h"

KV_BEGIN_C
/* Writes the registration rows of the Application object (set 0: %1 the
 * development environment's directory, %2 the runtime library's) or of the
 * report documents (set not 0: %1 the report writer's directory). A null
 * directory is taken from the given module's file name; 0, or -1 when a
 * directory is still missing (nothing is written then). */
KVEXPORT int KVAPI KVROI_OLEUpdateRegistry(const char* first_dir, const char* second_dir, HMODULE first_module,
                                           HMODULE second_module, int set);
/* The class object of the Application object, the property page or a
 * registered user class, for IID_IUnknown or IID_IClassFactory. */
KVEXPORT HRESULT KVAPI DllGetClassObject(REFCLSID clsid, const IID* iid, void** out);
/* S_OK when no class object, lock or object of this library is held on the
 * calling thread and no automation runtime has been started. */
KVEXPORT HRESULT KVAPI DllCanUnloadNow(void);
/* How an automation session makes and ends its own runtime over its
 * library entries, in its pool, sharing the system types of the module's
 * runtime of its binary type: the window layer registers them (none: a
 * session cannot start, -6251). */
typedef struct obThis*(KVAPI* KVOLE_SESSION_RUNTIME_CREATE)(const char** libraries, uint32_t count, KVSTG_POOL* pool,
                                                            int32_t binary_type, struct obThis* share);
KVEXPORT void KVAPI KVOLE_SetSessionRuntimeMaker(KVOLE_SESSION_RUNTIME_CREATE create, KVROI_RUNTIME_DESTROY destroy);
/* Fills an OLE exception record for message n of the automation server:
 * scode DISP_E_EXCEPTION, wCode 1000 + n, the description string resource
 * 18000 + n, the source the given text (null: "Korvanthemis"); 0. Nothing
 * is done for a null record. */
KVEXPORT int32_t KVAPI KVROI_PopulateOLEException(KVOLEAPPLICATIONDATA* app, EXCEPINFO* info, const char* source,
                                                  int32_t message);
KV_END_C

#endif
