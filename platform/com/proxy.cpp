// Proxies: an interface of an object living in another apartment, each of
// its calls run on the object's thread. A proxy may be used on any thread
// (a call from the object's own thread runs directly), so a proxy handed on
// again stays what it is. Served here: IUnknown, IClassFactory and
// IDispatch (interface values among Invoke's arguments and its result cross
// as proxies too); interfaces a type library describes in
// typelib_proxy.cpp. The type information GetTypeInfo answers is handed over as it is:
// it does not change once loaded.
#include <vector>

#include "com_local.h"
#include "proxy_local.h"

namespace kvcom {

namespace {

void release_in(Apartment* home, IUnknown* object) {
  across(home, [object]() -> HRESULT {
    object->lpVtbl->Release(object);
    return S_OK;
  });
}

Proxy* self_of(void* face) { return static_cast<Proxy*>(face); }

}  // namespace

HRESULT STDMETHODCALLTYPE proxy_qi(IUnknown* face, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid) return E_INVALIDARG;
  Proxy* p = self_of(face);
  if (same_iid(iid, IID_IUnknown) || same_iid(iid, p->iid)) {
    p->refs.fetch_add(1);
    *out = face;
    return S_OK;
  }
  IUnknown* got = nullptr;
  IUnknown* object = p->object;
  const IID want = *iid;
  HRESULT hr = across(p->home, [object, &want, &got]() {
    return object->lpVtbl->QueryInterface(object, &want, reinterpret_cast<void**>(&got));
  });
  if (FAILED(hr) || !got) return FAILED(hr) ? hr : E_NOINTERFACE;
  Here here;
  return proxy_into(p->home, here.a, got, want, reinterpret_cast<IUnknown**>(out));
}

ULONG STDMETHODCALLTYPE proxy_add_ref(IUnknown* face) { return self_of(face)->refs.fetch_add(1) + 1; }

ULONG STDMETHODCALLTYPE proxy_release(IUnknown* face) {
  Proxy* p = self_of(face);
  const ULONG left = p->refs.fetch_sub(1) - 1;
  if (left != 0) return left;
  // Let go on the object's thread, unless its end did so already.
  across(p->home, [p]() -> HRESULT {
    if (export_take(p->home, p)) p->object->lpVtbl->Release(p->object);
    return S_OK;
  });
  apartment_release(p->home);
  delete p;
  return 0;
}

namespace {

// ---- IClassFactory ----

HRESULT STDMETHODCALLTYPE factory_create(IClassFactory* face, IUnknown* outer, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid) return E_INVALIDARG;
  if (outer) return CLASS_E_NOAGGREGATION;  // an object is not put together across threads
  Proxy* p = self_of(face);
  auto* factory = reinterpret_cast<IClassFactory*>(p->object);
  const IID want = *iid;
  IUnknown* got = nullptr;
  HRESULT hr = across(p->home, [factory, &want, &got]() {
    return factory->lpVtbl->CreateInstance(factory, nullptr, &want, reinterpret_cast<void**>(&got));
  });
  if (FAILED(hr)) return hr;
  Here here;
  const HRESULT wrapped = proxy_into(p->home, here.a, got, want, reinterpret_cast<IUnknown**>(out));
  return FAILED(wrapped) ? wrapped : hr;
}

HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory* face, BOOL lock) {
  Proxy* p = self_of(face);
  auto* factory = reinterpret_cast<IClassFactory*>(p->object);
  return across(p->home, [factory, lock]() { return factory->lpVtbl->LockServer(factory, lock); });
}

const IClassFactoryVtbl kFactoryVtbl = {
    reinterpret_cast<HRESULT(STDMETHODCALLTYPE*)(IClassFactory*, const IID*, void**)>(proxy_qi),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IClassFactory*)>(proxy_add_ref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IClassFactory*)>(proxy_release),
    factory_create,
    factory_lock,
};

// ---- IDispatch ----

HRESULT STDMETHODCALLTYPE dispatch_count(IDispatch* face, UINT* count) {
  Proxy* p = self_of(face);
  auto* d = reinterpret_cast<IDispatch*>(p->object);
  return across(p->home, [d, count]() { return d->lpVtbl->GetTypeInfoCount(d, count); });
}

HRESULT STDMETHODCALLTYPE dispatch_type_info(IDispatch* face, UINT index, LCID lcid, void** info) {
  Proxy* p = self_of(face);
  auto* d = reinterpret_cast<IDispatch*>(p->object);
  return across(p->home, [d, index, lcid, info]() { return d->lpVtbl->GetTypeInfo(d, index, lcid, info); });
}

HRESULT STDMETHODCALLTYPE dispatch_ids(IDispatch* face, const IID* riid, LPOLESTR* names, UINT count, LCID lcid,
                                       DISPID* ids) {
  Proxy* p = self_of(face);
  auto* d = reinterpret_cast<IDispatch*>(p->object);
  return across(p->home,
                [=]() { return d->lpVtbl->GetIDsOfNames(d, riid, names, count, lcid, ids); });
}

bool interface_type(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }
const IID& iid_of(VARTYPE vt) { return vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown; }

// The arguments as the object's thread sees them: interface values, by
// value or by reference, replaced by proxies into the caller's apartment.
struct CarriedArgs {
  std::vector<VARIANTARG> args;
  std::vector<IUnknown*> slots;  // a by-reference argument's value cell
  std::vector<IUnknown*> sent;   // what the cell held when the call began
  DISPPARAMS params{};
};

