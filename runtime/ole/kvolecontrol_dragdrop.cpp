// A control's object dragged from its window and objects dropped onto it:
// the control's drop source and drop target (sub-objects that count their
// references and never free), its registration as a drop target, and the
// drag of a snapshot of its object.
#include "ole/kvoledragdata.h"
#include "ole/kvoleobject_local.h"

namespace {

// Failures are negative and the two drag outcomes positive, which leaves 0 for a drop that was not
// a move.
constexpr int32_t kNoWindow = -6081, kNoDataObject = -6085, kMoved = 4002, kCancelled = 4001;

// An interface pointer handed to OLE is the address of the sub-object itself, so a cast leads from
// a call's self back to its count and owner.
KvOleSiteObject* sub_of(const void* self) { return reinterpret_cast<KvOleSiteObject*>(const_cast<void*>(self)); }
KVOLECONTROL* owner_of(const void* self) { return sub_of(self)->owner; }

// The control stores the pointer as a number. 0 means that no drag is accepted over it, and
// target_over, target_leave and target_drop all test for that.
IDataObject* held(const KVOLECONTROL* c) {
  return reinterpret_cast<IDataObject*>(static_cast<uintptr_t>(c->drag_data));
}
// Gives back the reference that target_enter took. With nothing held it only writes 0 again, so
// callers need no check first.
void release_held(KVOLECONTROL* c) {
  if (IDataObject* data = held(c)) data->lpVtbl->Release(data);
  c->drag_data = 0;
}

// Move without Control, copy with it, link with Control and Shift.
DWORD effect_of_keys(DWORD keys) {
  // Shift alone still moves: the link needs both keys.
  if (!(keys & MK_CONTROL)) return DROPEFFECT_MOVE;
  return (keys & MK_SHIFT) ? DROPEFFECT_LINK : DROPEFFECT_COPY;
}

// A window-side callback's answer and out word, or E_NOTIMPL without one.
template <typename Call>
HRESULT ask_site(KVOLECONTROL* c, int32_t* out, Call call) {
  *out = 0;
  KvOleSiteCallbacks* site = nullptr;
  c->ops->GetIROIControlSite(c, &site);
  // Without a site the caller sees 0 in *out and a failure code, so its FAILED test covers a
  // missing site and a failing callback alike.
  if (site == nullptr) return E_NOTIMPL;
  const HRESULT hr = call(site, out);
  site->lpVtbl->Release(site);
  return hr;
}
HRESULT notify(KVOLECONTROL* c, int entry, uint32_t code, int32_t* out) {
  return ask_site(c, out, [&](KvOleSiteCallbacks* s, int32_t* o) { return s->lpVtbl->NotifyContainer[entry](s, code, o); });
}

HRESULT STDMETHODCALLTYPE count_query(IUnknown* self, const IID* iid, void** out, const IID* own) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, own)) return E_NOINTERFACE;
  ++sub_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE count_addref(IUnknown* self) { return static_cast<ULONG>(++sub_of(self)->refs); }
ULONG STDMETHODCALLTYPE count_release(IUnknown* self) {
  KvOleSiteObject* s = sub_of(self);
  // The count stops at 0, so a surplus Release does not turn it negative.
  return static_cast<ULONG>(s->refs > 0 ? --s->refs : 0);
}

// ---- the drop source ------------------------------------------------------

HRESULT STDMETHODCALLTYPE source_query(IDropSource* self, const IID* iid, void** out) {
  return count_query(reinterpret_cast<IUnknown*>(self), iid, out, &IID_IDropSource);
}
// Escape is tested first, so it cancels even when the left button is released in the same call.
HRESULT STDMETHODCALLTYPE source_continue(IDropSource*, BOOL escape, DWORD keys) {
  if (escape) return DRAGDROP_S_CANCEL;
  if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE source_feedback(IDropSource* self, DWORD effect) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr || c->site == nullptr) return DRAGDROP_S_USEDEFAULTCURSORS;
  // The window side's entries: copy, move, link.
  int entry;
  // Move is tested before copy and copy before link, so an effect with several bits takes one
  // entry: move and copy together use entry 1.
  if (effect & DROPEFFECT_MOVE) entry = 1;
  else if (effect & DROPEFFECT_COPY) entry = 0;
  else if (effect & DROPEFFECT_LINK) entry = 2;
  else return DRAGDROP_S_USEDEFAULTCURSORS;
  int32_t set = 0;
  ask_site(c, &set, [&](KvOleSiteCallbacks* s, int32_t* o) { return s->lpVtbl->SetDragCursor[entry](s, effect, o); });
  // set stays 0 when there is no site, which also leaves the cursor to OLE.
  return set > 0 ? S_OK : DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- the drop target ------------------------------------------------------

HRESULT STDMETHODCALLTYPE target_query(IDropTarget* self, const IID* iid, void** out) {
  return count_query(reinterpret_cast<IUnknown*>(self), iid, out, &IID_IDropTarget);
}

