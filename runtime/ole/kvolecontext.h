/* What an embedding host calls to initialise the context objects it hands
 * to scripts through its context-service provider. */
#ifndef KV_KVOLECONTEXT_H
#define KV_KVOLECONTEXT_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

/* The answer of the initialisers that do nothing. */
#define KVOLE_E_FAIL ((int32_t)0x80004005)

#ifdef __cplusplus
extern "C" {
#endif

/* Stores the secure flag as an integer into field 2 (issecuremode) and the
 * host's interface as an unsigned long into field 1 (handle) of the object
 * the variable holds: 0, or KVOLE_E_FAIL without an object. */
KVEXPORT int32_t KVAPI KVOLE_InitContextInfo(obThis* ctx, uint32_t unused, const OT_DATA_NODE* object,
                                             uint16_t secure, uint32_t handle);
/* Do nothing: the host fills these objects itself. KVOLE_E_FAIL. */
KVEXPORT int32_t KVAPI KVOLE_InitContextKeyword(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
KVEXPORT int32_t KVAPI KVOLE_InitContextInet(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

#ifdef __cplusplus
}
#endif

#endif
