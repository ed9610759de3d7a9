// The interfaces an embedding host hands the context services, kept in the
// service object's handle field: COM-style tables of stdcall methods, the
// first three those of IUnknown. Texts a provider answers stay its own (the
// runtime copies them); an array it answers is made in the session and
// handed over.
#pragma once

#include <guiddef.h>
#include <stdint.h>
#include <windef.h>

#include "core/api/obthis.h"

struct OB_NARRAY;
struct OB_OBJECT;

// Any of them, as far as releasing it goes.
struct KvUnknown;
struct KvUnknownVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KvUnknown*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KvUnknown*);
  ULONG(STDMETHODCALLTYPE* Release)(KvUnknown*);
};
struct KvUnknown {
  const KvUnknownVtbl* vtbl;
};

// The host's answers to the context-information routines, in the order of
// their slots 22-29.
struct KvContextInfoProvider;
struct KvContextInfoProviderVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KvContextInfoProvider*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KvContextInfoProvider*);
  ULONG(STDMETHODCALLTYPE* Release)(KvContextInfoProvider*);
  HRESULT(STDMETHODCALLTYPE* GetName)(KvContextInfoProvider*, obThis*, const char** out);
  HRESULT(STDMETHODCALLTYPE* GetShortName)(KvContextInfoProvider*, obThis*, const char** out);
  HRESULT(STDMETHODCALLTYPE* GetCompanyName)(KvContextInfoProvider*, obThis*, const char** out);
  HRESULT(STDMETHODCALLTYPE* GetVersionName)(KvContextInfoProvider*, obThis*, const char** out);
  HRESULT(STDMETHODCALLTYPE* GetMajorVersion)(KvContextInfoProvider*, obThis*, int32_t* out);
  HRESULT(STDMETHODCALLTYPE* GetMinorVersion)(KvContextInfoProvider*, obThis*, int32_t* out);
  HRESULT(STDMETHODCALLTYPE* GetFixesVersion)(KvContextInfoProvider*, obThis*, int32_t* out);
  HRESULT(STDMETHODCALLTYPE* GetHostObject)(KvContextInfoProvider*, obThis*, OB_OBJECT** out);
};
struct KvContextInfoProvider {
  const KvContextInfoProviderVtbl* vtbl;
};

// The host's keyword table: the values of a name as a new unbounded string
// array.
struct KvKeywordProvider;
struct KvKeywordProviderVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KvKeywordProvider*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KvKeywordProvider*);
  ULONG(STDMETHODCALLTYPE* Release)(KvKeywordProvider*);
  HRESULT(STDMETHODCALLTYPE* GetContextKeywords)(KvKeywordProvider*, obThis*, const char* name, OB_NARRAY** out);
};
struct KvKeywordProvider {
  const KvKeywordProviderVtbl* vtbl;
};
