/* The OLE layer's control objects as the window code uses them (kvroi.h:
 * creation, settings, contents, drawing, activation, destruction), and the
 * further requests about an object's embedded control that only the
 * window layer makes. */
#ifndef KV_KVROICONTROL_H
#define KV_KVROICONTROL_H

#include <stdint.h>

#include "kvapi.h"
#include "kvroi.h"
#include "windows.h"

struct obThis;
struct OB_OBJECT;

/* The answer of a request that no control of this process serves. */
#define KVROI_E_NOTIMPL ((int32_t)0x80004001u)

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the control declares itself invisible at run time (0 when it
 * cannot tell). */
KVEXPORT int32_t KVAPI KVROI_ControlGetInvisibleAtRuntime(void* control, int32_t* invisible);
/* The control's object runs an OLE verb (-1 show, -3 hide). */
KVEXPORT int32_t KVAPI KVROI_ControlDoVerb(void* control, int32_t verb);
/* An ambient attribute of the host changed: the object field's index. */
KVEXPORT int32_t KVAPI KVROI_ControlAttributeChanged(void* control, uint32_t field);
KVEXPORT int32_t KVAPI KVROI_ControlSetSizeMode(void* control, int32_t value);
/* The control lays itself out again at its next extent check. */
KVEXPORT int32_t KVAPI KVROI_ControlSetResized(void* control, int32_t resized);
/* The IUnknown of the control's object (null when the answer is not 0). */
KVEXPORT int32_t KVAPI KVROI_ControlGetIUnknown(void* control, void** unknown);
/* The drag method of an OLE control or OLE custom control: -9 for a custom
 * control, -99 for a control holding no OLE object, else the answer of the
 * object's drag and drop. */
int32_t KVAPI fnOleDrag(struct obThis* C, struct OB_OBJECT* object);

#ifdef __cplusplus
}
#endif

#endif
