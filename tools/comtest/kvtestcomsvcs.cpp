// The stand-in component services library (kvtestcomsvcs.h): one object
// context for the process, in a transaction, its votes counted.
#include <atomic>

#include "kvtestcomsvcs.h"

namespace {

// Hands callers one statically allocated object context in the binary layout of a COM interface: a
// struct whose first member points at a function table. GetObjectContext counts a reference and
// returns the context; calls made through the table then land in the functions below, and the
// creation and vote calls raise the counters in g_counts. KvTestComsvcs_Counts copies those
// counters out, and KvTestComsvcs_Offer sets the switch that GetObjectContext reads.
struct Context;
struct ContextVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Context*, const IID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Context*);
  ULONG(STDMETHODCALLTYPE* Release)(Context*);
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(Context*, const CLSID*, const IID*, void**);
  HRESULT(STDMETHODCALLTYPE* SetComplete)(Context*);
  HRESULT(STDMETHODCALLTYPE* SetAbort)(Context*);
  HRESULT(STDMETHODCALLTYPE* EnableCommit)(Context*);
  HRESULT(STDMETHODCALLTYPE* DisableCommit)(Context*);
  BOOL(STDMETHODCALLTYPE* IsInTransaction)(Context*);
  BOOL(STDMETHODCALLTYPE* IsSecurityEnabled)(Context*);
  HRESULT(STDMETHODCALLTYPE* IsCallerInRole)(Context*, const char16_t*, BOOL*);
};
struct Context {
  // Must stay the first member, since callers find the function table at the start of the object.
  const ContextVtbl* vtbl;
  std::atomic<LONG> refs{0};
};

KVTESTCOMSVCS_COUNTS g_counts;
BOOL g_offer = TRUE;

// {51372AE0-CAE7-11CF-BE81-00AA00A2FA25}: the object context's interface.
const IID kObjectContext = {0x51372AE0, 0xCAE7, 0x11CF, {0xBE, 0x81, 0x00, 0xAA, 0x00, 0xA2, 0xFA, 0x25}};

HRESULT STDMETHODCALLTYPE Query(Context* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &kObjectContext)) return E_NOINTERFACE;
  ++self->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE AddRef(Context* self) { return (ULONG)++self->refs; }
// Reaching zero frees nothing: g_context has static storage, so the count is only the answer given
// to the caller.
ULONG STDMETHODCALLTYPE Release(Context* self) { return (ULONG)--self->refs; }
HRESULT STDMETHODCALLTYPE Create(Context*, const CLSID* clsid, const IID* iid, void** out) {
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
  // Counts successful creations alone; a failed CoCreateInstance passes its error through
  // uncounted.
  if (SUCCEEDED(hr)) ++g_counts.created;
  return hr;
}
HRESULT STDMETHODCALLTYPE Complete(Context*) { return ++g_counts.complete, S_OK; }
HRESULT STDMETHODCALLTYPE Abort(Context*) { return ++g_counts.abort, S_OK; }
HRESULT STDMETHODCALLTYPE Enable(Context*) { return ++g_counts.enable, S_OK; }
HRESULT STDMETHODCALLTYPE Disable(Context*) { return ++g_counts.disable, S_OK; }
BOOL STDMETHODCALLTYPE InTransaction(Context*) { return TRUE; }
BOOL STDMETHODCALLTYPE SecurityEnabled(Context*) { return FALSE; }
HRESULT STDMETHODCALLTYPE InRole(Context*, const char16_t*, BOOL* in_role) {
  if (in_role) *in_role = TRUE;
  return S_OK;
}

// Entries go by position, so their order has to match the fields of ContextVtbl.
const ContextVtbl kContextVtbl = {Query,  AddRef,  Release,       Create,          Complete, Abort,
                                  Enable, Disable, InTransaction, SecurityEnabled, InRole};
Context g_context{&kContextVtbl};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT WINAPI GetObjectContext(void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!g_offer) return E_FAIL;
  // With the switch off the call ends before this, leaving the count as it was and *out null.
  ++g_context.refs;
  *out = &g_context;
  return S_OK;
}

__attribute__((visibility("default"))) void WINAPI KvTestComsvcs_Counts(KVTESTCOMSVCS_COUNTS* out) {
  if (out) *out = g_counts;
}

__attribute__((visibility("default"))) void WINAPI KvTestComsvcs_Offer(BOOL offer) { g_offer = offer; }

}  // extern "C"
