/* The OLE layer's control objects as the window code uses them: made from a
 * creation record, drawn into a control's item rectangle, handed object
 * data kept in a library, destroyed; and the requests about an object's
 * embedded control, each answering 0 or the failure code of a request the
 * control could not take. */
#ifndef KV_KVROICONTROL_H
#define KV_KVROICONTROL_H

#include <stdint.h>

#include "kvapi.h"
#include "windows.h"

struct obThis;
struct OB_OBJECT;

/* The answer of every request while the process has no embedded controls. */
#define KVROI_E_NOTIMPL ((int32_t)0x80004001u)

#ifdef __cplusplus
extern "C" {
#endif

/* What an OLE control object is made from (fields in this order). */
typedef struct KVROI_CONTROLCREATE {
  uint32_t zero;
  char display_name[128];
  char container_name[128];
  uint32_t zero2[2];
  struct obThis* context;
  struct OB_OBJECT** object; /* the control record's object field */
  void* site_callbacks;
} KVROI_CONTROLCREATE;

/* Where an OLE control object draws itself. */
typedef struct KVROI_CONTROLSHOW {
  HDC dc;
  RECT rect;
  HWND parent;
  HWND window;
} KVROI_CONTROLSHOW;

/* The new object, or null. */
void* KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE* record);
int32_t KVAPI KVROI_ControlDestroy(void* control);
/* 1 when drawn. */
int32_t KVAPI KVROI_ControlShow(void* control, const KVROI_CONTROLSHOW* show);
/* The block is a 32-bit length followed by that many bytes; 1 when taken. */
int32_t KVAPI KVROI_ControlSetBinary(void* control, const void* block);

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
