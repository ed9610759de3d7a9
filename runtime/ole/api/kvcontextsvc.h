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

// The host's service lookup, asked before the runtime's own: a new
// instance of the service of that name.
struct KvServiceProvider;
struct KvServiceProviderVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KvServiceProvider*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KvServiceProvider*);
  ULONG(STDMETHODCALLTYPE* Release)(KvServiceProvider*);
  HRESULT(STDMETHODCALLTYPE* GetService)(KvServiceProvider*, obThis*, const char* name, OB_OBJECT* caller,
                                         OB_OBJECT** out);
};
struct KvServiceProvider {
  const KvServiceProviderVtbl* vtbl;
};

// The host's internet access, kept in the internet service's field 2.
struct KvInternetProvider;
struct KvInternetProviderVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(KvInternetProvider*, const GUID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(KvInternetProvider*);
  ULONG(STDMETHODCALLTYPE* Release)(KvInternetProvider*);
  HRESULT(STDMETHODCALLTYPE* GetURL)(KvInternetProvider*, obThis*, const char* url, OB_OBJECT* result);
  HRESULT(STDMETHODCALLTYPE* PostURL)(KvInternetProvider*, obThis*, const char* url, const void* data,
                                      uint32_t length, const char* headers, OB_OBJECT* result);
  HRESULT(STDMETHODCALLTYPE* HyperlinkToURL)(KvInternetProvider*, obThis*, const char* url);
};
struct KvInternetProvider {
  const KvInternetProviderVtbl* vtbl;
};

extern "C" {
// Installs the session's host provider (null: none), releasing the one
// before and adding a reference to the new one.
KVEXPORT void KVAPI ob_set_session_icontext(obThis* ctx, KvServiceProvider* provider);
}

// The session's host provider (borrowed), or null.
KvServiceProvider* kvole_session_provider(obThis* ctx);

// The service of that name for the calling instance: the host provider's
// answer, else the runtime's own. 1 with the new instance, 0 when no
// provider made one, -1 when there is no provider to ask.
int32_t kvole_context_service(obThis* ctx, const char* name, OB_OBJECT* caller, OB_OBJECT** out);

// The automation server's host provider: "Keyword" and
// "ContextInformation" answered as a component of the kind of
// transaction server the runtime runs under. Count 0 after creation; null
// when no memory is left.
KvServiceProvider* kvole_new_automation_provider();
