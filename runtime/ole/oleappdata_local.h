/* The thread OLE state record's construction and destruction, which only
 * the module's KVROI_Init and KVROI_Term reach, and the end of the module's
 * runtimes. */
#ifndef KV_OLEAPPDATA_LOCAL_H
#define KV_OLEAPPDATA_LOCAL_H

#include "ole/api/kvroiapp.h"

/* Leaves its outcome in the status: ready, or the reason it is not. */
void KVOLE_AppDataConstruct(KVOLEAPPLICATIONDATA* data, KVROIAPPLICATION* owner);
void KVOLE_AppDataDestroy(KVOLEAPPLICATIONDATA* data);
void KVROI_EndModuleRuntimes(void);

#endif
