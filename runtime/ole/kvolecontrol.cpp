// The life of an OLE control: construction from the creation record, the
// reset of its object part, closing, clearing and releasing the object it
// holds, and destruction. Two counts govern it: the handle count of its
// creators (at none the control is destroyed) and the container count of
// the COM references to its site sub-objects (at none the object is
// released, the control stays).
#include "ole/api/kvolecontrol.h"

#include <string.h>

#include <ole2.h>

#include "kvsysclass.h"
#include "kvsysslots.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include <comclass.h>
#include "ole/api/kvolecontainer.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroierrors.h"
#include "ole/kvolecontrol_local.h"

namespace {

// Builds a control from its creation record, enters it in the thread's live list and its window's
// container, and later takes all of this apart again. Closing and clearing go through the ops
// table and end in ReleaseObject, which lets go of the embedded object but keeps the control
// usable. Delete runs the same release first and then gives up the site, the dispatcher, the
// strings, the list entries and the script reference. The life and status fields steer this: they
// silence notifications and keep late reference drops from starting another release.
constexpr const char* kReferenceTag = "kvroict";
// The script object's field that holds its oleobject child.
constexpr uint32_t kObjectField = KV_SYSFIELD_OMCONTROL_OBJECT;

// The control's pointer is cleared before anything else, so a second call does nothing. When the
// last control leaves, the application is asked to remove the window's entry; the container must
// not be used after that.
void remove_from_container(KVOLECONTROL* self) {
  KvOleWindowContainer* container = self->window_container;
  self->window_container = nullptr;
  if (!container) return;
  KvOleControlList_Remove(container, self);
  if (KvOleControlList_Count(container) > 0) return;
  if (KVROIAPPLICATION* app = KVROI_ThreadTableFind()) KVROIAPPLICATION_RemoveDocWindow(app, container->window);
}

// The thread's list of live controls, which its OLE end walks.
void link_live(KVOLECONTROL* self) {
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  if (!app) return;
  self->prev_live = nullptr;
  self->next_live = app->live_controls;
  if (app->live_controls) app->live_controls->prev_live = self;
  app->live_controls = self;
}

// Also works on a control that was never linked or was already taken off by ReleaseLiveControls:
// both neighbours are then null and the list head is another control, so nothing changes.
void unlink_live(KVOLECONTROL* self) {
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  if (self->prev_live) {
    self->prev_live->next_live = self->next_live;
  } else if (app && app->live_controls == self) {
    app->live_controls = self->next_live;
  }
  if (self->next_live) self->next_live->prev_live = self->prev_live;
  self->next_live = self->prev_live = nullptr;
}

// window_container is set only when the list accepted the control, so remove_from_container later
// undoes just what was done here. Without OLE on the thread the control simply belongs to no
// container.
void add_to_container(KVOLECONTROL* self) {
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  if (!app || !app->ole) return;
  HWND window = nullptr;
  KVOLECONTROL_SiteGetContainerWindow(self, &window);
  const int32_t at = KVROIAPPLICATION_AddDocWindow(app, window);
  if (at < 1) return;
  KvOleWindowContainer* container = KVROIAPPLICATION_GetDocWindow(app, at);
  if (KvOleControlList_Add(container, self) > 0) self->window_container = container;
}

void free_unused_libraries(KVOLECONTROL* self) {
  KVOLEAPPLICATIONDATA* state = KVROI_GetOleState();
  if (state) KVOLEAPPLICATIONDATA_Lock(state, 1);
  CoFreeUnusedLibraries();
  if (state) KVOLEAPPLICATIONDATA_Lock(state, 0);
}

// The field is nulled before Release is called, because Release can run foreign code that comes
// back into the control and must not find the pointer still there.
template <typename T>
void release(T*& pointer) {
  if (!pointer) return;
  IUnknown* unknown = reinterpret_cast<IUnknown*>(pointer);
  pointer = nullptr;
  unknown->lpVtbl->Release(unknown);
}

}  // namespace

// The copy is made before the old text is freed, so value may point into the text being replaced,
// and a failed allocation leaves the old text in place. Null is stored as an empty string.
int32_t QMCPPSTRING_Set(KVOLECONTROL* self, QMCPPSTRING* text, const char* value) {
  char* copy = kvstg_strdup(self->pool, value ? value : "", self->sub);
  if (!copy) return KVROI_E_NO_MEMORY;
  QMCPPSTRING_Free(self, text);
  text->text = copy;
  return 0;
}