// Decides whether the drag is accepted. Only the path to the end stores the data object, and a
// drag without it gets no effect from target_over and E_FAIL from target_drop.
HRESULT STDMETHODCALLTYPE target_enter(IDropTarget* self, IDataObject* data, DWORD keys, POINT, DWORD* effect) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr || effect == nullptr) return E_FAIL;
  release_held(c);
  // The control refuses its own object. The flag is up for the whole of KVOLECONTROL_DoDragDrop,
  // and nothing is held at this point.
  if (c->drag_started_here) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  int32_t answer = 0;
  if (FAILED(notify(c, 0, 2, &answer))) return S_OK;
  if (answer < 0) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  *effect = effect_of_keys(keys);
  HWND window = nullptr;
  if (KVOLECONTROL_SiteGetControlWindow(c, &window) < 0 || window == nullptr) return E_FAIL;
  // This reference lasts until release_held, so the pointer stays valid between the calls of one
  // drag.
  if (data != nullptr) data->lpVtbl->AddRef(data);
  c->drag_data = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
  // Brings the window to the top without moving or resizing it, then paints what is pending at
  // once, before the drag goes on.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  UpdateWindow(window);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE target_over(IDropTarget* self, DWORD keys, POINT, DWORD* effect) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr || effect == nullptr) return E_FAIL;
  if (held(c) == nullptr) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  int32_t answer = 0;
  if (FAILED(notify(c, 1, 3, &answer))) return S_OK;
  *effect = answer < 0 ? DROPEFFECT_NONE : effect_of_keys(keys);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE target_leave(IDropTarget* self) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr) return E_FAIL;
  int32_t answer = 0;
  // When the callback fails the data stays held; the next target_enter releases it.
  if (held(c) != nullptr && SUCCEEDED(notify(c, 2, 4, &answer))) release_held(c);
  return S_OK;
}

// The held pointer only proves that target_enter accepted the drag; the new object is made from
// the data passed to this call.
HRESULT STDMETHODCALLTYPE target_drop(IDropTarget* self, IDataObject* data, DWORD keys, POINT, DWORD* effect) {
  KVOLECONTROL* c = owner_of(self);
  if (c == nullptr || effect == nullptr) return E_FAIL;
  *effect = DROPEFFECT_NONE;
  if (held(c) == nullptr) return E_FAIL;
  release_held(c);
  int32_t answer = 0;
  if (FAILED(ask_site(c, &answer, [](KvOleSiteCallbacks* s, int32_t* o) { return s->lpVtbl->ResetDragCursor(s, o); })) ||
      answer < 0)
    return S_OK;
  // The same test as the link case of effect_of_keys, so the object made and the effect reported
  // agree.
  const bool link = (keys & (MK_SHIFT | MK_CONTROL)) == (MK_SHIFT | MK_CONTROL);
  int32_t done = 0;
  KVOLECONTROL_Close(c, 1, &done);
  if (data == nullptr || KvOleCreateFromData(c, data, link ? 1 : 0) != 0) return E_FAIL;
  KVOLECONTROL_SetHostNames(c);
  KVOLECONTROL_Invalidate(c);
  KVOLECONTROL_SiteNotify(c, 6);
  *effect = effect_of_keys(keys);
  return S_OK;
}

}  // namespace

const IDropSourceVtbl KvOleDropSourceTable = {
    source_query, reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDropSource*)>(count_addref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDropSource*)>(count_release), source_continue, source_feedback};
const IDropTargetVtbl KvOleDropTargetTable = {
    target_query, reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDropTarget*)>(count_addref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDropTarget*)>(count_release), target_enter, target_over, target_leave,
    target_drop};

// Brings the registration in line with c->drop_target. drag_registered records what was done, so
// repeated calls neither register nor revoke twice.
int32_t KVOLECONTROL_ApplyDropTarget(KVOLECONTROL* c) {
  HWND window = nullptr;
  if (KVOLECONTROL_SiteGetControlWindow(c, &window) < 0 || window == nullptr) return kNoWindow;
  auto* target = reinterpret_cast<IDropTarget*>(&c->drop_target_site);
  if (c->drop_target) {
    if (c->drag_registered) return 0;
    // The external lock keeps the target connected while it is registered. It is taken before the
    // registration and undone if that fails; drag_registered then stays 0 and a later call tries
    // again.
    CoLockObjectExternal(reinterpret_cast<IUnknown*>(target), TRUE, FALSE);
    if (FAILED(RegisterDragDrop(window, target))) {
      CoLockObjectExternal(reinterpret_cast<IUnknown*>(target), FALSE, TRUE);
      return 0;
    }
    c->drag_registered = 1;
    return 0;
  }
  release_held(c);
  if (c->drag_registered) {
    RevokeDragDrop(window);
    CoLockObjectExternal(reinterpret_cast<IUnknown*>(target), FALSE, TRUE);
    c->drag_registered = 0;
  }
  return 0;
}

int32_t KVOLECONTROL_DoDragDrop(KVOLECONTROL* c) {
  // Raised before the drag loop, because target_enter can be called from inside DoDragDrop; both
  // exits lower it.
  c->drag_started_here = 1;
  IDataObject* data = nullptr;
  if (FAILED(KvOleDragData_New(c->object, c->storage, &data)) || data == nullptr) {
    c->drag_started_here = 0;
    return kNoDataObject;
  }
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr =
      DoDragDrop(data, reinterpret_cast<IDropSource*>(&c->drop_source), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  data->lpVtbl->Release(data);
  const bool moved = hr == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE;
  int32_t code;
  if (hr == DRAGDROP_S_DROP) code = moved ? kMoved : 0;
  else if (hr == DRAGDROP_S_CANCEL) code = kCancelled;
  else code = SUCCEEDED(hr) ? 0 : static_cast<int32_t>(hr);
  // After a move the object lives at the target, so the control closes its own. A drop with a copy
  // effect returns 0 and keeps it.
  if (moved) {
    int32_t done = 0;
    KVOLECONTROL_Close(c, 1, &done);
  }
  c->drag_started_here = 0;
  return code;
}
