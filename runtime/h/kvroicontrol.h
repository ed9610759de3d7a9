/* Requests about the embedded OLE control of an OLE control object: each
 * answers 0, or the failure code of a request the control could not take. */
#ifndef KV_KVROICONTROL_H
#define KV_KVROICONTROL_H

#include <stdint.h>
#include <windef.h>

#include "kvapi.h"

/* The answer of every request while the process has no embedded controls. */
#define KVROI_E_NOTIMPL ((int32_t)0x80004001u)

KV_BEGIN_C
/* Whether the control declares itself invisible at run time (0 when it
 * cannot tell). */
KVEXPORT int32_t KVAPI KVROI_ControlGetInvisibleAtRuntime(void* control, int32_t* invisible);
/* The control's object runs an OLE verb (-1 show, -3 hide). */
KVEXPORT int32_t KVAPI KVROI_ControlDoVerb(void* control, int32_t verb);
/* An ambient attribute of the host changed: the object field's index. */
KVEXPORT int32_t KVAPI KVROI_ControlAttributeChanged(void* control, uint32_t field);
KVEXPORT int32_t KVAPI KVROI_ControlSetDisplayName(void* control, const char* name);
KVEXPORT int32_t KVAPI KVROI_ControlSetDisplayType(void* control, int32_t value);
KVEXPORT int32_t KVAPI KVROI_ControlSetContentsAllowed(void* control, int32_t value);
KVEXPORT int32_t KVAPI KVROI_ControlSetLinkUpdateOptions(void* control, int32_t value);
KVEXPORT int32_t KVAPI KVROI_ControlSetSizeMode(void* control, int32_t value);
/* The control lays itself out again at its next extent check. */
KVEXPORT int32_t KVAPI KVROI_ControlSetResized(void* control, int32_t resized);
KV_END_C

#endif