void QMCPPSTRING_Free(KVOLECONTROL* self, QMCPPSTRING* text) {
  if (text->text) kvstg_fee(self->pool, text->text);
  text->text = nullptr;
}

// Asks the site afresh on each call and caches the answer for QueryInterface. Without a site, or
// when the site leaves the flag alone, the control counts as being in design mode.
uint32_t KVOLECONTROL_DesignMode(KVOLECONTROL* self) {
  int32_t flag = 1;
  if (self->site) {
    int32_t refused = 0;
    self->site->lpVtbl->GetDesignFlag(self->site, &flag, &refused);
  }
  self->design_mode = flag ? 1u : 0u;
  return self->design_mode;
}

// Overwrites the notice's word with the control's own callback value, so callers need not fill it.
// A control being destroyed stays silent and answers 0.
int32_t KVOLECONTROL_Notify(KVOLECONTROL* self, KVROI_NOTIFY* notice) {
  if (self->life == KVOLECONTROL_DESTROYING || !self->notify || !self->notify_value) return 0;
  notice->word = reinterpret_cast<uintptr_t>(self->notify_value);
  return self->notify(self->notify_value, notice);
}

void KVOLECONTROL_PostToWindow(KVOLECONTROL* self, LPARAM value) {
  if (!self->session || !self->script_object) return;
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  const OT_DATA_NODE* field = ob_get_field_data(self->session, object, 0);
  HWND window = field ? reinterpret_cast<HWND>(static_cast<uintptr_t>(field->value)) : nullptr;
  if (window && IsWindow(window)) PostMessageA(window, KVOLE_MSG_CONTROL_NOTICE, 0, value);
}

void KVOLECONTROL_SetStorage(KVOLECONTROL* self, IStorage* storage) {
  release(self->storage);
  if (storage) reinterpret_cast<IUnknown*>(storage)->lpVtbl->AddRef(reinterpret_cast<IUnknown*>(storage));
  self->storage = storage;
}

// Each failing step has its own error code, and out keeps its old text on failure.
int32_t KVOLECONTROL_ClassIdText(KVOLECONTROL* self, QMCPPSTRING* out) {
  if (!self->object) return E_FAIL;
  CLSID clsid{};
  if (FAILED(self->object->lpVtbl->GetUserClassID(self->object, &clsid))) return KVOLE_E_CLASSID;
  IMalloc* malloc = nullptr;
  if (FAILED(CoGetMalloc(1, &malloc)) || !malloc) return KVOLE_E_CLASSID_ALLOCATOR;
  LPOLESTR wide = nullptr;
  int32_t answer = 0;
  if (FAILED(StringFromCLSID(&clsid, &wide)) || !wide) {
    answer = KVOLE_E_CLASSID_TEXT;
  } else {
    char narrow[40] = {};
    // A class id in text form has 38 characters with its braces, so it fits, and the limit of 39
    // keeps the last byte zero as terminator. The characters are plain ASCII, so narrowing loses
    // nothing.
    for (int i = 0; i < 39 && wide[i]; ++i) narrow[i] = static_cast<char>(wide[i]);
    if (QMCPPSTRING_Set(self, out, narrow) != 0) answer = KVOLE_E_CLASSID_STRING;
    malloc->lpVtbl->Free(malloc, wide);
  }
  malloc->lpVtbl->Release(malloc);
  return answer;
}

// Nulls the interface pointers without releasing them, so it may run only when the control holds
// none; ReleaseObject is what gives them up. Without OLE state it stops early with status
// KVOLECONTROL_NO_OLE, and the remaining fields keep their values.
int32_t KVOLECONTROL_Reset(KVOLECONTROL* self) {
  self->status = KVOLECONTROL_RESETTING;
  self->ole_state = KVROI_GetOleState();
  if (!self->ole_state) {
    self->status = KVOLECONTROL_NO_OLE;
    return KVOLE_E_NO_TASK;
  }
  memset(&self->control_info, 0, sizeof self->control_info);
  self->control_info.cb = 16;
  self->container_count = 1;
  self->view = nullptr;
  self->view2 = nullptr;
  self->active_object = nullptr;
  self->inplace_object = nullptr;
  self->object = nullptr;
  self->control = nullptr;
  self->link = nullptr;
  self->storage = nullptr;
  self->document_stream = nullptr;
  self->persistence_storage = nullptr;
  self->format = FORMATETC{0, nullptr, DVASPECT_CONTENT, -1, 0};
  KVOLECONTROL_PrepareIcon(self);
  self->rect = RECT{};
  self->draw_guard = self->deactivation_guard = self->running_lock = 0;
  self->extent_guard = self->release_guard = 0;
  self->inplace_active = self->ui_active = 0;
  self->inplace_lock_count = 0;
  self->postponed_deactivation = 0;
  self->misc_status = 0;
  self->ocx = 0;
  self->exclusive = self->tristate = 0;
  self->control_info_valid = self->default_button = 0;
  self->link_source_available = 0;
  self->properties = nullptr;
  self->propertychanged_routine = self->propertyrequestedit_routine = KVOLE_NO_EVENT_ROUTINE;
  self->kind = KVOLECONTROL_EMPTY;
  self->design_mode = 1;
  self->status = KVOLECONTROL_USABLE;
  return 0;
}

