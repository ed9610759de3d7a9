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
struct KvOleDispatcher;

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
/* Verbs, in-place work and the object's flags (packed results). */
KVEXPORT int32_t KVAPI KVROI_ControlAddVerbsToMenu(void* control, const KVROI_VERBMENUINFO* menu);
KVEXPORT int32_t KVAPI KVROI_ControlUIActivate(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlUIDeactivate(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlInPlaceSetObjectRects(void* control, const RECT* position, const RECT* clip);
KVEXPORT int32_t KVAPI KVROI_ControlOpen(void* control, const KvOleOpenRecord* request);
KVEXPORT int32_t KVAPI KVROI_ControlSave(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlGetDisplayType(void* control, uint32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetContentsAllowed(void* control, uint32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetLinkUpdateOptions(void* control, uint32_t* out);
/* The control's automation client (possibly null) into *out; 0. */
KVEXPORT int32_t KVAPI KVROI_ControlGetDispatcher(void* control, struct KvOleDispatcher** out);
/* Raw results: the operation's code; -4008 without a control (0 for the
 * attribute, accelerator and hit-test entries). */
KVEXPORT int32_t KVAPI KVROI_ControlWindowAttributeChanged(void* control, uint32_t code);
KVEXPORT int32_t KVAPI KVROI_ControlDisplayAsDefault(void* control, int32_t flag);
KVEXPORT int32_t KVAPI KVROI_ControlInPlaceTranslateAccel(void* control, MSG* message);
KVEXPORT int32_t KVAPI KVROI_ControlTranslateAccelerator(void* control, MSG* message);
KVEXPORT int32_t KVAPI KVROI_ControlEatsEscape(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlEatsReturn(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetIsButton(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetOKToSetFocus(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetIsExclusive(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlGetIsTriState(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlFreezeEvents(void* control, int32_t freeze);
KVEXPORT int32_t KVAPI KVROI_ControlGetIROIControlSite(void* control, KvOleSiteCallbacks** out);
KVEXPORT int32_t KVAPI KVROI_ControlSetNotify(void* control, KVROI_NOTIFYPROC notify, void* value);
/* The object's user type name into the buffer: whole characters, always
 * NUL-terminated. */
KVEXPORT int32_t KVAPI KVROI_ControlUserClassName(void* control, char* buffer, uint32_t size);
KVEXPORT int32_t KVAPI KVROI_ControlRunHelp(void* control, uint32_t command);
/* Frees a dialog result block of the thread's OLE pool. */
KVEXPORT int32_t KVAPI KVROI_ControlFreeDialogResult(void* block);
/* The OLE control window's reflection of a child's notice to the object's
 * in-place window (message + 0x2000): 1 when sent (the colour messages: when
 * the answer is not 0), the answer in *result. */
KVEXPORT int32_t KVAPI KVROI_ControlReflectMessage(void* control, HWND parent, UINT message, WPARAM wparam,
                                                   LPARAM lparam, LRESULT* result);
/* The native methods of the OLE control system classes: 1 when the call's
 * result was set, 0 when the call failed (no current object or control). */
KVEXPORT int32_t KVAPI KVROI_ControlsysGetClassLongName(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetClassShortName(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetDocFileName(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetLinkItem(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetObjectData(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysSetObjectData(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetDataBinary(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetDataString(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysSetDataBinary(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysSetDataString(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysGetNativePointer(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysReleaseNativePointer(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI KVROI_ControlsysUpdateLinksDialog(struct obThis* C, uint32_t argc);
/* The drag method of an OLE control or OLE custom control: -9 for a custom
 * control, -99 for a control holding no OLE object, else the answer of the
 * object's drag and drop. */
int32_t KVAPI fnOleDrag(struct obThis* C, struct OB_OBJECT* object);

#ifdef __cplusplus
}
#endif

#endif