void carry_in(Apartment* caller, Apartment* home, const DISPPARAMS* in, CarriedArgs* c) {
  if (!in) return;
  c->params = *in;
  if (!in->rgvarg || in->cArgs == 0) return;
  c->args.assign(in->rgvarg, in->rgvarg + in->cArgs);
  c->slots.assign(in->cArgs, nullptr);
  c->sent.assign(in->cArgs, nullptr);
  for (UINT i = 0; i < in->cArgs; ++i) {
    VARIANTARG& a = c->args[i];
    const VARTYPE base = a.vt & ~VT_BYREF;
    if (!interface_type(base)) continue;
    if (a.vt & VT_BYREF) {
      c->sent[i] = c->slots[i] = a.ppunkVal ? carried(caller, home, *a.ppunkVal, iid_of(base)) : nullptr;
      a.ppunkVal = a.ppunkVal ? &c->slots[i] : nullptr;
    } else {
      a.punkVal = carried(caller, home, a.punkVal, iid_of(a.vt));
    }
  }
  c->params.rgvarg = c->args.data();
}

// After the call: the carried values let go, and a by-reference value the
// object replaced (letting go of the carried one, as the callee of an in-out
// value does) handed back as a proxy into its apartment.
void carry_out(Apartment* caller, Apartment* home, DISPPARAMS* in, CarriedArgs* c) {
  for (UINT i = 0; i < c->args.size(); ++i) {
    const VARIANTARG& original = in->rgvarg[i];
    const VARTYPE base = original.vt & ~VT_BYREF;
    if (!interface_type(base)) continue;
    if (!(original.vt & VT_BYREF)) {
      if (c->args[i].punkVal) c->args[i].punkVal->lpVtbl->Release(c->args[i].punkVal);
      continue;
    }
    if (!original.ppunkVal) continue;
    IUnknown* now = c->slots[i];
    if (now == c->sent[i]) {
      if (now) now->lpVtbl->Release(now);
      continue;
    }
    if (*original.ppunkVal) (*original.ppunkVal)->lpVtbl->Release(*original.ppunkVal);
    IUnknown* back = nullptr;
    if (now) proxy_into(home, caller, now, iid_of(base), &back);
    *original.ppunkVal = back;
  }
}

HRESULT STDMETHODCALLTYPE dispatch_invoke(IDispatch* face, DISPID id, const IID* riid, LCID lcid, WORD flags,
                                          DISPPARAMS* params, VARIANT* result, void* excepinfo, UINT* argerr) {
  Proxy* p = self_of(face);
  auto* d = reinterpret_cast<IDispatch*>(p->object);
  Here here;
  if (!here.a) return CO_E_NOTINITIALIZED;
  CarriedArgs c;
  carry_in(here.a, p->home, params, &c);
  DISPPARAMS* sent = params ? &c.params : nullptr;
  const HRESULT hr = across(p->home, [=]() {
    return d->lpVtbl->Invoke(d, id, riid, lcid, flags, sent, result, excepinfo, argerr);
  });
  if (params) carry_out(here.a, p->home, params, &c);
  if (SUCCEEDED(hr) && result && interface_type(result->vt) && result->punkVal) {
    IUnknown* back = nullptr;
    if (FAILED(proxy_into(p->home, here.a, result->punkVal, iid_of(result->vt), &back))) result->vt = VT_EMPTY;
    result->punkVal = back;
  }
  return hr;
}

}  // namespace

const IDispatchVtbl kDispatchProxyVtbl = {
    reinterpret_cast<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, const IID*, void**)>(proxy_qi),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDispatch*)>(proxy_add_ref),
    reinterpret_cast<ULONG(STDMETHODCALLTYPE*)(IDispatch*)>(proxy_release),
    dispatch_count,
    dispatch_type_info,
    dispatch_ids,
    dispatch_invoke,
};

namespace {

const IUnknownVtbl kUnknownVtbl = {proxy_qi, proxy_add_ref, proxy_release};

// Every proxy's table begins with the same QueryInterface.
bool is_proxy(IUnknown* object) { return object->lpVtbl->QueryInterface == proxy_qi; }

const void* vtbl_for(const IID& iid, const ProxyShape** shape) {
  *shape = nullptr;
  if (same_iid(&iid, IID_IUnknown)) return &kUnknownVtbl;
  if (same_iid(&iid, IID_IClassFactory)) return &kFactoryVtbl;
  if (same_iid(&iid, IID_IDispatch)) return &kDispatchProxyVtbl;
  return typelib_proxy_table(iid, shape);
}

}  // namespace

IUnknown* carried(Apartment* from, Apartment* to, IUnknown* value, const IID& iid) {
  if (!value) return nullptr;
  value->lpVtbl->AddRef(value);
  IUnknown* out = nullptr;
  return SUCCEEDED(proxy_into(from, to, value, iid, &out)) ? out : nullptr;
}

HRESULT proxy_into(Apartment* home, Apartment* user, IUnknown* object, const IID& iid, IUnknown** out) {
  *out = nullptr;
  if (!object) return S_OK;
  if (home == user || is_proxy(object)) {
    *out = object;
    return S_OK;
  }
  const ProxyShape* shape = nullptr;
  const void* vtbl = vtbl_for(iid, &shape);
  if (!vtbl || !home) {
    if (home) release_in(home, object);
    return E_NOINTERFACE;
  }
  auto* p = new Proxy;
  p->vtbl = vtbl;
  apartment_add_ref(home);
  p->home = home;
  p->object = object;
  p->iid = iid;
  p->shape = shape;
  if (!export_add(home, p, object)) {
    delete p;
    apartment_release(home);
    return RPC_E_DISCONNECTED;  // its thread has ended: the reference goes with it
  }
  *out = reinterpret_cast<IUnknown*>(p);
  return S_OK;
}

}  // namespace kvcom