// The block must arrive zeroed: QMCPPSTRING_Set frees whatever text it finds, and script_object,
// automation and window_container are left alone when their step does not apply. Nothing is
// returned, so a caller learns of missing OLE from the status that Reset leaves behind.
void KVOLECONTROL_Construct(KVOLECONTROL* self, const KVROI_CONTROLCREATE* record) {
  self->ops = &KVOLECONTROL_Table;
  self->life = KVOLECONTROL_BUILDING;
  self->site = record->site_callbacks;
  self->notify = record->notify;
  self->notify_value = record->notify_value;
  self->session = record->context;
  self->script_variable = record->object;
  self->externalexception_routine = self->error_routine = KVOLE_NO_EVENT_ROUTINE;
  self->display_type = KVOLECONTROL_CONTENT;
  OB_OBJECT* script = record->object ? *record->object : nullptr;
  if (script && self->session) {
    // The holder word names the instance before the reference is counted:
    // the reference list finds its holder by that word when it lets go.
    self->script_object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(script));
    ob_insert_inst_ref_dbg(self->session, script, &self->script_object, kReferenceTag, __LINE__);
    OB_OBJECT* child = nullptr;
    ob_instantiate_child_object(self->session, script, KV_SYSCLASS_OLEOBJECT, kObjectField, &child);
    if ((self->automation = KVOLE_ObInstDispatcher(self->session, child))) {
      // This count belongs to the control, and Delete gives it back after clearing owner.
      ++self->automation->refs;
      self->automation->owner = self;
    }
  }
  // The zeroed 129 bytes leave a terminator behind a record name of up to 128 bytes, even one that
  // fills its field. Longer name fields in the record would need a larger buffer.
  char name[129] = {};
  memcpy(name, record->display_name, sizeof record->display_name);
  QMCPPSTRING_Set(self, &self->container_object_name, name);
  memcpy(name, record->container_name, sizeof record->container_name);
  QMCPPSTRING_Set(self, &self->container_app_name, name);
  QMCPPSTRING_Set(self, &self->storage_element_name, "");
  if (KVOLECONTROL_DesignMode(self) == 0 && script && self->session)
    KVRO_SetUpErrorNotificationEvents(KVROI_GetOleState(), self->session, script, &self->error_routine,
                                      &self->externalexception_routine);
  self->handle_count = 1;
  if (self->site) self->site->lpVtbl->AddRef(self->site);
  link_live(self);
  add_to_container(self);
  self->life = KVOLECONTROL_ALIVE;

  KVOLECONTROL_ConstructSites(self);
  self->drop_target_interface = &self->drop_target_site;
  self->cache.stale = 1;
  self->status = KVOLECONTROL_RESETTING;
  QMCPPSTRING_Set(self, &self->source_file_name, "");
  QMCPPSTRING_Set(self, &self->document_file_name, "");
  KVOLECONTROL_Reset(self);
}

// A running OCX survives a plain close: with design 0, clear 0 and ocx 1 only the storage is
// detached and the display invalidated. With clear 1 the object goes too and ocx becomes 0. In
// design mode the object is released in either case.
int32_t KVOLECONTROL_Close(KVOLECONTROL* self, int32_t clear, int32_t* done) {
  *done = 1;
  const uint32_t design = KVOLECONTROL_DesignMode(self);
  *done = 0;
  if (design || clear || !self->ocx) KVOLECONTROL_ReleaseObject(self);
  if (!design && clear) self->ocx = 0;
  KVOLECONTROL_DetachStorage(self);
  self->ops->Invalidate(self);
  return 0;
}

