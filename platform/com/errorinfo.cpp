// The error object: source, description, help file and context of a
// failure, set by a server on its thread and taken by the caller.
#include <string.h>

#include <atomic>
#include <new>

#include <stddef.h>

#include "com_local.h"
#include "objbase.h"
#include "oleauto.h"

const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ISupportErrorInfo = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

namespace {

// One object behind both interfaces: the reading one first.
struct ErrorObject {
  IErrorInfo read;
  ICreateErrorInfo write;
  std::atomic<ULONG> refs{1};
  GUID guid{};
  BSTR source = nullptr;
  BSTR description = nullptr;
  BSTR help_file = nullptr;
  DWORD help_context = 0;
};

ErrorObject* of(IErrorInfo* self) { return reinterpret_cast<ErrorObject*>(self); }
ErrorObject* of(ICreateErrorInfo* self) {
  return reinterpret_cast<ErrorObject*>(reinterpret_cast<BYTE*>(self) - offsetof(ErrorObject, write));
}

HRESULT query(ErrorObject* e, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid) return E_INVALIDARG;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IErrorInfo))
    *out = &e->read;
  else if (IsEqualGUID(iid, &IID_ICreateErrorInfo))
    *out = &e->write;
  else
    return E_NOINTERFACE;
  ++e->refs;
  return S_OK;
}

ULONG add_ref(ErrorObject* e) { return ++e->refs; }

ULONG release(ErrorObject* e) {
  ULONG left = --e->refs;
  if (left == 0) {
    SysFreeString(e->source);
    SysFreeString(e->description);
    SysFreeString(e->help_file);
    delete e;
  }
  return left;
}

HRESULT copy_out(BSTR text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
  return text && !*out ? E_OUTOFMEMORY : S_OK;
}

HRESULT replace(BSTR* field, LPOLESTR text) {
  BSTR copy = text ? SysAllocString(text) : nullptr;
  if (text && !copy) return E_OUTOFMEMORY;
  SysFreeString(*field);
  *field = copy;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ReadQuery(IErrorInfo* s, const IID* iid, void** out) { return query(of(s), iid, out); }
ULONG STDMETHODCALLTYPE ReadAddRef(IErrorInfo* s) { return add_ref(of(s)); }
ULONG STDMETHODCALLTYPE ReadRelease(IErrorInfo* s) { return release(of(s)); }
HRESULT STDMETHODCALLTYPE GetGUID(IErrorInfo* s, GUID* g) {
  if (!g) return E_INVALIDARG;
  *g = of(s)->guid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetSource(IErrorInfo* s, BSTR* out) { return copy_out(of(s)->source, out); }
HRESULT STDMETHODCALLTYPE GetDescription(IErrorInfo* s, BSTR* out) { return copy_out(of(s)->description, out); }
HRESULT STDMETHODCALLTYPE GetHelpFile(IErrorInfo* s, BSTR* out) { return copy_out(of(s)->help_file, out); }
HRESULT STDMETHODCALLTYPE GetHelpContext(IErrorInfo* s, DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = of(s)->help_context;
  return S_OK;
}
const IErrorInfoVtbl kRead = {ReadQuery,   ReadAddRef,     ReadRelease, GetGUID,
                              GetSource,   GetDescription, GetHelpFile, GetHelpContext};

HRESULT STDMETHODCALLTYPE WriteQuery(ICreateErrorInfo* s, const IID* iid, void** out) {
  return query(of(s), iid, out);
}
ULONG STDMETHODCALLTYPE WriteAddRef(ICreateErrorInfo* s) { return add_ref(of(s)); }
ULONG STDMETHODCALLTYPE WriteRelease(ICreateErrorInfo* s) { return release(of(s)); }
HRESULT STDMETHODCALLTYPE SetGUID(ICreateErrorInfo* s, const GUID* g) {
  if (!g) return E_INVALIDARG;
  of(s)->guid = *g;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE SetSource(ICreateErrorInfo* s, LPOLESTR t) { return replace(&of(s)->source, t); }
HRESULT STDMETHODCALLTYPE SetDescription(ICreateErrorInfo* s, LPOLESTR t) { return replace(&of(s)->description, t); }
HRESULT STDMETHODCALLTYPE SetHelpFile(ICreateErrorInfo* s, LPOLESTR t) { return replace(&of(s)->help_file, t); }
HRESULT STDMETHODCALLTYPE SetHelpContext(ICreateErrorInfo* s, DWORD c) {
  of(s)->help_context = c;
  return S_OK;
}
const ICreateErrorInfoVtbl kWrite = {WriteQuery, WriteAddRef,    WriteRelease, SetGUID,
                                     SetSource,  SetDescription, SetHelpFile,  SetHelpContext};

thread_local IErrorInfo* t_error = nullptr;

}  // namespace

HRESULT WINAPI CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  auto* e = new (std::nothrow) ErrorObject;
  if (!e) {
    *pperrinfo = nullptr;
    return E_OUTOFMEMORY;
  }
  e->read.lpVtbl = &kRead;
  e->write.lpVtbl = &kWrite;
  *pperrinfo = &e->write;
  return S_OK;
}

HRESULT WINAPI SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  if (perrinfo) perrinfo->lpVtbl->AddRef(perrinfo);
  IErrorInfo* old = t_error;
  t_error = perrinfo;
  if (old) old->lpVtbl->Release(old);
  return S_OK;
}

HRESULT WINAPI GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = nullptr;
  if (dwReserved != 0) return E_INVALIDARG;
  *pperrinfo = t_error;
  t_error = nullptr;
  return *pperrinfo ? S_OK : S_FALSE;
}
