// What the OLE control's own files share: codes, the message posted to the
// script control's window, the interface ids its sites answer, and the
// pieces of its life the site and event files provide.
#ifndef KV_KVOLECONTROL_LOCAL_H
#define KV_KVOLECONTROL_LOCAL_H

#include <docobj.h>
#include <oleauto.h>
#include <ocidl.h>
#include <oledlg.h>
#include <oleidl.h>

#include "ole/api/kvolecontrol.h"

// Posted to the script control's window with a notice of the advise sink.
#define KVOLE_MSG_CONTROL_NOTICE 1281u

#define KVOLE_E_NO_SITE ((int32_t)-99)
#define KVOLE_E_LONG_NAME ((int32_t)-6123)
#define KVOLE_E_SHORT_NAME ((int32_t)-6124)
#define KVOLE_E_HOST_NAMES ((int32_t)-6083)
#define KVOLE_E_CLASSID ((int32_t)-6142)
#define KVOLE_E_CLASSID_STRING ((int32_t)-6143)
#define KVOLE_E_CLASSID_ALLOCATOR ((int32_t)-6144)
#define KVOLE_E_CLASSID_TEXT ((int32_t)-6145)

KV_BEGIN_C

/* The control's script object, or null. */
static inline OB_OBJECT* KVOLECONTROL_ScriptObject(const KVOLECONTROL* self) {
  return (OB_OBJECT*)(uintptr_t)self->script_object;
}

/* The site sub-objects (kvolecontrol_sites.cpp): made with the control as
 * owner, detached from it at destruction; a found one is AddRef'd. */
void KVOLECONTROL_ConstructSites(KVOLECONTROL* self);
void KVOLECONTROL_DetachSites(KVOLECONTROL* self);
ULONG KVOLECONTROL_AddRefSite(KvOleSiteObject* site);
/* The drop source and drop target of drag and drop
 * (kvolecontrol_dragdrop.cpp) and the link container of the links dialogs
 * (kvolecontrol_links.cpp). */
extern const IDropSourceVtbl KvOleDropSourceTable;
extern const IDropTargetVtbl KvOleDropTargetTable;
extern const IOleUILinkContainerAVtbl KvOleLinkContainerTable;
/* The container's part in an object's in-place work
 * (kvolecontrol_inplace.cpp): the window context, the merged menus, the
 * new layout an object asks for, its control information, coordinates
 * between HIMETRIC and the container, the property frame. */
HRESULT KVOLECONTROL_GetWindowContext(KVOLECONTROL* self, IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                      RECT* position, RECT* clip, LPOLEINPLACEFRAMEINFO info);
HRESULT KVOLECONTROL_InsertMenus(KVOLECONTROL* self, HMENU shared, LPOLEMENUGROUPWIDTHS widths);
HRESULT KVOLECONTROL_SetMenu(KVOLECONTROL* self, HMENU shared, HOLEMENU descriptor, HWND object_window);
HRESULT KVOLECONTROL_RemoveMenus(KVOLECONTROL* self, HMENU shared);
void KVOLECONTROL_FreeMenus(KVOLECONTROL* self);
HRESULT KVOLECONTROL_RequestNewLayout(KVOLECONTROL* self);
void KVOLECONTROL_ReadControlInfo(KVOLECONTROL* self);
void KVOLECONTROL_TransformCoords(KVOLECONTROL* self, POINTL* himetric, POINTF* container, DWORD flags);
HRESULT KVOLECONTROL_ShowPropertyFrame(KVOLECONTROL* self);
// The object's position and clip from the host (its refusal code), both
// relative to the control window for an ActiveX control that does not
// activate when visible.
int32_t KVOLECONTROL_ObjectRects(KVOLECONTROL* self, RECT* position, RECT* clip);
/* Script events of the control (kvolecontrol_events.cpp): a routine of the
 * control's script object run by name without arguments; the
 * "propertychanged" (request 0) and "propertyrequestedit" (request 1)
 * events for a property; an event of the control's source interface. */
int32_t KVOLECONTROL_RunScriptEvent(KVOLECONTROL* self, const char* name);
HRESULT KVOLECONTROL_PropertyChanged(KVOLECONTROL* self, DISPID id, int32_t request);
HRESULT KVOLECONTROL_FireEvent(KVOLECONTROL* self, DISPID id, DISPPARAMS* params, VARIANT* result, void* exception);
/* The name of a bindable property of the object ("" for an entry without
 * one), or null when the table has no such property. */
const char* KVOLECONTROL_PropertyName(const KVOLECONTROL* self, DISPID id);
/* Leaves the attached storage object. */
void KVOLECONTROL_DetachStorage(KVOLECONTROL* self);
/* Unadvises the connection points of the ActiveX control (events,
 * property notifications). */
void KVOLECONTROL_DisconnectEvents(KVOLECONTROL* self);
/* Ends the view advise of both view interfaces and releases them. */
void KVOLECONTROL_UnadviseViews(KVOLECONTROL* self);

KV_END_C

#endif
