// The object side of an OLE control inside the OLE module: making, loading
// and saving its object, the storages and streams it keeps, and the memory
// images of its object data.
#ifndef KV_KVOLEOBJECT_LOCAL_H
#define KV_KVOLEOBJECT_LOCAL_H

#include <stdint.h>

#include "ole/api/kvolecontrol.h"
#include "ole/kvolecontrol_local.h"
#include "docobj.h"
#include "ocidl.h"
#include "ole2.h"
#include "oledlg.h"
#include "olectl.h"
#include "windows.h"

// Names inside a control's storage: the marker stream of an ActiveX
// control, its data sub-storage (no leading character) and the view state
// of an active document.
#define KVOLE_CONTROL_STREAM u"\x03KVOCXSTREAM"
#define KVOLE_CONTROL_STORAGE u"KVOCXSTORAGE"
#define KVOLE_DOCUMENT_STREAM u"\x03KVActiveXDocStream"

inline const char* KVOLECONTROL_Text(const QMCPPSTRING& text) { return text.text != nullptr ? text.text : ""; }
inline IOleClientSite* KVOLECONTROL_ClientSite(KVOLECONTROL* c) {
  return reinterpret_cast<IOleClientSite*>(&c->client_site);
}
inline IOleInPlaceUIWindow* KVOLECONTROL_DocumentWindow(KVOLECONTROL* c) {
  return reinterpret_cast<IOleInPlaceUIWindow*>(&c->ui_window);
}

// OleRun of the object under the wait cursor.
HRESULT KVOLECONTROL_RunWaiting(IUnknown* object);
// Tells the host window of an event of the object (the window side turns
// the number into a notification of the control's parent).
void KVOLECONTROL_SiteNotify(KVOLECONTROL* c, uint32_t number);

// Storages and streams of the object (0 or a code).
int32_t KVOLECONTROL_CreateObjectStorage(KVOLECONTROL* c, IStorage* parent);
int32_t KVOLECONTROL_CreateDocumentStream(KVOLECONTROL* c, IStorage* storage, IStream** out);
// The data sub-storage "KVOCXSTORAGE" of the parent (the object's storage
// when null), created or opened, into *out (the control's field when null).
int32_t KVOLECONTROL_PersistStorage(KVOLECONTROL* c, IStorage* parent, IStorage** out, int32_t create);

// Saving: the object (the control's when null) into the target (the
// control's own storage when null), then committed; 0, -6027 or -6028.
int32_t KVOLECONTROL_SaveInto(KVOLECONTROL* c, IStorage* target, IOleObject* object, BOOL same_as_load);
// An ActiveX control's properties into the marker stream and back.
int32_t KVOLECONTROL_WriteControlData(KVOLECONTROL* c, IStorage* target, IOleObject* object);
int32_t KVOLECONTROL_ReadControlData(KVOLECONTROL* c, IStorage* source, IOleObject* object);

// Marks the drawing cache stale and asks the host to repaint, unless the
// object is UI-active or a drawing is under way.
void KVOLECONTROL_RedrawRequest(KVOLECONTROL* c);

// A linked object's interface and update option, after creation or load.
int32_t KVOLECONTROL_SetUpLink(KVOLECONTROL* c);
// 1 when a selection record is saved with its enable flag set.
int32_t KVOLECONTROL_IsSelected(const KVOLECONTROL* c);

// Creation and loading of the object (0 or a code).
int32_t KvOleCreateByClass(KVOLECONTROL* c, const char* class_name);
// The control's own storage: a sub-storage of its parent storage object
// under its storage name, or a temporary compound file. 0 or the failure.
int32_t KvOleMakeOwnStorage(KVOLECONTROL* c);
int32_t KvOleCreateByClassId(KVOLECONTROL* c, const CLSID* clsid);
// From an accepted insert-object dialog (a KVROI_OLEUIINSERTOBJECT).
int32_t KvOleCreateFromDialog(KVOLECONTROL* c, const struct KVROI_OLEUIINSERTOBJECT* choice);
// The insert-object dialog of an insertion without a file name: 0 with the
// accepted choice, 1 cancelled, -6004 another result.
int32_t KvOleRunControlInsertDialog(KVOLECONTROL* c, KvOleInsertRecord* record, struct KVROI_OLEUIINSERTOBJECT* choice);
// The same without a control: the choice copied into the request.
int32_t KvOleRunInsertDialog(struct KvOleDialogRequest* request);
int32_t KvOleCreateFromFile(KVOLECONTROL* c, const char* file, const char* item, int32_t link);
int32_t KVOLECONTROL_InsertOleControl(KVOLECONTROL* c, const CLSID* clsid);
int32_t KvOleOpenStorageFile(KVOLECONTROL* c, const char* file, int32_t convert);
int32_t KvOleOpenSubStorage(KVOLECONTROL* c);
int32_t KvOleLoadObject(KVOLECONTROL* c);
/* Re-points the control at its sub-storage (by its storage name) in the
 * given storage, made when missing, and saves the object into it: the
 * save's answer, -6065 when the sub-storage cannot be had, -4144 without
 * memory for the name. */
int32_t KVOLECONTROL_RepointStorage(KVOLECONTROL* c, IStorage* parent);
int32_t KvOleLoadControl(KVOLECONTROL* c);
int32_t KvOleCreateFromData(KVOLECONTROL* c, IDataObject* data, int32_t link);

// Memory images of the object data: a compound file in global memory
// (*handle null: a new block), and a script blob of the session.
int32_t KvOleSaveToGlobal(KVOLECONTROL* c, HGLOBAL* handle);
int32_t KvOleSaveToBlob(KVOLECONTROL* c, struct obThis* session, void** out);
// The handle passes to the load, which frees it.
int32_t KvOleLoadFromGlobal(KVOLECONTROL* c, HGLOBAL handle);
int32_t KvOleLoadFromBlob(KVOLECONTROL* c, const void* blob);

// Object descriptors ("Object Descriptor" data): the 52-byte header, then
// the type name and the source of copy as 16-bit texts; a new movable
// block, or null.
HGLOBAL KvMakeObjectDescriptor(const CLSID* clsid, uint32_t aspect, int32_t cx, int32_t cy, int32_t x, int32_t y,
                               uint32_t status, const char16_t* type_name, const char16_t* source_of_copy);
// The length in characters of the file part of a link's source moniker
// (its first part when that is a file moniker), else 0.
ULONG KvFilePartLength(IMoniker* moniker);

// Caches the object in a new display aspect (with an icon picture the
// picture itself), records it as *aspect, and with the flags advises the
// view sink and uncaches the old aspect; *must_update says that the cache
// waits for data.
HRESULT KvSwitchDisplayAspect(IOleObject* object, DWORD* aspect, DWORD new_aspect, HGLOBAL picture, BOOL delete_old,
                              BOOL set_up_advise, IAdviseSink* sink, BOOL* must_update);

HGLOBAL KvObjectDescriptorFromObject(IOleObject* object, const char16_t* source_of_copy, uint32_t aspect, int32_t x,
                                     int32_t y, const SIZE* extent);

#endif
