// What the proxies of the COM module share: the proxy record, a call run
// on the object's thread, and the operations every proxy table begins with.
#pragma once

#include <atomic>
#include <type_traits>

#include "apartment_local.h"
#include "oleauto.h"

namespace kvcom {

struct ProxyShape;

struct Proxy {
  const void* vtbl;
  std::atomic<ULONG> refs{1};
  Apartment* home = nullptr;  // with a reference
  IUnknown* object = nullptr; // the interface iid of the object, with a reference
  IID iid{};
  const ProxyShape* shape = nullptr;  // an interface described by a type library
};

// Runs the callable on the home apartment's thread.
template <typename F>
HRESULT across(Apartment* home, F&& work) {
  using W = std::remove_reference_t<F>;
  return apartment_call(home, [](void* w) -> HRESULT { return (*static_cast<W*>(w))(); }, &work);
}

// The calling thread's apartment for the length of a call.
struct Here {
  Apartment* a = apartment_self();
  ~Here() { apartment_release(a); }
};

// The three IUnknown operations of every proxy, and the four IDispatch
// ones (also the first slots of a dual interface's proxy).
HRESULT STDMETHODCALLTYPE proxy_qi(IUnknown* face, const IID* iid, void** out);
ULONG STDMETHODCALLTYPE proxy_add_ref(IUnknown* face);
ULONG STDMETHODCALLTYPE proxy_release(IUnknown* face);
extern const IDispatchVtbl kDispatchProxyVtbl;

// An interface value of the apartment `from` made usable in `to`, with a
// reference of its own; null when none or no proxy serves it.
IUnknown* carried(Apartment* from, Apartment* to, IUnknown* value, const IID& iid);

// The table of a proxy of an interface its type library describes (found
// through HKEY_CLASSES_ROOT\Interface\{iid}\TypeLib), its shape in *shape;
// null when there is none.
const void* typelib_proxy_table(const IID& iid, const ProxyShape** shape);

}  // namespace kvcom
