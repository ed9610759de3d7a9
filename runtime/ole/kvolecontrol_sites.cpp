// The container's site interfaces of an OLE control, embedded in the
// control: each answers QueryInterface through the control, moves the
// control's container count with its own, and answers E_FAIL (AddRef and
// Release 0) once the control has gone.
#include "ole/api/kvoleambient.h"
#include <initializer_list>

#include <docobj.h>
#include <oleauto.h>

#include "ole/api/kvolecontrol.h"
#include "ole/api/kvolecontainer.h"
#include "ole/api/kvroicontrol.h"
#include "ole/api/kvolestorage.h"
#include "ole/kvolecontrol_local.h"

namespace {

// Works because the interface pointer handed out is the address of the KvOleSiteObject itself,
// whose first member is the function table (see KVOLECONTROL_ConstructSites). The table must stay
// first, or COM callers would read something else as their vtable.
KvOleSiteObject* site_of(const void* self) { return reinterpret_cast<KvOleSiteObject*>(const_cast<void*>(self)); }
// Null once KVOLECONTROL_DetachSites has run, so a method has to test the result before it touches
// the control.
KVOLECONTROL* owner_of(const void* self) { return site_of(self)->owner; }

// Entries of the window side's notices: view change, save, rename, close.
enum Notice { kNoticeViewChange = 3, kNoticeSave = 5, kNoticeRename = 6, kNoticeClose = 7 };
// Codes that travel with a notice. The entry picks the callback and the code tells its uses apart:
// kNoticeSave goes out with kSaved from the advise sink and with kSaveObject from the client site.
constexpr uint32_t kDataChanged = 6, kViewChanged = 7, kSaved = 8, kRenamed = 9, kClosed = 10, kSaveObject = 11;

// Notices go out in run mode only.
bool notices_allowed(KVOLECONTROL* c) { return KVOLECONTROL_DesignMode(c) == 0; }

// Tells the window side through the entry; its answer.
HRESULT tell(KVOLECONTROL* c, int entry, uint32_t code) {
  KvOleSiteCallbacks* site = nullptr;
  // Fills site with a reference that is given back below, or leaves it null when the window side
  // has no callbacks.
  c->ops->GetIROIControlSite(c, &site);
  // Having nobody to tell counts as consent, so sink_view goes on to recompute the extents in that
  // case.
  if (!site) return S_OK;
  int32_t refused = 0;
  const HRESULT hr = site->lpVtbl->NotifyContainer[entry](site, code, &refused);
  site->lpVtbl->Release(site);
  return hr;
}

// A window-side operation without argument: its answer (E_NOTIMPL without
// site callbacks).
HRESULT tell_plain(KVOLECONTROL* c, KvOleSiteOp KvOleSiteCallbacksVtbl::*slot) {
  // The pointer to member picks the vtable slot, so this one body serves each callback of that
  // signature, for example OnScroll or UIDeactivated.
  KvOleSiteCallbacks* site = nullptr;
  c->ops->GetIROIControlSite(c, &site);
  // E_NOTIMPL is negative, and the callers' tests turn on that. With no callbacks, inplace_scroll
  // tests for > 0 and answers S_OK, while inplace_discard tests for < 0 and answers E_FAIL.
  if (!site) return E_NOTIMPL;
  int32_t refused = 0;
  const HRESULT hr = (site->lpVtbl->*slot)(site, &refused);
  site->lpVtbl->Release(site);
  return hr;
}
// The counterpart of tell_plain for callbacks that take one 32-bit value. Its callers here test
// for > 0, so they answer S_OK when there are no callbacks.
HRESULT tell_value(KVOLECONTROL* c, KvOleSiteValueOp KvOleSiteCallbacksVtbl::*slot, uint32_t value) {
  KvOleSiteCallbacks* site = nullptr;
  c->ops->GetIROIControlSite(c, &site);
  if (!site) return E_NOTIMPL;
  int32_t refused = 0;
  const HRESULT hr = (site->lpVtbl->*slot)(site, value, &refused);
  site->lpVtbl->Release(site);
  return hr;
}

// ---- IUnknown of every site ----------------------------------------------

HRESULT STDMETHODCALLTYPE site_query(IUnknown* self, const IID* iid, void** out) {
  // Sites do not answer for themselves: the control decides which of its sites matches the IID, so
  // the sites behave as one COM object.
  KVOLECONTROL* c = owner_of(self);
  if (!c) {
    if (out) *out = nullptr;
    return E_FAIL;
  }
  return KVOLECONTROL_QueryInterface(c, iid, out);
}
// Raises two counts, the site's own and the control's container count, and returns what the
// container count call answers, not the site's count.
ULONG STDMETHODCALLTYPE site_addref(IUnknown* self) {
  return site_of(self)->owner ? KVOLECONTROL_AddRefSite(site_of(self)) : 0;
}
ULONG STDMETHODCALLTYPE site_release(IUnknown* self) {
  KvOleSiteObject* site = site_of(self);
  // A detached site leaves its count alone, since there is no container count left to move with
  // it.
  if (!site->owner) return 0;
  // The site's count must go down before the container count. The site is embedded in the control,
  // so nothing of it may be touched after the call that gives up a hold on the control.
  --site->refs;
  return KVOLECONTROL_ReleaseContainer(site->owner);
}
// Fills the three IUnknown slots of a table. The casts only change the type of self; the shared
// functions read it as a KvOleSiteObject whatever the interface. Tables whose QueryInterface
// differs write these slots out themselves.
#define SITE_UNKNOWN(T)                                                                      \
  reinterpret_cast<HRESULT(STDMETHODCALLTYPE*)(T*, const IID*, void**)>(site_query),         \
      reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(T*)>(site_addref),                           \
      reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(T*)>(site_release)

// An interface asked for as another one this site also is.
HRESULT as(IUnknown* self, const IID* iid, void** out, std::initializer_list<const IID*> aliases, const IID* answer) {
  // A listed IID is swapped for the answer's IID before the control is asked; an IID not in the
  // list goes through unchanged.
  for (const IID* alias : aliases)
    if (IsEqualGUID(iid, alias)) return site_query(self, answer, out);
  return site_query(self, iid, out);
}

// ---- Advise sink -----------------------------------------------------------

void STDMETHODCALLTYPE sink_data(IAdviseSink* self, FORMATETC*, STGMEDIUM*) {
  KVOLECONTROL* c = owner_of(self);
  // Unlike the other notices, a data change is posted to the window instead of being told through
  // the callbacks, so the sender does not wait for an answer.
  if (c && c->object && notices_allowed(c)) KVOLECONTROL_PostToWindow(c, kDataChanged);
}
void STDMETHODCALLTYPE sink_view(IAdviseSink* self, DWORD, LONG) {
  KVOLECONTROL* c = owner_of(self);
  // extent_guard drops a view change that arrives while an earlier one is still being handled, as
  // when the extent computation makes the object report another change. Without it the two could
  // call each other without end.
  if (!c || !c->object || c->extent_guard) return;
  c->extent_guard = 1;
  // In design mode nobody is told and the S_OK stands in for the answer, so the extents are still
  // recomputed. In run mode a negative answer from the window side skips the recomputation and the
  // repaint.
  const HRESULT told = notices_allowed(c) ? tell(c, kNoticeViewChange, kViewChanged) : S_OK;
  if (told >= 0) {
    KVOLECONTROL_ComputeExtents(c);
    // Marked before Invalidate, so that drawing which follows from it already finds the cache
    // stale.
    c->cache.stale = 1;
    c->ops->Invalidate(c);
  }
  // Reached on both paths, also after a negative answer. Leaving the guard up would drop every
  // later view change at the test above.
  c->extent_guard = 0;
}
void STDMETHODCALLTYPE sink_rename(IAdviseSink* self, IMoniker*) {
  // The new moniker is not passed on; the window side learns only that a rename took place.
  KVOLECONTROL* c = owner_of(self);
  if (c && notices_allowed(c)) tell(c, kNoticeRename, kRenamed);
}
void STDMETHODCALLTYPE sink_save(IAdviseSink* self) {
  KVOLECONTROL* c = owner_of(self);
  if (c && notices_allowed(c)) tell(c, kNoticeSave, kSaved);
}
void STDMETHODCALLTYPE sink_close(IAdviseSink* self) {
  KVOLECONTROL* c = owner_of(self);
  if (c && notices_allowed(c)) tell(c, kNoticeClose, kClosed);
}
const IAdviseSinkVtbl kAdviseSink = {SITE_UNKNOWN(IAdviseSink), sink_data, sink_view, sink_rename, sink_save,
                                     sink_close};

// ---- Client site -----------------------------------------------------------

HRESULT STDMETHODCALLTYPE client_save(IOleClientSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // Read once, so the notice before the save and the script event after it follow the same mode
  // even if the mode changes in between.
  const bool allowed = notices_allowed(c);
  // The window side is told before saving, but its answer is not looked at, so it cannot stop the
  // save here.
  if (c->object && allowed) tell(c, kNoticeSave, kSaveObject);
  // A control without a Save operation counts as a failed save. The script event below runs only
  // after a save that succeeded.
  if (!c->ops->Save || c->ops->Save(c, 1) < 0) return E_FAIL;
  if (allowed) KVOLECONTROL_RunScriptEvent(c, "saveobject");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE client_moniker(IOleClientSite* self, DWORD, DWORD, IMoniker** out) {
  // No moniker is ever handed out, so the result is cleared on each path and only the error code
  // differs: E_NOTIMPL for a document, E_FAIL otherwise.
  if (out) *out = nullptr;
  KVOLECONTROL* c = owner_of(self);
  return c && c->display_type == KVOLECONTROL_DOCUMENT ? E_NOTIMPL : E_FAIL;
}
HRESULT STDMETHODCALLTYPE client_container(IOleClientSite* self, IOleContainer** out) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return E_NOTIMPL;
  if (!out) return E_FAIL;
  *out = nullptr;
  IUnknown* items = c->window_container ? KvOleWindowContainer_GetItemContainer(c->window_container) : nullptr;
  if (!items) return E_FAIL;
  // On success the caller owns the reference that QueryInterface added. Any failure code is folded
  // into E_FAIL.
  return SUCCEEDED(items->lpVtbl->QueryInterface(items, &IID_IOleContainer, reinterpret_cast<void**>(out))) ? S_OK
                                                                                                              : E_FAIL;
}
HRESULT STDMETHODCALLTYPE client_show(IOleClientSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type != KVOLECONTROL_DOCUMENT) c->ops->Invalidate(c);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE client_show_window(IOleClientSite* self, BOOL) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // The flag is ignored because showing and hiding the object's window both change how the control
  // must be drawn. While the object is UI-active no repaint is asked for.
  if (c->display_type != KVOLECONTROL_DOCUMENT && !c->ui_active) c->ops->Invalidate(c);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE client_layout(IOleClientSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // A document's request is answered as success without asking for a new layout.
  if (c->display_type == KVOLECONTROL_DOCUMENT) return S_OK;
  return KVOLECONTROL_RequestNewLayout(c);
}
const IOleClientSiteVtbl kClientSite = {SITE_UNKNOWN(IOleClientSite), client_save,  client_moniker, client_container,
                                        client_show,                  client_show_window, client_layout};

// ---- Frame and document window --------------------------------------------

HRESULT STDMETHODCALLTYPE frame_query(IOleInPlaceFrame* self, const IID* iid, void** out) {
  // IOleWindow is a base of the frame, the document window and the in-place site alike, so the IID
  // alone does not say which one is meant. A caller holding the frame asks for the frame's own IID
  // here and gets the frame back.
  return as(reinterpret_cast<IUnknown*>(self), iid, out, {&IID_IUnknown, &IID_IOleWindow, &IID_IOleInPlaceUIWindow},
            &IID_IOleInPlaceFrame);
}
HRESULT STDMETHODCALLTYPE document_query(IOleInPlaceUIWindow* self, const IID* iid, void** out) {
  // Same as frame_query, but IOleInPlaceUIWindow is the answer here and not an alias, because it
  // is this site's own interface.
  return as(reinterpret_cast<IUnknown*>(self), iid, out, {&IID_IUnknown, &IID_IOleWindow}, &IID_IOleInPlaceUIWindow);
}
HRESULT STDMETHODCALLTYPE frame_window(IOleInPlaceFrame* self, HWND* out) {
  KVOLECONTROL* c = owner_of(self);
  if (!c || !out) return E_FAIL;
  *out = nullptr;
  // Success needs both a zero code and a window: a zero code with a null window is still E_FAIL,
  // so a caller that sees S_OK can use the handle.
  return KVOLECONTROL_SiteGetFrameWindow(c, out) == 0 && *out ? S_OK : E_FAIL;
}
// The window an object's in-place parts live in: the control's own for an
// ActiveX control, else the container window.
HRESULT document_window_of(KVOLECONTROL* c, HWND* out) {
  if (!c || !out) return E_FAIL;
  *out = nullptr;
  // Shared by the document window and the in-place site, so both name the same window for one
  // control.
  const int32_t code = c->ocx ? KVOLECONTROL_SiteGetControlWindow(c, out) : KVOLECONTROL_SiteGetContainerWindow(c, out);
  return code == 0 && *out ? S_OK : E_FAIL;
}
HRESULT STDMETHODCALLTYPE document_window(IOleInPlaceUIWindow* self, HWND* out) {
  return document_window_of(owner_of(self), out);
}
HRESULT STDMETHODCALLTYPE frame_help(IOleInPlaceFrame* self, BOOL enter) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // A positive answer such as S_FALSE (1) means refused and becomes E_FAIL. Zero and negative
  // answers become S_OK, including the E_NOTIMPL that stands for missing callbacks.
  return tell_value(c, &KvOleSiteCallbacksVtbl::OnContextSensitiveHelp, enter ? 1u : 0u) > 0 ? E_FAIL : S_OK;
}
HRESULT STDMETHODCALLTYPE document_help(IOleInPlaceUIWindow* self, BOOL) { return owner_of(self) ? E_NOTIMPL : E_FAIL; }

