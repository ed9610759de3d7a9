/* The data store's control window: made as a child of the desktop window
 * when the data store is created, and destroyed with it. C is the session;
 * the object is the one the method is called on. */
#ifndef KV_FNDATASTORE_H
#define KV_FNDATASTORE_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* datastorecreate: integer 1 when the window is made and its record
 * active, -1 when the record cannot be filled or the window cannot be made
 * (nothing is left behind); null for a null object. */
OBEXPORT int32_t OBAPI fnDataStoreCreate(struct obThis* C, uint32_t argc);
/* datastoredestroy: integer 1 when the window and its record are gone, -1
 * without a window; null for a null object. */
OBEXPORT int32_t OBAPI fnDataStoreDestroy(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
