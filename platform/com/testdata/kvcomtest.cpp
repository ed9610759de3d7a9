// The class library the class-store tests register: one class whose objects
// answer IDispatch with a value property (DISPID 0, a long it was made
// with), counted so that the library can say when it may be unloaded. It
// calls nothing of the platform: it stands for a library from elsewhere.
#include <string.h>

#include <atomic>

#include "objbase.h"
#include "oleauto.h"

namespace {

const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The class this library serves: {6B7C0001-4B56-11D2-9E31-0060084B5670}.
const CLSID kCounter = {0x6B7C0001, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// Compares the full 16 bytes; a GUID is 4 + 2 + 2 + 8 bytes with no padding, so equal ids have
// equal bytes.
bool same(const IID* a, const IID& b) { return memcmp(a, &b, sizeof b) == 0; }

struct Counter {
  // Must stay the first member: the methods receive an IDispatch* and cast it straight to
  // Counter*, which holds only while both share one address.
  IDispatch dispatch;
  // Starts at 1 for the creator's own reference, which FactoryCreate gives up before it returns.
  std::atomic<ULONG> refs{1};
};

HRESULT STDMETHODCALLTYPE CounterQuery(IDispatch* self, const IID* iid, void** out) {
  if (!same(iid, kIUnknown) && !same(iid, kIDispatch)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  ++reinterpret_cast<Counter*>(self)->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE CounterAddRef(IDispatch* self) { return ++reinterpret_cast<Counter*>(self)->refs; }
ULONG STDMETHODCALLTYPE CounterRelease(IDispatch* self) {
  auto* c = reinterpret_cast<Counter*>(self);
  // The result of the atomic decrement is kept, so just one caller sees 0 and deletes; after that
  // c may be gone and refs must not be read again.
  ULONG left = --c->refs;
  if (left == 0) {
    delete c;
    --g_objects;
  }
  return left;
}
HRESULT STDMETHODCALLTYPE CounterTypeInfoCount(IDispatch*, UINT* count) {
  *count = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE CounterTypeInfo(IDispatch*, UINT, LCID, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CounterNames(IDispatch*, const IID*, LPOLESTR*, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}
// DISPID 0 read as a property: the long 42.
HRESULT STDMETHODCALLTYPE CounterInvoke(IDispatch*, DISPID id, const IID*, LCID, WORD flags, DISPPARAMS*,
                                        VARIANT* result, void*, UINT*) {
  // The flag is tested as a bit, so a call that combines DISPATCH_METHOD with DISPATCH_PROPERTYGET
  // (1 | 2 = 3) is served, while DISPATCH_METHOD alone is refused.
  if (id != 0 || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  // A caller that wants no value may pass null and still gets S_OK.
  if (result) {
    result->vt = VT_I4;
    result->lVal = 42;
  }
  return S_OK;
}
const IDispatchVtbl kCounterVtbl = {CounterQuery,    CounterAddRef, CounterRelease, CounterTypeInfoCount,
                                    CounterTypeInfo, CounterNames,  CounterInvoke};

HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* self, const IID* iid, void** out) {
  if (!same(iid, kIUnknown) && !same(iid, kIClassFactory)) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = self;
  return S_OK;
}
// The factory is static and keeps no count; the fixed 2 here and 1 in FactoryRelease tell callers
// that it is still alive.
ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory*) { return 2; }
ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory*, IUnknown* outer, const IID* iid, void** out) {
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* c = new Counter;
  c->dispatch.lpVtbl = &kCounterVtbl;
  // Counted before the query, because the CounterRelease that deletes the object takes one off
  // again.
  ++g_objects;
  HRESULT hr = CounterQuery(&c->dispatch, iid, out);
  // Drops the creator's reference. On success refs goes 1, 2, 1 and the caller owns the one left;
  // for an unknown iid it goes 1, 0, which deletes the object and returns g_objects to its former
  // value.
  CounterRelease(&c->dispatch);
  return hr;
}
HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory*, BOOL lock) {
  lock ? ++g_locks : --g_locks;
  return S_OK;
}
const IClassFactoryVtbl kFactoryVtbl = {FactoryQuery, FactoryAddRef, FactoryRelease, FactoryCreate, FactoryLock};
IClassFactory g_factory = {&kFactoryVtbl};

}  // namespace

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, const IID* iid,
                                                                                      void** out) {
  *out = nullptr;
  if (!same(clsid, kCounter)) return CLASS_E_CLASSNOTAVAILABLE;
  // The iid names an interface of the factory, not of the Counter objects, so asking for IDispatch
  // here gives E_NOINTERFACE.
  return FactoryQuery(&g_factory, iid, out);
}

KV_EXTERN_C __attribute__((visibility("default"))) HRESULT WINAPI DllCanUnloadNow(void) {
  // One live Counter or one outstanding FactoryLock is enough for S_FALSE. A factory pointer by
  // itself counts in neither total, so a client that keeps one must lock.
  return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