// The frame flag chooses between the frame's border and the document window's; the four helpers
// from here on serve both vtables. A nonzero code from the control becomes E_FAIL.
HRESULT border(KVOLECONTROL* c, bool frame, RECT* out) {
  if (!c || !out) return E_FAIL;
  const int32_t code = frame ? KVOLECONTROL_SiteGetFrameBorder(c, out) : KVOLECONTROL_SiteGetDocBorder(c, out);
  return code == 0 ? S_OK : E_FAIL;
}
HRESULT request_space(KVOLECONTROL* c, bool frame, const RECT* widths) {
  if (!c) return E_FAIL;
  // Null widths ask for nothing, so they succeed without a call to the control.
  if (!widths) return S_OK;
  // The caller's rectangle is const and the control's functions take a writable one, so they work
  // on a copy.
  RECT w = *widths;
  const int32_t code =
      frame ? KVOLECONTROL_SiteRequestFrameBorderSpace(c, &w) : KVOLECONTROL_SiteRequestDocBorderSpace(c, &w);
  // Any nonzero code is reported as INPLACE_E_NOTOOLSPACE, the OLE answer for border space that
  // cannot be granted.
  return code == 0 ? S_OK : INPLACE_E_NOTOOLSPACE;
}
HRESULT set_space(KVOLECONTROL* c, bool frame, const RECT* widths) {
  if (!c) return E_FAIL;
  if (!widths) return S_OK;
  // The space is requested again before it is set, so an object that skipped the request still
  // gets checked. When that is refused, nothing is set.
  const HRESULT fits = request_space(c, frame, widths);
  if (fits != S_OK) return fits;
  // A fresh copy of the caller's widths: whatever the request wrote into its own copy does not
  // reach the set call.
  RECT w = *widths;
  const int32_t code = frame ? KVOLECONTROL_SiteSetFrameBorderSpace(c, &w) : KVOLECONTROL_SiteSetDocBorderSpace(c, &w);
  return code == 0 ? S_OK : INPLACE_E_NOTOOLSPACE;
}
// The frame and the document window store into the same active_object field, so the last call
// through either one decides. A null active clears it, and the control holds a reference on what
// it keeps.
HRESULT set_active(KVOLECONTROL* c, IOleInPlaceActiveObject* active) {
  if (!c) return E_FAIL;
  if (c->active_object) c->active_object->lpVtbl->Release(c->active_object);
  c->active_object = active;
  HWND window = nullptr;
  if (active) {
    active->lpVtbl->AddRef(active);
    active->lpVtbl->GetWindow(active, &window);
  }
  // Brings the object's window to the top of the z-order without moving or resizing it. For an
  // ActiveX control the order is left alone, as is the case when the object names no window.
  if (window && !c->ocx) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_border(IOleInPlaceFrame* self, RECT* out) { return border(owner_of(self), true, out); }
HRESULT STDMETHODCALLTYPE document_border(IOleInPlaceUIWindow* self, RECT* out) {
  return border(owner_of(self), false, out);
}
HRESULT STDMETHODCALLTYPE frame_request(IOleInPlaceFrame* self, LPCBORDERWIDTHS w) {
  return request_space(owner_of(self), true, w);
}
HRESULT STDMETHODCALLTYPE document_request(IOleInPlaceUIWindow* self, LPCBORDERWIDTHS w) {
  return request_space(owner_of(self), false, w);
}
HRESULT STDMETHODCALLTYPE frame_space(IOleInPlaceFrame* self, LPCBORDERWIDTHS w) {
  return set_space(owner_of(self), true, w);
}
HRESULT STDMETHODCALLTYPE document_space(IOleInPlaceUIWindow* self, LPCBORDERWIDTHS w) {
  return set_space(owner_of(self), false, w);
}
HRESULT STDMETHODCALLTYPE frame_active(IOleInPlaceFrame* self, IOleInPlaceActiveObject* active, LPCOLESTR) {
  return set_active(owner_of(self), active);
}
HRESULT STDMETHODCALLTYPE document_active(IOleInPlaceUIWindow* self, IOleInPlaceActiveObject* active, LPCOLESTR) {
  return set_active(owner_of(self), active);
}
HRESULT STDMETHODCALLTYPE frame_insert_menus(IOleInPlaceFrame* self, HMENU shared, LPOLEMENUGROUPWIDTHS widths) {
  KVOLECONTROL* c = owner_of(self);
  return c ? KVOLECONTROL_InsertMenus(c, shared, widths) : E_FAIL;
}
HRESULT STDMETHODCALLTYPE frame_set_menu(IOleInPlaceFrame* self, HMENU shared, HOLEMENU descriptor, HWND object) {
  KVOLECONTROL* c = owner_of(self);
  return c ? KVOLECONTROL_SetMenu(c, shared, descriptor, object) : E_FAIL;
}
HRESULT STDMETHODCALLTYPE frame_remove_menus(IOleInPlaceFrame* self, HMENU shared) {
  KVOLECONTROL* c = owner_of(self);
  return c ? KVOLECONTROL_RemoveMenus(c, shared) : E_FAIL;
}
HRESULT STDMETHODCALLTYPE frame_status(IOleInPlaceFrame* self, LPCOLESTR text) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  return tell_value(c, &KvOleSiteCallbacksVtbl::OnSetStatusText,
                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text))) > 0
             ? E_FAIL
             : S_OK;
}
HRESULT STDMETHODCALLTYPE frame_modeless(IOleInPlaceFrame* self, BOOL enable) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  return tell_value(c, &KvOleSiteCallbacksVtbl::OnEnableModeless, enable ? 1u : 0u) > 0 ? E_FAIL : S_OK;
}
HRESULT STDMETHODCALLTYPE frame_accelerator(IOleInPlaceFrame* self, MSG* message, WORD id) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // Written out instead of using tell_value because this callback takes two values, the message
  // and the command id.
  KvOleSiteCallbacks* site = nullptr;
  c->ops->GetIROIControlSite(c, &site);
  if (!site) return S_OK;
  int32_t refused = 0;
  const HRESULT hr = site->lpVtbl->OnFrameTranslateAccelerator(
      site, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message)), id, &refused);
  site->lpVtbl->Release(site);
  return hr > 0 ? E_FAIL : S_OK;
}
// The entries must follow the interface's vtable order: IUnknown, IOleWindow, IOleInPlaceUIWindow,
// then the frame's own methods. frame_request and frame_space have the same signature, so swapping
// them would compile and misroute the calls.
const IOleInPlaceFrameVtbl kFrame = {
    frame_query,
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IOleInPlaceFrame*)>(site_addref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IOleInPlaceFrame*)>(site_release),
    frame_window,
    frame_help,
    frame_border,
    frame_request,
    frame_space,
    frame_active,
    frame_insert_menus,
    frame_set_menu,
    frame_remove_menus,
    frame_status,
    frame_modeless,
    frame_accelerator};
