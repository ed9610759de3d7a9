// The slots both site classes share: the interface query, the interlocked
// reference count, the deleting destructor, and "not implemented" for the
// operations a class leaves out.
#include <stdlib.h>
#include <string.h>

#include "ole_local.h"

namespace rzole {

namespace {

bool same_iid(const IID* a, const IID* b) { return memcmp(a, b, sizeof *a) == 0; }

HRESULT STDMETHODCALLTYPE none(KvOleSiteCallbacks*, int32_t* status) {
  if (status) *status = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE none_value(KvOleSiteCallbacks*, uint32_t, int32_t* status) {
  if (status) *status = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE none_two(KvOleSiteCallbacks*, uint32_t, uint32_t, int32_t* status) {
  if (status) *status = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE none_rect(KvOleSiteCallbacks*, RECT*, int32_t* status) {
  if (status) *status = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE none_window(KvOleSiteCallbacks*, HWND*, int32_t* status) {
  if (status) *status = 0;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE none_int(KvOleSiteCallbacks*, int32_t*, int32_t* status) {
  if (status) *status = 0;
  return E_NOTIMPL;
}

template <int32_t Answer>
HRESULT STDMETHODCALLTYPE fixed_answer(KvOleSiteCallbacks*, int32_t* out, int32_t* status) {
  *status = 0;
  *out = Answer;
  return S_OK;
}

// Every slot of the table from 3 to 58 by its shape.
template <typename Op>
void fill(Op* slots, size_t n, Op value) {
  for (size_t i = 0; i < n; ++i) slots[i] = value;
}

}  // namespace

HRESULT STDMETHODCALLTYPE site_query(KvOleSiteCallbacks* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid || (!same_iid(iid, &IID_KvOleSiteCallbacks) && !same_iid(iid, &IID_IUnknown))) return E_NOINTERFACE;
  *out = self;
  self->lpVtbl->AddRef(self);
  return S_OK;
}

ULONG STDMETHODCALLTYPE site_add_ref(KvOleSiteCallbacks* self) {
  return (ULONG)__atomic_add_fetch(&site_of(self)->refs, 1, __ATOMIC_ACQ_REL);
}

ULONG STDMETHODCALLTYPE site_release(KvOleSiteCallbacks* self) {
  const int32_t left = __atomic_sub_fetch(&site_of(self)->refs, 1, __ATOMIC_ACQ_REL);
  if (left == 0) {
    self->lpVtbl->Destroy(self, 1);
    return 0;
  }
  return (ULONG)left;
}

void site_table_base(KvOleSiteCallbacksVtbl* t,
                     void*(STDMETHODCALLTYPE* destroy)(KvOleSiteCallbacks* self, uint32_t flags)) {
  t->QueryInterface = site_query;
  t->AddRef = site_add_ref;
  t->Release = site_release;
  t->Invalidate = t->OnInPlaceDeactivated = none;
  fill(t->NotifyContainer, 8, none_value);
  fill(t->SetDragCursor, 3, none_value);
  t->ResetDragCursor = t->UIActivated = t->UIDeactivated = t->DeactivateInPlace = none;
  t->OnFrameTranslateAccelerator = t->GetAcceleratorTable = none_two;
  t->OnInPlaceActivate = t->OnInPlaceDeactivating = t->OnDeactivateAndUndo = t->OnDiscardUndoState = none;
  t->OnScroll = t->OnInPlaceSetFocus = t->Reserved27 = t->ObjectCleared = none;
  t->Reserved28 = t->SetObjectRect = t->SetDocBorderSpace = t->OnEnableModeless = none_value;
  t->OnSetStatusText = t->OnContextSensitiveHelp = t->RequestFrameBorderSpace = none_value;
  t->RequestDocBorderSpace = t->GetContainerMenus = t->IsUserMode = none_value;
  t->GetForeColor = t->GetBackColor = t->GetFont = t->GetTextAlign = none_value;
  t->SetFrameBorderSpace = t->GetFrameBorder = t->GetDocBorder = t->GetClipRect = none_rect;
  fill(t->GetControlRect, 2, none_rect);
  t->GetContainerWindow = t->GetControlWindow = t->GetFrameWindow = none_window;
  t->IsMDIFrame = t->CountContainerMenus = t->GetDesignFlag = t->QueryActivateWhenVisible = none_int;
  fill(t->IsDesignMode, 2, none_int);
  // Both classes answer slots 53 and 58 alike.
  t->GetDesignFlag = fixed_answer<0>;
  t->QueryActivateWhenVisible = fixed_answer<1>;
  t->Destroy = destroy;
}

void* site_destroy(KvOleSiteCallbacks* self, uint32_t flags, const KvOleSiteCallbacksVtbl* own) {
  self->lpVtbl = own;
  if (flags & 1) free(self);
  return self;
}

RZ_OLE_SITE* site_build(void* memory, const KvOleSiteCallbacksVtbl* table, void* target, RZ_INSTANCE* in,
                        void* control) {
  auto* site = static_cast<RZ_OLE_SITE*>(memory);
  site->vtbl = table;
  site->refs = 0;
  site->target = target;
  site->instance = in;
  KVROI_ControlSetIROIClientSite(control, reinterpret_cast<KvOleSiteCallbacks*>(site));
  return site;
}

}  // namespace rzole
