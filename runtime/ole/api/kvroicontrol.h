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
struct KVOLECONTROL;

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
/* The paste queries: out 1 when the clipboard's data object makes an
 * embedding (a link; either, as the contents allowed say) the control may
 * hold; 0 otherwise. */
KVEXPORT int32_t KVAPI KVROI_ControlCanPaste(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlCanPasteLink(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlCanPasteSpecial(void* control, int32_t* out);
KVEXPORT int32_t KVAPI KVROI_ControlFreezeEvents(void* control, int32_t freeze);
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
 * control, -99 for an object without a control, else the small code of the
 * object's drag and drop. */
int32_t KVAPI fnOleDrag(struct obThis* C, struct OB_OBJECT* object);

/* The save-as request: a storage object's native storage (0: a file), the
 * file or sub-storage name, a word 0 (136 bytes). */
#pragma pack(push, 1)
typedef struct KVROI_SAVEASINFO {
  uint32_t storage;
  char name[128];
  uint32_t zero;
} KVROI_SAVEASINFO;
/* The paste-special request: the owner of the dialog. */
typedef struct KVROI_PASTESPECIALINFO {
  HWND owner;
} KVROI_PASTESPECIALINFO;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(KVROI_SAVEASINFO) == 136, "save-as request");
#endif

/* Clipboard, drag, save-as and selection of the control's object (packed
 * results). Copy and cut: -1 without object, -2 for any failure of the
 * transfer; paste and paste link: -1 when nothing on the clipboard suits;
 * paste special: 1 cancelled, -1 dialog error or nothing to paste; drag: 1
 * cancelled, 2 moved; save-as: -1 without object, -2 the storage is not
 * open, -3 a bad name, -4 a bad target; select: -1 without object or
 * control. */
KVEXPORT int32_t KVAPI KVROI_ControlClipboardCopy(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlClipboardCut(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlClipboardPaste(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlClipboardPasteLink(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlClipboardPasteSpecial(void* control, const KVROI_PASTESPECIALINFO* request);
KVEXPORT int32_t KVAPI KVROI_ControlDoDragDrop(void* control);
KVEXPORT int32_t KVAPI KVROI_ControlSaveAs(void* control, const KVROI_SAVEASINFO* request);
KVEXPORT int32_t KVAPI KVROI_ControlSelect(void* control, const KVROI_VERBMENUINFO* request);

/* The control of an OLE control's script object: its anchor field holds
 * the address of its window's control pointer; null when there is none. */
struct KVOLECONTROL* KVAPI FN_OleControlOfObject(struct obThis* C, struct OB_OBJECT* object);
/* Keeps the storage object (or null) an OLE control's object lives in in
 * the script object's storage field. */
void KVAPI FN_OleSetObjectField24(struct obThis* C, struct OB_OBJECT* object, struct OB_OBJECT* storage);
/* Runs an activation of the given kind: the small code of
 * KVROI_ControlActivate. */
int16_t KVAPI FN_OleActivateControl(void* control, uint32_t kind);

/* The script methods of an OLE control (each answers 1 with its integer
 * result set: 0, a small code, -99 when no control operation was reached,
 * NULL for a NULL argument). In a protected session the methods that load
 * classes or touch files raise runtime error 20569 naming the method and
 * answer 0. */
KVEXPORT int32_t KVAPI fnActivate(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOLEClear(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOLECopy(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOLECut(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnDoVerb(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnInsertClass(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnInsertFile(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnInsertObject(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnLinkTo(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOpenOle(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOLEPaste(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnPasteLink(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnPasteSpecial(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOLESave(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnOLESaveAs(struct obThis* C, uint32_t argc);
KVEXPORT int32_t KVAPI fnSelectObject(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