// A control being destroyed skips Close, because Delete has already released the object. A
// negative answer from Close ends the call before the site is told and the dispatcher
// disconnected.
int32_t KVOLECONTROL_Clear(KVOLECONTROL* self, int32_t flag) {
  KVOLECONTROL_DetachStorage(self);
  int32_t done = 0, answer = 0;
  if (self->life != KVOLECONTROL_DESTROYING) {
    answer = self->ops->Close(self, 1, &done);
    if (answer < 0) return answer;
  }
  if (flag && !done) KVOLECONTROL_SiteObjectCleared(self);
  if (self->automation) KvOleDispatcher_Disconnect(self->automation);
  self->life = KVOLECONTROL_ALIVE;
  free_unused_libraries(self);
  return answer;
}

// Calls into the object can lead back here, so release_guard turns a nested call into a no-op.
// Connections are undone before the pointers they need are released: the data advise and view
// advises while object is held, the events while control is held. Running it with no object is
// allowed, and the object count is lowered only when one was held.
void KVOLECONTROL_ReleaseObject(KVOLECONTROL* self) {
  if (self->release_guard) return;
  self->release_guard = 1;
  uint32_t ocx = 0;
  self->ops->GetIsOCX(self, &ocx);
  if (self->ops->InPlaceDeactivate) self->ops->InPlaceDeactivate(self, 1);
  release(self->inplace_object);
  if (self->selection_menu) {
    self->selection_menu->enable = 0;
    if (self->ops->Select) self->ops->Select(self, self->selection_menu);
    kvstg_fee(self->pool, self->selection_menu);
    self->selection_menu = nullptr;
  }
  if (self->data_advise && self->object) {
    IDataObject* data = nullptr;
    if (SUCCEEDED(self->object->lpVtbl->QueryInterface(self->object, &IID_IDataObject, reinterpret_cast<void**>(&data))) &&
        data) {
      data->lpVtbl->DUnadvise(data, self->data_advise);
      data->lpVtbl->Release(data);
    }
  }
  self->data_advise = 0;
  // Only a running object that is not an OCX is closed, and its unsaved changes are dropped. The
  // ocx flag was read at the top, before deactivation could alter the control.
  if (!ocx && self->object && OleIsRunning(self->object)) self->object->lpVtbl->Close(self->object, OLECLOSE_NOSAVE);
  KVOLECONTROL_FreeEventTable(self);
  KVOLECONTROL_FreePropertyTable(self);
  if (self->automation) KvOleDispatcher_Disconnect(self->automation);
  release(self->link);
  if (self->control) {
    KVOLECONTROL_DisconnectEvents(self);
    release(self->control);
  }
  KVOLECONTROL_UnadviseViews(self);
  if (self->object) {
    if (self->object_advise) self->object->lpVtbl->Unadvise(self->object, self->object_advise);
    self->object_advise = 0;
    release(self->object);
    KVROI_DecrementObjectCount();
  }
  release(self->storage);
  release(self->document_view);
  release(self->document_stream);
  release(self->persistence_storage);
  QMCPPSTRING_Set(self, &self->source_file_name, "");
  QMCPPSTRING_Set(self, &self->document_file_name, "");
  // The bitmap must be deleted before the cache record is overwritten, or its handle would be
  // lost.
  if (self->cache.bitmap) DeleteObject(self->cache.bitmap);
  self->cache = KvOleDrawCache{0, 0, nullptr, 1};
  self->kind = KVOLECONTROL_EMPTY;
  self->release_guard = 0;
}

ULONG KVOLECONTROL_AddRefContainer(KVOLECONTROL* self) { return static_cast<ULONG>(++self->container_count); }

// Reset starts the count at 1, so a client's paired AddRef and Release go 1, 2, 1 and keep the
// object; one more Release reaches 0 and lets it go. During Delete the status is
// KVOLECONTROL_ENDING, and dropping to 0 starts nothing.
ULONG KVOLECONTROL_ReleaseContainer(KVOLECONTROL* self) {
  if (--self->container_count < 1 && self->status != KVOLECONTROL_ENDING) KVOLECONTROL_ReleaseObject(self);
  return static_cast<ULONG>(self->container_count < 0 ? 0 : self->container_count);
}