// The same slots as the first nine of the frame table, with the document window's functions. As
// there, document_request and document_space could be swapped without a compile error.
const IOleInPlaceUIWindowVtbl kDocument = {
    document_query,
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IOleInPlaceUIWindow*)>(site_addref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IOleInPlaceUIWindow*)>(site_release),
    document_window,
    document_help,
    document_border,
    document_request,
    document_space,
    document_active};

// ---- In-place site ---------------------------------------------------------

HRESULT STDMETHODCALLTYPE inplace_query(IOleInPlaceSite* self, const IID* iid, void** out) {
  // Only IOleWindow is redirected to this site. IUnknown goes to the control unchanged, unlike in
  // the frame and document queries.
  return as(reinterpret_cast<IUnknown*>(self), iid, out, {&IID_IOleWindow}, &IID_IOleInPlaceSite);
}
HRESULT STDMETHODCALLTYPE inplace_window(IOleInPlaceSite* self, HWND* out) { return document_window_of(owner_of(self), out); }
HRESULT STDMETHODCALLTYPE inplace_help(IOleInPlaceSite* self, BOOL) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  return c->display_type == KVOLECONTROL_DOCUMENT ? S_OK : E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE inplace_can(IOleInPlaceSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return S_OK;
  // Outside documents, in-place activation needs an embedded object shown as content. An object
  // shown as an icon (DVASPECT_ICON) gets S_FALSE, which means no but is still a success code, so
  // callers must compare with S_OK.
  return c->kind == KVOLECONTROL_EMBEDDED && c->format.dwAspect == DVASPECT_CONTENT ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE inplace_activate(IOleInPlaceSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return S_OK;
  if (!c->object) return E_FAIL;
  // Told before the state changes. The answer is ignored, so the window side cannot refuse
  // activation here; refusal is possible in inplace_ui_activate.
  tell_plain(c, &KvOleSiteCallbacksVtbl::OnInPlaceActivate);
  // Asked for only when none is held: a repeated activation would otherwise overwrite the pointer
  // and lose its reference. inplace_deactivate gives the reference back.
  if (!c->inplace_object)
    c->object->lpVtbl->QueryInterface(c->object, &IID_IOleInPlaceObject, reinterpret_cast<void**>(&c->inplace_object));
  // Set even when the object has no IOleInPlaceObject, so code that uses inplace_object must test
  // it separately, as inplace_moved does.
  c->inplace_active = 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_ui_activate(IOleInPlaceSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // For an ActiveX control the callbacks are not asked and ui_active is left as it is;
  // inplace_ui_deactivate skips the same case.
  if (c->ocx) return S_OK;
  KvOleSiteCallbacks* site = nullptr;
  c->ops->GetIROIControlSite(c, &site);
  if (!site) return E_FAIL;
  // Starts as a refusal, so a callback that succeeds without writing an answer does not activate
  // the UI. Activation needs both a success code and an answer of 0.
  int32_t answer = 1;
  const HRESULT hr = site->lpVtbl->UIActivated(site, &answer);
  site->lpVtbl->Release(site);
  if (FAILED(hr) || answer != 0) return E_FAIL;
  c->ui_active = 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_context(IOleInPlaceSite* self, IOleInPlaceFrame** frame,
                                          IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                          LPOLEINPLACEFRAMEINFO info) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  return KVOLECONTROL_GetWindowContext(c, frame, document, position, clip, info);
}
HRESULT STDMETHODCALLTYPE inplace_scroll(IOleInPlaceSite* self, SIZE) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return E_NOTIMPL;
  return tell_plain(c, &KvOleSiteCallbacksVtbl::OnScroll) > 0 ? E_NOTIMPL : S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_ui_deactivate(IOleInPlaceSite* self, BOOL) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->ocx) return S_OK;
  // Sent while ui_active is still set, so the callback sees the state that is about to end.
  tell_plain(c, &KvOleSiteCallbacksVtbl::UIDeactivated);
  c->ui_active = 0;
  c->cache.stale = 1;
  // No shared menu, no descriptor and no object window: the same path as frame_set_menu, used here
  // to withdraw the menu of the object that has lost its UI.
  KVOLECONTROL_SetMenu(c, nullptr, nullptr, nullptr);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_deactivate(IOleInPlaceSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // The window side hears twice: here while the in-place state is still whole, and again below
  // once it has been taken down. Code that needs the in-place object must run on the first call.
  tell_plain(c, &KvOleSiteCallbacksVtbl::OnInPlaceDeactivating);
  if (c->inplace_object) {
    // The field is cleared before the release, so a call that comes back into this site during
    // Release finds no object and cannot release it a second time.
    IOleInPlaceObject* object = c->inplace_object;
    c->inplace_object = nullptr;
    object->lpVtbl->Release(object);
  }
  c->inplace_active = 0;
  // The view is hidden and loses its UI but stays in document_view with its reference, so
  // document_activate can show it again without making a new one.
  if (c->display_type == KVOLECONTROL_DOCUMENT && c->document_view) {
    c->document_view->lpVtbl->Show(c->document_view, FALSE);
    c->document_view->lpVtbl->UIActivate(c->document_view, FALSE);
  }
  tell_plain(c, &KvOleSiteCallbacksVtbl::OnInPlaceDeactivated);
  // Comes last, when inplace_active is already 0, so the repaint sees the inactive state.
  c->ops->Invalidate(c);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_discard(IOleInPlaceSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return E_NOTIMPL;
  // The opposite test from inplace_scroll: a negative answer is the failure here, and a positive
  // one passes as S_OK.
  return tell_plain(c, &KvOleSiteCallbacksVtbl::OnDiscardUndoState) < 0 ? E_FAIL : S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_undo(IOleInPlaceSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return S_OK;
  return tell_plain(c, &KvOleSiteCallbacksVtbl::OnDeactivateAndUndo) < 0 ? E_FAIL : S_OK;
}
HRESULT STDMETHODCALLTYPE inplace_moved(IOleInPlaceSite* self, const RECT* position) {
  KVOLECONTROL* c = owner_of(self);
  if (!c || !position) return E_FAIL;
  if (c->display_type == KVOLECONTROL_DOCUMENT) return E_NOTIMPL;
  RECT r = *position;
  // The setter takes a writable rectangle, hence the copy. For an ActiveX control this call is
  // skipped, but its in-place object still gets its new rectangles below.
  if (!c->ocx) KVOLECONTROL_SiteSetObjectRect(c, &r);
  RECT clip{};
  if (KVOLECONTROL_SiteGetClipRect(c, &clip) != 0) return E_FAIL;
  // The object is given the position it asked for together with the control's current clip
  // rectangle. Without an in-place object there is nobody to tell, and the move still succeeds.
  return c->inplace_object ? c->inplace_object->lpVtbl->SetObjectRects(c->inplace_object, position, &clip) : S_OK;
}
const IOleInPlaceSiteVtbl kInPlaceSite = {
    inplace_query,
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IOleInPlaceSite*)>(site_addref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IOleInPlaceSite*)>(site_release),
    inplace_window,
    inplace_help,
    inplace_can,
    inplace_activate,
    inplace_ui_activate,
    inplace_context,
    inplace_scroll,
    inplace_ui_deactivate,
    inplace_deactivate,
    inplace_discard,
    inplace_undo,
    inplace_moved};

// ---- Control site ----------------------------------------------------------

HRESULT STDMETHODCALLTYPE control_info_changed(IOleControlSite* self) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  KVOLECONTROL_ReadControlInfo(c);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE control_lock(IOleControlSite* self, BOOL lock) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  constexpr uint32_t kLocked = 85, kUnlocked = 86;
  if (lock) {
    // Locks nest. With two locks held and a deactivation postponed, the first unlock takes the
    // count from 2 to 1 and nothing happens; the second takes it to 0 and the deactivation runs.
    ++c->inplace_lock_count;
  } else {
    --c->inplace_lock_count;
    if (c->postponed_deactivation && c->inplace_lock_count <= 0) {
      // Cleared before the deactivation runs, so an unlock that arrives during it does not start
      // it again.
      c->postponed_deactivation = 0;
      if (c->ops->InPlaceDeactivate) c->ops->InPlaceDeactivate(c, 0);
    }
  }
  // The notice goes out after the count has changed and after a postponed deactivation has run.
  // The object is tested only now because that deactivation comes first.
  if (c->object) {
    KVROI_NOTIFY notice{};
    notice.code = lock ? kLocked : kUnlocked;
    KVOLECONTROL_Notify(c, &notice);
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE control_extended(IOleControlSite* self, IDispatch** out) {
  KVOLECONTROL* c = owner_of(self);
  if (!out) return E_POINTER;
  *out = nullptr;
  // The extended control exists for running scripts only, so design mode gets E_FAIL and a null
  // result.
  if (!c || KVOLECONTROL_DesignMode(c)) return E_FAIL;
  // The reference handed to the caller counts on the site and on the control's container count,
  // and comes back through site_release.
  KVOLECONTROL_AddRefSite(&c->extended_dispatch);
  *out = reinterpret_cast<IDispatch*>(&c->extended_dispatch);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE control_transform(IOleControlSite* self, POINTL* himetric, POINTF* container, DWORD flags) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // The flags decide which of the two points is the input and which the output, so neither may be
  // null.
  if (!himetric || !container) return E_POINTER;
  KVOLECONTROL_TransformCoords(c, himetric, container, flags);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE control_accelerator(IOleControlSite* self, MSG*, DWORD) {
  return owner_of(self) ? E_NOTIMPL : E_FAIL;
}
HRESULT STDMETHODCALLTYPE control_focus(IOleControlSite* self, BOOL) { return owner_of(self) ? S_OK : E_FAIL; }
HRESULT STDMETHODCALLTYPE control_frame(IOleControlSite* self) {
  KVOLECONTROL* c = owner_of(self);
  return c ? KVOLECONTROL_ShowPropertyFrame(c) : E_NOTIMPL;
}
const IOleControlSiteVtbl kControlSite = {SITE_UNKNOWN(IOleControlSite), control_info_changed, control_lock,
                                          control_extended,             control_transform,    control_accelerator,
                                          control_focus,                control_frame};

// ---- Property notifications ------------------------------------------------

HRESULT STDMETHODCALLTYPE property_changed(IPropertyNotifySink* self, DISPID id) {
  KVOLECONTROL* c = owner_of(self);
  // The last argument tells the two notifications apart: 0 reports a change that has happened, 1
  // asks whether a change may happen.
  return c ? KVOLECONTROL_PropertyChanged(c, id, 0) : E_FAIL;
}
HRESULT STDMETHODCALLTYPE property_request(IPropertyNotifySink* self, DISPID id) {
  KVOLECONTROL* c = owner_of(self);
  return c ? KVOLECONTROL_PropertyChanged(c, id, 1) : E_FAIL;
}
const IPropertyNotifySinkVtbl kPropertySink = {SITE_UNKNOWN(IPropertyNotifySink), property_changed, property_request};

// ---- Simple frame site -----------------------------------------------------

HRESULT STDMETHODCALLTYPE frame_site_pre(ISimpleFrameSite* self, HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam, LRESULT* result, DWORD*) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  LRESULT ignored = 0;
  // The reflected message always gets somewhere to write its result, even when the caller passed
  // no pointer.
  KVROI_ControlReflectMessage(c, window, message, wparam, lparam, result ? result : &ignored);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE frame_site_post(ISimpleFrameSite* self, HWND, UINT, WPARAM, LPARAM, LRESULT*, DWORD) {
  return owner_of(self) ? S_FALSE : E_FAIL;
}
const ISimpleFrameSiteVtbl kSimpleFrameSite = {SITE_UNKNOWN(ISimpleFrameSite), frame_site_pre, frame_site_post};

// ---- Ambient properties, events and the extended control ------------------

HRESULT STDMETHODCALLTYPE dispatch_count(IDispatch*, UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE dispatch_info(IDispatch*, UINT, LCID, void** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
// Used by the ambient and event tables, whose callers work with known DISPIDs; lookup by name
// exists only for the extended control, in extended_names.
HRESULT STDMETHODCALLTYPE dispatch_names(IDispatch*, const IID*, LPOLESTR*, UINT count, LCID, DISPID* ids) {
  if (ids && count) ids[0] = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE ambient_invoke(IDispatch* self, DISPID id, const IID* iid, LCID, WORD flags,
                                         DISPPARAMS*, VARIANT* result, void*, UINT*) {
  // IDispatch reserves this argument and requires IID_NULL. The test comes before the owner test,
  // so a wrong IID gives E_INVALIDARG even on a detached site.
  if (!IsEqualGUID(iid, &IID_NULL)) return E_INVALIDARG;
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  // Ambients are properties only. The method bit refuses the call even next to the property bit:
  // flags of 3 (DISPATCH_METHOD | DISPATCH_PROPERTYGET) end here.
  if (flags & DISPATCH_METHOD) return DISP_E_MEMBERNOTFOUND;
  // While the control is being released or deactivated the answer is S_OK with result left
  // untouched, so no ambient value is computed from a control being taken down.
  if (c->release_guard || c->deactivation_guard) return S_OK;
  if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
  return KVOLECONTROL_AmbientValue(c, id, result);
}
const IDispatchVtbl kAmbient = {SITE_UNKNOWN(IDispatch), dispatch_count, dispatch_info, dispatch_names,
                                ambient_invoke};

// Does not go through the control like the other queries. The event interface's IID is known only
// at run time, from event_iid, and this sink answers to it, to IDispatch and to IUnknown with
// itself.
HRESULT STDMETHODCALLTYPE events_query(IDispatch* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDispatch) && !IsEqualGUID(iid, &c->event_iid))
    return E_NOINTERFACE;
  // Counted through site_addref, so the control's container count rises with the site's and the
  // shared release balances both.
  site_addref(reinterpret_cast<IUnknown*>(self));
  *out = self;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE events_invoke(IDispatch* self, DISPID id, const IID* iid, LCID, WORD flags,
                                        DISPPARAMS* params, VARIANT* result, void* exception, UINT*) {
  if (!IsEqualGUID(iid, &IID_NULL)) return E_INVALIDARG;
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  // Events in design mode or during teardown are dropped, but the sender is told S_OK, so it does
  // not take the missing handler for an error.
  if (c->design_mode || c->release_guard || c->deactivation_guard) return S_OK;
  return KVOLECONTROL_FireEvent(c, id, params, result, exception);
}
const IDispatchVtbl kEvents = {events_query,
                               reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDispatch*)>(site_addref),
                               reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDispatch*)>(site_release),
                               dispatch_count,
                               dispatch_info,
                               dispatch_names,
                               events_invoke};

// The extended control: the script control's own properties by name.
HRESULT STDMETHODCALLTYPE extended_names(IDispatch* self, const IID*, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return owner_of(self) ? KvOleExtendedIds(names, count, ids) : E_FAIL;
}
HRESULT STDMETHODCALLTYPE extended_invoke(IDispatch* self, DISPID id, const IID* iid, LCID, WORD flags,
                                          DISPPARAMS* params, VARIANT* result, void*, UINT*) {
  KVOLECONTROL* c = owner_of(self);
  // The IID and flags are passed on unchecked, unlike in the ambient and event calls, which test
  // them before they reach the control.
  return c ? KVOLECONTROL_ExtendedInvoke(c, id, iid, flags, params, result) : E_FAIL;
}
const IDispatchVtbl kExtended = {SITE_UNKNOWN(IDispatch), dispatch_count, dispatch_info, extended_names,
                                 extended_invoke};

// ---- Document site (active documents) -------------------------------------

// The view state the document saved with the control, from its start, with
// a reference; null when the control keeps none.
IStream* saved_view_state(KVOLECONTROL* c) {
  IStream* state = c->document_stream;
  if (state == nullptr) return nullptr;
  const LARGE_INTEGER start{};
  // The stream may stand wherever its last use left it, and the view would read from there. If it
  // cannot be rewound it is treated as having no state.
  if (FAILED(state->lpVtbl->Seek(state, start, STREAM_SEEK_SET, nullptr))) return nullptr;
  // The caller owns this reference; document_activate gives it back on success and failure alike.
  state->lpVtbl->AddRef(state);
  return state;
}

// The document's view shown in the control: the one given (placed in the
// control's in-place site, with the saved view state), else the one kept,
// else a new one the document makes; kept, UI-active, at the control's
// rectangle and shown.
HRESULT STDMETHODCALLTYPE document_activate(IOleDocumentSite* self, IOleDocumentView* view) {
  KVOLECONTROL* c = owner_of(self);
  if (!c) return E_FAIL;
  IStream* state = saved_view_state(c);
  auto* site = reinterpret_cast<IOleInPlaceSite*>(&c->inplace_site);
  HRESULT hr = S_OK;
  if (view != nullptr) {
    view->lpVtbl->AddRef(view);
    // The site is set before the view state is applied, so the view already has its place in the
    // control when it reads the state.
    view->lpVtbl->SetInPlaceSite(view, site);
    if (state != nullptr) view->lpVtbl->ApplyViewState(view, state);
  } else if (c->document_view != nullptr) {
    view = c->document_view;
    // Taken so that each of the three branches leaves view with one reference of its own, which
    // the shared code below then keeps or drops. The kept view is not given its site or state
    // again.
    view->lpVtbl->AddRef(view);
  } else {
    IOleDocument* document = nullptr;
    if (c->object == nullptr ||
        FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleDocument, reinterpret_cast<void**>(&document))) ||
        document == nullptr) {
      hr = E_FAIL;
    } else {
      // CreateView takes the site and the state itself, so a new view needs neither of the calls
      // made for a given one. Its reference comes from the document.
      if (FAILED(document->lpVtbl->CreateView(document, site, state, 0, &view)) || view == nullptr) {
        view = nullptr;
        hr = E_OUTOFMEMORY;
      }
      document->lpVtbl->Release(document);
    }
  }
  if (state != nullptr) state->lpVtbl->Release(state);
  if (FAILED(hr)) return hr;
  // The control keeps the reference taken above.
  if (c->document_view != view) {
    if (c->document_view != nullptr) c->document_view->lpVtbl->Release(c->document_view);
    c->document_view = view;
  } else {
    view->lpVtbl->Release(view);
  }
  view->lpVtbl->UIActivate(view, TRUE);
  RECT r{};
  KVOLECONTROL_SiteGetControlRect(c, 0, &r);
  view->lpVtbl->SetRect(view, &r);
  view->lpVtbl->Show(view, TRUE);
  return S_OK;
}
const IOleDocumentSiteVtbl kDocumentSite = {SITE_UNKNOWN(IOleDocumentSite), document_activate};

// Pairs a site member of the control with its function table. The table is an untyped pointer
// because each interface has its own vtable type.
struct SiteTable {
  KvOleSiteObject KVOLECONTROL::*site;
  const void* table;
};
// Construction and detaching both walk this list. A site added to the control needs an entry here,
// or it gets neither a table nor an owner and is not cut off when the control goes.
const SiteTable kSites[] = {
    {&KVOLECONTROL::advise_sink, &kAdviseSink},
    {&KVOLECONTROL::client_site, &kClientSite},
    {&KVOLECONTROL::document_site, &kDocumentSite},
    {&KVOLECONTROL::frame, &kFrame},
    {&KVOLECONTROL::ui_window, &kDocument},
    {&KVOLECONTROL::inplace_site, &kInPlaceSite},
    {&KVOLECONTROL::drop_source, &KvOleDropSourceTable},
    {&KVOLECONTROL::link_container, &KvOleLinkContainerTable},
    {&KVOLECONTROL::control_site, &kControlSite},
    {&KVOLECONTROL::property_sink, &kPropertySink},
    {&KVOLECONTROL::ambient_dispatch, &kAmbient},
    {&KVOLECONTROL::event_sink, &kEvents},
    {&KVOLECONTROL::simple_frame_site, &kSimpleFrameSite},
    {&KVOLECONTROL::extended_dispatch, &kExtended},
    {&KVOLECONTROL::drop_target_site, &KvOleDropTargetTable},
};

}  // namespace

// Raises the site's own count even without an owner and then answers 0; site_addref tests the
// owner first and so never gets that far. Balanced by site_release.
ULONG KVOLECONTROL_AddRefSite(KvOleSiteObject* site) {
  ++site->refs;
  return site->owner ? KVOLECONTROL_AddRefContainer(site->owner) : 0;
}

// Gives each site its table and its owner and sets the other members to 0. This overwrites the
// counts, so it has to run before any site pointer is handed out.
void KVOLECONTROL_ConstructSites(KVOLECONTROL* self) {
  for (const SiteTable& s : kSites) self->*s.site = KvOleSiteObject{s.table, self, 0, 0};
}

// Only the owner is cleared. The tables stay, so a late call from an object still lands in the
// site's method and gets its failure answer, as long as the control's memory exists. Releases that
// come later no longer lower the container count.
void KVOLECONTROL_DetachSites(KVOLECONTROL* self) {
  for (const SiteTable& s : kSites) (self->*s.site).owner = nullptr;
}

void KVOLECONTROL_DetachStorage(KVOLECONTROL* self) {
  if (self->attached_storage) KVOLESTORAGE_DetachControl(self->attached_storage, self);
}
