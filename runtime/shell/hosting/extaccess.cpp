// The external-access automation objects: what the three classes share
// (references, the type information of their interface and dispatch
// through it, the bound window, texts across BSTR) and the entry class,
// which answers questions about any window of the process and makes the
// access objects bound to one control window.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "extaccess_local.h"
#include "fnx.h"
#include "fnx_local.h"
#include "kvoleguids.h"
#include "kvsysclass.h"
#include "ole/api/kvolevariant.h"

namespace {

bool same(const GUID* a, const GUID& b) { return a && memcmp(a, &b, sizeof(GUID)) == 0; }

// The type information of the object's interface from the registered
// library, loaded on first need; a failure is answered and tried again on
// the next call.
HRESULT type_info(ExtAccessObject* self) {
  if (self->info) return S_OK;
  ITypeLib* lib = nullptr;
  HRESULT hr = LoadRegTypeLib(&KVOLE_GUID_EXTACCESSLIB, 1, 0, 9, &lib);
  if (FAILED(hr)) return hr;
  hr = lib->lpVtbl->GetTypeInfoOfGuid(lib, self->clsid, &self->info);
  lib->lpVtbl->Release(lib);
  if (FAILED(hr)) self->info = nullptr;
  return hr;
}

// The runtime's version: major, minor, fixes, build and flags.
constexpr LONG kVersion[] = {7, 0, 3, 10135, 0x20010};

HRESULT STDMETHODCALLTYPE version(ExtAccessObject*, float* out) {
  extaccess_put(out, (float)kVersion[0] + (float)kVersion[1] * 0.1f);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_version(ExtAccessObject*, LONG* major, LONG* minor, LONG* fixes, LONG* build,
                                      LONG* flags, VARIANT_BOOL* done) {
  extaccess_put(major, kVersion[0]);
  extaccess_put(minor, kVersion[1]);
  extaccess_put(fixes, kVersion[2]);
  extaccess_put(build, kVersion[3]);
  extaccess_put(flags, kVersion[4]);
  extaccess_put(done, VARIANT_TRUE);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE is_korv_object(ExtAccessObject*, LONG window, VARIANT_BOOL* yes) {
  extaccess_put(yes, extaccess_flag(FNX_IsKorvObject(extaccess_handle(window)) == 1));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE object_class_name(ExtAccessObject*, LONG window, BSTR* name) {
  if (!name) return S_OK;
  char text[64] = "";
  *name = FNX_ObjectClassName(extaccess_handle(window), text, sizeof text) > 0 ? extaccess_bstr(text) : nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE object_iunknown(ExtAccessObject*, LONG window, IUnknown** out) {
  if (!out) return S_OK;
  void* unknown = nullptr;
  *out = FNX_ObjectIUnknown(extaccess_handle(window), &unknown) == 1 ? static_cast<IUnknown*>(unknown) : nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE create_access_object(ExtAccessObject*, LONG window, BSTR class_text, IDispatch** out,
                                               VARIANT_BOOL* done) {
  extaccess_put(out, nullptr);
  extaccess_put(done, VARIANT_FALSE);
  if (!out || FNX_IsKorvObject(extaccess_handle(window)) != 1 || !class_text) return S_OK;
  CLSID clsid;
  if (FAILED(CLSIDFromString(class_text, &clsid)) && FAILED(CLSIDFromProgID(class_text, &clsid))) return S_OK;
  ExtAccessObject* made = nullptr;
  if (same(&clsid, KVOLE_GUID_ROWSCRIBERACCESS) || same(&clsid, KVOLE_GUID_RICHTEXTACCESS)) made = extaccess_new(clsid);
  if (!made) return S_OK;
  if (!extaccess_attach(made, window)) {
    extaccess_release(made);
    return S_OK;
  }
  *out = reinterpret_cast<IDispatch*>(made);
  extaccess_put(done, VARIANT_TRUE);
  return S_OK;
}

}  // namespace

const void* const kExtAccessSlots[] = {EXTACCESS_DISPATCH_SLOTS,
                                       (const void*)version,
                                       (const void*)get_version,
                                       (const void*)is_korv_object,
                                       (const void*)object_class_name,
                                       (const void*)object_iunknown,
                                       (const void*)create_access_object};

ExtAccessObject* extaccess_new(const GUID& clsid) {
  const void* const* slots;
  const GUID* id;
  uint16_t window_class = 0;
  if (same(&clsid, KVOLE_GUID_EXTACCESS)) {
    slots = kExtAccessSlots;
    id = &KVOLE_GUID_EXTACCESS;
  } else if (same(&clsid, KVOLE_GUID_ROWSCRIBERACCESS)) {
    slots = kRowscriberAccessSlots;
    id = &KVOLE_GUID_ROWSCRIBERACCESS;
    window_class = KV_SYSCLASS_ROWSCRIBER;
  } else if (same(&clsid, KVOLE_GUID_RICHTEXTACCESS)) {
    slots = kRichTextAccessSlots;
    id = &KVOLE_GUID_RICHTEXTACCESS;
    window_class = KV_SYSCLASS_RICHTEXTEDIT;
  } else {
    return nullptr;
  }
  ExtAccessObject* self = new (std::nothrow) ExtAccessObject;
  if (!self) return nullptr;
  self->vtbl = slots;
  self->refs = 1;
  self->info = nullptr;
  self->clsid = id;
  self->window_class = window_class;
  self->window = nullptr;
  return self;
}

HRESULT STDMETHODCALLTYPE extaccess_qi(ExtAccessObject* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid || !(same(iid, *self->clsid) || same(iid, IID_IDispatch) || same(iid, IID_IUnknown)))
    return E_NOINTERFACE;
  extaccess_add_ref(self);
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE extaccess_add_ref(ExtAccessObject* self) { return (ULONG)++self->refs; }

ULONG STDMETHODCALLTYPE extaccess_release(ExtAccessObject* self) {
  const LONG left = --self->refs;
  if (left == 0) {
    if (self->info) self->info->lpVtbl->Release(self->info);
    delete self;
  }
  return (ULONG)left;
}

HRESULT STDMETHODCALLTYPE extaccess_type_info_count(ExtAccessObject* self, UINT* count) {
  const HRESULT hr = type_info(self);
  if (count) *count = SUCCEEDED(hr) ? 1 : 0;
  return hr;
}

HRESULT STDMETHODCALLTYPE extaccess_type_info(ExtAccessObject* self, UINT, LCID, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const HRESULT hr = type_info(self);
  if (SUCCEEDED(hr)) {
    self->info->lpVtbl->AddRef(self->info);
    *out = self->info;
  }
  return hr;
}

HRESULT STDMETHODCALLTYPE extaccess_ids_of_names(ExtAccessObject* self, const IID*, LPOLESTR* names, UINT count,
                                                 LCID, DISPID* ids) {
  const HRESULT hr = type_info(self);
  return FAILED(hr) ? hr : self->info->lpVtbl->GetIDsOfNames(self->info, names, count, ids);
}

HRESULT STDMETHODCALLTYPE extaccess_invoke(ExtAccessObject* self, DISPID id, const IID*, LCID, WORD flags,
                                           DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* bad_arg) {
  const HRESULT hr = type_info(self);
  return FAILED(hr) ? hr
                    : self->info->lpVtbl->Invoke(self->info, self, id, flags, params, result, exception, bad_arg);
}

HWND extaccess_window_of_class(LONG window, uint16_t window_class) {
  const HWND handle = extaccess_handle(window);
  const FN_CTLDATA* rec = fnx_record(handle);
  return window_class && rec && rec->class_id == window_class ? handle : nullptr;
}

HWND extaccess_bound(const ExtAccessObject* self) {
  return self->window ? extaccess_window_of_class((LONG)(intptr_t)self->window, self->window_class) : nullptr;
}

bool extaccess_attach(ExtAccessObject* self, LONG window) {
  self->window = extaccess_window_of_class(window, self->window_class);
  return self->window != nullptr;
}

BSTR extaccess_bstr(const char* text) { return text && *text ? KVOLE_TextToBstr(text) : nullptr; }

std::string extaccess_text(BSTR text) {
  if (!text) return std::string();
  // A UTF-16 unit is at most two bytes of the runtime's text.
  std::vector<char> buffer(SysStringLen(text) * 2 + 1);
  KVOLE_WideToBuffer(text, buffer.data(), (uint32_t)buffer.size());
  return buffer.data();
}