// IUnknown and IOleClientSite give the same sub-object, so the control has one stable COM
// identity, which enum_next also hands out. The document site is offered only to a document
// control whose cached design_mode is 0. A found sub-object is returned with a reference that the
// caller must release.
HRESULT KVOLECONTROL_QueryInterface(KVOLECONTROL* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  KvOleSiteObject* found = nullptr;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IOleClientSite)) {
    found = &self->client_site;
  } else if (IsEqualGUID(iid, &IID_IAdviseSink)) {
    found = &self->advise_sink;
  } else if (IsEqualGUID(iid, &IID_IOleDocumentSite)) {
    if (self->display_type == KVOLECONTROL_DOCUMENT && self->design_mode == 0) found = &self->document_site;
  } else if (IsEqualGUID(iid, &IID_IOleInPlaceFrame)) {
    found = &self->frame;
  } else if (IsEqualGUID(iid, &IID_IOleInPlaceUIWindow)) {
    found = &self->ui_window;
  } else if (IsEqualGUID(iid, &IID_IOleInPlaceSite)) {
    found = &self->inplace_site;
  } else if (IsEqualGUID(iid, &IID_IOleControlSite)) {
    found = &self->control_site;
  } else if (IsEqualGUID(iid, &IID_IPropertyNotifySink)) {
    found = &self->property_sink;
  } else if (IsEqualGUID(iid, &IID_IDispatch)) {
    found = &self->ambient_dispatch;
  } else if (IsEqualGUID(iid, &IID_ISimpleFrameSite)) {
    found = &self->simple_frame_site;
  }
  if (!found) return E_NOINTERFACE;
  KVOLECONTROL_AddRefSite(found);
  *out = found;
  return S_OK;
}

int32_t KVOLECONTROL_Nothing(KVOLECONTROL*) { return 0; }

int32_t KVOLECONTROL_Invalidate(KVOLECONTROL* self) {
  if (!self->site) return KVOLE_E_NO_SITE;
  return KVOLECONTROL_SiteInvalidate(self);
}

int32_t KVOLECONTROL_IsExcluded(KVOLECONTROL*) { return 0; }

int32_t KVOLECONTROL_RaiseError(KVOLECONTROL* self, int32_t error_id, const char* member, int32_t wants_result) {
  return KVROI_ErrorEventOrRaise(self->session, KVOLECONTROL_ScriptObject(self),
                                 self->error_routine, error_id, member, wants_result);
}

// The order matters. KVOLECONTROL_ENDING is set first, so references falling away do not release
// the object again. The object goes while the site is still held, and KVOLECONTROL_DESTROYING
// comes before Clear so that Clear does not call Close. The script reference is dropped after the
// control has left its lists.
int32_t KVOLECONTROL_Delete(KVOLECONTROL* self, uint32_t flags) {
  self->status = KVOLECONTROL_ENDING;
  KVOLECONTROL_ReleaseObject(self);
  QMCPPSTRING_Free(self, &self->source_file_name);
  QMCPPSTRING_Free(self, &self->document_file_name);
  if (self->ambient_font) DeleteObject(self->ambient_font);
  self->ambient_font = nullptr;
  KVOLECONTROL_DetachSites(self);
  if (self->drop_target) {
    self->drop_target = 0;
    if (self->ops->ApplyDropTarget) self->ops->ApplyDropTarget(self);
  }
  release(self->site);
  free_unused_libraries(self);
  self->life = KVOLECONTROL_DESTROYING;
  KVOLECONTROL_Clear(self, 1);
  // Clients of objects read through the object property outlive the
  // control: they forget it.
  KvOleDispatcher_UnbindAll(self);
  if (KvOleDispatcher* automation = self->automation) {
    self->automation = nullptr;
    // Other holders may keep the dispatcher alive past this release, so it must stop pointing at
    // the control first.
    automation->owner = nullptr;
    KvOleDispatcher_Release(automation);
  }
  QMCPPSTRING_Free(self, &self->container_object_name);
  QMCPPSTRING_Free(self, &self->container_app_name);
  QMCPPSTRING_Free(self, &self->storage_element_name);
  remove_from_container(self);
  unlink_live(self);
  KVOLECONTROL_ReleaseScript(self);
  // Bit 0 decides who owns the memory: flags 1 returns the block to its pool and self is gone,
  // flags 0 leaves the emptied block to the caller.
  if (flags & 1) kvstg_fee(self->pool, self);
  return 0;
}

void KVOLECONTROL_ReleaseScript(KVOLECONTROL* self) {
  if (self->script_object && self->session) ob_clear_instance_ref(self->session, &self->script_object);
}

void KVOLECONTROL_ReleaseLiveControls(KVROIAPPLICATION* app) {
  while (KVOLECONTROL* c = app->live_controls) {
    // The control comes off the list before its script reference is dropped, and the head is read
    // anew each round, so the loop advances even if the control itself stays alive.
    app->live_controls = c->next_live;
    c->next_live = c->prev_live = nullptr;
    KVOLECONTROL_ReleaseScript(c);
  }
}
